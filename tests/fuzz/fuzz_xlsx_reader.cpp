// Fuzz target: the .xlsx reader. An input whose first byte is even is read as a whole file (zip
// container, zip-bomb guard, every XML part); otherwise the rest is split at NUL bytes into a
// worksheet, shared strings, styles and workbook part, packed into a valid archive, so that the
// fuzzer reaches the XML readers behind the container's checksums.
#include "engine/excel/XlsxReader.h"
#include "engine/sheet/Sheet.h"

#include <QByteArray>
#include <QList>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <zip.h>

namespace {

QByteArray packed(const QList<QByteArray> &parts)
{
    static const char *names[] = {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml", "xl/styles.xml",
                                  "xl/workbook.xml"};
    static const QByteArray defaults[] = {
        "<worksheet><sheetData/></worksheet>", "<sst/>", "<styleSheet/>",
        "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheets><sheet r:id=\"rId1\"/></sheets></workbook>"};
    static const QByteArray rels =
        "<Relationships>"
        "<Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"x/sharedStrings\" Target=\"sharedStrings.xml\"/>"
        "<Relationship Id=\"rId3\" Type=\"x/styles\" Target=\"styles.xml\"/></Relationships>";
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t *out = zip_source_buffer_create(nullptr, 0, 0, &err);
    zip_source_keep(out);
    zip_t *z = zip_open_from_source(out, ZIP_TRUNCATE, &err);
    std::vector<QByteArray> keep;
    auto add = [&](const char *name, const QByteArray &content) {
        keep.push_back(content);
        zip_source_t *s = zip_source_buffer(z, keep.back().constData(), zip_uint64_t(keep.back().size()), 0);
        zip_int64_t i = zip_file_add(z, name, s, 0);
        zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_STORE, 0);
    };
    for (int i = 0; i < 4; ++i)
        add(names[i], i < parts.size() ? parts[i] : defaults[i]);
    add("xl/_rels/workbook.xml.rels", rels);
    zip_close(z);
    QByteArray bytes;
    zip_source_open(out);
    zip_source_seek(out, 0, SEEK_END);
    bytes.resize(qsizetype(zip_source_tell(out)));
    zip_source_seek(out, 0, SEEK_SET);
    zip_source_read(out, bytes.data(), zip_uint64_t(bytes.size()));
    zip_source_close(out);
    zip_source_free(out);
    zip_error_fini(&err);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    const QByteArray input = data[0] % 2 == 0 ? rest : packed(rest.split('\0'));
    calvex::Sheet sheet;
    QString error;
    calvex::XlsxReader::readBytes(input, 0, sheet, &error);
    return 0;
}
