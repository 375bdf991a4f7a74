#include "app/quota/TFrmDekMake.h"

#include "app/shell/FileDialogs.h"
#include "app/shell/MessageBoxes.h"
#include "engine/excel/WorkbookFile.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace calvex {

namespace {
constexpr int kKindRole = Qt::UserRole + 1;
constexpr int kItemsRole = Qt::UserRole + 2;

QuotaLine::Kind kindOf(const QTreeWidgetItem *item)
{
    return QuotaLine::Kind(item->data(0, kKindRole).toInt());
}

QTreeWidgetItem *makeNode(QuotaLine::Kind kind, const QString &title)
{
    auto *item = new QTreeWidgetItem({title});
    item->setData(0, kKindRole, int(kind));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

// A section's items are kept in the node as rows of four texts.
QList<QStringList> itemsOf(const QTreeWidgetItem *section)
{
    QList<QStringList> out;
    for (const QVariant &v : section->data(0, kItemsRole).toList())
        out << v.toStringList();
    return out;
}

void setItems(QTreeWidgetItem *section, const QList<QStringList> &rows)
{
    QVariantList list;
    for (const QStringList &r : rows)
        list << r;
    section->setData(0, kItemsRole, list);
}
} // namespace

TFrmDekMake::TFrmDekMake(std::function<void(const QString &)> setDefault, QWidget *parent)
    : QDialog(parent), m_setDefault(std::move(setDefault))
{
    setObjectName(QStringLiteral("FrmDekMake"));
    setWindowTitle(QStringLiteral("定额库维护"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    TreeLevels = new QTreeWidget(this);
    TreeLevels->setHeaderLabel(QStringLiteral("册 / 章 / 节"));
    TreeLevels->setMinimumWidth(240);
    GridItems = new QTableWidget(0, 4, this);
    GridItems->setHorizontalHeaderLabels({QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("单位"),
                                          QStringLiteral("基价")});
    GridItems->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    GridItems->verticalHeader()->setDefaultSectionSize(22);
    TxtFind = new QLineEdit(this);
    TxtFind->setPlaceholderText(QStringLiteral("按编号或名称查找"));
    LblHint = new QLabel(this);
    LblHint->setStyleSheet(QStringLiteral("color: #c00000"));
    LblHint->setWordWrap(true);

    auto button = [this](const QString &text, auto slot) {
        auto *b = new QPushButton(text, this);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    auto *files = new QHBoxLayout;
    files->addWidget(button(QStringLiteral("新建(&N)"), [this] { setCatalogue({}, QString()); }));
    files->addWidget(button(QStringLiteral("打开(&O)…"), [this] {
        const QString p = FileDialogs::open(this, QStringLiteral("打开定额库"), QFileInfo(m_path).absolutePath(),
                                            QStringLiteral("定额库文件(*.DEK)|*.DEK"));
        if (!p.isEmpty())
            openFile(p);
    }));
    files->addWidget(button(QStringLiteral("保存(&S)"), [this] {
        if (m_path.isEmpty()) {
            const QString p = FileDialogs::save(this, QStringLiteral("保存定额库"), QString(),
                                                QStringLiteral("定额库文件(*.DEK)|*.DEK"), QStringLiteral("DEK"));
            if (!p.isEmpty())
                saveTo(p);
        } else {
            saveTo(m_path);
        }
    }));
    files->addWidget(button(QStringLiteral("另存为(&A)…"), [this] {
        const QString p = FileDialogs::save(this, QStringLiteral("定额库另存为"), m_path,
                                            QStringLiteral("定额库文件(*.DEK)|*.DEK"), QStringLiteral("DEK"));
        if (!p.isEmpty())
            saveTo(p);
    }));
    files->addWidget(button(QStringLiteral("从Excel导入(&I)…"), [this] {
        const QString p = FileDialogs::open(this, QStringLiteral("从Excel导入"), QString(),
                                            QStringLiteral("Excel文件(*.xls;*.xlsx)|*.xls;*.xlsx"));
        if (p.isEmpty())
            return;
        // The columns and the first data row, as the quota book lays them out.
        QDialog d(this);
        d.setWindowTitle(QStringLiteral("从Excel导入"));
        auto *code = new QLineEdit(QStringLiteral("A"), &d), *name = new QLineEdit(QStringLiteral("B"), &d),
             *unit = new QLineEdit(QStringLiteral("C"), &d), *price = new QLineEdit(QStringLiteral("D"), &d);
        auto *start = new QSpinBox(&d), *sheet = new QSpinBox(&d);
        start->setRange(1, 100000);
        start->setValue(2);
        sheet->setRange(1, 10);
        auto *grid = new QVBoxLayout(&d);
        const QList<QPair<QString, QWidget *>> fields = {{QStringLiteral("编号列"), code}, {QStringLiteral("名称列"), name},
                                                         {QStringLiteral("单位列"), unit}, {QStringLiteral("基价列"), price},
                                                         {QStringLiteral("第一行数据的行号"), start},
                                                         {QStringLiteral("工作表"), sheet}};
        for (const auto &[label, w] : fields) {
            auto *row = new QHBoxLayout;
            row->addWidget(new QLabel(label + QStringLiteral("："), &d));
            row->addWidget(w);
            grid->addLayout(row);
        }
        auto *ok = new QPushButton(QStringLiteral("确定"), &d);
        connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
        grid->addWidget(ok);
        if (d.exec() != QDialog::Accepted)
            return;
        const auto column = [](const QLineEdit *e) {
            const QString t = e->text().trimmed().toUpper();
            return t.size() == 1 && t[0] >= u'A' && t[0] <= u'Z' ? t[0].unicode() - u'A' + 1 : 0;
        };
        QuotaCatalogue::ExcelMap map;
        map.code = column(code);
        map.name = column(name);
        map.unit = column(unit);
        map.price = column(price);
        map.startRow = start->value();
        map.bookTitle = QFileInfo(p).completeBaseName();
        importWorkbook(p, map, sheet->value() - 1);
    }));
    files->addWidget(button(QStringLiteral("导出Excel(&E)…"), [this] {
        const QString p = FileDialogs::save(this, QStringLiteral("导出Excel"), QString(),
                                            QStringLiteral("Excel文件(*.xlsx)|*.xlsx"), QStringLiteral("xlsx"));
        if (!p.isEmpty())
            exportWorkbook(p);
    }));
    BtnDefault = button(QStringLiteral("设为默认定额库(&D)"), [this] {
        if (!m_path.isEmpty() && m_setDefault)
            m_setDefault(m_path);
    });
    BtnDefault->setEnabled(false);
    files->addWidget(BtnDefault);
    files->addStretch();

    auto *levels = new QHBoxLayout;
    levels->addWidget(button(QStringLiteral("加册"), [this] { ask(QStringLiteral("册名"), [this](const QString &t) { addTitle(QuotaLine::Book, t); }); }));
    levels->addWidget(button(QStringLiteral("加章"), [this] { ask(QStringLiteral("章名"), [this](const QString &t) { addTitle(QuotaLine::Chapter, t); }); }));
    levels->addWidget(button(QStringLiteral("加节"), [this] { ask(QStringLiteral("节名"), [this](const QString &t) { addTitle(QuotaLine::Section, t); }); }));
    levels->addWidget(button(QStringLiteral("删除"), [this] {
        if (QTreeWidgetItem *item = TreeLevels->currentItem()) {
            if (item == m_shown || item->isSelected())
                m_shown = nullptr;
            delete item;
            showSection(TreeLevels->currentItem());
        }
    }));
    levels->addWidget(button(QStringLiteral("上移"), [this] {
        QTreeWidgetItem *item = TreeLevels->currentItem();
        QTreeWidgetItem *parent = item ? item->parent() : nullptr;
        const int at = item ? (parent ? parent->indexOfChild(item) : TreeLevels->indexOfTopLevelItem(item)) : 0;
        if (!item || at == 0)
            return;
        const bool open = item->isExpanded();
        if (parent) {
            parent->takeChild(at);
            parent->insertChild(at - 1, item);
        } else {
            TreeLevels->takeTopLevelItem(at);
            TreeLevels->insertTopLevelItem(at - 1, item);
        }
        item->setExpanded(open);
        TreeLevels->setCurrentItem(item);
    }));
    auto *itemButtons = new QHBoxLayout;
    itemButtons->addWidget(button(QStringLiteral("添加子目"), [this] {
        if (!m_shown) {
            LblHint->setText(QStringLiteral("请先选择一节"));
            return;
        }
        const int row = GridItems->rowCount();
        GridItems->insertRow(row);
        for (int c = 0; c < 4; ++c)
            GridItems->setItem(row, c, new QTableWidgetItem);
        GridItems->setCurrentCell(row, 0);
    }));
    itemButtons->addWidget(button(QStringLiteral("删除子目"), [this] {
        if (GridItems->currentRow() >= 0)
            GridItems->removeRow(GridItems->currentRow());
        keepItems();
    }));
    itemButtons->addStretch();
    itemButtons->addWidget(TxtFind);
    itemButtons->addWidget(button(QStringLiteral("查找(&F)"), [this] {
        if (!find(TxtFind->text()))
            LblHint->setText(QStringLiteral("没有找到“%1”").arg(TxtFind->text()));
    }));

    auto *left = new QVBoxLayout;
    left->addWidget(TreeLevels, 1);
    left->addLayout(levels);
    auto *right = new QVBoxLayout;
    right->addWidget(GridItems, 1);
    right->addLayout(itemButtons);
    auto *body = new QHBoxLayout;
    body->addLayout(left);
    body->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(files);
    layout->addLayout(body, 1);
    layout->addWidget(LblHint);

    connect(TreeLevels, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *now) { showSection(now); });
    connect(GridItems, &QTableWidget::itemChanged, this, [this] { keepItems(); });
    resize(900, 560);
}

void TFrmDekMake::execute(QWidget *parent, std::function<void(const QString &)> setDefault)
{
    TFrmDekMake dialog(std::move(setDefault), parent);
    dialog.exec();
}

void TFrmDekMake::ask(const QString &title, std::function<void(const QString &)> done)
{
    QInputDialog d(this);
    d.setWindowTitle(title);
    d.setLabelText(title + QStringLiteral("："));
    d.setOkButtonText(QStringLiteral("确定"));
    d.setCancelButtonText(QStringLiteral("取消"));
    if (d.exec() == QDialog::Accepted && !d.textValue().trimmed().isEmpty())
        done(d.textValue().trimmed());
}

QTreeWidgetItem *TFrmDekMake::addTitle(QuotaLine::Kind kind, const QString &title)
{
    QTreeWidgetItem *node = makeNode(kind, title);
    // Under the nearest node of the level above, after the current node's own branch.
    QTreeWidgetItem *at = TreeLevels->currentItem();
    while (at && kindOf(at) >= kind)
        at = at->parent();
    if (kind == QuotaLine::Book || !at)
        TreeLevels->addTopLevelItem(node);
    else
        at->addChild(node);
    if (node->parent())
        node->parent()->setExpanded(true);
    TreeLevels->setCurrentItem(node);
    return node;
}

void TFrmDekMake::showSection(QTreeWidgetItem *node)
{
    keepItems();
    m_shown = node && kindOf(node) == QuotaLine::Section ? node : nullptr;
    const QSignalBlocker quiet(GridItems);
    GridItems->setRowCount(0);
    if (!m_shown)
        return;
    for (const QStringList &r : itemsOf(m_shown)) {
        const int row = GridItems->rowCount();
        GridItems->insertRow(row);
        for (int c = 0; c < 4; ++c)
            GridItems->setItem(row, c, new QTableWidgetItem(r.value(c)));
    }
}

void TFrmDekMake::keepItems()
{
    if (!m_shown)
        return;
    QList<QStringList> rows;
    for (int r = 0; r < GridItems->rowCount(); ++r) {
        QStringList texts;
        for (int c = 0; c < 4; ++c)
            texts << (GridItems->item(r, c) ? GridItems->item(r, c)->text().trimmed() : QString());
        rows << texts;
    }
    setItems(m_shown, rows);
}

QuotaCatalogue TFrmDekMake::catalogue() const
{
    const_cast<TFrmDekMake *>(this)->keepItems();
    QuotaCatalogue c;
    std::function<void(const QTreeWidgetItem *)> walk = [&](const QTreeWidgetItem *node) {
        c.lines.append({kindOf(node), {}, node->text(0), {}, {}});
        for (const QStringList &r : itemsOf(node))
            c.lines.append({QuotaLine::Item, r.value(0), r.value(1), r.value(2), r.value(3)});
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i));
    };
    for (int i = 0; i < TreeLevels->topLevelItemCount(); ++i)
        walk(TreeLevels->topLevelItem(i));
    return c;
}

void TFrmDekMake::setCatalogue(const QuotaCatalogue &c, const QString &path)
{
    m_shown = nullptr;
    TreeLevels->clear();
    GridItems->setRowCount(0);
    m_path = path;
    BtnDefault->setEnabled(!path.isEmpty());
    setWindowTitle(path.isEmpty() ? QStringLiteral("定额库维护") : QStringLiteral("定额库维护 - ") + path);
    QTreeWidgetItem *book = nullptr, *chapter = nullptr, *section = nullptr;
    QList<QStringList> items;
    // Items before any section are kept under a node of their own level's parent, so nothing is lost;
    // the check before saving names them.
    auto flush = [&] {
        QTreeWidgetItem *owner = section ? section : chapter ? chapter : book;
        if (owner && !items.isEmpty())
            setItems(owner, itemsOf(owner) + items);
        items.clear();
    };
    for (const QuotaLine &l : c.lines) {
        if (l.kind == QuotaLine::Item) {
            items << QStringList{l.code, l.name, l.unit, l.price};
            continue;
        }
        flush();
        QTreeWidgetItem *node = makeNode(l.kind, l.name);
        if (l.kind == QuotaLine::Book) {
            TreeLevels->addTopLevelItem(node);
            book = node;
            chapter = section = nullptr;
        } else if (l.kind == QuotaLine::Chapter) {
            if (!book) {
                book = makeNode(QuotaLine::Book, QString());
                TreeLevels->addTopLevelItem(book);
            }
            book->addChild(node);
            chapter = node;
            section = nullptr;
        } else {
            QTreeWidgetItem *owner = chapter ? chapter : book;
            if (owner)
                owner->addChild(node);
            else
                TreeLevels->addTopLevelItem(node);
            section = node;
        }
    }
    flush();
    TreeLevels->expandToDepth(0);
    LblHint->clear();
}

bool TFrmDekMake::openFile(const QString &path)
{
    QuotaCatalogue c;
    QString error;
    if (!QuotaCatalogue::load(path, &c, &error)) {
        LblHint->setText(error);
        return false;
    }
    setCatalogue(c, path);
    return true;
}

bool TFrmDekMake::saveTo(const QString &path)
{
    const QuotaCatalogue c = catalogue();
    QStringList errors, warnings;
    for (const QuotaCatalogue::Problem &p : c.check())
        (p.warning ? warnings : errors) << p.text;
    if (!errors.isEmpty()) {
        LblHint->setText(errors.mid(0, 5).join(u'\n'));
        return false;
    }
    if (!warnings.isEmpty()
        && !MessageBoxes::question(this, warnings.mid(0, 5).join(u'\n') + QStringLiteral("\n仍然保存吗？")))
        return false;
    QString error;
    if (!c.save(path, &error)) {
        LblHint->setText(error);
        return false;
    }
    m_path = path;
    BtnDefault->setEnabled(true);
    setWindowTitle(QStringLiteral("定额库维护 - ") + path);
    LblHint->clear();
    return true;
}

bool TFrmDekMake::importWorkbook(const QString &path, const QuotaCatalogue::ExcelMap &map, int sheetIndex)
{
    Sheet worksheet;
    QString error;
    if (!WorkbookFile::read(path, sheetIndex, worksheet, &error)) {
        LblHint->setText(error);
        return false;
    }
    if (map.code <= 0 || map.name <= 0) {
        LblHint->setText(QStringLiteral("请指定编号列和名称列"));
        return false;
    }
    setCatalogue(QuotaCatalogue::fromWorksheet(worksheet, map), QString());
    return true;
}

bool TFrmDekMake::exportWorkbook(const QString &path)
{
    QString error;
    if (WorkbookFile::write(catalogue().worksheet(), QStringLiteral("定额库"), path, &error))
        return true;
    LblHint->setText(error);
    return false;
}

bool TFrmDekMake::find(const QString &text)
{
    const QString needle = text.trimmed();
    if (needle.isEmpty())
        return false;
    keepItems();
    QList<QTreeWidgetItem *> nodes;
    std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *node) {
        nodes << node;
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i));
    };
    for (int i = 0; i < TreeLevels->topLevelItemCount(); ++i)
        walk(TreeLevels->topLevelItem(i));
    for (QTreeWidgetItem *node : nodes) {
        const QList<QStringList> rows = itemsOf(node);
        for (int r = 0; r < rows.size(); ++r) {
            if (rows[r].value(0).contains(needle, Qt::CaseInsensitive) || rows[r].value(1).contains(needle)) {
                TreeLevels->setCurrentItem(node);
                GridItems->setCurrentCell(r, 0);
                return true;
            }
        }
    }
    return false;
}

} // namespace calvex
