// The document lifecycle in the main window: untitled numbering, the first save (caption, header
// field 0, companion, backup), opening (already open, another letter case, command line), the
// recent-file list, auto-save, the close question and failed saves. Dialogs and message
// boxes are scripted.
#include "app/reports/PrintController.h"
#include "app/sheet/TFrmChild.h"
#include "app/shell/DocumentLifecycle.h"
#include "app/shell/FileDialogs.h"
#include "app/shell/MessageBoxes.h"
#include "app/shell/TFrmMain.h"
#include "engine/config/IniFile.h"
#include "engine/config/ProgramFolder.h"
#include "engine/config/RecentFiles.h"
#include "engine/config/Settings.h"
#include "engine/gridfile/TZcGridFile.h"
#include "engine/sheet/DocumentFiles.h"
#include "engine/sheet/ProjectHeader.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/Sheet.h"
#include "grid/SheetGrid.h"
#include "support/MainWindowFixture.h"
#include "support/PdfProbe.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace calvex;
using calvex::test::MainWindowFixture;

// The class reaches main, dialogs, boxes, docs and the file helpers through the fixture it
// inherits. init restarts the main window before every slot, and cleanup tears it down after.
class TestDocumentLifecycle : public QObject, MainWindowFixture {
    Q_OBJECT

    QStringList recentCaptions() const
    {
        // The entries between the last two separators above 退出.
        QStringList captions;
        // The recent entries are read straight from the file menu's actions, as the user would see
        // them.
        const QList<QAction *> items = main->MenItemFile->actions();
        // indexOf gives -1 when 退出 is missing, so i becomes -2. That case, like a missing
        // separator, returns a marker string that makes the comparison fail with a readable value.
        int i = int(items.indexOf(main->action(QStringLiteral("MenExit")))) - 1;
        if (i < 0 || !items[i]->isSeparator())
            return {QStringLiteral("<no separator above 退出>")};
        // Walks upward until the next separator, prepending each caption so the list keeps menu
        // order. Without a separator it stops at the top of the menu.
        for (--i; i >= 0 && !items[i]->isSeparator(); --i)
            captions.prepend(items[i]->text());
        return captions;
    }
    QAction *recentEntry(const QString &path) const
    {
        // A caption is a digit and a space before the path, so mid(2) strips the prefix, for
        // example "1 /d/a.Fac" becomes "/d/a.Fac". Returns null when no entry has the path.
        for (QAction *a : main->MenItemFile->actions())
            if (!a->isSeparator() && a->text().mid(2) == path)
                return a;
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(setUp()); }
    void cleanupTestCase() { tearDown(); }
    void init() { QVERIFY(restart()); }
    void cleanup() { tearDown(); }

    void untitledNumbering()
    {
        QCOMPARE(main->NewDocument()->caption(), QStringLiteral("未命名文件1"));
        TFrmChild *second = main->NewDocument();
        QCOMPARE(second->caption(), QStringLiteral("未命名文件2"));
        // The sub-window holds the document. qWait(0) processes posted events, including deferred
        // deletion, before the windows are counted.
        second->parentWidget()->close();
        QTest::qWait(0);
        QCOMPARE(main->documentWindows().size(), 1);
        // Numbers are not reused: after 2 is closed, the next new document is 3.
        QCOMPARE(main->NewDocument()->caption(), QStringLiteral("未命名文件3"));
        QVERIFY(!DocumentLifecycle::isSaved(*main->activeChild()));
    }

    // A fresh installation: open, first save and save-as start among the user's documents (not in
    // the program's own folder, hidden for an installed program) until a FilePath is chosen.
    void dialogsStartAmongTheUsersDocuments()
    {
        // The documents folder lies under the fixture's home folder, which keeps each run apart
        // from the real user's files.
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QVERIFY(documents.startsWith(home.path()));
        QVERIFY(QDir().mkpath(documents));
        // The main window is rebuilt after the chosen folder is cleared, so it starts as a first
        // run would.
        main.reset();
        Settings::running().filePath.clear(); // a fresh process: nothing chosen, no configuration
        main = std::make_unique<TFrmMain>();
        // No dialog answers are queued, so each of the three dialogs is cancelled and both saves
        // return false. Only the titles and start folders are recorded.
        main->OpenDocument();
        TFrmChild *child = main->NewDocument();
        setCell(child, Col::Name, 1, QStringLiteral("砖墙"));
        QVERIFY(!main->SaveDocument());
        QVERIFY(!main->SaveDocumentAs());
        QCOMPARE(dialogs.titles, (QStringList{QStringLiteral("打开"), QStringLiteral("保存文件"), QStringLiteral("另存为")}));
        QCOMPARE(dialogs.folders, QStringList(3, documents));
        QVERIFY(!documents.startsWith(programFolder()));
    }

    void firstSaveOfUntitledDocument()
    {
        TFrmChild *child = main->NewDocument();
        setCell(child, Col::Formula, 1, QStringLiteral("2*3"));
        setCell(child, Col::Name, 1, QStringLiteral("砖墙"));
        const QString path = doc(QStringLiteral("工程1.Fac"));
        // Queues the path that the scripted save dialog will return.
        dialogs.answers = {path};
        QVERIFY(main->SaveDocument());

        QCOMPARE(dialogs.titles, QStringList{QStringLiteral("保存文件")});
        QCOMPARE(dialogs.folders, QStringList{docs});
        // Filters are recorded in the program's "description|pattern" form; dialogFiltersInQtForm
        // covers the conversion.
        QCOMPARE(dialogs.filters, QStringList{QStringLiteral("Calvex工程量计算稿文件(*.Fac)|*.Fac")});
        QCOMPARE(child->caption(), path);
        QCOMPARE(child->document().modified, 0);
        QCOMPARE(main->recentFiles().value(0), path);
        QCOMPARE(recentCaptions().value(0), QStringLiteral("1 ") + path);
        // Recalculated before the first save: the quantity reaches the file.
        QCOMPARE(cellOf(path, Col::Quantity, 1), QStringLiteral("6"));
        QCOMPARE(cellOf(path, Col::Name, 1), QStringLiteral("砖墙"));
        // Field 0 changes in the sheet only; the file gets it with the next save.
        Sheet &sheet = child->document().sheet();
        // Field 0 of the header takes the file's base name without the extension, but only in the
        // sheet. The file keeps an empty field 0 until the second save writes it.
        QCOMPARE(sheet.text(ProjectHeader::kCol, ProjectHeader::kRow), QStringLiteral("工程1|||工程量计算表|0|0|0|0.######"));
        QCOMPARE(cellOf(path, ProjectHeader::kCol, ProjectHeader::kRow), QStringLiteral("|||工程量计算表|0|0|0|0.######"));
        // The companion file stays beside the document (a plain file on this system).
        QVERIFY(QFile::exists(path + u'~'));
        // One backup goes to the program's 备份工程 folder, named from the base name, 14 digits and
        // .Fac.
        const QStringList backups = QDir(programFile(QStringLiteral("备份工程"))).entryList(QDir::Files);
        QCOMPARE(backups.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^工程1\\d{14}\\.Fac$")).match(backups[0]).hasMatch(),
                 qPrintable(backups[0]));

        // A second save goes to the same file without a dialog.
        setCell(child, Col::Name, 1, QStringLiteral("混凝土"));
        // A titled document saves without a dialog, so the recorded titles stay at one.
        QVERIFY(main->SaveDocument());
        QCOMPARE(dialogs.titles.size(), 1);
        QCOMPARE(cellOf(path, Col::Name, 1), QStringLiteral("混凝土"));
        QCOMPARE(cellOf(path, ProjectHeader::kCol, ProjectHeader::kRow), QStringLiteral("工程1|||工程量计算表|0|0|0|0.######"));

        // Destroying the window removes the companion.
        child->parentWidget()->close();
        QTest::qWait(0);
        // Closing the window removes the "~" companion but leaves the document file.
        QVERIFY(!QFile::exists(path + u'~'));
        QVERIFY(QFile::exists(path));
    }

    // A 工程名称 given in 工程属性 before the first save is kept: in the sheet, in the file and on the
    // printed page header; the file's name takes no part.
    void typedProjectNameKeptOnFirstSave()
    {
        TFrmChild *child = main->NewDocument();
        setCell(child, Col::Formula, 1, QStringLiteral("2*3"));
        Sheet &sheet = child->document().sheet();
        // The project name is written into the header before the first save; the save must keep it
        // instead of putting the file's name in field 0.
        ProjectHeader header = ProjectHeader::read(sheet);
        header.projectName = QStringLiteral("综合楼");
        header.write(sheet);
        const QString path = doc(QStringLiteral("工程1.Fac"));
        dialogs.answers = {path};
        QVERIFY(main->SaveDocument());
        QCOMPARE(sheet.text(ProjectHeader::kCol, ProjectHeader::kRow), QStringLiteral("综合楼|||工程量计算表|0|0|0|0.######"));
        QCOMPARE(cellOf(path, ProjectHeader::kCol, ProjectHeader::kRow), QStringLiteral("综合楼|||工程量计算表|0|0|0|0.######"));
        const QString pdf = doc(QStringLiteral("工程1.pdf"));
        // The PDF's text must carry the typed name after 工程名称 and nowhere contain the file name.
        QVERIFY(PrintController::exportPdfTo(child, pdf));
        const QString printed = test::pdfText(pdf);
        QVERIFY2(printed.contains(QStringLiteral("工程名称：综合楼")), qPrintable(printed));
        QVERIFY2(!printed.contains(QStringLiteral("工程1")), qPrintable(printed));
    }

    void noRecalculationWhenRecalcIsOff()
    {
        // Recalculation is a string setting; "0" turns it off, so the quantity cell stays empty in
        // the file.
        Settings::running().recalc = QStringLiteral("0");
        TFrmChild *child = main->NewDocument();
        setCell(child, Col::Formula, 1, QStringLiteral("2*3"));
        dialogs.answers = {doc(QStringLiteral("a.Fac"))};
        QVERIFY(main->SaveDocument());
        QCOMPARE(cellOf(doc(QStringLiteral("a.Fac")), Col::Quantity, 1), QString());
    }

    void saveAsMovesTheDocument()
    {
        // makeDocument writes a file whose name cell holds "x"; the scripted open dialog then
        // opens it.
        QVERIFY(makeDocument(doc(QStringLiteral("old.Fac")), QStringLiteral("x")));
        dialogs.answers = {doc(QStringLiteral("old.Fac"))};
        main->OpenDocument();
        TFrmChild *child = main->activeChild();
        QVERIFY(child);
        const QString header = child->document().sheet().text(ProjectHeader::kCol, ProjectHeader::kRow);
        // Marked modified so Save As has changes to write. The header is captured to show that
        // Save As leaves field 0 as it was.
        child->document().modified = 1;
        const QString target = doc(QStringLiteral("新.Fac"));
        dialogs.answers = {target};
        // A fresh script, so only the success message of Save As is recorded.
        boxes = MessageBoxes::Script();
        QVERIFY(main->SaveDocumentAs());
        QCOMPARE(dialogs.titles.last(), QStringLiteral("另存为"));
        QCOMPARE(dialogs.folders.last(), docs); // the working folder, never the program's own
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("新文件") + target + QStringLiteral("保存成功")});
        QCOMPARE(child->caption(), target);
        QCOMPARE(child->document().modified, 0);
        QCOMPARE(child->document().sheet().text(ProjectHeader::kCol, ProjectHeader::kRow), header);
        QCOMPARE(cellOf(target, Col::Name, 1), QStringLiteral("x"));
        QVERIFY(QFile::exists(target + u'~'));
        // The companion moves with the document: it is created beside the new file and gone from
        // beside the old one.
        QVERIFY(!QFile::exists(doc(QStringLiteral("old.Fac~"))));
        QCOMPARE(main->recentFiles().value(0), target);
    }

    void openingAlreadyOpenAndOtherLetterCase()
    {
        const QString path = doc(QStringLiteral("Case.Fac"));
        const QString other = doc(QStringLiteral("case.Fac"));
        QVERIFY(makeDocument(path, QStringLiteral("x")));
        // Two files whose names differ only in letter case must both exist on this file system.
        QVERIFY(QFile::copy(path, other));
        dialogs.answers = {path};
        main->OpenDocument();
        QCOMPARE(dialogs.titles.last(), QStringLiteral("打开"));
        QCOMPARE(dialogs.folders.last(), docs);
        TFrmChild *first = main->activeChild();
        QCOMPARE(first->caption(), path);
        QCOMPARE(first->document().modified, 0);
        // A new document becomes active, so activating the already open window is observable.
        main->NewDocument();

        boxes = MessageBoxes::Script();
        dialogs.answers = {path};
        main->OpenDocument();
        // The same path again only brings the first window forward with a message; no third window
        // opens.
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("此文件当前已打开,已为你激活此文件的窗口")});
        QCOMPARE(main->documentWindows().size(), 2);
        QCOMPARE(main->activeChild(), first);

        boxes = MessageBoxes::Script();
        dialogs.answers = {other};
        // The other-case path counts as a different file and opens a third window without a
        // message.
        main->OpenDocument();
        QVERIFY(boxes.texts.isEmpty());
        QCOMPARE(main->documentWindows().size(), 3);
        QCOMPARE(main->activeChild()->caption(), other);
    }

    void openTakesQuantityFormatWithoutRecalculating()
    {
        TFrmChild *child = main->NewDocument();
        // The header's last field, 0.00, is the quantity format. With recalculation off, the 99
        // under the formula 1+1 is saved as it stands.
        setCell(child, ProjectHeader::kCol, ProjectHeader::kRow, QStringLiteral("p|||工程量计算表|0|0|0|0.00"));
        setCell(child, Col::Formula, 1, QStringLiteral("1+1"));
        setCell(child, Col::Quantity, 1, QStringLiteral("99"));
        Settings::running().recalc = QStringLiteral("0");
        dialogs.answers = {doc(QStringLiteral("f.Fac"))};
        QVERIFY(main->SaveDocument());
        child->parentWidget()->close();
        QTest::qWait(0);

        TFrmChild *opened = DocumentLifecycle::openPath(*main, doc(QStringLiteral("f.Fac")), 0);
        QVERIFY(opened);
        // Opening reads the format from the header and keeps 99 instead of recalculating to 2, so
        // the document opens unmodified.
        QCOMPARE(opened->document().quantityFormat, QStringLiteral("0.00"));
        QCOMPARE(opened->document().sheet().text(Col::Quantity, 1), QStringLiteral("99"));
        QCOMPARE(opened->document().modified, 0);
        QVERIFY(main->action(QStringLiteral("MenSave"))->isEnabled());
    }

    void commandLineOpen()
    {
        QVERIFY(makeDocument(doc(QStringLiteral("cmd.Fac")), QStringLiteral("命令行")));
        main.reset();
        // The configuration is removed so the start behaves as a first run, with only the
        // command-line path to open.
        QFile::remove(configFilePath());
        boxes = MessageBoxes::Script();
        QVERIFY(startMain({doc(QStringLiteral("cmd.Fac"))}));
        QCOMPARE(main->documentWindows().size(), 1);
        QCOMPARE(main->activeChild()->caption(), doc(QStringLiteral("cmd.Fac")));
        QCOMPARE(main->activeChild()->document().sheet().text(Col::Name, 1), QStringLiteral("命令行"));
        QCOMPARE(main->recentFiles().value(0), doc(QStringLiteral("cmd.Fac")));
        QVERIFY(main->action(QStringLiteral("MenSave"))->isEnabled());
        QVERIFY(boxes.texts.isEmpty());

        // A file of which nothing can be read: the reader's error in a plain box, no window.
        QVERIFY(writeBytes(doc(QStringLiteral("bad.Fac")), "garbage"));
        main.reset();
        QVERIFY(startMain({doc(QStringLiteral("bad.Fac"))}));
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("读取记录失败. 文件无效")});
        QVERIFY(main->documentWindows().isEmpty());

        // A path that does not exist is not opened.
        main.reset();
        boxes = MessageBoxes::Script();
        QVERIFY(startMain({doc(QStringLiteral("missing.Fac"))}));
        QVERIFY(main->documentWindows().isEmpty());
        QVERIFY(boxes.texts.isEmpty());
    }

    void recentFileList()
    {
        QStringList paths;
        QVERIFY(makeDocument(doc(QStringLiteral("r0.Fac")), QStringLiteral("r")));
        paths << doc(QStringLiteral("r0.Fac"));
        // r0 is made once and copied to r1 through r10, eleven files in all.
        for (int i = 1; i < 11; ++i) {
            paths << doc(QStringLiteral("r%1.Fac").arg(i));
            QVERIFY(QFile::copy(paths[0], paths[i]));
        }
        for (TFrmChild *c : main->documentWindows())
            c->parentWidget()->close();
        QTest::qWait(0);
        // Opening and closing each file in turn pushes it to the top, so r10 ends first and r0,
        // opened first, falls off.
        for (const QString &p : paths) {
            DocumentLifecycle::openPath(*main, p, 0);
            main->activeChild()->parentWidget()->close();
            QTest::qWait(0);
        }
        // Ten entries, newest first; the eleventh pushed the oldest out.
        QStringList captions = recentCaptions();
        QCOMPARE(captions.size(), 10);
        QCOMPARE(captions.first(), QStringLiteral("1 ") + paths[10]);
        QCOMPARE(captions[8], QStringLiteral("9 ") + paths[2]);
        QCOMPARE(captions.last(), QStringLiteral("0 ") + paths[1]);
        QVERIFY(!recentEntry(paths[0]));

        // Reopening an entry moves it to the top without a duplicate.
        recentEntry(paths[4])->trigger();
        QCOMPARE(main->activeChild()->caption(), paths[4]);
        captions = recentCaptions();
        QCOMPARE(captions.size(), 10);
        QCOMPARE(captions.first(), QStringLiteral("1 ") + paths[4]);
        QCOMPARE(captions.filter(paths[4]).size(), 1);
        QCOMPARE(captions[1], QStringLiteral("2 ") + paths[10]);

        // Choosing it again while open only activates the window.
        main->NewDocument();
        boxes = MessageBoxes::Script();
        recentEntry(paths[4])->trigger();
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("此文件当前已打开,已为你激活此文件的窗口")});
        QCOMPARE(main->activeChild()->caption(), paths[4]);

        // A missing file: the message with its text as it stands, the entry stays.
        QFile::remove(paths[7]);
        boxes = MessageBoxes::Script();
        const int windows = int(main->documentWindows().size());
        recentEntry(paths[7])->trigger();
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("文件：") + paths[7] + QStringLiteral("\n\n不存存，请检查文件路径是否正确。")});
        QCOMPARE(main->documentWindows().size(), windows);
        QVERIFY(recentEntry(paths[7]));

        // Written on close, read back at the next start.
        const QStringList expected = main->recentFiles();
        // FormClose writes the list to the configuration file. It is read back once directly and
        // once through a new main window.
        main->FormClose();
        QStringList stored;
        for (const RecentFile &f : LoadRecentFiles(configFilePath()))
            stored << f.path;
        QCOMPARE(stored, expected);
        main.reset();
        QVERIFY(startMain());
        QCOMPARE(main->recentFiles(), expected);
        QCOMPARE(recentCaptions().first(), QStringLiteral("1 ") + paths[4]);
    }

    void entriesReadFromGappedKeysKeepTheirNumbers()
    {
        // The main window is gone, so the configuration is written directly with only keys File1
        // and File9.
        main.reset();
        IniFile ini(configFilePath());
        QVERIFY(ini.writeString(QStringLiteral("File"), QStringLiteral("File1"), QStringLiteral("/d/乙.Fac")));
        QVERIFY(ini.writeString(QStringLiteral("File"), QStringLiteral("File9"), QStringLiteral("/d/丙.Fac")));
        QVERIFY(startMain());
        // File1 shows as 2 and File9 as 0, the tenth place, so each entry keeps its key's number
        // plus one, with 10 written as 0.
        QCOMPARE(recentCaptions(), (QStringList{QStringLiteral("2 /d/乙.Fac"), QStringLiteral("0 /d/丙.Fac")}));
        // The next change renumbers from the top.
        DocumentLifecycle::AddRecentFile(*main, QStringLiteral("/d/甲.Fac"));
        QCOMPARE(recentCaptions(), (QStringList{QStringLiteral("1 /d/甲.Fac"), QStringLiteral("2 /d/乙.Fac"),
                                                QStringLiteral("3 /d/丙.Fac")}));
    }

    void autoSave_data()
    {
        // saveHint 0 saves at the tick without asking; 1 asks first, and the queued answer decides
        // whether the save happens.
        QTest::addColumn<int>("saveHint");
        QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
        QTest::addColumn<bool>("saved");
        QTest::newRow("no hint") << 0 << QList<QMessageBox::StandardButton>{} << true;
        QTest::newRow("hint, yes") << 1 << QList<QMessageBox::StandardButton>{QMessageBox::Yes} << true;
        QTest::newRow("hint, no") << 1 << QList<QMessageBox::StandardButton>{QMessageBox::No} << false;
    }
    void autoSave()
    {
        QFETCH(int, saveHint);
        QFETCH(QList<QMessageBox::StandardButton>, answers);
        QFETCH(bool, saved);
        const QString path = doc(QStringLiteral("auto.Fac"));
        QVERIFY(makeDocument(path, QStringLiteral("旧")));
        // Set before opening, because the timer takes its interval then: 5 minutes is 5 × 60000 =
        // 300000 ms. The hint is only read at the tick, so it can be set afterwards.
        Settings::running().saveTime = 5;
        TFrmChild *child = DocumentLifecycle::openPath(*main, path, 0);
        QVERIFY(child->TimerAutoSave->isActive());
        QCOMPARE(child->TimerAutoSave->interval(), 5 * 60000);
        Settings::running().saveHint = saveHint;

        // Typing into a cell whose editor is still open when the tick comes.
        child->EGrid->setCurrentCell(Col::Name, 2);
        QVERIFY(child->EGrid->openEditor());
        QLineEdit *editor = child->EGrid->editorLineEdit();
        QVERIFY(editor);
        editor->setText(QStringLiteral("新的文字"));
        editor->setCursorPosition(2);
        boxes = MessageBoxes::Script();
        boxes.answers = answers;
        child->TimerAutoSaveTimer();

        QCOMPARE(boxes.texts, saveHint == 1 ? QStringList{QStringLiteral("提醒：现在需要立即保存您的工作成果吗？")} : QStringList{});
        QVERIFY(child->TimerAutoSave->isActive());
        QCOMPARE(cellOf(path, Col::Name, 2), saved ? QStringLiteral("新的文字") : QString());
        // The save must leave the editor open on the same cell with the cursor in place.
        QVERIFY(child->EGrid->isEditing());
        QCOMPARE(child->EGrid->editRow(), 2);
        QCOMPARE(child->EGrid->editCol(), int(Col::Name));
        QCOMPARE(child->EGrid->editorLineEdit()->cursorPosition(), 2);
        if (saved)
            QCOMPARE(child->document().sheet().text(Col::Name, 2), QStringLiteral("新的文字"));
        // Closes the editor before teardown.
        child->EGrid->cancelEditor();
    }

    void autoSaveOfUntitledAsksEachTick()
    {
        Settings::running().saveTime = 5;
        TFrmChild *child = main->NewDocument();
        QVERIFY(child->TimerAutoSave->isActive());
        // An untitled document's tick opens the save dialog; with nothing queued it is cancelled.
        // This filter lacks the Calvex prefix of the first-save filter, and the timer keeps
        // running.
        child->TimerAutoSaveTimer(); // cancelled
        QCOMPARE(dialogs.titles, QStringList{QStringLiteral("保存文件")});
        QCOMPARE(dialogs.filters, QStringList{QStringLiteral("工程量计算稿文件(*.Fac)|*.Fac")});
        QCOMPARE(child->caption(), QStringLiteral("未命名文件1"));
        QVERIFY(child->TimerAutoSave->isActive());
        dialogs.answers = {doc(QStringLiteral("u.Fac"))};
        // With a path queued, the same tick saves and titles the document and adds it to the
        // recent list.
        child->TimerAutoSaveTimer();
        QCOMPARE(dialogs.titles.size(), 2);
        QCOMPARE(child->caption(), doc(QStringLiteral("u.Fac")));
        QVERIFY(QFile::exists(doc(QStringLiteral("u.Fac"))));
        QCOMPARE(main->recentFiles().value(0), doc(QStringLiteral("u.Fac")));
        child->TimerAutoSaveTimer(); // titled now: no dialog
        QCOMPARE(dialogs.titles.size(), 2);
    }

    void closeQuestion_data()
    {
        // titled chooses between an existing file and an untitled document. chosen names the file
        // the save dialog returns; an empty chosen queues nothing, which cancels the dialog.
        QTest::addColumn<bool>("titled");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("saved");
        QTest::newRow("titled, yes") << true << QMessageBox::Yes << QString() << true << true;
        QTest::newRow("titled, no") << true << QMessageBox::No << QString() << true << false;
        QTest::newRow("titled, cancel") << true << QMessageBox::Cancel << QString() << false << false;
        // Yes on an untitled document leads to the save dialog: a chosen name saves and closes,
        // while a cancelled dialog keeps the window.
        QTest::newRow("untitled, yes, named") << false << QMessageBox::Yes << QStringLiteral("c.Fac") << true << true;
        QTest::newRow("untitled, yes, dialog cancelled") << false << QMessageBox::Yes << QString() << false << false;
        QTest::newRow("untitled, cancel") << false << QMessageBox::Cancel << QString() << false << false;
    }
    void closeQuestion()
    {
        QFETCH(bool, titled);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QString, chosen);
        QFETCH(bool, closes);
        QFETCH(bool, saved);
        const QString path = titled ? doc(QStringLiteral("c.Fac")) : doc(chosen);
        TFrmChild *child = nullptr;
        if (titled) {
            QVERIFY(makeDocument(path, QStringLiteral("旧")));
            child = DocumentLifecycle::openPath(*main, path, 0);
        } else {
            child = main->NewDocument();
        }
        const QString caption = child->caption();
        setCell(child, Col::Name, 1, QStringLiteral("改"));
        boxes = MessageBoxes::Script();
        boxes.answers = {answer};
        // Cleared so only the dialogs raised by the close are recorded.
        dialogs = FileDialogs::Script();
        if (!chosen.isEmpty())
            dialogs.answers = {path};
        // The guarded pointer becomes null when the window is destroyed, which is how the test
        // tells whether the close went through.
        QPointer<TFrmChild> watched(child);
        main->action(QStringLiteral("MenClose"))->trigger();
        QTest::qWait(0);

        // The question names the document by its caption, a path or the untitled name.
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("Calvex工程量计算稿文件：\n\n") + caption
                                          + QStringLiteral("\n\n内容已被更改,在关闭前保存此文件吗?")});
        QCOMPARE(watched.isNull(), closes);
        if (saved)
            QCOMPARE(cellOf(path, Col::Name, 1), QStringLiteral("改"));
        else if (titled)
            QCOMPARE(cellOf(path, Col::Name, 1), QStringLiteral("旧"));
        if (closes) {
            QVERIFY(!QFile::exists(path + u'~'));
            QVERIFY(!main->action(QStringLiteral("MenSave"))->isEnabled());
        } else {
            // A window that stays keeps its caption and its changes, and both Save and Close
            // remain enabled.
            QCOMPARE(watched->caption(), caption);
            QCOMPARE(watched->document().modified, 1);
            QVERIFY(main->action(QStringLiteral("MenSave"))->isEnabled());
            QVERIFY(main->action(QStringLiteral("MenClose"))->isEnabled());
        }
        if (saved)
            QCOMPARE(main->recentFiles().value(0), path);
    }

    void unmodifiedWindowClosesWithoutAsking()
    {
        main->NewDocument();
        main->action(QStringLiteral("MenClose"))->trigger();
        QTest::qWait(0);
        QVERIFY(boxes.texts.isEmpty());
        QVERIFY(main->documentWindows().isEmpty());
    }

    void failedSaveLeavesTheOldFile()
    {
        const QString path = doc(QStringLiteral("keep.Fac"));
        QVERIFY(makeDocument(path, QStringLiteral("旧")));
        TFrmChild *child = DocumentLifecycle::openPath(*main, path, 0);
        // A folder under the companion's name makes writing it fail; the original bytes are read
        // first for comparison.
        QFile::remove(path + u'~');
        QVERIFY(QDir().mkdir(path + u'~')); // the companion cannot be written
        QFile original(path);
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray before = original.readAll();
        original.close();

        setCell(child, Col::Name, 1, QStringLiteral("新"));
        boxes = MessageBoxes::Script();
        QVERIFY(!main->SaveDocument());
        // The failure box is the common message plus the reason, and the document file keeps its
        // earlier bytes.
        QCOMPARE(boxes.texts, QStringList{DocumentFiles::saveFailedMessage() + QStringLiteral("\n目标是文件夹")});
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(original.readAll(), before);
        original.close();
        QCOMPARE(child->document().modified, 1);

        // The close question's save fails too: the window stays open with its changes.
        boxes = MessageBoxes::Script();
        // Yes to the close question starts a save that fails the same way. The window stays, and
        // the failure is the second box.
        boxes.answers = {QMessageBox::Yes};
        QPointer<TFrmChild> watched(child);
        main->action(QStringLiteral("MenClose"))->trigger();
        QTest::qWait(0);
        QVERIFY(!watched.isNull());
        QCOMPARE(boxes.texts.value(1), DocumentFiles::saveFailedMessage() + QStringLiteral("\n目标是文件夹"));
        // Removing the folder lets the next test's setup and teardown work with a plain companion.
        QVERIFY(QDir().rmdir(path + u'~'));
    }

    void failedFirstSaveKeepsTheDocumentUntitled()
    {
        TFrmChild *child = main->NewDocument();
        setCell(child, Col::Name, 1, QStringLiteral("x"));
        // A folder that does not exist gives the 路径不存在 reason. The document stays untitled and
        // modified, and nothing is added to the recent list.
        dialogs.answers = {docs + QStringLiteral("/no such folder/x.Fac")};
        QVERIFY(!main->SaveDocument());
        QCOMPARE(boxes.texts, QStringList{DocumentFiles::saveFailedMessage() + QStringLiteral("\n路径不存在")});
        QCOMPARE(child->caption(), QStringLiteral("未命名文件1"));
        QCOMPARE(child->document().modified, 1);
        QVERIFY(main->recentFiles().isEmpty());
    }

    void dialogFiltersInQtForm_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("qt");
        // A description that already holds its pattern in brackets is kept as it is. A bare
        // description gets " (pattern)" appended. The ";" between patterns becomes a space, and
        // separate filters are joined with ";;".
        QTest::newRow("pattern in the description") << QStringLiteral("Calvex工程量计算稿文件(*.Fac)|*.Fac")
                                                    << QStringLiteral("Calvex工程量计算稿文件(*.Fac)");
        QTest::newRow("bare description") << QStringLiteral("文本|*.txt") << QStringLiteral("文本 (*.txt)");
        QTest::newRow("two filters, several patterns")
            << QStringLiteral("表格(*.xls)|*.xls|全部|*.xls;*.xlsx")
            << QStringLiteral("表格(*.xls);;全部 (*.xls *.xlsx)");
    }
    void dialogFiltersInQtForm()
    {
        QFETCH(QString, filter);
        QFETCH(QString, qt);
        QCOMPARE(FileDialogs::qtFilter(filter), qt);
    }

    void fileMenuWithRecentEntries()
    {
        // Writes $CALVEX_SHOTS/recent-menu.png (run under xvfb-run to see the real menu).
        const QByteArray shots = qgetenv("CALVEX_SHOTS");
        // Skipped unless a folder is named in the environment.
        if (shots.isEmpty())
            QSKIP("set CALVEX_SHOTS to a folder to write the screenshot");
        QStringList paths;
        for (int i = 0; i < 3; ++i)
            paths << QStringLiteral("/home/user/工程/住宅楼%1号.Fac").arg(i + 1);
        // Three made-up paths fill the menu. The wait lets the popup paint before it is grabbed.
        main->setRecentFiles(paths);
        main->MenItemFile->popup(main->mapToGlobal(QPoint(0, 0)));
        QTest::qWait(200);
        QVERIFY(main->MenItemFile->grab().save(QString::fromLocal8Bit(shots) + "/recent-menu.png"));
        main->MenItemFile->hide();
    }
};

// Registers the class with the project's test runner.
CALVEX_TEST(TestDocumentLifecycle)
#include "TestDocumentLifecycle.moc"
