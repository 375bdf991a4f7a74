/*
 * Builds a one-worksheet BIFF8 workbook stream from WorksheetContent and wraps it in a compound
 * file. workbookStream first rejects content beyond the format's limits. It then gathers colours
 * into a Palette, number formats and shared strings, and only after that emits records, because
 * the globals section (fonts, formats, XFs, palette, SST) must come before the worksheet that
 * refers to them by index. The sheet's stream offset is unknown when its BOUNDSHEET record is
 * written, so that field is patched once the globals end. fileBytes and write add the
 * compound-file packaging and the file replacement on top.
 */
#include "engine/excel/XlsWriter.h"

#include "engine/excel/BiffStream.h"
#include "engine/excel/CompoundFileWriter.h"
#include "engine/util/FileErrorText.h"
#include "engine/util/FileReplacer.h"
#include "engine/util/Units.h"

#include <QHash>
#include <algorithm>

namespace calvex {

namespace {

// Added to every cell's and column's format index. It also shrinks the room under kMaxXfs, so at
// most 4000 - 16 = 3984 content formats fit.
constexpr int kFirstCellXf = 16;
// These caps are checked in workbookStream before anything is built.
constexpr int kMaxXfs = 4000;
constexpr int kMaxFonts = 500;
constexpr int kDigitWidthPx = 7; // a digit of Arial 10 at 96 pixels per inch

// The palette a reader assumes when no PALETTE record is written. Palette starts from a copy of
// it, and changed() compares against it to decide whether the record is needed.
const std::array<quint32, 56> kDefaultPalette = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

// Palette indexes (8-63) for RGB colours; colours the palette lacks take entries from the end.
class Palette {
public:
    // require must see every colour before place runs, and index is only meaningful after place.
    Palette() : m_rgb(kDefaultPalette) {}

    // An unset ExcelColor is ignored. A colour that equals a not yet overwritten default entry
    // claims and reserves that entry, so place cannot reuse it. Any other colour is queued; the
    // same missing colour can be queued twice, and place skips the repeat.
    void require(const ExcelColor &color)
    {
        if (!color || m_index.contains(*color))
            return;
        // Linear scan, so if the table holds a colour twice, the lower index wins.
        for (int i = 0; i < 56; ++i)
            if (m_rgb[size_t(i)] == *color && !m_replaced[size_t(i)]) {
                m_index.insert(*color, i);
                m_reserved[size_t(i)] = true;
                return;
            }
        m_wanted.push_back(*color);
    }

    // Places the colours the palette lacked, after every exact match has been reserved.
    void place()
    {
        // Slots are handed out from 55 downward, skipping reserved ones, and slot never moves up,
        // so each slot goes to at most one colour. Example: with 54 and 55 reserved by exact
        // matches, the first missing colour takes 53 and the next takes 52.
        int slot = 55;
        for (quint32 c : m_wanted) {
            if (m_index.contains(c))
                continue;
            while (slot >= 0 && m_reserved[size_t(slot)])
                --slot;
            // Once every entry is reserved, the remaining colours share the closest existing entry
            // instead of failing.
            if (slot < 0) {
                m_index.insert(c, nearest(c));
                continue;
            }
            m_rgb[size_t(slot)] = c;
            m_replaced[size_t(slot)] = m_reserved[size_t(slot)] = true;
            m_index.insert(c, slot);
        }
    }

    quint8 index(const ExcelColor &color) const
    {
        // Entry 0 becomes colour index 8 and entry 55 becomes 63. Every set colour has an entry
        // after place, either its own or the nearest one.
        return color ? quint8(8 + m_index.value(*color)) : 0;
    }
    bool changed() const { return m_rgb != kDefaultPalette; }
    const std::array<quint32, 56> &colors() const { return m_rgb; }

private:
    // Squared RGB distance. Because the comparison is strict, a tie keeps the lower index.
    int nearest(quint32 c) const
    {
        auto dist = [](quint32 a, quint32 b) {
            const int dr = int((a >> 16) & 0xFF) - int((b >> 16) & 0xFF);
            const int dg = int((a >> 8) & 0xFF) - int((b >> 8) & 0xFF);
            const int db = int(a & 0xFF) - int(b & 0xFF);
            return dr * dr + dg * dg + db * db;
        };
        int best = 0;
        for (int i = 1; i < 56; ++i)
            if (dist(m_rgb[size_t(i)], c) < dist(m_rgb[size_t(best)], c))
                best = i;
        return best;
    }

    std::array<quint32, 56> m_rgb;
    // m_reserved marks entries claimed by an exact match or by place. m_replaced marks entries
    // that place overwrote, so their old default no longer matches. m_index maps RGB to entry
    // 0-55.
    std::array<bool, 56> m_reserved{};
    std::array<bool, 56> m_replaced{};
    std::vector<quint32> m_wanted;
    QHash<quint32, int> m_index;
};

quint16 fontIndex(int contentFont)
{
    // Records 0-3 hold font 0; BIFF skips index 4, so the content's fonts from record 4 are 5, 6, ...
    return quint16(contentFont + 5);
}

} // namespace

// mulDiv scales by 256/7. Example: 70 pixels give 70 * 256 / 7 = 2560, the width of ten digits.
int XlsWriter::columnWidth256(int pixels)
{
    return mulDiv(pixels, 256, kDigitWidthPx);
}

QByteArray XlsWriter::workbookStream(const WorksheetContent &content, QString *error)
{
    // Checks run in order and only the first problem is reported. On any problem nothing is built
    // and an empty array comes back.
    QString problem = content.checkLimits(kMaxRows, kMaxCols);
    if (problem.isEmpty() && content.formats.size() > size_t(kMaxXfs - kFirstCellXf))
        problem = QStringLiteral("表格的单元格格式太多，Excel 97-2003文件无法保存。");
    if (problem.isEmpty() && content.fonts.size() > size_t(kMaxFonts))
        problem = QStringLiteral("表格的字体太多，Excel 97-2003文件无法保存。");
    // 31 characters is the longest sheet name the format takes; an empty name is refused too.
    if (problem.isEmpty() && (content.name.isEmpty() || content.name.size() > 31))
        problem = QStringLiteral("工作表名称无效。");
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return {};
    }

    // All colours must be known before any FONT or XF record is written, because those records
    // carry palette indexes and place may overwrite entries.
    Palette palette;
    for (const ExcelFont &f : content.fonts)
        palette.require(f.color);
    for (const ExcelFormat &f : content.formats) {
        palette.require(f.fill);
        for (const ExcelColor &c : f.borderColor)
            palette.require(c);
    }
    palette.place();

    // Number formats: General and the two built-in decimal formats, others from 164 on.
    QHash<QString, quint16> formatIndex{{QString(), 0}, {QStringLiteral("0"), 1}, {QStringLiteral("0.00"), 2}};
    // Formats that repeat a code share one index, and the empty code is General.
    QList<QPair<quint16, QString>> customFormats;
    for (const ExcelFormat &f : content.formats)
        if (!formatIndex.contains(f.numberFormat)) {
            const quint16 index = quint16(164 + customFormats.size());
            formatIndex.insert(f.numberFormat, index);
            customFormats.append({index, f.numberFormat});
        }

    // Shared strings in order of first use.
    QStringList strings;
    QHash<QString, quint32> stringIndex;
    // references counts every text cell, repeats included, while strings holds each distinct text
    // once; the SST record needs both. Example: cells "a", "b", "a" give references 3 and strings
    // {a, b}, with "a" at 0.
    quint32 references = 0;
    for (const ExcelRow &row : content.rows)
        for (const ExcelCell &cell : row.cells)
            if (cell.kind == ExcelCell::Text) {
                ++references;
                if (!stringIndex.contains(cell.text)) {
                    stringIndex.insert(cell.text, quint32(strings.size()));
                    strings.append(cell.text);
                }
            }

    // Everything up to the first eof forms the workbook globals, which must come before the
    // worksheet.
    BiffStream s;
    s.bof(0x0005);
    s.codepage();
    s.window1();
    s.dateMode();
    // 200 twips is 10 points. The loop runs four times so that content fonts start at record 4.
    for (int i = 0; i < 4; ++i)
        s.font(200, false, false, false, false, BiffStream::kAutoColor, 0, QStringLiteral("Arial"));
    // A font without a colour gets the automatic colour rather than a palette index.
    for (const ExcelFont &f : content.fonts)
        s.font(f.heightTwips, f.bold, f.italic, f.underline, f.strikeOut,
               f.color ? palette.index(f.color) : BiffStream::kAutoColor, f.charset, f.name);
    for (const auto &[index, code] : customFormats)
        s.format(index, code);
    // The count must stay 15 so that the default cell XF lands at 15 and content XFs at
    // kFirstCellXf.
    for (int i = 0; i < 15; ++i) {
        BiffXf styleXf;
        styleXf.styleXf = true;
        styleXf.usedAttributes = i == 0 ? 0x00 : 0xF4;
        s.xf(styleXf);
    }
    s.xf(BiffXf{});
    for (const ExcelFormat &f : content.formats) {
        BiffXf x;
        x.font = fontIndex(f.font);
        x.numberFormat = formatIndex.value(f.numberFormat);
        x.horz = quint8(f.horz);
        x.vert = quint8(f.vert);
        x.wrap = f.wrap;
        // A border colour is written only for a side that has a style; a side without a style gets
        // 0 even when a colour is set.
        for (size_t side = 0; side < 4; ++side) {
            x.border[side] = f.borderStyle[side];
            x.borderColor[side] = f.borderStyle[side] ? palette.index(f.borderColor[side]) : 0;
        }
        x.fillColor = palette.index(f.fill);
        s.xf(x);
    }
    s.normalStyle();
    if (palette.changed())
        s.palette(palette.colors());
    // The sheet's offset is known only after the globals' EOF, so boundSheet returns the position
    // of its offset field for patching below.
    const qsizetype sheetPosField = s.boundSheet(content.name);
    // Written only when there is page setup with at least one repeated row.
    if (content.page && content.page->repeatRows > 0)
        s.printTitleRows(1, content.page->repeatRows);
    s.sharedStrings(strings, references);
    s.eof();

    // The worksheet.
    s.patchU32(sheetPosField, quint32(s.size()));
    s.bof(0x0010);
    s.defaultRowHeight(pixelsToTwips(content.defaultRowHeightPx));
    if (const auto &page = content.page) {
        // The content gives margins in millimetres but the record takes inches, so 25.4 mm becomes
        // 1.0.
        constexpr double mmPerInch = 25.4;
        s.wsBool(page->fitToWidth);
        s.pageSetup(page->landscape, page->leftMM / mmPerInch, page->rightMM / mmPerInch, page->topMM / mmPerInch,
                    page->bottomMM / mmPerInch, page->headerMM / mmPerInch, page->footerMM / mmPerInch,
                    page->fitToWidth ? 1 : 0);
    }
    // Columns without a COLINFO record fall back to this default.
    s.defColWidth(8);
    for (int c = 0; c < int(content.columns.size()); ++c) {
        const ExcelColumn &col = content.columns[size_t(c)];
        // One COLINFO per listed column, each covering only itself.
        s.colInfo(c, c, columnWidth256(col.widthPx), quint16(kFirstCellXf + col.format), col.hidden);
    }
    // firstCol and lastCol come from each row's front and back cells, so cells must be in column
    // order. The last row and column are exclusive, hence the +1. Example: cells only in row 2 at
    // columns 1 and 4 give 2, 3, 1, 5.
    int firstRow = -1, lastRow = -1, firstCol = INT_MAX, lastCol = -1;
    for (int r = 0; r < int(content.rows.size()); ++r) {
        const auto &cells = content.rows[size_t(r)].cells;
        if (cells.empty())
            continue;
        if (firstRow < 0)
            firstRow = r;
        lastRow = r;
        firstCol = std::min(firstCol, cells.front().col);
        lastCol = std::max(lastCol, cells.back().col);
    }
    // A sheet without cells writes all-zero dimensions.
    if (firstRow < 0)
        s.dimensions(0, 0, 0, 0);
    else
        s.dimensions(firstRow, lastRow + 1, firstCol, lastCol + 1);

    const int rowCount = int(content.rows.size());
    // Rows go out in blocks of 32: first the ROW records of the block, then that block's cells.
    for (int block = 0; block < rowCount; block += 32) {
        const int end = std::min(rowCount, block + 32);
        for (int r = block; r < end; ++r) {
            const ExcelRow &row = content.rows[size_t(r)];
            // An empty row still gets a ROW record, with span 0 to 0, so its height and hidden
            // flag are kept.
            const int first = row.cells.empty() ? 0 : row.cells.front().col;
            const int last = row.cells.empty() ? 0 : row.cells.back().col + 1;
            s.row(r, first, last, pixelsToTwips(row.heightPx), row.hidden);
        }
        for (int r = block; r < end; ++r)
            for (const ExcelCell &cell : content.rows[size_t(r)].cells) {
                const quint16 xf = quint16(kFirstCellXf + cell.format);
                switch (cell.kind) {
                // Every text cell was collected into stringIndex above, so this lookup always
                // finds its SST index.
                case ExcelCell::Text: s.labelSst(r, cell.col, xf, stringIndex.value(cell.text)); break;
                case ExcelCell::Number: s.number(r, cell.col, xf, cell.number); break;
                case ExcelCell::Blank: s.blank(r, cell.col, xf); break;
                }
            }
    }
    s.window2();
    s.mergedCells(content.merges);
    s.eof();
    s.padTo(4096);
    return s.bytes();
}

QByteArray XlsWriter::fileBytes(const WorksheetContent &content, QString *error)
{
    // An empty stream means workbookStream has already set the message.
    const QByteArray stream = workbookStream(content, error);
    if (stream.isEmpty())
        return {};
    // The compound-file writer signals failure only by an empty result, so the message is set
    // here.
    const QByteArray bytes = CompoundFileWriter::singleStream(QStringLiteral("Workbook"), stream);
    if (bytes.isEmpty() && error)
        *error = QStringLiteral("无法生成Excel文件。");
    return bytes;
}

bool XlsWriter::write(const WorksheetContent &content, const QString &path, QString *error)
{
    const QByteArray bytes = fileBytes(content, error);
    if (bytes.isEmpty())
        return false;
    // FileReplacer decides how the target is replaced. On failure, the message is built from the
    // path and the result.
    const WriteResult written = FileReplacer::replace(path, bytes);
    if (!written.ok() && error)
        *error = FileErrorText::writeFailed(path, written);
    return written.ok();
}

} // namespace calvex
