#include "engine/excel/WorksheetContent.h"

#include <QHash>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>

namespace calvex {

namespace {

constexpr quint32 kDefaultStyleKey = 0xFFFFFFFFu; // the sheet's default style, not in the table

// Windows default system colours (index 0-30), used where a style names a system colour.
constexpr quint32 kSystemColors[31] = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x0078D7, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0,
};

QString normalisedLines(const QString &text)
{
    if (!text.contains(u'\r'))
        return text;
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

// Lines a text takes in a wrapping cell of this width, estimated from the font's pixel height:
// ideographs and full-width forms take a full em, other characters about half of one.
int wrappedLines(const QString &text, int fontPx, int columnPx)
{
    const double available = std::max(1, columnPx - 4);
    int lines = 0;
    for (const QStringView line : QStringView(text).split(u'\n')) {
        double width = 0;
        for (QChar c : line)
            width += c.unicode() >= 0x2E80 ? fontPx : fontPx * 0.55;
        lines += std::max(1, int(std::ceil(width / available)));
    }
    return lines;
}

class Builder {
public:
    Builder(const Sheet &sheet, WorksheetContent &content) : m_sheet(sheet), m_content(content)
    {
        // Font 0 and format 0 are those of the sheet's default style.
        fontIndex(m_sheet.defaultStyle());
        formatFor(kDefaultStyleKey, false, QString());
    }

    quint32 styleKey(int col, int row) const
    {
        if (quint32 id = m_sheet.cellStyleId(col, row))
            return id;
        return rowOrColumnKey(col, row);
    }

    quint32 rowOrColumnKey(int col, int row) const
    {
        if (row >= 0 && m_sheet.row(row).style)
            return m_sheet.row(row).style;
        if (m_sheet.column(col).style)
            return m_sheet.column(col).style;
        if (m_sheet.sheetStyleId())
            return m_sheet.sheetStyleId();
        return kDefaultStyleKey;
    }

    int formatFor(quint32 key, bool multiLine, const QString &numberFormat)
    {
        const quint64 cacheKey = (quint64(key) << 1) | (multiLine ? 1 : 0);
        if (numberFormat.isEmpty()) {
            auto it = m_plainCache.find(cacheKey);
            if (it != m_plainCache.end())
                return it->second;
        } else {
            auto it = m_numberCache.constFind({cacheKey, numberFormat});
            if (it != m_numberCache.constEnd())
                return *it;
        }
        const CellStyle &style = key == kDefaultStyleKey ? m_sheet.defaultStyle() : m_sheet.styles().style(key);
        ExcelFormat f;
        f.font = fontIndex(style);
        f.horz = style.horzAlign;
        f.vert = style.vertAlign;
        f.wrap = style.wrap() || multiLine;
        for (int side = 0; side < 4; ++side) {
            const quint8 line = style.borderStyle[size_t(side)];
            f.borderStyle[size_t(side)] = line <= 13 ? line : 0;
            if (f.borderStyle[size_t(side)])
                f.borderColor[size_t(side)] = WorksheetContent::rgbOf(style.borderColor[size_t(side)]);
        }
        if (style.background != WinColor::Window && style.background != WinColor::DefaultBorder)
            f.fill = WorksheetContent::rgbOf(style.background);
        f.numberFormat = numberFormat;
        const int index = intern(f);
        if (numberFormat.isEmpty())
            m_plainCache.emplace(cacheKey, index);
        else
            m_numberCache.insert({cacheKey, numberFormat}, index);
        return index;
    }

private:
    int fontIndex(const CellStyle &style)
    {
        ExcelFont font;
        font.name = style.fontName.isEmpty() ? QStringLiteral("宋体") : style.fontName;
        const int px = style.fontHeight < 0 ? -style.fontHeight : style.fontHeight;
        font.heightTwips = px == 0 ? 180 : std::clamp(px * 15, 20, 8180);
        font.bold = style.fontStyle & FontStyle::Bold;
        font.italic = style.fontStyle & FontStyle::Italic;
        font.underline = style.fontStyle & FontStyle::Underline;
        font.strikeOut = style.fontStyle & FontStyle::StrikeOut;
        font.charset = style.charset;
        font.color = WorksheetContent::rgbOf(style.fontColor);
        auto &fonts = m_content.fonts;
        auto it = std::find(fonts.begin(), fonts.end(), font);
        if (it != fonts.end())
            return int(it - fonts.begin());
        fonts.push_back(font);
        return int(fonts.size()) - 1;
    }

    int intern(const ExcelFormat &f)
    {
        QString key = QString::number(f.font) + u'|' + QString::number(int(f.horz)) + u'|'
            + QString::number(int(f.vert)) + u'|' + QString::number(f.wrap) + u'|' + f.numberFormat + u'|'
            + (f.fill ? QString::number(*f.fill) : QStringLiteral("-"));
        for (int side = 0; side < 4; ++side)
            key += u'|' + QString::number(f.borderStyle[size_t(side)]) + u':'
                + (f.borderColor[size_t(side)] ? QString::number(*f.borderColor[size_t(side)]) : QStringLiteral("-"));
        auto it = m_formatIndex.constFind(key);
        if (it != m_formatIndex.constEnd())
            return *it;
        m_content.formats.push_back(f);
        const int index = int(m_content.formats.size()) - 1;
        m_formatIndex.insert(key, index);
        return index;
    }

    const Sheet &m_sheet;
    WorksheetContent &m_content;
    QHash<QString, int> m_formatIndex;
    std::unordered_map<quint64, int> m_plainCache;
    QHash<std::pair<quint64, QString>, int> m_numberCache; // quantities repeat a few formats
};

} // namespace

ExcelColor WorksheetContent::rgbOf(quint32 winColor)
{
    if (winColor == WinColor::DefaultBorder || winColor == WinColor::WindowText)
        return std::nullopt;
    if ((winColor & 0xFF000000u) == 0xFF000000u) {
        const quint32 index = winColor & 0xFFu;
        return index < 31 ? kSystemColors[index] : 0x000000u;
    }
    return ((winColor & 0xFFu) << 16) | (winColor & 0xFF00u) | ((winColor >> 16) & 0xFFu);
}

bool WorksheetContent::plainNumber(const QString &text, double *value, QString *numberFormat)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    const bool negative = n > 0 && text[0] == u'-';
    if (negative)
        ++i;
    const qsizetype intStart = i;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128)
        ++i;
    const qsizetype intDigits = i - intStart;
    if (intDigits == 0 || (intDigits > 1 && text[intStart] == u'0'))
        return false; // ".5", "007": the spreadsheet would show another text
    qsizetype decimals = 0;
    if (i < n && text[i] == u'.') {
        ++i;
        const qsizetype fracStart = i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128)
            ++i;
        decimals = i - fracStart;
        if (decimals == 0)
            return false; // "5."
    }
    if (i != n)
        return false; // blanks, "+", exponents
    int significant = 0;
    bool leading = true;
    for (qsizetype k = intStart; k < n; ++k) {
        if (text[k] == u'.')
            continue;
        if (leading && text[k] == u'0')
            continue;
        leading = false;
        ++significant;
    }
    if (significant > 15)
        return false; // beyond a double's exact decimal digits
    if (negative && significant == 0)
        return false; // "-0" would show as "0"
    // The text is plain ASCII here: read as bytes, Qt's reading only where that reports a range error.
    double v = 0;
    char bytes[64];
    bool ok = false;
    if (n < qsizetype(sizeof bytes)) {
        for (qsizetype k = 0; k < n; ++k)
            bytes[k] = char(text[k].unicode());
        const auto [end, ec] = std::from_chars(bytes, bytes + n, v);
        ok = ec == std::errc() && end == bytes + n;
    }
    if (!ok)
        v = text.toDouble(&ok);
    if (!ok)
        return false;
    if (value)
        *value = v;
    if (numberFormat) {
        if (decimals > 0)
            *numberFormat = QStringLiteral("0.") + QString(decimals, u'0');
        else
            *numberFormat = intDigits > 11 ? QStringLiteral("0") : QString(); // General shows 11 digits
    }
    return true;
}

WorksheetContent WorksheetContent::fromSheet(const Sheet &sheet, const QString &name)
{
    WorksheetContent content;
    content.name = name;
    content.defaultRowHeightPx = sheet.defaultRowHeight();
    Builder builder(sheet, content);

    const int cols = sheet.colCount();
    content.columns.resize(size_t(cols));
    std::vector<int> columnFormat(static_cast<size_t>(cols));
    for (int c = 0; c < cols; ++c) {
        ExcelColumn &column = content.columns[size_t(c)];
        column.widthPx = sheet.colWidth(c);
        column.hidden = sheet.colHidden(c);
        quint32 key = sheet.column(c).style ? sheet.column(c).style : sheet.sheetStyleId();
        column.format = builder.formatFor(key ? key : kDefaultStyleKey, false, QString());
        columnFormat[size_t(c)] = column.format;
    }

    content.rows.resize(size_t(sheet.rowCount()));
    for (int r = 0; r < sheet.rowCount(); ++r) {
        ExcelRow &row = content.rows[size_t(r)];
        row.heightPx = sheet.rowHeight(r);
        row.hidden = sheet.rowHidden(r);
        const std::vector<Cell> &cells = sheet.row(r).cells;
        const bool rowStyled = sheet.row(r).style != 0;
        const int last = rowStyled ? cols : std::min(cols, int(cells.size()));
        int tallest = 1;
        row.cells.reserve(size_t(std::max(last, 0)));
        for (int c = 0; c < last; ++c) {
            const Cell *cell = c < int(cells.size()) ? &cells[size_t(c)] : nullptr;
            const quint32 key = cell && cell->style ? cell->style : builder.rowOrColumnKey(c, r);
            ExcelCell out;
            out.col = c;
            if (cell && !cell->text.isEmpty()) {
                QString numberFormat;
                double value = 0;
                if (plainNumber(cell->text, &value, &numberFormat)) {
                    out.kind = ExcelCell::Number;
                    out.number = value;
                    out.format = builder.formatFor(key, false, numberFormat);
                } else {
                    out.kind = ExcelCell::Text;
                    out.text = normalisedLines(cell->text);
                    const bool multiLine = out.text.contains(u'\n');
                    out.format = builder.formatFor(key, multiLine, QString());
                    const ExcelFormat &format = content.formats[size_t(out.format)];
                    if (format.wrap) {
                        const int fontPx = content.fonts[size_t(format.font)].heightTwips / 15;
                        const int lines = wrappedLines(out.text, fontPx, sheet.colWidth(c));
                        if (lines > 1)
                            tallest = std::max(tallest, lines * (fontPx + 3) + 4);
                    }
                }
            } else {
                out.format = builder.formatFor(key, false, QString());
                if (out.format == columnFormat[size_t(c)])
                    continue; // looks like the column: nothing to write
            }
            row.cells.push_back(std::move(out));
        }
        row.heightPx = std::max(row.heightPx, tallest);
    }

    for (const CellRange &m : sheet.mergedRanges()) {
        CellRange clipped{std::max(m.left, 0), std::max(m.top, 0), std::min(m.right, cols - 1),
                          std::min(m.bottom, sheet.rowCount() - 1)};
        if (!clipped.isEmpty() && (clipped.width() > 1 || clipped.height() > 1))
            content.merges.push_back(clipped);
    }
    return content;
}

QString WorksheetContent::checkLimits(int maxRows, int maxCols) const
{
    if (int(rows.size()) > maxRows)
        return QStringLiteral("表格有%1行，超过了该文件格式允许的%2行。").arg(rows.size()).arg(maxRows);
    if (int(columns.size()) > maxCols)
        return QStringLiteral("表格有%1列，超过了该文件格式允许的%2列。").arg(columns.size()).arg(maxCols);
    for (size_t r = 0; r < rows.size(); ++r)
        for (const ExcelCell &cell : rows[r].cells)
            if (cell.text.size() > kMaxTextLength)
                return QStringLiteral("第%1行第%2列的文本超过了Excel单元格允许的%3个字符。")
                    .arg(r).arg(cell.col).arg(kMaxTextLength);
    return {};
}

} // namespace calvex
