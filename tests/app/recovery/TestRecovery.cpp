// Recovery snapshots in the main window: a modified window gets a snapshot, saving or closing it
// removes the snapshot, a normal end leaves nothing; at start-up the dialog 文档恢复 lists what a
// run that did not end normally left, 恢复 opens the chosen snapshots captioned with their original
// path (or a new untitled name) and marked modified, 放弃 deletes them after a confirmation, and
// what is neither is offered again.
#include "app/sheet/TFrmChild.h"
#include "app/shell/FileDialogs.h"
#include "app/shell/MessageBoxes.h"
#include "app/shell/RecoveryController.h"
#include "app/shell/TFrmMain.h"
#include "app/shell/TFrmRecover.h"
#include "engine/config/ProgramFolder.h"
#include "engine/config/Settings.h"
#include "engine/gridfile/TZcGridFile.h"
#include "engine/recovery/RecoverySession.h"
#include "engine/sheet/RowKinds.h"
#include "support/LeftRun.h"
#include "support/MainWindowFixture.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

using namespace calvex;
using namespace std::chrono_literals;

class TestRecovery : public QObject {
    Q_OBJECT

    test::MainWindowFixture fx;
    MessageBoxes::Script &boxes = fx.boxes;
    FileDialogs::Script &dialogs = fx.dialogs;
    std::unique_ptr<TFrmMain> &main = fx.main;
    const QString &docs = fx.docs;

    static QString folder() { return RecoveryRecord::defaultFolder(); }
    static QStringList files() { return QDir(folder()).entryList(QDir::Files | QDir::Hidden); }
    static QStringList records() { return QDir(folder()).entryList({QStringLiteral("*.rec")}, QDir::Files); }

    // One tick of the controller, its writes finished and collected.
    void tick()
    {
        main->recovery().tick();
        main->recovery().session().waitForIdle();
        main->recovery().tick();
        main->recovery().session().waitForIdle();
    }
    static void type(TFrmChild *child, const QString &text)
    {
        child->document().sheet().inputText(Col::Name, 1, text);
    }
    // The caption and item name of row 1 of every snapshot this run keeps.
    static QStringList snapshots()
    {
        QStringList list;
        for (const QString &file : records()) {
            RecoveryRecord record;
            RecoveryRecord::read(QDir(folder()).filePath(file), record);
            Sheet sheet;
            TZcGridFile(sheet).LoadFromFile(QDir(folder()).filePath(record.snapshotFile));
            list << record.caption + u':' + sheet.text(Col::Name, 1);
        }
        list.sort();
        return list;
    }
    void leaveTwoDocuments()
    {
        const QString run = QStringLiteral("20261201093000000-4242");
        QVERIFY(test::leaveRun(folder(), run, 1, docs + QStringLiteral("/一号楼.Fac"), docs + QStringLiteral("/一号楼.Fac"),
                               QStringLiteral("一号楼的改动"), QDateTime(QDate(2026, 12, 1), QTime(9, 31, 5))));
        QVERIFY(test::leaveRun(folder(), run, 2, QStringLiteral("未命名文件3"), QString(), QStringLiteral("新文档的改动"),
                               QDateTime(QDate(2026, 12, 1), QTime(9, 30, 0))));
    }

private Q_SLOTS:
    void initTestCase()
    {
        fx.windowSize = {900, 600};
        QVERIFY(fx.setUp());
    }
    void cleanupTestCase()
    {
        fx.tearDown();
        fx.realBoxes();
    }
    void init()
    {
        QDir(folder()).removeRecursively();
        QVERIFY(fx.restart());
        main->recovery().setMinimumGap(0ms);
    }
    void cleanup()
    {
        fx.tearDown();
        // A normal end leaves nothing of this run.
        QVERIFY2(files().isEmpty(), qPrintable(files().join(u' ')));
    }

    void snapshotsFollowTheWindow()
    {
        TFrmChild *a = main->NewDocument();
        TFrmChild *b = main->NewDocument();
        tick();
        QVERIFY(records().isEmpty()); // nothing typed yet

        type(a, QStringLiteral("甲"));
        type(b, QStringLiteral("乙"));
        tick();
        QCOMPARE(snapshots(), (QStringList{QStringLiteral("未命名文件1:甲"), QStringLiteral("未命名文件2:乙")}));

        // Saving removes the window's snapshot; the other stays.
        main->MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(a->parentWidget()));
        dialogs.answers = {docs + QStringLiteral("/甲.Fac")};
        QVERIFY(main->SaveDocument());
        tick();
        QCOMPARE(snapshots(), QStringList{QStringLiteral("未命名文件2:乙")});

        // Typing again after the save: a new snapshot under the saved path.
        type(a, QStringLiteral("甲二"));
        tick();
        QCOMPARE(snapshots(), (QStringList{docs + QStringLiteral("/甲.Fac:甲二"), QStringLiteral("未命名文件2:乙")}));

        // Closing without saving removes it too.
        boxes.answers = {QMessageBox::No};
        QPointer<TFrmChild> watched(b);
        b->parentWidget()->close();
        QTest::qWait(0);
        QVERIFY(watched.isNull());
        main->recovery().session().waitForIdle();
        QCOMPARE(snapshots(), QStringList{docs + QStringLiteral("/甲.Fac:甲二")});
        QVERIFY(boxes.texts.size() == 1); // the close question only: snapshots never speak
    }

    void dialogListsLeftSnapshots()
    {
        leaveTwoDocuments();
        LeftSnapshots left;
        TFrmRecover dialog(left);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("文档恢复"));
        QCOMPARE(dialog.LBxFiles->topLevelItemCount(), 2);
        // Newest first: file name, original path, time of the snapshot.
        QTreeWidgetItem *first = dialog.LBxFiles->topLevelItem(0), *second = dialog.LBxFiles->topLevelItem(1);
        QCOMPARE(first->text(0), QStringLiteral("一号楼.Fac"));
        QCOMPARE(first->text(1), docs + QStringLiteral("/一号楼.Fac"));
        QCOMPARE(first->text(2), QStringLiteral("2026-12-01 09:31:05"));
        QCOMPARE(second->text(0), QStringLiteral("未命名文件3"));
        QCOMPARE(second->text(2), QStringLiteral("2026-12-01 09:30:00"));
        QCOMPARE(dialog.BtnRecover->text(), QStringLiteral("恢复"));
        QCOMPARE(dialog.BtnDiscard->text(), QStringLiteral("放弃"));
        dialog.resize(640, 260);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QString shot = qEnvironmentVariable("CALVEX_SCREENSHOTS");
        if (!shot.isEmpty())
            dialog.grab().save(shot + QStringLiteral("/recovery-dialog.png"));

        // Nothing checked: neither button acts.
        first->setCheckState(0, Qt::Unchecked);
        second->setCheckState(0, Qt::Unchecked);
        QVERIFY(!dialog.BtnRecover->isEnabled() && !dialog.BtnDiscard->isEnabled());
        const QList<LeftSnapshot> entries = left.entries();
        for (const LeftSnapshot &e : entries)
            left.discard(e);
    }

    void recoverOpensChosenSnapshots()
    {
        leaveTwoDocuments();
        main->NewDocument(); // 未命名文件1 exists already
        {
            LeftSnapshots left;
            TFrmRecover dialog(left);
            QTest::mouseClick(dialog.BtnRecover, Qt::LeftButton);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            const QList<TFrmChild *> opened = main->recovery().restore(dialog.chosen());
            QCOMPARE(opened.size(), 2);
            QCOMPARE(opened[0]->caption(), docs + QStringLiteral("/一号楼.Fac"));
            QCOMPARE(opened[0]->document().sheet().text(Col::Name, 1), QStringLiteral("一号楼的改动"));
            QCOMPARE(opened[1]->caption(), QStringLiteral("未命名文件2"));
            QCOMPARE(opened[1]->document().sheet().text(Col::Name, 1), QStringLiteral("新文档的改动"));
            for (TFrmChild *child : opened)
                QCOMPARE(child->document().modified, 1);
            QCOMPARE(main->documentWindows().size(), 3);
            QVERIFY(main->action(QStringLiteral("MenSave"))->isEnabled());
            if (const QString shot = qEnvironmentVariable("CALVEX_SCREENSHOTS"); !shot.isEmpty()) {
                main->MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(opened[0]->parentWidget()));
                QTest::qWait(50);
                main->grab().save(shot + QStringLiteral("/recovery-restored.png"));
            }
        }
        // Taken over by this run: not offered to another start, and kept under the new captions.
        QVERIFY(LeftSnapshots().entries().isEmpty());
        QCOMPARE(snapshots(), (QStringList{docs + QStringLiteral("/一号楼.Fac:一号楼的改动"),
                                           QStringLiteral("未命名文件2:新文档的改动")}));
        tick(); // nothing changed since: no new write, the adopted snapshots stay
        QCOMPARE(records().size(), 2);
    }

    void discardAsksAndUncheckedStay_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<int>("leftAfter");
        QTest::newRow("confirmed") << QMessageBox::Yes << 1;
        QTest::newRow("not confirmed") << QMessageBox::No << 2;
    }
    void discardAsksAndUncheckedStay()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(int, leftAfter);
        leaveTwoDocuments();
        {
            LeftSnapshots left;
            TFrmRecover dialog(left);
            dialog.LBxFiles->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
            boxes.answers = {answer};
            dialog.BtnDiscardClick();
            QCOMPARE(boxes.texts, QStringList{TFrmRecover::discardQuestion()});
            QVERIFY(dialog.chosen().isEmpty());
        }
        LeftSnapshots again;
        QCOMPARE(again.entries().size(), leftAfter);
        QCOMPARE(again.entries().last().record.caption, QStringLiteral("未命名文件3"));
        QVERIFY(main->documentWindows().isEmpty());
        // Leave the folder as a normal end would: nothing of the dead run.
        const QList<LeftSnapshot> entries = again.entries();
        for (const LeftSnapshot &e : entries)
            again.discard(e);
    }
};

CALVEX_TEST(TestRecovery)
#include "TestRecovery.moc"
