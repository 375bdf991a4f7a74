#pragma once
// PlainTextPrinter: prints lines of plain text one printed line per text line, as the help window
// prints its pages: each line at x = 40, the first at y = 30 and every next one 40 lower; once y
// passes 2940 the next line starts a new page at y = 30. No header, footer or wrapping. Coordinates
// are printer units of 1/300 inch on every device, so a page holds 73 lines of about 8 points and
// the text reads the same on any printer and in a PDF. A new page is started only for a line that
// follows, so the last page is never blank. A text line wider than the paper goes on over as many
// printed lines as it needs instead of being cut off at the edge.
#include <QString>
#include <QStringList>
#include <vector>

class QFontMetricsF;
class QPagedPaintDevice;
class QPrinter;

namespace calvex {

class PlainTextPrinter {
public:
    static constexpr int kX = 40;
    static constexpr int kTop = 30;
    static constexpr int kStep = 40;
    static constexpr int kBottom = 2940;
    static constexpr int kUnitsPerInch = 300;

    struct Placement {
        int page = 0;   // 0-based
        int y = 0;      // printer units
    };
    // Where each of `lineCount` lines is printed.
    static std::vector<Placement> layout(int lineCount);

    // The printed lines: each text line, split where it would run past `width` by the metrics.
    static QStringList fitLines(const QStringList &lines, const QFontMetricsF &metrics, qreal width);

    // Prints on a printer that is set up (default printer or PDF file). False when it cannot paint.
    static bool print(QPrinter &printer, const QStringList &lines);
    static bool print(QPagedPaintDevice &device, int resolution, const QStringList &lines);
    // Prints into a PDF file at `path`, A4 portrait, replacing it only by a complete one. False when
    // it could not; `cause` then says why when the file was the problem ("磁盘已满").
    static bool printToPdf(const QString &path, const QStringList &lines, const QString &documentName,
                           QString *cause = nullptr);
};

} // namespace calvex
