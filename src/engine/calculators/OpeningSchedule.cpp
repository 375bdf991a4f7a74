#include "engine/calculators/OpeningSchedule.h"

#include "engine/calculators/CalcFormat.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/Sheet.h"

#include <QRegularExpression>

namespace calvex {

namespace {
bool isCount(const QString &text, int *value)
{
    const QString t = CalcFormat::halfWidth(text).trimmed();
    if (t.isEmpty()) {
        *value = 0;
        return true;
    }
    bool ok = false;
    *value = t.toInt(&ok);
    return ok && *value >= 0;
}

// A code another formula can name: a letter, then letters and digits (M1, C1, MC1).
bool isCode(const QString &code)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9]*$"));
    return re.match(code).hasMatch();
}

bool isRowBlank(const Sheet &s, int row)
{
    for (int c : {Col::Code, Col::Name, Col::Part, Col::Variable, Col::Formula})
        if (!s.text(c, row).trimmed().isEmpty())
            return false;
    return true;
}
} // namespace

const QString &OpeningSchedule::chapterTitle()
{
    static const QString title = QStringLiteral("门窗表");
    return title;
}

QStringList OpeningSchedule::kinds()
{
    return {QStringLiteral("门"), QStringLiteral("窗"), QStringLiteral("门联窗"), QStringLiteral("洞口")};
}

int OpeningSchedule::count(const OpeningType &line)
{
    int total = 0;
    for (const QString &c : line.counts) {
        int n = 0;
        if (isCount(c, &n))
            total += n;
    }
    return total;
}

long double OpeningSchedule::area(const OpeningType &line)
{
    return CalcFormat::readNumber(line.width) * CalcFormat::readNumber(line.height) * count(line);
}

QString OpeningSchedule::problem() const
{
    if (locations.isEmpty())
        return QStringLiteral("至少需要一个位置列");
    for (const QString &location : locations)
        if (location.trimmed().isEmpty() || location.contains(QRegularExpression(QStringLiteral("[-+*/()\\[\\]（）×÷]"))))
            return QStringLiteral("位置“%1”：名称不能为空，也不能含有运算符号或括号").arg(location);
    QStringList codes;
    for (int i = 0; i < lines.size(); ++i) {
        const OpeningType &l = lines[i];
        const QString at = QStringLiteral("第%1行：").arg(i + 1);
        if (!isCode(l.code))
            return at + QStringLiteral("编号应以字母开头，只含字母和数字");
        if (codes.contains(l.code, Qt::CaseInsensitive))
            return at + QStringLiteral("编号%1重复").arg(l.code);
        codes << l.code;
        if (!kinds().contains(l.kind))
            return at + QStringLiteral("类型应为门、窗、门联窗或洞口");
        long double v = 0;
        if (!CalcFormat::tryReadNumber(l.width, &v) || v <= 0)
            return at + QStringLiteral("宽应为大于0的数字");
        if (!CalcFormat::tryReadNumber(l.height, &v) || v <= 0)
            return at + QStringLiteral("高应为大于0的数字");
        for (int c = 0; c < locations.size(); ++c) {
            int n = 0;
            if (!isCount(l.counts.value(c), &n))
                return at + QStringLiteral("%1的樘数应为整数").arg(locations[c]);
        }
    }
    return QString();
}

QVector<DraftRow> OpeningSchedule::rows() const
{
    QVector<DraftRow> out;
    for (const OpeningType &l : lines) {
        QStringList counts;
        for (int c = 0; c < locations.size(); ++c) {
            int n = 0;
            isCount(l.counts.value(c), &n);
            counts << QString::number(n);
        }
        const QString formula = QStringLiteral("%1*%2*(%3)[宽*高*(%4)]")
                                    .arg(DraftFormula::figure(l.width), DraftFormula::figure(l.height),
                                         counts.join(u'+'), locations.join(u'+'));
        DraftRow row{l.kind, formula, QStringLiteral("m2")};
        row.variable = l.code;
        out.append(row);
    }
    return out;
}

QVector<OpeningSchedule::Total> OpeningSchedule::totals() const
{
    QVector<Total> out;
    Total all{QStringLiteral("合计")};
    for (const QString &kind : kinds()) {
        Total t{kind};
        bool any = false;
        for (const OpeningType &l : lines) {
            if (l.kind != kind)
                continue;
            any = true;
            t.count += count(l);
            t.area += area(l);
        }
        if (any)
            out.append(t);
        all.count += t.count;
        all.area += t.area;
    }
    out.append(all);
    return out;
}

bool OpeningSchedule::readRow(const QString &kind, const QString &code, const QString &formula,
                              OpeningType *line, QStringList *locations)
{
    // The formula as written, or as the sheet cleaned it (× for *, full-width signs made plain).
    static const QRegularExpression re(QStringLiteral(
        "^\\s*([0-9.]+)\\s*[*×]\\s*([0-9.]+)\\s*[*×]\\s*\\(([0-9+\\s]+)\\)\\s*\\[宽[*×]高[*×]\\(([^()\\[\\]]*)\\)\\]\\s*$"));
    const QRegularExpressionMatch m = re.match(CalcFormat::halfWidth(formula));
    if (!m.hasMatch() || !isCode(code.trimmed()) || !OpeningSchedule::kinds().contains(kind.trimmed()))
        return false;
    const QStringList counts = m.captured(3).split(u'+');
    const QStringList names = m.captured(4).split(u'+');
    if (counts.size() != names.size())
        return false;
    *line = {code.trimmed(), kind.trimmed(), m.captured(1), m.captured(2), {}};
    for (const QString &c : counts)
        line->counts << c.trimmed();
    *locations = names;
    for (QString &n : *locations)
        n = n.trimmed();
    return true;
}

OpeningBlock OpeningBlock::find(const Sheet &s)
{
    OpeningBlock block;
    for (int row = s.fixedRows(); row < s.rowCount() && !block.found(); ++row)
        if (RowKinds::isChapter(s, row) && s.text(Col::Name, row).trimmed() == OpeningSchedule::chapterTitle())
            block.chapterRow = row;
    if (!block.found())
        return block;
    int row = block.chapterRow + 1;
    for (; row < s.rowCount(); ++row) {
        if (RowKinds::isChapter(s, row) || RowKinds::isSubtotal(s, row) || isRowBlank(s, row))
            break;
        OpeningType line;
        QStringList names;
        if (!OpeningSchedule::readRow(s.text(Col::Name, row), s.text(Col::Variable, row), s.text(Col::Formula, row),
                                      &line, &names)) {
            block.foreignRows.append(row);
            continue;
        }
        // Locations are the union of the rows' columns, in the order they first appear.
        QStringList counts(block.schedule.locations.size());
        for (int i = 0; i < names.size(); ++i) {
            qsizetype at = block.schedule.locations.indexOf(names[i]);
            if (at < 0) {
                block.schedule.locations.append(names[i]);
                for (OpeningType &earlier : block.schedule.lines)
                    earlier.counts.append(QString());
                counts.append(QString());
                at = block.schedule.locations.size() - 1;
            }
            counts[at] = line.counts[i];
        }
        line.counts = counts;
        block.schedule.lines.append(line);
        block.scheduleRows.append(row);
    }
    block.endRow = row;
    return block;
}

} // namespace calvex
