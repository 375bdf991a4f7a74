#include "engine/excel/XlsxWriter.h"

#include "engine/excel/ZipArchive.h"
#include "engine/excel/ZipWriter.h"
#include "engine/util/FileErrorText.h"
#include "engine/util/FileReplacer.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include <xlsxwriter.h>

#ifdef Q_OS_WIN
#include <QDir>
#include <qt_windows.h>
#endif

namespace calvex {

namespace {

lxw_color_t lxwColor(quint32 rgb)
{
    return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : lxw_color_t(rgb); // 0 means "unset" to libxlsxwriter
}

uint8_t lxwHorz(HorzAlign a)
{
    switch (a) {
    case HorzAlign::General: return LXW_ALIGN_NONE;
    case HorzAlign::Left: return LXW_ALIGN_LEFT;
    case HorzAlign::Center: return LXW_ALIGN_CENTER;
    case HorzAlign::Right: return LXW_ALIGN_RIGHT;
    case HorzAlign::Fill: return LXW_ALIGN_FILL;
    case HorzAlign::Justify: return LXW_ALIGN_JUSTIFY;
    case HorzAlign::CenterAcrossSelection: return LXW_ALIGN_CENTER_ACROSS;
    }
    return LXW_ALIGN_NONE;
}

uint8_t lxwVert(VertAlign a)
{
    switch (a) {
    case VertAlign::Top: return LXW_ALIGN_VERTICAL_TOP;
    case VertAlign::Center: return LXW_ALIGN_VERTICAL_CENTER;
    case VertAlign::Bottom: return LXW_ALIGN_VERTICAL_BOTTOM;
    case VertAlign::Justify: return LXW_ALIGN_VERTICAL_JUSTIFY;
    }
    return LXW_ALIGN_VERTICAL_BOTTOM;
}

lxw_format *makeFormat(lxw_workbook *book, const WorksheetContent &content, const ExcelFormat &f)
{
    lxw_format *format = workbook_add_format(book);
    const ExcelFont &font = content.fonts[size_t(f.font)];
    format_set_font_name(format, font.name.toUtf8().constData());
    format_set_font_size(format, font.heightTwips / 20.0);
    format_set_font_charset(format, font.charset);
    if (font.bold)
        format_set_bold(format);
    if (font.italic)
        format_set_italic(format);
    if (font.underline)
        format_set_underline(format, LXW_UNDERLINE_SINGLE);
    if (font.strikeOut)
        format_set_font_strikeout(format);
    if (font.color)
        format_set_font_color(format, lxwColor(*font.color));
    if (f.horz != HorzAlign::General)
        format_set_align(format, lxwHorz(f.horz));
    format_set_align(format, lxwVert(f.vert));
    if (f.wrap)
        format_set_text_wrap(format);
    void (*const setStyle[4])(lxw_format *, uint8_t) = {format_set_left, format_set_top, format_set_right,
                                                         format_set_bottom};
    void (*const setColor[4])(lxw_format *, lxw_color_t) = {format_set_left_color, format_set_top_color,
                                                            format_set_right_color, format_set_bottom_color};
    for (size_t side = 0; side < 4; ++side) {
        if (!f.borderStyle[side])
            continue;
        setStyle[side](format, f.borderStyle[side]);
        if (f.borderColor[side])
            setColor[side](format, lxwColor(*f.borderColor[side]));
    }
    if (f.fill) {
        format_set_pattern(format, LXW_PATTERN_SOLID);
        format_set_bg_color(format, lxwColor(*f.fill));
    }
    if (!f.numberFormat.isEmpty())
        format_set_num_format(format, f.numberFormat.toUtf8().constData());
    return format;
}

// The format a merged range is laid down with: its top-left cell's, else its column's.
int mergeFormat(const WorksheetContent &content, const CellRange &m)
{
    if (m.top < int(content.rows.size()))
        for (const ExcelCell &cell : content.rows[size_t(m.top)].cells)
            if (cell.col == m.left)
                return cell.format;
    return content.columns[size_t(m.left)].format;
}

QString failure(lxw_error e)
{
    return QStringLiteral("无法生成Excel文件：%1").arg(QString::fromUtf8(lxw_strerror(e)));
}

bool failed(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

QString generalFailure()
{
    return QStringLiteral("无法生成Excel文件。");
}

// The temporary folder's path as the library's C file functions take it. On Windows they take the
// ANSI code page, which may lack characters of the user's folder name; the folder's short (8.3) name
// is plain ASCII wherever the disk keeps short names.
QByteArray folderForLibrary(const QString &folder)
{
#ifdef Q_OS_WIN
    const std::wstring native = QDir::toNativeSeparators(folder).toStdWString();
    wchar_t shortPath[MAX_PATH];
    const DWORD n = GetShortPathNameW(native.c_str(), shortPath, MAX_PATH);
    if (n > 0 && n < MAX_PATH)
        return QFile::encodeName(QDir::fromNativeSeparators(QString::fromWCharArray(shortPath, int(n))));
#endif
    return QFile::encodeName(folder);
}

// A libxlsxwriter workbook written to a temporary file; close() hands back the file's bytes.
class LibraryBook {
public:
    LibraryBook()
    {
        if (!m_work.isValid())
            return;
        m_file = m_work.filePath(QStringLiteral("book.xlsx"));
        m_tmpDir = folderForLibrary(m_work.path());
        const QByteArray name = m_tmpDir + "/book.xlsx";
        lxw_workbook_options options{};
        options.tmpdir = m_tmpDir.data();
        m_book = workbook_new_opt(name.constData(), &options);
    }
    ~LibraryBook()
    {
        if (m_book)
            workbook_close(m_book);
    }
    LibraryBook(const LibraryBook &) = delete;
    LibraryBook &operator=(const LibraryBook &) = delete;

    lxw_workbook *book() const { return m_book; }

    // Writes and frees the workbook; its bytes, or an error text.
    QString close(QByteArray *bytes)
    {
        const lxw_error closed = workbook_close(m_book);
        m_book = nullptr;
        if (closed)
            return failure(closed);
        QFile in(m_file);
        if (!in.open(QIODevice::ReadOnly))
            return generalFailure();
        *bytes = in.readAll();
        return {};
    }

private:
    QTemporaryDir m_work;
    QString m_file;
    QByteArray m_tmpDir;
    lxw_workbook *m_book = nullptr;
};

// The worksheet with everything but its cells: formats, default row height, page setup, columns and
// merged ranges. Returns an error text or nothing.
QString setUpSheet(lxw_workbook *book, const WorksheetContent &content, lxw_worksheet **sheetOut,
                   std::vector<lxw_format *> *formatsOut)
{
    lxw_worksheet *sheet = workbook_add_worksheet(book, content.name.toUtf8().constData());
    if (!sheet)
        return QStringLiteral("工作表名称无效。");
    std::vector<lxw_format *> &formats = *formatsOut;
    formats.reserve(content.formats.size());
    for (const ExcelFormat &f : content.formats)
        formats.push_back(makeFormat(book, content, f));

    worksheet_set_default_row(sheet, content.defaultRowHeightPx * 0.75, LXW_FALSE);
    if (const auto &page = content.page) {
        constexpr double mmPerInch = 25.4;
        worksheet_set_paper(sheet, 9); // A4
        if (page->landscape)
            worksheet_set_landscape(sheet);
        else
            worksheet_set_portrait(sheet);
        worksheet_set_margins(sheet, page->leftMM / mmPerInch, page->rightMM / mmPerInch, page->topMM / mmPerInch,
                              page->bottomMM / mmPerInch);
        sheet->margin_header = page->headerMM / mmPerInch;
        sheet->margin_footer = page->footerMM / mmPerInch;
        if (page->repeatRows > 0)
            if (lxw_error e = worksheet_repeat_rows(sheet, 0, lxw_row_t(page->repeatRows - 1)))
                return failure(e);
        if (page->fitToWidth)
            worksheet_fit_to_pages(sheet, 1, 0);
    }
    for (int c = 0; c < int(content.columns.size()); ++c) {
        const ExcelColumn &col = content.columns[size_t(c)];
        lxw_row_col_options options{};
        options.hidden = col.hidden;
        if (lxw_error e = worksheet_set_column_pixels_opt(sheet, lxw_col_t(c), lxw_col_t(c), uint32_t(col.widthPx),
                                                          formats[size_t(col.format)], &options))
            return failure(e);
    }
    for (const CellRange &m : content.merges) {
        if (lxw_error e = worksheet_merge_range(sheet, lxw_row_t(m.top), lxw_col_t(m.left), lxw_row_t(m.bottom),
                                                lxw_col_t(m.right), "", formats[size_t(mergeFormat(content, m))]))
            return failure(e);
    }
    *sheetOut = sheet;
    return {};
}

lxw_error setRow(lxw_worksheet *sheet, const WorksheetContent &content, int r)
{
    const ExcelRow &row = content.rows[size_t(r)];
    lxw_row_col_options options{};
    options.hidden = row.hidden;
    return worksheet_set_row_pixels_opt(sheet, lxw_row_t(r), uint32_t(row.heightPx), nullptr, &options);
}

// Every row and cell through the library.
QString writeCells(lxw_worksheet *sheet, const std::vector<lxw_format *> &formats, const WorksheetContent &content)
{
    for (int r = 0; r < int(content.rows.size()); ++r) {
        if (lxw_error e = setRow(sheet, content, r))
            return failure(e);
        for (const ExcelCell &cell : content.rows[size_t(r)].cells) {
            lxw_format *format = formats[size_t(cell.format)];
            lxw_error e = LXW_NO_ERROR;
            switch (cell.kind) {
            case ExcelCell::Text:
                e = worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(cell.col), cell.text.toUtf8().constData(), format);
                break;
            case ExcelCell::Number:
                e = worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(cell.col), cell.number, format);
                break;
            case ExcelCell::Blank:
                e = worksheet_write_blank(sheet, lxw_row_t(r), lxw_col_t(cell.col), format);
                break;
            }
            if (e)
                return failure(e);
        }
    }
    return {};
}

bool saveBytes(const QByteArray &bytes, const QString &path, QString *error)
{
    if (const WriteResult written = FileReplacer::replace(path, bytes); !written.ok())
        return failed(error, FileErrorText::writeFailed(path, written));
    return true;
}

// ---- The streamed worksheet ----

// A cell as the worksheet holds it after the merged ranges were laid down and the content written over
// them: a content cell, or a formatted blank a merged range left (cell == nullptr).
struct PlacedCell {
    int col;
    int format;
    const ExcelCell *cell;
};

// The cells of each row in column order, merged-range blanks included, rows walked from the top.
class RowWalker {
public:
    explicit RowWalker(const WorksheetContent &content) : m_content(content)
    {
        m_byTop.reserve(content.merges.size());
        for (size_t i = 0; i < content.merges.size(); ++i)
            m_byTop.push_back(i);
        std::stable_sort(m_byTop.begin(), m_byTop.end(),
                         [&](size_t a, size_t b) { return content.merges[a].top < content.merges[b].top; });
        for (const CellRange &m : content.merges)
            m_rowCount = std::max(m_rowCount, m.bottom + 1);
        m_rowCount = std::max(m_rowCount, int(content.rows.size()));
    }

    // Rows the worksheet holds: the content's and any a merged range reaches below them.
    int rowCount() const { return m_rowCount; }

    // The cells of row r; rows must be asked for in ascending order.
    const std::vector<PlacedCell> &cells(int r)
    {
        m_cells.clear();
        while (m_nextTop < m_byTop.size() && m_content.merges[m_byTop[m_nextTop]].top <= r)
            m_active.push_back(m_byTop[m_nextTop++]);
        std::erase_if(m_active, [&](size_t i) { return m_content.merges[i].bottom < r; });
        static const std::vector<ExcelCell> none;
        const std::vector<ExcelCell> &own = r < int(m_content.rows.size()) ? m_content.rows[size_t(r)].cells : none;
        if (m_active.empty()) {
            for (const ExcelCell &cell : own)
                m_cells.push_back({cell.col, cell.format, &cell});
            return m_cells;
        }
        // Blanks of the merged ranges, a later range over an earlier one, the content over both.
        m_blanks.clear();
        std::sort(m_active.begin(), m_active.end());
        for (size_t i : m_active) {
            const CellRange &m = m_content.merges[i];
            const int format = mergeFormat(m_content, m);
            for (int c = m.left; c <= m.right; ++c)
                m_blanks.push_back({c, format, nullptr});
        }
        std::stable_sort(m_blanks.begin(), m_blanks.end(),
                         [](const PlacedCell &a, const PlacedCell &b) { return a.col < b.col; });
        auto blank = m_blanks.cbegin();
        auto mine = own.cbegin();
        while (blank != m_blanks.cend() || mine != own.cend()) {
            if (blank != m_blanks.cend() && (mine == own.cend() || blank->col < mine->col)) {
                auto last = blank;
                while (std::next(last) != m_blanks.cend() && std::next(last)->col == blank->col)
                    ++last; // the range laid down last
                m_cells.push_back(*last);
                blank = std::next(last);
            } else {
                while (blank != m_blanks.cend() && blank->col == mine->col)
                    ++blank;
                m_cells.push_back({mine->col, mine->format, &*mine});
                ++mine;
            }
        }
        return m_cells;
    }

private:
    const WorksheetContent &m_content;
    std::vector<size_t> m_byTop;
    size_t m_nextTop = 0;
    std::vector<size_t> m_active;
    std::vector<PlacedCell> m_blanks, m_cells;
    int m_rowCount = 0;
};

// Texts as the library takes them: UTF-8 as QString::toUtf8() gives it (a lone surrogate as '?'),
// ending at the first NUL.
class Utf8Text {
public:
    std::string_view of(const QString &text)
    {
        m_buffer.clear();
        const char16_t *p = reinterpret_cast<const char16_t *>(text.utf16());
        const char16_t *end = p + text.size();
        for (; p != end; ++p) {
            const char32_t u = *p;
            if (u == 0)
                break;
            if (u < 0x80) {
                m_buffer += char(u);
            } else if (u < 0x800) {
                m_buffer += char(0xC0 | (u >> 6));
                m_buffer += char(0x80 | (u & 0x3F));
            } else if (QChar::isHighSurrogate(u) && p + 1 != end && QChar::isLowSurrogate(p[1])) {
                const char32_t c = QChar::surrogateToUcs4(char16_t(u), p[1]);
                ++p;
                m_buffer += char(0xF0 | (c >> 18));
                m_buffer += char(0x80 | ((c >> 12) & 0x3F));
                m_buffer += char(0x80 | ((c >> 6) & 0x3F));
                m_buffer += char(0x80 | (c & 0x3F));
            } else if (QChar::isSurrogate(u)) {
                m_buffer += '?';
            } else {
                m_buffer += char(0xE0 | (u >> 12));
                m_buffer += char(0x80 | ((u >> 6) & 0x3F));
                m_buffer += char(0x80 | (u & 0x3F));
            }
        }
        return m_buffer;
    }

private:
    std::string m_buffer;
};

// The shared-string table: each distinct text once, numbered in order of first use. Texts are kept
// end to end in one block with an open-addressing index over them.
class SharedStrings {
public:
    quint32 add(std::string_view text)
    {
        ++m_count;
        if ((m_starts.size() + 1) * 2 > m_slots.size())
            grow();
        const size_t hash = qHash(QByteArrayView(text.data(), qsizetype(text.size())));
        for (size_t slot = hash & (m_slots.size() - 1);; slot = (slot + 1) & (m_slots.size() - 1)) {
            const quint32 held = m_slots[slot];
            if (held == 0) {
                m_slots[slot] = quint32(m_starts.size()) + 1;
                m_starts.push_back(m_bytes.size());
                m_bytes.append(text);
                return quint32(m_starts.size()) - 1;
            }
            if (at(held - 1) == text)
                return held - 1;
        }
    }

    size_t uniqueCount() const { return m_starts.size(); }
    quint64 count() const { return m_count; }
    std::string_view at(size_t i) const
    {
        const size_t end = i + 1 < m_starts.size() ? m_starts[i + 1] : m_bytes.size();
        return std::string_view(m_bytes).substr(m_starts[i], end - m_starts[i]);
    }

private:
    void grow()
    {
        std::vector<quint32> slots(std::max<size_t>(1024, m_slots.size() * 2), 0);
        for (size_t i = 0; i < m_starts.size(); ++i) {
            const std::string_view text = at(i);
            size_t slot = qHash(QByteArrayView(text.data(), qsizetype(text.size()))) & (slots.size() - 1);
            while (slots[slot])
                slot = (slot + 1) & (slots.size() - 1);
            slots[slot] = quint32(i) + 1;
        }
        m_slots.swap(slots);
    }

    std::string m_bytes;
    std::vector<size_t> m_starts;
    std::vector<quint32> m_slots; // text number + 1; 0 = free
    quint64 m_count = 0;
};

// XML is handed to the archive in pieces of about this size.
constexpr size_t kPieceSize = 1 << 16;

void appendNumber(std::string &out, quint64 n)
{
    char buf[24];
    out.append(buf, size_t(std::to_chars(buf, buf + sizeof buf, n).ptr - buf));
}

// A double as the library prints it ("%.16G").
void appendDouble(std::string &out, double v)
{
    char buf[40];
    char *end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 16).ptr;
    for (char *p = buf; p != end; ++p)
        *p = char(std::toupper(uchar(*p)));
    out.append(buf, size_t(end - buf));
}

std::string columnName(int col)
{
    std::string name;
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        name.insert(name.begin(), char('A' + (c - 1) % 26));
    return name;
}

// One shared string as the library writes it: control characters other than tab and line feed as
// _xHHHH_, space kept when the text begins or ends with white space, & < > as entities.
void appendSharedString(std::string &out, std::string_view text)
{
    std::string escaped;
    const bool control = std::any_of(text.begin(), text.end(), [](char ch) {
        return uchar(ch) <= 0x1F && ch != '\t' && ch != '\n';
    });
    if (control) {
        escaped.reserve(text.size() + 16);
        for (char ch : text) {
            if (uchar(ch) <= 0x1F && ch != '\t' && ch != '\n') {
                char buf[8];
                std::snprintf(buf, sizeof buf, "_x%04X_", unsigned(uchar(ch)));
                escaped += buf;
            } else {
                escaped += ch;
            }
        }
        text = escaped;
    }
    const auto space = [](char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); };
    out += !text.empty() && (space(text.front()) || space(text.back())) ? "<si><t xml:space=\"preserve\">" : "<si><t>";
    for (char ch : text) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += ch;
        }
    }
    out += "</t></si>";
}

// Writes the rows of the worksheet into the archive entry begun last, collecting the shared strings.
class SheetDataWriter {
public:
    SheetDataWriter(const WorksheetContent &content, const std::vector<int> &xf, ZipWriter &zip)
        : m_content(content), m_xf(xf), m_zip(zip), m_walker(content)
    {
        int cols = int(content.columns.size());
        for (const ExcelRow &row : content.rows)
            if (!row.cells.empty())
                cols = std::max(cols, row.cells.back().col + 1);
        for (const CellRange &m : content.merges)
            cols = std::max(cols, m.right + 1);
        m_colNames.reserve(size_t(cols));
        for (int c = 0; c < cols; ++c)
            m_colNames.push_back(columnName(c));
        m_out.reserve(kPieceSize + 4096);
    }

    bool write()
    {
        const int rowCount = m_walker.rowCount();
        if (rowCount == 0) {
            m_out += "<sheetData/>";
            return flush();
        }
        m_out += "<sheetData>";
        std::vector<std::vector<PlacedCell>> block;
        for (int first = 0; first < rowCount; first += 16) {
            // A row's "spans" covers the columns of every row with cells in its block of 16.
            const int last = std::min(rowCount, first + 16);
            block.resize(size_t(last - first));
            int minCol = std::numeric_limits<int>::max(), maxCol = -1;
            for (int r = first; r < last; ++r) {
                block[size_t(r - first)] = m_walker.cells(r);
                const auto &cells = block[size_t(r - first)];
                if (!cells.empty()) {
                    minCol = std::min(minCol, cells.front().col);
                    maxCol = std::max(maxCol, cells.back().col);
                }
            }
            std::string spans;
            if (maxCol >= 0) {
                appendNumber(spans, quint64(minCol) + 1);
                spans += ':';
                appendNumber(spans, quint64(maxCol) + 1);
            }
            for (int r = first; r < last; ++r) {
                // Below the content a row exists only where a merged range left cells in it.
                if (r >= int(m_content.rows.size()) && block[size_t(r - first)].empty())
                    continue;
                writeRow(r, block[size_t(r - first)], spans);
                if (m_out.size() >= kPieceSize && !flush())
                    return false;
            }
        }
        m_out += "</sheetData>";
        return flush();
    }

    const SharedStrings &strings() const { return m_strings; }

private:

    bool flush()
    {
        const bool ok = m_zip.write(m_out.data(), qsizetype(m_out.size()));
        m_out.clear();
        return ok;
    }

    void writeRow(int r, const std::vector<PlacedCell> &cells, const std::string &spans)
    {
        // A row of the content was given its height (pixels; 0 hides the row at the default height);
        // a row only a merged range reaches keeps the default height.
        double height = m_content.defaultRowHeightPx * 0.75;
        bool hidden = false;
        if (r < int(m_content.rows.size())) {
            const ExcelRow &row = m_content.rows[size_t(r)];
            hidden = row.hidden;
            if (row.heightPx == 0)
                hidden = true;
            else
                height = row.heightPx * 0.75;
        }
        m_row.clear();
        appendNumber(m_row, quint64(r) + 1);
        m_out += "<row r=\"";
        m_out += m_row;
        m_out += '"';
        // Rows without cells carry the span the library gives them once a default height is set.
        m_out += " spans=\"";
        m_out += cells.empty() ? std::string_view("1:1") : std::string_view(spans);
        m_out += '"';
        if (height != 15.0) {
            m_out += " ht=\"";
            appendDouble(m_out, height);
            m_out += '"';
        }
        if (hidden)
            m_out += " hidden=\"1\"";
        if (height != 15.0)
            m_out += " customHeight=\"1\"";
        if (cells.empty()) {
            m_out += "/>";
            return;
        }
        m_out += '>';
        for (const PlacedCell &placed : cells) {
            m_out += "<c r=\"";
            m_out += m_colNames[size_t(placed.col)];
            m_out += m_row;
            m_out += '"';
            if (const int xf = m_xf[size_t(placed.format)]) {
                m_out += " s=\"";
                appendNumber(m_out, quint64(xf));
                m_out += '"';
            }
            const ExcelCell *cell = placed.cell;
            if (cell && cell->kind == ExcelCell::Number) {
                m_out += "><v>";
                appendDouble(m_out, cell->number);
                m_out += "</v></c>";
                continue;
            }
            if (cell && cell->kind == ExcelCell::Text) {
                const std::string_view text = m_utf8.of(cell->text);
                if (!text.empty()) {
                    m_out += " t=\"s\"><v>";
                    appendNumber(m_out, m_strings.add(text));
                    m_out += "</v></c>";
                    continue;
                }
            }
            m_out += "/>"; // blank (an empty text is written as a blank)
        }
        m_out += "</row>";
    }

    const WorksheetContent &m_content;
    const std::vector<int> &m_xf;
    ZipWriter &m_zip;
    RowWalker m_walker;
    std::vector<std::string> m_colNames;
    std::string m_out, m_row;
    Utf8Text m_utf8;
    SharedStrings m_strings;
};

// The shared-string table as an archive entry, written in pieces.
bool writeSharedStrings(ZipWriter &zip, const QByteArray &name, const SharedStrings &strings)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                      "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"";
    appendNumber(out, strings.count());
    out += "\" uniqueCount=\"";
    appendNumber(out, strings.uniqueCount());
    out += "\">";
    if (!zip.begin(name))
        return false;
    for (size_t i = 0; i < strings.uniqueCount(); ++i) {
        appendSharedString(out, strings.at(i));
        if (out.size() >= kPieceSize) {
            if (!zip.write(out.data(), qsizetype(out.size())))
                return false;
            out.clear();
        }
    }
    out += "</sst>";
    return zip.write(out.data(), qsizetype(out.size())) && zip.end();
}

// What the streamed sheet needs of a first look at the content: the order in which formats are first
// used (columns, then cells from the top) and the cells that set the sheet's dimension.
struct SheetSurvey {
    std::vector<int> firstUse;                 // format indexes
    const ExcelCell *leftmost = nullptr, *rightmost = nullptr, *firstText = nullptr;
    int leftmostRow = 0, rightmostRow = 0, firstTextRow = 0;
};

SheetSurvey survey(const WorksheetContent &content)
{
    SheetSurvey s;
    std::vector<bool> used(content.formats.size(), false);
    auto use = [&](int f) {
        if (!used[size_t(f)]) {
            used[size_t(f)] = true;
            s.firstUse.push_back(f);
        }
    };
    for (const ExcelColumn &col : content.columns)
        use(col.format);
    RowWalker walker(content);
    Utf8Text utf8;
    for (int r = 0; r < walker.rowCount(); ++r) {
        for (const PlacedCell &placed : walker.cells(r)) {
            use(placed.format);
            const ExcelCell *cell = placed.cell;
            if (!cell)
                continue;
            if (!s.leftmost || cell->col < s.leftmost->col)
                s.leftmost = cell, s.leftmostRow = r;
            if (!s.rightmost || cell->col > s.rightmost->col)
                s.rightmost = cell, s.rightmostRow = r;
            if (!s.firstText && cell->kind == ExcelCell::Text && !utf8.of(cell->text).empty())
                s.firstText = cell, s.firstTextRow = r;
        }
    }
    return s;
}

// The workbook without cells but with everything that decides its small parts as the full workbook
// would have them: the formats numbered in order of first use, the sheet's dimension (its first and
// last row and its leftmost and rightmost cell), a shared-string table when there is any text.
QString writeSkeleton(const WorksheetContent &content, const SheetSurvey &s, std::vector<int> *xf, QByteArray *bytes)
{
    LibraryBook book;
    if (!book.book())
        return generalFailure();
    lxw_worksheet *sheet = nullptr;
    std::vector<lxw_format *> formats;
    if (QString problem = setUpSheet(book.book(), content, &sheet, &formats); !problem.isEmpty())
        return problem;
    xf->assign(content.formats.size(), 0);
    for (int f : s.firstUse)
        (*xf)[size_t(f)] = lxw_format_get_xf_index(formats[size_t(f)]);
    const int rows = int(content.rows.size());
    if (rows > 0)
        if (lxw_error e = setRow(sheet, content, 0))
            return failure(e);
    for (auto [cell, r] : {std::pair{s.leftmost, s.leftmostRow}, std::pair{s.rightmost, s.rightmostRow}})
        if (cell)
            if (lxw_error e = worksheet_write_blank(sheet, lxw_row_t(r), lxw_col_t(cell->col), formats[size_t(cell->format)]))
                return failure(e);
    if (s.firstText)
        if (lxw_error e = worksheet_write_string(sheet, lxw_row_t(s.firstTextRow), lxw_col_t(s.firstText->col), "x", nullptr))
            return failure(e);
    if (rows > 1)
        if (lxw_error e = setRow(sheet, content, rows - 1))
            return failure(e);
    return book.close(bytes);
}

} // namespace

bool XlsxWriter::writeThroughLibrary(const WorksheetContent &content, const QString &path, QString *error)
{
    auto fail = [error](const QString &message) { return failed(error, message); };
    if (const QString problem = content.checkLimits(kMaxRows, kMaxCols); !problem.isEmpty())
        return fail(problem);
    LibraryBook book;
    if (!book.book())
        return fail(generalFailure());
    lxw_worksheet *sheet = nullptr;
    std::vector<lxw_format *> formats;
    QString problem = setUpSheet(book.book(), content, &sheet, &formats);
    if (problem.isEmpty())
        problem = writeCells(sheet, formats, content);
    if (!problem.isEmpty())
        return fail(problem);
    QByteArray bytes;
    if (problem = book.close(&bytes); !problem.isEmpty())
        return fail(problem);
    return saveBytes(bytes, path, error);
}

bool XlsxWriter::write(const WorksheetContent &content, const QString &path, QString *error)
{
    auto fail = [error](const QString &message) { return failed(error, message); };
    if (const QString problem = content.checkLimits(kMaxRows, kMaxCols); !problem.isEmpty())
        return fail(problem);

    const SheetSurvey s = survey(content);
    std::vector<int> xf;
    QByteArray skeleton;
    if (QString problem = writeSkeleton(content, s, &xf, &skeleton); !problem.isEmpty())
        return fail(problem);
    ZipArchive parts;
    if (!parts.open(skeleton))
        return fail(generalFailure());

    const QString sheetName = QStringLiteral("xl/worksheets/sheet1.xml");
    const QString stringsName = QStringLiteral("xl/sharedStrings.xml");
    // The parts go straight into the file that replaces the target; a failure of the disk on the way
    // is told by its cause, a failure to make the content by the general message.
    FileReplacer out(path);
    auto writeFailed = [&] {
        out.cancel();
        return fail(FileErrorText::writeFailed(path, out.result()));
    };
    if (!out.open())
        return fail(FileErrorText::writeFailed(path, out.result()));
    ZipWriter zip(out.device());
    std::optional<SheetDataWriter> data;
    for (const QString &name : parts.names()) {
        QByteArray bytes;
        QString problem;
        if (!parts.read(name, &bytes, &problem))
            return fail(generalFailure());
        if (name == sheetName) {
            // The library's sheet around our rows.
            const QByteArrayView empty("<sheetData/>"), close("</sheetData>");
            const qsizetype begin = bytes.indexOf("<sheetData");
            if (begin < 0)
                return fail(generalFailure());
            qsizetype end = begin + empty.size();
            if (QByteArrayView(bytes).sliced(begin).startsWith(empty) == false) {
                end = bytes.indexOf(close, begin);
                if (end < 0)
                    return fail(generalFailure());
                end += close.size();
            }
            data.emplace(content, xf, zip);
            if (!zip.begin(name.toUtf8()) || !zip.write(bytes.constData(), begin) || !data->write()
                || !zip.write(bytes.constData() + end, bytes.size() - end) || !zip.end())
                return writeFailed();
        } else if (name == stringsName) {
            if (!data)
                return fail(generalFailure()); // the strings are known only once the sheet is written
            if (!writeSharedStrings(zip, name.toUtf8(), data->strings()))
                return writeFailed();
        } else if (!zip.add(name.toUtf8(), bytes)) {
            return writeFailed();
        }
    }
    if (!zip.finish())
        return writeFailed();
    if (!out.commit())
        return fail(FileErrorText::writeFailed(path, out.result()));
    return true;
}

} // namespace calvex
