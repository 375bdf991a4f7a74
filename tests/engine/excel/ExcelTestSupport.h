/*
 * Builds inputs and an outside check for the Excel tests. zipOf packs named entries into a zip
 * archive held in memory, and xlsxOf uses it to wrap given worksheet rows and shared strings in a
 * one-sheet .xlsx with fixed workbook, relationship and style parts. fillSampleDraft fills a
 * SheetDocument the way a new calculation sheet starts, then writes five rows of varied content.
 * xlrdDump runs a Python script on a workbook written to disk and returns what xlrd read as JSON,
 * so a test can compare a file with what a second reader makes of it.
 */
#pragma once
// Helpers of the Excel tests: a sample calculation sheet, small .xlsx workbooks made in memory and
// the peer reader (python3-xlrd).
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/Sheet.h"
#include "engine/sheet/SheetDocument.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <zip.h>

namespace calvex::test {

// The Debian interpreter, where python3-xlrd is installed (a python3 found first on PATH may be
// another installation without it).
inline QString systemPython()
{
    // When /usr/bin/python3 is absent, the bare name is passed on and QProcess looks it up on
    // PATH.
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

// Reads the first worksheet of a workbook with xlrd and returns what xlrd saw as JSON.
inline QJsonObject xlrdDump(const QString &path, QString *failure)
{
    // The script reads its workbook path from sys.argv[1]. Every workbook yields the sheet count,
    // the name, the size, [type, value] pairs row by row and the merged ranges. Only a path ending
    // in .xls (case ignored) opens with formatting_info and adds hidden columns, widths, heights,
    // the palette and per-cell formats. Those formats are keyed "row,col" from 0, list borders as
    // left, top, right, bottom, and give fill as None when there is no fill pattern.
    static const char *script = R"PY(
import json, sys, xlrd
xls = sys.argv[1].lower().endswith('.xls')
book = xlrd.open_workbook(sys.argv[1], formatting_info=xls)
s = book.sheet_by_index(0)
out = {'nsheets': book.nsheets, 'name': s.name, 'nrows': s.nrows, 'ncols': s.ncols,
       'cells': [[[s.cell_type(r, c), s.cell_value(r, c)] for c in range(s.ncols)] for r in range(s.nrows)],
       'merged': [list(m) for m in s.merged_cells]}
if xls:
    out['hidden'] = sorted(c for c, ci in s.colinfo_map.items() if ci.hidden)
    out['widths'] = {str(c): ci.width for c, ci in s.colinfo_map.items()}
    out['heights'] = {str(r): ri.height for r, ri in s.rowinfo_map.items()}
    fmt = {}
    for r in range(s.nrows):
        for c in range(s.ncols):
            xf = book.xf_list[s.cell_xf_index(r, c)]
            font = book.font_list[xf.font_index]
            b = xf.border
            fmt['%d,%d' % (r, c)] = {
                'font': font.name, 'height': font.height, 'bold': font.bold,
                'format': book.format_map[xf.format_key].format_str,
                'wrap': xf.alignment.text_wrapped, 'horz': xf.alignment.hor_align,
                'borders': [b.left_line_style, b.top_line_style, b.right_line_style, b.bottom_line_style],
                'borderColors': [b.left_colour_index, b.top_colour_index, b.right_colour_index, b.bottom_colour_index],
                'fill': xf.background.pattern_colour_index if xf.background.fill_pattern else None}
    out['formats'] = fmt
    out['palette'] = {str(k): v for k, v in book.colour_map.items() if v is not None}
print(json.dumps(out, ensure_ascii=False))
)PY";
    QProcess p;
    // -c runs the script text, and the path after it becomes sys.argv[1] inside the script.
    p.start(systemPython(), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    // The wait is at most 120 s. A timeout, a crash or a non-zero exit puts stderr plus QProcess's
    // error string into failure and returns an empty object, so failure must point to a string.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *failure = QString::fromUtf8(p.readAllStandardError()) + p.errorString();
        return {};
    }
    // A parse error sets failure but still returns doc.object(), which is empty for an unparsable
    // document. On success failure is left untouched, so callers start it empty and test it.
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput(), &err);
    if (err.error != QJsonParseError::NoError)
        *failure = err.errorString();
    return doc.object();
}

// A zip archive of the given entries (name, content), deflated.
inline QByteArray zipOf(const QList<QPair<QString, QByteArray>> &entries)
{
    zip_error_t err;
    zip_error_init(&err);
    // The archive is written into an empty buffer source. zip_source_keep adds a reference so the
    // buffer outlives zip_close, which drops the archive's own reference; the last one is freed
    // after reading the bytes back.
    zip_source_t *out = zip_source_buffer_create(nullptr, 0, 0, &err);
    zip_source_keep(out);
    zip_t *z = zip_open_from_source(out, ZIP_TRUNCATE, &err);
    // zip_source_buffer with freep 0 borrows the pointer, and libzip reads the data at zip_close.
    // keep therefore holds every content until then.
    std::vector<QByteArray> keep;
    for (const auto &[name, content] : entries) {
        keep.push_back(content);
        zip_source_t *s = zip_source_buffer(z, keep.back().constData(), zip_uint64_t(keep.back().size()), 0);
        zip_file_add(z, name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8);
    }
    zip_close(z);
    QByteArray bytes;
    // After zip_close the buffer holds the finished archive. Its size comes from seeking to the
    // end, and the whole archive is then read from the start in one call.
    zip_source_open(out);
    zip_source_seek(out, 0, SEEK_END);
    bytes.resize(qsizetype(zip_source_tell(out)));
    zip_source_seek(out, 0, SEEK_SET);
    zip_source_read(out, bytes.data(), zip_uint64_t(bytes.size()));
    zip_source_close(out);
    zip_source_free(out);
    zip_error_fini(&err);
    return bytes;
}

// %PR% is a placeholder that xlsxOf and tests replace with a workbookPr element or with nothing.
// The single sheet, named A, points at rId1.
inline const QByteArray kWorkbook = R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
 xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">%PR%
<sheets><sheet name="A" sheetId="1" r:id="rId1"/></sheets></workbook>)";
// rId1 and rId3 are relative to the workbook part, while rId2 gives an absolute path, so the
// workbook carries both forms of Target.
inline const QByteArray kWorkbookRels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="/xl/sharedStrings.xml"/>
<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
</Relationships>)";
// The position in cellXfs is what a cell's s attribute names. 0 is general, 1 is built-in 14, 2 is
// custom 164 (year, month and day with unit words), 3 is custom 165 with two decimals, and 4 is
// built-in 22, a date and time.
inline const QByteArray kStyles = R"(<?xml version="1.0" encoding="UTF-8"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="2"><numFmt numFmtId="164" formatCode="yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;"/>
<numFmt numFmtId="165" formatCode="0.00"/></numFmts>
<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>
<cellXfs count="5"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/><xf numFmtId="165"/><xf numFmtId="22"/></cellXfs>
</styleSheet>)";

// A minimal workbook with one worksheet (sheetData content) and shared strings.
inline QByteArray xlsxOf(const QByteArray &sheetData, const QByteArray &sharedStrings = {}, bool date1904 = false)
{
    QByteArray workbook = kWorkbook;
    // date1904 puts the workbook in the 1904 date system; otherwise the placeholder is simply
    // removed.
    workbook.replace("%PR%", date1904 ? "<workbookPr date1904=\"1\"/>" : "");
    // sharedStrings.xml is always present, as an empty sst when no strings are given. sheetData is
    // spliced in unchecked, so a test can pass broken XML on purpose.
    return zipOf({
        {QStringLiteral("xl/workbook.xml"), workbook},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), kWorkbookRels},
        {QStringLiteral("xl/styles.xml"), kStyles},
        {QStringLiteral("xl/sharedStrings.xml"),
         "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + sharedStrings + "</sst>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"),
         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + sheetData
             + "</sheetData></worksheet>"},
    });
}

// A calculation sheet as a new document has it (titles, hidden price and row-kind columns) with a
// few rows of typical content.
inline void fillSampleDraft(SheetDocument &doc)
{
    // The template comes first so the titles and hidden columns exist before any rows are filled.
    // beginUpdate and endUpdate bracket all the edits.
    doc.applyNewSheetTemplate();
    Sheet &s = doc.sheet();
    s.beginUpdate();
    // Empty strings are skipped, so those cells stay unset instead of holding an empty text.
    auto row = [&](int r, const QStringList &cells) {
        for (int c = 0; c < cells.size(); ++c)
            if (!cells[c].isEmpty())
                s.setText(c, r, cells[c]);
    };
    //          序号  定额编号    项目名称       部位   变量  计算公式          数量      单位   基价    合价     备注  kind
    row(1, {"", "01-001", "平整场地", "一层", "", "12.5*4", "50.00", "m2", "3.20", "160.00", "", ""});
    row(2, {"", "007", "挖土方", "", "L", "3+4", "7", "m3", "", "", "备注一", ""});
    row(3, {"", "*", "第一章 土方", "", "", "", "", "", "", "", "", ""});
    // The SUB row holds CRLF-separated lines in its formula and unit cells. Read-back tests turn
    // CRLF into LF before comparing them.
    row(4, {"", "", "墙体", "", "", "SUB\r\n一层=12.5\r\n二层=8", "", "\r\nm3\r\nm3", "", "", "", "SUB"});
    // The note has 18 digits, more than a double holds exactly, so it has to survive as text. The
    // name starts with a character outside the BMP.
    row(5, {"", "1e3", "𠀀 rare", "", "", "-0.001", "-0.001", "", "", "", "123456789012345678", ""});
    s.endUpdate();
}

} // namespace calvex::test
