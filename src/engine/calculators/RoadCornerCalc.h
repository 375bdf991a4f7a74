#pragma once
// Arithmetic of the road-corner calculator: the paved area a kerb rounding adds at one corner of an
// intersection and the kerb length along the curve, for a right-angle or an oblique crossing. The
// handbook constants 0.2146, 1.5708, 0.00873 and 0.01745 are used as written, not derived from pi.
// Inputs are field texts (non-numbers count as 0), results "0.###".
#include "engine/calculators/DraftRow.h"

#include <QString>

namespace calvex {

class RoadCornerCalc
{
public:
    // oblique: roads meet at the central angle alpha (degrees) instead of a right angle.
    static QString area(bool oblique, const QString &radius, const QString &angle);
    static QString length(bool oblique, const QString &radius, const QString &angle);
    // Why the central angle cannot be used, or an empty text: it must be a number from 0 up to, not
    // including, 180 degrees (at 180 the tangent runs off, beyond it the area turns negative).
    static QString angleProblem(const QString &angle);
    // The rows written into a sheet: the corner area (m2) and the kerb length (m).
    static QVector<DraftRow> draftRows(bool oblique, const QString &radius, const QString &angle);
};

} // namespace calvex
