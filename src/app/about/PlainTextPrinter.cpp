#include "app/about/PlainTextPrinter.h"

#include "engine/util/FileReplacer.h"
#include "grid/FontSubstitutes.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextBoundaryFinder>

namespace calvex {

std::vector<PlainTextPrinter::Placement> PlainTextPrinter::layout(int lineCount)
{
    std::vector<Placement> out;
    out.reserve(size_t(std::max(lineCount, 0)));
    int page = 0;
    int y = kTop;
    for (int i = 0; i < lineCount; ++i) {
        out.push_back({page, y});
        y += kStep;
        if (y > kBottom) {
            ++page;
            y = kTop;
        }
    }
    return out;
}

QStringList PlainTextPrinter::fitLines(const QStringList &lines, const QFontMetricsF &metrics, qreal width)
{
    QStringList out;
    for (const QString &line : lines) {
        if (metrics.horizontalAdvance(line) <= width) {
            out << line;
            continue;
        }
        // Break between characters (graphemes), so Chinese text without blanks breaks too.
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line);
        qsizetype start = 0, last = 0;
        for (qsizetype pos = finder.toNextBoundary(); pos != -1; pos = finder.toNextBoundary()) {
            if (last > start && metrics.horizontalAdvance(line.mid(start, pos - start)) > width) {
                out << line.mid(start, last - start);
                start = last;
            }
            last = pos;
        }
        out << line.mid(start);
    }
    return out;
}

bool PlainTextPrinter::print(QPrinter &printer, const QStringList &textLines)
{
    return print(printer, printer.resolution(), textLines);
}

bool PlainTextPrinter::print(QPagedPaintDevice &printer, int resolution, const QStringList &textLines)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const qreal scale = qreal(resolution) / kUnitsPerInch;
    painter.scale(scale, scale);
    // 宋体 as it prints, so the PDF's text reads back exactly.
    QFont font = printFont(QFont(QStringLiteral("宋体")));
    font.setPixelSize(33);   // about 8 points at 300 units per inch, inside the 40-unit line
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int width = int(printer.pageLayout().paintRectPixels(resolution).width() / scale) - 2 * kX;
    const QStringList lines = fitLines(textLines, QFontMetricsF(font), width * 0.97);
    int page = 0;
    const std::vector<Placement> places = layout(int(lines.size()));
    for (size_t i = 0; i < places.size(); ++i) {
        if (places[i].page != page) {
            if (!printer.newPage())
                return false;
            page = places[i].page;
        }
        painter.drawText(QRect(kX, places[i].y, std::max(width, 1), kStep), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         lines[qsizetype(i)]);
    }
    return painter.end();
}

bool PlainTextPrinter::printToPdf(const QString &path, const QStringList &lines, const QString &documentName,
                                  QString *cause)
{
    // Written into a file that replaces the target only when complete (a full disk leaves the old one).
    FileReplacer file(path);
    bool printed = false;
    if (file.open()) {
        QPdfWriter writer(file.device());
        writer.setResolution(1200); // as a high-resolution printer's PDF
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Portrait);
        writer.setTitle(documentName);
        printed = print(writer, writer.resolution(), lines);
    }
    if (printed)
        file.commit();
    else
        file.cancel();
    if (cause)
        *cause = file.result().cause();
    return printed && file.result().ok();
}

} // namespace calvex
