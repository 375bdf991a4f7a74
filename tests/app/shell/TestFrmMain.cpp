// The main window: caption, status panels, command table and user shortcuts, command enabling with
// no, one and two documents (and the closing form), single-instance tool windows, the exit question,
// PlayProgress, always on top, the desktop shortcut, the file association at start-up, window tiling.
#include "app/calculators/DraftButton.h"
#include "app/calculators/TFrmSZCalc.h"
#include "app/sheet/TFrmChild.h"
#include "app/shell/FileAssociation.h"
#include "app/shell/MessageBoxes.h"
#include "app/shell/TFrmMain.h"
#include "app/shell/TFrmSplash.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/SheetDocument.h"
#include "grid/SheetGrid.h"
#include "support/TestRegistry.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <memory>

using namespace calvex;

class TestFrmMain : public QObject {
    Q_OBJECT

    QTemporaryDir home;
    MessageBoxes::Script script;
    std::unique_ptr<TFrmMain> main;

    bool enabled(const char *name) { return main->action(QString::fromLatin1(name))->isEnabled(); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
        qputenv("CALVEX_HOME", (home.path() + "/program").toUtf8());
        QDir().mkpath(home.path() + "/program");
        QFile ini(home.path() + "/program/ZorqConfig.ini");
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[ShortCut]\r\nAddRow=16468\r\nInsRow=0\r\n");
        ini.close();
        MessageBoxes::setScript(&script);
    }
    void cleanupTestCase() { MessageBoxes::setScript(nullptr); }
    void init()
    {
        script = MessageBoxes::Script();
        main = std::make_unique<TFrmMain>();
        main->resize(1280, 800);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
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
        QCOMPARE(main->menuItemNames().size(), 87); // the 86 of the table and 导出PDF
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
        const Sheet &sheet = child->document().sheet();
        QCOMPARE(sheet.text(Col::Name, 2), QStringLiteral("每个转角的路口面积"));
        QCOMPARE(sheet.text(Col::Quantity, 2), QStringLiteral("21.46"));
        QCOMPARE(sheet.text(Col::Quantity, 3), QStringLiteral("15.708"));
        QVERIFY(child->document().modified);
        child->document().modified = 0; // closing would ask where to save
        calc->close();
        QTRY_VERIFY(!calc);
    }

    void commandsNotBuiltSaySo_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"MenGjGcl", "MenDoor", "MenHeat", "MenSysFun", "MenCustomFun",
                                 "MenDekMake", "MenUpdate"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void commandsNotBuiltSaySo()
    {
        QFETCH(QString, name);
        main->NewDocument(); // some are document commands
        main->action(name)->trigger();
        QCOMPARE(script.texts, QStringList{TFrmMain::notAvailableText()});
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
        const QString path = home.path() + QStringLiteral("/Desktop/Calvex工程量计算稿V2.69.desktop");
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
