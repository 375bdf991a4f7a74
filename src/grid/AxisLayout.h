#pragma once
// AxisLayout: the sizes of the rows (or columns) of a grid and their running offsets, kept in a
// Fenwick tree so that the offset of a row and the row at an offset are found in O(log n) and one
// size changes in O(log n). A hidden row has size 0. Built in one O(n) pass when the sheet's shape
// changes; never walked row by row while painting or scrolling.
#include <QtGlobal>
#include <vector>

namespace calvex {

class AxisLayout {
public:
    void reset(std::vector<int> sizes);
    int count() const { return int(m_sizes.size()); }
    int size(int index) const { return m_sizes[size_t(index)]; }
    void setSize(int index, int size);
    // Sum of the sizes before index (index may be count()).
    qint64 offset(int index) const;
    qint64 total() const { return offset(count()); }
    // The index whose span [offset(i), offset(i + 1)) holds pos; count() when pos >= total(),
    // 0 when pos < 0. Indexes of size 0 are never returned for pos inside the total.
    int indexAt(qint64 pos) const;

private:
    std::vector<int> m_sizes;
    std::vector<qint64> m_tree; // 1-based Fenwick tree
    int m_topBit = 0;
};

} // namespace calvex
