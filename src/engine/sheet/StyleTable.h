#pragma once
// StyleTable: interns CellStyle values so that cells, rows and columns carry a small id.
// Id 0 is reserved for "no style of its own" and maps to the default-constructed style.
#include "engine/sheet/CellStyle.h"
#include <QHash>
#include <vector>

namespace calvex {

class StyleTable {
public:
    StyleTable();
    // Id of an equal style, adding it when new. Never returns 0.
    quint32 intern(const CellStyle &style);
    const CellStyle &style(quint32 id) const;
    int size() const { return int(m_styles.size()); }

private:
    std::vector<CellStyle> m_styles;
    QHash<CellStyle, quint32> m_index;
};

} // namespace calvex
