#include "engine/sheet/VariableTable.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/Sheet.h"
#include "engine/util/NumberText.h"

namespace calvex {

void VariableTable::build(const Sheet &sheet)
{
    names.clear();
    values.clear();
    names << QStringLiteral("0");
    values.push_back(0.0L);
    for (int r = 1; r < sheet.rowCount(); ++r) {
        const Cell *c = sheet.cell(Col::Variable, r);
        if (!c || c->text.isEmpty())
            continue;
        names << c->text;
        values.push_back(numberOr(sheet.text(Col::Quantity, r), 0.0L));
    }
}

int VariableTable::indexOf(const QString &name) const
{
    for (int i = 1; i < names.size(); ++i)
        if (names[i] == name)
            return i;
    return -1;
}

} // namespace calvex
