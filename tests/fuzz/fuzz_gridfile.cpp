// Fuzz target: the document record stream reader on arbitrary bytes. Whatever loads must save, the
// saved stream must load without a message, and one more load-save cycle must give the same bytes
// (the first cycle may still normalise what the stream held, e.g. the sheet's font).
#include "engine/gridfile/TZcGridFile.h"
#include "engine/sheet/Sheet.h"

#include <QBuffer>
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace calvex;

namespace {

// Small bounds keep runs fast; larger claims take the same refusal path as real ones.
const TZcLimits kLimits{200, 40};

QByteArray saved(Sheet &sheet, const char *what)
{
    TZcGridFile file(sheet);
    file.setLimits(kLimits);
    const QByteArray bytes = file.SaveToBytes();
    if (bytes.isEmpty()) {
        std::fprintf(stderr, "%s: save failed: %s\n", what, qPrintable(file.errorString()));
        std::abort();
    }
    return bytes;
}

void loadClean(Sheet &sheet, const QByteArray &bytes, const char *what)
{
    TZcGridFile file(sheet);
    file.setLimits(kLimits);
    const TZcLoadResult r = file.LoadFromBytes(bytes);
    if (!r.ok()) {
        std::fprintf(stderr, "%s: saved stream does not load: %s\n", what, qPrintable(r.message));
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    Sheet sheet;
    {
        TZcGridFile file(sheet);
        file.setLimits(kLimits);
        // Both entry points: the file form keeps fixed cells, the stream form resets the grid.
        if (size > 0 && (data[0] & 1)) {
            QBuffer buffer;
            buffer.setData(input);
            buffer.open(QIODevice::ReadOnly);
            file.LoadFromStream(buffer);
        } else {
            file.LoadFromBytes(input);
        }
    }
    const QByteArray first = saved(sheet, "first save");
    Sheet second;
    loadClean(second, first, "first reload");
    const QByteArray again = saved(second, "second save");
    Sheet third;
    loadClean(third, again, "second reload");
    if (saved(third, "third save") != again) {
        std::fprintf(stderr, "a load-save cycle changed a saved stream\n");
        std::abort();
    }
    return 0;
}
