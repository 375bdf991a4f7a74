#pragma once
// OptionsValues: what the options dialog shows and edits, one field per control. read() fills them
// as the dialog does when it opens (from the file, with the dialog's own defaults for missing keys,
// or the design-time states when there is no file); write() is the dialog's OK: it writes every
// [System] and [Color] key in the dialog's order and sets the running settings to the same values.
#include <QString>
#include <QStringList>

namespace calvex {

struct Settings;

struct OptionsValues {
    // 常规
    bool autoSave = false;        // ChkBoxAutoSave
    int saveInterval = 10;        // RzSpinSveTime, minutes
    bool saveHint = false;
    QString dek;
    QString filePath;
    int moveCursor = -1;          // 0..4, -1 = no entry selected
    bool createBak = true;
    bool recalc = true;
    bool autoSign = false;
    bool realTimeCalc = true;
    bool errorInduct = true;
    bool fillUnit = false;
    // 表格
    QString fontName = QStringLiteral("宋体");
    QString fontSize = QStringLiteral("9");   // as typed; a non-number counts as 9
    int rowHigh = 19;
    // Colour picker texts ("$00BBGGRR"); empty = the picker's "none".
    QString colorVariable = QStringLiteral("$0000FF00");
    QString colorAmount = QStringLiteral("$0000FFFF");
    QString colorChapter = QStringLiteral("$00FFFF00");
    QString colorSUB = QStringLiteral("$0000FF00");
    QString colorSUN = QStringLiteral("$0066CCFF");
    QString colorSUJ = QStringLiteral("$FF000018");
    QString colorNote = QStringLiteral("$000000FF");
    // 打印
    bool printColor = false;
    bool printRep = false;
    bool printDeh = false;
    int printSUB = 0;             // 1 only SUB/SUN, -1 none of them, 0 all
    bool printSUBSplitRow = false;

    // The dialog's state on opening.
    static OptionsValues read(const QString &iniPath);
    // The values that describe the running settings.
    static OptionsValues fromSettings(const Settings &settings);
    // OK: writes the file (created when missing) and updates `running`. Returns false when a key
    // could not be written; the running settings are updated all the same.
    bool write(const QString &iniPath, Settings &running) const;
    // The same with the program folder standing in for a FilePath that is not an existing folder.
    // `unsaved` receives, for each text the file's code page (GBK) cannot hold, what was not kept
    // and why (the other keys are written all the same); it stays empty when the file itself could
    // not be written.
    bool write(const QString &iniPath, Settings &running, const QString &fallbackFolder,
               QStringList *unsaved = nullptr) const;
};

} // namespace calvex
