#pragma once
// TFrmShortkey: the shortcut editor (自定义系统快捷键). A two-column grid lists the sixteen main-window
// commands whose shortcuts the user may change, with the built-in key texts; a key is chosen from a
// pick list or typed. Opening shows every code stored in [ShortCut] in its text form ("Ctrl+J");
// OK writes all sixteen codes (a text that names no key stores 0, which keeps the command's current
// shortcut) and applies the file's shortcuts to the main window's menu items at once.
//
// The menu items are the QActions under the main window whose object names are the item names of
// the [ShortCut] table (MenNewRow, MenInsertRow ...).
#include "engine/config/ShortcutCode.h"

#include <QDialog>

class QAction;
class QPushButton;
class QTableWidget;

namespace calvex {

class TFrmShortkey : public QDialog {
    Q_OBJECT
public:
    // The main window's 自定义快捷键 command. Returns true when OK was chosen.
    static bool execute(QWidget *mainWindow);
    // Gives every menu item of the table whose code is not 0 that shortcut. The key is taken away from
    // any other action under `menuOwner` that holds it, so that the key reaches the chosen command.
    // Used after OK and at start-up.
    static void applyShortcuts(QObject *menuOwner, const std::array<int, ShortcutCount> &codes);

    // menuOwner holds the menu items to update on OK (may be nullptr).
    TFrmShortkey(QWidget *parent, const QString &iniPath, QObject *menuOwner);

    // The grid's text, row 0 being the header row (软件功能, 快捷键) and rows 1..16 the commands.
    QString cellText(int row, int col) const;
    void setCellText(int row, int col, const QString &text);
    // The pick list of the key column.
    static QStringList pickList() { return shortcutPickList(); }

    QTableWidget *GridKey = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;

    // Who already holds shortcut `code`, other than row `row` (1..16): the command of another row of
    // the table, or the caption of another main-window menu item; empty when nobody does.
    QString holderOf(int row, int code) const;

private:
    void BtnOKClick();
    // A key was chosen in row `row`: when another command holds it, the user is asked before it is
    // taken; No puts the row's former key back.
    void keyChosen(int row);
    QStringList m_keys; // the key column as last accepted, rows 1..16 at 0..15
    bool m_asking = false;

    QString m_iniPath;
    QObject *m_menuOwner = nullptr;
};

} // namespace calvex
