#pragma once
// Arithmetic of the earthwork calculator: the excavated volume of a foundation pit with sloped sides
// and a working margin, rectangular or round, split into wet and dry soil, and the side slope
// proposed from soil class, excavation method and depth. Volumes use pi to full extended precision;
// the dry volume is the difference of the two rounded result texts, as the window shows them.
#include "engine/calculators/DraftRow.h"

#include <QString>
#include <optional>

namespace calvex {

class EarthworkCalc
{
public:
    enum class Shape { Rectangular, Round };

    struct Input {
        long double workingWidth = 0; // C
        long double depth = 0;        // H
        long double wetDepth = 0;     // Hs
        long double length = 0;       // L, rectangular pit
        long double width = 0;        // B, rectangular pit
        long double radius = 0;       // R, round pit
        long double slope = 0;        // K (the upper side's coefficient)
        Shape shape = Shape::Rectangular;
    };

    struct Result {
        QString volume;    // V, "0.00000"
        QString wetVolume; // Vs
        QString dryVolume; // Vd = V - Vs of the rounded texts
    };

    static constexpr long double kPi = 3.14159265358979323846264338327950288L;

    // Volume of the pit dug to depth h.
    static long double volume(const Input &in, long double h);
    static Result compute(const Input &in);
    // The rows written into a sheet for result r of in: the pit volume (基坑挖土方) and, when a wet
    // layer is given, its wet and dry parts, each with the volume formula in the user's figures.
    static QVector<DraftRow> draftRows(const Input &in, const Result &r);

    // The slope text for all four sides, or nothing when the present text stays. soilClass and
    // method are list indexes, -1 when nothing is chosen.
    static std::optional<QString> proposeSlope(long double depth, int soilClass, int method);
};

} // namespace calvex
