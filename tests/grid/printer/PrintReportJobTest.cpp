// A print job end to end: the header string becomes title, page header and footer; the print options
// and the page settings of the configuration reach the PDF; nothing printable is reported.
#include "support/PdfProbe.h"
#include "support/TestRegistry.h"

#include "engine/config/IniFile.h"
#include "engine/config/Settings.h"
#include "engine/sheet/ProjectHeader.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/SheetDocument.h"
#include "engine/sheet/SheetHost.h"
#include "grid/PrintReportJob.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace calvex;

namespace {

QString run(const QString &tool, const QStringList &args)
{
    return test::runTool(tool, args);
}

QString pdfText(const QString &pdf, int page = 0)
{
    return test::pdfText(pdf, page, true);
}

int pdfPages(const QString &pdf)
{
    return test::pdfPages(pdf);
}

// Row 0 holds the header string in the Kind column. There are rows data rows and then 30 blank
// ones, hence rows + 31. For r = 3 the code is "A3", the formula "3*2/4[长*宽]" and the quantity
// "1.5".
void draft(SheetDocument &doc, int rows, const QString &header)
{
    doc.applyNewSheetTemplate();
    Sheet &s = doc.sheet();
    s.beginUpdate();
    s.setRowCount(rows + 31);
    for (int r = 1; r <= rows; ++r) {
        s.setText(Col::Code, r, QStringLiteral("A%1").arg(r));
        s.setText(Col::Name, r, QStringLiteral("砌筑%1").arg(r));
        s.setText(Col::Formula, r, QStringLiteral("%1*2/4[长*宽]").arg(r));
        s.setText(Col::Quantity, r, QString::number(r / 2.0));
    }
    s.setText(Col::Kind, 0, header);
    s.endUpdate();
}

} // namespace

class PrintReportJobTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void headerAndFooterFromHeaderString_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // The header string is split on '|'. After the title come three 0/1 fields. With all three
        // set, the builder, preparer and date lines appear; with all three zero, only the title
        // and the project name stay.
        QTest::newRow("all flags") << "住宅楼|某建设单位|张三|土建工程量计算表|1|1|1|0.##"
                                   << QStringList{"土建工程量计算表", "建设单位：某建设单位", "工程名称：住宅楼", "编制人：张三",
                                                  "编制日期:" + QDate::currentDate().toString("yyyy-MM-dd")}
                                   << QStringList{};
        QTest::newRow("no flags") << "住宅楼|某建设单位|张三|工程量计算表|0|0|0|0.##"
                                  << QStringList{"工程量计算表", "工程名称：住宅楼"}
                                  << QStringList{"建设单位", "编制人", "编制日期"};
    }
    void headerAndFooterFromHeaderString()
    {
        QFETCH(QString, header);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        SheetDocument doc;
        draft(doc, 70, header);
        Settings settings;
        // With printRep set, the page shows the formula's operators as × and ÷, while the text in
        // square brackets keeps its "*".
        settings.printRep = 1;
        RecordingHost host;
        // The host records messages shown to the user. A successful job must leave it empty.
        PrintReportJob job(doc.sheet(), settings, QString(), &host);
        QVERIFY(job.prepare());
        // The document name of the print settings is the report title taken from the header
        // string.
        QCOMPARE(job.printer().settings().documentName, ProjectHeader::split(header).reportTitle);
        const QString pdf = m_dir.filePath(QStringLiteral("job.pdf"));
        QVERIFY(job.exportPdf(pdf, nullptr));
        const int pages = pdfPages(pdf);
        // Seventy rows need at least two pages, so the per-page checks cover the repeated title,
        // header and footer.
        QVERIFY(pages >= 2);
        for (int page = 1; page <= pages; ++page) {
            const QString text = pdfText(pdf, page);
            for (const QString &p : present)
                QVERIFY2(text.contains((p)), qPrintable(p));
            for (const QString &a : absent)
                QVERIFY2(!text.contains((a)), qPrintable(a));
            // Each page's footer carries its own number and the total. For example, page 1 of 2
            // reads "第1页 共2页".
            QVERIFY(text.contains((QStringLiteral("第%1页 共%2页").arg(page).arg(pages))));
            QVERIFY(text.contains((QStringLiteral("计算公式"))));
        }
        // PrintRep reached the paper, the remark kept its "*".
        QVERIFY(pdfText(pdf, 1).contains((QStringLiteral("1×2÷4[长*宽]"))));
        QVERIFY(host.messages.isEmpty());
    }

    void pageSettingsFromConfiguration_data()
    {
        // A line starting with '[' opens a section. The other lines are key=value pairs written
        // into the last opened section.
        QTest::addColumn<QStringList>("lines"); // lines of ZorqConfig.ini; empty = no file
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("left");
        QTest::addColumn<int>("lineTwips");
        QTest::addColumn<QString>("captionFont");
        QTest::addColumn<int>("headRowHeight");
        // Without a file, the defaults hold: landscape, top 10 mm, left 13 mm, line width 4, 黑体
        // and a header row height of 21.
        QTest::newRow("no file") << QStringList{} << true << 10.0 << 13.0 << 4 << "黑体" << 21;
        QTest::newRow("no PageInfo section") << QStringList{"[system]", "PrintRep=0"} << true << 10.0 << 13.0 << 4 << "黑体" << 21;
        QTest::newRow("portrait and margins")
            << QStringList{"[PageInfo]", "Orientation=1", "Up=20", "Left=25", "LineTwips=9", "[ReportFormat]",
                           "CaptionFont=楷体", "HeadRowHeight=30"}
            << false << 20.0 << 25.0 << 9 << "楷体" << 30;
        // A line width of 0 leaves the default of 4. Orientation=2 gives the same landscape result
        // as no setting.
        QTest::newRow("line width 0 keeps the printer's") << QStringList{"[PageInfo]", "LineTwips=0", "Orientation=2"}
                                                          << true << 10.0 << 13.0 << 4 << "黑体" << 21;
    }
    void pageSettingsFromConfiguration()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, landscape);
        QFETCH(double, top);
        QFETCH(double, left);
        QFETCH(int, lineTwips);
        QFETCH(QString, captionFont);
        QFETCH(int, headRowHeight);
        const QString ini = m_dir.filePath(QStringLiteral("ZorqConfig.ini"));
        // The directory is shared by all data rows, so the file left by the previous row is
        // removed first.
        QFile::remove(ini);
        if (!lines.isEmpty()) {
            IniFile file(ini);
            QString section;
            for (const QString &l : lines) {
                if (l.startsWith(u'[')) {
                    // The brackets are stripped, so "[PageInfo]" becomes "PageInfo".
                    section = l.mid(1, l.size() - 2);
                    continue;
                }
                // The key is the text before the first '=' and the value is the rest. "Up=20"
                // writes key Up with value 20 under the current section.
                QVERIFY(file.writeString(section, l.section(u'=', 0, 0), l.section(u'=', 1)));
            }
        }
        SheetDocument doc;
        draft(doc, 3, ProjectHeader::newSheetText());
        Settings settings;
        PrintReportJob job(doc.sheet(), settings, ini, nullptr);
        QVERIFY(job.prepare());
        const GridPrintSettings &g = job.printer().settings();
        QCOMPARE(g.landscape, landscape);
        QCOMPARE(g.topMM, top);
        QCOMPARE(g.leftMM, left);
        // The bottom margin is 6 mm in every data row, whatever the file holds.
        QCOMPARE(g.bottomMM, 6.0);
        QCOMPARE(g.gridLineTwips, lineTwips);
        QCOMPARE(job.printer().titles().first().font.family(), captionFont);
        // The header row of the print grid is row 0, and its height comes from HeadRowHeight.
        QCOMPARE(job.printGrid().rowHeight(0), headRowHeight);

        const QString pdf = m_dir.filePath(QStringLiteral("orientation.pdf"));
        QVERIFY(job.exportPdf(pdf, nullptr));
        // pdfinfo prints the page size as width x height in points. The page counts as landscape
        // when the first number is larger, for example 842 x 595.
        const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(run(QStringLiteral("pdfinfo"), {pdf}));
        QVERIFY(m.hasMatch());
        QCOMPARE(m.captured(1).toDouble() > m.captured(2).toDouble(), landscape);
    }

    void nothingPrintable()
    {
        SheetDocument doc;
        // With no data rows, prepare fails and the host gets exactly one message naming the draft.
        draft(doc, 0, ProjectHeader::newSheetText());
        RecordingHost host;
        Settings settings;
        PrintReportJob job(doc.sheet(), settings, QString(), &host);
        QVERIFY(!job.prepare());
        QCOMPARE(host.messages, QStringList{QStringLiteral("\"Calvex工程量计算稿\"未发现可以打印的内容!")});
    }

    void selectedRowsOnly()
    {
        SheetDocument doc;
        draft(doc, 20, ProjectHeader::newSheetText());
        Settings settings;
        settings.printDeh = 1;
        PrintReportJob job(doc.sheet(), settings, QString(), nullptr);
        // Only rows 5 to 8 go into the job.
        QVERIFY(job.prepareRows(5, 8));
        const QString pdf = m_dir.filePath(QStringLiteral("rows.pdf"));
        QVERIFY(job.exportPdf(pdf, nullptr));
        const QString text = pdfText(pdf);
        // The \b stops "砌筑1" from matching inside "砌筑12". Each row number must therefore appear
        // exactly when it lies in 5..8.
        for (int r = 1; r <= 20; ++r)
            QCOMPARE(text.contains(QRegularExpression(QStringLiteral("砌筑%1\\b").arg(r))), r >= 5 && r <= 8);
    }
};

CALVEX_TEST(PrintReportJobTest)
#include "PrintReportJobTest.moc"
