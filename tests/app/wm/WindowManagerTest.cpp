// The program under a window manager (openbox on a virtual X display), driven with real clicks and
// keys: the "=" panel stays open and keeps the half-typed formula while its tabs are clicked or
// switched with Ctrl+Tab; tool windows offer no minimise or maximise, keep their size when their title
// bar is double-clicked, and open below the menus and tool bars. With CALVEX_SCREENSHOT_DIR set the
// screen is saved at each step.
#include "app/calc/TFrmDebugAuto.h"
#include "app/calc/TPageFun.h"
#include "app/sheet/TFrmChild.h"
#include "app/shell/TFrmMain.h"
#include "engine/sheet/RowKinds.h"
#include "grid/SheetGrid.h"
#include "support/MainWindowFixture.h"
#include "support/TestRegistry.h"
#include "support/XDesktop.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using namespace calvex;
namespace X = calvex::test::XDesktop;

class WindowManagerTest : public QObject {
    Q_OBJECT

    test::MainWindowFixture fx;
    std::unique_ptr<TFrmMain> &main = fx.main;

    // A click on the middle of a cell of the sheet.
    static bool clickCell(TFrmChild *child, int col, int row)
    {
        const QRect cell = child->EGrid->cellRect(col, row);
        return X::click(child->EGrid->viewport()->mapToGlobal(cell.center()));
    }
    // Opens the "=" panel the way a user does: click the formula cell of row 1, type 2+, then "=".
    static bool openPanelAfterTyping(TFrmChild *child)
    {
        if (!clickCell(child, Col::Formula, 1) || !X::type(QStringLiteral("2+")) || !X::key(QStringLiteral("equal")))
            return false;
        return QTest::qWaitFor([&] { return child->PageFun->isVisible(); }, 3000);
    }
    // Runs a command that opens a modeless window; the new visible top-level window (not a menu), or null.
    QWidget *openToolWindow(const QString &command)
    {
        const QList<QWidget *> before = QApplication::topLevelWidgets();
        main->action(command)->trigger();
        QWidget *window = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!before.contains(w) && w->isVisible() && !qobject_cast<QMenu *>(w))
                window = w;
        return window;
    }
    // Nothing committed, the editor still open with what was typed, no diagnosis window.
    static void formulaStillBeingTyped(TFrmChild *child)
    {
        QVERIFY2(child->EGrid->isEditing(), "the cell editor was closed");
        QCOMPARE(child->EGrid->editorLineEdit()->text(), QStringLiteral("2+"));
        QCOMPARE(child->document().sheet().text(Col::Formula, 1), QString());
        QCOMPARE(child->document().sheet().text(Col::Quantity, 1), QString());
        QVERIFY2(!TFrmDebugAuto::instance(), "the diagnosis window opened");
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (const QString reason = X::skipReason(); !reason.isEmpty())
            QSKIP(qPrintable(reason));
        fx.windowSize = {1100, 700};
        QVERIFY(fx.setUp());
    }
    void cleanupTestCase()
    {
        fx.tearDown();
        fx.realBoxes();
    }
    void init()
    {
        QVERIFY(fx.restart());
        main->move(0, 0);
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
    }
    void cleanup()
    {
        delete TFrmDebugAuto::instance();
        fx.tearDown();
    }

    // A freshly opened panel: a click on any of its tabs shows that tab and nothing else happens.
    void equalsPanelTabsTakeClicks_data()
    {
        QTest::addColumn<int>("tab");
        QTest::newRow("工程变量") << 1;
        QTest::newRow("自定义变量") << 2;
        QTest::newRow("系统函数 (already shown)") << 0;
    }
    void equalsPanelTabsTakeClicks()
    {
        QFETCH(int, tab);
        TFrmChild *child = main->NewDocument();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        QVERIFY(openPanelAfterTyping(child));
        X::screenshot(QStringLiteral("wm-panel-open"));
        TPageFun *panel = child->PageFun;
        QTabBar *tabs = panel->tabBar();
        QVERIFY(X::click(tabs->mapToGlobal(tabs->tabRect(tab).center())));
        X::screenshot(QStringLiteral("wm-panel-tab-%1").arg(tab));
        QVERIFY2(panel->isVisible(), "the panel closed");
        QCOMPARE(panel->currentIndex(), tab);
        formulaStillBeingTyped(child);
        // The list of the tab shown has the keyboard: an arrow key moves in it, not in the sheet.
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(focus && (panel->currentWidget()->isAncestorOf(focus) || panel->currentWidget() == focus),
                 focus ? qPrintable(focus->metaObject()->className() + (u' ' + focus->objectName())) : "no focus");

        // Escape leaves the panel; the formula is still being typed and can be finished.
        QVERIFY(X::key(QStringLiteral("Escape")));
        QVERIFY(!panel->isVisible());
        formulaStillBeingTyped(child);
        QVERIFY(X::type(QStringLiteral("3")) && X::key(QStringLiteral("Return")));
        QCOMPARE(child->document().sheet().text(Col::Quantity, 1), QStringLiteral("5"));
    }

    // With two documents open, Ctrl+Tab inside the panel switches its tabs, not the document, and
    // commits nothing.
    void ctrlTabInThePanelWithTwoDocuments()
    {
        TFrmChild *other = main->NewDocument();
        TFrmChild *child = main->NewDocument();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        QCOMPARE(main->activeChild(), child);
        QVERIFY(openPanelAfterTyping(child));
        QVERIFY(X::key(QStringLiteral("ctrl+Tab")));
        X::screenshot(QStringLiteral("wm-panel-ctrl-tab"));
        QCOMPARE(main->activeChild(), child);
        QVERIFY2(child->PageFun->isVisible(), "the panel closed");
        QCOMPARE(child->PageFun->currentIndex(), 1);
        formulaStillBeingTyped(child);
        QVERIFY(X::key(QStringLiteral("ctrl+Tab")));
        QCOMPARE(child->PageFun->currentIndex(), 2);
        formulaStillBeingTyped(child);
        QCOMPARE(other->document().sheet().text(Col::Formula, 1), QString());
    }

    // Tool windows: the window manager offers neither minimise (it would take the whole program with
    // it) nor maximise; a double-click on the title bar leaves the window as it was, the program
    // showing.
    void toolWindowsKeepTheirSize_data()
    {
        QTest::addColumn<QString>("command");
        for (const char *name : {"MenSign", "MenFormatTool", "MenKeyBorard", "MenFindText", "MenCheckWork", "MenVarList",
                                 "MenChapter", "MenFiltrate", "MenSumTotal", "MenTheory", "MenTSF", "MenSZCalc",
                                 "MenHelp", "MenGjGcl", "MenDoor", "MenHeat", "MenSysFun"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void toolWindowsKeepTheirSize()
    {
        QFETCH(QString, command);
        TFrmChild *child = main->NewDocument();
        QWidget *window = openToolWindow(command);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTest::qWait(300); // the window manager has framed it
        const QString allowed = X::property(window->winId(), QStringLiteral("_NET_WM_ALLOWED_ACTIONS"));
        QVERIFY2(allowed.contains(QLatin1String("_NET_WM_ACTION_CLOSE")), qPrintable(allowed));
        for (const char *action : {"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"})
            QVERIFY2(!allowed.contains(QLatin1String(action)), qPrintable(command + u' ' + allowed));

        const QRect frame = window->frameGeometry();
        const QRect inner = window->geometry();
        QVERIFY2(inner.top() > frame.top(), "no title bar");
        QVERIFY(X::click(QPoint(frame.center().x(), (frame.top() + inner.top()) / 2), 2));
        QTest::qWait(300);
        X::screenshot(QStringLiteral("wm-tool-") + command);
        QCOMPARE(window->size(), inner.size());
        QVERIFY(window->isVisible() && !window->isMinimized());
        QVERIFY(main->isVisible() && !main->isMinimized());
        QPointer<QWidget> guard(window);
        window->close();
        QTRY_VERIFY(!guard || !guard->isVisible());
        child->document().modified = 0;
    }

    // Modal dialogs (the editors of the library and of the formula entries, the options): the window
    // manager offers no minimise, which would hide the whole program behind a dialog that still holds
    // the input, and the dialog has the keyboard.
    void modalDialogsOfferNoMinimise_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("定额库维护") << "MenDekMake";
        QTest::newRow("自定义变量") << "MenCustomFun";
        QTest::newRow("选项") << "MenOption";
        QTest::newRow("关于") << "MenAbout";
    }
    void modalDialogsOfferNoMinimise()
    {
        QFETCH(QString, command);
        main->NewDocument();
        QAction *action = main->action(command);
        QVERIFY(action);
        QString allowed;
        bool seen = false, active = false;
        QTimer::singleShot(0, main.get(), [&] {
            QWidget *dialog = nullptr;
            if (QTest::qWaitFor([&] { return (dialog = QApplication::activeModalWidget()) != nullptr; }, 5000)
                && QTest::qWaitForWindowExposed(dialog)) {
                QTest::qWait(300); // the window manager has framed it
                allowed = X::property(dialog->winId(), QStringLiteral("_NET_WM_ALLOWED_ACTIONS"));
                active = QTest::qWaitForWindowActive(dialog);
                X::screenshot(QStringLiteral("wm-modal-") + command);
                seen = true;
            }
            if (dialog)
                dialog->close();
        });
        action->trigger();
        QVERIFY2(seen, "no modal dialog came up");
        QVERIFY2(allowed.contains(QLatin1String("_NET_WM_ACTION_CLOSE")), qPrintable(allowed));
        QVERIFY2(!allowed.contains(QLatin1String("_NET_WM_ACTION_MINIMIZE")), qPrintable(allowed));
        QVERIFY2(active, "the dialog does not have the keyboard");
        main->activeChild()->document().modified = 0;
    }

    // The palettes open inside the workspace: their frames, title bars included, stay clear of the
    // menus and the tool bar.
    void palettesOpenBelowTheToolBar_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("符号") << "MenSign";
        QTest::newRow("格式") << "MenFormatTool";
    }
    void palettesOpenBelowTheToolBar()
    {
        QFETCH(QString, command);
        main->NewDocument();
        QWidget *window = openToolWindow(command);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTest::qWait(300);
        X::screenshot(QStringLiteral("wm-placed-") + command);
        const QRect frame = window->frameGeometry();
        const int toolBarBottom = main->TBarOrd->mapToGlobal(QPoint(0, main->TBarOrd->height())).y();
        const QRect menus(main->menuBar()->mapToGlobal(QPoint(0, 0)), main->menuBar()->size());
        QVERIFY2(frame.top() >= toolBarBottom, qPrintable(QStringLiteral("%1 < %2").arg(frame.top()).arg(toolBarBottom)));
        QVERIFY(!frame.intersects(menus));
        window->close();
        main->activeChild()->document().modified = 0;
    }
};

CALVEX_TEST(WindowManagerTest)
#include "WindowManagerTest.moc"
