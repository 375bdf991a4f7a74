#include "engine/gridfile/TZcWorkbook.h"
#include "engine/gridfile/TZcError.h"
#include "engine/gridfile/TZcReader.h"

namespace calvex {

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
