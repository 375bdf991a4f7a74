#pragma once
// Every calculator by the name its window lists it under, with its fields by letter: the components
// of 构件算量, 管道保温刷油, and the calculators 土方计算, 桩, 土石方体积折算 and 市政计算工具. The command
// line answers through it with the same arithmetic the windows use.
#include "engine/calculators/ToolForm.h"

namespace calvex {

class CalculatorCatalog
{
public:
    // The kinds in listing order.
    static QStringList kinds();
    // The fields of kind (empty for an unknown kind).
    static QVector<ToolField> fields(const QString &kind);
    // The rows the kind's window would write for texts (by field key), 部位 part where the tool
    // names one.
    static ToolOutcome compute(const QString &kind, const QHash<QString, QString> &texts, const QString &part = {});
};

} // namespace calvex
