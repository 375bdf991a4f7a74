#pragma once
// QtDialogTexts: Chinese throughout in the dialogs Qt makes for the program, where Qt's catalogue
// stops short. Every file dialog lists its folder through ChineseFileModel; every font dialog shows
// the style names the fonts bring in English ("Regular", "Bold", "Light") in Chinese. The names are
// only shown so: the dialog still chooses the font by the name the font gives.
#include <QString>

namespace calvex {

// The Chinese name of a font style ("Bold" -> "粗体"); a name it does not know is returned as it is.
QString chineseStyleName(const QString &style);

// Watches the application for file and font dialogs being shown; once is enough.
void installDialogTexts();

} // namespace calvex
