#pragma once
// EditorInsertion: how the symbols window and the keypad put text into the sheet's open cell editor.
// The text goes in at the caret (the editor's own selection is left alone) and the caret ends up after
// it; the editor's text is edited directly, so the clipboard is never touched.
#include <QString>

namespace calvex {

class SheetGrid;

namespace EditorInsertion {

// False when no editor is open.
bool insertAtCaret(SheetGrid &grid, const QString &text);

} // namespace EditorInsertion
} // namespace calvex
