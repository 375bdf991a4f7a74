#include "engine/config/ShortcutCode.h"

#include "engine/config/IniFile.h"

namespace calvex {

namespace {

constexpr int kFlagMask = ShortcutFlags::Shift | ShortcutFlags::Ctrl | ShortcutFlags::Alt;

struct NamedKey {
    int vk;
    const char *name;
};

// Keys whose name is not simply their character. Letters, digits and F1..F24 are built below.
constexpr NamedKey kNamedKeys[] = {
    {0x08, "BkSp"},  {0x09, "Tab"},    {0x0D, "Enter"},  {0x1B, "Esc"},    {0x20, "Space"},
    {0x21, "PgUp"},  {0x22, "PgDn"},   {0x23, "End"},    {0x24, "Home"},   {0x25, "Left"},
    {0x26, "Up"},    {0x27, "Right"},  {0x28, "Down"},   {0x2D, "Ins"},    {0x2E, "Del"},
    {0x60, "Num 0"}, {0x61, "Num 1"},  {0x62, "Num 2"},  {0x63, "Num 3"},  {0x64, "Num 4"},
    {0x65, "Num 5"}, {0x66, "Num 6"},  {0x67, "Num 7"},  {0x68, "Num 8"},  {0x69, "Num 9"},
    {0x6A, "Num *"}, {0x6B, "Num +"},  {0x6D, "Num -"},  {0x6E, "Num ."},  {0x6F, "Num /"},
    {0xBA, ";"},     {0xBB, "="},      {0xBC, ","},      {0xBD, "-"},      {0xBE, "."},
    {0xBF, "/"},     {0xC0, "`"},      {0xDB, "["},      {0xDC, "\\"},     {0xDD, "]"},
    {0xDE, "'"},
};

const std::array<ShortcutEntry, ShortcutCount> kTable = {{
    {"AddRow", "MenNewRow", ShortcutFlags::Ctrl | 'J', "添加行"},
    {"InsRow", "MenInsertRow", ShortcutFlags::Ctrl | 'I', "插入行"},
    {"DelRow", "MenDelRow", ShortcutFlags::Ctrl | 'D', "删除行"},
    {"CopyAndPauseRow", "MenCopyPauseRow", VirtualKey::F1 + 10, "复制并粘贴行"},
    {"SUB", "MenAddSub", VirtualKey::F1, "添加SUB汇总"},
    {"SUN", "MenSUN", VirtualKey::F1 + 1, "添加SUN汇总"},
    {"SUJ", "MenSUJ", VirtualKey::F1 + 11, "添加SUJ汇总"},
    {"LKH", "MenXkhL", VirtualKey::F1 + 2, "输入一个（号"},
    {"RKH", "MenXkhR", VirtualKey::F1 + 3, "输入一个）号"},
    {"XKH", "MenXkh", VirtualKey::F1 + 4, "输入一对（）号，光标定位中间"},
    {"EditXKH", "MenXkhS", VirtualKey::F1 + 5, "编辑状态，将选中文本用（）括起来"},
    {"ZKH", "MenZkh", VirtualKey::F1 + 6, "输入一对[ ]号，光标定位中间"},
    {"EditZKH", "MenZkhS", VirtualKey::F1 + 7, "编辑状态，将选中文本用[ ]括起来"},
    {"EditDKH", "MenDKHS", VirtualKey::F1 + 9, "编辑状态，将选中文本用{ }括起来"},
    {"SortSum", "MenSumTotal", ShortcutFlags::Ctrl | VirtualKey::F1, "分类汇总"},
    {"VartSum", "MenVarSum", ShortcutFlags::Ctrl | (VirtualKey::F1 + 1), "变量汇总"},
}};

// Strips `prefix` from the front of `text` when it is there (any letter case).
bool takePrefix(QString &text, QLatin1String prefix)
{
    if (!text.startsWith(prefix, Qt::CaseInsensitive))
        return false;
    text.remove(0, prefix.size());
    return true;
}

} // namespace

QString virtualKeyName(int vk)
{
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        return QString(QChar(vk));
    if (vk >= VirtualKey::F1 && vk <= VirtualKey::F24)
        return QStringLiteral("F%1").arg(vk - VirtualKey::F1 + 1);
    for (const NamedKey &key : kNamedKeys)
        if (key.vk == vk)
            return QString::fromLatin1(key.name);
    return {};
}

bool isValidShortcutCode(int code)
{
    if (code <= 0 || code > 0xFFFF || (code & ~(kFlagMask | 0xFF)) != 0)
        return false;
    return !virtualKeyName(code & 0xFF).isEmpty();
}

QString shortcutToText(int code)
{
    if (!isValidShortcutCode(code))
        return {};
    QString text;
    if (code & ShortcutFlags::Shift)
        text += QStringLiteral("Shift+");
    if (code & ShortcutFlags::Ctrl)
        text += QStringLiteral("Ctrl+");
    if (code & ShortcutFlags::Alt)
        text += QStringLiteral("Alt+");
    return text + virtualKeyName(code & 0xFF);
}

int textToShortcut(const QString &text)
{
    QString rest = text;
    int flags = 0;
    for (bool again = true; again;) {
        again = false;
        if (takePrefix(rest, QLatin1String("Shift+"))) {
            flags |= ShortcutFlags::Shift;
            again = true;
        } else if (takePrefix(rest, QLatin1String("Ctrl+")) || takePrefix(rest, QLatin1String("^"))) {
            flags |= ShortcutFlags::Ctrl;
            again = true;
        } else if (takePrefix(rest, QLatin1String("Alt+"))) {
            flags |= ShortcutFlags::Alt;
            again = true;
        }
    }
    if (rest.isEmpty())
        return 0;
    for (int vk = 1; vk <= 0xFF; ++vk) {
        const QString name = virtualKeyName(vk);
        if (!name.isEmpty() && name.compare(rest, Qt::CaseInsensitive) == 0)
            return flags | vk;
    }
    return 0;
}

const std::array<ShortcutEntry, ShortcutCount> &shortcutTable()
{
    return kTable;
}

QStringList shortcutPickList()
{
    QStringList list{QStringLiteral("CTRL+J"), QStringLiteral("CTRL+I"), QStringLiteral("CTRL+D"),
                     QStringLiteral("Ins")};
    for (int f = 1; f <= 8; ++f)
        list << QStringLiteral("F%1").arg(f);
    list << QStringLiteral("F10") << QStringLiteral("F11") << QStringLiteral("CTRL+N") << QStringLiteral("CTRL+Y");
    for (int d = 1; d <= 9; ++d)
        list << QStringLiteral("CTRL+%1").arg(d);
    for (int f = 1; f <= 12; ++f)
        list << QStringLiteral("CTRL+F%1").arg(f);
    return list;
}

std::array<int, ShortcutCount> LoadShortcuts(const QString &iniPath)
{
    std::array<int, ShortcutCount> codes{};
    const IniFile ini(iniPath);
    for (int i = 0; i < ShortcutCount; ++i) {
        const int code = ini.readInteger(shortcutSection(), QString::fromLatin1(kTable[i].key), 0);
        codes[i] = isValidShortcutCode(code) ? code : 0;
    }
    return codes;
}

bool SaveShortcuts(const std::array<int, ShortcutCount> &codes, const QString &iniPath)
{
    IniFile ini(iniPath);
    bool ok = true;
    for (int i = 0; i < ShortcutCount; ++i)
        ok = ini.writeInteger(shortcutSection(), QString::fromLatin1(kTable[i].key), codes[i]) && ok;
    return ok;
}

} // namespace calvex
