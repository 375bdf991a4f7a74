#pragma once
// VariableTable: the variable names defined in column 4 and their values (the row's quantity in
// column 6), in row order. Entry 0 is always the placeholder "0" with value 0. Duplicates are kept.
//
// build() scans the whole sheet. update() gives the same table from the previous one and the rows
// whose column 4 or 6 changed since, so keeping the table current costs what the edits touched. The
// evaluator finds a name through firstIndexOfLower (names compared with ASCII letters lower-cased).
#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <vector>

namespace calvex {

class Sheet;
struct RowShift;

struct VariableTable {
    QStringList names{QStringLiteral("0")};
    std::vector<long double> values{0.0L};
    std::vector<int> rows{0}; // the row that defines each entry; 0 for the placeholder

    void build(const Sheet &sheet);
    // Brings the table up to date after changes of column 4 or 6 in the given rows (any order,
    // repeats allowed); every other row must be as it was when the table was last built or updated.
    void update(const Sheet &sheet, std::vector<int> &changedRows);
    // Rows inserted at `at`, or removed from `at` (their entries go): the entries of the rows after
    // them follow. `at` is a data row (1 or more).
    void rowsInserted(int at, int count);
    void rowsRemoved(int at, int count);
    // Index of the first entry with this name (exact), or -1; the placeholder is never found.
    int indexOf(const QString &name) const;
    // Index of the first entry whose name, with ASCII letters lower-cased, is the given text, or -1.
    int firstIndexOfLower(QByteArrayView lowerName) const;
    int count() const { return int(names.size()) - 1; }

private:
    static QByteArray lowerKey(const QString &name);
    void shiftRows(const RowShift &shift);
    void addName(const QString &name, int row);
    void removeName(const QString &name, int row);

    // Lower-cased name -> the rows defining it, ascending; built on the first lookup.
    mutable QHash<QByteArray, std::vector<int>> m_byName;
    mutable bool m_byNameBuilt = false;
};

} // namespace calvex
