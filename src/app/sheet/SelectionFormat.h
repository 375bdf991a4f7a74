#pragma once
// SelectionFormat: the format commands that act on every cell of a sheet grid's selection (bold,
// italic, colours, font, alignment, wrap, lock) and the freeze command.
//
// A change is made to the attribute groups it names (StyleMask): a cell that did not assign such a
// group itself first takes the group as it shows it (its resolved style), so inherited values of the
// group are kept and only what the change touches differs. The group's mask bit is then set and the
// style interned. All cells change in one undoable command of the grid's history.
#include "engine/sheet/CellStyle.h"

#include <QString>
#include <functional>

class QAction;
class QWidget;

namespace calvex {

class SheetDocument;
class SheetGrid;

class SelectionFormat {
public:
    using Change = std::function<void(CellStyle &)>;

    // Applies change to the groups of every selected cell. resizeRows: recompute the touched rows'
    // automatic height (the wrap option changed). False when there was nothing to change.
    static bool apply(SheetGrid *grid, quint8 groups, const Change &change, bool resizeRows = false,
                      const QString &text = QString());

    // The bold and italic buttons, decided by the current cell's font style. They mark the document
    // modified.
    static void toggleBold(SheetDocument &document, SheetGrid *grid);
    static void toggleItalic(SheetDocument &document, SheetGrid *grid);

    // Font or background colour of the selection; marks the document modified.
    static void setFontColor(SheetDocument &document, SheetGrid *grid, quint32 color);
    static void setBackground(SheetDocument &document, SheetGrid *grid, quint32 color);
    // The colour buttons: with a document, the colour dialog; on OK the selection's font or background
    // colour. The sheet then takes the focus and is redrawn.
    static void chooseFontColor(QWidget *parent, SheetDocument *document, SheetGrid *grid);
    static void chooseBackground(QWidget *parent, SheetDocument *document, SheetGrid *grid);
    // Font name and point size of the selection (the format tool bar); marks the document modified.
    static void setFont(SheetDocument &document, SheetGrid *grid, const QString &name, int points);

    // The freeze command. The caption of freezeAction is the program's one freeze state: frozen, it
    // unfreezes grid's sheet; otherwise it freezes above and left of the current cell when the
    // current row is 25 or less. Either way the caption then offers the other choice.
    static const QString &freezeCaption();
    static const QString &unfreezeCaption();
    static constexpr int kMaxFreezeRow = 25;
    static void toggleFreeze(QAction *freezeAction, SheetGrid *grid);

    // A size text read as an integer, 9 when it is no number (or not above 0), at most kMaxFontSize.
    static constexpr int kMaxFontSize = 409;
    static int sizeFromText(const QString &text);
};

} // namespace calvex
