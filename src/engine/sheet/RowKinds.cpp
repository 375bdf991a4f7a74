#include "engine/sheet/RowKinds.h"
#include "engine/calc/FormulaText.h"
#include "engine/sheet/Sheet.h"

namespace calvex::RowKinds {

static bool cellIs(const Sheet &s, int col, int row, QLatin1StringView value)
{
    const Cell *c = s.cell(col, row);
    return c && c->text == value;
}

bool isChapter(const Sheet &s, int row) { return cellIs(s, Col::Code, row, QLatin1StringView("*")); }
bool isSummaryColour(const Sheet &s, int row) { return cellIs(s, Col::Code, row, QLatin1StringView("!")); }
bool isSUB(const Sheet &s, int row) { return cellIs(s, Col::Kind, row, QLatin1StringView("SUB")); }
bool isSUN(const Sheet &s, int row) { return cellIs(s, Col::Kind, row, QLatin1StringView("SUN")); }
bool isSUJ(const Sheet &s, int row) { return cellIs(s, Col::Kind, row, QLatin1StringView("SUJ")); }
bool isSubtotal(const Sheet &s, int row) { return isSUB(s, row) || isSUN(s, row) || isSUJ(s, row); }
// Trimmed as the calculation trims range stops: blanks and control characters only.
bool isPartStop(const Sheet &s, int row) { return FormulaText::trimBlanks(s.text(Col::Part, row)) == QLatin1StringView("&"); }
bool isNameStop(const Sheet &s, int row) { return FormulaText::trimBlanks(s.text(Col::Name, row)) == QLatin1StringView("&"); }
bool isCodeStop(const Sheet &s, int row) { return cellIs(s, Col::Code, row, QLatin1StringView("&")); }
bool isVariableRow(const Sheet &s, int row) { return !s.text(Col::Variable, row).isEmpty(); }

RowKind colourKind(const Sheet &s, int row)
{
    if (isChapter(s, row))
        return RowKind::Chapter;
    if (isSummaryColour(s, row))
        return RowKind::SummaryColour;
    if (isSUB(s, row))
        return RowKind::SUB;
    if (isSUJ(s, row))
        return RowKind::SUJ;
    if (isSUN(s, row))
        return RowKind::SUN;
    return RowKind::Ordinary;
}

} // namespace calvex::RowKinds
