#pragma once
// 构件算量: concrete and formwork quantities of common building components from their main
// dimensions, after the national measurement rules for building works. Each component has its fields
// (letters as its picture labels them) and results written as rows "<component><result>" such as
// 矩形柱砼 and 矩形柱模板, each formula in the user's figures with the letters as remark.
#include "engine/calculators/ToolForm.h"

namespace calvex {

class ComponentCalc
{
public:
    // The components in list order.
    static QStringList components();
    // The fields of component, empty for an unknown name.
    static QVector<ToolField> fields(const QString &component);
    // The wall thicknesses offered for 砖墙's t: name and thickness in m.
    static QVector<QPair<QString, QString>> brickThicknesses();
    // Results of component for the field texts (by key); rows name part as their 部位.
    static ToolOutcome compute(const QString &component, const QHash<QString, QString> &texts,
                               const QString &part = {});
};

} // namespace calvex
