#pragma once
// FormulaLibrary: the texts the formula insertion aids offer — the system function list, the sheet's
// variable list, the user's formula library (Formula.dat, GBK, one "code \ name \ formula \ legend"
// entry a line, or five built-in entries when the file is missing) — and the small text edits the aids
// make (inserting at the caret, appending to the editor text, adding text before and after formulas).
#include <QString>
#include <QStringList>

namespace calvex {

class Sheet;

namespace FormulaLibrary {

// A list line containing "─" is a heading and inserts nothing.
bool isHeading(const QString &item);
// The text an item inserts: what stands before the full-width colon, trimmed.
QString insertionText(const QString &item);

QStringList functionItems();                     // LBxFun
QStringList variableItems(const Sheet &sheet);   // LBxVar
// ListCustom: the heading and the entries of Formula.dat at `path`, or the notice, the heading and
// the built-in entries when the file does not exist. Blank lines are skipped; entries kept as written.
QStringList customItems(const QString &path);

struct Entry {
    QString code, name, formula, legend; // trimmed fields
};
Entry parseEntry(const QString &line);

// The editor text after choosing an item: its own trimmed text followed by the inserted text.
QString appendToEditor(const QString &editorText, const QString &inserted);
// Insertion at the caret: the new text and the caret after the inserted text.
QString insertAtCaret(const QString &text, int caret, const QString &inserted, int *newCaret);

enum class Brackets { None, Round, Curly };
// Adds text before and after one formula: first before (B + open + f + close), then after
// (open + f + close + A); empty (trimmed) texts are skipped.
QString addBeforeAfter(const QString &formula, bool before, const QString &beforeText, bool after,
                       const QString &afterText, Brackets brackets);

// The symbols window's table (218 entries, row by row, 17 a row) and its special symbols.
const QStringList &symbolTable();
struct SpecialSymbol {
    QString name, symbol;
};
const QList<SpecialSymbol> &specialSymbols();

// The variable list window: one row per variable name at its last occurrence in the sheet, with the
// number of rows defining exactly that name and the sum of their quantities ("0.##").
struct VariableSummary {
    QString itemName, variable, count, total, unit;
};
QList<VariableSummary> summariseVariables(const Sheet &sheet);

} // namespace FormulaLibrary
} // namespace calvex
