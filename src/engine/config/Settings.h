#pragma once
// Settings: the running settings of the [system] and [Color] sections of ZorqConfig.ini, one value
// per key, loaded once at start-up (LoadSettings) and changed by the options dialog. Every part of the
// program reads the same object (Settings::running()). Colours are Windows colour values
// (0x00BBGGRR, or 0xFF0000nn for a system colour).
//
// LoadSettings reads the keys in a fixed order with a default per key. A number outside the range
// the program can work with (SettingsLimits) counts as damaged and gives the key's default, as a
// non-numeric value does.
#include <QString>
#include <cstdint>

namespace calvex {

struct Settings {
    // [system]
    int saveTime = 0;            // auto-save minutes; 0 = off
    int saveHint = 0;
    QString dek;                 // default quota library
    QString filePath;            // initial folder of open / first save
    int rowHigh = 19;
    QString fontName = QStringLiteral("宋体");
    int fontSize = 9;
    QString printColor = QStringLiteral("0");
    QString recalc = QStringLiteral("1");
    int createBak = 1;
    int printRep = 0;
    int printDeh = 0;
    int printSUB = 0;            // 1 only SUB/SUN rows, -1 leave them out, 0 all
    int printSUBSplitRow = 0;
    int realTimeCalc = 1;
    int autoSign = 0;
    int errorInduct = 1;
    int fillUnit = 0;
    int moveCursor = 0;          // 0 default, 1 down, 2 right, 3 up, 4 left
    // [Color]
    quint32 colorVariable = 0x0000FF00;
    quint32 colorAmount = 0x0000FFFF;
    quint32 colorChapter = 0x00FFFF00;
    quint32 colorSUB = 0x0000FF00;
    quint32 colorSUJ = 0xFF000018;
    quint32 colorSUN = 0x0066CCFF;
    quint32 colorNote = 0x000000FF;

    // The one object every part reads.
    static Settings &running();
};

// Ranges the program accepts from the file; a value outside gives the key's default.
namespace SettingsLimits {
constexpr int MaxSaveTime = 1440;   // minutes (one day); 0 = no auto-save
constexpr int MinRowHigh = 1;       // pixels
constexpr int MaxRowHigh = 500;
constexpr int MinFontSize = 1;      // points
constexpr int MaxFontSize = 200;
} // namespace SettingsLimits

// The [system] and [Color] sections as they are named in the file. Both names are matched without
// regard to case; the program reads "system" and writes "System".
inline QString systemSectionRead() { return QStringLiteral("system"); }
inline QString systemSectionWrite() { return QStringLiteral("System"); }
inline QString colorSection() { return QStringLiteral("Color"); }

// Reads [system] and [Color] of the file at iniPath into `settings`. Without the file only the keys
// with a start-up default are set and the rest keep their running values. In every case a FilePath
// that is not an existing folder becomes `fallbackFolder`.
void LoadSettings(Settings &settings, const QString &iniPath, const QString &fallbackFolder);
// The same with the user's documents folder as the fallback folder.
void LoadSettings(Settings &settings, const QString &iniPath);

// Writes every [system] and [Color] key from `settings`, as the options dialog's OK would write them
// for these values. Returns false when a key could not be written.
bool SaveSettings(const Settings &settings, const QString &iniPath);

// Where the open and save dialogs start: the running FilePath when it names an existing folder,
// else the user's documents folder.
QString workingFolder();

// Whether `path` names an existing folder (an empty path does not).
bool isExistingFolder(const QString &path);

} // namespace calvex
