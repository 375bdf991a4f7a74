/*
 * Reads one worksheet of an .xlsx package into shown cell texts. readBytes opens the zip and
 * follows the package relationships to the workbook part, then the workbook's relationships to the
 * chosen sheet and to the optional shared-strings and styles parts. Those small parts are parsed
 * whole; the worksheet is streamed through WorksheetXml::walk, with each cell's text going to a
 * WorksheetCellSink. Formula cells without a stored value are collected during that walk and
 * settled afterwards by settleFormulas, which may reopen the sheet entry for a second walk to
 * fetch the cells they read. The Sheet overloads wrap the sink path with a WorksheetTexts that
 * builds the preview at the end.
 */
#include "engine/excel/XlsxReader.h"

#include "engine/excel/ExcelNumberFormat.h"
#include "engine/excel/ExcelValueText.h"
#include "engine/excel/WorkbookFile.h"
#include "engine/excel/WorksheetFormula.h"
#include "engine/excel/WorksheetTexts.h"
#include "engine/excel/WorksheetXml.h"
#include "engine/excel/ZipArchive.h"

#include <QHash>
#include <QXmlStreamReader>
#include <charconv>
#include <functional>
#include <memory>
#include <vector>

namespace calvex {

namespace {

// The message for any malformed part. A refused archive reports ZipArchive's own text instead.
const char16_t kDamaged[] = u"文件已损坏或不是Excel工作簿。";

// Stored under its relationship Id; byType matches the type by its ending.
struct Relationship {
    QString type;
    QString target; // resolved part name
};

// Next token; a DTD is refused (no entity tricks in a workbook).
bool next(QXmlStreamReader &x)
{
    // Returns false both at the end and on error, so callers tell the two apart with hasError.
    if (x.atEnd())
        return false;
    if (x.readNext() == QXmlStreamReader::DTD) {
        x.raiseError(QStringLiteral("DTD"));
        return false;
    }
    return !x.hasError();
}

QString dirOf(const QString &part)
{
    // Keeps the trailing slash so a relative target can be appended directly: "xl/workbook.xml"
    // gives "xl/", and a part at the root gives an empty string.
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

// A relationship target as a part name inside the archive.
QString resolve(const QString &baseDir, const QString &target)
{
    // A leading slash means a path from the package root. A "." segment is dropped and ".."
    // removes the previous one, never going above the root. Example: base "xl/" with target
    // "../media/a.png" gives "media/a.png", and "/xl/s.xml" gives "xl/s.xml".
    const QString joined = target.startsWith(u'/') ? target.mid(1) : baseDir + target;
    QStringList parts;
    for (const QString &p : joined.split(u'/', Qt::SkipEmptyParts)) {
        if (p == QLatin1String("."))
            continue;
        if (p == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts << p;
    }
    return parts.join(u'/');
}

QString relsOf(const QString &part)
{
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". Without a slash, lastIndexOf is -1, so
    // "workbook.xml" gives "_rels/workbook.xml.rels".
    const qsizetype slash = part.lastIndexOf(u'/');
    return part.left(slash + 1) + QLatin1String("_rels/") + part.mid(slash + 1) + QLatin1String(".rels");
}

// Characters that XML cannot hold are written as _xHHHH_.
QString decodeEscapes(const QString &text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An escape needs seven characters: '_', 'x', four hex digits and '_'. Checking i + 6 <
        // size keeps text[i + 6] in range. Anything else, including digits toUInt rejects, is
        // copied literally, so "a_x0041_b" gives "aAb".
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const uint code = QStringView(text).mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// External targets are skipped, so they never become part names. An Id that appears twice keeps
// its last entry, as QHash::insert replaces.
bool parseRels(const QByteArray &xml, const QString &baseDir, QHash<QString, Relationship> &out)
{
    QXmlStreamReader x(xml);
    while (next(x)) {
        if (!x.isStartElement() || x.name() != u"Relationship")
            continue;
        const auto a = x.attributes();
        if (a.value(QLatin1String("TargetMode")) == u"External")
            continue;
        out.insert(a.value(QLatin1String("Id")).toString(), {a.value(QLatin1String("Type")).toString(), resolve(baseDir, a.value(QLatin1String("Target")).toString())});
    }
    return !x.hasError();
}

// Matching on the end of the Type URI accepts the same relationship under different namespace
// prefixes. With several matches, the one returned follows QHash iteration order, which is
// unspecified.
const Relationship *byType(const QHash<QString, Relationship> &rels, QStringView typeEnd)
{
    for (auto it = rels.cbegin(); it != rels.cend(); ++it)
        if (it->type.endsWith(typeEnd))
            return &it.value();
    return nullptr;
}

// Text of the <t> elements inside the current element (a shared string or an inline string), leaving
// out phonetic runs. Ends on the current element's end tag.
bool runText(QXmlStreamReader &x, QString &text)
{
    // depth starts at 1 for the element the caller stands on. A <t> outside phonetic runs is read
    // whole by readElementText, which consumes its end tag, so it never changes depth. A <t>
    // inside <rPh> is counted as an ordinary element and its text is not collected.
    int depth = 1, phonetic = 0;
    while (depth > 0) {
        if (!next(x))
            return false;
        if (x.isStartElement()) {
            if (x.name() == u"t" && phonetic == 0) {
                text += x.readElementText();
                if (x.hasError())
                    return false;
                continue;
            }
            ++depth;
            if (x.name() == u"rPh")
                ++phonetic;
        } else if (x.isEndElement()) {
            --depth;
            if (x.name() == u"rPh")
                --phonetic;
        }
    }
    // Runs are joined before escapes are decoded, so an escape split across two runs is still
    // decoded.
    text = decodeEscapes(text);
    return true;
}

// Each <si> adds one entry in order, so a cell's shared-string index is a position in out. An <si>
// without <t> gives an empty string.
bool parseSharedStrings(const QByteArray &xml, std::vector<QString> &out)
{
    QXmlStreamReader x(xml);
    while (next(x)) {
        if (x.isStartElement() && x.name() == u"si") {
            QString text;
            if (!runText(x, text))
                return false;
            out.push_back(std::move(text));
        }
    }
    return !x.hasError();
}

// The number format of each cell format (xf): its id and, for custom ones, the code.
struct CellNumberFormat {
    int id = 0;
    QString code;
};

// Codes are gathered by id, and xf entries inside cellXfs in their order; the two are joined only
// after the whole document, so a code may appear after the xf that uses it. xf elements outside
// cellXfs are ignored. A built-in id has no code and gets an empty one, and a missing or
// non-numeric numFmtId reads as 0.
bool parseStyles(const QByteArray &xml, std::vector<CellNumberFormat> &formats)
{
    QHash<int, QString> codes;
    std::vector<int> xfFormats;
    QXmlStreamReader x(xml);
    int inCellXfs = 0;
    while (next(x)) {
        if (x.isStartElement()) {
            if (x.name() == u"numFmt")
                codes.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(), x.attributes().value(QLatin1String("formatCode")).toString());
            else if (x.name() == u"cellXfs")
                ++inCellXfs;
            else if (x.name() == u"xf" && inCellXfs)
                xfFormats.push_back(x.attributes().value(QLatin1String("numFmtId")).toInt());
        } else if (x.isEndElement() && x.name() == u"cellXfs") {
            --inCellXfs;
        }
    }
    for (int id : xfFormats)
        formats.push_back({id, codes.value(id)});
    return !x.hasError();
}

// sheetRelIds has one entry per <sheet> in document order, which is the position sheetIndex
// selects.
struct Workbook {
    QStringList sheetRelIds;
    bool date1904 = false;
};

bool parseWorkbook(const QByteArray &xml, Workbook &book)
{
    QXmlStreamReader x(xml);
    while (next(x)) {
        if (!x.isStartElement())
            continue;
        if (x.name() == u"workbookPr") {
            const auto v = x.attributes().value(QLatin1String("date1904"));
            book.date1904 = v == u"1" || v == u"true";
        } else if (x.name() == u"sheet") {
            QString id;
            // The relationship id is any attribute named "id" that has a namespace, whatever its
            // prefix. A sheet without one still adds an (empty) entry, so later positions stay
            // aligned.
            for (const QXmlStreamAttribute &a : x.attributes())
                if (a.name() == u"id" && !a.namespaceUri().isEmpty())
                    id = a.value().toString();
            book.sheetRelIds << id;
        }
    }
    return !x.hasError();
}

// A <v> number as the file writes it (white space around it allowed).
bool numberOf(const std::string &value, double *number)
{
    // After trimming ASCII white space and one leading '+', which from_chars alone rejects, the
    // rest must be consumed entirely. " 1e3 " gives 1000, while "12abc" and "" fail.
    const char *begin = value.data(), *end = begin + value.size();
    while (begin < end && (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r'))
        ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\n' || end[-1] == '\r'))
        --end;
    if (begin < end && *begin == '+')
        ++begin;
    const auto [stop, ec] = std::from_chars(begin, end, *number);
    return ec == std::errc() && stop == end && begin < end;
}

// Holds references, so the vectors must outlive it, as they do inside readBytes.
struct SheetContext {
    const std::vector<QString> &strings;
    const std::vector<CellNumberFormat> &formats;
    bool date1904;

    // A negative style or one beyond the parsed cellXfs, including every style in a workbook
    // without styles, falls back to General (id 0, no code).
    QString numberText(double number, int style) const
    {
        static const CellNumberFormat general;
        const CellNumberFormat &f = style >= 0 && size_t(style) < formats.size() ? formats[size_t(style)] : general;
        return ExcelNumberFormat::format(number, f.id, f.code, date1904);
    }
};

QString isoDateText(const QString &v)
{
    // A value ending in T00:00:00 loses that time. Any other time keeps it, with a space in place
    // of the T.
    QString t = v;
    if (t.endsWith(QLatin1String("T00:00:00")))
        t.chop(9);
    t.replace(u'T', u' ');
    return t;
}

// The shown text of a cell that has its value; false for a damaged shared-string index.
bool shownText(const WorksheetXmlCell &c, const SheetContext &ctx, QString *text)
{
    const auto utf8 = [](const std::string &s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); };
    switch (c.type) {
    case WorksheetXmlCell::SharedString: {
        bool ok = false;
        // The index must parse as an int after trimming and lie inside the shared-string table.
        // Otherwise false makes the readBytes callback fail.
        const int index = QByteArrayView(c.value.data(), qsizetype(c.value.size())).trimmed().toInt(&ok);
        if (!ok || index < 0 || size_t(index) >= ctx.strings.size())
            return false;
        *text = ctx.strings[size_t(index)];
        break;
    }
    case WorksheetXmlCell::InlineString: *text = decodeEscapes(c.inlineText); break;
    case WorksheetXmlCell::FormulaString:
    case WorksheetXmlCell::Error: *text = decodeEscapes(utf8(c.value)); break;
    // Only a trimmed "1" is TRUE; any other value, "true" included, shows FALSE.
    case WorksheetXmlCell::Boolean:
        *text = QByteArrayView(c.value.data(), qsizetype(c.value.size())).trimmed() == "1" ? QStringLiteral("TRUE")
                                                                                          : QStringLiteral("FALSE");
        break;
    case WorksheetXmlCell::Date: *text = isoDateText(utf8(c.value)); break;
    // A parsable value is formatted through the cell's number format, and anything else is shown
    // as its raw text. An empty value leaves text empty.
    case WorksheetXmlCell::Number:
    case WorksheetXmlCell::Other:
        if (!c.value.empty()) {
            double number = 0;
            *text = numberOf(c.value, &number) ? ctx.numberText(number, c.style) : utf8(c.value);
        }
        break;
    }
    return true;
}

// Columns use bijective base 26: col 0 gives A, 25 gives Z and 26 gives AA. Example: row 0, col 27
// loops n = 28 to 'B', then n = 1 to 'A', giving AB1.
QString cellName(int row, int col)
{
    QString letters;
    for (int n = col + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters + QString::number(row + 1);
}

// A formula cell whose file keeps no result.
struct PendingFormula {
    // style is kept so that a worked-out number is formatted like a stored one.
    int row, col, style;
    QString formula;
};

// Works out the pending formulas that are plain arithmetic over this worksheet and puts their shown
// texts in; the others get their formula text, and the notice names them. `reopen` gives the
// worksheet again for a second walk that fetches the numbers the formulas read.
bool settleFormulas(std::vector<PendingFormula> &pending, const SheetContext &ctx,
                    const std::function<std::unique_ptr<QIODevice>()> &reopen, int lastRow, WorksheetCellSink &texts,
                    QString *notice)
{
    using Kind = WorksheetFormula::CellKind;
    // Packs row and column into one 64-bit key. Casting through quint32 keeps a column from
    // sign-extending into the row half.
    auto key = [](int row, int col) { return (quint64(quint32(row)) << 32) | quint32(col); };
    QHash<quint64, size_t> pendingAt;
    // pendingAt tells references to another pending formula apart from plain cells.
    for (size_t i = 0; i < pending.size(); ++i)
        pendingAt.insert(key(pending[i].row, pending[i].col), i);
    // The cells they read, fetched in one more walk.
    struct Value {
        Kind kind = Kind::Number;
        double number = 0;
    };
    QHash<quint64, Value> values;
    std::vector<WorksheetFormula::CellRef> refs;
    for (const PendingFormula &p : pending)
        WorksheetFormula::references(p.formula, &refs);
    // Only cells that are not pending formulas are fetched. Each starts as Number 0, which is what
    // a cell missing from the sheet reads as.
    for (const auto &r : refs)
        if (!pendingAt.contains(key(r.row, r.col)))
            values.insert(key(r.row, r.col), Value{});
    if (!values.isEmpty()) {
        // The worksheet is streamed, so it has to be opened again. A failure to reopen or to walk
        // fails the whole read.
        std::unique_ptr<QIODevice> xml = reopen();
        if (!xml)
            return false;
        const bool walked = WorksheetXml::walk(xml.get(), lastRow, [&](const WorksheetXmlCell &c) {
            const auto it = values.find(key(c.row, c.col));
            if (it == values.end())
                return true;
            double number = 0;
            const bool ok = numberOf(c.value, &number);
            // A number cell with an unparsable value becomes Unknown, while an empty or valueless
            // one stays 0. String cells read as Text, and every other type as Unknown.
            if (c.type == WorksheetXmlCell::Number)
                *it = c.hasValue && !c.value.empty() ? Value{ok ? Kind::Number : Kind::Unknown, number} : Value{};
            else if (c.type == WorksheetXmlCell::SharedString || c.type == WorksheetXmlCell::FormulaString
                     || c.type == WorksheetXmlCell::InlineString)
                *it = Value{Kind::Text, 0};
            else
                *it = Value{Kind::Unknown, 0};
            return true;
        });
        if (!walked)
            return false;
    }
    // Formulas may read each other: worked out depth first, a cycle is not evaluable.
    enum State : quint8 { Open, Busy, Done };
    std::vector<State> state(pending.size(), Open);
    std::vector<WorksheetFormula::Result> result(pending.size(), WorksheetFormula::Result::NotEvaluable);
    std::vector<double> number(pending.size(), 0);
    std::function<void(size_t)> settle = [&](size_t i) {
        state[i] = Busy;
        // Supplies values to WorksheetFormula::evaluate. A referenced pending formula is settled
        // first if it is still Open, and counts only when it yielded a number; a division-by-zero
        // result also reads as Unknown.
        const WorksheetFormula::CellValue cellValue = [&](const WorksheetFormula::CellRef &ref, double *v) {
            const auto p = pendingAt.constFind(key(ref.row, ref.col));
            if (p != pendingAt.cend()) {
                if (state[*p] == Open)
                    settle(*p);
                if (state[*p] != Done || result[*p] != WorksheetFormula::Result::Value)
                    return Kind::Unknown;
                *v = number[*p];
                return Kind::Number;
            }
            const Value value = values.value(key(ref.row, ref.col));
            *v = value.number;
            return value.kind;
        };
        result[i] = WorksheetFormula::evaluate(pending[i].formula, cellValue, &number[i]);
        state[i] = Done;
    };
    QStringList kept;
    // Results are added in pending order, the order the walk met them, whatever order settle
    // visited them in.
    for (size_t i = 0; i < pending.size(); ++i) {
        if (state[i] == Open)
            settle(i);
        const PendingFormula &p = pending[i];
        QString text;
        switch (result[i]) {
        case WorksheetFormula::Result::Value: text = ctx.numberText(number[i], p.style); break;
        case WorksheetFormula::Result::DivisionByZero: text = QStringLiteral("#DIV/0!"); break;
        case WorksheetFormula::Result::NotEvaluable:
            // The formula text with a leading '=', and the cell goes into the notice list.
            text = u'=' + p.formula;
            kept << cellName(p.row, p.col);
            break;
        }
        // add is called without asking wants, so the sink receives every pending cell.
        if (!texts.add(p.row, p.col, text))
            return false;
    }
    if (!kept.isEmpty() && notice) {
        // At most ten names are listed; beyond that the total is appended, so 12 kept cells show
        // the first ten and the count 12.
        constexpr int kListed = 10;
        QString cells = kept.mid(0, kListed).join(u'、');
        if (kept.size() > kListed)
            cells += QStringLiteral("等%1个单元格").arg(kept.size());
        *notice = QStringLiteral("工作表中%1的公式在文件中没有保存计算结果，且不是能直接算出的四则运算，已按公式文本导入。").arg(cells);
    }
    return true;
}

} // namespace

// Loads at most kMaxFileBytes into memory and then parses; a load failure's message comes from
// WorkbookFile.
bool XlsxReader::read(const QString &path, int sheetIndex, Sheet &out, QString *error, int lastRow, QString *notice)
{
    QByteArray data;
    return WorkbookFile::loadBytes(path, kMaxFileBytes, &data, error)
        && readBytes(data, sheetIndex, out, error, lastRow, notice);
}

bool XlsxReader::read(const QString &path, int sheetIndex, WorksheetCellSink &sink, QString *error, int lastRow,
                      QString *notice)
{
    QByteArray data;
    return WorkbookFile::loadBytes(path, kMaxFileBytes, &data, error)
        && readBytes(data, sheetIndex, sink, error, lastRow, notice);
}

bool XlsxReader::readBytes(const QByteArray &data, int sheetIndex, Sheet &out, QString *error, int lastRow,
                           QString *notice)
{
    // Sized from the data size and lastRow. build runs only after the read succeeded.
    WorksheetTexts texts(data.size(), lastRow);
    return readBytes(data, sheetIndex, texts, error, lastRow, notice) && texts.build(out, error);
}

bool XlsxReader::readBytes(const QByteArray &data, int sheetIndex, WorksheetCellSink &sink, QString *error,
                           int lastRow, QString *notice)
{
    // Every failure goes through fail, which sets the message only when the caller passed a
    // pointer.
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    const QString damaged = QString::fromUtf16(kDamaged);
    ZipArchive zip;
    if (!zip.open(data))
        return fail(damaged);
    QString problem;
    auto part = [&](const QString &name, QByteArray *bytes) { return zip.read(name, bytes, &problem); };

    // The workbook part, from the package relationships.
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    if (zip.contains(QStringLiteral("_rels/.rels"))) {
        QByteArray xml;
        QHash<QString, Relationship> rels;
        if (!part(QStringLiteral("_rels/.rels"), &xml))
            return fail(problem);
        if (!parseRels(xml, QString(), rels))
            return fail(damaged);
        if (const Relationship *r = byType(rels, u"/officeDocument"))
            workbookPart = r->target;
    }
    QByteArray xml;
    Workbook book;
    if (!part(workbookPart, &xml))
        return fail(zip.refusedAsBomb() ? problem : damaged);
    if (!parseWorkbook(xml, book))
        return fail(damaged);
    QHash<QString, Relationship> rels;
    // The workbook's relationships sit beside it, and their targets resolve against the workbook's
    // folder.
    if (!part(relsOf(workbookPart), &xml))
        return fail(zip.refusedAsBomb() ? problem : damaged);
    if (!parseRels(xml, dirOf(workbookPart), rels))
        return fail(damaged);
    // sheetIndex counts from 0 and the message from 1, so index 2 in a two-sheet workbook reports
    // the third sheet as missing.
    if (sheetIndex < 0 || sheetIndex >= book.sheetRelIds.size())
        return fail(QStringLiteral("工作簿中没有第%1个工作表。").arg(sheetIndex + 1));
    const auto sheetRel = rels.constFind(book.sheetRelIds[sheetIndex]);
    if (sheetRel == rels.cend())
        return fail(damaged);

    std::vector<QString> strings;
    // Shared strings and styles are optional parts: a workbook may have neither.
    if (const Relationship *r = byType(rels, u"/sharedStrings"); r && zip.contains(r->target)) {
        if (!part(r->target, &xml))
            return fail(problem);
        if (!parseSharedStrings(xml, strings))
            return fail(damaged);
    }
    std::vector<CellNumberFormat> formats;
    if (const Relationship *r = byType(rels, u"/styles"); r && zip.contains(r->target)) {
        if (!part(r->target, &xml))
            return fail(problem);
        if (!parseStyles(xml, formats))
            return fail(damaged);
    }
    const QString sheetPart = sheetRel->target;
    // The sheet is opened as a stream, while the shared-string and style parts are held in memory.
    std::unique_ptr<QIODevice> sheetXml = zip.openEntry(sheetPart, &problem);
    if (!sheetXml)
        return fail(zip.refusedAsBomb() ? problem : damaged);
    const SheetContext ctx{strings, formats, book.date1904};
    std::vector<PendingFormula> pending;
    const bool walked = WorksheetXml::walk(sheetXml.get(), lastRow, [&](const WorksheetXmlCell &c) {
        // Formulas without a result are kept whatever the sink wants: others may read them.
        if (c.hasFormula && !c.hasValue && c.type != WorksheetXmlCell::InlineString) {
            pending.push_back({c.row, c.col, c.style, c.formula});
            return true;
        }
        // Cells the sink does not want are skipped before any formatting work.
        if (!sink.wants(c.row, c.col))
            return true;
        QString text;
        // A false from shownText, for a bad shared-string index, or from the sink ends this
        // callback with failure.
        return shownText(c, ctx, &text) && sink.add(c.row, c.col, text);
    });
    // The stream is closed before settleFormulas may open the same entry again.
    sheetXml.reset();
    if (!walked)
        return fail(sink.tooLarge() ? WorksheetTexts::tooLargeMessage() : damaged);
    if (!pending.empty()) {
        const auto reopen = [&] { return zip.openEntry(sheetPart, &problem); };
        if (!settleFormulas(pending, ctx, reopen, lastRow, sink, notice))
            return fail(sink.tooLarge() ? WorksheetTexts::tooLargeMessage() : damaged);
    }
    return true;
}

} // namespace calvex
