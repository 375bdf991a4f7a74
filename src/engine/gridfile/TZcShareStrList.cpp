#include "engine/gridfile/TZcShareStrList.h"
#include "engine/gridfile/TZcIds.h"

#include <QHashFunctions>
#include <bit>

namespace calvex {

namespace {
quint32 hashOf(const QString &text)
{
    return quint32(qHash(QStringView(text), 0x9E3779B9u));
}
} // namespace

TZcShareStrList::TZcShareStrList()
{
    m_slots.assign(64, 0);
    add(QString());
}

void TZcShareStrList::rehash(size_t slots)
{
    std::vector<quint64> fresh(slots, 0);
    const size_t mask = slots - 1;
    for (quint64 s : m_slots) {
        if (!s)
            continue;
        size_t i = size_t(s >> 32) & mask;
        while (fresh[i])
            i = (i + 1) & mask;
        fresh[i] = s;
    }
    m_slots.swap(fresh);
}

void TZcShareStrList::reserve(qsizetype count)
{
    m_list.reserve(size_t(count));
    const size_t want = std::bit_ceil(size_t(count) * 2 + 1);
    if (want > m_slots.size())
        rehash(want);
}

qint32 TZcShareStrList::add(const QString &text)
{
    const quint32 h = hashOf(text);
    const size_t mask = m_slots.size() - 1;
    size_t i = h & mask;
    while (const quint64 s = m_slots[i]) {
        if (quint32(s >> 32) == h) {
            const qint32 index = qint32(quint32(s) - 1);
            if (m_list[size_t(index)] == text)
                return index;
        }
        i = (i + 1) & mask;
    }
    const qint32 index = qint32(m_list.size());
    m_list.push_back(text);
    const quint32 length = TZcByteWriter::text16Size(text);
    m_bytes += TZcByteWriter::headerSize(length) + qsizetype(length);
    m_slots[i] = (quint64(h) << 32) | quint64(quint32(index) + 1);
    if (m_list.size() * 2 > m_slots.size())
        rehash(m_slots.size() * 2);
    return index;
}

void TZcShareStrList::write(TZcByteWriter &w) const
{
    // A writer into a file passes on what it holds now and then: a large table is not held twice.
    constexpr qsizetype kPassOn = qsizetype(1) << 20;
    for (const QString &s : m_list) {
        const quint32 length = TZcByteWriter::text16Size(s);
        char *p = w.grow(TZcByteWriter::headerSize(length) + qsizetype(length));
        TZcByteWriter::putText16(TZcByteWriter::putHeader(p, TZcId::ShareString, length), s);
        if (w.size() >= kPassOn)
            w.flush();
    }
}

} // namespace calvex
