#include "app/shell/ShortcutKeys.h"

#include "engine/config/ShortcutCode.h"

namespace calvex {

namespace {

struct KeyPair {
    int vk;
    Qt::Key key;
    bool keypad;
};

// Virtual keys other than digits, letters and F1..F24, which follow from ranges.
constexpr KeyPair kKeys[] = {
    {0x08, Qt::Key_Backspace, false},   {0x09, Qt::Key_Tab, false},        {0x0D, Qt::Key_Return, false},
    {0x1B, Qt::Key_Escape, false},      {0x20, Qt::Key_Space, false},      {0x21, Qt::Key_PageUp, false},
    {0x22, Qt::Key_PageDown, false},    {0x23, Qt::Key_End, false},        {0x24, Qt::Key_Home, false},
    {0x25, Qt::Key_Left, false},        {0x26, Qt::Key_Up, false},         {0x27, Qt::Key_Right, false},
    {0x28, Qt::Key_Down, false},        {0x2D, Qt::Key_Insert, false},     {0x2E, Qt::Key_Delete, false},
    {0x6A, Qt::Key_Asterisk, true},     {0x6B, Qt::Key_Plus, true},        {0x6D, Qt::Key_Minus, true},
    {0x6E, Qt::Key_Period, true},       {0x6F, Qt::Key_Slash, true},       {0xBA, Qt::Key_Semicolon, false},
    {0xBB, Qt::Key_Equal, false},       {0xBC, Qt::Key_Comma, false},      {0xBD, Qt::Key_Minus, false},
    {0xBE, Qt::Key_Period, false},      {0xBF, Qt::Key_Slash, false},      {0xC0, Qt::Key_QuoteLeft, false},
    {0xDB, Qt::Key_BracketLeft, false}, {0xDC, Qt::Key_Backslash, false},  {0xDD, Qt::Key_BracketRight, false},
    {0xDE, Qt::Key_Apostrophe, false},
};

bool vkToKey(int vk, Qt::Key *key, bool *keypad)
{
    *keypad = false;
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) {
        *key = Qt::Key(vk);   // Qt's codes for digits and capitals are their characters
        return true;
    }
    if (vk >= 0x60 && vk <= 0x69) {
        *key = Qt::Key(Qt::Key_0 + (vk - 0x60));
        *keypad = true;
        return true;
    }
    if (vk >= VirtualKey::F1 && vk <= VirtualKey::F24) {
        *key = Qt::Key(Qt::Key_F1 + (vk - VirtualKey::F1));
        return true;
    }
    for (const KeyPair &pair : kKeys) {
        if (pair.vk == vk) {
            *key = pair.key;
            *keypad = pair.keypad;
            return true;
        }
    }
    return false;
}

int keyToVk(Qt::Key key, bool keypad)
{
    if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9)
        return 0x60 + (key - Qt::Key_0);
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return int(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VirtualKey::F1 + (key - Qt::Key_F1);
    if (key == Qt::Key_Enter)
        return 0x0D;
    for (const KeyPair &pair : kKeys)
        if (pair.key == key && pair.keypad == keypad)
            return pair.vk;
    // A keypad key without a keypad entry of its own is the same key on the main block.
    if (keypad)
        return keyToVk(key, false);
    return 0;
}

} // namespace

QKeySequence shortcutToKeySequence(int code)
{
    if (!isValidShortcutCode(code))
        return {};
    Qt::Key key;
    bool keypad = false;
    if (!vkToKey(code & 0xFF, &key, &keypad))
        return {};
    Qt::KeyboardModifiers modifiers;
    if (code & ShortcutFlags::Shift)
        modifiers |= Qt::ShiftModifier;
    if (code & ShortcutFlags::Ctrl)
        modifiers |= Qt::ControlModifier;
    if (code & ShortcutFlags::Alt)
        modifiers |= Qt::AltModifier;
    if (keypad)
        modifiers |= Qt::KeypadModifier;
    return QKeySequence(QKeyCombination(modifiers, key));
}

int keySequenceToShortcut(const QKeySequence &sequence)
{
    if (sequence.isEmpty())
        return 0;
    const QKeyCombination combination = sequence[0];
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    Qt::Key key = combination.key();
    int flags = 0;
    if (key == Qt::Key_Backtab) {
        key = Qt::Key_Tab;
        flags |= ShortcutFlags::Shift;
    }
    if (modifiers & Qt::MetaModifier)
        return 0;
    const int vk = keyToVk(key, modifiers.testFlag(Qt::KeypadModifier));
    if (vk == 0)
        return 0;
    if (modifiers & Qt::ShiftModifier)
        flags |= ShortcutFlags::Shift;
    if (modifiers & Qt::ControlModifier)
        flags |= ShortcutFlags::Ctrl;
    if (modifiers & Qt::AltModifier)
        flags |= ShortcutFlags::Alt;
    return flags | vk;
}

} // namespace calvex
