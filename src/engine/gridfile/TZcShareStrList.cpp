#include "engine/gridfile/TZcShareStrList.h"
#include "engine/gridfile/TZcIds.h"

namespace calvex {

qint32 TZcShareStrList::add(const QString &text)
{
    const auto it = m_index.constFind(text);
    if (it != m_index.constEnd())
        return *it;
    const qint32 index = qint32(m_list.size());
    m_list.push_back(text);
    m_index.insert(text, index);
    return index;
}

void TZcShareStrList::write(TZcByteWriter &w) const
{
    for (const QString &s : m_list) {
        w.header(TZcId::ShareString, TZcByteWriter::text16Size(s));
        w.text16(s);
    }
}

} // namespace calvex
