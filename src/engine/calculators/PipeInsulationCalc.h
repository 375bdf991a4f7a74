#pragma once
// 保温刷油计算: painting, insulation and protective-layer quantities of steel pipes, after the national
// measurement rules for insulation and painting of pipes (D the pipe's outer diameter, δ the insulation
// thickness, both in m in the formulas, L the length):
//   刷油/除锈面积 = π×D×L, 绝热层体积 = π×(D+1.033δ)×1.033δ×L, 保护层/防潮层面积 = π×(D+2.1δ+0.0082)×L.
// A pipe is named by its DN, whose outer diameter the table gives, or by an outer diameter typed in mm.
#include "engine/calculators/ToolForm.h"

namespace calvex {

class PipeInsulationCalc
{
public:
    struct Size {
        QString dn;       // "DN100"
        QString diameter; // outer diameter in mm, "114.3"
    };
    static const QVector<Size> &sizes();
    // The outer diameter (mm) of a DN written as "DN100", "dn100" or "100"; empty when unknown.
    static QString outerDiameter(const QString &dn);

    // One pipe line of the window: DN or a typed outer diameter (mm), length (m), thickness (mm).
    struct Line {
        QString dn;
        QString diameter;
        QString length;
        QString thickness;
    };
    // The command-line fields: DN or D, L, d (δ).
    static QVector<ToolField> fields();
    // The rows of one line: the painted area always, the insulation volume and the protective layer
    // when a thickness above 0 is given; 部位 = location and the pipe size.
    static ToolOutcome compute(const Line &line, const QString &location = {});
};

} // namespace calvex
