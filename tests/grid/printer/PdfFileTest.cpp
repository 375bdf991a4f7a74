// The PDF export as a file: on a full disk it fails with the cause and leaves the PDF that was there;
// through a link it writes the file the link points to; a pipe is refused and left a pipe.
#include "support/PdfProbe.h"
#include "support/SmallDisk.h"
#include "support/TestRegistry.h"

#include "engine/sheet/RowKinds.h"
#include "engine/sheet/SheetDocument.h"
#include "grid/GridPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace calvex;

namespace {

// Rows 1 to rows are filled and row 0 is left to the template, so the count is rows + 1. With tag
// "旧", row 1 gets the name "旧项目1", the formula "1*2" and the quantity "2".
void fillSheet(Sheet &s, int rows, const QString &tag)
{
    s.beginUpdate();
    s.setRowCount(rows + 1);
    for (int r = 1; r <= rows; ++r) {
        s.setText(Col::Name, r, tag + QStringLiteral("项目%1").arg(r));
        s.setText(Col::Formula, r, QStringLiteral("%1*2").arg(r));
        s.setText(Col::Quantity, r, QString::number(r * 2));
    }
    s.endUpdate();
}

// A file that cannot be opened yields the marker text rather than empty bytes, so a vanished PDF
// compares unequal to the saved one.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

class PdfFileTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The column leave is the number of bytes left free after the disk is filled. With 0 the
    // single page cannot start. With 16 KiB the 600-row export begins writing and then runs out.
    void fullDisk_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<qint64>("leave");
        QTest::newRow("one page, no room at all") << 3 << qint64(0);
        QTest::newRow("many pages, room runs out part-way") << 600 << qint64(16 * 1024);
    }
    void fullDisk()
    {
        QFETCH(int, rows);
        QFETCH(qint64, leave);
        CALVEX_NEED_SMALL_DISK(disk, 8 * 1024 * 1024);
        SheetDocument doc;
        doc.applyNewSheetTemplate();
        fillSheet(doc.sheet(), rows, QStringLiteral("旧"));
        GridPrinter printer;
        printer.setSheet(&doc.sheet());
        const QString pdf = disk.filePath(QStringLiteral("报表.pdf"));
        QString error;
        // The first export, with room to spare, is the baseline: its bytes are kept, and its text
        // must carry the old tag.
        QVERIFY2(printer.exportPdf(pdf, &error), qPrintable(error));
        const QByteArray old = contents(pdf);
        QVERIFY(test::pdfText(pdf).contains(QStringLiteral("旧项目1")));

        // The rows are rewritten with another tag, so any partly written or replaced file would
        // differ from the saved bytes.
        fillSheet(doc.sheet(), rows, QStringLiteral("新"));
        QVERIFY(disk.fill(leave));
        QVERIFY(!printer.exportPdf(pdf, &error));
        // The message must be exact: the fixed text followed by the full path.
        QCOMPARE(error, QStringLiteral("磁盘已满，无法写入文件：") + pdf);
        QCOMPARE(contents(pdf), old);
        // The disk holds only the PDF after the failure, so no leftover file may stay beside it.
        QCOMPARE(disk.files(), QStringList{QStringLiteral("报表.pdf")});

        // Once room is freed, the same printer exports again and the new text appears, so the
        // failure did not leave it unusable.
        disk.unfill();
        QVERIFY2(printer.exportPdf(pdf, &error), qPrintable(error));
        QVERIFY(test::pdfText(pdf).contains(QStringLiteral("新项目1")));
    }

    void linkAndPipe()
    {
        QTemporaryDir dir;
        SheetDocument doc;
        doc.applyNewSheetTemplate();
        fillSheet(doc.sheet(), 3, QStringLiteral("甲"));
        GridPrinter printer;
        printer.setSheet(&doc.sheet());
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("real")));
        const QString real = dir.filePath(QStringLiteral("real/a.pdf"));
        const QString link = dir.filePath(QStringLiteral("a.pdf"));
        // The link target is relative, so it resolves against the link's own directory and a.pdf
        // points at real/a.pdf.
        QVERIFY(QFile::link(QStringLiteral("real/a.pdf"), link));
        QString error;
        QVERIFY2(printer.exportPdf(link, &error), qPrintable(error));
        // The export must keep the link as a link and put the PDF into the file it points to.
        QVERIFY(QFileInfo(link).isSymbolicLink());
        QVERIFY(test::pdfText(real).contains(QStringLiteral("甲项目1")));

        const QString pipe = dir.filePath(QStringLiteral("pipe.pdf"));
        // This creates a named pipe. Opening it for writing with no reader would block, so the
        // export has to refuse it by its type.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
        QVERIFY(!printer.exportPdf(pipe, &error));
        QCOMPARE(error, QStringLiteral("“%1”不是普通文件，不能作为文件写入。").arg(pipe));
        struct stat st;
        // After the refusal the path must still be a FIFO, not replaced by a regular file.
        QCOMPARE(::stat(QFile::encodeName(pipe).constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
    }
};

CALVEX_TEST(PdfFileTest)
#include "PdfFileTest.moc"
