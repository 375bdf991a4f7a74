#pragma once
// VariableTable: the variable names defined in column 4 and their values (the row's quantity in
// column 6), in row order. Entry 0 is always the placeholder "0" with value 0. Duplicates are kept.
#include <QStringList>
#include <vector>

namespace calvex {

class Sheet;

struct VariableTable {
    QStringList names{QStringLiteral("0")};
    std::vector<long double> values{0.0L};

    void build(const Sheet &sheet);
    // Index of the first entry with this name (exact), or -1; the placeholder is never found.
    int indexOf(const QString &name) const;
    int count() const { return int(names.size()) - 1; }
};

} // namespace calvex
