// Fuzz target: the .xls reader (compound file, BIFF records, preview building) on arbitrary bytes,
// for the first two worksheets.
#include "engine/excel/XlsReader.h"
#include "engine/sheet/Sheet.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    for (int index : {0, 1}) {
        calvex::Sheet sheet;
        QString error;
        calvex::XlsReader::readBytes(file, index, sheet, &error);
    }
    return 0;
}
