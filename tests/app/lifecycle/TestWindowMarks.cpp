// What the main window shows about its documents: the document commands go off when the last window
// closes after the close question (answered in a real box, so the main window is activated again as
// it is for the user), and a window's caption and its Window menu entry carry " *" while there are
// unsaved changes.
#include "app/sheet/TFrmChild.h"
#include "app/shell/DocumentLifecycle.h"
#include "app/shell/TFrmMain.h"
#include "engine/sheet/RowKinds.h"
#include "grid/SheetGrid.h"
#include "support/BoxAnswerer.h"
#include "support/MainWindowFixture.h"
#include "support/TestRegistry.h"

#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTest>

using namespace calvex;
using calvex::test::BoxAnswerer;
using calvex::test::MainWindowFixture;

class TestWindowMarks : public QObject, MainWindowFixture {
    Q_OBJECT

    QStringList enabledDocumentCommands() const
    {
        QStringList on;
        for (const char *name : {"MenSave", "MenSaveAs", "MenUndo", "MenRedo", "MenCut", "MenCopy", "MenPause",
                                 "MenPrint", "MenPreview", "MenClose", "TBBtnSave", "TbarUndo", "TBbtnCut",
                                 "TBbtnPause", "TBbtnPrint"})
            if (main->action(QString::fromLatin1(name))->isEnabled())
                on << QString::fromLatin1(name);
        return on;
    }
    QString windowMenuEntry(TFrmChild *child) const
    {
        Q_EMIT main->MenItemWin->aboutToShow();
        for (QAction *a : main->MenItemWin->actions())
            if (a->text().contains(child->caption()))
                return a->text();
        return QString();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(setUp()); }
    void cleanupTestCase() { tearDown(); }
    void init() { QVERIFY(restart()); }
    void cleanup() { tearDown(); }

    void closingTheLastWindowDisablesTheDocumentCommands_data()
    {
        QTest::addColumn<QMessageBox::ButtonRole>("answer");
        QTest::addColumn<bool>("modified");
        QTest::newRow("modified, answered no") << QMessageBox::NoRole << true;
        QTest::newRow("modified, answered yes") << QMessageBox::YesRole << true;
        QTest::newRow("unmodified, no question") << QMessageBox::NoRole << false;
    }
    void closingTheLastWindowDisablesTheDocumentCommands()
    {
        QFETCH(QMessageBox::ButtonRole, answer);
        QFETCH(bool, modified);
        const QString path = doc(QStringLiteral("末.Fac"));
        QVERIFY(makeDocument(path, QStringLiteral("旧")));
        TFrmChild *child = DocumentLifecycle::openPath(*main, path, 0);
        QVERIFY(child);
        if (modified)
            setCell(child, Col::Name, 1, QStringLiteral("新"));
        QVERIFY(enabledDocumentCommands().contains(QStringLiteral("MenSave")));
        QPointer<TFrmChild> watched(child);
        realBoxes();
        BoxAnswerer answerer({answer});
        // The box going away activates the main window again, as the window system does; the
        // window's frame is deleted only a moment later.
        answerer.afterAnswer = [this] { QCoreApplication::postEvent(main.get(), new QEvent(QEvent::WindowActivate)); };
        main->action(QStringLiteral("MenClose"))->trigger();
        QTest::qWait(200);
        scriptedBoxes();

        QCOMPARE(answerer.seen.size(), modified ? 1 : 0);
        QVERIFY(watched.isNull());
        QCOMPARE(enabledDocumentCommands(), QStringList());
        main->FormActivate();
        QCOMPARE(enabledDocumentCommands(), QStringList());
        const QString kept = answer == QMessageBox::YesRole && modified ? QStringLiteral("新") : QStringLiteral("旧");
        QCOMPARE(cellOf(path, Col::Name, 1), kept);
    }

    void oneOfTwoWindowsClosedKeepsTheCommands()
    {
        main->NewDocument();
        TFrmChild *second = main->NewDocument();
        closeWindow(second);
        QVERIFY(enabledDocumentCommands().contains(QStringLiteral("MenSave")));
        QCOMPARE(main->documentWindows().size(), 1);
    }

    void captionMarksUnsavedChanges()
    {
        const QString path = doc(QStringLiteral("工程1.Fac"));
        QVERIFY(makeDocument(path, QStringLiteral("旧")));
        TFrmChild *child = DocumentLifecycle::openPath(*main, path, 0);
        QVERIFY(child);
        QCOMPARE(child->windowTitle(), path);
        QCOMPARE(windowMenuEntry(child), QStringLiteral("&1 ") + path);

        // Typing marks it before Enter; giving the text up unmarks it again.
        typeWithoutEnter(child, Col::Name, 2, QStringLiteral("新"));
        QCOMPARE(child->windowTitle(), path + QStringLiteral(" *"));
        child->EGrid->cancelEditor();
        QCOMPARE(child->windowTitle(), path);

        // A committed change stays marked until a save.
        typeWithoutEnter(child, Col::Name, 2, QStringLiteral("新"));
        QTest::keyClick(child->EGrid->editorLineEdit(), Qt::Key_Return);
        QCOMPARE(child->document().modified, 1);
        QCOMPARE(child->windowTitle(), path + QStringLiteral(" *"));
        QCOMPARE(windowMenuEntry(child), QStringLiteral("&1 ") + path + QStringLiteral(" *"));
        QCOMPARE(child->caption(), path); // the identity keeps no mark
        QVERIFY(main->SaveDocument());
        QCOMPARE(child->windowTitle(), path);
        QCOMPARE(cellOf(path, Col::Name, 2), QStringLiteral("新"));

        // Other changes mark it too (a row height), and an untitled window the same way.
        Q_EMIT child->EGrid->rowHeightChanged(3);
        QCOMPARE(child->windowTitle(), path + QStringLiteral(" *"));
        TFrmChild *untitled = main->NewDocument();
        QCOMPARE(untitled->windowTitle(), untitled->caption());
        untitled->EGrid->putCellValue(Col::Formula, 1, QStringLiteral("1+1"));
        QCOMPARE(untitled->windowTitle(), untitled->caption() + QStringLiteral(" *"));
    }

    void windowsWithMarks()
    {
        // Writes $CALVEX_SHOTS/window-marks.png: a modified window and a damaged one, cascaded so that
        // their own title bars show.
        const QString shots = qEnvironmentVariable("CALVEX_SHOTS");
        if (shots.isEmpty())
            QSKIP("set CALVEX_SHOTS to a folder to write the screenshot");
        const QString whole = doc(QStringLiteral("一号楼.Fac"));
        QVERIFY(makeDocument(whole, QStringLiteral("砖墙")));
        const QByteArray bytes = bytesOf(whole);
        const QString damaged = doc(QStringLiteral("二号楼.Fac"));
        QVERIFY(writeBytes(damaged, bytes.left(bytes.size() - 6)));
        TFrmChild *first = DocumentLifecycle::openPath(*main, whole, 0);
        QVERIFY(DocumentLifecycle::openPath(*main, damaged, 0));
        setCell(first, Col::Name, 2, QStringLiteral("改动"));
        main->action(QStringLiteral("MenCascade"))->trigger();
        QTest::qWait(100);
        QVERIFY(main->grab().save(shots + QStringLiteral("/window-marks.png")));
    }
};

CALVEX_TEST(TestWindowMarks)
#include "TestWindowMarks.moc"
