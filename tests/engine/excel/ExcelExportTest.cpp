// The sheet exported as it prints: print options, borders from (1, 1), no row-kind column, formats.
#include "support/TestRegistry.h"

#include "ExcelTestSupport.h"
#include "engine/config/Settings.h"
#include "engine/sheet/SheetHost.h"
#include "engine/excel/ExcelExport.h"
#include "engine/excel/WorkbookFile.h"

#include <QJsonArray>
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
        Settings settings;
        RecordingHost host;
        SheetDocument doc(&host, &settings);
        fillSampleDraft(doc);
        doc.sheet().setCurrent(5, 4);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.xls"));
        QString error;
        QVERIFY2(ExcelExport::run(doc, path, &error), qPrintable(error));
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
        QFETCH(QString, name);
        Settings settings;
        settings.printSUB = 1;
        SheetDocument doc(nullptr, &settings);
        fillSampleDraft(doc);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QString error;
        QVERIFY2(ExcelExport::run(doc, path, &error), qPrintable(error));
        const QJsonObject d = xlrdDump(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(d[QStringLiteral("nrows")].toInt(), 2);
        QCOMPARE(row(d, 0), kTitles);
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
        QVERIFY2(ExcelExport::run(doc, path, &error), qPrintable(error));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        QCOMPARE(lines[0], QStringLiteral("序号,定额编号,项目名称,部位,变量,计算公式,数量,单位,基价,合价,备注"));
        QCOMPARE(lines[1], QStringLiteral(",01-001,平整场地,一层,,12.5*4,50.00,m2,3.20,160.00,"));
        QVERIFY(text.contains(QStringLiteral(",,墙体,,,\"SUB\r\n一层=12.5\r\n二层=8\",,\"\r\nm3\r\nm3\",,,\r\n")));
        // The print range ends at row 5, the last row with content.
        QVERIFY(text.endsWith(QStringLiteral(",1e3,𠀀 rare,,,-0.001,-0.001,,,,123456789012345678\r\n")));
    }

    void csvQuoting()
    {
        Sheet s(3, 2);
        s.setText(0, 0, QStringLiteral("a,b"));
        s.setText(1, 0, QStringLiteral("say \"hi\""));
        s.setText(2, 0, QStringLiteral("two\r\nlines"));
        s.setText(0, 1, QStringLiteral("plain"));
        QCOMPARE(ExcelExport::csv(s, 1),
                 QByteArray("\"a,b\",\"say \"\"hi\"\"\",\"two\r\nlines\"\r\nplain,,\r\n"));
    }

    // A summary window's report grid under its own worksheet name.
    void summaryReport()
    {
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
