#pragma once
// GridEventHandler: the questions the grid asks its owner while it works, each with an answer that
// changes what the grid does (colour of a cell, may it be edited, which editor, may a key be typed,
// where the current cell goes). Notifications without an answer are the grid's Qt signals.
// Every method has a neutral default, so an owner overrides only what it needs.
#include <QString>
#include <QtGlobal>

class QKeyEvent;
class QWidget;

namespace calvex {

// The direction asked for when the current cell moves. None is Enter without Shift.
enum class MoveDirection { None, Up, Down, Left, Right };

class GridEventHandler {
public:
    virtual ~GridEventHandler() = default;
    // Asked for every data cell painted; color holds the cell's own background (a Windows colour).
    virtual void cellGetColor(int /*col*/, int /*row*/, quint32 & /*color*/) {}
    // May the user open an editor on this cell?
    virtual bool cellCanEdit(int /*col*/, int /*row*/) { return true; }
    // Asked whenever an editor is about to open: a custom editor (a QLineEdit or an editable
    // QComboBox owned by the caller) or nullptr for the grid's text editor.
    virtual QWidget *getCellEditor(int /*col*/, int /*row*/) { return nullptr; }
    // The editor closes with text; return false to leave the cell unchanged. text may be changed.
    virtual bool editorSaveCell(int /*col*/, int /*row*/, QString & /*text*/) { return true; }
    // A key pressed in the open editor; return true when handled (the editor does not see it).
    virtual bool editKeyDown(int /*col*/, int /*row*/, QKeyEvent * /*event*/) { return false; }
    // May this character be typed into the cell (editor open or about to open)?
    virtual bool canEditAcceptKey(int /*col*/, int /*row*/, QChar /*key*/) { return true; }
    // The grid proposes the next current cell for a move in direction; col and row may be changed.
    virtual void moveCurrent(MoveDirection /*direction*/, int & /*col*/, int & /*row*/) {}
};

} // namespace calvex
