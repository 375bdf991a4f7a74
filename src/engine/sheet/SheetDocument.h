#pragma once
// SheetDocument: one calculation sheet with the per-window state the calculation reads and writes
// (variable table, quantity format, Modified, BatchRecalc) and the sheet's value-changed rules.
//
// The rules run for every reported cell change (see Sheet): grow the sheet when few rows remain,
// check variable names in column 4, hand a changed formula (column 5) to the row evaluator, fill units
// by item name (column 7), mark the document modified. A change of any other cell that subtotals
// read (the code's "&", the item name, the part, the unit) brings the subtotal rows above it up to
// date as a formula edit does; so do rows put back by undo and redo or inserted, removed and moved.
// The evaluation itself belongs to the calculation engine, which attaches itself as the RowEvaluator.
#include "engine/sheet/Sheet.h"
#include "engine/sheet/VariableTable.h"

#include <QString>
#include <functional>
#include <vector>

namespace calvex {

class SheetHost;
struct Settings;

// Implemented by the calculation engine: evaluates one row (and, with cascade, its dependents).
class RowEvaluator {
public:
    virtual ~RowEvaluator() = default;
    virtual void evaluateRow(int row, bool cascade) = 0;
    // Cells that summary rows read (定额编号, 项目名称, 部位, 计算公式, 数量, 单位) changed in rows up to
    // `lowest`: the summary rows whose blocks hold such a row are evaluated again (not `except`).
    virtual void settleSummaries(int /*lowest*/, int /*except*/) {}
};

// Modified (1 = unsaved changes): read and assigned as a plain number, and it tells its owner when
// its value changes (the window shows it in its title).
class ModifiedFlag {
public:
    ModifiedFlag() = default;
    ModifiedFlag(const ModifiedFlag &) = delete;
    ModifiedFlag &operator=(const ModifiedFlag &other) { return *this = int(other); }
    ModifiedFlag &operator=(int value)
    {
        if (value != m_value) {
            m_value = value;
            if (m_changed)
                m_changed();
        }
        return *this;
    }
    operator int() const { return m_value; }
    void onChange(std::function<void()> changed) { m_changed = std::move(changed); }

private:
    int m_value = 0;
    std::function<void()> m_changed;
};

class SheetDocument : public CellValueObserver, private SheetTextWatcher {
public:
    explicit SheetDocument(SheetHost *host = nullptr, const Settings *settings = nullptr);
    ~SheetDocument() override;
    SheetDocument(const SheetDocument &) = delete;
    SheetDocument &operator=(const SheetDocument &) = delete;

    Sheet &sheet() { return m_sheet; }
    const Sheet &sheet() const { return m_sheet; }
    SheetHost *host() const { return m_host; }
    void setHost(SheetHost *host) { m_host = host; }
    const Settings &settings() const;
    void setSettings(const Settings *settings) { m_settings = settings; }
    RowEvaluator *rowEvaluator() const { return m_evaluator; }
    void setRowEvaluator(RowEvaluator *evaluator) { m_evaluator = evaluator; }

    // Puts the new-sheet template into the sheet (51 rows, 12 columns, titles, header string ...).
    void applyNewSheetTemplate();
    // The title a new sheet gives a built-in column ("项目名称"), empty for the others.
    static QString defaultColumnTitle(int col);

    // Per-window state read by other parts.
    ModifiedFlag modified;                              // 1 = unsaved changes
    QString quantityFormat = QStringLiteral("0.######");
    int batchRecalc = 0;                                // -1 during a whole-sheet recalculation
    VariableTable variables;
    QString dragSumText;                                // last selection sum, "0.###"

    // Rebuilds the variable table from the sheet (names from column 4, values from column 6). The
    // result is that of a scan of every row; the work is that of the rows changed since last time.
    void BuildVariableTable();

    // The value-changed handler of the sheet (EGridCellValueChanged2).
    void cellValueChanged(int col, int row) override;
    // Rows rewritten without reports (undo, redo, row structure): Modified, and the subtotals above.
    void rowsRewritten(int top, int bottom) override;

private:
    void rules(int col, int row);
    void fillUnits(int row);
    // SheetTextWatcher: remembers the rows whose variable or quantity changed.
    void textChanged(int col, int row) override;
    void textsReset() override;
    // Rows inserted, removed or moved: the table's rows follow instead of a new scan.
    void textRowsInserted(int at, int count) override;
    void textRowsRemoved(int at, int count) override;
    void textRowMoved(int from, int to) override;

    Sheet m_sheet;
    SheetHost *m_host = nullptr;
    const Settings *m_settings = nullptr;
    RowEvaluator *m_evaluator = nullptr;
    std::vector<int> m_variableRowsChanged; // rows to update in the variable table
    int m_lastSummaryInputRow = -1;         // lowest row whose subtotal-read cells changed in a report
    bool m_variablesStale = true;           // the table must be built from a whole scan
};

} // namespace calvex
