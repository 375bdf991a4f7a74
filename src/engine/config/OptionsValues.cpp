#include "engine/config/OptionsValues.h"

#include "engine/config/ColorText.h"
#include "engine/config/IniFile.h"
#include "engine/config/ProgramFolder.h"
#include "engine/config/Settings.h"
#include "engine/util/CodePage.h"


namespace calvex {

namespace {

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// A picker shows the stored text; a text that names no colour shows the key's default.
QString pickerText(const IniFile &ini, const char *key, const QString &fallback)
{
    if (!ini.hasKey(colorSection(), QString::fromLatin1(key)))
        return fallback;
    const QString text = ini.readString(colorSection(), QString::fromLatin1(key));
    if (text.isEmpty())
        return text;
    return parseColorText(text) ? text : fallback;
}

quint32 pickerColor(const QString &text, quint32 fallback)
{
    return parseColorText(text).value_or(fallback);
}

} // namespace

OptionsValues OptionsValues::read(const QString &iniPath)
{
    OptionsValues v;
    const IniFile ini(iniPath);
    if (!ini.exists())
        return v;
    const QString sys = systemSectionRead();
    const auto checked = [&](const char *key, const char *fallback) {
        return ini.readString(sys, QString::fromLatin1(key), QString::fromLatin1(fallback)) == QLatin1String("1");
    };
    using namespace SettingsLimits;
    v.saveInterval = ini.readInteger(sys, QStringLiteral("SaveTime"), 10);
    if (v.saveInterval < 0 || v.saveInterval > MaxSaveTime)
        v.saveInterval = 0;
    v.autoSave = v.saveInterval > 0;
    v.rowHigh = ini.readInteger(sys, QStringLiteral("RowHigh"), 19);
    if (v.rowHigh < MinRowHigh || v.rowHigh > MaxRowHigh)
        v.rowHigh = 19;
    v.dek = ini.readString(sys, QStringLiteral("DEK"));
    v.filePath = ini.readString(sys, QStringLiteral("FilePath"));
    v.fontName = ini.readString(sys, QStringLiteral("FontName"), QStringLiteral("宋体"));
    v.fontSize = ini.readString(sys, QStringLiteral("FontSize"), QStringLiteral("9"));
    v.printColor = checked("PrintColor", "0");
    v.recalc = checked("Recalc", "1");
    v.createBak = checked("CreateBak", "1");
    v.printRep = checked("PrintRep", "0");
    v.printDeh = checked("PrintDeh", "0");
    const QString printSub = ini.readString(sys, QStringLiteral("PrintSUB"), QStringLiteral("0"));
    v.printSUB = printSub == QLatin1String("1") ? 1 : printSub == QLatin1String("-1") ? -1 : 0;
    v.saveHint = checked("SaveHint", "0");
    v.realTimeCalc = checked("RealTimeCalc", "1");
    v.autoSign = checked("AutoSign", "0");
    v.errorInduct = checked("ErrorInduct", "1");
    v.printSUBSplitRow = ini.readInteger(sys, QStringLiteral("PrintSUBSplitRow"), 0) == 1;
    const int moveCursor = ini.readInteger(sys, QStringLiteral("MoveCursor"), 0);
    v.moveCursor = moveCursor >= 0 && moveCursor <= 4 ? moveCursor : -1;
    v.fillUnit = ini.readInteger(sys, QStringLiteral("FillUnit"), 0) == 1;
    const OptionsValues defaults;
    v.colorVariable = pickerText(ini, "Variable", defaults.colorVariable);
    v.colorAmount = pickerText(ini, "Amount", defaults.colorAmount);
    v.colorChapter = pickerText(ini, "Chapter", defaults.colorChapter);
    v.colorSUB = pickerText(ini, "SUB", defaults.colorSUB);
    v.colorSUN = pickerText(ini, "SUN", defaults.colorSUN);
    v.colorSUJ = pickerText(ini, "SUJ", defaults.colorSUJ);
    v.colorNote = pickerText(ini, "Note", defaults.colorNote);
    return v;
}

OptionsValues OptionsValues::fromSettings(const Settings &s)
{
    OptionsValues v;
    v.autoSave = s.saveTime > 0;
    v.saveInterval = s.saveTime > 0 ? s.saveTime : 10;
    v.saveHint = s.saveHint == 1;
    v.dek = s.dek;
    v.filePath = s.filePath;
    v.moveCursor = s.moveCursor >= 0 && s.moveCursor <= 4 ? s.moveCursor : -1;
    v.createBak = s.createBak == 1;
    v.recalc = s.recalc == QLatin1String("1");
    v.autoSign = s.autoSign == 1;
    v.realTimeCalc = s.realTimeCalc == 1;
    v.errorInduct = s.errorInduct == 1;
    v.fillUnit = s.fillUnit == 1;
    v.fontName = s.fontName;
    v.fontSize = QString::number(s.fontSize);
    v.rowHigh = s.rowHigh;
    v.colorVariable = colorText(s.colorVariable);
    v.colorAmount = colorText(s.colorAmount);
    v.colorChapter = colorText(s.colorChapter);
    v.colorSUB = colorText(s.colorSUB);
    v.colorSUN = colorText(s.colorSUN);
    v.colorSUJ = colorText(s.colorSUJ);
    v.colorNote = colorText(s.colorNote);
    v.printColor = s.printColor == QLatin1String("1");
    v.printRep = s.printRep == 1;
    v.printDeh = s.printDeh == 1;
    v.printSUB = s.printSUB == 1 ? 1 : s.printSUB == -1 ? -1 : 0;
    v.printSUBSplitRow = s.printSUBSplitRow == 1;
    return v;
}

namespace {

bool gbkCanHold(const QString &text)
{
    bool ok = false;
    CodePage::encode(CodePage::Gbk, text, &ok);
    return ok;
}

// The dialog's caption of a text key.
QString fieldCaption(const char *key)
{
    const QLatin1StringView k(key);
    if (k == QLatin1StringView("DEK"))
        return QStringLiteral("默认的定额库");
    if (k == QLatin1StringView("FilePath"))
        return QStringLiteral("文件默认路径");
    if (k == QLatin1StringView("FontName"))
        return QStringLiteral("表格字体");
    if (k == QLatin1StringView("FontSize"))
        return QStringLiteral("表格字号");
    return QString::fromLatin1(key);
}

} // namespace

bool OptionsValues::write(const QString &iniPath, Settings &running) const
{
    return write(iniPath, running, documentsFolder());
}

bool OptionsValues::write(const QString &iniPath, Settings &s, const QString &fallbackFolder, QStringList *unsaved) const
{
    IniFile ini(iniPath);
    const QString sys = systemSectionWrite();
    bool ok = true;
    bool fileFailed = false; // a write failed for another reason than the text
    const auto put = [&](const char *key, const QString &value) {
        if (ini.writeString(sys, QString::fromLatin1(key), value))
            return;
        ok = false;
        fileFailed = fileFailed || gbkCanHold(value);
        if (unsaved && !gbkCanHold(value))
            *unsaved << QStringLiteral("“%1”的“%2”含有配置文件（GBK编码）无法保存的字符，配置文件中仍是原来的设置。")
                            .arg(fieldCaption(key), value);
    };
    const Settings defaults;
    using namespace SettingsLimits;

    // 1. Row height, quota library, folder and font as they stand in the fields.
    put("RowHigh", QString::number(rowHigh));
    put("DEK", dek);
    put("FilePath", filePath);
    put("FontName", fontName);
    put("FontSize", fontSize);

    // 2. The same in memory; a font size that is no number counts as the default.
    s.dek = dek;
    s.rowHigh = rowHigh >= MinRowHigh && rowHigh <= MaxRowHigh ? rowHigh : defaults.rowHigh;
    int size = defaults.fontSize;
    if (!IniFile::parseInteger(fontSize, &size) || size < MinFontSize || size > MaxFontSize)
        size = defaults.fontSize;
    s.fontSize = size;
    s.fontName = fontName.isEmpty() ? defaults.fontName : fontName;

    // 3. Auto-save.
    if (autoSave && saveInterval > 0 && saveInterval <= MaxSaveTime) {
        s.saveTime = saveInterval;
        put("SaveTime", QString::number(saveInterval));
    } else {
        s.saveTime = 0;
        put("SaveTime", QStringLiteral("0"));
    }

    // 4. Flags, Enter direction and print options.
    put("SaveHint", flag(saveHint));
    s.saveHint = saveHint ? 1 : 0;
    put("PrintColor", flag(printColor));
    s.printColor = flag(printColor);
    put("Recalc", flag(recalc));
    s.recalc = flag(recalc);
    put("CreateBak", flag(createBak));
    s.createBak = createBak ? 1 : 0;
    put("RealTimeCalc", flag(realTimeCalc));
    s.realTimeCalc = realTimeCalc ? 1 : 0;
    put("AutoSign", flag(autoSign));
    s.autoSign = autoSign ? 1 : 0;
    put("ErrorInduct", flag(errorInduct));
    s.errorInduct = errorInduct ? 1 : 0;
    put("FillUnit", flag(fillUnit));
    s.fillUnit = fillUnit ? 1 : 0;
    if (moveCursor >= 0 && moveCursor <= 4) {
        put("MoveCursor", QString::number(moveCursor));
        s.moveCursor = moveCursor;
    }
    put("PrintRep", flag(printRep));
    s.printRep = printRep ? 1 : 0;
    put("PrintDeh", flag(printDeh));
    s.printDeh = printDeh ? 1 : 0;
    const int sub = printSUB == 1 ? 1 : printSUB == -1 ? -1 : 0;
    put("PrintSUB", QString::number(sub));
    s.printSUB = sub;
    put("PrintSUBSplitRow", flag(printSUBSplitRow));
    s.printSUBSplitRow = printSUBSplitRow ? 1 : 0;

    // 5. Colours: the picker texts go to the file; in memory a "none" picker means the default colour,
    // which is also what the next start reads from an empty text.
    const auto colour = [&](const char *key, const QString &text, quint32 &target, quint32 fallback) {
        if (!ini.writeString(colorSection(), QString::fromLatin1(key), text))
            ok = false, fileFailed = true;
        target = pickerColor(text, fallback);
    };
    colour("Variable", colorVariable, s.colorVariable, defaults.colorVariable);
    colour("Amount", colorAmount, s.colorAmount, defaults.colorAmount);
    colour("Chapter", colorChapter, s.colorChapter, defaults.colorChapter);
    colour("SUB", colorSUB, s.colorSUB, defaults.colorSUB);
    colour("SUJ", colorSUJ, s.colorSUJ, defaults.colorSUJ);
    colour("SUN", colorSUN, s.colorSUN, defaults.colorSUN);
    colour("Note", colorNote, s.colorNote, defaults.colorNote);

    // 6. Default folder: the file keeps the chosen text, memory falls back to the documents folder.
    s.filePath = isExistingFolder(filePath) ? filePath : fallbackFolder;
    if (fileFailed && unsaved)
        unsaved->clear(); // the file itself could not be written: nothing was kept
    return ok;
}

} // namespace calvex
