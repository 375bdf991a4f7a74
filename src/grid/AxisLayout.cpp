#include "grid/AxisLayout.h"

#include <algorithm>

namespace calvex {

void AxisLayout::reset(std::vector<int> sizes)
{
    m_sizes = std::move(sizes);
    const size_t n = m_sizes.size();
    m_tree.assign(n + 1, 0);
    for (size_t i = 1; i <= n; ++i) {
        m_tree[i] += m_sizes[i - 1];
        const size_t parent = i + (i & (~i + 1));
        if (parent <= n)
            m_tree[parent] += m_tree[i];
    }
    m_topBit = 1;
    while (size_t(m_topBit) * 2 <= n)
        m_topBit *= 2;
}

void AxisLayout::setSize(int index, int size)
{
    if (index < 0 || index >= count())
        return;
    const qint64 delta = qint64(size) - m_sizes[size_t(index)];
    if (delta == 0)
        return;
    m_sizes[size_t(index)] = size;
    for (size_t i = size_t(index) + 1; i < m_tree.size(); i += i & (~i + 1))
        m_tree[i] += delta;
}

qint64 AxisLayout::offset(int index) const
{
    if (index <= 0)
        return 0;
    size_t i = size_t(std::min(index, count()));
    qint64 sum = 0;
    for (; i > 0; i -= i & (~i + 1))
        sum += m_tree[i];
    return sum;
}

int AxisLayout::indexAt(qint64 pos) const
{
    if (pos < 0)
        return 0;
    // Largest i with offset(i) <= pos among prefix sums, skipping empty spans: descend the tree
    // for the longest prefix whose sum stays <= pos.
    size_t idx = 0;
    qint64 remaining = pos;
    for (size_t bit = size_t(m_topBit); bit > 0; bit >>= 1) {
        const size_t next = idx + bit;
        if (next < m_tree.size() && m_tree[next] <= remaining) {
            idx = next;
            remaining -= m_tree[next];
        }
    }
    // idx = number of leading items whose total is <= pos; that item (0-based idx) holds pos.
    return int(std::min(idx, m_sizes.size()));
}

} // namespace calvex
