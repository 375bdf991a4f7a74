// Recovery snapshots in the main window: a modified window gets a snapshot, saving or closing it
// removes the snapshot, a normal end leaves nothing; at start-up the dialog 文档恢复 lists what a
// run that did not end normally left, 恢复 opens the chosen snapshots captioned with their original
// path (or a new untitled name) and marked modified, 放弃 deletes them after a confirmation, and
// what is neither is offered again.
#include "app/sheet/TFrmChild.h"
#include "app/shell/DocumentLifecycle.h"
#include "app/shell/FileDialogs.h"
#include "app/shell/MessageBoxes.h"
#include "app/shell/RecoveryController.h"
#include "app/shell/TFrmMain.h"
#include "app/shell/TFrmRecover.h"
#include "engine/config/ProgramFolder.h"
#include "engine/config/Settings.h"
#include "engine/gridfile/TZcGridFile.h"
#include "engine/recovery/RecoverySession.h"
#include "engine/recovery/SnapshotTracker.h"
#include "engine/sheet/RowKinds.h"
#include "support/LeftRun.h"
#include "support/MainWindowFixture.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFileInfo>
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

    // A draft as another program leaves it: quantities stored with the draft's format "0.##", no row
    // heights, a wrapped three-line item name, and a SUB row over the rows below it.
    static Sheet twoStoreyDraft()
    {
        Sheet sheet(12, 6);
        sheet.setText(Col::Kind, 0, QStringLiteral("|||工程量计算表|0|0|0|0.##"));
        sheet.setText(Col::Formula, 1, QStringLiteral("SUB"));
        const char *rows[][4] = {{"砖墙\n外墙\n一层", "一层", "1.2345*2", "2.47"},
                                 {"砖墙", "一层", "3.3333", "3.33"},
                                 {"砖墙", "二层", "2.2222", "2.22"}};
        for (int i = 0; i < 3; ++i) {
            sheet.setText(Col::Name, 2 + i, QString::fromUtf8(rows[i][0]));
            sheet.setText(Col::Part, 2 + i, QString::fromUtf8(rows[i][1]));
            sheet.setText(Col::Formula, 2 + i, QString::fromUtf8(rows[i][2]));
            sheet.setText(Col::Quantity, 2 + i, QString::fromUtf8(rows[i][3]));
        }
        return sheet;
    }
    // What the window shows of a draft: every row's height, then after 刷新 (F9) the summary lines.
    QStringList lookAndRecalc(TFrmChild *child)
    {
        QStringList seen;
        const Sheet &sheet = child->document().sheet();
        for (int r = 0; r < sheet.rowCount(); ++r)
            seen << QString::number(sheet.rowHeight(r));
        main->MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(child->parentWidget()));
        main->MenRefurbishClick();
        seen << sheet.text(Col::Formula, 1);
        return seen;
    }

    // Restoring takes the way of opening: the draft's quantity format and row heights hold in the
    // restored window as in the same file opened, so a recalculation gives the same summary lines.
    void restoredSnapshotOpensAsTheFileDoes()
    {
        const QString path = docs + QStringLiteral("/二层楼.Fac");
        Sheet draft = twoStoreyDraft();
        QVERIFY(TZcGridFile(draft).SaveToFile(path));
        QVERIFY(test::leaveSheet(folder(), QStringLiteral("20261201093000000-4242"), 1, path, path, draft,
                                 QDateTime(QDate(2026, 12, 1), QTime(9, 31))));

        TFrmChild *opened = DocumentLifecycle::openPath(*main, path, 0);
        QVERIFY(opened);
        const QStringList asOpened = lookAndRecalc(opened);
        QCOMPARE(asOpened.constLast(), QStringLiteral("SUB\r\n一层=5.8\r\n二层=2.22"));
        QVERIFY2(asOpened[2].toInt() > asOpened[3].toInt(), qPrintable(asOpened.join(u' '))); // three lines
        opened->document().modified = 0;
        fx.closeWindow(opened);

        LeftSnapshots left;
        const QList<TFrmChild *> restored = main->recovery().restore(left.entries());
        QCOMPARE(restored.size(), 1);
        QCOMPARE(restored[0]->caption(), path);
        QCOMPARE(restored[0]->document().modified, 1);
        QCOMPARE(restored[0]->document().quantityFormat, QStringLiteral("0.##"));
        QCOMPARE(lookAndRecalc(restored[0]), asOpened);
        // The snapshot's own file is no document of the user's.
        QCOMPARE(main->recentFiles(), QStringList{path});
    }

    // Started with a file (a double-click), then 恢复 for that file's snapshot: the restored window
    // takes the place of the file's window. A window that already holds changes of its own is never
    // closed for it: the snapshot then opens as a new untitled document.
    void restoreTakesTheStartedFilesPlace_data()
    {
        QTest::addColumn<bool>("changedBefore");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("file as on disk") << false << QStringList{QStringLiteral("楼.Fac")};
        QTest::newRow("file already changed") << true << QStringList{QStringLiteral("楼.Fac"), QStringLiteral("未命名文件1")};
    }
    void restoreTakesTheStartedFilesPlace()
    {
        QFETCH(bool, changedBefore);
        QFETCH(QStringList, captions);
        const QString path = docs + QStringLiteral("/楼.Fac");
        QVERIFY(fx.makeDocument(path, QStringLiteral("磁盘上的内容")));
        QVERIFY(test::leaveRun(folder(), QStringLiteral("20261201093000000-4242"), 1, path, path,
                               QStringLiteral("快照的改动"), QDateTime(QDate(2026, 12, 1), QTime(9, 31))));
        main.reset();
        QVERIFY(fx.startMain({path}));
        QCOMPARE(main->documentWindows().size(), 1);
        TFrmChild *started = main->documentWindows().constFirst();
        if (changedBefore)
            type(started, QStringLiteral("启动后的改动"));

        LeftSnapshots left;
        const QList<TFrmChild *> restored = main->recovery().restore(left.entries());
        QCOMPARE(restored.size(), 1);
        QTest::qWait(0);
        QStringList shown, names;
        for (TFrmChild *child : main->documentWindows()) {
            shown << QFileInfo(child->caption()).fileName();
            names << child->document().sheet().text(Col::Name, 1);
            QCOMPARE(child->document().modified, 1);
        }
        QCOMPARE(shown, captions);
        QVERIFY(names.contains(QStringLiteral("快照的改动")));
        QCOMPARE(names.contains(QStringLiteral("启动后的改动")), changedBefore);
        QCOMPARE(main->activeChild(), restored[0]);
    }

    // With the real cadence: a change is kept within two seconds; changes that go on are kept again
    // only after ten.
    void snapshotsKeepUpWithTyping()
    {
        main->recovery().setMinimumGap(SnapshotTracker::kMinimumGap);
        TFrmChild *a = main->NewDocument();
        type(a, QStringLiteral("第一次"));
        QTRY_COMPARE_WITH_TIMEOUT(snapshots(), QStringList{QStringLiteral("未命名文件1:第一次")}, 2000);
        type(a, QStringLiteral("第二次"));
        QTest::qWait(3000);
        QCOMPARE(snapshots(), QStringList{QStringLiteral("未命名文件1:第一次")});
        QTRY_COMPARE_WITH_TIMEOUT(snapshots(), QStringList{QStringLiteral("未命名文件1:第二次")}, 9000);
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
