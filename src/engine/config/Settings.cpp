#include "engine/config/Settings.h"

#include "engine/config/ColorText.h"
#include "engine/config/IniFile.h"
#include "engine/config/OptionsValues.h"
#include "engine/config/ProgramFolder.h"

#include <QFileInfo>

namespace calvex {

Settings &Settings::running()
{
    static Settings settings;
    return settings;
}

bool isExistingFolder(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

namespace {

int bounded(int value, int low, int high, int fallback)
{
    return value >= low && value <= high ? value : fallback;
}

quint32 readColor(const IniFile &ini, const char *key, quint32 fallback)
{
    const QString text = ini.readString(colorSection(), QString::fromLatin1(key));
    return parseColorText(text).value_or(fallback);
}

} // namespace

void LoadSettings(Settings &s, const QString &iniPath, const QString &fallbackFolder)
{
    const Settings defaults;
    s.colorVariable = defaults.colorVariable;
    s.colorAmount = defaults.colorAmount;
    s.colorChapter = defaults.colorChapter;
    s.colorSUB = defaults.colorSUB;
    s.colorSUJ = defaults.colorSUJ;
    s.colorSUN = defaults.colorSUN;
    s.colorNote = defaults.colorNote;
    s.realTimeCalc = 1;
    s.createBak = 1;
    s.fillUnit = 0;

    const IniFile ini(iniPath);
    if (ini.exists()) {
        const QString sys = systemSectionRead();
        using namespace SettingsLimits;
        s.saveTime = bounded(ini.readInteger(sys, QStringLiteral("SaveTime"), 0), 0, MaxSaveTime, 0);
        s.saveHint = ini.readInteger(sys, QStringLiteral("SaveHint"), 0);
        s.dek = ini.readString(sys, QStringLiteral("DEK"));
        s.filePath = ini.readString(sys, QStringLiteral("FilePath"));
        s.rowHigh = bounded(ini.readInteger(sys, QStringLiteral("RowHigh"), defaults.rowHigh), MinRowHigh,
                            MaxRowHigh, defaults.rowHigh);
        s.fontName = ini.readString(sys, QStringLiteral("FontName"), defaults.fontName);
        if (s.fontName.isEmpty())
            s.fontName = defaults.fontName;
        s.fontSize = bounded(ini.readInteger(sys, QStringLiteral("FontSize"), defaults.fontSize), MinFontSize,
                             MaxFontSize, defaults.fontSize);
        s.printColor = ini.readString(sys, QStringLiteral("PrintColor"), QStringLiteral("0"));
        s.recalc = ini.readString(sys, QStringLiteral("Recalc"), QStringLiteral("1"));
        s.createBak = ini.readInteger(sys, QStringLiteral("CreateBak"), 1);
        s.printRep = ini.readInteger(sys, QStringLiteral("PrintRep"), 0);
        s.printDeh = ini.readInteger(sys, QStringLiteral("PrintDeh"), 0);
        s.printSUB = ini.readInteger(sys, QStringLiteral("PrintSUB"), 0);
        s.printSUBSplitRow = ini.readInteger(sys, QStringLiteral("PrintSUBSplitRow"), 0);
        s.realTimeCalc = ini.readInteger(sys, QStringLiteral("RealTimeCalc"), 1);
        s.autoSign = ini.readInteger(sys, QStringLiteral("AutoSign"), 0);
        s.errorInduct = ini.readInteger(sys, QStringLiteral("ErrorInduct"), 1);
        s.fillUnit = ini.readInteger(sys, QStringLiteral("FillUnit"), 0);
        s.colorVariable = readColor(ini, "Variable", defaults.colorVariable);
        s.colorAmount = readColor(ini, "Amount", defaults.colorAmount);
        s.colorChapter = readColor(ini, "Chapter", defaults.colorChapter);
        s.colorSUB = readColor(ini, "SUB", defaults.colorSUB);
        s.colorSUJ = readColor(ini, "SUJ", defaults.colorSUJ);
        s.colorSUN = readColor(ini, "SUN", defaults.colorSUN);
        s.colorNote = readColor(ini, "Note", defaults.colorNote);
        const int moveCursor = ini.readInteger(sys, QStringLiteral("MoveCursor"), 0);
        if (moveCursor >= 0 && moveCursor <= 4)
            s.moveCursor = moveCursor;
    } else {
        s.dek.clear();
        s.rowHigh = defaults.rowHigh;
        s.fontName = defaults.fontName;
        s.fontSize = defaults.fontSize;
        s.printColor = QStringLiteral("0");
        s.recalc = QStringLiteral("1");
        s.printRep = 0;
        s.printDeh = 0;
        s.printSUB = 0;
        s.errorInduct = 1;
    }
    if (!isExistingFolder(s.filePath))
        s.filePath = fallbackFolder;
}

QString workingFolder()
{
    const QString chosen = Settings::running().filePath;
    return isExistingFolder(chosen) ? chosen : documentsFolder();
}

void LoadSettings(Settings &settings, const QString &iniPath)
{
    LoadSettings(settings, iniPath, documentsFolder());
}

bool SaveSettings(const Settings &settings, const QString &iniPath)
{
    Settings copy = settings;
    return OptionsValues::fromSettings(settings).write(iniPath, copy);
}

} // namespace calvex
