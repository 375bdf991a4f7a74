#pragma once
// SheetCalculator: the calculation engine of one document. It turns the formula typed into a row into
// the row's quantity (EvaluateRow), expands the summation and subtotal functions into numbers or
// sub-expressions first (ExpandFunctions), re-evaluates the rows that may depend on an edited row
// (RecalcDependents, one level deep) and runs the two whole-sheet passes (FullRecalc, OptimisedRecalc).
//
// It attaches itself to its SheetDocument as the RowEvaluator, so every committed formula input
// reaches EvaluateRow through the document's value-changed rules. A failed row shows "公式错误" on red
// and never stops anything else. During a whole-sheet pass (BatchRecalc) the variable values stay as
// they were when the pass began, while the summation functions read the quantity cells as they stand.
//
// Work is kept proportional to what an edit touches: the variable table is brought up to date from
// the rows changed since it was last built, the evaluator finds names through it, and SUM(X) and the
// dependent rows are found through a DependencyIndex kept current as cells change; each result is
// the one the row-by-row scans give.
#include "engine/calc/DependencyIndex.h"
#include "engine/calc/NumberFormat.h"
#include "engine/calc/TCalcClass.h"
#include "engine/sheet/SheetDocument.h"

#include <QHash>
#include <QString>
#include <stdexcept>
#include <utility>
#include <vector>

namespace calvex {

class SheetCalculator : public RowEvaluator {
public:
    explicit SheetCalculator(SheetDocument &doc);
    ~SheetCalculator() override;
    SheetCalculator(const SheetCalculator &) = delete;
    SheetCalculator &operator=(const SheetCalculator &) = delete;

    SheetDocument &document() { return m_doc; }
    TCalcClass &evaluator() { return m_calc; }

    // RowEvaluator
    void evaluateRow(int row, bool cascade) override { EvaluateRow(row, cascade); }
    // Re-evaluates, nearest first, the SUB, SUN and SUJ rows (but `except`) up to row `lowest` whose
    // blocks changed since they were last evaluated; with RealTimeCalc 1, outside whole-sheet passes.
    void settleSummaries(int lowest, int except) override;

    // Evaluates one row: normalises and writes back its formula, expands, evaluates, writes the
    // quantity (QuantityFormat, Amount colour) and the total price; with cascade (and RealTimeCalc 1,
    // outside a pass) re-evaluates the dependent rows, then the subtotal rows above whose blocks
    // changed, whatever the row's own result was. Sets Modified.
    void EvaluateRow(int row, bool cascade);
    // The expression with every SUB, SUN, SUJ, SUMU, SUMD, SUMJA, SUMJ and SUM replaced; empty when the
    // row has become a 部位汇总 or 名称汇总 row. Throws ExpandError for a summation without argument.
    QString ExpandFunctions(const QString &text, int row);
    // Re-evaluates (without cascade) the rows whose formula uses the row's variable or sums over it,
    // then, nearest first, the SUB, SUN and SUJ rows above it and above those rows whose blocks
    // changed.
    void RecalcDependents(int row);
    // The evaluations RecalcDependents makes, in order: a row whose formula uses the row's variable,
    // and (again, with grid updates suspended) a summary row above it.
    struct Dependent {
        int row;
        bool summary;
        bool operator==(const Dependent &) const = default;
    };
    std::vector<Dependent> dependentsOf(int row);
    // Whether the row is a SUB, SUN or plain SUJ row whose block has not changed since it was
    // evaluated, so that evaluating it again would write what it shows (RecalcDependents skips it).
    bool summaryCurrent(int row) const;
    // Whole-sheet passes with status text, progress and BatchRecalc; the optimised one evaluates only
    // rows with summation functions and rows without a quantity.
    void FullRecalc();
    void OptimisedRecalc();
    // Full passes until no quantity changes, for rows that arrive without quantities (an import).
    // A pass reads the variables as they stood when it began, and subtotals read rows below that the
    // pass has not reached yet, so one pass can leave such rows stale. Another pass runs only when a
    // variable's value moved during the last one or a row sums over others; there are at most as many
    // passes as rows that define a variable or sum, plus one, and a pass that brings back the
    // quantities of an earlier one (a cycle of variables) ends it. Returns the number of passes.
    int SettledRecalc();

    class ExpandError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

private:
    struct Call {
        qsizetype start = 0, end = 0; // the call's text is [start, end)
        QString argument;
    };

    void evaluate(int row, bool cascade);
    void recalcUsers(int row);
    void settle(int lowest, int except);
    void pass(bool optimised);
    void beginSession();
    void setQuantity(int row, const QString &text);
    void setBackground(int col, int row, quint32 color);
    QString formatQuantity(long double value);
    void summarise(int row, bool byName);
    QString expandSumRows(const QString &argument, int row, bool upwards);
    QString expandSum(const QString &argument);
    static bool findCall(const QString &text, QLatin1StringView name, qsizetype from, Call &call);

    // The evaluator's names: the document's variable table.
    class Names : public TCalcClass::NameLookup {
    public:
        explicit Names(const VariableTable &table) : m_table(table) {}
        int indexOf(QByteArrayView lowerName) const override { return m_table.firstIndexOfLower(lowerName); }

    private:
        const VariableTable &m_table;
    };

    SheetDocument &m_doc;
    TCalcClass m_calc;
    Names m_names;
    DependencyIndex m_index;
    NumberFormat m_quantityFormat;
    int m_nesting = 0;      // EvaluateRow calls in progress
    bool m_inPass = false;  // a whole-sheet pass is running
    int m_summaryStop = 0; // set by summarise and the SUJ expansion: the row that ended the block
    // Per session (one edit with its cascade, or one pass).
    QHash<quint64, quint32> m_colouredStyle;   // (own style, colour) -> style with that background
};

} // namespace calvex
