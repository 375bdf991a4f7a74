// The print commands of a document window: the PDF of the active document (with the recalculation
// before it), nothing printable, the no-printer message, and the preview whose page-setup button
// writes the settings and rebuilds the open preview at once.
#include "support/PdfProbe.h"
#include "support/PreviewProbe.h"
#include "support/MainWindowFixture.h"
#include "support/SmallDisk.h"
#include "support/TestRegistry.h"

#include "app/reports/PrintController.h"
#include "app/reports/TFrmPageSet.h"
#include "app/shell/MessageBoxes.h"
#include "app/shell/TFrmMain.h"
#include "app/sheet/TFrmChild.h"
#include "engine/config/PageInfo.h"
#include "engine/config/ProgramFolder.h"
#include "engine/sheet/RowKinds.h"
#include "grid/GridPrinter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <memory>

using namespace calvex;

namespace {

QString pdfText(const QString &pdf)
{
    return test::pdfText(pdf);
}

} // namespace

class PrintControllerTest : public QObject {
    Q_OBJECT
    test::MainWindowFixture fx;
    MessageBoxes::Script &script = fx.boxes;
    std::unique_ptr<TFrmMain> &main = fx.main;
    TFrmChild *child = nullptr;

    Sheet &sheet() { return child->document().sheet(); }
    // Rows laid out without evaluation: item names and formulas, no quantities yet.
    void layOut(int rows)
    {
        sheet().beginUpdate();
        for (int r = 1; r <= rows; ++r) {
            sheet().setText(Col::Code, r, QStringLiteral("B%1").arg(r));
            sheet().setText(Col::Name, r, QStringLiteral("混凝土%1").arg(r));
            sheet().setText(Col::Formula, r, QStringLiteral("%1*3").arg(r));
        }
        sheet().setText(Col::Kind, 0, QStringLiteral("办公楼|||办公楼工程量计算表|0|0|0|0.######"));
        sheet().endUpdate();
    }

private Q_SLOTS:
    void initTestCase()
    {
        fx.windowSize = {1280, 800};
        QVERIFY(fx.setUp());
    }
    void cleanupTestCase()
    {
        fx.tearDown();
        fx.realBoxes();
    }
    void init()
    {
        child = fx.restartWithDocument();
        QVERIFY(child);
    }
    void cleanup()
    {
        child = nullptr;
        fx.tearDown();
    }

    void pdfOfTheDocument()
    {
        layOut(12);
        const QString pdf = fx.home.filePath(QStringLiteral("doc.pdf"));
        QVERIFY(PrintController::exportPdfTo(child, pdf));
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("办公楼工程量计算表")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("工程名称：办公楼")));
        QVERIFY(text.contains(QStringLiteral("混凝土12")));
        // Recalc is on by default: the quantities were computed before printing.
        QCOMPARE(sheet().text(Col::Quantity, 12), QStringLiteral("36"));
        QVERIFY(text.contains(QStringLiteral("36")));
        // The report grid is emptied when the job ends; the sheet keeps its rows.
        QCOMPARE(child->reportSheet().rowCount(), 0);
        QCOMPARE(sheet().text(Col::Name, 12), QStringLiteral("混凝土12"));
        QVERIFY(script.texts.isEmpty());
    }

    void nothingPrintable()
    {
        const QString pdf = fx.home.filePath(QStringLiteral("empty.pdf"));
        QVERIFY(!PrintController::exportPdfTo(child, pdf));
        QCOMPARE(script.texts, QStringList{QStringLiteral("\"Calvex工程量计算稿\"未发现可以打印的内容!")});
        QVERIFY(!QFile::exists(pdf));
    }

    // The window says why a PDF could not be written, and the PDF that was there stays.
    void pdfOnAFullDisk()
    {
        CALVEX_NEED_SMALL_DISK(disk, 8 * 1024 * 1024);
        layOut(12);
        const QString pdf = disk.filePath(QStringLiteral("报表.pdf"));
        QVERIFY(PrintController::exportPdfTo(child, pdf));
        const QByteArray before = fx.bytesOf(pdf);
        QVERIFY(disk.fill());
        QVERIFY(!PrintController::exportPdfTo(child, pdf));
        QCOMPARE(script.texts, QStringList{QStringLiteral("磁盘已满，无法写入文件：") + pdf});
        QCOMPARE(fx.bytesOf(pdf), before);
        QCOMPARE(disk.files(), QStringList{QStringLiteral("报表.pdf")});
    }

    void printWithoutPrinter()
    {
        if (GridPrinter::printerInstalled())
            QSKIP("this machine has a printer");
        layOut(3);
        PrintController::print(child);
        QCOMPARE(script.texts, QStringList{PrintController::noPrinterText()});
        QCOMPARE(sheet().text(Col::Quantity, 1), QString()); // stopped before anything was prepared
    }

    // The preview's buttons and status bar: next page moves the page shown, show margins draws the
    // guides, actual size zooms to 100 %, print goes on to the print dialog (or, without a printer, to
    // the no-printer message), close ends it.
    void previewButtonsAndStatusBar()
    {
        layOut(90);
        QStringList buttons;
        QString statusFirst, statusNext;
        QImage plain, withMargins;
        QString zoom;
        bool printDialogOpened = false;
        int step = 0;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *dialog = qobject_cast<QPrintDialog *>(modal)) {
                printDialogOpened = true;
                dialog->reject();
                return;
            }
            auto *preview = qobject_cast<QPrintPreviewDialog *>(modal);
            if (!preview || step++ != 0)
                return;
            poll.stop();
            buttons = test::previewButtons(preview);
            statusFirst = test::previewStatus(preview);
            plain = test::previewPages(preview);
            test::previewAction(preview, QStringLiteral("显示边距"))->trigger();
            withMargins = test::previewPages(preview);
            test::previewAction(preview, QStringLiteral("下一页"))->trigger();
            QTest::qWait(50);
            statusNext = test::previewStatus(preview);
            test::previewAction(preview, QStringLiteral("实际大小"))->trigger();
            QTest::qWait(50);
            zoom = preview->findChild<QToolBar *>()->findChild<QComboBox *>()->currentText();
            const QString dir = qEnvironmentVariable("CALVEX_SCREENSHOTS");
            if (!dir.isEmpty())
                preview->grab().save(dir + QStringLiteral("/sheet-preview.png"));
            poll.start(20);
            test::previewAction(preview, QStringLiteral("打印"))->trigger();
            test::previewAction(preview, QStringLiteral("关闭"))->trigger();
        });
        poll.start(20);
        PrintController::preview(child);
        poll.stop();
        for (const char *b : {"上一页", "下一页", "放大", "缩小", "显示边距", "页面设置", "打印", "实际大小", "关闭"})
            QVERIFY2(buttons.contains(QString::fromUtf8(b)), qPrintable(buttons.join(u',')));
        QVERIFY(!buttons.contains(QStringLiteral("Print")));
        const auto pages = QRegularExpression(QStringLiteral("第 1 页 共 (\\d+) 页")).match(statusFirst);
        QVERIFY2(pages.hasMatch(), qPrintable(statusFirst));
        QVERIFY(pages.captured(1).toInt() >= 2);
        QVERIFY2(statusNext.startsWith(QStringLiteral("第 2 页 共 %1 页").arg(pages.captured(1))), qPrintable(statusNext));
        QVERIFY(plain != withMargins);
        QCOMPARE(zoom, QStringLiteral("100%"));
        if (GridPrinter::printerInstalled()) {
            QVERIFY(printDialogOpened);
            QVERIFY(script.texts.isEmpty());
        } else {
            QVERIFY(!printDialogOpened);
            QCOMPARE(script.texts, QStringList{PrintController::noPrinterText()});
        }
    }

    void previewPageSetupRebuilds()
    {
        layOut(30);
        QImage before, after;
        QPageLayout::Orientation orientationAfter = QPageLayout::Landscape;
        QString setupActionText;
        int step = 0;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *preview = qobject_cast<QPrintPreviewDialog *>(modal)) {
                auto *widget = preview->findChild<QPrintPreviewWidget *>();
                if (step == 0) {
                    ++step;
                    before = widget->grab().toImage();
                    for (QToolBar *bar : preview->findChildren<QToolBar *>())
                        for (QAction *a : bar->actions())
                            if (a->text() == QStringLiteral("页面设置")) {
                                setupActionText = a->text();
                                QTimer::singleShot(0, a, &QAction::trigger);
                            }
                    if (setupActionText.isEmpty())
                        preview->reject();
                } else if (step == 2) {
                    ++step;
                    QTest::qWait(50);
                    after = widget->grab().toImage();
                    orientationAfter = widget->orientation();
                    const QString dir = qEnvironmentVariable("CALVEX_SCREENSHOTS");
                    if (!dir.isEmpty()) {
                        before.save(dir + QStringLiteral("/preview-before.png"));
                        preview->grab().save(dir + QStringLiteral("/preview-after.png"));
                    }
                    preview->reject();
                }
            } else if (auto *setup = qobject_cast<TFrmPageSet *>(modal); setup && step == 1) {
                ++step;
                setup->RBtnPortrait->setChecked(true);
                setup->SpinLeft->setValue(40);
                setup->BtnOK->click();
            }
        });
        poll.start(20);
        PrintController::preview(child);
        poll.stop();
        QCOMPARE(setupActionText, QStringLiteral("页面设置"));
        QCOMPARE(step, 3);
        const PageInfo written = PageInfo::read(configFilePath());
        QCOMPARE(written.orientation, 1);
        QCOMPARE(written.left, 40);
        QCOMPARE(orientationAfter, QPageLayout::Portrait);
        QVERIFY(!before.isNull() && !after.isNull());
        QVERIFY(before != after);
        QCOMPARE(child->reportSheet().rowCount(), 0);
    }
};

CALVEX_TEST(PrintControllerTest)
#include "PrintControllerTest.moc"
