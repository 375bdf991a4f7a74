#include "engine/excel/CompoundFileWriter.h"

#include <QtEndian>
#include <cstring>

namespace calvex {

namespace {

constexpr qsizetype kSector = 512;
constexpr qsizetype kIdsPerSector = kSector / 4;
constexpr qsizetype kHeaderDifat = 109;
constexpr quint32 kDifSect = 0xFFFFFFFC;
constexpr quint32 kFatSect = 0xFFFFFFFD;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFree = 0xFFFFFFFF;
constexpr quint32 kNoStream = 0xFFFFFFFF;

void put16(QByteArray &b, qsizetype at, quint16 v) { qToLittleEndian(v, b.data() + at); }
void put32(QByteArray &b, qsizetype at, quint32 v) { qToLittleEndian(v, b.data() + at); }

// One 128-byte directory entry.
void putEntry(QByteArray &b, qsizetype at, const QString &name, quint8 type, quint32 child, quint32 start,
              quint32 size)
{
    for (qsizetype i = 0; i < name.size(); ++i)
        put16(b, at + 2 * i, name.at(i).unicode());
    put16(b, at + 64, quint16(2 * (name.size() + 1)));
    b[at + 66] = char(type);
    b[at + 67] = 1; // black: a one-node tree is trivially balanced
    put32(b, at + 68, kNoStream);
    put32(b, at + 72, kNoStream);
    put32(b, at + 76, child);
    put32(b, at + 116, start);
    put32(b, at + 120, size);
}

} // namespace

QByteArray CompoundFileWriter::singleStream(const QString &name, const QByteArray &stream)
{
    if (stream.size() < kMiniStreamCutoff || name.size() > 31 || stream.size() > 0x7FFFFFFF)
        return {};
    const qsizetype dataSectors = (stream.size() + kSector - 1) / kSector;
    // The table has to cover itself and the DIFAT sectors, which in turn depend on its size.
    qsizetype fatSectors = 0, difatSectors = 0;
    for (;;) {
        const qsizetype total = dataSectors + 1 + fatSectors + difatSectors;
        const qsizetype needFat = (total + kIdsPerSector - 1) / kIdsPerSector;
        const qsizetype needDifat = needFat > kHeaderDifat ? (needFat - kHeaderDifat + kIdsPerSector - 2) / (kIdsPerSector - 1) : 0;
        if (needFat == fatSectors && needDifat == difatSectors)
            break;
        fatSectors = needFat;
        difatSectors = needDifat;
    }
    const quint32 dirSector = quint32(dataSectors);
    const quint32 firstFat = dirSector + 1;
    const quint32 firstDifat = firstFat + quint32(fatSectors);
    const qsizetype totalSectors = dataSectors + 1 + fatSectors + difatSectors;

    QByteArray file(kSector * (1 + totalSectors), '\0');
    auto sectorAt = [](quint32 sector) { return kSector * (1 + qsizetype(sector)); };

    // Header.
    static const char kSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    std::memcpy(file.data(), kSignature, 8);
    put16(file, 0x18, 0x003E); // minor version
    put16(file, 0x1A, 0x0003); // major version 3: 512-byte sectors
    put16(file, 0x1C, 0xFFFE); // little-endian
    put16(file, 0x1E, 9);      // sector size 2^9
    put16(file, 0x20, 6);      // mini sector size 2^6
    put32(file, 0x2C, quint32(fatSectors));
    put32(file, 0x30, dirSector);
    put32(file, 0x38, quint32(kMiniStreamCutoff));
    put32(file, 0x3C, kEndOfChain); // no mini allocation table
    put32(file, 0x44, difatSectors ? firstDifat : kEndOfChain);
    put32(file, 0x48, quint32(difatSectors));
    for (qsizetype i = 0; i < kHeaderDifat; ++i)
        put32(file, 0x4C + 4 * i, i < fatSectors ? firstFat + quint32(i) : kFree);

    // The stream itself, in sectors 0 .. dataSectors-1.
    std::memcpy(file.data() + kSector, stream.constData(), size_t(stream.size()));

    // Directory: the root storage (no mini stream) with the one stream as its child; two free entries.
    const qsizetype dir = sectorAt(dirSector);
    putEntry(file, dir, QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0);
    putEntry(file, dir + 128, name, 2, kNoStream, 0, quint32(stream.size()));
    for (int i = 2; i < 4; ++i) {
        put32(file, dir + 128 * i + 68, kNoStream);
        put32(file, dir + 128 * i + 72, kNoStream);
        put32(file, dir + 128 * i + 76, kNoStream);
    }

    // Allocation table.
    auto setFat = [&](qsizetype sector, quint32 value) { put32(file, sectorAt(firstFat) + 4 * sector, value); };
    for (qsizetype s = 0; s < dataSectors; ++s)
        setFat(s, s + 1 < dataSectors ? quint32(s + 1) : kEndOfChain);
    setFat(dirSector, kEndOfChain);
    for (qsizetype s = 0; s < fatSectors; ++s)
        setFat(firstFat + s, kFatSect);
    for (qsizetype s = 0; s < difatSectors; ++s)
        setFat(firstDifat + s, kDifSect);
    for (qsizetype s = totalSectors; s < fatSectors * kIdsPerSector; ++s)
        setFat(s, kFree);

    // DIFAT sectors: 127 table sector numbers each, then the next DIFAT sector.
    qsizetype listed = kHeaderDifat;
    for (qsizetype d = 0; d < difatSectors; ++d) {
        const qsizetype at = sectorAt(firstDifat + quint32(d));
        for (qsizetype i = 0; i < kIdsPerSector - 1; ++i, ++listed)
            put32(file, at + 4 * i, listed < fatSectors ? firstFat + quint32(listed) : kFree);
        put32(file, at + 4 * (kIdsPerSector - 1), d + 1 < difatSectors ? firstDifat + quint32(d + 1) : kEndOfChain);
    }
    return file;
}

} // namespace calvex
