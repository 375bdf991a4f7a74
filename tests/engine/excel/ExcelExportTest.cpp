// The sheet exported as it prints: print options, borders from (1, 1), no row-kind column, formats.
#include "support/TestRegistry.h"
#include "support/LinuxTools.h"

#include "ExcelTestSupport.h"
#include "engine/config/PageInfo.h"
#include "engine/config/Settings.h"
#include "engine/excel/ZipArchive.h"
#include "engine/sheet/SheetHost.h"
#include "engine/excel/ExcelExport.h"
#include "engine/excel/WorkbookFile.h"

#include <QBuffer>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace calvex;
using namespace calvex::test;

namespace {

QJsonArray row(const QJsonObject &dump, int r)
{
    QJsonArray out;
    for (const QJsonValue &cell : dump[QStringLiteral("cells")].toArray()[r].toArray())
        out.append(cell.toArray()[1]);
    return out;
}

QJsonArray borders(const QJsonObject &dump, int r, int c)
{
    return dump[QStringLiteral("formats")].toObject()[QStringLiteral("%1,%2").arg(r).arg(c)].toObject()
        [QStringLiteral("borders")].toArray();
}

const QJsonArray kTitles{"序号", "定额编号", "项目名称", "部位", "变量", "计算公式", "数量", "单位", "基价", "合价", "备注"};

} // namespace

class ExcelExportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The whole print copy: titles in the first row, no row-kind column, thin black lines around
    // every cell from row 1, column 1 on (not the title row, not the 序号 column), hidden price columns.
    void wholeSheet()
    {
        CALVEX_NEEDS_LINUX_TOOL("python3-xlrd");
        Settings settings;
        RecordingHost host;
        SheetDocument doc(&host, &settings);
        fillSampleDraft(doc);
        doc.sheet().setCurrent(5, 4);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.xls"));
        QString error;
        QVERIFY2(ExcelExport::run(doc, PageInfo(), path, &error), qPrintable(error));
        QCOMPARE(doc.sheet().currentCol(), 1);
        QCOMPARE(doc.sheet().currentRow(), 1);
        QCOMPARE(doc.sheet().colCount(), 12); // the sheet itself keeps its row-kind column

        const QJsonObject d = xlrdDump(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(d[QStringLiteral("name")].toString(), QStringLiteral("工程量计算稿"));
        QCOMPARE(d[QStringLiteral("ncols")].toInt(), 11);
        QCOMPARE(d[QStringLiteral("nrows")].toInt(), doc.sheet().rowCount());
        QCOMPARE(row(d, 0), kTitles);
        QCOMPARE(row(d, 1)[6].toDouble(), 50.0);
        // 序号 as printed: 1 … 5 over the print range, nothing below it.
        for (int r = 1; r <= 5; ++r)
            QCOMPARE(row(d, r)[0].toDouble(), double(r));
        QCOMPARE(row(d, 6)[0].toString(), QString());
        QCOMPARE(d[QStringLiteral("hidden")].toArray(), (QJsonArray{8, 9}));
        const QJsonArray thin{1, 1, 1, 1}, none{0, 0, 0, 0};
        QCOMPARE(borders(d, 1, 1), thin);
        QCOMPARE(borders(d, 4, 5), thin);
        QCOMPARE(borders(d, doc.sheet().rowCount() - 1, 10), thin); // down to the last row and column
        QCOMPARE(borders(d, 0, 1), none);
        QCOMPARE(borders(d, 1, 0), none);
        const QJsonObject palette = d[QStringLiteral("palette")].toObject();
        const int colour = d[QStringLiteral("formats")].toObject()[QStringLiteral("1,1")].toObject()
                               [QStringLiteral("borderColors")].toArray()[0].toInt();
        QCOMPARE(palette[QString::number(colour)].toArray(), (QJsonArray{0, 0, 0}));
    }

    // PrintSUB 1: only the title row and the SUB/SUN rows reach the workbook.
    void printSubOnly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("xls") << "sub.xls";
        QTest::newRow("xlsx") << "sub.xlsx";
    }

    void printSubOnly()
    {
        CALVEX_NEEDS_LINUX_TOOL("python3-xlrd");
        QFETCH(QString, name);
        Settings settings;
        settings.printSUB = 1;
        SheetDocument doc(nullptr, &settings);
        fillSampleDraft(doc);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QString error;
        QVERIFY2(ExcelExport::run(doc, PageInfo(), path, &error), qPrintable(error));
        const QJsonObject d = xlrdDump(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(d[QStringLiteral("nrows")].toInt(), 2);
        QCOMPARE(row(d, 0), kTitles);
        QCOMPARE(row(d, 1)[0].toDouble(), 1.0);
        QCOMPARE(row(d, 1)[2].toString(), QStringLiteral("墙体"));
        QCOMPARE(row(d, 1)[5].toString(), QStringLiteral("SUB\n一层=12.5\n二层=8"));

        Sheet back; // and our own reader agrees
        QVERIFY2(WorkbookFile::read(path, 0, back, &error), qPrintable(error));
        QCOMPARE(back.rowCount(), 3);
        QCOMPARE(back.text(3, 2), QStringLiteral("墙体"));
    }

    void csvOfThePrintRange()
    {
        Settings settings;
        SheetDocument doc(nullptr, &settings);
        fillSampleDraft(doc);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.csv"));
        QString error;
        QVERIFY2(ExcelExport::run(doc, PageInfo(), path, &error), qPrintable(error));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF\xE5\xBA\x8F")); // the UTF-8 byte-order mark, then 序
        const QString text = QString::fromUtf8(bytes.mid(3));
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        QCOMPARE(lines[0], QStringLiteral("序号,定额编号,项目名称,部位,变量,计算公式,数量,单位,基价,合价,备注"));
        QCOMPARE(lines[1], QStringLiteral("1,01-001,平整场地,一层,,12.5*4,50.00,m2,3.20,160.00,"));
        QVERIFY(text.contains(QStringLiteral("\r\n4,,墙体,,,\"SUB\r\n一层=12.5\r\n二层=8\",,\"\r\nm3\r\nm3\",,,\r\n")));
        // The print range ends at row 5, the last row with content.
        QVERIFY(text.endsWith(QStringLiteral("\r\n5,1e3,𠀀 rare,,,-0.001,-0.001,,,,123456789012345678\r\n")));
    }

    // The workbook prints like the report: A4, orientation and margins of the page setup, the title
    // row on every page, one page wide. Read back from both formats.
    void workbookPrintsLikeTheReport()
    {
        CALVEX_NEEDS_LINUX_TOOL("python3-xlrd");
        Settings settings;
        SheetDocument doc(nullptr, &settings);
        fillSampleDraft(doc);
        PageInfo page;
        page.orientation = 1; // portrait
        page.left = 20;
        page.up = 15;
        page.header = 10;
        QTemporaryDir dir;
        QString error;

        const QString xlsx = dir.filePath(QStringLiteral("page.xlsx"));
        QVERIFY2(ExcelExport::run(doc, page, xlsx, &error), qPrintable(error));
        QFile file(xlsx);
        QVERIFY(file.open(QIODevice::ReadOnly));
        ZipArchive zip;
        QVERIFY(zip.open(file.readAll()));
        QByteArray sheetXml, bookXml;
        QVERIFY(zip.read(QStringLiteral("xl/worksheets/sheet1.xml"), &sheetXml, &error));
        QVERIFY(zip.read(QStringLiteral("xl/workbook.xml"), &bookXml, &error));
        QVERIFY2(sheetXml.contains("<pageSetUpPr fitToPage=\"1\"/>"), sheetXml.constData());
        const QRegularExpressionMatch setup = QRegularExpression(QStringLiteral("<pageSetup ([^>]*)/>")).match(QString::fromUtf8(sheetXml));
        QVERIFY(setup.hasMatch());
        for (const char *attribute : {"paperSize=\"9\"", "orientation=\"portrait\"", "fitToHeight=\"0\""})
            QVERIFY2(setup.captured(1).contains(QLatin1String(attribute)), attribute);
        // Millimetres of the page setup in inches: left 20, right 13; the table 15 + 10 from the top
        // below the header at 15; 6 + 6 from the bottom above the footer at 6.
        const QRegularExpressionMatch margins = QRegularExpression(QStringLiteral(
            "<pageMargins left=\"([0-9.]+)\" right=\"([0-9.]+)\" top=\"([0-9.]+)\" bottom=\"([0-9.]+)\" "
            "header=\"([0-9.]+)\" footer=\"([0-9.]+)\"/>")).match(QString::fromUtf8(sheetXml));
        QVERIFY(margins.hasMatch());
        const double expectedMM[] = {20, 13, 25, 12, 15, 6};
        for (int i = 0; i < 6; ++i)
            QVERIFY2(qAbs(margins.captured(i + 1).toDouble() * 25.4 - expectedMM[i]) < 1e-9, qPrintable(margins.captured(0)));
        QVERIFY2(bookXml.contains(QStringLiteral("<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"0\">'工程量计算稿'!$1:$1</definedName>").toUtf8()),
                 bookXml.constData());

        const QString xls = dir.filePath(QStringLiteral("page.xls"));
        QVERIFY2(ExcelExport::run(doc, PageInfo(), xls, &error), qPrintable(error));
        QProcess p;
        p.start(systemPython(), {QStringLiteral("-c"), QStringLiteral(
            "import sys, xlrd\n"
            "b = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
            "n = b.name_obj_list[0]\n"
            "print(n.builtin, n.scope, n.result.kind, n.result.value[0].coords)\n"), xls});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QStringLiteral("1 0 -1 (0, 1, 0, 1, 0, 256)"));
    }

    // Names, parts and formulas wrap as in print, and a long one makes its row tall enough.
    void longTextsWrap()
    {
        CALVEX_NEEDS_LINUX_TOOL("python3-xlrd");
        Settings settings;
        SheetDocument doc(nullptr, &settings);
        fillSampleDraft(doc);
        doc.sheet().setText(Col::Name, 2, QStringLiteral("挖土方，人工挖沟槽，三类土，深度两米以内，含运土五十米以内，"
                                                         "余土外运十公里，回填夯实，场地平整，机械配合人工，含排水"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("wrap.xls"));
        QString error;
        QVERIFY2(ExcelExport::run(doc, PageInfo(), path, &error), qPrintable(error));
        const QJsonObject d = xlrdDump(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QJsonObject formats = d[QStringLiteral("formats")].toObject();
        for (const char *cell : {"1,2", "1,3", "1,5", "2,2"})
            QVERIFY2(formats[QLatin1String(cell)].toObject()[QStringLiteral("wrap")].toInt() == 1, cell);
        QCOMPARE(formats[QStringLiteral("1,7")].toObject()[QStringLiteral("wrap")].toInt(), 0);
        const int oneLine = d[QStringLiteral("heights")].toObject()[QStringLiteral("1")].toInt();
        const int tall = d[QStringLiteral("heights")].toObject()[QStringLiteral("2")].toInt();
        // 60 ideographs of 9 points need three lines or more in any column the sheet gives a name.
        QVERIFY2(tall >= 3 * (12 + 3) * 15, qPrintable(QStringLiteral("%1 twips, one line %2").arg(tall).arg(oneLine)));
    }

    void csvQuoting()
    {
        Sheet s(3, 2);
        s.setText(0, 0, QStringLiteral("a,b"));
        s.setText(1, 0, QStringLiteral("say \"hi\""));
        s.setText(2, 0, QStringLiteral("two\r\nlines"));
        s.setText(0, 1, QStringLiteral("plain"));
        QCOMPARE(ExcelExport::csv(s, 1),
                 QByteArray("\xEF\xBB\xBF\"a,b\",\"say \"\"hi\"\"\",\"two\r\nlines\"\r\nplain,,\r\n"));
    }

    // A text of many 64 KiB pieces: every line once, in order, up to the last row asked for.
    void csvOfManyPieces()
    {
        const int rows = 8000;
        Sheet s(2, rows + 1);
        QByteArray expected("\xEF\xBB\xBF");
        for (int r = 0; r < rows; ++r) {
            s.setText(0, r, QString::number(r));
            s.setText(1, r, QStringLiteral("第%1行的计算公式, 带逗号").arg(r));
            expected += QStringLiteral("%1,\"第%1行的计算公式, 带逗号\"\r\n").arg(r).toUtf8();
        }
        s.setText(0, rows, QStringLiteral("beyond the last row"));
        QVERIFY(expected.size() > 4 * 65536);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QVERIFY(ExcelExport::writeCsv(s, rows - 1, &out));
        QCOMPARE(out.data(), expected);
    }

    // A summary window's report grid under its own worksheet name.
    void summaryReport()
    {
        CALVEX_NEEDS_LINUX_TOOL("python3-xlrd");
        Sheet report(7, 2);
        report.setText(1, 0, QStringLiteral("定额编号"));
        report.setText(5, 1, QStringLiteral("3.75"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sum.xls"));
        QString error;
        QVERIFY2(ExcelExport::writeReport(report, ExcelExport::directCostSheetName(), path, &error), qPrintable(error));
        const QJsonObject d = xlrdDump(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(d[QStringLiteral("name")].toString(), QStringLiteral("工程预(决)算书"));
        QCOMPARE(row(d, 1)[5].toDouble(), 3.75);
    }
};

CALVEX_TEST(ExcelExportTest)
#include "ExcelExportTest.moc"
