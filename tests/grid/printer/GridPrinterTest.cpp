// The grid printer: PDFs of a sheet checked with pdftotext/pdfinfo (titles, header and footer items,
// page counter, repeated header row, hidden columns, orientation), column fitting and row heights.
#include "support/PdfProbe.h"
#include "support/TestRegistry.h"

#include "engine/sheet/RowKinds.h"
#include "engine/sheet/SheetDocument.h"
#include "grid/FontSubstitutes.h"
#include "grid/GridPrinter.h"

#include <QFontMetricsF>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace calvex;
using calvex::test::keepPdfsWhenAsked;
using calvex::test::pdfPages;
using calvex::test::pdfPageSize;

namespace {

// Plain substring search with no whitespace normalisation, so each expected string has to appear
// exactly as the PDF text extraction gives it.
bool has(const QString &text, const QString &expected)
{
    return text.contains(expected);
}

// Every check in this file extracts text through this wrapper, which always passes true as the
// third argument; callers that give no page, such as multiLineCellsPrintEveryLine, pass page 0.
QString pdfText(const QString &pdf, int page = 0)
{
    return test::pdfText(pdf, page, true);
}

// A new sheet with `rows` data rows: item name "项目r", formula "r*2".
void fillSheet(SheetDocument &doc, int rows)
{
    // The template comes first because fillSheet never writes row 0: the header titles that
    // multiPagePdf expects on every page, such as 计算公式 and 定额编号, come from the template.
    doc.applyNewSheetTemplate();
    Sheet &s = doc.sheet();
    s.beginUpdate();
    // Row 0 is the header, so n data rows need n + 1 rows; for 120 rows the sheet gets 121.
    s.setRowCount(rows + 1);
    for (int r = 1; r <= rows; ++r) {
        s.setText(Col::Code, r, QStringLiteral("1-%1").arg(r));
        s.setText(Col::Name, r, QStringLiteral("项目%1").arg(r));
        s.setText(Col::Formula, r, QStringLiteral("%1*2").arg(r));
        // No calculator runs here, so the quantity is written to match the formula by hand; for
        // row 3 the formula is "3*2" and the quantity "6".
        s.setText(Col::Quantity, r, QString::number(r * 2));
        // Marks the hidden unit-price cells with a text that should never be found, so
        // multiPagePdf can check that these cells do not print.
        s.setText(Col::UnitPrice, r, QStringLiteral("隐藏单价%1").arg(r));
    }
    s.endUpdate();
}

// Gives the report a title, header and footer that use the &[Page], &[Pages] and &[date]
// placeholders, which the printer fills in on each page.
void reportItems(GridPrinter &printer)
{
    QFont content(QStringLiteral("宋体"));
    content.setPointSize(10);
    QFont caption(QStringLiteral("黑体"));
    caption.setPointSize(14);
    printer.titles() = {{QStringLiteral("测试计算表"), caption}};
    printer.pageHeader() = {
        {QStringLiteral("建设单位：某建设单位"), 1, 0, Qt::AlignLeft, content},
        {QStringLiteral("工程名称：测试工程"), 2, 0, Qt::AlignLeft, content},
        {QStringLiteral("第&[Page]页 共&[Pages]页"), 2, 1, Qt::AlignRight, content},
    };
    printer.pageFooter() = {
        {QStringLiteral("编制人：张三"), 1, 0, Qt::AlignLeft, content},
        {QStringLiteral("编制日期:&[date]"), 1, 2, Qt::AlignRight, content},
    };
    // A fixed print date makes the footer text known in advance, so the test does not depend on
    // the day it runs.
    printer.setPrintDate(QDate(2024, 5, 6));
}

} // namespace

// Each test writes its PDFs into m_dir, a temporary directory shared by all tests of the class.
class GridPrinterTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once, before any test writes into m_dir.
        keepPdfsWhenAsked(m_dir);
    }

    // 120 rows are enough for at least three pages, and the page count the printer computes from a
    // probe printer must equal the exported PDF's page count, so layout and export agree.
    void multiPagePdf()
    {
        SheetDocument doc;
        fillSheet(doc, 120);
        GridPrinter printer;
        printer.setSheet(&doc.sheet());
        reportItems(printer);
        const QString pdf = m_dir.filePath(QStringLiteral("report.pdf"));
        QString error;
        QVERIFY2(printer.exportPdf(pdf, &error), qPrintable(error));

        const int pages = pdfPages(pdf);
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        QPrinter probe(QPrinter::HighResolution);
        printer.setupPrinter(probe);
        QCOMPARE(printer.pageCount(probe), pages);

        // Row names collected across all pages: a name seen twice means a row repeated at a page
        // break, and fewer than 120 at the end means a row was lost.
        QSet<QString> seenNames;
        for (int page = 1; page <= pages; ++page) {
            const QString text = pdfText(pdf, page);
            QVERIFY2(has(text, QStringLiteral("测试计算表")), qPrintable(text));
            QVERIFY(has(text, QStringLiteral("建设单位：某建设单位")));
            QVERIFY(has(text, QStringLiteral("工程名称：测试工程")));
            // The counter is filled in for each page; on page 2 of 3 it reads "第2页 共3页".
            QVERIFY2(has(text, QStringLiteral("第%1页 共%2页").arg(page).arg(pages)), qPrintable(text));
            QVERIFY(has(text, QStringLiteral("编制人：张三")));
            QVERIFY(has(text, QStringLiteral("编制日期:2024-05-06")));
            // The header row repeats; the hidden column's title and cells do not print.
            QVERIFY(has(text, QStringLiteral("计算公式")));
            QVERIFY(has(text, QStringLiteral("定额编号")));
            QVERIFY(!has(text, QStringLiteral("基价")));
            QVERIFY(!has(text, QStringLiteral("隐藏单价")));
            // The \d+ match is greedy, so "项目12" gives 12 and not 1.
            const auto names = QRegularExpression(QStringLiteral("项目(\\d+)")).globalMatch(text);
            for (auto it = names; it.hasNext();) {
                const QString n = it.next().captured(1);
                QVERIFY2(!seenNames.contains(n), "a row printed twice");
                seenNames.insert(n);
            }
        }
        QCOMPARE(seenNames.size(), 120); // every body row exactly once
        // Row numbers of the row-number column: the last row's number is on the last page.
        QVERIFY(has(pdfText(pdf, pages), QStringLiteral("120")));
    }

    // 显示边距 is an aid of the preview: a report written or printed while it is on carries exactly
    // the lines it carries without it.
    void marginGuidesNeverPrint_data()
    {
        QTest::addColumn<bool>("throughPrinter");
        QTest::newRow("pdf export") << false;
        QTest::newRow("printing") << true;
    }
    void marginGuidesNeverPrint()
    {
        QFETCH(bool, throughPrinter);
        SheetDocument doc;
        fillSheet(doc, 10);
        GridPrinter printer;
        printer.setSheet(&doc.sheet());
        reportItems(printer);
        // The reference is exported before the guides are switched on.
        const QString plain = m_dir.filePath(QStringLiteral("plain.pdf"));
        QVERIFY(printer.exportPdf(plain));
        printer.setShowMargins(true);
        const QString guided = m_dir.filePath(QStringLiteral("guided.pdf"));
        // The printer path writes to a PDF through printOn, so both paths are compared with the
        // same guide-free export.
        if (throughPrinter) {
            QPrinter paper(QPrinter::HighResolution);
            paper.setOutputFormat(QPrinter::PdfFormat);
            paper.setOutputFileName(guided);
            QVERIFY(printer.printOn(paper));
        } else {
            QVERIFY(printer.exportPdf(guided));
        }
        // Each ruled line of page 1 becomes "x1,y1-x2,y2/width", with one decimal for coordinates
        // and two for width, so floating-point noise below those digits cannot make equal pages
        // differ.
        auto lines = [](const QString &pdf) {
            QStringList out;
            for (const test::PdfRule &r : test::pdfRules(pdf, 1))
                out << QStringLiteral("%1,%2-%3,%4/%5").arg(r.line.x1(), 0, 'f', 1).arg(r.line.y1(), 0, 'f', 1)
                           .arg(r.line.x2(), 0, 'f', 1).arg(r.line.y2(), 0, 'f', 1).arg(r.width, 0, 'f', 2);
            return out;
        };
        const QStringList expected = lines(plain);
        // Makes sure the grid lines were really extracted, so the comparison below is not between
        // two empty lists.
        QVERIFY(expected.size() > 10);
        QCOMPARE(lines(guided), expected);
        // The guides are the only dashed lines of a page.
        QCOMPARE(test::pdfDashPatterns(plain, 1), 0);
        // A guided page has no dash pattern either, so no guide line made it into the output.
        QCOMPARE(test::pdfDashPatterns(guided, 1), 0);
    }

    void orientation_data()
    {
        QTest::addColumn<bool>("landscape");
        QTest::newRow("landscape") << true;
        QTest::newRow("portrait") << false;
    }
    // A4 is 595 x 842 points, and landscape swaps the two sides; the 2-point tolerance absorbs
    // rounding in the page box.
    void orientation()
    {
        QFETCH(bool, landscape);
        SheetDocument doc;
        fillSheet(doc, 5);
        GridPrinter printer;
        printer.setSheet(&doc.sheet());
        printer.settings().landscape = landscape;
        const QString pdf = m_dir.filePath(QStringLiteral("orientation.pdf"));
        QVERIFY(printer.exportPdf(pdf));
        const QSizeF size = pdfPageSize(pdf);
        // A4: 595 x 842 points.
        QVERIFY2(qAbs((landscape ? size.width() : size.height()) - 842) < 2, qPrintable(QString::number(size.width())));
        QVERIFY(qAbs((landscape ? size.height() : size.width()) - 595) < 2);
    }

    void columnsFitPrintableWidth_data()
    {
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<double>("leftMM");
        QTest::addColumn<double>("rightMM");
        QTest::newRow("landscape 13/13") << true << 13.0 << 13.0;
        QTest::newRow("portrait 20/7") << false << 20.0 << 7.0;
    }
    void columnsFitPrintableWidth()
    {
        QFETCH(bool, landscape);
        QFETCH(double, leftMM);
        QFETCH(double, rightMM);
        SheetDocument doc;
        fillSheet(doc, 3);
        // Hiding one more column checks that printedColumns leaves out every hidden column,
        // including the ones hidden by the template.
        doc.sheet().setColHidden(Col::Part, true);
        GridPrinter printer;
        printer.setSheet(&doc.sheet());
        printer.settings().landscape = landscape;
        printer.settings().leftMM = leftMM;
        printer.settings().rightMM = rightMM;
        QPrinter probe(QPrinter::HighResolution);
        printer.setupPrinter(probe);
        const QList<QPair<int, int>> cols = printer.printedColumns(probe);

        QList<int> order;
        int sumSheet = 0, sumPrinted = 0;
        for (const auto &c : cols) {
            order << c.first;
            sumSheet += doc.sheet().colWidth(c.first);
            sumPrinted += c.second;
        }
        // Visible columns only, the row-number column first.
        QCOMPARE(order, (QList<int>{0, 1, 2, 4, 5, 6, 7, 10}));
        const int dpi = probe.resolution();
        const int paperW = probe.pageLayout().fullRectPixels(dpi).width();
        // Margins in millimetres become device pixels, rounded to the nearest pixel; at 1200 dpi,
        // 13 mm gives 13 * 1200 / 25.4 = 614.17, or 614.
        const int printable = paperW - int(leftMM * dpi / 25.4 + 0.5) - int(rightMM * dpi / 25.4 + 0.5);
        // The widths must add up to the printable width exactly, with no pixel lost to rounding.
        QCOMPARE(sumPrinted, printable);
        // The row-number column is at least its proportional width, and wide enough for its widest
        // number; the other columns share the rest in proportion, the last one also taking the
        // rounding remainder.
        const double scaledFirst = double(doc.sheet().colWidth(0)) * printable / sumSheet;
        // The row-number column may be wider than its share but never narrower than the truncated
        // proportional width.
        QVERIFY(cols[0].second >= int(scaledFirst));
        const int rest = printable - cols[0].second;
        const int restSheet = sumSheet - doc.sheet().colWidth(0);
        for (int i = 1; i < cols.size(); ++i) {
            // The rest is shared in proportion to sheet widths; each column may be 2 pixels off,
            // and the last may be off by up to the column count (8 here), since it takes the
            // remainder left by rounding.
            const double exact = double(doc.sheet().colWidth(cols[i].first)) * rest / restSheet;
            QVERIFY2(qAbs(cols[i].second - exact) <= (i + 1 == cols.size() ? cols.size() : 2),
                     qPrintable(QStringLiteral("column %1: %2, proportional %3").arg(cols[i].first).arg(cols[i].second).arg(exact)));
        }
    }

    // The row-number column grows to its widest printed number (and its title) when the fitted width
    // is too narrow; the table keeps its width.
    void rowNumberColumnFitsWidestNumber()
    {
        SheetDocument doc;
        fillSheet(doc, 3);
        // A seven-digit number in the row-number column of row 2, so the fitted width has to grow
        // beyond its proportional share.
        doc.sheet().setText(0, 2, QStringLiteral("5169912"));
        GridPrinter printer;
        printer.setSheet(&doc.sheet());
        printer.settings().landscape = false;
        QPrinter probe(QPrinter::HighResolution);
        printer.setupPrinter(probe);
        const QList<QPair<int, int>> cols = printer.printedColumns(probe);
        int sum = 0, sumSheet = 0;
        for (const auto &c : cols) {
            sum += c.second;
            sumSheet += doc.sheet().colWidth(c.first);
        }
        // Integer proportional width, the same share that columnsFitPrintableWidth checks as a
        // lower bound.
        const int proportional = doc.sheet().colWidth(0) * sum / sumSheet;
        QFont font(doc.sheet().defaultStyle().fontName);
        // The default font height is in pixels at 96 dpi and may be negative, so its absolute
        // value becomes points: a height of -12 gives 9 pt.
        font.setPointSizeF(std::abs(doc.sheet().defaultStyle().fontHeight) * 72.0 / 96);
        // Measured on the probe device, so the width is in the same pixels as printedColumns.
        const qreal needed = QFontMetricsF(printFont(font), &probe).horizontalAdvance(QStringLiteral("5169912"));
        // Without this guard, the number could fit the proportional width and the check below
        // would prove nothing.
        QVERIFY2(needed > proportional, "the fixture must not fit the proportional width");
        QVERIFY2(cols[0].second > needed, qPrintable(QStringLiteral("%1 < %2").arg(cols[0].second).arg(needed)));
    }

    void wrappedRowsGrow()
    {
        // The same number of rows takes more pages when the formulas wrap over several lines.
        SheetDocument shortDoc, longDoc;
        fillSheet(shortDoc, 60);
        fillSheet(longDoc, 60);
        // Repeated three times, so that with Formula among the wrapped columns each row takes
        // several lines.
        const QString longFormula = QStringLiteral("1.25*3.6+2.4*3.6-0.9*2.1*2+(4.5+3.3)*2*0.24[外墙内侧抹灰面积按图示尺寸计算]").repeated(3);
        for (int r = 1; r <= 60; ++r)
            longDoc.sheet().setText(Col::Formula, r, longFormula);
        // A fresh printer for each document, so both counts use the same settings and wrapped
        // columns.
        auto pages = [](SheetDocument &doc) {
            GridPrinter printer;
            printer.setSheet(&doc.sheet());
            printer.settings().wrapColumns = {Col::Name, Col::Part, Col::Formula};
            QPrinter probe(QPrinter::HighResolution);
            printer.setupPrinter(probe);
            return printer.pageCount(probe);
        };
        // Asking for at least twice the pages, not just more, gives room for small differences in
        // line breaking.
        QVERIFY(pages(longDoc) >= 2 * pages(shortDoc));
    }

    void multiLineCellsPrintEveryLine()
    {
        SheetDocument doc;
        fillSheet(doc, 3);
        // A subtotal-style text over four lines; each value line below has to appear in the
        // extracted text.
        doc.sheet().setText(Col::Formula, 2, QStringLiteral("SUB\n基础=12.5\n墙体=30.25\n屋面=7"));
        GridPrinter printer;
        printer.setSheet(&doc.sheet());
        const QString pdf = m_dir.filePath(QStringLiteral("lines.pdf"));
        QVERIFY(printer.exportPdf(pdf));
        const QString text = pdfText(pdf);
        for (const char *line : {"基础=12.5", "墙体=30.25", "屋面=7"})
            QVERIFY2(has(text, QString::fromUtf8(line)), line);
    }

    void placeholders()
    {
        GridPrinter printer;
        printer.setPrintDate(QDate(2023, 12, 1));
        // The arguments after the text are the page number and the page count, which fill &[Page]
        // and &[Pages].
        QCOMPARE(printer.fillPlaceholders(QStringLiteral("第&[Page]页 共&[Pages]页 &[date]"), 2, 7),
                 QStringLiteral("第2页 共7页 2023-12-01"));
    }

    void unwritablePdfFails()
    {
        SheetDocument doc;
        fillSheet(doc, 2);
        GridPrinter printer;
        printer.setSheet(&doc.sheet());
        QString error;
        // The folder does not exist, so exportPdf has to return false and give a non-empty error.
        QVERIFY(!printer.exportPdf(m_dir.filePath(QStringLiteral("no/such/folder/x.pdf")), &error));
        QVERIFY(!error.isEmpty());
    }
};

CALVEX_TEST(GridPrinterTest)
#include "GridPrinterTest.moc"
