#include "grid/GridPrinter.h"

#include "engine/util/NumberText.h"
#include "engine/util/Units.h"
#include "grid/FontSubstitutes.h"

#include <QAction>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextLayout>
#include <QToolBar>
#include <algorithm>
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

// Lays a text out for the device in the given width; returns the height of its lines. Wrapped texts
// break anywhere: formulas have no spaces and Chinese breaks between any two characters, so the lines
// are filled as the grid fills them on screen.
qreal layoutText(std::unique_ptr<QTextLayout> &tl, const QString &text, const QFont &font, QPaintDevice *device,
                 qreal width, bool wrap, Qt::Alignment align)
{
    tl = std::make_unique<QTextLayout>(forLayout(text), font, device);
    QTextOption opt(align & Qt::AlignHorizontal_Mask);
    opt.setWrapMode(wrap ? QTextOption::WrapAnywhere : QTextOption::ManualWrap);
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
    int headerBand = 0, footerBand = 0;
    int blankRowHeight = 0;
    int line = 1;   // grid line width
    int border = 1; // outer border width
    int pad = 1;
    std::vector<std::pair<int, int>> pages; // [begin, end) into bodyRows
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

std::unique_ptr<GridPrinter::Layout> GridPrinter::layout(QPrinter &printer) const
{
    auto l = std::make_unique<Layout>();
    const GridPrintSettings &g = m_settings;
    l->dpi = printer.resolution();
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

    // Report titles and the header and footer bands.
    for (const GridReportTitle &t : m_titles) {
        const QFontMetricsF fm(t.font, &printer);
        l->titleBands.push_back(int(fm.height() * 1.6 + 0.5));
        l->shownOnAll.push_back(t.printOnAllPages);
    }
    auto bandHeight = [&](const QList<GridPageItem> &items, double mmHeight) {
        int lines = 0;
        qreal lineH = 0;
        for (const GridPageItem &it : items) {
            lines = std::max(lines, it.line);
            lineH = std::max(lineH, QFontMetricsF(it.font, &printer).height());
        }
        return std::max(l->mm(mmHeight), int(lines * lineH + 2 * l->pad + 0.5));
    };
    l->headerBand = bandHeight(m_header, g.headerMM);
    l->footerBand = bandHeight(m_footer, g.footerMM);

    if (!m_sheet)
        return l;
    const Sheet &s = *m_sheet;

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
    const int printable = std::max(1, l->paperW - l->left - l->right);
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
    for (const auto &pc : l->cols)
        l->tableWidth += pc.width;
    l->tableLeft = l->left + (g.centerHorz ? std::max(0, (printable - l->tableWidth) / 2) : 0);

    // Printed rows and their heights from their contents.
    const int titleRowEnd = std::min(s.rowCount(), g.titleRow + g.titleRowCount);
    for (int r = std::max(0, g.titleRow); r < titleRowEnd; ++r)
        if (!s.rowHidden(r))
            l->titleRows.push_back(r);
    const int last = g.lastRow < 0 ? s.rowCount() - 1 : std::min(g.lastRow, s.rowCount() - 1);
    for (int r = std::max(0, g.firstRow); r <= last; ++r)
        if (!s.rowHidden(r) && (r < g.titleRow || r >= titleRowEnd))
            l->bodyRows.push_back(r);
    l->heights.assign(size_t(s.rowCount()), 0);
    std::unique_ptr<QTextLayout> tl;
    // Fonts and their metrics once per style: large drafts have few styles and many cells.
    struct FontMetrics {
        QFont font;
        QFontMetricsF metrics;
    };
    QHash<const CellStyle *, std::shared_ptr<FontMetrics>> fonts;
    auto fontFor = [&](const CellStyle &style) -> const FontMetrics & {
        auto &slot = fonts[&style];
        if (!slot) {
            const QFont f = fontOf(style);
            slot = std::make_shared<FontMetrics>(FontMetrics{f, QFontMetricsF(f, &printer)});
        }
        return *slot;
    };
    const auto isWrapColumn = [&](int col) { return g.wrapColumns.contains(col); };
    auto measure = [&](int r) {
        int h = l->toDev(s.rowHeight(r));
        for (const auto &pc : l->cols) {
            const QString text = cellText(pc.col, r);
            if (text.isEmpty())
                continue;
            const bool wrap = isWrapColumn(pc.col) || styleFor(s, pc.col, r, StyleMask::Alignment).wrap();
            const FontMetrics &fm = fontFor(styleFor(s, pc.col, r, StyleMask::Font));
            const qreal avail = std::max(1, pc.width - 2 * l->pad);
            qreal textH;
            if (!text.contains(u'\n') && (!wrap || fm.metrics.horizontalAdvance(text) <= avail))
                textH = fm.metrics.height();
            else
                textH = layoutText(tl, text, fm.font, &printer, avail, wrap, Qt::AlignLeft);
            h = std::max(h, int(textH + 2 * l->pad + 0.999));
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

void GridPrinter::paintPage(QPainter &p, const Layout &l, int page) const
{
    const GridPrintSettings &g = m_settings;
    const int pages = int(l.pages.size());
    QPaintDevice *device = p.device();
    std::unique_ptr<QTextLayout> tl;

    auto drawText = [&](const QRect &rect, const QString &text, const QFont &font, Qt::Alignment align, bool wrap,
                        const QColor &color) {
        const qreal h = layoutText(tl, text, font, device, rect.width(), wrap, align);
        qreal y = rect.top();
        if (align & Qt::AlignVCenter)
            y += (rect.height() - h) / 2;
        else if (align & Qt::AlignBottom)
            y += rect.height() - h;
        p.save();
        p.setClipRect(rect);
        p.setPen(color);
        tl->draw(&p, QPointF(rect.left(), y));
        p.restore();
    };

    // Titles.
    int y = l.top;
    for (int i = 0; i < int(m_titles.size()); ++i) {
        if (page > 0 && !m_titles[i].printOnAllPages)
            continue;
        const GridReportTitle &t = m_titles[i];
        drawText(QRect(l.tableLeft, y, l.tableWidth, l.titleBands[size_t(i)]), t.text, t.font,
                 (t.align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, false, toMono(Qt::black, g.monochrome));
        y += l.titleBands[size_t(i)];
    }

    // Header lines sit at the bottom of the header band, footer lines at the top of the footer band.
    auto drawBand = [&](const QList<GridPageItem> &items, int bandTop, int bandHeight, bool bottomAligned) {
        int lines = 0, columns = 1;
        qreal lineH = 0;
        for (const GridPageItem &it : items) {
            lines = std::max(lines, it.line);
            columns = std::max(columns, it.column + 1);
            lineH = std::max(lineH, QFontMetricsF(it.font, device).height());
        }
        const int blockTop = bottomAligned ? bandTop + bandHeight - l.pad - int(lines * lineH + 0.5) : bandTop + l.pad;
        const int sectionW = l.tableWidth / columns;
        for (const GridPageItem &it : items) {
            const QRect r(l.tableLeft + it.column * sectionW, blockTop + int((it.line - 1) * lineH), sectionW,
                          int(lineH + 0.999));
            drawText(r, fillPlaceholders(it.text, page + 1, pages), it.font,
                     (it.align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, false, toMono(Qt::black, g.monochrome));
        }
    };
    drawBand(m_header, y, l.headerBand, true);
    drawBand(m_footer, l.paperH - l.bottom - l.footerBand, l.footerBand, false);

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
    for (int r : rows) {
        rowTops.push_back(ry);
        const int h = l.heights[size_t(r)];
        int x = l.tableLeft;
        for (const auto &pc : l.cols) {
            const QRect cellRect(x, ry, pc.width, h);
            x += pc.width;
            if (pc.width <= 0)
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
            const bool wrap = alignStyle.wrap() || g.wrapColumns.contains(pc.col);
            drawText(cellRect.adjusted(l.pad, l.pad, -l.pad, -l.pad), text, fontOf(fontStyle), align, wrap,
                     toMono(printColor(fontStyle.fontColor), g.monochrome));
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
    const auto l = layout(printer);
    QPainter p;
    if (!p.begin(&printer))
        return false;
    const int pages = int(l->pages.size());
    int from = 1, to = pages;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(1, printer.fromPage());
        to = printer.toPage() > 0 ? std::min(pages, printer.toPage()) : pages;
    }
    bool first = true;
    for (int page = from; page <= to; ++page) {
        if (!first)
            printer.newPage();
        first = false;
        paintPage(p, *l, page - 1);
    }
    return p.end();
}

bool GridPrinter::exportPdf(const QString &path, QString *error) const
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    setupPrinter(printer);
    if (!render(printer)) {
        if (error)
            *error = QStringLiteral("无法写入文件 %1").arg(path);
        return false;
    }
    return true;
}

void GridPrinter::preview(QWidget *parent, const std::function<bool(QWidget *)> &pageSetup)
{
    QPrinter printer(QPrinter::HighResolution);
    setupPrinter(printer);
    QPrintPreviewDialog dialog(&printer, parent);
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        dialog.resize(area.width() * 4 / 5, area.height() * 4 / 5);
    }
    dialog.setWindowTitle(QStringLiteral("打印预览 - %1").arg(m_settings.documentName));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this](QPrinter *pr) { render(*pr); });

    // The preview's buttons in Chinese. Its own page-setup and print buttons give way: page setup opens
    // the program's dialog and rebuilds the preview; printing and the orientation are commands and
    // settings of their own. A close button ends the toolbar.
    static const std::pair<const char *, const char *> kTexts[] = {
        {"Fit width", "适合宽度"},       {"Fit page", "适合页面"},     {"Zoom in", "放大"},
        {"Zoom out", "缩小"},            {"First page", "首页"},       {"Previous page", "上一页"},
        {"Next page", "下一页"},         {"Last page", "末页"},        {"Show single page", "单页"},
        {"Show facing pages", "双页"},   {"Show overview of all pages", "全部页面"}};
    auto qtText = [](const char *text) { return QCoreApplication::translate("QPrintPreviewDialog", text); };
    QPrintPreviewWidget *widget = dialog.findChild<QPrintPreviewWidget *>();
    for (QToolBar *bar : dialog.findChildren<QToolBar *>()) {
        for (QAction *a : bar->actions()) {
            const QString text = a->text();
            if (text == qtText("Print") || text == qtText("Portrait") || text == qtText("Landscape")) {
                a->setVisible(false);
            } else if (text == qtText("Page setup")) {
                if (!pageSetup) {
                    a->setVisible(false);
                    continue;
                }
                QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
                a->setText(QStringLiteral("页面设置"));
                a->setToolTip(QStringLiteral("页面设置"));
                QObject::connect(a, &QAction::triggered, &dialog, [&] {
                    if (!pageSetup(&dialog))
                        return;
                    setupPrinter(printer);
                    if (widget) {
                        widget->setOrientation(m_settings.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
                        widget->updatePreview();
                    }
                });
            } else {
                for (const auto &[english, chinese] : kTexts) {
                    if (text == qtText(english)) {
                        a->setText(QString::fromUtf8(chinese));
                        a->setToolTip(QString::fromUtf8(chinese));
                    }
                }
            }
        }
        QAction *close = bar->addAction(QStringLiteral("关闭"));
        close->setToolTip(QStringLiteral("关闭"));
        QObject::connect(close, &QAction::triggered, &dialog, &QDialog::reject);
        break;
    }
    dialog.exec();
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
    // The dialog may have changed the paper; the report keeps its own.
    setupPrinter(printer);
    return render(printer);
}

} // namespace calvex
