#pragma once
// RowShift: row numbers kept beside a sheet, following rows inserted or removed above them.
// Row numbers at or after `at` move by `count` (negative: rows were removed there, and none of the
// removed ones is among them any more). The order of the rows does not change, so sorted lists
// stay sorted and are shifted in place.
#include <QHash>

#include <algorithm>
#include <set>
#include <vector>

namespace calvex {

struct RowShift {
    int at, count;

    // For `count` rows inserted at `at`, or removed from `at`.
    static RowShift inserted(int at, int count) { return {at, count}; }
    static RowShift removed(int at, int count) { return {at + count, -count}; }

    int operator()(int row) const { return row >= at ? row + count : row; }
    void apply(std::vector<int> &rows) const
    {
        for (auto it = std::lower_bound(rows.begin(), rows.end(), at); it != rows.end(); ++it)
            *it += count;
    }
    // Entries ordered by something, then row, with a mutable row.
    template <typename Entry>
    void apply(std::set<Entry> &entries) const
    {
        for (const Entry &e : entries)
            e.row = (*this)(e.row);
    }
    template <typename Key>
    void apply(QHash<Key, std::vector<int>> &map) const
    {
        for (auto &rows : map)
            apply(rows);
    }
    // Pending changes: those of the removed rows are dropped, the others follow their rows.
    void applyPending(std::vector<int> &rows, int removedFrom, int removedCount) const
    {
        std::vector<int> kept;
        kept.reserve(rows.size());
        for (const int r : rows)
            if (r < removedFrom || r >= removedFrom + removedCount)
                kept.push_back((*this)(r));
        rows = std::move(kept);
    }
};

} // namespace calvex
