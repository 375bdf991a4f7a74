#pragma once
// DependencyIndex: what the calculation engine looks up in the 变量 and 计算公式 columns, kept current
// as cells change so that an edit costs what it touches instead of a scan of every row.
//
// Every answer is the one a scan of the rows gives: SUM(X) takes the rows whose 变量 is X (X ending
// in a digit) or begins with X; a row uses a name when its formula contains the name as a substring,
// or the argument of its first "SUM(" (or the prefix of that range's start name) occurs within the
// name; summary rows are those whose formula contains SUB, SUN or SUJ. Substrings are found through
// the formula's segments (runs of characters between operators, brackets and blanks): a name without
// such characters can only occur inside one segment, and the segments are indexed by their suffixes.
// Names with such characters are rare and are looked up by a scan.
//
// Each part is built on first use from one scan and then follows the sheet's text changes and its
// rows as they are inserted, removed or moved; any other structural change (columns, assignment ...)
// builds it again on next use.
//
// Change stamps: every text change advances a clock and stamps its row, so that a result computed
// from a range of rows can later tell whether any text in the range has changed since. Any
// structural change counts as a change of every row.
#include "engine/sheet/Sheet.h"

#include <QHash>
#include <QString>
#include <set>
#include <utility>
#include <vector>

namespace calvex {

class DependencyIndex : private SheetTextWatcher {
public:
    explicit DependencyIndex(Sheet &sheet);
    ~DependencyIndex() override;
    DependencyIndex(const DependencyIndex &) = delete;
    DependencyIndex &operator=(const DependencyIndex &) = delete;

    // Rows from 1 whose 变量 equals x (x ends with a digit) or begins with x, ascending.
    std::vector<int> variableRows(const QString &x);
    // Rows (not fixed) with a non-empty formula that uses the non-empty name, ascending.
    std::vector<int> rowsUsing(const QString &name);
    // Rows (not fixed) above `row` whose formula contains SUB, SUN or SUJ, ascending.
    std::vector<int> summaryRowsAbove(int row);

    // Summary rows (SUB, SUN, and SUJ rows that hold nothing else) as last evaluated: what they
    // showed depended on the rows from the summary row to the row that ended its block (INT_MAX:
    // the end of the sheet) and on the quantity format. A summary stays current while none of those rows' texts changed; rows
    // inserted or removed inside its block end it, rows inserted or removed elsewhere move it.
    void rememberSummary(int row, int stop, const QString &format);
    bool summaryCurrent(int row, const QString &format) const;

    // The change clock, and the last row (by number) whose texts changed after the clock stood at
    // `since` (the sheet's last row after a wholesale change); -1 when none did.
    quint64 clock() const { return m_clock; }
    int lastRowChangedSince(quint64 since) const;

    // Distinct segments of the formulas as last indexed (what the formula index holds).
    size_t segmentCount() const { return m_segmentIds.size(); }

    // Whether a formula uses the name, decided on the formula's text alone.
    static bool uses(const QString &formula, const QString &name);

private:
    void textChanged(int col, int row) override;
    void textsReset() override;
    void textRowsInserted(int at, int count) override;
    void textRowsRemoved(int at, int count) override;
    void textRowMoved(int from, int to) override;
    void shiftRows(int at, int count);

    void ensureVariables();
    void ensureFormulas();
    void setVariable(int row, const QString &text);
    void setFormula(int row, const QString &text);
    void addFormula(int row, const QString &text, bool add);
    int segmentId(QStringView segment);
    void dropSegment(int id);

    void stamp(int row);
    void growStamps(size_t rows);
    void shiftStamps(int at, int count);
    void shiftSummaries(int at, int count);
    // Whether no text in rows first..last (last clipped to the sheet) has changed after the clock
    // stood at `since`, and no wholesale change has happened since either.
    bool unchangedSince(int first, int last, quint64 since) const;

    Sheet &m_sheet;

    // Change stamps: a tree of maxima over the rows' last change (leaves from m_leaves on).
    quint64 m_clock = 0;
    quint64 m_resetAt = 0;
    size_t m_leaves = 0;
    std::vector<quint64> m_stamps;
    struct Summary {
        quint64 at; // the clock when it was evaluated
        int stop;
        QString format;
    };
    QHash<int, Summary> m_summaries;

    // 变量 column: (text, row) in order, and the text each row was indexed with.
    bool m_variablesBuilt = false;
    std::vector<int> m_variablesChanged;
    // A variable's text and row, ordered by text, then row. Rows inserted or removed move every row
    // after them alike, which keeps that order, so the rows are shifted in place.
    struct VariableRow {
        QString text;
        mutable int row;
        bool operator<(const VariableRow &o) const { return text < o.text || (text == o.text && row < o.row); }
    };
    std::set<VariableRow> m_variables;
    std::vector<QString> m_variableText;

    // 计算公式 column.
    bool m_formulasBuilt = false;
    std::vector<int> m_formulasChanged;
    std::vector<QString> m_formulaText;         // row -> the formula it was indexed with
    std::vector<int> m_formulaRows;             // rows with a non-empty formula, ascending
    QHash<QString, int> m_segmentIds;           // distinct segment -> id
    std::vector<QString> m_segments;            // id -> segment
    std::vector<std::vector<int>> m_segmentRows; // id -> rows whose formula has it, ascending
    std::vector<int> m_freeSegmentIds;          // ids of dropped segments, to be used again
    std::set<std::pair<QString, int>> m_suffixes; // (suffix, id) of every segment up to kMaxSuffixed long
    std::vector<int> m_longSegments;            // ids of longer segments, searched one by one
    std::vector<int> m_sumRows;                 // rows whose formula contains "SUM(", ascending
    QHash<QString, std::vector<int>> m_sumArguments; // argument of the first SUM( -> rows
    QHash<QString, std::vector<int>> m_sumPrefixes;  // prefix of a range's start name -> rows
    std::vector<int> m_summaryRows;             // rows whose formula contains SUB, SUN or SUJ, ascending
};

} // namespace calvex
