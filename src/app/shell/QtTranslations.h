#pragma once
// QtTranslations: Qt's own texts (the buttons of message boxes, the file and print dialogs) in
// Chinese, to match the program's texts whatever the system's language. Looked up in Qt's translation
// folder, then in the folder "translations" beside the executable (where a Windows installer folder
// keeps them).
#include <QString>

namespace calvex {

// Loads Qt's simplified-Chinese translation into the application, then the program's own words for
// what that catalogue lacks or words oddly (the file kinds, font styles) and the Chinese file lists
// and style names of the file and font dialogs (QtDialogTexts). False when the catalogue is not installed; the
// program then runs with Qt's English texts but for its own.
bool installQtTranslations();

} // namespace calvex
