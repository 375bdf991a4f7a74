#pragma once
// MainWindowFixture: a main window over a program folder of its own, for the tests that drive whole
// documents. The program folder (CALVEX_HOME), HOME and the data folder lie in one temporary folder,
// documents go to its "文档" folder, and message boxes and file dialogs are scripted until a test
// switches them off (realBoxes) to answer real ones.
//
// Use: call setUp() from initTestCase, restart() (or restartWithDocument()) from init, tearDown() from
// cleanup and cleanupTestCase.
#include "app/sheet/TFrmChild.h"
#include "app/shell/FileDialogs.h"
#include "app/shell/MessageBoxes.h"
#include "app/shell/TFrmMain.h"
#include "engine/config/ProgramFolder.h"
#include "engine/config/Settings.h"
#include "engine/gridfile/TZcGridFile.h"
#include "engine/sheet/Sheet.h"
#include "grid/SheetGrid.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace calvex::test {

struct MainWindowFixture {
    QTemporaryDir home;
    QString docs;
    MessageBoxes::Script boxes;
    FileDialogs::Script dialogs;
    std::unique_ptr<TFrmMain> main;
    QSize windowSize{1000, 700}; // of the main window that restart() opens

    // The environment of a fresh installation; returns false when the temporary folder is missing.
    bool setUp()
    {
        if (!home.isValid())
            return false;
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
        qputenv("CALVEX_HOME", (home.path() + "/program").toUtf8());
        QDir().mkpath(home.path() + "/program");
        docs = home.path() + QStringLiteral("/文档");
        scriptedBoxes();
        return true;
    }
    void scriptedBoxes()
    {
        MessageBoxes::setScript(&boxes);
        FileDialogs::setScript(&dialogs);
    }
    void realBoxes()
    {
        MessageBoxes::setScript(nullptr);
        FileDialogs::setScript(nullptr);
    }

    // Empty documents folder, no backups, no configuration, a new main window with saving settings
    // of a known state (documents folder, Recalc 1, backups on, no auto-save).
    bool restart(const QStringList &arguments = {})
    {
        main.reset();
        boxes = MessageBoxes::Script();
        dialogs = FileDialogs::Script();
        scriptedBoxes();
        QDir(docs).removeRecursively();
        QDir().mkpath(docs);
        QDir(backupFolder()).removeRecursively();
        QFile::remove(configFilePath());
        return startMain(arguments);
    }
    bool startMain(const QStringList &arguments = {})
    {
        main = std::make_unique<TFrmMain>(arguments);
        Settings &s = Settings::running();
        s.filePath = docs;
        s.recalc = QStringLiteral("1");
        s.createBak = 1;
        s.saveTime = 0;
        s.saveHint = 0;
        main->resize(windowSize);
        main->show();
        return QTest::qWaitForWindowExposed(main.get());
    }
    // restart() with one new, empty document window in the main window; null when either fails.
    TFrmChild *restartWithDocument()
    {
        return restart() ? main->NewDocument() : nullptr;
    }
    // Closes every window without questions.
    void tearDown()
    {
        if (main) {
            for (TFrmChild *c : main->documentWindows()) {
                c->EGrid->cancelEditor();
                c->document().modified = 0;
            }
        }
        main.reset();
        scriptedBoxes();
    }

    QString doc(const QString &name) const { return docs + u'/' + name; }
    static QString backupFolder() { return programFile(QStringLiteral("备份工程")); }
    static QStringList backups() { return QDir(backupFolder()).entryList(QDir::Files, QDir::Name); }

    // The text of one cell of the file on disk, as a fresh load reads it.
    static QString cellOf(const QString &path, int col, int row)
    {
        Sheet sheet;
        if (TZcGridFile(sheet).LoadFromFile(path, 0, false).status != TZcLoadResult::Ok)
            return QStringLiteral("<unreadable>");
        return sheet.text(col, row);
    }
    static QByteArray bytesOf(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static bool writeBytes(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    // Puts a text into a cell as stored, without the sheet's rules, and marks the document modified.
    static void setCell(TFrmChild *child, int col, int row, const QString &text)
    {
        Sheet &sheet = child->document().sheet();
        sheet.beginUpdate();
        sheet.setText(col, row, text);
        sheet.endUpdate();
        child->document().modified = 1;
    }
    // A saved document at `path` holding `text` in the item-name cell of row 1; its window is closed.
    bool makeDocument(const QString &path, const QString &text)
    {
        TFrmChild *child = main->NewDocument();
        setCell(child, 2, 1, text);
        dialogs.answers = {path};
        const bool saved = main->SaveDocument();
        child->document().modified = 0;
        closeWindow(child);
        return saved && QFile::exists(path);
    }
    static void closeWindow(TFrmChild *child)
    {
        child->parentWidget()->close();
        QTest::qWait(0);
    }
    // Types `text` into the cell (col, row) as keys without pressing Enter: the first key opens the
    // editor, the others go into it. Returns the open editor.
    static QLineEdit *typeWithoutEnter(TFrmChild *child, int col, int row, const QString &text)
    {
        child->EGrid->setCurrentCell(col, row);
        child->EGrid->setFocus();
        for (QChar ch : text) {
            QWidget *target = child->EGrid->isEditing() ? static_cast<QWidget *>(child->EGrid->editorLineEdit())
                                                        : static_cast<QWidget *>(child->EGrid);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(target, &release);
        }
        return child->EGrid->editorLineEdit();
    }
};

} // namespace calvex::test
