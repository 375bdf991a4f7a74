#include "engine/sheet/StyleTable.h"

namespace calvex {

StyleTable::StyleTable()
{
    m_styles.emplace_back();
}

quint32 StyleTable::intern(const CellStyle &style)
{
    auto it = m_index.constFind(style);
    if (it != m_index.constEnd())
        return *it;
    const quint32 id = quint32(m_styles.size());
    m_styles.push_back(style);
    m_index.insert(style, id);
    return id;
}

const CellStyle &StyleTable::style(quint32 id) const
{
    return id < m_styles.size() ? m_styles[id] : m_styles[0];
}

} // namespace calvex
