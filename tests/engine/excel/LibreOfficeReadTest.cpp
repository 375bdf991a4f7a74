// .xls files as LibreOffice reads them (converted to CSV by soffice): a small workbook and one large
// enough for its compound file to need DIFAT sectors, every cell text back unchanged.
#include "support/LinuxTools.h"
#include "support/TestRegistry.h"

#include "engine/excel/WorksheetContent.h"
#include "engine/excel/XlsWriter.h"
#include "engine/sheet/Sheet.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace calvex;

// Each data row writes an .xls of that size, has soffice convert it to CSV and compares every cell
// text.
class LibreOfficeReadTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyTextBack_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("overSevenMegabytes");
        // 10 rows stay small. 60000 rows of two 40-character texts push the file past 7 MiB, which
        // the test uses as the sign that the compound file needs DIFAT sectors.
        QTest::newRow("small") << 10 << false;
        QTest::newRow("DIFAT sectors") << 60000 << true;
    }

    void everyTextBack()
    {
        CALVEX_NEEDS_LINUX_TOOL("LibreOffice");
        QFETCH(int, rows);
        QFETCH(bool, overSevenMegabytes);
        // A test machine without soffice on PATH skips the test instead of failing it.
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty())
            QSKIP("LibreOffice (libreoffice-calc-nogui) is not installed");

        // Column 0 and row 0 stay empty; two texts a row, each different, 40 characters long.
        Sheet s(3, rows + 1);
        // The expected CSV starts with the empty row 0 (three empty fields). Each data row then
        // gives an empty first field and the two texts.
        QString expected = QStringLiteral(",,\n");
        for (int r = 1; r <= rows; ++r) {
            // leftJustified pads to exactly 40 characters. For example, r = 1 gives 项目1 plus 37
            // padding characters, and "part 1 部位" plus 31 x, so the row numbers keep every text
            // distinct.
            const QString a = QStringLiteral("项目%1").arg(r).leftJustified(40, QChar(0x91CF));
            const QString b = QStringLiteral("part %1 部位").arg(r).leftJustified(40, u'x');
            s.setText(1, r, a);
            s.setText(2, r, b);
            expected += QLatin1Char(',') + a + QLatin1Char(',') + b + QLatin1Char('\n');
        }
        QTemporaryDir dir;
        const QString xls = dir.filePath(QStringLiteral("book.xls"));
        QString error;
        QVERIFY2(XlsWriter::write(WorksheetContent::fromSheet(s, QStringLiteral("S")), xls, &error), qPrintable(error));
        // Each data row must land on its side of the 7 MiB line; otherwise the large case would
        // not test what it names.
        QCOMPARE(QFileInfo(xls).size() > 7 * 1024 * 1024, overSevenMegabytes);

        QProcess p;
        // A profile inside the temporary directory keeps soffice away from the user's own profile.
        // In the filter options, 44 and 34 are the character codes of comma and double quote.
        p.start(soffice, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString(),
                          QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                          QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), QStringLiteral("--outdir"),
                          dir.path(), xls});
        // 240 s leaves room for the 60000-row file; a timeout fails the test.
        QVERIFY(p.waitForFinished(240000));
        QFile csv(dir.filePath(QStringLiteral("book.csv")));
        // When no CSV appears, soffice's stderr becomes the failure message.
        QVERIFY2(csv.open(QIODevice::ReadOnly), qPrintable(QString::fromUtf8(p.readAllStandardError())));
        QString text = QString::fromUtf8(csv.readAll());
        // CR is removed so only LF ends lines. Counting rows + 1 lines catches lost or extra rows
        // before the full comparison.
        text.remove(QLatin1Char('\r'));
        QCOMPARE(text.count(QLatin1Char('\n')), rows + 1);
        QVERIFY(text == expected);
    }
};

CALVEX_TEST(LibreOfficeReadTest)
#include "LibreOfficeReadTest.moc"
