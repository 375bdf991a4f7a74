#include "grid/StyleResolver.h"

namespace calvex {

namespace {

constexpr quint8 kAlignmentOptions = CellOption::WrapText | CellOption::ShrinkToFit;
constexpr quint8 kProtectionOptions = CellOption::Locked | CellOption::Hidden;
constexpr quint8 kOtherOptions = CellOption::NotPrint | CellOption::DisableEditBox;

bool sets(const CellStyle &s, quint8 group)
{
    return s.mask == 0 || (s.mask & group);
}

} // namespace

CellStyle StyleResolver::resolve(const Sheet &sheet, int col, int row)
{
    const CellStyle *chain[5];
    int n = 0;
    const StyleTable &table = sheet.styles();
    if (quint32 id = sheet.cellStyleId(col, row))
        chain[n++] = &table.style(id);
    if (row >= 0 && row < sheet.rowCount() && sheet.row(row).style)
        chain[n++] = &table.style(sheet.row(row).style);
    if (col >= 0 && col < sheet.colCount() && sheet.column(col).style)
        chain[n++] = &table.style(sheet.column(col).style);
    if (sheet.sheetStyleId())
        chain[n++] = &table.style(sheet.sheetStyleId());
    chain[n++] = &sheet.defaultStyle();
    if (n == 1 || chain[0]->mask == 0)
        return *chain[0];

    auto pick = [&](quint8 group) -> const CellStyle & {
        for (int i = 0; i < n; ++i)
            if (sets(*chain[i], group))
                return *chain[i];
        return *chain[n - 1];
    };
    CellStyle out = *chain[0];
    const CellStyle &font = pick(StyleMask::Font);
    out.fontName = font.fontName;
    out.fontHeight = font.fontHeight;
    out.fontPitch = font.fontPitch;
    out.fontStyle = font.fontStyle;
    out.charset = font.charset;
    out.fontColor = font.fontColor;
    const CellStyle &align = pick(StyleMask::Alignment);
    out.horzAlign = align.horzAlign;
    out.vertAlign = align.vertAlign;
    const CellStyle &protection = pick(StyleMask::Protection);
    const CellStyle &other = pick(StyleMask::OtherOptions);
    out.options = quint8((align.options & kAlignmentOptions) | (protection.options & kProtectionOptions)
                         | (other.options & kOtherOptions));
    const CellStyle &borders = pick(StyleMask::Borders);
    out.borderColor = borders.borderColor;
    out.borderStyle = borders.borderStyle;
    out.background = pick(StyleMask::Background).background;
    const CellStyle &number = pick(StyleMask::NumberFormat);
    out.numberFormat = number.numberFormat;
    out.numberFormatIndex = number.numberFormatIndex;
    return out;
}

} // namespace calvex
