#pragma once
// FormulaText: the text rules that turn what a user typed into a formula cell into the plain
// expression the evaluator reads. Two stages, because the first one's result is written back into the
// cell and the second one's is not:
//
//   normalise: full-width signs to ASCII, brackets balanced by counting (not matching), the function
//     names SUM SUMJ SUMJA SUMU SUMD SUB SUJ SUN upper-cased wherever the letters occur, "SUJ" marked
//     "SUJ[统筹小计]", and "0" put before a leading decimal point (unless SUB/SUN).
//   forEvaluation: "pi" to 3.141592653589 (only when a lower-case "pi" is present), spaces removed,
//     "%" to "*0.01", CRLF line breaks removed, [remarks] removed.
//
// Letter case is ASCII only: the texts are the program's keywords.
#include <QString>

namespace calvex {

namespace FormulaText {

// The cleaned text to write back into the formula cell.
QString normalise(const QString &typed);

// The copy that is expanded and evaluated (the cell keeps the normalised text).
QString forEvaluation(const QString &normalised);

// Replaces every occurrence of `what` (ASCII letters compared without case) by `with`.
QString replaceNoCase(const QString &text, QLatin1StringView what, const QString &with);
// Position of `what` from `from`, ASCII letters compared without case; -1 if none.
qsizetype indexOfNoCase(const QString &text, QLatin1StringView what, qsizetype from = 0);

// Delphi-style trim: removes every character up to the blank (controls and spaces) at both ends.
QString trimBlanks(const QString &text);

} // namespace FormulaText

} // namespace calvex
