#include "engine/excel/XlsxReader.h"

#include "engine/excel/ExcelValueText.h"
#include "engine/excel/WorkbookFile.h"
#include "engine/excel/WorksheetTexts.h"
#include "engine/excel/ZipArchive.h"

#include <QHash>
#include <QXmlStreamReader>
#include <vector>

namespace calvex {

namespace {

const char16_t kDamaged[] = u"文件已损坏或不是Excel工作簿。";

struct Relationship {
    QString type;
    QString target; // resolved part name
};

// Next token; a DTD is refused (no entity tricks in a workbook).
bool next(QXmlStreamReader &x)
{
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
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

// A relationship target as a part name inside the archive.
QString resolve(const QString &baseDir, const QString &target)
{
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
    text = decodeEscapes(text);
    return true;
}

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

bool parseStyles(const QByteArray &xml, std::vector<ExcelValueText::DateKind> &kinds)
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
        kinds.push_back(ExcelValueText::dateKindOfFormat(id, codes.value(id)));
    return !x.hasError();
}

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
            for (const QXmlStreamAttribute &a : x.attributes())
                if (a.name() == u"id" && !a.namespaceUri().isEmpty())
                    id = a.value().toString();
            book.sheetRelIds << id;
        }
    }
    return !x.hasError();
}

// "BC12" → column 54, row 11 (from 0). False for anything else.
bool parseRef(QStringView ref, int *col, int *row)
{
    qsizetype i = 0;
    qint64 c = 0, r = 0;
    while (i < ref.size() && ref[i] >= u'A' && ref[i] <= u'Z' && i < 3)
        c = c * 26 + (ref[i++].unicode() - 'A' + 1);
    if (i == 0 || i == ref.size())
        return false;
    const qsizetype digitsStart = i;
    while (i < ref.size() && ref[i] >= u'0' && ref[i] <= u'9' && i - digitsStart < 8)
        r = r * 10 + (ref[i++].unicode() - '0');
    if (i != ref.size() || r == 0)
        return false;
    *col = int(c - 1);
    *row = int(r - 1);
    return true;
}

struct SheetContext {
    const std::vector<QString> &strings;
    const std::vector<ExcelValueText::DateKind> &kinds;
    bool date1904;
};

QString isoDateText(const QString &v)
{
    QString t = v;
    if (t.endsWith(QLatin1String("T00:00:00")))
        t.chop(9);
    t.replace(u'T', u' ');
    return t;
}

bool parseSheet(const QByteArray &xml, const SheetContext &ctx, WorksheetTexts &texts)
{
    QXmlStreamReader x(xml);
    int row = -1, col = -1;
    while (next(x)) {
        if (!x.isStartElement())
            continue;
        if (x.name() == u"row") {
            const auto r = x.attributes().value(QLatin1String("r"));
            if (r.isEmpty()) {
                ++row;
            } else {
                bool ok = false;
                row = r.toInt(&ok) - 1;
                if (!ok || row < 0 || row >= WorksheetTexts::kMaxRows)
                    return false;
            }
            col = -1;
            continue;
        }
        if (x.name() != u"c")
            continue;
        const auto a = x.attributes();
        const auto ref = a.value(QLatin1String("r"));
        if (ref.isEmpty()) {
            ++col;
            row = std::max(row, 0);
        } else if (!parseRef(ref, &col, &row)) {
            return false;
        }
        const QString type = a.value(QLatin1String("t")).toString();
        const int style = a.value(QLatin1String("s")).toInt();
        QString value, inlineText;
        int depth = 1;
        while (depth > 0) {
            if (!next(x))
                return false;
            if (x.isStartElement()) {
                if (x.name() == u"v") {
                    value = x.readElementText();
                } else if (x.name() == u"is") {
                    if (!runText(x, inlineText))
                        return false;
                } else {
                    x.skipCurrentElement();
                }
                if (x.hasError())
                    return false;
            } else if (x.isEndElement()) {
                --depth;
            }
        }
        QString text;
        if (type == u"s") {
            bool ok = false;
            const int index = value.toInt(&ok);
            if (!ok || index < 0 || size_t(index) >= ctx.strings.size())
                return false;
            text = ctx.strings[size_t(index)];
        } else if (type == u"inlineStr") {
            text = inlineText;
        } else if (type == u"str" || type == u"e") {
            text = decodeEscapes(value);
        } else if (type == u"b") {
            text = value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        } else if (type == u"d") {
            text = isoDateText(value);
        } else if (!value.isEmpty()) {
            bool ok = false;
            const double number = value.toDouble(&ok);
            if (!ok) {
                text = value;
            } else {
                const auto kind = style >= 0 && size_t(style) < ctx.kinds.size() ? ctx.kinds[size_t(style)]
                                                                               : ExcelValueText::DateKind::None;
                text = kind == ExcelValueText::DateKind::None ? ExcelValueText::general(number)
                                                              : ExcelValueText::date(number, kind, ctx.date1904);
            }
        }
        if (!texts.add(row, col, text))
            return false;
    }
    return !x.hasError();
}

} // namespace

bool XlsxReader::read(const QString &path, int sheetIndex, Sheet &out, QString *error)
{
    QByteArray data;
    return WorkbookFile::loadBytes(path, kMaxFileBytes, &data, error) && readBytes(data, sheetIndex, out, error);
}

bool XlsxReader::readBytes(const QByteArray &data, int sheetIndex, Sheet &out, QString *error)
{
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
    if (!part(relsOf(workbookPart), &xml))
        return fail(zip.refusedAsBomb() ? problem : damaged);
    if (!parseRels(xml, dirOf(workbookPart), rels))
        return fail(damaged);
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
    std::vector<ExcelValueText::DateKind> kinds;
    if (const Relationship *r = byType(rels, u"/styles"); r && zip.contains(r->target)) {
        if (!part(r->target, &xml))
            return fail(problem);
        if (!parseStyles(xml, kinds))
            return fail(damaged);
    }
    if (!part(sheetRel->target, &xml))
        return fail(zip.refusedAsBomb() ? problem : damaged);
    WorksheetTexts texts(xml.size());
    if (!parseSheet(xml, SheetContext{strings, kinds, book.date1904}, texts))
        return fail(damaged);
    return texts.build(out, error);
}

} // namespace calvex
