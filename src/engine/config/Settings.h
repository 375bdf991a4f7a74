#pragma once
// Settings: the running settings of the [system] and [Color] sections of ZorqConfig.ini, one value
// per key, loaded once at start-up (LoadSettings) and changed by the options dialog. Every part of the
// program reads the same object (Settings::running()). Colours are Windows colour values
// (0x00BBGGRR, or 0xFF0000nn for a system colour).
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

} // namespace calvex
