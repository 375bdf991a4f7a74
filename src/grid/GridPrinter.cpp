#include "grid/GridPrinter.h"

#include "engine/util/FileErrorText.h"
#include "engine/util/FileReplacer.h"
#include "engine/util/NumberText.h"
#include "engine/util/Units.h"
#include "grid/FontSubstitutes.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextLayout>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QLayout>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <mutex>

namespace calvex {

namespace {

constexpr int kCellPaddingPx = 2; // inner space of a cell, screen pixels

// Printing uses fixed colours for the system colours, not the screen theme.
QColor printColor(quint32 value)
{
    if ((value & 0xFF000000u) == 0xFF000000u) {
        switch (value & 0xFFu) {
        case 5: return Qt::white;                   // window
        case 8: return Qt::black;                   // window text
        case 24: return QColor(255, 255, 225);      // tool-tip background
        case 15: return QColor(240, 240, 240);      // button face
        case 18: return Qt::black;                  // button text
        default: return Qt::white;
        }
    }
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QColor toMono(const QColor &c, bool mono)
{
    if (!mono)
        return c;
    const int g = qGray(c.rgb());
    return QColor(g, g, g);
}

// The style that sets an attribute group for a cell: its own, its row's, its column's, the sheet's,
// else the grid default. Styles carry a mask of the groups they set themselves.
const CellStyle &styleFor(const Sheet &s, int col, int row, quint8 group)
{
    const quint32 ids[] = {s.cellStyleId(col, row), s.row(row).style, s.column(col).style, s.sheetStyleId()};
    for (quint32 id : ids)
        if (id && (s.styles().style(id).mask & group))
            return s.styles().style(id);
    return s.defaultStyle();
}

QFont fontOf(const CellStyle &st)
{
    QFont f(st.fontName);
    const int px = st.fontHeight < 0 ? -st.fontHeight : st.fontHeight;
    f.setPointSizeF(px > 0 ? px * 72.0 / kPixelsPerInch : 9.0);
    f.setBold(st.bold());
    f.setItalic(st.italic());
    f.setUnderline(st.fontStyle & FontStyle::Underline);
    f.setStrikeOut(st.fontStyle & FontStyle::StrikeOut);
    return f;
}

QString forLayout(QString text)
{
    text.remove(u'\r');
    text.replace(u'\n', QChar::LineSeparator);
    return text;
}

// Lays a text out for the device in the given width; returns the height of its lines. Wrap columns
// break anywhere: formulas have no spaces and Chinese breaks between any two characters, so the lines
// are filled as the grid fills them on screen.
qreal layoutText(std::unique_ptr<QTextLayout> &tl, const QString &text, const QFont &font, QPaintDevice *device,
                 qreal width, QTextOption::WrapMode wrap, Qt::Alignment align)
{
    tl = std::make_unique<QTextLayout>(forLayout(text), font, device);
    QTextOption opt(align & Qt::AlignHorizontal_Mask);
    opt.setWrapMode(wrap);
    tl->setTextOption(opt);
    tl->beginLayout();
    qreal y = 0;
    for (;;) {
        QTextLine line = tl->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    tl->endLayout();
    return y;
}

QFont scaledFont(const QFont &font, qreal scale)
{
    QFont f = font;
    if (font.pointSizeF() > 0)
        f.setPointSizeF(font.pointSizeF() * scale);
    else
        f.setPixelSize(std::max(1, int(font.pixelSize() * scale)));
    return f;
}

} // namespace

// A printing font with its metrics on the device and a cache of character advances, so that most
// cells are known to fit without shaping their text.
struct GridPrinter::PrintFont {
    QFont font;
    QFontMetricsF metrics;
    std::array<qreal, 128> ascii{};
    QHash<char16_t, qreal> others;

    PrintFont(const QFont &f, QPaintDevice *device) : font(f), metrics(f, device)
    {
        for (int c = 0; c < 128; ++c)
            ascii[size_t(c)] = metrics.horizontalAdvance(QChar(c));
    }
    // The widest line of the text as the sum of its characters' advances.
    qreal quickWidth(const QString &text)
    {
        qreal widest = 0, w = 0;
        for (const QChar ch : text) {
            const char16_t c = ch.unicode();
            if (c == u'\n') {
                widest = std::max(widest, w);
                w = 0;
            } else if (c < 128) {
                w += ascii[c];
            } else {
                auto it = others.find(c);
                if (it == others.end())
                    it = others.insert(c, metrics.horizontalAdvance(ch));
                w += *it;
            }
        }
        return std::max(widest, w);
    }
    // Whether every line of the text fits the width on one line; shaped exactly only near the limit.
    bool fits(const QString &text, qreal width)
    {
        if (quickWidth(text) <= width * 0.98)
            return true;
        for (const QString &line : text.split(u'\n'))
            if (metrics.horizontalAdvance(QString(line).remove(u'\r')) > width)
                return false;
        return true;
    }
};

namespace {

bool isWordChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '.' || u == '_'
        || u == '%';
}
bool isOpening(QChar c) { return QStringView(u"([{（【［｛“‘《").contains(c); }
bool isClosing(QChar c) { return QStringView(u")]}）】］｝”’》，。、；：！？,;:!?").contains(c); }
bool isOperator(QChar c) { return QStringView(u"+-×÷*/^=<>＋－＝").contains(c); }

// Whether a line may break before text[i].
bool mayBreakBefore(const QString &text, qsizetype i)
{
    const QChar a = text[i - 1], b = text[i];
    if (a.isHighSurrogate() || b.isLowSurrogate())
        return false;
    if (isWordChar(a) && isWordChar(b))
        return false; // inside a number, a function name or a unit
    if (isOpening(a) || isClosing(b) || isOperator(b))
        return false;
    if (a == u'+' || a == u'-') {
        // A sign stays with its number: "(-0.5", "×-2", "1.5E+20".
        const QChar before = i >= 2 ? text[i - 2] : QChar();
        if (before.isNull() || isOpening(before) || isOperator(before) || before == u'E' || before == u'e')
            return false;
    }
    return true;
}

} // namespace

QString GridPrinter::breakLines(const QString &text, const QFontMetricsF &metrics, qreal width,
                                std::vector<int> *firstLines)
{
    QStringList out;
    if (firstLines)
        firstLines->clear();
    const QStringList paragraphs = QString(text).remove(u'\r').split(u'\n');
    for (const QString &para : paragraphs) {
        if (firstLines)
            firstLines->push_back(int(out.size()));
        QString line;
        qreal lineWidth = 0; // the summed widths of the line's pieces
        // Whether piece (of width w) still fits on the line: summed widths decide far from the
        // limit, the line is measured whole only near it.
        const auto fitsOn = [&](const QString &piece, qreal w) {
            const qreal sum = lineWidth + w;
            if (sum <= width * 0.97)
                return true;
            if (sum > width * 1.03)
                return false;
            return metrics.horizontalAdvance(line + piece) <= width;
        };
        const auto place = [&](const QString &piece) {
            const qreal w = metrics.horizontalAdvance(piece);
            if (line.isEmpty() ? w <= width : fitsOn(piece, w)) {
                line += piece;
                lineWidth += w;
                return;
            }
            if (!line.isEmpty()) {
                out << line;
                line.clear();
                lineWidth = 0;
            }
            if (w <= width) {
                line = piece;
                lineWidth = w;
                return;
            }
            // A piece wider than a whole line: broken between its characters, pairs kept together.
            for (qsizetype k = 0; k < piece.size();) {
                const qsizetype n = piece[k].isHighSurrogate() && k + 1 < piece.size() ? 2 : 1;
                const QString ch = piece.mid(k, n);
                const qreal cw = metrics.horizontalAdvance(ch);
                if (!line.isEmpty() && !fitsOn(ch, cw)) {
                    out << line;
                    line.clear();
                    lineWidth = 0;
                }
                line += ch;
                lineWidth += cw;
                k += n;
            }
        };
        qsizetype pieceStart = 0;
        for (qsizetype i = 1; i <= para.size(); ++i) {
            if (i == para.size() || mayBreakBefore(para, i)) {
                place(para.mid(pieceStart, i - pieceStart));
                pieceStart = i;
            }
        }
        out << line;
    }
    return out.join(QChar::LineSeparator);
}

// How a cell's text is set into its cell. Nothing is ever cut: a text that fits stays on its lines;
// a number too wide is drawn smaller, down to kMinNumberScale of its size and, where its column could
// not be given the room, smaller still, but never broken; any other text breaks into lines at
// operators, brackets and between ideographs. The row then grows to the height it needs.
GridPrinter::CellFit GridPrinter::fitCell(const QString &text, PrintFont &pf, qreal avail, QPaintDevice *device, std::unique_ptr<QTextLayout> &tl)
{
    const bool multiLine = text.contains(u'\n');
    if (pf.fits(text, avail)) {
        if (!multiLine)
            return {pf.font, text, {0}, pf.metrics.height()};
        std::vector<int> first;
        for (int i = 0, n = int(text.count(u'\n')); i <= n; ++i)
            first.push_back(i);
        return {pf.font, forLayout(text), first,
                layoutText(tl, text, pf.font, device, avail, QTextOption::ManualWrap, Qt::AlignLeft)};
    }
    if (!multiLine && parseNumber(text)) {
        // Drawn as small as it must be to fit on its line; the layout gave its column room enough for
        // kMinNumberScale wherever it could.
        qreal scale = avail / pf.metrics.horizontalAdvance(text);
        for (int attempt = 0; attempt < 12; ++attempt, scale *= 0.97) {
            const QFont f = scaledFont(pf.font, scale);
            const QFontMetricsF m(f, device);
            if (m.horizontalAdvance(text) <= avail || attempt == 11)
                return {f, text, {0}, m.height()};
        }
    }
    CellFit fit{pf.font, {}, {}, 0};
    fit.text = breakLines(text, pf.metrics, avail, &fit.firstLines);
    fit.height = layoutText(tl, fit.text, pf.font, device, avail, QTextOption::ManualWrap, Qt::AlignLeft);
    return fit;
}

namespace {

Qt::Alignment horizontalAlignment(HorzAlign a, const QString &text)
{
    switch (a) {
    case HorzAlign::Left: return Qt::AlignLeft;
    case HorzAlign::Center:
    case HorzAlign::CenterAcrossSelection: return Qt::AlignHCenter;
    case HorzAlign::Right: return Qt::AlignRight;
    case HorzAlign::Justify: return Qt::AlignJustify;
    default: return parseNumber(text) ? Qt::AlignRight : Qt::AlignLeft;
    }
}

Qt::Alignment verticalAlignment(VertAlign a)
{
    switch (a) {
    case VertAlign::Top: return Qt::AlignTop;
    case VertAlign::Bottom: return Qt::AlignBottom;
    default: return Qt::AlignVCenter;
    }
}

} // namespace

// A header or footer item placed in its band: its box (x from the table's left, y from the top of the
// band's lines), how its text wraps, and its printing font.
struct GridPrinter::BandItem {
    QRectF box;
    QTextOption::WrapMode wrap = QTextOption::ManualWrap;
    QFont font;
};

struct GridPrinter::Layout {
    int dpi = 96;
    int paperW = 0, paperH = 0;
    int top = 0, bottom = 0, left = 0, right = 0;
    struct PCol {
        int col;
        int width;
    };
    std::vector<PCol> cols;
    int tableLeft = 0, tableWidth = 0;
    std::vector<int> titleRows, bodyRows;
    std::vector<int> heights; // by sheet row
    int titleRowsHeight = 0;
    std::vector<int> titleBands; // height of each report title
    std::vector<QFont> titleFonts;
    std::vector<BandItem> headerItems, footerItems; // in the order of the printer's item lists
    qreal headerLinesHeight = 0, footerLinesHeight = 0;
    int headerBand = 0, footerBand = 0;
    int blankRowHeight = 0;
    int line = 1;   // grid line width
    int border = 1; // outer border width
    int pad = 1;
    std::vector<std::pair<int, int>> pages; // [begin, end) into bodyRows
    // Printing fonts of the cell styles, shared by measuring and painting.
    mutable QHash<const CellStyle *, std::shared_ptr<PrintFont>> fonts;
    int toDev(int px) const { return mulDiv(px, dpi, kPixelsPerInch); }
    int mm(double v) const { return int(v * dpi / 25.4 + 0.5); }
    std::vector<bool> shownOnAll; // per report title: printed on every page
    // Top of the table on a page: below the titles shown there and the header band.
    int tableTop(int page) const
    {
        int y = top + headerBand;
        for (size_t i = 0; i < titleBands.size(); ++i)
            if (page == 0 || shownOnAll[i])
                y += titleBands[i];
        return y;
    }
};

GridPrinter::GridPrinter()
{
    static std::once_flag fonts;
    std::call_once(fonts, [] { installFontSubstitutes(); });
}

GridPrinter::~GridPrinter() = default;

bool GridPrinter::printerInstalled()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

void GridPrinter::setupPrinter(QPrinter &printer) const
{
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(m_settings.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer.setColorMode(m_settings.monochrome ? QPrinter::GrayScale : QPrinter::Color);
    printer.setDocName(m_settings.documentName);
}

QString GridPrinter::cellText(int col, int row) const
{
    const Sheet &s = *m_sheet;
    QString text = s.text(col, row);
    if (text.isEmpty() && m_settings.showRowNumbers && row >= s.fixedRows() && col >= m_settings.titleCol
        && col < m_settings.titleCol + m_settings.titleColCount)
        text = QString::number(row);
    return text;
}

QFont GridPrinter::cellFont(int col, int row) const
{
    return fontOf(styleFor(*m_sheet, col, row, StyleMask::Font));
}

QColor GridPrinter::background(int col, int row) const
{
    const quint32 value = m_cellColor ? m_cellColor(col, row) : styleFor(*m_sheet, col, row, StyleMask::Background).background;
    return toMono(printColor(value), m_settings.monochrome);
}

GridPrinter::PrintFont &GridPrinter::styleFont(const Layout &l, const CellStyle &style, QPaintDevice *device) const
{
    auto &slot = l.fonts[&style];
    if (!slot)
        slot = std::make_shared<PrintFont>(printFont(fontOf(style)), device);
    return *slot;
}

// Places the items of a header or footer band. Items of one line share its width: when their texts fit
// side by side each keeps its section and alignment, moved apart only where they would overlap; when
// they do not, the short ones keep their width and the long ones share the rest and wrap, so the line
// grows instead of cutting a text. `widestPage` stands in for the page number while measuring.
void GridPrinter::layoutBand(Layout &l, const QList<GridPageItem> &items, double mmHeight, int widestPage,
                             QPaintDevice *device, std::vector<BandItem> &placed, qreal &linesHeight,
                             int &bandHeight) const
{
    placed.assign(size_t(items.size()), {});
    int lines = 0, columns = 1;
    qreal lineH = 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
        placed[size_t(i)].font = printFont(items[i].font);
        lines = std::max(lines, items[i].line);
        columns = std::max(columns, items[i].column + 1);
        lineH = std::max(lineH, QFontMetricsF(placed[size_t(i)].font, device).height());
    }
    const qreal width = l.tableWidth;
    const qreal gap = l.toDev(8);
    const qreal section = width / columns;
    std::unique_ptr<QTextLayout> tl;
    qreal y = 0;
    for (int line = 1; line <= lines; ++line) {
        std::vector<int> onLine;
        for (qsizetype i = 0; i < items.size(); ++i)
            if (items[i].line == line)
                onLine.push_back(int(i));
        std::stable_sort(onLine.begin(), onLine.end(), [&](int a, int b) { return items[a].column < items[b].column; });
        const size_t k = onLine.size();
        std::vector<qreal> need(k), x(k), w(k);
        qreal total = gap * qreal(k ? k - 1 : 0);
        for (size_t j = 0; j < k; ++j) {
            const QString text = fillPlaceholders(items[onLine[j]].text, widestPage, widestPage);
            need[j] = std::ceil(QFontMetricsF(placed[size_t(onLine[j])].font, device).horizontalAdvance(forLayout(text))) + 1;
            total += need[j];
        }
        if (total <= width) {
            for (size_t j = 0; j < k; ++j) {
                const GridPageItem &it = items[onLine[j]];
                const qreal s0 = it.column * section;
                w[j] = need[j];
                x[j] = it.align & Qt::AlignRight ? s0 + section - w[j]
                     : it.align & Qt::AlignHCenter ? s0 + (section - w[j]) / 2
                                                   : s0;
                x[j] = std::clamp(x[j], 0.0, width - w[j]);
            }
            for (size_t j = 1; j < k; ++j)
                x[j] = std::max(x[j], x[j - 1] + w[j - 1] + gap);
            for (size_t j = k; j-- > 0;)
                x[j] = std::min(x[j], (j + 1 < k ? x[j + 1] - gap : width) - w[j]);
        } else {
            // The room left after the gaps, shared out from the shortest text up.
            std::vector<size_t> order(k);
            for (size_t j = 0; j < k; ++j)
                order[j] = j;
            std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return need[a] < need[b]; });
            qreal room = std::max<qreal>(k, width - gap * qreal(k - 1));
            for (size_t n = 0; n < k; ++n) {
                const size_t j = order[n];
                w[j] = std::min(need[j], room / qreal(k - n));
                room -= w[j];
            }
            qreal left = 0;
            for (size_t j = 0; j < k; ++j) {
                x[j] = left;
                left += w[j] + gap;
            }
        }
        qreal height = lineH;
        for (size_t j = 0; j < k; ++j) {
            BandItem &b = placed[size_t(onLine[j])];
            b.wrap = w[j] < need[j] ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::ManualWrap;
            const QString text = fillPlaceholders(items[onLine[j]].text, widestPage, widestPage);
            const qreal h = b.wrap == QTextOption::ManualWrap && !text.contains(u'\n')
                ? QFontMetricsF(b.font, device).height()
                : layoutText(tl, text, b.font, device, w[j], b.wrap, Qt::AlignLeft);
            height = std::max(height, h);
            b.box = QRectF(x[j], y, w[j], 0);
        }
        for (size_t j = 0; j < k; ++j)
            placed[size_t(onLine[j])].box.setHeight(height);
        y += height;
    }
    linesHeight = y;
    bandHeight = std::max(l.mm(mmHeight), int(std::ceil(y + 2 * l.pad)));
}

std::unique_ptr<GridPrinter::Layout> GridPrinter::layout(QPrinter &printer) const
{
    return layout(printer, printer.resolution());
}

std::unique_ptr<GridPrinter::Layout> GridPrinter::layout(QPagedPaintDevice &printer, int dpi) const
{
    auto l = std::make_unique<Layout>();
    const GridPrintSettings &g = m_settings;
    l->dpi = dpi;
    const QRect full = printer.pageLayout().fullRectPixels(l->dpi);
    l->paperW = full.width();
    l->paperH = full.height();
    l->top = l->mm(g.topMM);
    l->bottom = l->mm(g.bottomMM);
    l->left = l->mm(g.leftMM);
    l->right = l->mm(g.rightMM);
    l->pad = std::max(1, l->toDev(kCellPaddingPx));
    l->line = std::max(1, mulDiv(g.gridLineTwips > 0 ? g.gridLineTwips : 8, l->dpi, kTwipsPerInch));
    l->border = g.printBorders ? std::max(2 * l->line, mulDiv(12, l->dpi, kTwipsPerInch)) : l->line;
    const int printable = std::max(1, l->paperW - l->left - l->right);
    std::unique_ptr<QTextLayout> tl;

    if (m_sheet) {
        const Sheet &s = *m_sheet;
        // Printed rows: the title rows, then the print range, hidden ones left out.
        const int titleRowEnd = std::min(s.rowCount(), g.titleRow + g.titleRowCount);
        for (int r = std::max(0, g.titleRow); r < titleRowEnd; ++r)
            if (!s.rowHidden(r))
                l->titleRows.push_back(r);
        const int last = g.lastRow < 0 ? s.rowCount() - 1 : std::min(g.lastRow, s.rowCount() - 1);
        for (int r = std::max(0, g.firstRow); r <= last; ++r)
            if (!s.rowHidden(r) && (r < g.titleRow || r >= titleRowEnd))
                l->bodyRows.push_back(r);

        // Printed columns: the title columns, then the rest, hidden ones left out.
        auto addCol = [&](int c) {
            if (c >= 0 && c < s.colCount() && !s.colHidden(c) && s.colWidth(c) > 0)
                l->cols.push_back({c, s.colWidth(c)});
        };
        const int titleColEnd = g.titleCol + g.titleColCount;
        for (int c = g.titleCol; c < titleColEnd; ++c)
            addCol(c);
        for (int c = 0; c < s.colCount(); ++c)
            if (c < g.titleCol || c >= titleColEnd)
                addCol(c);
        if (g.fitToPageWidth && !l->cols.empty()) {
            int sum = 0;
            for (const auto &pc : l->cols)
                sum += pc.width;
            int scaled = 0;
            for (auto &pc : l->cols) {
                pc.width = mulDiv(pc.width, printable, sum);
                scaled += pc.width;
            }
            for (auto it = l->cols.rbegin(); it != l->cols.rend(); ++it) {
                if (it->width > 0) {
                    it->width += printable - scaled;
                    break;
                }
            }
        } else {
            for (auto &pc : l->cols)
                pc.width = l->toDev(pc.width);
        }
        widenTitleColumns(*l, &printer);
        giveNumbersRoom(*l, &printer);
    }
    for (const auto &pc : l->cols)
        l->tableWidth += pc.width;
    if (l->cols.empty())
        l->tableWidth = printable;
    l->tableLeft = l->left + (g.centerHorz ? std::max(0, (printable - l->tableWidth) / 2) : 0);

    // Report titles (wrapped to the table's width) and the header and footer bands.
    for (const GridReportTitle &t : m_titles) {
        const QFont f = printFont(t.font);
        const QFontMetricsF fm(f, &printer);
        const qreal h = layoutText(tl, t.text, f, &printer, l->tableWidth, QTextOption::WrapAtWordBoundaryOrAnywhere, Qt::AlignLeft);
        l->titleFonts.push_back(f);
        l->titleBands.push_back(int(std::max(fm.height() * 1.6, h + fm.height() * 0.6) + 0.5));
        l->shownOnAll.push_back(t.printOnAllPages);
    }
    // Page numbers are measured with as many digits as the last page can have.
    const int widestPage = int(std::pow(10, QString::number(l->bodyRows.size() + 1).size())) - 1;
    layoutBand(*l, m_header, g.headerMM, widestPage, &printer, l->headerItems, l->headerLinesHeight, l->headerBand);
    layoutBand(*l, m_footer, g.footerMM, widestPage, &printer, l->footerItems, l->footerLinesHeight, l->footerBand);

    if (!m_sheet)
        return l;
    const Sheet &s = *m_sheet;
    l->heights.assign(size_t(s.rowCount()), 0);
    auto measure = [&](int r) {
        int h = l->toDev(s.rowHeight(r));
        for (const auto &pc : l->cols) {
            const QString text = cellText(pc.col, r);
            if (text.isEmpty())
                continue;
            PrintFont &pf = styleFont(*l, styleFor(s, pc.col, r, StyleMask::Font), &printer);
            const qreal avail = std::max(1, pc.width - 2 * l->pad);
            const CellFit fit = fitCell(text, pf, avail, &printer, tl);
            h = std::max(h, int(fit.height + 2 * l->pad + 0.999));
        }
        l->heights[size_t(r)] = h;
    };
    for (int r : l->titleRows) {
        measure(r);
        l->titleRowsHeight += l->heights[size_t(r)];
    }
    for (int r : l->bodyRows)
        measure(r);
    l->blankRowHeight = std::max(1, l->toDev(s.defaultRowHeight()));

    // Pagination: as many body rows as fit below the repeated title rows; at least one per page.
    size_t i = 0;
    int page = 0;
    do {
        const int avail = l->paperH - l->bottom - l->footerBand - l->tableTop(page) - l->titleRowsHeight;
        const size_t begin = i;
        int used = 0;
        while (i < l->bodyRows.size()) {
            const int h = l->heights[size_t(l->bodyRows[i])];
            if (i > begin && used + h > avail)
                break;
            used += h;
            ++i;
        }
        l->pages.emplace_back(int(begin), int(i));
        ++page;
    } while (i < l->bodyRows.size());
    return l;
}

// The title columns (the row numbers) are made as wide as their widest printed text, so a row number
// or the 序号 title is never broken; the width comes from the other columns in proportion to theirs,
// so the table keeps its width. At most a quarter of the table goes to them.
void GridPrinter::widenTitleColumns(Layout &l, QPaintDevice *device) const
{
    const Sheet &s = *m_sheet;
    const GridPrintSettings &g = m_settings;
    int total = 0, others = 0;
    for (const auto &pc : l.cols) {
        total += pc.width;
        if (pc.col < g.titleCol || pc.col >= g.titleCol + g.titleColCount)
            others += pc.width;
    }
    int extra = 0;
    for (auto &pc : l.cols) {
        if (pc.col < g.titleCol || pc.col >= g.titleCol + g.titleColCount)
            continue;
        qreal widest = 0;
        auto measure = [&](int r) {
            const QString text = cellText(pc.col, r);
            if (!text.isEmpty())
                widest = std::max(widest, styleFont(l, styleFor(s, pc.col, r, StyleMask::Font), device).quickWidth(text));
        };
        for (int r : l.titleRows)
            measure(r);
        for (int r : l.bodyRows)
            measure(r);
        const int need = std::min(int(std::ceil(widest / 0.98)) + 2 * l.pad + 1, total / 4);
        if (need > pc.width) {
            extra += need - pc.width;
            pc.width = need;
        }
    }
    if (extra == 0 || others <= extra)
        return;
    int taken = 0;
    Layout::PCol *lastOther = nullptr;
    for (auto &pc : l.cols) {
        if (pc.col >= g.titleCol && pc.col < g.titleCol + g.titleColCount)
            continue;
        const int cut = mulDiv(pc.width, extra, others);
        pc.width -= cut;
        taken += cut;
        if (pc.width > 0)
            lastOther = &pc;
    }
    if (lastOther)
        lastOther->width -= extra - taken;
}

// A number is never broken. A column whose widest number does not fit even at kMinNumberScale takes
// the room it lacks from the widest wrapping text column (计算公式, 项目名称), which breaks its lines
// instead; a text column gives at most half its width. Numbers that still do not fit print smaller.
void GridPrinter::giveNumbersRoom(Layout &l, QPaintDevice *device) const
{
    const Sheet &s = *m_sheet;
    const GridPrintSettings &g = m_settings;
    const auto isDonor = [&](int col) { return g.wrapColumns.contains(col); };
    std::vector<int> lacking(l.cols.size(), 0);
    bool any = false;
    for (size_t i = 0; i < l.cols.size(); ++i) {
        Layout::PCol &pc = l.cols[i];
        if (isDonor(pc.col) || (pc.col >= g.titleCol && pc.col < g.titleCol + g.titleColCount))
            continue;
        qreal widest = 0;
        auto measure = [&](int r) {
            const QString text = cellText(pc.col, r);
            if (!text.isEmpty() && !text.contains(u'\n') && parseNumber(text))
                widest = std::max(widest, styleFont(l, styleFor(s, pc.col, r, StyleMask::Font), device).quickWidth(text));
        };
        for (int r : l.titleRows)
            measure(r);
        for (int r : l.bodyRows)
            measure(r);
        const int need = int(std::ceil(widest * kMinNumberScale / 0.98)) + 2 * l.pad + 1;
        if (widest > 0 && need > pc.width) {
            lacking[i] = need - pc.width;
            any = true;
        }
    }
    if (!any)
        return;
    std::vector<size_t> donors;
    std::vector<int> floors(l.cols.size(), 0);
    for (size_t i = 0; i < l.cols.size(); ++i)
        if (isDonor(l.cols[i].col) && l.cols[i].width > 0) {
            donors.push_back(i);
            floors[i] = l.cols[i].width / 2;
        }
    for (size_t i = 0; i < l.cols.size(); ++i) {
        while (lacking[i] > 0) {
            size_t widest = SIZE_MAX;
            for (size_t d : donors)
                if (l.cols[d].width > floors[d] && (widest == SIZE_MAX || l.cols[d].width > l.cols[widest].width))
                    widest = d;
            if (widest == SIZE_MAX)
                break;
            // Take from the widest down to the next widest at most, so two text columns share the cost.
            int spare = l.cols[widest].width - floors[widest];
            for (size_t d : donors)
                if (d != widest && l.cols[d].width > floors[d])
                    spare = std::min(spare, std::max(1, l.cols[widest].width - l.cols[d].width));
            const int take = std::min(lacking[i], spare);
            l.cols[widest].width -= take;
            l.cols[i].width += take;
            lacking[i] -= take;
        }
    }
}

int GridPrinter::pageCount(QPrinter &printer) const
{
    return int(layout(printer)->pages.size());
}

QList<QPair<int, int>> GridPrinter::printedColumns(QPrinter &printer) const
{
    QList<QPair<int, int>> list;
    const auto l = layout(printer);
    for (const auto &pc : l->cols)
        list.append({pc.col, pc.width});
    return list;
}

QString GridPrinter::fillPlaceholders(const QString &text, int page, int pages) const
{
    QString out = text;
    const QDate date = m_date.isValid() ? m_date : QDate::currentDate();
    out.replace(QLatin1String("&[Page]"), QString::number(page), Qt::CaseInsensitive);
    out.replace(QLatin1String("&[Pages]"), QString::number(pages), Qt::CaseInsensitive);
    out.replace(QLatin1String("&[date]"), date.toString(QStringLiteral("yyyy-MM-dd")), Qt::CaseInsensitive);
    return out;
}

void GridPrinter::paintPage(QPainter &p, const Layout &l, int page, bool guides) const
{
    const GridPrintSettings &g = m_settings;
    const int pages = int(l.pages.size());
    QPaintDevice *device = p.device();
    std::unique_ptr<QTextLayout> tl;

    // Texts are laid out as the layout measured them, so nothing needs clipping.
    auto drawText = [&](const QRectF &rect, const QString &text, const QFont &font, Qt::Alignment align,
                        QTextOption::WrapMode wrap, const QColor &color) {
        const qreal h = layoutText(tl, text, font, device, rect.width(), wrap, align);
        qreal y = rect.top();
        if (align & Qt::AlignVCenter)
            y += (rect.height() - h) / 2;
        else if (align & Qt::AlignBottom)
            y += rect.height() - h;
        p.setPen(color);
        tl->draw(&p, QPointF(rect.left(), y));
        return y;
    };
    const QColor black = toMono(Qt::black, g.monochrome);

    // Titles.
    int y = l.top;
    for (int i = 0; i < int(m_titles.size()); ++i) {
        if (page > 0 && !m_titles[i].printOnAllPages)
            continue;
        const GridReportTitle &t = m_titles[i];
        drawText(QRect(l.tableLeft, y, l.tableWidth, l.titleBands[size_t(i)]), t.text, l.titleFonts[size_t(i)],
                 (t.align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, QTextOption::WrapAtWordBoundaryOrAnywhere, black);
        y += l.titleBands[size_t(i)];
    }

    // Header lines sit at the bottom of the header band, footer lines at the top of the footer band.
    auto drawBand = [&](const QList<GridPageItem> &items, const std::vector<BandItem> &placed, qreal linesTop) {
        for (qsizetype i = 0; i < items.size(); ++i) {
            const BandItem &b = placed[size_t(i)];
            drawText(b.box.translated(l.tableLeft, linesTop), fillPlaceholders(items[i].text, page + 1, pages), b.font,
                     (items[i].align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, b.wrap, black);
        }
    };
    drawBand(m_header, l.headerItems, y + l.headerBand - l.pad - l.headerLinesHeight);
    const int footerTop = l.paperH - l.bottom - l.footerBand;
    drawBand(m_footer, l.footerItems, footerTop + l.pad);

    if (guides) {
        // Guides of the preview: the margins and the edges of the header and footer bands.
        QPen guide(QColor(128, 128, 128), 0, Qt::DashLine);
        p.setPen(guide);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(l.left, l.top, l.paperW - l.left - l.right, l.paperH - l.top - l.bottom));
        p.drawLine(l.left, y + l.headerBand, l.paperW - l.right, y + l.headerBand);
        p.drawLine(l.left, footerTop, l.paperW - l.right, footerTop);
    }

    if (!m_sheet || l.cols.empty())
        return;
    const Sheet &s = *m_sheet;

    // Table rows of this page: title rows, then its body rows, then blank rows to the page height.
    int tableTop = l.tableTop(page);
    const int tableBottomLimit = l.paperH - l.bottom - l.footerBand;
    std::vector<int> rows = l.titleRows;
    const auto [begin, end] = l.pages[size_t(page)];
    int used = l.titleRowsHeight;
    for (int i = begin; i < end; ++i) {
        rows.push_back(l.bodyRows[size_t(i)]);
        used += l.heights[size_t(l.bodyRows[size_t(i)])];
    }
    int blankRows = 0;
    if (g.extendToPageHeight)
        blankRows = std::max(0, (tableBottomLimit - tableTop - used) / l.blankRowHeight);
    else if (g.centerVert)
        tableTop += std::max(0, (tableBottomLimit - tableTop - used) / 2);
    const int tableHeight = std::min(used + blankRows * l.blankRowHeight, std::max(used, tableBottomLimit - tableTop));

    p.save();
    // A row taller than the page is cut at the page's table area.
    p.setClipRect(QRect(l.tableLeft - l.border, tableTop - l.border, l.tableWidth + 2 * l.border, tableHeight + 2 * l.border));
    std::vector<int> rowTops;
    int ry = tableTop;
    const auto levelWith = [&](int col) {
        for (const auto &[level, anchor] : g.levelColumns)
            if (level == col)
                return anchor;
        return -1;
    };
    const auto isAnchor = [&](int col) {
        for (const auto &pair : g.levelColumns)
            if (pair.second == col)
                return true;
        return false;
    };
    for (int r : rows) {
        rowTops.push_back(ry);
        const int h = l.heights[size_t(r)];
        // The top of each own line of the cells that other columns keep level with.
        QHash<int, std::vector<qreal>> lineTops;
        // Cells following another column's lines go second, once those lines are placed.
        for (int pass = 0; pass < 2; ++pass) {
            int x = l.tableLeft;
            for (const auto &pc : l.cols) {
                const QRect cellRect(x, ry, pc.width, h);
                x += pc.width;
                if (pc.width <= 0)
                    continue;
                const int anchor = levelWith(pc.col);
                if ((anchor >= 0) != (pass == 1))
                    continue;
                const QColor bg = background(pc.col, r);
                if (bg != Qt::white)
                    p.fillRect(cellRect, bg);
                const QString text = cellText(pc.col, r);
                if (text.isEmpty())
                    continue;
                const CellStyle &fontStyle = styleFor(s, pc.col, r, StyleMask::Font);
                const CellStyle &alignStyle = styleFor(s, pc.col, r, StyleMask::Alignment);
                // Fixed cells (column titles, row numbers) are centred unless the cell sets its own alignment.
                const bool fixedCell = r < s.fixedRows() || pc.col < s.fixedCols();
                const quint32 ownStyle = s.cellStyleId(pc.col, r);
                const bool ownAlign = ownStyle && (s.styles().style(ownStyle).mask & StyleMask::Alignment);
                const Qt::Alignment align = (fixedCell && !ownAlign ? Qt::AlignHCenter
                                                                    : horizontalAlignment(alignStyle.horzAlign, text))
                    | verticalAlignment(alignStyle.vertAlign);
                const QRect inner = cellRect.adjusted(l.pad, l.pad, -l.pad, -l.pad);
                const CellFit fit = fitCell(text, styleFont(l, fontStyle, device), std::max(1, inner.width()), device, tl);
                const QColor color = toMono(printColor(fontStyle.fontColor), g.monochrome);
                const auto tops = anchor >= 0 ? lineTops.constFind(anchor) : lineTops.constEnd();
                if (tops != lineTops.constEnd() && tops->size() >= fit.firstLines.size() && fit.firstLines.size() > 1) {
                    // Each own line at the top of the line it belongs to in the anchor column.
                    const QStringList lines = fit.text.split(QChar::LineSeparator);
                    for (size_t k = 0; k < fit.firstLines.size(); ++k) {
                        const int first = fit.firstLines[k];
                        const int next = k + 1 < fit.firstLines.size() ? fit.firstLines[k + 1] : int(lines.size());
                        const QString part = lines.mid(first, next - first).join(QChar::LineSeparator);
                        if (!part.isEmpty())
                            drawText(QRectF(inner.left(), (*tops)[k], inner.width(), 0), part, fit.font,
                                     (align & Qt::AlignHorizontal_Mask) | Qt::AlignTop, QTextOption::ManualWrap, color);
                    }
                    continue;
                }
                const qreal top = drawText(inner, fit.text, fit.font, align, QTextOption::ManualWrap, color);
                if (isAnchor(pc.col)) {
                    std::vector<qreal> &own = lineTops[pc.col];
                    for (int first : fit.firstLines)
                        own.push_back(first < tl->lineCount() ? top + tl->lineAt(first).y() : top);
                }
            }
        }
        ry += h;
    }
    for (int b = 0; b < blankRows; ++b) {
        rowTops.push_back(ry);
        ry += l.blankRowHeight;
    }
    rowTops.push_back(ry);

    // Grid lines, then the outer border.
    const QColor lineColor = toMono(Qt::black, g.monochrome);
    if (g.printGridLines) {
        QPen pen(lineColor, l.line);
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        for (int top : rowTops)
            p.drawLine(QPointF(l.tableLeft, top), QPointF(l.tableLeft + l.tableWidth, top));
        int x = l.tableLeft;
        p.drawLine(QPointF(x, tableTop), QPointF(x, ry));
        for (const auto &pc : l.cols) {
            x += pc.width;
            p.drawLine(QPointF(x, tableTop), QPointF(x, ry));
        }
    }
    if (g.printBorders) {
        QPen pen(lineColor, l.border);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(l.tableLeft, tableTop, l.tableWidth, ry - tableTop));
    }
    p.restore();
}

bool GridPrinter::render(QPrinter &printer) const
{
    return renderPages(printer, false);
}

bool GridPrinter::renderPages(QPrinter &printer, bool guides) const
{
    const auto l = layout(printer);
    const int pages = int(l->pages.size());
    int from = 1, to = pages;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(1, printer.fromPage());
        to = printer.toPage() > 0 ? std::min(pages, printer.toPage()) : pages;
    }
    return paintPages(printer, *l, from, to, guides);
}

bool GridPrinter::paintPages(QPagedPaintDevice &device, const Layout &l, int from, int to, bool guides) const
{
    QPainter p;
    if (!p.begin(&device))
        return false;
    bool first = true;
    for (int page = from; page <= to; ++page) {
        if (!first && !device.newPage()) {
            p.end();
            return false;
        }
        first = false;
        paintPage(p, l, page - 1, guides);
    }
    return p.end();
}

bool GridPrinter::exportPdf(const QString &path, QString *error) const
{
    // The PDF goes into a file that replaces the target only once it is complete and on the disk: a
    // full disk or any other failure leaves what was there and says why.
    FileReplacer file(path);
    bool painted = false;
    if (file.open()) {
        QPdfWriter writer(file.device());
        writer.setResolution(kPdfResolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                         m_settings.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        writer.setTitle(m_settings.documentName);
        const auto l = layout(writer, writer.resolution());
        painted = paintPages(writer, *l, 1, int(l->pages.size()), false);
    }
    if (painted)
        file.commit();
    else
        file.cancel();
    if (!painted || !file.result().ok()) {
        if (error)
            *error = FileErrorText::writeFailed(path, file.result());
        return false;
    }
    return true;
}

void GridPrinter::preview(QWidget *parent, const PreviewCommands &commands)
{
    QPrinter printer(QPrinter::HighResolution);
    setupPrinter(printer);
    QPrintPreviewDialog dialog(&printer, parent);
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        dialog.resize(area.width() * 4 / 5, area.height() * 4 / 5);
    }
    dialog.setWindowTitle(QStringLiteral("打印预览 - %1").arg(m_settings.documentName));
    // Only the pages on the screen carry the margin guides; printing from here renders afresh without.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [this](QPrinter *pr) { renderPages(*pr, m_showMargins); });
    QPrintPreviewWidget *widget = dialog.findChild<QPrintPreviewWidget *>();

    // The preview's buttons in Chinese. Its own page-setup and print buttons run the program's commands;
    // the orientation is a page setting, so its buttons give way. Show margins, actual size and close
    // are added.
    static const std::pair<const char *, const char *> kTexts[] = {
        {"Fit width", "适合宽度"},       {"Fit page", "适合页面"},     {"Zoom in", "放大"},
        {"Zoom out", "缩小"},            {"First page", "首页"},       {"Previous page", "上一页"},
        {"Next page", "下一页"},         {"Last page", "末页"},        {"Show single page", "单页"},
        {"Show facing pages", "双页"},   {"Show overview of all pages", "全部页面"}};
    auto qtText = [](const char *text) { return QCoreApplication::translate("QPrintPreviewDialog", text); };
    auto retitle = [](QAction *a, const QString &text) {
        a->setText(text);
        a->setToolTip(text);
    };
    auto takeOver = [&](QAction *a, const QString &text, const std::function<void()> &run) {
        QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
        retitle(a, text);
        QObject::connect(a, &QAction::triggered, &dialog, run);
    };
    QToolBar *bar = dialog.findChild<QToolBar *>();
    const QList<QAction *> actions = bar ? bar->actions() : QList<QAction *>();
    for (QAction *a : actions) {
        const QString text = a->text();
        if (text == qtText("Portrait") || text == qtText("Landscape")) {
            a->setVisible(false);
        } else if (text == qtText("Print")) {
            if (!commands.print)
                a->setVisible(false);
            else
                takeOver(a, QStringLiteral("打印"), [&] { commands.print(&dialog); });
        } else if (text == qtText("Page setup")) {
            if (!commands.pageSetup) {
                a->setVisible(false);
                continue;
            }
            takeOver(a, QStringLiteral("页面设置"), [&] {
                if (!commands.pageSetup(&dialog))
                    return;
                setupPrinter(printer);
                if (widget) {
                    widget->setOrientation(m_settings.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
                    widget->updatePreview();
                }
            });
        } else {
            for (const auto &[english, chinese] : kTexts)
                if (text == qtText(english))
                    retitle(a, QString::fromUtf8(chinese));
        }
    }
    QStatusBar *status = new QStatusBar(&dialog);
    status->setSizeGripEnabled(false);
    QLabel *pageLabel = new QLabel(status);
    status->addWidget(pageLabel, 1);
    if (dialog.layout())
        dialog.layout()->addWidget(status);
    if (bar && widget) {
        bar->addSeparator();
        QAction *margins = bar->addAction(QStringLiteral("显示边距"));
        margins->setToolTip(QStringLiteral("显示边距"));
        margins->setCheckable(true);
        QObject::connect(margins, &QAction::toggled, &dialog, [this, widget](bool on) {
            setShowMargins(on);
            widget->updatePreview();
        });
        QAction *actual = bar->addAction(QStringLiteral("实际大小"));
        actual->setToolTip(QStringLiteral("按打印尺寸显示"));
        // The zoom box's 100 % is the page at its printed size on the screen; the box applies it.
        QComboBox *zoomBox = bar->findChild<QComboBox *>();
        QObject::connect(actual, &QAction::triggered, widget, [zoomBox] {
            if (zoomBox && zoomBox->lineEdit()) {
                zoomBox->lineEdit()->setText(QStringLiteral("100%"));
                Q_EMIT zoomBox->lineEdit()->editingFinished();
            }
        });
        QAction *close = bar->addAction(QStringLiteral("关闭"));
        close->setToolTip(QStringLiteral("关闭"));
        QObject::connect(close, &QAction::triggered, &dialog, &QDialog::reject);
        // The page shown changes by the buttons, the page number field and scrolling.
        auto showPage = [widget, pageLabel] {
            pageLabel->setText(QStringLiteral("第 %1 页 共 %2 页").arg(widget->currentPage()).arg(widget->pageCount()));
        };
        QObject::connect(widget, &QPrintPreviewWidget::previewChanged, pageLabel, showPage);
        QObject::connect(bar, &QToolBar::actionTriggered, pageLabel, showPage);
        for (QLineEdit *edit : bar->findChildren<QLineEdit *>())
            QObject::connect(edit, &QLineEdit::editingFinished, pageLabel, showPage);
        if (auto *view = widget->findChild<QAbstractScrollArea *>())
            QObject::connect(view->verticalScrollBar(), &QScrollBar::valueChanged, pageLabel, showPage);
    }
    dialog.exec();
    setShowMargins(false);
}

bool GridPrinter::print(QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    setupPrinter(printer);
    const int pages = pageCount(printer);
    QPrintDialog dialog(&printer, parent);
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCollateCopies
                      | QAbstractPrintDialog::PrintShowPageSize);
    dialog.setMinMax(1, std::max(1, pages));
    dialog.setFromTo(1, std::max(1, pages));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return printOn(printer);
}

bool GridPrinter::printOn(QPrinter &printer) const
{
    // The dialog may have changed the paper; the report keeps its own.
    setupPrinter(printer);
    return render(printer);
}

} // namespace calvex
