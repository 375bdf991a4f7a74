#pragma once
// Reading printed PDFs back in tests: the text layer through pdftotext (exactly as it comes, nothing
// folded), the page count and size through pdfinfo, the words with their boxes (pdftotext -bbox), and
// the ruling lines drawn on a page, read from the page's own content stream. Coordinates are points
// from the top left of the page.
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace calvex::test {

// Standard output of a tool (UTF-8), empty when it could not run.
QString runTool(const QString &tool, const QStringList &args);

// The text of the whole PDF (page 0) or of one page (from 1); `layout` keeps the physical layout.
QString pdfText(const QString &pdf, int page = 0, bool layout = false);
int pdfPages(const QString &pdf);
QSizeF pdfPageSize(const QString &pdf);

struct PdfWord {
    QString text;
    QRectF box;
};
QList<PdfWord> pdfWords(const QString &pdf, int page);

// Every straight line stroked on the page (rectangles give their four sides), with its width.
struct PdfRule {
    QLineF line;
    qreal width = 0;
};
QList<PdfRule> pdfRules(const QString &pdf, int page);
// How many times the page's content stream sets a dash pattern (a dashed or dotted pen); -1 when the
// page cannot be read.
int pdfDashPatterns(const QString &pdf, int page);

// A printed table read back through its rulings: the x of every vertical line and the y of every
// horizontal one (lines closer than a point merged), each cell's text (its words in reading order,
// joined without blanks) and the words outside the table (titles, page header and footer).
struct PdfTable {
    QList<qreal> xs, ys;
    QList<QStringList> rows; // rows[row][column]
    QList<QList<QList<PdfWord>>> words; // words[row][column]: the words of each cell
    QList<PdfWord> outside;
};
PdfTable pdfTable(const QList<PdfWord> &words, const QList<PdfRule> &rules);
// A cell's words as its printed lines: words whose boxes share most of their height make one line,
// joined without blanks, lines from the top.
struct PdfLine {
    QString text;
    QRectF box;
};
QList<PdfLine> pdfLines(QList<PdfWord> words);
// Words in reading order (top to bottom, then left to right), joined without blanks.
QString joinWords(QList<PdfWord> words);

// Words whose box a ruling line runs through (the box shrunk by `slack` points on every side): a
// text that crosses a cell's border. Each entry says which word and which line.
QStringList wordsCrossingRules(const QList<PdfWord> &words, const QList<PdfRule> &rules, qreal slack = 0.5);

// CALVEX_KEEP_PDF=1 keeps a test's PDFs for looking at them, and says where they are.
inline void keepPdfsWhenAsked(QTemporaryDir &dir)
{
    if (qEnvironmentVariableIsSet("CALVEX_KEEP_PDF")) {
        dir.setAutoRemove(false);
        qInfo("PDFs in %s", qPrintable(dir.path()));
    }
}

} // namespace calvex::test
