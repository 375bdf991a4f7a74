// Text typed into a cell and not yet confirmed with Enter: every save path stores it in the file, and
// every way of closing counts it as a change and asks before it is lost. The file on disk is read
// back after each step.
#include "app/sheet/TFrmChild.h"
#include "app/shell/DocumentLifecycle.h"
#include "app/shell/TFrmMain.h"
#include "engine/config/Settings.h"
#include "engine/sheet/RowKinds.h"
#include "grid/SheetGrid.h"
#include "support/MainWindowFixture.h"
#include "support/TestRegistry.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

using namespace calvex;
using calvex::test::MainWindowFixture;

namespace {
// The text left uncommitted in the editor in every test here; the checks compare the saved cell,
// the sheet and the editor against it, so it must differ from the 旧 that makeDocument puts in row
// 1.
const QString kTyped = QStringLiteral("未提交");
}

class TestTypedTextKept : public QObject, MainWindowFixture {
    Q_OBJECT

    // A saved document holding 旧 in row 1, opened in a window with 未提交 typed into row 2.
    TFrmChild *documentWithTypedText(const QString &path)
    {
        // A failed setup returns nullptr, so the caller's QVERIFY(child) stops the test instead of
        // it using a missing window.
        if (!makeDocument(path, QStringLiteral("旧")))
            return nullptr;
        // OpenDocument takes its file from the scripted dialog, so the path has to be queued
        // before the call.
        dialogs.answers = {path};
        main->OpenDocument();
        TFrmChild *child = main->activeChild();
        // typeWithoutEnter leaves the editor open; if it fails, the helper returns nullptr just as
        // a failed open does.
        if (!child || !typeWithoutEnter(child, Col::Name, 2, kTyped))
            return nullptr;
        return child;
    }
    bool activateMain()
    {
        // Keyboard shortcuts sent to the editor only reach the window's actions once the main
        // window is active; qWaitForWindowActive returns false if that does not happen in time.
        main->activateWindow();
        return QTest::qWaitForWindowActive(main.get());
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(setUp()); }
    void cleanupTestCase() { tearDown(); }
    void init() { QVERIFY(restart()); }
    void cleanup() { tearDown(); }

    // how is the object name of the action to trigger, or one of the two special ways "Ctrl+S" and
    // "auto-save"; titled false starts from NewDocument, so the save has to ask for a file.
    void everySavePathStoresTheOpenEditor_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("titled");
        QTest::newRow("保存 menu item") << "MenSave" << true;
        QTest::newRow("tool button") << "TBBtnSave" << true;
        QTest::newRow("Ctrl+S in the editor") << "Ctrl+S" << true;
        QTest::newRow("first save of an untitled document") << "MenSave" << false;
        QTest::newRow("另存为") << "MenSaveAs" << true;
        QTest::newRow("close question, yes") << "MenClose" << true;
        QTest::newRow("close question of an untitled document, yes") << "MenClose" << false;
        QTest::newRow("auto-save of an untitled document") << "auto-save" << false;
    }
    void everySavePathStoresTheOpenEditor()
    {
        QFETCH(QString, how);
        QFETCH(bool, titled);
        const QString path = doc(QStringLiteral("d.Fac"));
        // Where the document ends up: the file chosen in the dialog when it has none or moves.
        const QString target = titled && how != QLatin1String("MenSaveAs") ? path : doc(QStringLiteral("新.Fac"));
        TFrmChild *child = nullptr;
        if (titled) {
            child = documentWithTypedText(path);
        } else {
            child = main->NewDocument();
            // The result is not checked here; the isEditing check below catches a failed typing
            // for this branch too.
            typeWithoutEnter(child, Col::Name, 2, kTyped);
        }
        QVERIFY(child);
        QVERIFY(child->EGrid->isEditing());
        // The document counts no change while the text is only in the editor, so whatever gets
        // saved must come from the open editor itself.
        QCOMPARE(child->document().modified, 0); // nothing committed yet
        // The QPointer turns null when the window is deleted, which tells a close apart from a
        // save that leaves the window open.
        QPointer<TFrmChild> watched(child);
        // Fresh scripts drop answers left from the open; Yes answers the close question, and the
        // dialog answer is used only where a save dialog appears.
        boxes = MessageBoxes::Script();
        boxes.answers = {QMessageBox::Yes};
        dialogs = FileDialogs::Script();
        dialogs.answers = {target};

        if (how == QLatin1String("Ctrl+S")) {
            QVERIFY(activateMain());
            QTest::keyClick(child->EGrid->editorLineEdit(), Qt::Key_S, Qt::ControlModifier);
        } else if (how == QLatin1String("auto-save")) {
            Settings::running().saveHint = 1;
            // The auto-save timer slot is called directly, so the test does not wait for a timer.
            child->TimerAutoSaveTimer();
        } else {
            main->action(how)->trigger();
        }
        // Lets pending events run, among them the deferred deletion of a closed window.
        QTest::qWait(0);

        // cellOf reads the file back from disk, not from the window.
        QCOMPARE(cellOf(target, Col::Name, 2), kTyped);
        if (titled)
            QCOMPARE(cellOf(target, Col::Name, 1), QStringLiteral("旧"));
        if (how == QLatin1String("MenClose")) {
            // Answering Yes to the close question saves and then closes the window.
            QVERIFY(watched.isNull());
        } else {
            QVERIFY(watched);
            // After the save the editor text is committed into the sheet, and the modified count
            // is back to 0.
            QCOMPARE(watched->document().sheet().text(Col::Name, 2), kTyped);
            QCOMPARE(watched->document().modified, 0);
        }
    }

    // Three ways of closing times three answers gives nine rows.
    void closingAsksAboutTheOpenEditor_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        for (const char *how : {"关闭", "Ctrl+W", "main window close box"}) {
            QTest::addRow("%s, cancel", how) << QString::fromUtf8(how) << QMessageBox::Cancel;
            QTest::addRow("%s, no", how) << QString::fromUtf8(how) << QMessageBox::No;
            QTest::addRow("%s, yes", how) << QString::fromUtf8(how) << QMessageBox::Yes;
        }
    }
    void closingAsksAboutTheOpenEditor()
    {
        QFETCH(QString, how);
        QFETCH(QMessageBox::StandardButton, answer);
        const QString path = doc(QStringLiteral("c.Fac"));
        TFrmChild *child = documentWithTypedText(path);
        QVERIFY(child);
        // The bytes on disk before closing; No and Cancel must leave them unchanged.
        const QByteArray before = bytesOf(path);
        QPointer<TFrmChild> watched(child);
        boxes = MessageBoxes::Script();
        boxes.answers = {answer};

        if (how == QLatin1String("Ctrl+W")) {
            QVERIFY(activateMain());
            QTest::keyClick(child->EGrid->editorLineEdit(), Qt::Key_W, Qt::ControlModifier);
        } else if (how == QLatin1String("main window close box")) {
            // Closing the main window asks about each open document before it goes.
            main->close();
        } else {
            main->action(QStringLiteral("MenClose"))->trigger();
        }
        QTest::qWait(0);

        // Exactly one question appears, naming the file, even though the modified count is still
        // 0.
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("Calvex工程量计算稿文件：\n\n") + path
                                          + QStringLiteral("\n\n内容已被更改,在关闭前保存此文件吗?")});
        // Cancel keeps the window; both No and Yes close it.
        QCOMPARE(watched.isNull(), answer != QMessageBox::Cancel);
        if (answer == QMessageBox::Yes) {
            QCOMPARE(cellOf(path, Col::Name, 2), kTyped);
        } else {
            QCOMPARE(bytesOf(path), before);
        }
        if (answer == QMessageBox::Cancel) {
            // Nothing changes: the user goes on typing where they were.
            QVERIFY(watched->EGrid->isEditing());
            QCOMPARE(watched->EGrid->editorLineEdit()->text(), kTyped);
            // A cancelled close of the main window leaves it on screen.
            QVERIFY(main->isVisible());
        }
    }

    void anEditorHoldingTheCellsOwnTextIsNoChange()
    {
        const QString path = doc(QStringLiteral("same.Fac"));
        QVERIFY(makeDocument(path, QStringLiteral("旧")));
        // Opened straight from the path, so no dialog answer is needed.
        TFrmChild *child = DocumentLifecycle::openPath(*main, path, 0);
        QVERIFY(child);
        child->EGrid->setCurrentCell(Col::Name, 1);
        QVERIFY(child->EGrid->openEditor());
        // An editor opened on a cell holds that cell's own text, so there is nothing pending.
        QVERIFY(!child->EGrid->hasPendingEdit());
        child->EGrid->cancelEditor();
        // The unit drop-down closing empty leaves its cell as it was, so an empty one is no change either.
        child->EGrid->setCurrentCell(Col::Unit, 1);
        QVERIFY(child->EGrid->openEditor());
        QVERIFY(!child->EGrid->hasPendingEdit());
        QPointer<TFrmChild> watched(child);
        main->action(QStringLiteral("MenClose"))->trigger();
        QTest::qWait(0);
        // With nothing pending, the window closes without asking.
        QVERIFY(boxes.texts.isEmpty());
        QVERIFY(watched.isNull());
    }
};

CALVEX_TEST(TestTypedTextKept)
#include "TestTypedTextKept.moc"
