#pragma once
// TZcShareStrList: the table of distinct texts that cell records and other records refer to by index.
//
// Entry 0 is always the empty text. A text is appended only when no equal entry (exact, case-
// sensitive) exists, on saving and on loading alike, so a file written here maps back to the same
// indexes. An index outside the table reads as the empty text. Lookup is hashed (an open-addressing
// table of hash and index, compact enough for the half million texts of a large draft); the
// indexes are those of a linear first-match search.
#include "engine/gridfile/TZcByteWriter.h"

#include <QString>
#include <vector>

namespace calvex {

class TZcShareStrList {
public:
    TZcShareStrList();
    qint32 add(const QString &text);
    QString at(qint64 index) const
    {
        return index >= 0 && index < qint64(m_list.size()) ? m_list[size_t(index)] : QString();
    }
    int size() const { return int(m_list.size()); }
    // Bytes that write() gives.
    qsizetype byteSize() const { return m_bytes; }
    void reserve(qsizetype count);
    // One TZcShareStringRecord per entry, in table order.
    void write(TZcByteWriter &w) const;

private:
    void rehash(size_t slots);

    std::vector<QString> m_list;
    // Slot: hash in the high 32 bits, entry index + 1 in the low 32 bits; 0 = free.
    std::vector<quint64> m_slots;
    qsizetype m_bytes = 0;
};

} // namespace calvex
