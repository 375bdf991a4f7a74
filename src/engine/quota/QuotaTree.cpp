#include "engine/quota/QuotaTree.h"

#include "engine/gridfile/TZcGridFile.h"
#include "engine/sheet/SheetHost.h"

#include <QFileInfo>
#include <functional>

namespace calvex {

int QuotaNode::level() const
{
    int level = -1;
    for (const QuotaNode *n = parent; n; n = n->parent)
        ++level;
    return level;
}

QuotaNode *QuotaNode::addChild(const QString &text)
{
    return insertChild(int(children.size()), text);
}

QuotaNode *QuotaNode::insertChild(int index, const QString &text)
{
    auto node = std::make_unique<QuotaNode>();
    node->text = text;
    node->parent = this;
    QuotaNode *raw = node.get();
    children.insert(children.begin() + std::clamp(index, 0, int(children.size())), std::move(node));
    return raw;
}

int QuotaNode::indexInParent() const
{
    if (!parent)
        return 0;
    for (size_t i = 0; i < parent->children.size(); ++i)
        if (parent->children[i].get() == this)
            return int(i);
    return -1;
}

std::optional<int> QuotaNode::placeholderRow() const
{
    if (children.empty())
        return std::nullopt;
    bool ok = false;
    const int row = children.front()->text.toInt(&ok);
    return ok ? std::optional<int>(row) : std::nullopt;
}

int quotaNodeImage(const QuotaNode &node)
{
    if (node.expanded && !node.children.empty())
        return 1;
    return node.children.empty() ? 2 : 0;
}

QuotaTree::QuotaTree() = default;

bool QuotaTree::loadLibrary(const QString &path, SheetHost *host)
{
    m_path = path;
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        if (host) {
            host->status(1, QStringLiteral("正在加载") + path);
            host->repaintNow();
        }
        Sheet library;
        const TZcLoadResult result = TZcGridFile(library).LoadFromFile(path, 0, false);
        if (!result.ok() && host && !result.message.isEmpty())
            host->message(result.message);
        if (result.status != TZcLoadResult::Failed) {
            build(library, host);
            return true;
        }
    }
    insertSampleBook();
    return false;
}

void QuotaTree::build(const Sheet &library, SheetHost *host)
{
    m_library = library;
    m_library.setValueObserver(nullptr);
    if (host)
        host->progressBegin(m_library.rowCount() - 1);
    QuotaNode *book = nullptr, *chapter = nullptr;
    for (int r = 1; r < m_library.rowCount(); ++r) {
        const QString mark = m_library.text(1, r);
        const QString title = m_library.text(2, r);
        if (mark.isEmpty() || title.isEmpty())
            continue;
        if (mark == QLatin1String("#")) {
            book = m_root.insertChild(0, title);
            chapter = nullptr;
        } else if (mark == QLatin1String("*")) {
            chapter = (book ? book : &m_root)->addChild(title);
        } else if (mark == QLatin1String("**")) {
            QuotaNode *section = (chapter ? chapter : &m_root)->addChild(title);
            section->addChild(QString::number(r + 1));
        }
        if (host)
            host->progressStep(r);
    }
    if (!m_root.children.empty())
        m_root.children.front()->expanded = true;
    if (host)
        host->progressEnd();
    insertSampleBook();
}

namespace {

// The built-in sample book in tree order: chapters (level 1), their sections (2) and the items of
// each (3: code, name, unit and price joined by backslashes).
struct SampleLine {
    int level;
    const char *text;
};
const char *const kSampleBook = "浙江2003建筑定额";
const SampleLine kSampleLines[] = {
    {1, "A.1 土(石)方工程"},
    {2, "第1节 人工土方"},
    {3, "1-1\\人工综合挖一、二类土 深3m内\\m3\\"},
    {3, "1-2\\人工综合挖三类土 深3m内\\m3\\"},
    {3, "1-3\\人工综合挖四类土 深3m内\\m3\\"},
    {2, "第2节 机械土方"},
    {3, "1-28\\机械平整场地\\m3\\"},
    {3, "1-29\\内燃压路机填土碾压二遍\\m3\\"},
    {3, "1-30\\机械原土碾压\\m3\\"},
    {1, "A.4 混凝土及钢筋混凝土工程"},
    {2, "第2节 现浇混凝土制作、浇捣"},
    {3, "4-125\\现浇现拌砼基础垫层浇捣\\m3\\"},
    {3, "4-126\\现浇现拌砼及钢筋砼基础浇捣\\m3\\"},
    {3, "4-127\\现浇现拌毛石砼基础浇捣\\m3\\"},
};

} // namespace

void QuotaTree::insertSampleBook()
{
    QuotaNode *parents[4] = {nullptr};
    parents[0] = m_root.insertChild(0, QString::fromUtf8(kSampleBook));
    for (const SampleLine &line : kSampleLines)
        parents[line.level] = parents[line.level - 1]->addChild(QString::fromUtf8(line.text));
}

bool QuotaTree::fillSection(QuotaNode &node)
{
    if (node.level() != 2)
        return false;
    const std::optional<int> first = node.placeholderRow();
    if (!first)
        return false;
    node.children.clear();
    for (int r = *first; r < m_library.rowCount(); ++r) {
        const QString code = m_library.text(1, r);
        if (code == QLatin1String("*") || code == QLatin1String("**") || code == QLatin1String("#"))
            break;
        node.addChild(QStringList{code, m_library.text(2, r), m_library.text(3, r), m_library.text(4, r)}.join(u'\\'));
    }
    return true;
}

void QuotaTree::expandAll()
{
    std::function<void(QuotaNode &)> walk = [&](QuotaNode &n) {
        fillSection(n);
        if (!n.children.empty())
            n.expanded = true;
        for (auto &c : n.children)
            walk(*c);
    };
    for (auto &c : m_root.children)
        walk(*c);
}

void QuotaTree::collapseAll()
{
    std::function<void(QuotaNode &)> walk = [&](QuotaNode &n) {
        n.expanded = false;
        for (auto &c : n.children)
            walk(*c);
    };
    for (auto &c : m_root.children)
        walk(*c);
}

int QuotaTree::findRowByCode(const QString &code) const
{
    for (int r = 2; r < m_library.rowCount(); ++r) {
        const QString c = m_library.text(1, r);
        if (c == QLatin1String("*") || c == QLatin1String("**"))
            continue;
        if (c == code)
            return r;
    }
    return -1;
}

std::optional<QStringList> QuotaTree::findItemByCode(const QString &code) const
{
    if (const int r = findRowByCode(code); r >= 0)
        return QStringList{m_library.text(1, r), m_library.text(2, r), m_library.text(3, r), m_library.text(4, r)};
    for (const SampleLine &line : kSampleLines) {
        if (line.level != 3)
            continue;
        const QStringList parts = splitNodeText(QString::fromUtf8(line.text));
        if (parts.size() >= 4 && parts[0] == code)
            return parts.mid(0, 4);
    }
    return std::nullopt;
}

int QuotaTree::search(const QString &text, SheetHost *host)
{
    if (!m_root.children.empty() && m_root.children.front()->text.contains(QStringLiteral("查找定额")))
        m_root.children.erase(m_root.children.begin());
    QuotaNode *node = m_root.insertChild(0, QStringLiteral("查找定额：\"") + text + QStringLiteral("\""));
    if (host)
        host->progressBegin(m_library.rowCount() - 1);
    for (int r = 1; r < m_library.rowCount(); ++r) {
        if (host)
            host->progressStep(r);
        if (!text.isEmpty() && m_library.text(2, r).contains(text, Qt::CaseSensitive))
            node->addChild(QStringList{m_library.text(1, r), m_library.text(2, r), m_library.text(3, r),
                                       m_library.text(4, r)}
                               .join(u'\\'));
    }
    const int hits = int(node->children.size());
    if (hits == 0 && host)
        host->message(text + QStringLiteral("：没有找到？"));
    node->text += QStringLiteral(" 共找到：%1记录").arg(hits);
    node->expanded = true;
    if (host)
        host->progressEnd();
    return hits;
}

bool QuotaTree::clearSearch(SheetHost *host)
{
    if (!m_root.children.empty() && m_root.children.front()->text.contains(QStringLiteral("查找定额"))) {
        m_root.children.erase(m_root.children.begin());
        return true;
    }
    if (host)
        host->message(QStringLiteral("没有查找定额!"));
    return false;
}

QStringList QuotaTree::splitNodeText(const QString &text)
{
    return text.split(u'\\');
}

} // namespace calvex
