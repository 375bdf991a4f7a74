#pragma once
// TZcWorkbookGlobals: what all sheets of a stream share: fonts, styles, pictures, the sheet list,
// number formats (by number, with gaps) and the shared string table; and the rules that turn a grid
// style into a style record and back.
//
// Saving adds fonts and styles with deduplication of the whole record (hashed; the index is that of
// the first equal record, as a linear search would give). Loading appends every record in file
// order. Style index 0 means "no style of its own"; font index 0 names the sheet's own font, so a
// style with font 0 changes no font attribute when read. A style record is decoded once per load.
#include "engine/gridfile/TZcGlobalsRecords.h"
#include "engine/gridfile/TZcShareStrList.h"

#include <QHash>
#include <optional>
#include <vector>

namespace calvex {

class TZcReader;

class TZcWorkbookGlobals {
public:
    TZcBOFRecord bof;
    std::vector<TZcFontRecord> fonts;
    std::vector<TZcXFRecord> styles;
    std::vector<TZcImageRecord> pictures;
    std::vector<TZcBoundSheetRecord> sheets;
    std::vector<std::optional<TZcFormatRecord>> formats;
    TZcShareStrList strings;

    quint16 version() const { return bof.version; }

    // Saving. Throw TZcError when a list outgrows its 16-bit index.
    quint16 addFont(const CellStyle &fontOf);
    quint16 addStyle(const CellStyle &style, quint16 font, quint32 fontColor);
    int addPicture(const SheetPicture &picture);
    void usePicture(int index);
    QString formatText(int number) const;

    // Writes the globals substream: BOF, fonts, styles, pictures, sheet list, formats, strings, EOF.
    void write(TZcByteWriter &w) const;
    // Reads records after the globals BOF up to its EOF.
    void read(TZcReader &reader);

    // Loading: the grid style of style record `index`, decoded onto `base` (which supplies the font
    // when the record names font 0 and the picture alignment for old versions). nullopt for index 0
    // or an index beyond the list. `fontApplied` tells whether a font record was applied.
    std::optional<CellStyle> decodeStyle(int index, const CellStyle &base, bool *fontApplied = nullptr) const;

private:
    quint16 formatNumber(const CellStyle &style);

    QHash<QByteArray, quint16> m_fontIndex, m_styleIndex;
    QHash<QString, quint16> m_userFormats;
    std::vector<bool> m_pictureUsed;
    std::vector<SheetPicture> m_pictureData;
};

} // namespace calvex
