#include "engine/quota/QuotaCatalogue.h"

#include "engine/gridfile/TZcGridFile.h"
#include "engine/sheet/SheetDocument.h"
#include "engine/util/NumberText.h"

#include <QHash>
#include <QRegularExpression>

namespace calvex {

QString QuotaCatalogue::marker(QuotaLine::Kind kind)
{
    switch (kind) {
    case QuotaLine::Book:
        return QStringLiteral("#");
    case QuotaLine::Chapter:
        return QStringLiteral("*");
    case QuotaLine::Section:
        return QStringLiteral("**");
    case QuotaLine::Item:
        break;
    }
    return QString();
}

QuotaLine::Kind QuotaCatalogue::levelOf(const QString &title)
{
    static const QString numerals = QStringLiteral("[一二三四五六七八九十百零〇两0-9０-９]+");
    static const QRegularExpression book(QStringLiteral("^\\s*第%1(册|部分)").arg(numerals));
    static const QRegularExpression chapter(QStringLiteral("^\\s*第%1章").arg(numerals));
    if (book.match(title).hasMatch())
        return QuotaLine::Book;
    if (chapter.match(title).hasMatch())
        return QuotaLine::Chapter;
    return QuotaLine::Section; // 第…节, 一、… and any other title
}

int QuotaCatalogue::blockEnd(int line) const
{
    int end = line + 1;
    while (end < lines.size() && lines[end].kind > lines[line].kind)
        ++end;
    return end;
}

int QuotaCatalogue::parentOf(int line) const
{
    for (int i = line - 1; i >= 0; --i)
        if (lines[i].kind < lines[line].kind)
            return i;
    return -1;
}

int QuotaCatalogue::move(int line, int target, Place place)
{
    if (line < 0 || line >= lines.size() || target < 0 || target >= lines.size())
        return -1;
    const QuotaLine::Kind kind = lines[line].kind, onto = lines[target].kind;
    const int end = blockEnd(line);
    if (target >= line && target < end)
        return -1; // into or beside itself
    int at = 0;
    if (place == Place::Into) {
        // Each level holds the ones below it; an item only in a section.
        if (onto >= kind || (kind == QuotaLine::Item && onto != QuotaLine::Section))
            return -1;
        // Last among the target's children of this kind: before the first child of a level between
        // the two, which would otherwise take the block as its own.
        const int targetEnd = blockEnd(target);
        at = targetEnd;
        for (int i = target + 1; i < targetEnd; ++i) {
            if (lines[i].kind > onto && lines[i].kind < kind) {
                at = i;
                break;
            }
        }
    } else {
        if (onto != kind)
            return -1;
        at = place == Place::Before ? target : blockEnd(target);
    }
    if (at >= line && at <= end)
        return line; // already there
    const QVector<QuotaLine> block = lines.mid(line, end - line);
    lines.remove(line, end - line);
    if (at > line)
        at -= int(block.size());
    for (int i = 0; i < block.size(); ++i)
        lines.insert(at + i, block[i]);
    return at;
}

int QuotaCatalogue::moveUp(int line)
{
    if (line <= 0 || line >= lines.size())
        return -1;
    // The previous sibling: the nearest line above of the same kind before any title of a higher level.
    for (int i = line - 1; i >= 0; --i) {
        if (lines[i].kind < lines[line].kind)
            return -1;
        if (lines[i].kind == lines[line].kind)
            return move(line, i, Place::Before);
    }
    return -1;
}

int QuotaCatalogue::moveDown(int line)
{
    if (line < 0 || line >= lines.size())
        return -1;
    const int next = blockEnd(line);
    if (next >= lines.size() || lines[next].kind != lines[line].kind)
        return -1;
    return move(line, next, Place::After);
}

bool QuotaCatalogue::namesLevel(const QString &title)
{
    static const QRegularExpression named(
        QStringLiteral("^\\s*(第[一二三四五六七八九十百零〇两0-9０-９]+(册|部分|章|节)|[一二三四五六七八九十百]+[、.．])"));
    return named.match(title).hasMatch();
}

QuotaCatalogue QuotaCatalogue::fromSheet(const Sheet &sheet)
{
    QuotaCatalogue c;
    for (int r = 1; r < sheet.rowCount(); ++r) {
        const QString first = sheet.text(1, r).trimmed();
        const QString name = sheet.text(2, r);
        QuotaLine line;
        if (first == QLatin1String("#"))
            line.kind = QuotaLine::Book;
        else if (first == QLatin1String("*"))
            line.kind = QuotaLine::Chapter;
        else if (first == QLatin1String("**"))
            line.kind = QuotaLine::Section;
        else
            line = {QuotaLine::Item, first, name, sheet.text(3, r), sheet.text(4, r)};
        if (line.kind != QuotaLine::Item)
            line.name = name;
        if (line.kind == QuotaLine::Item && first.isEmpty() && name.trimmed().isEmpty())
            continue; // an empty row
        c.lines.append(line);
    }
    return c;
}

Sheet QuotaCatalogue::toSheet() const
{
    SheetDocument doc;
    doc.applyNewSheetTemplate();
    Sheet s = doc.sheet();
    s.beginUpdate();
    s.setRowCount(int(lines.size()) + 1);
    const QString headings[] = {QStringLiteral("定额编号"), QStringLiteral("名称"), QStringLiteral("单位"), QStringLiteral("基价")};
    for (int c = 0; c < 4; ++c)
        s.setText(c + 1, 0, headings[c]);
    for (int i = 0; i < lines.size(); ++i) {
        const QuotaLine &l = lines[i];
        const int r = i + 1;
        s.setText(1, r, l.kind == QuotaLine::Item ? l.code : marker(l.kind));
        s.setText(2, r, l.name);
        s.setText(3, r, l.kind == QuotaLine::Item ? l.unit : QString());
        s.setText(4, r, l.kind == QuotaLine::Item ? l.price : QString());
        s.setText(5, r, QString()); // no formula cells in a library
    }
    s.endUpdate();
    return s;
}

bool QuotaCatalogue::load(const QString &path, QuotaCatalogue *catalogue, QString *error)
{
    Sheet sheet;
    const TZcLoadResult result = TZcGridFile(sheet).LoadFromFile(path, 0, false);
    if (!result.ok()) {
        *error = result.message.isEmpty() ? QStringLiteral("定额库“%1”无法读取。").arg(path) : result.message;
        return false;
    }
    *catalogue = fromSheet(sheet);
    return true;
}

bool QuotaCatalogue::save(const QString &path, QString *error) const
{
    Sheet sheet = toSheet();
    TZcGridFile file(sheet);
    if (!file.SaveToFile(path, true)) {
        *error = QStringLiteral("定额库“%1”无法保存：%2").arg(path, file.errorString());
        return false;
    }
    return true;
}

QVector<QuotaCatalogue::Problem> QuotaCatalogue::check() const
{
    QVector<Problem> problems;
    bool inSection = false;
    QHash<QString, int> firstOf;
    for (int i = 0; i < lines.size(); ++i) {
        const QuotaLine &l = lines[i];
        const QString at = QStringLiteral("第%1行：").arg(i + 1);
        if (l.kind == QuotaLine::Section)
            inSection = true;
        else if (l.kind != QuotaLine::Item)
            inSection = false;
        if (l.kind != QuotaLine::Item)
            continue;
        if (!inSection)
            problems.append({i, at + QStringLiteral("定额子目“%1”不在任何节之下").arg(l.code), false});
        if (l.code.trimmed().isEmpty())
            problems.append({i, at + QStringLiteral("定额编号不能为空"), false});
        if (!l.price.trimmed().isEmpty() && !parseNumber(l.price.trimmed()))
            problems.append({i, at + QStringLiteral("基价“%1”不是数字").arg(l.price), false});
        if (!l.code.trimmed().isEmpty()) {
            const auto it = firstOf.constFind(l.code.trimmed());
            if (it != firstOf.constEnd())
                problems.append({i, at + QStringLiteral("定额编号“%1”与第%2行重复").arg(l.code).arg(*it + 1), true});
            else
                firstOf.insert(l.code.trimmed(), i);
        }
    }
    return problems;
}

QuotaCatalogue QuotaCatalogue::fromWorksheet(const Sheet &ws, const ExcelMap &map)
{
    QuotaCatalogue c;
    const auto cell = [&ws](int col, int row) { return col > 0 ? ws.text(col, row).trimmed() : QString(); };
    for (int r = std::max(1, map.startRow); r < ws.rowCount(); ++r) {
        const QString code = cell(map.code, r), name = cell(map.name, r);
        if (code.isEmpty() && name.isEmpty())
            continue;
        if (!code.isEmpty()) {
            c.lines.append({QuotaLine::Item, code, name, cell(map.unit, r), cell(map.price, r)});
            continue;
        }
        const QuotaLine::Kind level = map.levels.value(r, levelOf(name));
        if (c.lines.isEmpty() && level != QuotaLine::Book && !map.bookTitle.isEmpty())
            c.lines.append({QuotaLine::Book, {}, map.bookTitle, {}, {}});
        c.lines.append({level, {}, name, {}, {}});
    }
    if (c.lines.isEmpty() || c.lines.first().kind != QuotaLine::Book)
        c.lines.prepend({QuotaLine::Book, {}, map.bookTitle, {}, {}});
    return c;
}

Sheet QuotaCatalogue::worksheet() const
{
    // Columns A to D of the workbook: the layout the import maps by default.
    Sheet s(4, int(lines.size()) + 1);
    s.setFixedRows(1);
    s.setFixedCols(0);
    const QString headings[] = {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("单位"), QStringLiteral("基价")};
    for (int c = 0; c < 4; ++c)
        s.setText(c, 0, headings[c]);
    for (int i = 0; i < lines.size(); ++i) {
        const QuotaLine &l = lines[i];
        s.setText(0, i + 1, l.kind == QuotaLine::Item ? l.code : QString());
        s.setText(1, i + 1, l.name);
        s.setText(2, i + 1, l.unit);
        s.setText(3, i + 1, l.price);
    }
    return s;
}

} // namespace calvex
