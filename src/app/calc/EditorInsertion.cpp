#include "app/calc/EditorInsertion.h"

#include "engine/calc/FormulaLibrary.h"
#include "grid/SheetGrid.h"

#include <QLineEdit>

namespace calvex::EditorInsertion {

bool insertAtCaret(SheetGrid &grid, const QString &text)
{
    QLineEdit *editor = grid.isEditing() ? grid.editorLineEdit() : nullptr;
    if (!editor)
        return false;
    int caret = 0;
    const QString updated = FormulaLibrary::insertAtCaret(editor->text(), editor->cursorPosition(), text, &caret);
    editor->setText(updated);
    editor->setCursorPosition(caret);
    return true;
}

} // namespace calvex::EditorInsertion
