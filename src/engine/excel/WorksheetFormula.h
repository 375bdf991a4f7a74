#pragma once
// WorksheetFormula: what a worksheet formula shows when the file keeps no result for it (workbooks
// written by scripts and some generators store formulas only). Plain arithmetic is worked out here:
// numbers, cells of the same worksheet (A1, $B$2), + - * / ^, signs, %, brackets and SUM over cells
// and ranges (empty cells count 0). Anything beyond that — other functions, other worksheets, names,
// texts, comparisons — is reported as not evaluable, so the caller can say so instead of guessing.
#include <QString>
#include <functional>
#include <vector>

namespace calvex {

class WorksheetFormula {
public:
    enum class Result { Value, DivisionByZero, NotEvaluable };

    struct CellRef {
        int row = 0, col = 0; // from 0
        bool operator==(const CellRef &) const = default;
    };
    // What a referenced cell holds: a number (empty cells count 0), a text (left out by SUM over a
    // range, a fault anywhere else), or something not known here (never evaluable).
    enum class CellKind { Number, Text, Unknown };
    using CellValue = std::function<CellKind(const CellRef &cell, double *value)>;

    // The cells a formula reads (ranges expanded); false when it is not evaluable here.
    static bool references(const QString &formula, std::vector<CellRef> *cells);
    static Result evaluate(const QString &formula, const CellValue &cellValue, double *value);
    // A shared formula written for one cell, as it reads in a cell rows and cols away (references
    // without "$" move along).
    static QString shifted(const QString &formula, int rows, int cols);

    // Ranges may hold at most this many cells (a formula over whole columns is not worked out).
    static constexpr qint64 kMaxRangeCells = 1 << 20;
};

} // namespace calvex
