#pragma once
// RowKinds: the fixed column indexes of a calculation sheet and the exact tests that tell the kinds of
// rows apart (chapter "*", summary colour "!", SUB/SUN/SUJ in the kind column, range stops "&").
#include <QString>

namespace calvex {

class Sheet;

namespace Col {
constexpr int No = 0, Code = 1, Name = 2, Part = 3, Variable = 4, Formula = 5, Quantity = 6, Unit = 7,
              UnitPrice = 8, TotalPrice = 9, Remark = 10, Kind = 11;
constexpr int BuiltIn = 12; // columns below this index are built in; custom columns follow
} // namespace Col

enum class RowKind { Ordinary, Chapter, SummaryColour, SUB, SUN, SUJ };

namespace RowKinds {
bool isChapter(const Sheet &s, int row);        // column 1 is exactly "*"
bool isSummaryColour(const Sheet &s, int row);  // column 1 is exactly "!"
bool isSUB(const Sheet &s, int row);            // column 11 is exactly "SUB"
bool isSUN(const Sheet &s, int row);
bool isSUJ(const Sheet &s, int row);
bool isSubtotal(const Sheet &s, int row);       // SUB, SUN or SUJ
// "&" as the whole trimmed text of the part (SUB range stop) or item name (SUN range stop).
bool isPartStop(const Sheet &s, int row);
bool isNameStop(const Sheet &s, int row);
bool isCodeStop(const Sheet &s, int row);       // column 1 is exactly "&" (skipped by SUJ)
bool isVariableRow(const Sheet &s, int row);    // column 4 not empty
// The kind that decides the row colour, by precedence: "*", "!", SUB, SUJ, SUN, otherwise Ordinary.
RowKind colourKind(const Sheet &s, int row);
} // namespace RowKinds

} // namespace calvex
