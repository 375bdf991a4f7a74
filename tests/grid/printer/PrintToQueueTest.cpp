// Printing on a real printer queue: the CUPS PDF printer CalvexPDF (scripts/start-cups.sh adds it).
// A draft is printed through the printer path (a QPrinter on the queue with copies, a page range and
// the report's orientation, and once through the system print dialog as it opens), and the printed
// PDF is compared with the PDF export: its pages, their size and orientation, and how every page
// looks, copies included. The printer's PDF is written again by Ghostscript, which does not keep the text layer of the
// embedded Chinese faces, so the pages are compared as pictures. Without the queue the test skips;
// CI sets CALVEX_REQUIRE_PRINTER, and there a missing queue fails.
#include "support/PdfProbe.h"
#include "support/TestRegistry.h"

#include "engine/config/IniFile.h"
#include "engine/config/Settings.h"
#include "engine/sheet/ProjectHeader.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/SheetDocument.h"
#include "grid/PrintReportJob.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTransform>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <pwd.h>
#include <unistd.h>

using namespace calvex;
using namespace calvex::test;

namespace {

const QString kQueue = QStringLiteral("CalvexPDF");

// cups-pdf writes into ~/PDF of the user who printed (the account's home, not $HOME).
QDir outputFolder()
{
    const passwd *pw = getpwuid(getuid());
    return QDir(QString::fromLocal8Bit(pw ? pw->pw_dir : "/root") + QStringLiteral("/PDF"));
}

// The PDF the queue writes for the next job: a file that was not there before and is complete.
QString waitForNewPdf(const QStringList &before)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 90000) {
        const QStringList now = outputFolder().entryList({QStringLiteral("*.pdf")}, QDir::Files);
        for (const QString &name : now) {
            if (before.contains(name))
                continue;
            const QString path = outputFolder().filePath(name);
            // cups-pdf writes the file and then sets its mode; wait until the PDF has its trailer.
            QFile f(path);
            if (f.open(QIODevice::ReadOnly) && f.size() > 0 && (f.seek(std::max<qint64>(0, f.size() - 64)), f.readAll().contains("%%EOF")))
                return path;
        }
        QTest::qWait(200);
    }
    return {};
}

QImage pageImage(const QString &pdf, int page, const QString &prefix)
{
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-gray"), QStringLiteral("-f"),
                                         QString::number(page), QStringLiteral("-l"), QString::number(page),
                                         QStringLiteral("-singlefile"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".pgm"));
}

// How unlike two page pictures are: the mean difference of their grey levels after both are shrunk
// to an eighth, so that how glyphs are rasterised counts little and where the ink lies counts.
double unlikeness(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 255;
    const QSize small = a.size() / 8;
    const QImage x = a.convertToFormat(QImage::Format_Grayscale8).scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage y = b.convertToFormat(QImage::Format_Grayscale8).scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    qint64 sum = 0;
    for (int r = 0; r < x.height(); ++r) {
        const uchar *p = x.constScanLine(r), *q = y.constScanLine(r);
        for (int c = 0; c < x.width(); ++c)
            sum += std::abs(int(p[c]) - int(q[c]));
    }
    return double(sum) / (double(x.width()) * x.height());
}

void draft(SheetDocument &doc)
{
    doc.applyNewSheetTemplate();
    Sheet &s = doc.sheet();
    s.beginUpdate();
    s.setRowCount(121);
    for (int r = 1; r <= 120; ++r) {
        s.setText(Col::Code, r, QStringLiteral("C%1").arg(r));
        s.setText(Col::Name, r, QStringLiteral("工程%1长度页角").arg(r));
        // Blocks of ten rows with long and short formulas in turn, so that each page looks unlike the next.
        s.setText(Col::Formula, r, QStringLiteral("L%1*4.1[长]").arg(r) + QStringLiteral("+1.5*2").repeated((r - 1) / 10 % 2 ? 12 : 0));
        s.setText(Col::Quantity, r, QStringLiteral("35.08704"));
        s.setText(Col::Unit, r, QStringLiteral("m2"));
    }
    ProjectHeader h;
    h.projectName = QStringLiteral("综合楼");
    h.write(s);
    s.endUpdate();
}

} // namespace

class PrintToQueueTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    bool haveQueue()
    {
        return !QPrinterInfo::printerInfo(kQueue).isNull();
    }

    // Compares the printed pages with `copies` collated copies of pages first..first+count-1 of the
    // export, one by one. A landscape page may come out turned onto portrait paper (the scheduler
    // turns it when the print dialog asked for landscape); it is turned back to be compared.
    void compareWithExport(const QString &printed, const QString &exported, int first, int count, int copies)
    {
        QCOMPARE(pdfPages(printed), count * copies);
        const QSizeF printedSize = pdfPageSize(printed), exportedSize = pdfPageSize(exported);
        const bool turned = (printedSize.width() > printedSize.height()) != (exportedSize.width() > exportedSize.height());
        QVERIFY2(qAbs(std::max(printedSize.width(), printedSize.height()) - 842) < 3, "A4 paper");
        const int exportedPages = pdfPages(exported);
        for (int i = 0; i < count * copies; ++i) {
            const int page = first + i % count;
            QImage a = pageImage(printed, i + 1, m_dir.filePath(QStringLiteral("printed")));
            const QImage b = pageImage(exported, page, m_dir.filePath(QStringLiteral("exported")));
            if (turned) {
                const QImage left = a.transformed(QTransform().rotate(-90)), right = a.transformed(QTransform().rotate(90));
                a = unlikeness(left, b) < unlikeness(right, b) ? left : right;
            }
            const double same = unlikeness(a, b);
            // Another page of the export looks clearly less like it.
            const int other = page < exportedPages ? page + 1 : page - 1;
            const double next = unlikeness(a, pageImage(exported, other, m_dir.filePath(QStringLiteral("other"))));
            QVERIFY2(next > 3 * same, qPrintable(QStringLiteral("printed page %1: unlike export page %2 by %3, page %4 by %5")
                                                     .arg(i + 1).arg(page).arg(same).arg(other).arg(next)));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsSet("CALVEX_KEEP_PDF")) {
            m_dir.setAutoRemove(false);
            qInfo("PDFs in %s", qPrintable(m_dir.path()));
        }
        if (!haveQueue()) {
            if (qEnvironmentVariableIsSet("CALVEX_REQUIRE_PRINTER"))
                QFAIL("the printer queue CalvexPDF is missing (scripts/start-cups.sh adds it)");
            QSKIP("no printer queue CalvexPDF on this machine");
        }
    }

    void copiesRangeAndOrientation_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::newRow("landscape") << 0;
        QTest::newRow("portrait") << 1;
    }
    void copiesRangeAndOrientation()
    {
        QFETCH(int, orientation);
        const QString ini = m_dir.filePath(QStringLiteral("ZorqConfig%1.ini").arg(orientation));
        QVERIFY(IniFile(ini).writeString(QStringLiteral("PageInfo"), QStringLiteral("Orientation"), QString::number(orientation)));
        SheetDocument doc;
        draft(doc);
        Settings settings;
        PrintReportJob job(doc.sheet(), settings, ini, nullptr);
        QVERIFY(job.prepare());
        const QString exported = m_dir.filePath(QStringLiteral("export%1.pdf").arg(orientation));
        QVERIFY(job.exportPdf(exported, nullptr));
        QVERIFY(pdfPages(exported) >= 3);

        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(kQueue);
        QCOMPARE(printer.outputFormat(), QPrinter::NativeFormat);
        printer.setCopyCount(2);
        printer.setCollateCopies(true);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        const QStringList before = outputFolder().entryList({QStringLiteral("*.pdf")}, QDir::Files);
        QVERIFY(job.printer().printOn(printer));
        const QString printed = waitForNewPdf(before);
        QVERIFY2(!printed.isEmpty(), "the queue wrote no PDF");
        compareWithExport(printed, exported, 2, 2, 2);
    }

    // Through the system print dialog as it opens: the queue, all pages, one copy.
    void throughThePrintDialog()
    {
        SheetDocument doc;
        draft(doc);
        Settings settings;
        PrintReportJob job(doc.sheet(), settings, QString(), nullptr);
        QVERIFY(job.prepare());
        const QString exported = m_dir.filePath(QStringLiteral("dialog-export.pdf"));
        QVERIFY(job.exportPdf(exported, nullptr));
        const int pages = pdfPages(exported);

        QString chosen;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget())) {
                poll.stop();
                chosen = dialog->printer()->printerName();
                dialog->accept();
            }
        });
        poll.start(50);
        const QStringList before = outputFolder().entryList({QStringLiteral("*.pdf")}, QDir::Files);
        QVERIFY(job.print(nullptr));
        poll.stop();
        QCOMPARE(chosen, kQueue); // the default queue
        const QString printed = waitForNewPdf(before);
        QVERIFY2(!printed.isEmpty(), "the queue wrote no PDF");
        compareWithExport(printed, exported, 1, pages, 1);
    }
};

CALVEX_TEST(PrintToQueueTest)
#include "PrintToQueueTest.moc"
