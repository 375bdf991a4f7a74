#pragma once
// ShortcutKeys: the shortcut codes of the configuration file ([ShortCut]: Windows virtual-key code
// plus 8192 Shift, 16384 Ctrl, 32768 Alt) as Qt key sequences, for the menu items they customise.
// Number-pad keys carry the keypad modifier. A code without a key that Qt can express gives an
// empty sequence, and a sequence without a matching virtual key gives 0 (no customisation).
#include <QKeySequence>

namespace calvex {

QKeySequence shortcutToKeySequence(int code);
// The code of the first key combination of `sequence`.
int keySequenceToShortcut(const QKeySequence &sequence);

} // namespace calvex
