// The shortcut editor: the grid with its defaults and pick list, the sixteen codes written on OK,
// the stored codes shown in their text form, and the shortcuts applied to the menu items at once.
#include "app/settings/TFrmShortkey.h"
#include "app/shell/MessageBoxes.h"
#include "engine/config/IniFile.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QComboBox>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace calvex;

namespace {

// A main window with the menu items the editor customises (built-in shortcuts) plus 新建 on Ctrl+N.
class MenuWindow : public QMainWindow {
public:
    // The Qt::Key for each action comes from the same code layout the editor stores, so the menu
    // starts out holding each built-in key, with 新建 holding Ctrl+N as the one key no editor row
    // has by default.
    MenuWindow()
    {
        QMenu *menu = menuBar()->addMenu(QStringLiteral("编辑"));
        for (const ShortcutEntry &entry : shortcutTable())
            add(menu, QString::fromLatin1(entry.menuItem), QString::fromUtf8(entry.command), entry.builtIn);
        add(menu, QStringLiteral("MenNew"), QStringLiteral("新建(&N)"), ShortcutFlags::Ctrl | 'N');
        resize(300, 200);
    }
    QAction *action(const QString &name) const { return findChild<QAction *>(name); }

private:
    // A code with the Ctrl flag keeps its low byte as the key; any other code is read as a
    // function key counted from 0x70 for F1, so 0x7A becomes F11.
    void add(QMenu *menu, const QString &name, const QString &text, int code)
    {
        auto *a = new QAction(text, this);
        a->setObjectName(name);
        a->setShortcut(QKeySequence(code & ShortcutFlags::Ctrl ? QKeyCombination(Qt::ControlModifier, Qt::Key(code & 0xFF))
                                                                : QKeyCombination(Qt::Key(Qt::Key_F1 + (code - 0x70)))));
        menu->addAction(a);
    }
};

// Reads one code back from the shortcut section, giving -1 when the key is absent so that a stored
// 0 can be told apart from nothing written.
int stored(const QString &ini, const char *key)
{
    return IniFile(ini).readInteger(shortcutSection(), QString::fromLatin1(key), -1);
}

} // namespace

class TFrmShortkeyTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_ini;
    // The message-box script answers each prompt from its queue of answers and records each
    // prompt's text; it is installed once by address, so the value is reset in place rather than
    // replaced.
    MessageBoxes::Script m_script;

private Q_SLOTS:
    void initTestCase() { MessageBoxes::setScript(&m_script); }
    // Uninstalls the script before the test object, which owns it, is destroyed.
    void cleanupTestCase() { MessageBoxes::setScript(nullptr); }
    void init()
    {
        m_script = MessageBoxes::Script();
        // Each test function gets its own file name, and the file is removed before every test and
        // every data row, so each starts with no [ShortCut] section.
        m_ini = m_dir.filePath(QStringLiteral("ZorqConfig-%1.ini").arg(QTest::currentTestFunction()));
        QFile::remove(m_ini);
    }

    void gridWithDefaults()
    {
        TFrmShortkey d(nullptr, m_ini, nullptr);
        QCOMPARE(d.windowTitle(), QStringLiteral("自定义系统快捷键"));
        QCOMPARE(d.size(), QSize(397, 386));
        // The header counts as row 0 for cellText, so the 16 commands are rows 1 to 16.
        QCOMPARE(d.GridKey->rowCount() + 1, 17);   // with the header row
        QCOMPARE(d.GridKey->columnCount(), 2);
        QCOMPARE(d.cellText(0, 0), QStringLiteral("软件功能"));
        QCOMPARE(d.cellText(0, 1), QStringLiteral("快捷键"));
        QCOMPARE(d.GridKey->columnWidth(0), 200);
        QCOMPARE(d.GridKey->columnWidth(1), 150);
        // Without a file each row shows its built-in key in the upper-case pick-list spelling.
        const QStringList defaults = {"CTRL+J", "CTRL+I", "CTRL+D", "F11", "F1", "F2", "F12", "F3",
                                      "F4",     "F5",     "F6",     "F7",  "F8", "F10", "CTRL+F1", "CTRL+F2"};
        for (int row = 1; row <= 16; ++row)
            QCOMPARE(d.cellText(row, 1), defaults[row - 1]);
        QCOMPARE(d.cellText(1, 0), QStringLiteral("添加行"));
        QCOMPARE(d.cellText(12, 0), QStringLiteral("输入一对[ ]号，光标定位中间"));
        QCOMPARE(d.cellText(16, 0), QStringLiteral("变量汇总"));
        QVERIFY(!(d.GridKey->item(0, 0)->flags() & Qt::ItemIsEditable));

        // The pick list is shared by all rows and is built without a dialog.
        const QStringList pick = TFrmShortkey::pickList();
        QCOMPARE(pick.size(), 37);
        QCOMPARE(pick.mid(0, 5), (QStringList{"CTRL+J", "CTRL+I", "CTRL+D", "Ins", "F1"}));
        QCOMPARE(pick.mid(12, 5), (QStringList{"F10", "F11", "CTRL+N", "CTRL+Y", "CTRL+1"}));
        QCOMPARE(pick.last(), QStringLiteral("CTRL+F12"));
        QVERIFY(!pick.contains(QStringLiteral("F9")) && !pick.contains(QStringLiteral("F12")));
    }

    // Without a [ShortCut] section OK writes the codes of the defaults; reopening shows "Ctrl+J".
    void okWritesAllSixteen()
    {
        {
            TFrmShortkey d(nullptr, m_ini, nullptr);
            d.BtnOK->click();
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
        // The numbers are the codes of the defaults: 16458 is the Ctrl flag 0x4000 plus 'J' (74),
        // 112 is 0x70 for F1, 16497 is 0x4000 plus 0x71 for Ctrl+F2, and 122 is 0x7A for F11.
        QCOMPARE(stored(m_ini, "AddRow"), 16458);
        QCOMPARE(stored(m_ini, "SUB"), 112);
        QCOMPARE(stored(m_ini, "VartSum"), 16497);
        QCOMPARE(stored(m_ini, "CopyAndPauseRow"), 122);
        for (const ShortcutEntry &entry : shortcutTable())
            QCOMPARE(stored(m_ini, entry.key), entry.builtIn);
        // Keys read from the file are shown in the mixed-case text form, such as "Ctrl+J", not the
        // upper-case defaults, so this tells a loaded row from a default one.
        TFrmShortkey reopened(nullptr, m_ini, nullptr);
        QCOMPARE(reopened.cellText(1, 1), QStringLiteral("Ctrl+J"));
        QCOMPARE(reopened.cellText(15, 1), QStringLiteral("Ctrl+F1"));
        QCOMPARE(reopened.cellText(4, 1), QStringLiteral("F11"));
    }

    // The key column edits with the pick list; the chosen key is what OK stores.
    void pickListEditor()
    {
        TFrmShortkey d(nullptr, m_ini, nullptr);
        d.show();
        // Model rows leave out the header, so model row 4 is grid row 5, whose default is F1, and
        // the combo opens on that value.
        const QModelIndex cell = d.GridKey->model()->index(4, 1);   // row 5, 添加SUB汇总
        d.GridKey->setCurrentIndex(cell);
        d.GridKey->edit(cell);
        auto *combo = d.GridKey->findChild<QComboBox *>();
        QVERIFY(combo);
        QCOMPARE(combo->count(), 37);
        QCOMPARE(combo->currentText(), QStringLiteral("F1"));
        combo->setCurrentIndex(combo->findText(QStringLiteral("CTRL+5")));
        // Return commits the editor's choice to the cell; the commit may not be seen straight
        // away, so the cell is polled with QTRY_COMPARE.
        QTest::keyClick(combo, Qt::Key_Return);
        QTRY_COMPARE(d.cellText(5, 1), QStringLiteral("CTRL+5"));
        d.BtnOK->click();
        QCOMPARE(stored(m_ini, "SUB"), ShortcutFlags::Ctrl | '5');
    }

    void textsToCodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        // Text is parsed case-insensitively; "^" stands for Ctrl; function keys follow the
        // 0x70-based layout, so F5 is 0x74; a name the parser does not know, or empty text, stores
        // 0.
        QTest::newRow("pick list") << "CTRL+N" << (ShortcutFlags::Ctrl | 'N');
        QTest::newRow("any case") << "ctrl+f5" << (ShortcutFlags::Ctrl | 0x74);
        QTest::newRow("caret for Ctrl") << "^Y" << (ShortcutFlags::Ctrl | 'Y');
        QTest::newRow("all prefixes") << "Shift+Ctrl+Alt+Ins" << (0x2000 | 0x4000 | 0x8000 | 0x2D);
        QTest::newRow("no key name") << "Ctrl+Enterprise" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void textsToCodes()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        // No main window is passed, so no menu item can hold the key and no prompt is raised
        // before OK.
        TFrmShortkey d(nullptr, m_ini, nullptr);
        d.setCellText(2, 1, text);
        d.BtnOK->click();
        QCOMPARE(stored(m_ini, "InsRow"), code);
    }

    // CTRL+N for 添加行 adds a row at once: the key leaves 新建, Ctrl+J no longer adds a row, and a
    // row whose text names no key keeps its item's shortcut.
    void appliedWithoutRestart()
    {
        MenuWindow window;
        window.show();
        // Shortcuts only fire in the active window, so the test waits for activation before
        // clicking any keys.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QSignalSpy addRow(window.action(QStringLiteral("MenNewRow")), &QAction::triggered);
        QSignalSpy newDocument(window.action(QStringLiteral("MenNew")), &QAction::triggered);

        // The window is both the parent and the source of the menu items that are checked for a
        // held key and given the new shortcuts.
        TFrmShortkey d(&window, m_ini, &window);
        m_script.answers = {QMessageBox::Yes}; // CTRL+N is 新建's: take it
        d.setCellText(1, 1, QStringLiteral("CTRL+N"));
        // Row 3 is DelRow: text that names no key stores 0 but leaves the menu item's Ctrl+D in
        // place.
        d.setCellText(3, 1, QStringLiteral("nothing"));
        d.BtnOK->click();
        QCOMPARE(window.action(QStringLiteral("MenNewRow"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
        QCOMPARE(window.action(QStringLiteral("MenDelRow"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
        QCOMPARE(stored(m_ini, "DelRow"), 0);

        // The window is activated again because the dialog may have taken focus.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Ctrl+N reaches only 添加行, which shows that 新建 gave the key up; otherwise the shortcut
        // would be ambiguous and neither action would fire.
        QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(addRow.count(), 1);
        QCOMPARE(newDocument.count(), 0);
        QTest::keyClick(&window, Qt::Key_J, Qt::ControlModifier);
        QCOMPARE(addRow.count(), 1);
    }

    // Choosing a key another command holds asks first; No puts the row's key back.
    void aKeyHeldElsewhereIsTakenOnlyWhenConfirmed_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("holder");
        QTest::addColumn<bool>("yes");
        // F11 is row 4's default, and "ctrl+n" in lower case still matches the menu's Ctrl+N; a
        // free key and the row's own key raise no prompt.
        QTest::newRow("another row, yes") << "F11" << "复制并粘贴行" << true;
        QTest::newRow("another row, no") << "F11" << "复制并粘贴行" << false;
        QTest::newRow("a menu item, yes") << "CTRL+N" << "新建" << true;
        QTest::newRow("a menu item, no") << "ctrl+n" << "新建" << false;
        QTest::newRow("a free key") << "CTRL+5" << "" << false;
        QTest::newRow("its own key") << "CTRL+J" << "" << false;
    }
    void aKeyHeldElsewhereIsTakenOnlyWhenConfirmed()
    {
        QFETCH(QString, key);
        QFETCH(QString, holder);
        QFETCH(bool, yes);
        MenuWindow window;
        // The window is not shown, because only the actions' shortcut values are checked.
        TFrmShortkey d(&window, m_ini, &window);
        m_script.answers = {yes ? QMessageBox::Yes : QMessageBox::No};
        d.setCellText(1, 1, key);
        if (holder.isEmpty()) {
            QVERIFY(m_script.texts.isEmpty());
            QCOMPARE(d.cellText(1, 1), key);
            return;
        }
        // A single prompt names both the command that holds the key and the row taking it.
        QCOMPARE(m_script.texts.size(), 1);
        QVERIFY2(m_script.texts[0].contains(holder) && m_script.texts[0].contains(QStringLiteral("添加行")),
                 qPrintable(m_script.texts[0]));
        // Answering No puts back the key the row had before, which here is its default text.
        QCOMPARE(d.cellText(1, 1), yes ? key : QStringLiteral("CTRL+J"));
        d.BtnOK->click();
        QCOMPARE(window.action(QStringLiteral("MenNewRow"))->shortcut(),
                 yes ? QKeySequence(key) : QKeySequence(QStringLiteral("Ctrl+J")));
    }

    void cancelWritesNothing()
    {
        MenuWindow window;
        TFrmShortkey d(&window, m_ini, &window);
        // The conflict is taken with Yes, yet nothing reaches the menu or the file until OK.
        m_script.answers = {QMessageBox::Yes};
        d.setCellText(1, 1, QStringLiteral("CTRL+N"));
        d.BtnCancel->click();
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(!QFile::exists(m_ini));
        QCOMPARE(window.action(QStringLiteral("MenNewRow"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+J")));
    }
};

// The registration macro adds the class to the test runner; the class is declared with Q_OBJECT in
// this source file, so its moc output is included here.
CALVEX_TEST(TFrmShortkeyTest)
#include "TFrmShortkeyTest.moc"
