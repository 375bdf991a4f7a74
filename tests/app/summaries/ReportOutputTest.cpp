// Preview, print and export of the report windows: the page header and footer items taken from the
// project header string, print using what the last preview set up, and the Excel export through the
// save dialog in the program folder.
#include "SummaryFixture.h"
#include "app/reports/TFrmTotal.h"
#include "app/reports/TFrmTotalSort.h"
#include "app/reports/TFrmTotalVar.h"
#include "engine/config/Settings.h"
#include "engine/excel/WorkbookFile.h"
#include "engine/util/NumberText.h"
#include "support/PdfProbe.h"
#include "support/PreviewProbe.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace calvex;
using namespace calvex::test;

namespace {
const QList<QStringList> kRows = {
    {"*", "第一章", "", "", "", "", "", "", ""},
    {"1-1", "墙", "一层", "", "", "2.5", "m3", "10", "25.00"},
    {"", "基础", "", "", "SUB\n一层=2.5", "", "\nm3", "", "", "SUB"},
};

std::unique_ptr<SummaryGridWindow> makeWindow(int kind, const ActiveDocumentLink &link)
{
    if (kind == 0)
        return std::make_unique<TFrmTotalSort>(link);
    if (kind == 1)
        return std::make_unique<TFrmTotalVar>(link);
    return std::make_unique<TFrmTotal>(link);
}

QStringList items(const QList<GridPageItem> &list)
{
    QStringList out;
    for (const GridPageItem &it : list) {
        const char *align = it.align & Qt::AlignRight ? "R" : "L";
        out << QStringLiteral("%1@%2,%3%4").arg(it.text).arg(it.line).arg(it.column).arg(QLatin1String(align));
    }
    return out;
}

// Types a name into the file dialog's name field, as a user does (selectFile leaves a focused field
// alone).
void typeFileName(QFileDialog *dialog, const QString &name)
{
    QLineEdit *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    edit->setText(name);
}

// Presses the preview button and closes the preview once it is open; true when it opened.
bool previewOnce(SummaryGridWindow &w)
{
    bool opened = false;
    onModal<QPrintPreviewDialog>([&](QPrintPreviewDialog *p) {
        opened = true;
        p->close();
    });
    w.TBbtnPreview->trigger();
    return opened;
}
} // namespace

class ReportOutputTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void printerLayout_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QList<double>>("margins"); // top left right bottom header footer
        QTest::addColumn<bool>("monochrome");
        QTest::newRow("classified summary") << 0 << "工程量汇总表" << QList<double>{15, 10, 10, 10, 15, 8} << true;
        QTest::newRow("summary items") << 1 << "工程量汇总表" << QList<double>{15, 10, 10, 10, 15, 8} << false;
        QTest::newRow("direct cost") << 2 << "工程预(决)算书" << QList<double>{15, 20, 12, 10, 20, 8} << true;
    }
    void printerLayout()
    {
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QList<double>, margins);
        QFETCH(bool, monochrome);
        LinkedDocument d;
        fillDocument(d.doc, kRows);
        auto w = makeWindow(kind, d.link());
        const GridPrintSettings &g = w->EjunGridPrinter1.settings();
        QCOMPARE((QList<double>{g.topMM, g.leftMM, g.rightMM, g.bottomMM, g.headerMM, g.footerMM}), margins);
        QCOMPARE(g.monochrome, monochrome);
        QVERIFY(!g.landscape);
        QCOMPARE(g.titleRow, 0);
        QCOMPARE(g.titleCol, 0);
        QVERIFY(g.printBorders);
        QCOMPARE(w->EjunGridPrinter1.titles().size(), 1);
        QCOMPARE(w->EjunGridPrinter1.titles().first().text, title);
        QCOMPARE(w->EjunGridPrinter1.titles().first().font.family(), QStringLiteral("黑体"));
        QCOMPARE(w->EjunGridPrinter1.sheet(), &w->report());
        // Before any preview the report carries its title alone.
        QVERIFY(w->EjunGridPrinter1.pageHeader().isEmpty());
        QVERIFY(w->EjunGridPrinter1.pageFooter().isEmpty());
    }

    void previewItems_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QStringList>("footer");
        const QString page = QStringLiteral("第&[Page]页 共&[Pages]页@4,1R");
        QTest::newRow("summary, preparer and date") << 0 << "甲工程|建设方|张三|T|0|1|1|0.##"
                                                    << QStringList{"编制人：张三@1,0L", "编制日期:&[date]@1,1R"};
        QTest::newRow("items, date in column 2") << 1 << "甲工程|建设方|张三|T|0|1|1|0.##"
                                                 << QStringList{"编制人：张三@1,0L", "编制日期:&[date]@1,2R"};
        QTest::newRow("summary, date only") << 0 << "甲工程||张三|T|0|0|1" << QStringList{"编制日期:&[date]@1,1R"};
        QTest::newRow("summary, no flags") << 0 << "甲工程" << QStringList{};
        QTest::newRow("direct cost has no footer") << 2 << "甲工程|建设方|张三|T|1|1|1|0.##" << QStringList{};
    }
    void previewItems()
    {
        QFETCH(int, kind);
        QFETCH(QString, header);
        QFETCH(QStringList, footer);
        LinkedDocument d;
        fillDocument(d.doc, kRows);
        d.doc.sheet().setText(11, 0, header);
        auto w = makeWindow(kind, d.link());
        QVERIFY(previewOnce(*w));
        QCOMPARE(items(w->EjunGridPrinter1.pageHeader()),
                 (QStringList{"工程名称：甲工程@4,0L", "第&[Page]页 共&[Pages]页@4,1R"}));
        QCOMPARE(items(w->EjunGridPrinter1.pageFooter()), footer);
        QVERIFY(w->EjunGridPrinter1.settings().fitToPageWidth);
        // A second preview replaces the items instead of adding to them.
        d.doc.sheet().setText(11, 0, QStringLiteral("乙工程"));
        w->setupPreviewItems();
        QCOMPARE(w->EjunGridPrinter1.pageHeader().size(), 2);
        QCOMPARE(w->EjunGridPrinter1.pageHeader().first().text, QStringLiteral("工程名称：乙工程"));
        if (kind != 2)
            QVERIFY(w->EjunGridPrinter1.pageFooter().isEmpty());
    }

    // The preview reads the active document; with none open, the document the report came from.
    void previewWithoutDocument()
    {
        LinkedDocument d;
        fillDocument(d.doc, kRows);
        d.doc.sheet().setText(11, 0, QStringLiteral("源工程||李四||0|1|0|0.##"));
        TFrmTotalSort w(d.link());
        d.active = nullptr;
        w.setupPreviewItems();
        QCOMPARE(w.EjunGridPrinter1.pageHeader().first().text, QStringLiteral("工程名称：源工程"));
        QCOMPARE(items(w.EjunGridPrinter1.pageFooter()), QStringList{"编制人：李四@1,0L"});

        // Rebuilt while no document is open: nothing to name.
        w.RBtnName->click();
        w.setupPreviewItems();
        QCOMPARE(w.EjunGridPrinter1.pageHeader().first().text, QStringLiteral("工程名称："));
        QVERIFY(w.EjunGridPrinter1.pageFooter().isEmpty());
    }

    // The summary previews carry the same buttons as the sheet's, page setup aside, and a status bar.
    void previewButtons_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("classified summary") << 0;
        QTest::newRow("summary items") << 1;
        QTest::newRow("direct cost") << 2;
    }
    void previewButtons()
    {
        QFETCH(int, kind);
        LinkedDocument d;
        fillDocument(d.doc, kRows);
        d.doc.sheet().setText(11, 0, QStringLiteral("甲工程|建设方|张三|T|0|1|1|0.##"));
        auto w = makeWindow(kind, d.link());
        QStringList buttons;
        QString status;
        onModal<QPrintPreviewDialog>([&](QPrintPreviewDialog *p) {
            test::previewPages(p);
            buttons = test::previewButtons(p);
            status = test::previewStatus(p);
            const QString dir = qEnvironmentVariable("CALVEX_SCREENSHOTS");
            if (!dir.isEmpty())
                p->grab().save(dir + QStringLiteral("/summary-preview-%1.png").arg(kind));
            test::previewAction(p, QStringLiteral("关闭"))->trigger();
        });
        w->TBbtnPreview->trigger();
        for (const char *b : {"上一页", "下一页", "放大", "缩小", "显示边距", "打印", "实际大小", "关闭"})
            QVERIFY2(buttons.contains(QString::fromUtf8(b)), qPrintable(buttons.join(u',')));
        QVERIFY(!buttons.contains(QStringLiteral("页面设置")));
        QVERIFY2(status.startsWith(QStringLiteral("第 1 页 共 1 页")), qPrintable(status));
    }

    // A quantity, price or total wider than its column prints whole, inside its cell, in every report.
    void wideNumbersPrintWhole_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("classified summary") << 0;
        QTest::newRow("summary items") << 1;
        QTest::newRow("direct cost") << 2;
    }
    void wideNumbersPrintWhole()
    {
        QFETCH(int, kind);
        LinkedDocument d;
        fillDocument(d.doc, {
            {"1-1", "混凝土工程一层二层土方", "一层", "", "", "123456789.012345", "m3", "98765.43", "12193263111.26", "SUJ"},
            {"1-2", "长度页角门窗", "二层", "", "", "35.08704", "m2", "12345678.9", "433148946.66", "SUJ"},
            {"", "基础", "", "", "SUB\n一层=123456789.012345\n二层=35.08704", "", "\nm3\nm2", "", "", "SUB"},
        });
        d.doc.sheet().setText(11, 0, QStringLiteral("甲工程"));
        auto w = makeWindow(kind, d.link());
        if (kind == 1) // the SUJ items: the rows as they stand
            static_cast<TFrmTotalVar *>(w.get())->RadBtnSUJ->click();
        w->setupPreviewItems();
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
        QVERIFY(w->EjunGridPrinter1.exportPdf(pdf));
        QCOMPARE(pdfPages(pdf), 1);
        const QList<PdfWord> words = pdfWords(pdf, 1);
        const QList<PdfRule> rules = pdfRules(pdf, 1);
        const QStringList crossing = wordsCrossingRules(words, rules);
        QVERIFY2(crossing.isEmpty(), qPrintable(crossing.join(u'\n')));
        const PdfTable table = pdfTable(words, rules);
        const Sheet &report = w->report();
        QCOMPARE(table.rows.size(), report.rowCount());
        for (int r = 0; r < report.rowCount(); ++r) {
            QStringList expected;
            for (int c = 0; c < 7; ++c)
                expected << (c == 0 && r > 0 ? QString::number(r) : report.text(c, r).remove(u' '));
            QCOMPARE(table.rows[r], expected);
        }
        QString all;
        for (const QStringList &row : table.rows)
            all += row.join(QString());
        QVERIFY(all.contains(QStringLiteral("123456789.012")));
    }

    // The preview draws the report: the direct cost bill renders into a PDF with its title.
    void reportRendersToPdf()
    {
        LinkedDocument d;
        fillDocument(d.doc, kRows);
        d.doc.sheet().setText(11, 0, QStringLiteral("甲工程"));
        TFrmTotal w(d.link());
        w.setupPreviewItems();
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("bill.pdf"));
        QString error;
        QVERIFY2(w.EjunGridPrinter1.exportPdf(pdf, &error), qPrintable(error));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.size() > 1000);
        QVERIFY(f.read(5) == "%PDF-");
    }

    void exportThroughTheSaveDialog_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("sheetName");
        QTest::newRow("classified summary") << 0 << "工程量汇总表";
        QTest::newRow("summary items") << 1 << "工程量汇总表";
        QTest::newRow("direct cost") << 2 << "工程预(决)算书";
    }
    void exportThroughTheSaveDialog()
    {
        QFETCH(int, kind);
        QFETCH(QString, sheetName);
        QTemporaryDir home;
        qputenv("CALVEX_HOME", home.path().toUtf8());
        QTemporaryDir working; // the FilePath the user chose
        const QString chosenBefore = Settings::running().filePath;
        Settings::running().filePath = working.path();
        LinkedDocument d;
        fillDocument(d.doc, kRows);
        auto w = makeWindow(kind, d.link());

        QString title, folder, suffix;
        QStringList filters;
        onModal<QFileDialog>([&](QFileDialog *dialog) {
            title = dialog->windowTitle();
            folder = dialog->directory().absolutePath();
            suffix = dialog->defaultSuffix();
            filters = dialog->nameFilters();
            typeFileName(dialog, QStringLiteral("汇总"));
            static_cast<QDialog *>(dialog)->accept(); // the file dialog's own accept checks the name
            if (dialog->isVisible())
                dialog->reject(); // fails below instead of hanging
        });
        w->TBbtnExcel->trigger();
        qunsetenv("CALVEX_HOME");
        Settings::running().filePath = chosenBefore;
        QCOMPARE(title, QStringLiteral("导出到EXCEL"));
        QCOMPARE(folder, QDir(working.path()).absolutePath());
        QCOMPARE(suffix, QStringLiteral("xls"));
        QCOMPARE(filters, (QStringList{"Excel文件(*.xls)", "Excel文件(*.xlsx)"}));

        const QString path = working.filePath(QStringLiteral("汇总.xls"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.contains(QByteArray(reinterpret_cast<const char *>(sheetName.utf16()), sheetName.size() * 2)));
        // The report, header row and 序号 column included (the reader puts A1 at column 1, row 1);
        // number texts travel as numbers.
        Sheet read;
        QString error;
        QVERIFY2(WorkbookFile::read(path, 0, read, &error), qPrintable(error));
        QCOMPARE(read.rowCount(), w->report().rowCount() + 1);
        for (int r = 0; r < w->report().rowCount(); ++r) {
            for (int c = 1; c < 7; ++c) {
                const QString want = w->report().text(c, r);
                const QString got = read.text(c + 1, r + 1);
                if (const auto n = parseNumber(want))
                    QCOMPARE(double(numberOr(got, -1)), double(*n));
                else
                    QCOMPARE(got, want);
            }
        }
    }

    void exportCancelledWritesNothing()
    {
        QTemporaryDir home;
        qputenv("CALVEX_HOME", home.path().toUtf8());
        LinkedDocument d;
        fillDocument(d.doc, kRows);
        TFrmTotalSort w(d.link());
        bool opened = false;
        onModal<QFileDialog>([&](QFileDialog *dialog) {
            opened = true;
            typeFileName(dialog, QStringLiteral("不要"));
            dialog->reject();
        });
        w.TBbtnExcel->trigger();
        qunsetenv("CALVEX_HOME");
        QVERIFY(opened);
        QVERIFY(QDir(home.path()).entryList(QDir::Files).isEmpty());
        QVERIFY(d.host.messages.isEmpty());
    }

    // A file that cannot be written is reported, not passed over in silence.
    void exportFailureIsReported()
    {
        LinkedDocument d;
        fillDocument(d.doc, kRows);
        TFrmTotal w(d.link());
        QTemporaryDir dir;
        QVERIFY(!w.exportTo(dir.filePath(QStringLiteral("no/such/folder/x.xls"))));
        QCOMPARE(d.host.messages.size(), 1);
        QVERIFY(w.exportTo(dir.filePath(QStringLiteral("ok.xls"))));
        QCOMPARE(d.host.messages.size(), 1);
    }
};

CALVEX_TEST(ReportOutputTest)
#include "ReportOutputTest.moc"
