#include "engine/gridfile/TZcWorkbook.h"
#include "engine/gridfile/TZcError.h"
#include "engine/gridfile/TZcReader.h"

#include <QtEndian>

namespace calvex {

namespace {
// Framing only: how many cell and shared-string records the stream holds, to size the lists once.
void countRecords(const QByteArray &data, qsizetype pos, size_t &cells, size_t &strings)
{
    const char *p = data.constData();
    const qsizetype size = data.size();
    while (pos + 4 <= size) {
        const quint16 id = qFromLittleEndian<quint16>(p + pos);
        qint64 length = qFromLittleEndian<quint16>(p + pos + 2);
        pos += 4;
        if (length == 0xFFFF) {
            if (pos + 4 > size)
                return;
            length = qFromLittleEndian<quint32>(p + pos);
            pos += 4;
        }
        if (TZcId::isCellRecord(id))
            ++cells;
        else if (id == TZcId::ShareString)
            ++strings;
        if (length > size - pos)
            return;
        pos += qsizetype(length);
    }
}
} // namespace

void TZcWorkbook::write(TZcByteWriter &w) const
{
    globals.write(w);
    for (const TZcWorkSheet &s : sheets)
        s.write(w);
    w.header(TZcId::EndOfStream, 0);
}

QString TZcWorkbook::read(const QByteArray &data, qsizetype start, const TZcLimits &limits, qsizetype *end)
{
    TZcReader reader(data, start);
    QString message;
    size_t cellCount = 0, stringCount = 0;
    countRecords(data, start, cellCount, stringCount);
    globals.strings.reserve(qsizetype(stringCount) + 1);
    try {
        for (;;) {
            const TZcDataRecord r = reader.next();
            if (r.id == TZcId::EndOfStream)
                break;
            if (r.id != TZcId::BOF)
                continue;
            const TZcBOFRecord bof = TZcBOFRecord::read(r);
            switch (bof.type) {
            case TZcId::GlobalsStream:
                globals.bof = bof;
                globals.read(reader);
                break;
            case TZcId::SheetStream:
                sheets.emplace_back();
                sheets.back().bof = bof;
                if (sheets.size() == 1)
                    sheets.back().cellsAt.reserve(cellCount);
                sheets.back().read(reader, limits);
                break;
            case TZcId::ChartStream:
                break; // its records are skipped one by one at this level
            default:
                throw TZcError::invalidFile();
            }
        }
    } catch (const TZcError &e) {
        message = e.message();
    }
    for (size_t i = 0; i < sheets.size() && i < globals.sheets.size(); ++i)
        sheets[i].name = globals.sheets[i].name;
    if (end)
        *end = reader.position();
    return message;
}

} // namespace calvex
