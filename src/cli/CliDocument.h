#pragma once
// CliDocument: one calculation sheet as the calvex-cli commands work on it, the way a document window
// holds it: settings (built-in defaults, or --config FILE), a host that writes every message box as a
// "提示:" line on stderr and answers questions with a fixed answer, the document and its calculation
// engine. Opening takes the quantity format from the project header string and never recalculates.
#include "cli/CliCommand.h"
#include "engine/calc/SheetCalculator.h"
#include "engine/config/Settings.h"
#include "engine/gridfile/TZcGridFile.h"
#include "engine/sheet/SheetDocument.h"
#include "engine/sheet/SheetHost.h"

namespace calvex::cli {

class CliDocumentHost : public SheetHost {
public:
    CliDocumentHost(Io &io, bool answer) : m_io(io), m_answer(answer) {}
    void message(const QString &text) override { printMessage(m_io, text); }
    bool question(const QString &text) override
    {
        printMessage(m_io, text);
        return m_answer;
    }

private:
    Io &m_io;
    bool m_answer;
};

class CliDocument {
public:
    CliDocument(Io &io, bool answer = true);

    // Reads --config FILE (when given) into the settings. False with a message when the file is missing.
    bool loadConfig(const QString &path);
    void newSheet();
    // Loads a document file; a damaged file's message goes to stderr. Partial: what was read is loaded.
    TZcLoadResult::Status open(const QString &path);
    // Writes the sheet to `path` as it stands; false with the save failure message.
    bool saveAs(const QString &path);
    // Writes the sheet over its own file through the safe-save protocol (companion file, backup).
    bool saveInPlace(const QString &path);
    // The sheet as TSV: every row from 0, the escaped texts of every column joined by TAB.
    void dump(QTextStream &out) const;

    Io &io;
    Settings settings;
    CliDocumentHost host;
    SheetDocument doc;
    SheetCalculator calc;
};

// "--answer yes|no" of the commands that may ask questions; false on a wrong value.
bool readAnswer(const Args &args, bool &answer);

} // namespace calvex::cli
