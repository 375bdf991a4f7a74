#pragma once
// 工程汇总: the classified summary (by 项目名称, 定额编号 or 部位) over the drafts of one project. Each
// draft is summarised by the one-draft summary as it stands; the lines are merged by their key, in
// first-seen order across the drafts in the order given, with one quantity column per draft and a
// 合计 column.
#include "engine/reports/SummaryReports.h"

#include <QString>
#include <QVector>

namespace calvex {

class ProjectSummary
{
public:
    struct Draft {
        QString title;      // the column heading: the file's name
        const Sheet *sheet; // the draft's sheet, its quantities as stored
    };
    // Columns: 序号 定额编号 项目名称 部位 单位, one per draft, 合计.
    static constexpr int kFirstDraftColumn = 5;

    static Sheet build(const QVector<Draft> &drafts, SummaryReports::Grouping grouping, SheetHost *host = nullptr);
    // The key a summary line of grouping stands for (the text of its key column in the grid).
    static QString lineKey(const Sheet &summary, int row, SummaryReports::Grouping grouping);
    // The rows of draft whose key column holds key (the rows a line's quantity is made of).
    static QVector<int> sourceRows(const Sheet &draft, SummaryReports::Grouping grouping, const QString &key);
};

} // namespace calvex
