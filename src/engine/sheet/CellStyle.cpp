#include "engine/sheet/CellStyle.h"
#include "engine/util/Units.h"

namespace calvex {

int CellStyle::fontPointSize() const
{
    const int px = fontHeight < 0 ? -fontHeight : fontHeight;
    return mulDiv(px, 72, 96);
}

qint32 CellStyle::heightFromPoints(int points)
{
    return -mulDiv(points, 96, 72);
}

size_t qHash(const CellStyle &s, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, s.fontName);
    seed = combine(seed, s.fontHeight);
    seed = combine(seed, (s.fontPitch << 16) | (s.fontStyle << 8) | s.charset);
    seed = combine(seed, s.fontColor);
    seed = combine(seed, s.background);
    seed = combine(seed, (int(s.horzAlign) << 16) | (int(s.vertAlign) << 8) | s.options);
    for (int i = 0; i < kBorderSlots; ++i)
        seed = combine(seed, s.borderColor[i] ^ (quint32(s.borderStyle[i]) << 24));
    seed = combine(seed, s.numberFormat);
    seed = combine(seed, (quint32(s.numberFormatIndex) << 16) | s.mask);
    seed = combine(seed, (quint32(s.imageAlign) << 16));
    seed = combine(seed, s.keptValue);
    return seed;
}

} // namespace calvex
