#pragma once
// GridPrinter: prints a Sheet as a ruled table on paper, into a preview or into a PDF; it stands in for
// the grid kit's printer component.
//
// Rules: the print range is paginated from the top; the title rows (the header row) repeat at the top
// of every page and the title columns (the row-number column) at the left. Hidden rows and columns are
// not printed. With fit-to-width every printed column's width is scaled to width x W / (sum of printed
// widths) by integer multiply-then-divide, W being the printable width, and the rounding remainder goes
// to the last printed column whose width is above 0. Row heights then grow to show wrapped and
// multi-line texts. No printed text is ever cut: a cell's text that does not fit its width wraps and
// its row grows; a number is first drawn smaller, down to 70 % of its size, and only past that breaks
// onto more lines; the title columns are widened to their widest text (row numbers). Header and footer
// items share their line by need and wrap rather than overlap. Above the table come the report titles and the page header lines, at the bottom
// of the page the footer lines; "&[Page]", "&[Pages]" and "&[date]" in their texts are filled in per
// page. The page layout comes from the printer's own settings, never from the sheet's stored page setup.
#include "engine/sheet/Sheet.h"

#include <QDate>
#include <QFont>
#include <QList>
#include <QPair>
#include <QString>
#include <QTextOption>
#include <functional>
#include <memory>
#include <vector>

class QFontMetricsF;
class QPaintDevice;
class QPagedPaintDevice;
class QPrinter;
class QPainter;
class QTextLayout;
class QWidget;

namespace calvex {

// One page header or footer item: its line (1 = first line of the band), its column (the band is cut
// into as many equal sections as its highest column + 1) and its alignment within that section.
struct GridPageItem {
    QString text;
    int line = 1;
    int column = 0;
    Qt::Alignment align = Qt::AlignLeft;
    QFont font;
};

// A title line printed above the page header.
struct GridReportTitle {
    QString text;
    QFont font;
    Qt::Alignment align = Qt::AlignHCenter;
    bool printOnAllPages = true;
};

struct GridPrintSettings {
    // Paper and margins (millimetres). The header band lies below the top margin and the footer band
    // above the bottom margin.
    bool landscape = true;
    double topMM = 10, bottomMM = 6, leftMM = 13, rightMM = 13, headerMM = 14, footerMM = 6;
    bool centerHorz = false;
    bool centerVert = false;
    bool printBorders = true;       // the table's outer border drawn bold
    bool printGridLines = true;
    int gridLineTwips = 4;          // used when above 0
    bool extendToPageHeight = true; // blank ruled rows fill each page
    bool fitToPageWidth = true;
    bool monochrome = true;         // colours print as shades of grey
    QString documentName = QStringLiteral("工程量计算表");
    // Print range: rows firstRow..lastRow (-1 = to the last row) below the repeated title rows.
    int titleRow = 0, titleRowCount = 1;
    int titleCol = 0, titleColCount = 1;
    int firstRow = 1, lastRow = -1;
    bool showRowNumbers = true;     // title-column cells without text print their row number
    QList<int> wrapColumns;         // columns whose texts wrap (besides cells styled to wrap)
    // Columns whose lines are printed level with the lines of another column of the same row
    // (column, the column it follows), where that cell has at least as many lines: the units of a
    // summary row beside their keys, even when a key takes two lines.
    QList<QPair<int, int>> levelColumns;
};

class GridPrinter {
public:
    GridPrinter();
    ~GridPrinter();
    GridPrinter(const GridPrinter &) = delete;
    GridPrinter &operator=(const GridPrinter &) = delete;

    void setSheet(const Sheet *sheet) { m_sheet = sheet; }
    const Sheet *sheet() const { return m_sheet; }
    GridPrintSettings &settings() { return m_settings; }
    const GridPrintSettings &settings() const { return m_settings; }
    QList<GridReportTitle> &titles() { return m_titles; }
    QList<GridPageItem> &pageHeader() { return m_header; }
    QList<GridPageItem> &pageFooter() { return m_footer; }
    const QList<GridReportTitle> &titles() const { return m_titles; }
    const QList<GridPageItem> &pageHeader() const { return m_header; }
    const QList<GridPageItem> &pageFooter() const { return m_footer; }

    // Background of a printed cell as a Windows colour value; without it the cell's own background.
    using CellColorFunction = std::function<quint32(int col, int row)>;
    void setCellColorFunction(CellColorFunction f) { m_cellColor = std::move(f); }
    // The date put in for "&[date]"; an invalid date means the day of printing.
    void setPrintDate(const QDate &date) { m_date = date; }

    // Paper, orientation, full-page painting, colour mode and document name onto a printer.
    void setupPrinter(QPrinter &printer) const;
    // Number of pages the report takes on this (set-up) printer.
    int pageCount(QPrinter &printer) const;
    // Paints the report, never with the preview's margin guides; honours the printer's page range
    // (from/to, 0 = all). False when painting could not start (for a PDF: the file cannot be written).
    bool render(QPrinter &printer) const;
    // The printed columns and their widths in printer units, as the report lays them out.
    QList<QPair<int, int>> printedColumns(QPrinter &printer) const;
    // The placeholders of a header or footer text filled in.
    QString fillPlaceholders(const QString &text, int page, int pages) const;

    // Writes the report into a PDF file, replacing it only by a complete one; false with the message
    // (its cause included) when it could not be written.
    bool exportPdf(const QString &path, QString *error = nullptr) const;

    // The commands behind the preview's page-setup and print buttons; a button without one is hidden.
    struct PreviewCommands {
        // Runs the page setup; true when the settings may have changed, and the preview is rebuilt.
        std::function<bool(QWidget *dialogParent)> pageSetup;
        std::function<void(QWidget *dialogParent)> print;
    };
    // The preview window: page number, previous and next page, zoom, show margins, page setup, print,
    // actual (printed) size, close, and a status bar with the page shown and the page count.
    void preview(QWidget *parent, const PreviewCommands &commands = {});
    // The system print dialog (copies, collation, page range 1..pages), then printing. False when the
    // dialog was cancelled or printing failed.
    bool print(QWidget *parent);
    // Prints on a printer chosen and set up by the caller (name, copies, page range): the report's
    // paper and orientation are put back on it first. False when printing failed.
    bool printOn(QPrinter &printer) const;
    // Dashed guides of the margins and bands on the preview's pages (its 显示边距); render(),
    // printOn() and exportPdf() never draw them.
    void setShowMargins(bool show) { m_showMargins = show; }

    // Whether the system has a printer at all.
    static bool printerInstalled();

    struct Layout;
    struct PrintFont;
    struct BandItem;
    // How a cell's text is set: the font (a number may be drawn smaller), the text as laid out (line
    // separators where it breaks), the first laid-out line of each of its own lines, and its height.
    struct CellFit {
        QFont font;
        QString text;
        std::vector<int> firstLines;
        qreal height;
    };
    // A number too wide for its cell is drawn down to this fraction of its size; its column then
    // takes room from the widest wrapping text column, and only past that is it drawn smaller still.
    static constexpr qreal kMinNumberScale = 0.7;
    // text broken into lines of at most width: at operators, brackets and between ideographs, never
    // inside a number, a name of letters or a character beyond U+FFFF; a piece wider than the line
    // alone breaks where it must. Lines are joined by line separators.
    static QString breakLines(const QString &text, const QFontMetricsF &metrics, qreal width,
                              std::vector<int> *firstLines = nullptr);

private:
    std::unique_ptr<Layout> layout(QPrinter &printer) const;
    std::unique_ptr<Layout> layout(QPagedPaintDevice &device, int dpi) const;
    // Paints pages from..to (from 1) of a laid-out report; false when painting could not start or a
    // page or the end of painting failed. guides: the preview's margin guides (never on paper).
    bool paintPages(QPagedPaintDevice &device, const Layout &l, int from, int to, bool guides) const;
    // The PDF export's resolution (as a high-resolution printer's).
    static constexpr int kPdfResolution = 1200;
    static CellFit fitCell(const QString &text, PrintFont &font, qreal avail, QPaintDevice *device,
                           std::unique_ptr<QTextLayout> &tl);
    PrintFont &styleFont(const Layout &l, const CellStyle &style, QPaintDevice *device) const;
    void layoutBand(Layout &l, const QList<GridPageItem> &items, double mmHeight, int widestPage, QPaintDevice *device,
                    std::vector<BandItem> &placed, qreal &linesHeight, int &bandHeight) const;
    void widenTitleColumns(Layout &l, QPaintDevice *device) const;
    void giveNumbersRoom(Layout &l, QPaintDevice *device) const;
    // guides: the preview's margin guides on the page (never on paper).
    void paintPage(QPainter &painter, const Layout &l, int page, bool guides) const;
    bool renderPages(QPrinter &printer, bool guides) const;
    QColor background(int col, int row) const;
    QString cellText(int col, int row) const;
    QFont cellFont(int col, int row) const;

    const Sheet *m_sheet = nullptr;
    GridPrintSettings m_settings;
    QList<GridReportTitle> m_titles;
    QList<GridPageItem> m_header, m_footer;
    CellColorFunction m_cellColor;
    QDate m_date;
    bool m_showMargins = false;
};

} // namespace calvex
