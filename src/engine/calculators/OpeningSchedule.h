#pragma once
// 门窗表: the schedule of a draft's door and window openings. One line per opening type (编号 such as
// M1, C1, MC1; 类型; 宽 and 高 in m) with a count per location column (一层, 二层, 外墙 …); per line
// 樘数 = Σ counts and 面积 = 宽×高×樘数. The schedule lives in the draft itself, as a block of rows
// under a chapter row "门窗表": one row per type with 项目名称 = 类型, 变量 = 编号 and the formula
// "宽*高*(n1+n2+…)[宽*高*(一层+二层+…)]", so that other rows can deduct "M1+C1" by name and the
// schedule can be read back from the rows. A row of the block in any other form is kept as it is.
#include "engine/calculators/DraftRow.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace calvex {

class Sheet;

struct OpeningType {
    QString code;      // 编号
    QString kind;      // 类型: 门, 窗, 门联窗, 洞口
    QString width;     // 宽 (m), as typed
    QString height;    // 高 (m)
    QStringList counts; // one per location, as typed (empty = 0)
};

class OpeningSchedule
{
public:
    static const QString &chapterTitle(); // "门窗表"
    static QStringList kinds();

    QStringList locations;
    QVector<OpeningType> lines;

    static int count(const OpeningType &line);
    static long double area(const OpeningType &line);
    // The first line that cannot be written and why ("第2行：…"), or an empty text.
    QString problem() const;
    // The rows of the block, one per line.
    QVector<DraftRow> rows() const;

    // Totals by 类型 in kinds() order (types without lines left out), then the overall one ("合计").
    struct Total {
        QString kind;
        int count = 0;
        long double area = 0;
    };
    QVector<Total> totals() const;

    // Reads one block row back; false when it is not in the written form.
    static bool readRow(const QString &kind, const QString &code, const QString &formula, OpeningType *line,
                        QStringList *locations);
};

// Where a draft holds its 门窗表 and what the block says.
struct OpeningBlock {
    int chapterRow = -1; // -1: the draft has no 门窗表
    int endRow = -1;     // one past the block's last row
    QVector<int> scheduleRows; // the rows read into the schedule, in order
    QVector<int> foreignRows;  // rows of the block not in the written form, kept as they are
    OpeningSchedule schedule;

    bool found() const { return chapterRow >= 0; }
    // Finds the first chapter row "门窗表" and reads the rows below it up to the next chapter or
    // subtotal row or the first blank row.
    static OpeningBlock find(const Sheet &sheet);
};

} // namespace calvex
