#pragma once
// HelpTexts: the three documents of the help window: the user guide, the calculation rules of the
// sheet, and the release notes (newest version first).
#include <QString>

namespace calvex {

struct HelpTexts {
    static QString guide();
    static QString calculationRules();
    static QString releaseNotes();
};

} // namespace calvex
