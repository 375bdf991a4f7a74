#include "engine/excel/CompoundFile.h"

#include <QtEndian>
#include <vector>

namespace calvex {

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFreeSector = 0xFFFFFFFF;
constexpr int kHeaderDifat = 109;

quint16 u16(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

quint32 u32(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

class Reader {
public:
    explicit Reader(const QByteArray &file) : m_file(file) {}

    bool open()
    {
        if (!CompoundFile::hasSignature(m_file) || m_file.size() < 512)
            return false;
        if (u16(m_file, 0x1C) != 0xFFFE)
            return false;
        const quint16 shift = u16(m_file, 0x1E);
        if (shift != 9 && shift != 12)
            return false;
        if (u16(m_file, 0x20) != 6)
            return false;
        m_sectorSize = qsizetype(1) << shift;
        // Sectors that start inside the file; the last one may be cut short.
        m_sectorCount = std::max<qsizetype>(0, (m_file.size() - 1) / m_sectorSize);
        m_miniCutoff = u32(m_file, 0x38);

        // The sectors of the allocation table: 109 in the header, the rest in a chain of DIFAT sectors.
        const quint32 fatSectors = u32(m_file, 0x2C);
        if (qsizetype(fatSectors) > m_sectorCount)
            return false;
        std::vector<quint32> fatList;
        for (int i = 0; i < kHeaderDifat && fatList.size() < fatSectors; ++i)
            fatList.push_back(u32(m_file, 0x4C + 4 * i));
        quint32 difat = u32(m_file, 0x44);
        qsizetype guard = 0;
        while (fatList.size() < fatSectors && difat != kEndOfChain && difat != kFreeSector) {
            if (++guard > m_sectorCount || !sectorInFile(difat))
                return false;
            const qsizetype at = offsetOf(difat);
            const int perSector = int(m_sectorSize / 4) - 1;
            for (int i = 0; i < perSector && fatList.size() < fatSectors; ++i)
                fatList.push_back(u32(m_file, at + 4 * i));
            difat = u32(m_file, at + 4 * perSector);
        }
        if (fatList.size() < fatSectors)
            return false;
        m_fat.reserve(fatList.size() * size_t(m_sectorSize / 4));
        for (quint32 s : fatList) {
            if (!sectorInFile(s))
                return false;
            const qsizetype at = offsetOf(s);
            for (qsizetype i = 0; i < m_sectorSize / 4; ++i)
                m_fat.push_back(u32(m_file, at + 4 * i));
        }
        if (!chain(m_fat, u32(m_file, 0x30), m_sectorCount, &m_directory))
            return false;
        for (quint32 s : m_directory)
            if (!sectorInFile(s))
                return false;
        return true;
    }

    bool stream(const QStringList &names, QByteArray *out)
    {
        const qsizetype entries = qsizetype(m_directory.size()) * (m_sectorSize / 128);
        if (entries == 0)
            return false;
        for (const QString &wanted : names)
            for (qsizetype e = 0; e < entries; ++e) {
                const QByteArray entry = directoryEntry(e);
                if (quint8(entry[66]) != 2)
                    continue;
                const int nameBytes = std::min<int>(u16(entry, 64), 64);
                if (nameBytes < 2)
                    continue;
                const QString name = QString::fromUtf16(reinterpret_cast<const char16_t *>(entry.constData()), nameBytes / 2 - 1);
                if (name.compare(wanted, Qt::CaseInsensitive) != 0)
                    continue;
                return readEntry(entry, out);
            }
        return false;
    }

private:
    // A whole sector inside the file (tables and directory sectors are read whole).
    bool sectorInFile(quint32 s) const { return offsetOf(s) + m_sectorSize <= m_file.size(); }
    qsizetype offsetOf(quint32 s) const { return (qsizetype(s) + 1) * m_sectorSize; }

    // The sectors of a chain, each visited once; false for a chain that loops or leaves the table.
    static bool chain(const std::vector<quint32> &table, quint32 start, qsizetype limit, std::vector<quint32> *out)
    {
        out->clear();
        std::vector<bool> seen(table.size());
        for (quint32 s = start; s != kEndOfChain;) {
            if (s >= table.size() || qsizetype(s) >= limit || seen[s])
                return false;
            seen[s] = true;
            out->push_back(s);
            s = table[s];
        }
        return true;
    }

    QByteArray directoryEntry(qsizetype e) const
    {
        const qsizetype perSector = m_sectorSize / 128;
        const quint32 sector = m_directory[size_t(e / perSector)];
        return m_file.mid(offsetOf(sector) + (e % perSector) * 128, 128);
    }

    // Concatenated sectors of a chain, cut to `size` bytes.
    bool gather(const std::vector<quint32> &sectors, qsizetype sectorSize, const QByteArray &source,
                qsizetype base, quint64 size, QByteArray *out) const
    {
        if (size > quint64(sectors.size()) * quint64(sectorSize))
            return false;
        out->clear();
        out->reserve(qsizetype(size));
        for (quint32 s : sectors) {
            const qsizetype at = base + qsizetype(s) * sectorSize;
            const qsizetype want = std::min<qsizetype>(sectorSize, qsizetype(size) - out->size());
            if (want <= 0)
                break;
            if (at < 0 || at + want > source.size())
                return false;
            out->append(source.constData() + at, want);
        }
        return out->size() == qsizetype(size);
    }

    bool readEntry(const QByteArray &entry, QByteArray *out)
    {
        const quint32 start = u32(entry, 116);
        const quint64 size = u32(entry, 120); // version 3 files keep only the low half
        if (size >= m_miniCutoff)
            return chain(m_fat, start, m_sectorCount, &m_scratch)
                && gather(m_scratch, m_sectorSize, m_file, m_sectorSize, size, out);

        // Small streams live in 64-byte sectors of the mini stream (the root entry's data).
        const QByteArray root = directoryEntry(0);
        std::vector<quint32> rootChain, miniFatChain;
        QByteArray miniStream, miniFatBytes;
        if (quint8(root[66]) != 5 || !chain(m_fat, u32(root, 116), m_sectorCount, &rootChain)
            || !gather(rootChain, m_sectorSize, m_file, m_sectorSize, std::min<quint64>(u32(root, 120), quint64(rootChain.size()) * quint64(m_sectorSize)), &miniStream))
            return false;
        if (!chain(m_fat, u32(m_file, 0x3C), m_sectorCount, &miniFatChain)
            || !gather(miniFatChain, m_sectorSize, m_file, m_sectorSize, quint64(miniFatChain.size()) * quint64(m_sectorSize), &miniFatBytes))
            return false;
        std::vector<quint32> miniFat(size_t(miniFatBytes.size() / 4));
        for (size_t i = 0; i < miniFat.size(); ++i)
            miniFat[i] = u32(miniFatBytes, qsizetype(i) * 4);
        return chain(miniFat, start, miniStream.size() / 64, &m_scratch) && gather(m_scratch, 64, miniStream, 0, size, out);
    }

    const QByteArray &m_file;
    qsizetype m_sectorSize = 512;
    qsizetype m_sectorCount = 0;
    quint32 m_miniCutoff = 4096;
    std::vector<quint32> m_fat;
    std::vector<quint32> m_directory;
    std::vector<quint32> m_scratch;
};

} // namespace

bool CompoundFile::hasSignature(const QByteArray &file)
{
    return file.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"));
}

bool CompoundFile::readStream(const QByteArray &file, const QStringList &names, QByteArray *stream)
{
    Reader reader(file);
    return reader.open() && reader.stream(names, stream);
}

} // namespace calvex
