#pragma once
// FormulaDiagnosis: the heuristic scan that explains why a formula failed. It never evaluates: it
// checks each operator and bracket against its neighbours, then looks for two decimal points without
// an operator between them, and otherwise admits that it cannot tell. × and ÷ count as * and /.
#include <QString>

namespace calvex {

struct Diagnosis {
    QString message;
    int start = 0;   // 1-based position of the marked span; 0 when nothing is marked
    int length = 0;
};

Diagnosis diagnoseFormula(const QString &formula);

} // namespace calvex
