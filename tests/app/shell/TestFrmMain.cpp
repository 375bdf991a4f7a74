// The main window: caption, status panels, command table and user shortcuts, command enabling with
// no, one and two documents (and the closing form), single-instance tool windows, the exit question,
// PlayProgress, always on top, the desktop shortcut, the file association at start-up, window tiling.
#include "app/calculators/DraftButton.h"
#include "app/calculators/TFrmSZCalc.h"
#include "app/sheet/TFrmFind.h"
#include "app/sheet/TFrmFormatTool.h"
#include "app/sheet/TFrmChild.h"
#include "app/shell/DocumentLifecycle.h"
#include "app/shell/FileAssociation.h"
#include "app/shell/FileDialogs.h"
#include "app/shell/MessageBoxes.h"
#include "app/shell/MnemonicMenu.h"
#include "app/shell/TFrmMain.h"
#include "app/shell/TFrmSplash.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/SheetDocument.h"
#include "grid/SheetGrid.h"
#include "support/MainWindowFixture.h"
#include "support/TestRegistry.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTabWidget>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <memory>

using namespace calvex;

class TestFrmMain : public QObject {
    Q_OBJECT

    test::MainWindowFixture fx;
    MessageBoxes::Script &script = fx.boxes;
    std::unique_ptr<TFrmMain> &main = fx.main;

    bool enabled(const char *name) { return main->action(QString::fromLatin1(name))->isEnabled(); }

private Q_SLOTS:
    void initTestCase()
    {
        fx.windowSize = {1280, 800};
        QVERIFY(fx.setUp());
        // Every test starts from this configuration: the main window is started without restart().
        QVERIFY(fx.writeBytes(configFilePath(), "[ShortCut]\r\nAddRow=16468\r\nInsRow=0\r\n"));
    }
    void cleanupTestCase()
    {
        fx.tearDown();
        fx.realBoxes();
    }
    void init()
    {
        script = MessageBoxes::Script();
        QVERIFY(fx.startMain());
    }
    void cleanup()
    {
        script.answers = {QMessageBox::Yes};
        main->close();
        main.reset();
    }

    void captionPanelsAndCommandTable()
    {
        QCOMPARE(main->windowTitle(), QStringLiteral("Calvex工程量计算稿V2.69"));
        QCOMPARE(main->statusText(0), QStringLiteral("就绪"));
        QCOMPARE(main->statusText(4), QLocale::c().toString(QDate::currentDate(), QStringLiteral("yyyy年MM月dd日")));
        const int widths[] = {200, 260, 180, 300};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(main->statusPanel(i)->width(), widths[i]);
        QVERIFY(main->statusPanel(4)->width() >= 200);
        QVERIFY(main->ProgressBars->isHidden());
        QCOMPARE(main->ProgressBars->size(), QSize(199, 18));

        QCOMPARE(main->action("MenSaveAs")->text(), QStringLiteral("另存为(&A)..."));
        QCOMPARE(main->action("MenSubj")->text(), QStringLiteral("―"));
        QCOMPARE(main->action("QQContent")->text(), QStringLiteral("QQ 咨询(&Q)"));
        QCOMPARE(main->action("MenAddSub")->shortcut(), QKeySequence(Qt::Key_F1));
        QCOMPARE(main->action("MenT")->shortcut(), QKeySequence(QStringLiteral("Ctrl+5")));
        QCOMPARE(main->action("MenFiltrate")->shortcut(), QKeySequence(QStringLiteral("Ctrl+F3")));
        // the 86 of the table, 导出PDF, 审核对比 and 工程汇总
        QCOMPARE(main->menuItemNames().size(), 89);
        // The symbol menu is never shown, but its shortcuts belong to the window.
        QVERIFY(!main->menuBar()->actions().contains(main->S1->menuAction()));
        QVERIFY(main->actions().contains(main->action("MenXkh")));
        // [ShortCut] AddRow=16468 gives 添加行 Ctrl+T; InsRow=0 keeps Ctrl+I.
        QCOMPARE(main->action("MenNewRow")->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));
        QCOMPARE(main->action("MenInsertRow")->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));

        const QStringList buttons = main->toolButtonNames();
        QCOMPARE(buttons.size(), 38);
        QCOMPARE(buttons.mid(0, 3), (QStringList{"TBBtnNew", "TBBtnOpen", "TBBtnSave"}));
        QCOMPARE(buttons.last(), QStringLiteral("TBtnMm"));
        QCOMPARE(main->action("TBtnT")->toolTip(), QStringLiteral("吨(Ctrl+F5)"));
        QCOMPARE(main->action("TBBtnExit")->statusTip(), QStringLiteral("退出(Ctrl+X)"));
        QCOMPARE(main->action("BtnFontColor")->text(), QStringLiteral("字体颜色"));
        QVERIFY(main->action("BtnFontColor")->statusTip().isEmpty());
    }

    void commandStatesFollowDocumentWindows()
    {
        const char *const documentCommands[] = {"MenSave", "MenClose", "MenUndo", "MenFreezeGrid", "MenNewMulRow",
                                                "TBBtnSave", "TbarRedo", "BtnBgColor", "TBtnMm", "TBtnXkh"};
        const char *const alwaysOn[] = {"MenNew", "MenOpen", "MenExit", "MenEarthwork", "MenOption",
                                        "PMenShortKey", "MenShort", "MenStayOnTop", "MenHelp", "MenAbout",
                                        "TBBtnNew", "TBBtnExit", "MenFormatTool"};
        for (const char *name : documentCommands)
            QVERIFY2(!enabled(name), name);
        main->action("MenNew")->trigger();
        for (const char *name : documentCommands)
            QVERIFY2(enabled(name), name);
        main->action("MenNew")->trigger();
        const QList<TFrmChild *> windows = main->documentWindows();
        QCOMPARE(windows.size(), 2);
        QCOMPARE(windows[0]->windowTitle(), QStringLiteral("未命名文件1"));
        QCOMPARE(windows[1]->windowTitle(), QStringLiteral("未命名文件2"));
        // The closing form counts the closing window still: two windows keep the commands on ...
        main->UpdateCommandStates(true);
        QVERIFY(enabled("MenSave"));
        main->action("MenClose")->trigger();
        QCOMPARE(main->documentWindows().size(), 1);
        QVERIFY(enabled("MenSave"));
        // ... one does not.
        main->UpdateCommandStates(true);
        QVERIFY(!enabled("MenSave"));
        main->UpdateCommandStates();
        QVERIFY(enabled("MenSave"));
        main->action("MenClose")->trigger(); // closing the last window disables them through its close
        QTRY_COMPARE(main->documentWindows().size(), 0);
        for (const char *name : documentCommands)
            QVERIFY2(!enabled(name), name);
        for (const char *name : alwaysOn)
            QVERIFY2(enabled(name), name);
        main->action("MenNew")->trigger();
        QCOMPARE(main->documentWindows().first()->windowTitle(), QStringLiteral("未命名文件3"));
    }

    // The position panel follows the document in front: switching documents, rows inserted and taken
    // back by undo and redo, and closing the last document (the panel empties). "输入状态" stands only
    // while a cell editor is open.
    void statusBarFollowsTheActiveDocument()
    {
        auto activate = [this](TFrmChild *c) {
            main->MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(c->parentWidget()));
            QCOMPARE(main->activeChild(), c);
        };
        auto rowsText = [](TFrmChild *c) {
            return QStringLiteral("总行数:") + QString::number(c->document().sheet().rowCount() - 1);
        };
        TFrmChild *a = main->NewDocument();
        a->EGrid->setCurrentCell(2, 5);
        const QString atA = main->statusText(1);
        QVERIFY2(atA.startsWith(QStringLiteral("行:5  列:2  ") + rowsText(a)), qPrintable(atA));
        TFrmChild *b = main->NewDocument();
        b->EGrid->setCurrentCell(3, 7);
        QVERIFY(main->statusText(1).startsWith(QStringLiteral("行:7  列:3")));
        activate(a);
        QCOMPARE(main->statusText(1), atA);

        // Rows inserted, undone and redone: the count follows each step, the current cell staying.
        const QString before = rowsText(a);
        main->action("MenInsertRow")->trigger();
        const QString inserted = rowsText(a);
        QVERIFY(inserted != before);
        QTRY_VERIFY2(main->statusText(1).contains(inserted), qPrintable(main->statusText(1)));
        main->MenUndoClick();
        QTRY_VERIFY2(main->statusText(1).contains(before), qPrintable(main->statusText(1)));
        main->MenRedoClick();
        QTRY_VERIFY2(main->statusText(1).contains(inserted), qPrintable(main->statusText(1)));
        // Rows changing in a window behind leave the panel to the one in front.
        const QString shown = main->statusText(1);
        b->document().sheet().insertRows(10, 4);
        QTest::qWait(0);
        QCOMPARE(main->statusText(1), shown);

        // The state word: 输入状态 while the editor is open, 就绪 again however it closes.
        a->EGrid->setCurrentCell(Col::Name, 1);
        QVERIFY(a->EGrid->openEditor());
        QCOMPARE(main->statusText(0), QStringLiteral("输入状态"));
        a->EGrid->cancelEditor();
        QCOMPARE(main->statusText(0), QStringLiteral("就绪"));
        QVERIFY(a->EGrid->openEditor());
        a->EGrid->editorLineEdit()->setText(QStringLiteral("砖墙"));
        QVERIFY(a->EGrid->commitEditor());
        QCOMPARE(main->statusText(0), QStringLiteral("就绪"));

        // Closing: the other document's position, then nothing at all.
        for (TFrmChild *c : {a, b})
            c->document().modified = 0;
        a->parentWidget()->close();
        QTest::qWait(0);
        QVERIFY2(main->statusText(1).startsWith(QStringLiteral("行:7  列:3")), qPrintable(main->statusText(1)));
        b->parentWidget()->close();
        QTest::qWait(0);
        QCOMPARE(main->statusText(1), QString());
    }

    void singleInstanceToolWindowIsRestored()
    {
        main->action("MenSZCalc")->trigger();
        QPointer<TFrmSZCalc> first = TFrmSZCalc::instance();
        QVERIFY(first);
        first->showMinimized();
        main->action("MenSZCalc")->trigger();
        QCOMPARE(TFrmSZCalc::instance(), first.data());
        QVERIFY(!first->isMinimized());
        int count = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            count += qobject_cast<TFrmSZCalc *>(w) != nullptr;
        QCOMPARE(count, 1);
        first->close();
        QTRY_VERIFY(!first);
    }

    // A calculator opened from the menu writes into the document window that is active when its
    // button is pressed, and has the button off while no document is open.
    void calculatorWritesIntoActiveDocument()
    {
        main->action("MenSZCalc")->trigger();
        QPointer<TFrmSZCalc> calc = TFrmSZCalc::instance();
        QVERIFY(calc);
        QVERIFY(!calc->BtnDraft->isEnabled());
        main->NewDocument();
        TFrmChild *child = main->documentWindows().value(0);
        QVERIFY(child);
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(calc, &activate);
        QVERIFY(calc->BtnDraft->isEnabled());
        calc->TxtVar1->setText(QStringLiteral("10"));
        QTest::keyClick(calc->TxtVar1, Qt::Key_End);
        child->EGrid->setCurrentCell(Col::Name, 1);
        QTest::mouseClick(calc->BtnDraft, Qt::LeftButton);
        // The new sheet's current row is empty: the rows start there.
        const Sheet &sheet = child->document().sheet();
        QCOMPARE(sheet.text(Col::Name, 1), QStringLiteral("每个转角的路口面积"));
        QCOMPARE(sheet.text(Col::Quantity, 1), QStringLiteral("21.46"));
        QCOMPARE(sheet.text(Col::Quantity, 2), QStringLiteral("15.708"));
        QVERIFY(child->document().modified);
        child->document().modified = 0; // closing would ask where to save
        calc->close();
        QTRY_VERIFY(!calc);
    }

    // The modeless tool windows are owned by the main window with a window type the window manager
    // keeps above it (dialog or tool), so a click into the sheet does not bury them.
    void toolWindowsStayAboveTheMainWindow_data()
    {
        QTest::addColumn<QString>("command");
        for (const char *name : {"MenCheckWork", "MenVarList", "MenChapter", "MenFiltrate", "MenSumTotal", "MenSign",
                                 "MenKeyBorard", "MenFormatTool", "MenFindText", "MenTheory", "MenTSF",
                                 "MenSZCalc", "MenHelp", "diagnosis"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void toolWindowsStayAboveTheMainWindow()
    {
        QFETCH(QString, command);
        TFrmChild *child = main->NewDocument();
        const QList<QWidget *> before = QApplication::topLevelWidgets();
        if (command == QLatin1String("diagnosis")) {
            child->EGrid->setCurrentCell(5, 1);
            QVERIFY(child->EGrid->openEditor());
            child->EGrid->editorLineEdit()->setText(QStringLiteral("3*2[个数"));
            QVERIFY(child->EGrid->commitEditor()); // a failing formula opens the diagnosis
        } else {
            main->action(command)->trigger();
        }
        QWidget *window = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!before.contains(w) && w->isVisible() && !qobject_cast<QMenu *>(w))
                window = w;
        QVERIFY2(window, qPrintable(command));
        QCOMPARE(window->parentWidget(), main.get());
        QVERIFY2(window->windowType() == Qt::Dialog || window->windowType() == Qt::Tool,
                 qPrintable(QString::number(window->windowType(), 16)));
        // Chosen again while minimised, it comes back.
        if (command != QLatin1String("diagnosis")) {
            window->showMinimized();
            main->action(command)->trigger();
            QVERIFY(!window->isMinimized());
        }
        QPointer<QWidget> guard(window);
        window->close();
        QTRY_VERIFY(!guard || !guard->isVisible());
        child->document().modified = 0; // closing asks nothing
    }

    // Commands sit in the menus the Parts name for them.
    void commandsInTheirMenus_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("menu");
        const QList<QPair<const char *, const char *>> rows{
            {"MenSign", "编辑"}, {"MenVarList", "编辑"}, {"MenRefurbish", "编辑"}, {"MenChapter", "编辑"},
            {"MenProperties", "编辑"}, {"MenCheckWork", "工具"}, {"MenKeyBorard", "工具"}, {"MenSumTotal", "工具"},
            {"MenVarSum", "工具"}, {"MenZjf", "工具"}, {"MenFiltrate", "工具"}, {"MenEarthwork", "工具"},
            {"MenPeg", "工具"}, {"MenTheory", "工具"}, {"MenTSF", "工具"}, {"MenSZCalc", "工具"},
            {"MenOption", "数据"}, {"PMenShortKey", "数据"}};
        for (const auto &[command, menu] : rows)
            QTest::newRow(command) << QString::fromLatin1(command) << QString::fromUtf8(menu);
    }
    void commandsInTheirMenus()
    {
        QFETCH(QString, command);
        QFETCH(QString, menu);
        QMenu *holder = nullptr;
        for (QMenu *m : {main->MenItemFile, main->MenItemEdit, main->MenItemTools, main->MenItemData,
                         main->MenItemWin, main->MenItemHelp})
            if (m->actions().contains(main->action(command)))
                holder = m;
        QVERIFY(holder);
        QVERIFY2(holder->title().startsWith(menu), qPrintable(holder->title()));
    }

    // Every enabled item of every menu can be reached by its underlined letter: where several items
    // share one, repeated presses move through the enabled ones (disabled ones are passed over).
    void everyMenuItemReachableByItsLetter_data()
    {
        QTest::addColumn<bool>("withDocument");
        QTest::newRow("no document") << false;
        QTest::newRow("a document") << true;
    }
    void everyMenuItemReachableByItsLetter()
    {
        QFETCH(bool, withDocument);
        if (withDocument)
            main->NewDocument();
        for (QMenu *m : {main->MenItemFile, main->MenItemEdit, main->MenItemTools, main->MenItemData,
                         main->MenItemWin, main->MenItemHelp}) {
            auto *menu = qobject_cast<MnemonicMenu *>(m);
            QVERIFY(menu);
            menu->popup(main->mapToGlobal(QPoint(10, 30)));
            QVERIFY(QTest::qWaitForWindowExposed(menu));
            for (QAction *a : menu->actions()) {
                const qsizetype amp = a->text().indexOf(u'&');
                if (a->isSeparator() || !a->isEnabled() || !a->isVisible() || amp < 0)
                    continue;
                const QChar letter = a->text().at(amp + 1);
                const QList<QAction *> sharing = menu->itemsWithLetter(letter);
                QVERIFY(sharing.contains(a));
                if (sharing.size() == 1)
                    continue; // one press chooses it at once
                bool reached = false;
                for (int i = 0; i < sharing.size() && !reached; ++i) {
                    QTest::keyClick(menu, letter.toLower().toLatin1());
                    reached = menu->activeAction() == a;
                }
                QVERIFY2(reached, qPrintable(menu->title() + u' ' + a->text()));
                QVERIFY(menu->isVisible()); // moving between clashing items chooses nothing
            }
            menu->hide();
        }
        // With no document 定额库(&D) is disabled: D alone picks 定额库维护(&D) in 工具.
        if (!withDocument) {
            main->MenItemTools->popup(main->mapToGlobal(QPoint(10, 30)));
            QVERIFY(QTest::qWaitForWindowExposed(main->MenItemTools));
            // It opens its window (modal: closed again here once it shows).
            QString opened;
            QTimer closer;
            QObject::connect(&closer, &QTimer::timeout, [&] {
                if (QWidget *w = QApplication::activeModalWidget()) {
                    opened = w->objectName();
                    w->close();
                }
            });
            closer.start(20);
            QTest::keyClick(main->MenItemTools, 'd');
            QTRY_COMPARE(opened, QStringLiteral("FrmDekMake"));
            QVERIFY(script.texts.isEmpty());
        }
    }

    // Ctrl+F and Ctrl+H put the keyboard into the search box; the format tool bar opens inside the
    // main window's workspace, not over its menus.
    void toolWindowsOpenWhereTheyAreUsed()
    {
        main->NewDocument();
        main->activateWindow();
        main->action("MenReplace")->trigger();
        TFrmFind *find = TFrmFind::instance();
        QVERIFY(find);
        QVERIFY(QTest::qWaitForWindowActive(find));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(find->TxtFind2));
        find->PageControl1->setCurrentIndex(0);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(find->TxtFind1));
        find->close();

        main->action("MenFormatTool")->trigger();
        TFrmFormatTool *tool = TFrmFormatTool::instance();
        QVERIFY(tool);
        const QRect workspace(main->centralWidget()->mapToGlobal(QPoint(0, 0)), main->centralWidget()->size());
        QVERIFY2(workspace.contains(tool->frameGeometry().topLeft()),
                 qPrintable(QStringLiteral("%1,%2").arg(tool->frameGeometry().x()).arg(tool->frameGeometry().y())));
        QVERIFY(workspace.contains(tool->frameGeometry().topRight()));
        tool->close();
    }

    // Files of any letter case are listed by the open dialog.
    void openDialogListsFacFilesOfAnyCase()
    {
        QTemporaryDir dir;
        for (const char *name : {"a.Fac", "b.fac", "c.FAC", "d.txt"}) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const auto dialog = FileDialogs::make(main.get(), QFileDialog::AcceptOpen, QStringLiteral("打开"), dir.path(),
                                              DocumentLifecycle::fileFilter());
        dialog->show();
        auto *model = dialog->findChild<QFileSystemModel *>();
        QVERIFY(model);
        const QModelIndex root = model->index(dir.path());
        QTRY_COMPARE(model->rowCount(root), 3);
        QStringList names;
        for (int i = 0; i < model->rowCount(root); ++i)
            names << model->index(i, 0, root).data().toString();
        names.sort();
        QCOMPARE(names, (QStringList{"a.Fac", "b.fac", "c.FAC"}));
        dialog->close();
    }

    // The tool commands that used to say "此功能在本版本中不可用。" open their windows.
    void toolCommandsOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("window");
        QTest::newRow("MenGjGcl") << "MenGjGcl" << "FrmGjGcl";
        QTest::newRow("MenDoor") << "MenDoor" << "FrmDoor";
        QTest::newRow("MenHeat") << "MenHeat" << "FrmHeat";
        QTest::newRow("MenSysFun") << "MenSysFun" << "FrmSysFun";
    }
    void toolCommandsOpenTheirWindows()
    {
        QFETCH(QString, name);
        QFETCH(QString, window);
        main->NewDocument(); // they are document commands
        main->action(name)->trigger();
        QVERIFY(script.texts.isEmpty());
        QWidget *opened = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == window && w->isVisible())
                opened = w;
        QVERIFY(opened);
        opened->close();
    }

    void exitAsksOnlyWithoutDocuments()
    {
        script.answers = {QMessageBox::No};
        QVERIFY(!main->close());
        QCOMPARE(script.texts, QStringList{QStringLiteral("你真的要退出\"Calvex工程量计算稿\"吗?")});
        QVERIFY(main->isVisible());
        main->action("MenNew")->trigger();
        script.texts.clear();
        QVERIFY(main->close());
        QVERIFY(script.texts.isEmpty());
        main->show();
        script.answers = {QMessageBox::Yes};
        QVERIFY(main->close());
    }

    void playProgressRunsItsTimeThenHides()
    {
        QElapsedTimer t;
        t.start();
        main->PlayProgress(120);
        QVERIFY(t.elapsed() >= 120);
        QVERIFY(main->ProgressBars->isHidden());
    }

    void stayOnTopToggles()
    {
        main->action("MenStayOnTop")->trigger();
        QCOMPARE(main->stayOnTopTag(), 1);
        QVERIFY(main->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(main->action("MenStayOnTop")->isChecked());
        main->action("MenStayOnTop")->trigger();
        QCOMPARE(main->stayOnTopTag(), 0);
        QVERIFY(!(main->windowFlags() & Qt::WindowStaysOnTopHint));
    }

    void desktopShortcutIsWritten()
    {
        const QString path = fx.home.path() + QStringLiteral("/Desktop/Calvex工程量计算稿V2.69.desktop");
        QFile::remove(path);
        main->action("MenShort")->trigger();
        QCOMPARE(script.texts, QStringList{QStringLiteral("新快捷方式“Calvex工程量计算稿V2.69”已创建至桌面。")});
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QVERIFY(text.contains(QStringLiteral("Comment=工程量、钢筋计算")));
        QVERIFY(text.contains(QStringLiteral("Exec=\"") + QCoreApplication::applicationFilePath() + "\""));
        QVERIFY(QFileInfo(path).isExecutable());
    }

    void startUpRepairsTheFileAssociation()
    {
        // FormShow ran when the window was shown.
        QCOMPARE(ReadFileAssociation(".fac").command, expectedOpenCommand(QCoreApplication::applicationFilePath()));
        QCOMPARE(ReadFileAssociation(".fac").typeName, QStringLiteral("Calvex计算稿文档"));
    }

    void splashWaitsHalfASecond()
    {
        QElapsedTimer t;
        t.start();
        auto *splash = new TFrmSplash;
        QCOMPARE(FrmSplash, splash);
        QCOMPARE(splash->size(), QSize(480, 260));
        QVERIFY(splash->waiting());
        while (splash->waiting())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QVERIFY(t.elapsed() >= 480);
        delete splash;
        QCOMPARE(FrmSplash, nullptr);
    }

    void tileCommandsArrangeDocumentWindows()
    {
        main->action("MenNew")->trigger();
        main->action("MenNew")->trigger();
        main->action("MenVertical")->trigger();
        QList<QMdiSubWindow *> w = main->MdiArea->subWindowList();
        QCOMPARE(w[0]->height(), w[1]->height());
        QVERIFY(w[0]->x() != w[1]->x());
        QCOMPARE(w[0]->y(), w[1]->y());
        main->action("MenHorizontal")->trigger();
        QCOMPARE(w[0]->width(), w[1]->width());
        QVERIFY(w[0]->y() != w[1]->y());
    }
};

CALVEX_TEST(TestFrmMain)
#include "TestFrmMain.moc"
