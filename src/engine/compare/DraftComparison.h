#pragma once
// 审核对比: the rows of a sent draft (送审) and of its audited copy (审定) side by side. The quantity
// and chapter rows of both are aligned in order by the key 定额编号 + 项目名称 + 部位 (RowAlignment);
// subtotal rows are left out, their quantities follow from the rows. A matched pair whose formula,
// quantity or unit differs is 修改, a row only in the audited draft 新增, only in the sent one 删除.
// The per-item table sums both sides by 定额编号 + 项目名称 + 单位.
#include "engine/sheet/Sheet.h"

#include <QString>
#include <QVector>

namespace calvex {

enum class ComparisonStatus { Same, Changed, Added, Deleted };

struct ComparisonLine {
    int sentRow = -1;    // the row in the sent draft, -1 when the line is 新增
    int auditedRow = -1; // the row in the audited draft, -1 when 删除
    bool chapter = false;
    QString code, name, part, unit;
    QString sentFormula, auditedFormula;
    long double sentQuantity = 0, auditedQuantity = 0;
    ComparisonStatus status = ComparisonStatus::Same;
    long double change() const { return auditedQuantity - sentQuantity; }
};

struct ComparisonItem {
    QString code, name, unit;
    long double sent = 0, audited = 0;
};

class DraftComparison
{
public:
    static QString statusText(ComparisonStatus status); // 相同 修改 新增 删除
    // The background of a line of status in the report grid (a Windows colour), 0 for none.
    static quint32 statusColour(ComparisonStatus status);

    static QVector<ComparisonLine> compare(const Sheet &sent, const Sheet &audited);
    // The per-item sums of lines, items in first-seen order; chapter lines left out.
    static QVector<ComparisonItem> byItem(const QVector<ComparisonLine> &lines);

    // Numbers as the comparison shows them: plain decimals ("12.5", "-3"), and the change rate of an
    // item ("12.50%"; empty when nothing was sent).
    static QString plain(long double value);
    static QString rate(long double sent, long double audited);

    // The report grids printed and exported: 序号 定额编号 项目名称 部位 单位 送审计算公式 送审数量
    // 审定计算公式 审定数量 增减 状态 (onlyDiff leaves out 相同 lines), and 序号 定额编号 项目名称 单位 送审数量
    // 审定数量 增减 增减率 with a 合计 line.
    static Sheet lineGrid(const QVector<ComparisonLine> &lines, bool onlyDiff);
    static Sheet itemGrid(const QVector<ComparisonItem> &items);
    // The column of lineGrid that holds the status, and of itemGrid that holds the change.
    static constexpr int kStatusColumn = 10;

    // Where two formula texts differ: the length of their common head and of their common tail
    // (never overlapping); the characters between are the changed ones.
    static std::pair<int, int> sameEnds(const QString &a, const QString &b);
};

} // namespace calvex
