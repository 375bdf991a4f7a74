#pragma once
// The PDF export of calvex-cli export: a document's report prepared and laid out exactly as the print
// command prints it (optimised recalculation when Recalc is "1", the print options and page settings
// of the configuration), written into a PDF. Needs a QGuiApplication (main() creates one for export).
#include "cli/CliCommand.h"

namespace calvex::cli {

// Writes the report of `facPath` into `pdfPath`; `configPath` is --config (empty: built-in defaults).
// Returns the exit status: 0 written; 1 the document did not read whole, there is nothing to print
// or the PDF could not be written (message on stderr).
int exportReportPdf(const QString &facPath, const QString &pdfPath, const QString &configPath, Io &io);

} // namespace calvex::cli
