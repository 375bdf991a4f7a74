#pragma once
// Arithmetic of the road-corner calculator: the paved area a kerb rounding adds at one corner of an
// intersection and the kerb length along the curve, for a right-angle or an oblique crossing. The
// handbook constants 0.2146, 1.5708, 0.00873 and 0.01745 are used as written, not derived from pi.
// Inputs are field texts (non-numbers count as 0), results "0.###".
#include <QString>

namespace calvex {

class RoadCornerCalc
{
public:
    // oblique: roads meet at the central angle alpha (degrees) instead of a right angle.
    static QString area(bool oblique, const QString &radius, const QString &angle);
    static QString length(bool oblique, const QString &radius, const QString &angle);
};

} // namespace calvex
