#pragma once
// ShortcutCode: the user shortcuts of the [ShortCut] section. A shortcut code is a 16-bit number:
// the Windows virtual-key code in the low byte plus 8192 for Shift, 16384 for Ctrl and 32768 for Alt
// (16458 is Ctrl+J, 122 is F11); 0 means no shortcut. Its text form is "Shift+", "Ctrl+", "Alt+" (in
// that order, each when set) and the key's name: "Ctrl+J", "F11", "Ins". Reading a text compares
// prefixes and key names without regard to letter case and also takes "^" for Ctrl; a text that
// names no key gives 0.
#include <QString>
#include <QStringList>
#include <array>

namespace calvex {

namespace ShortcutFlags {
constexpr int Shift = 0x2000;
constexpr int Ctrl = 0x4000;
constexpr int Alt = 0x8000;
} // namespace ShortcutFlags

// Virtual-key codes used by the built-in shortcuts.
namespace VirtualKey {
constexpr int Insert = 0x2D;
constexpr int F1 = 0x70;
constexpr int F24 = 0x87;
} // namespace VirtualKey

// The text form of a code; empty for 0 and for a code whose key has no name here.
QString shortcutToText(int code);
// The code of a text form; 0 when the text names no key.
int textToShortcut(const QString &text);
// The name of a virtual key ("J", "F11", "Ins"); empty when it has none.
QString virtualKeyName(int vk);
// Whether a number read from the file is a usable shortcut: 1..65535, no bits besides the three
// modifier flags and the key byte, and a key this program can name.
bool isValidShortcutCode(int code);

// One [ShortCut] key: its name in the file, the main-window menu item it customises, the built-in
// shortcut of that item, and the command text the shortcut editor shows for it.
struct ShortcutEntry {
    const char *key;
    const char *menuItem;
    int builtIn;
    const char *command;   // UTF-8
};

constexpr int ShortcutCount = 16;
// The sixteen keys in the order LoadShortcuts reads them and the editor lists them.
const std::array<ShortcutEntry, ShortcutCount> &shortcutTable();
// The pick list of the shortcut editor, in its order.
QStringList shortcutPickList();

inline QString shortcutSection() { return QStringLiteral("ShortCut"); }

// The sixteen codes of [ShortCut] in table order; 0 where the key is missing, 0 or not a usable code
// (the menu item then keeps its shortcut).
std::array<int, ShortcutCount> LoadShortcuts(const QString &iniPath);
// Writes all sixteen codes, as the shortcut editor's OK does. False when a key could not be written.
bool SaveShortcuts(const std::array<int, ShortcutCount> &codes, const QString &iniPath);

} // namespace calvex
