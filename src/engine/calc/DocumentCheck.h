#pragma once
// DocumentCheck: the counts of the document check report (rows, variables, subtotal rows, failed
// formulas) and its lines, each with the colour it is shown in. Reads texts only.
#include <QList>
#include <QString>

namespace calvex {

class Sheet;

struct DocumentCheck {
    enum class Colour { Default, Blue, Green, Red };
    struct Line {
        QString text;
        Colour colour;
    };

    int dataRows = 0, variables = 0, sub = 0, suj = 0, sun = 0, formulaErrors = 0;

    static DocumentCheck count(const Sheet &sheet);
    QList<Line> lines() const;
};

} // namespace calvex
