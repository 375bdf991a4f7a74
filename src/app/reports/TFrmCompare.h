#pragma once
// 审核对比: the window of the 工程量审核对比表. The user picks which draft is the sent one (送审) and which
// the audited one (审定) — the current document and another open window or file — and sees every
// row of both side by side (逐行对比), or the per-item sums (按项目汇总). 修改, 新增 and 删除 lines are
// coloured, the characters that differ in a changed formula marked; 仅显示差异 hides 相同 lines;
// double-clicking a line brings up its row in the draft's window; 刷新 compares the drafts again as
// they stand now. Printing, preview and export as the other report windows.
#include "app/reports/DraftSource.h"
#include "app/reports/DraftWindowsLink.h"
#include "app/reports/SummaryGridWindow.h"
#include "engine/compare/DraftComparison.h"

#include <QPointer>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabBar;

namespace calvex {

class TFrmCompare : public SummaryGridWindow
{
    Q_OBJECT
public:
    TFrmCompare(const DraftWindowsLink &drafts, const QString &sent, const QString &audited, QWidget *parent);

    // Asks for the drafts (the current document and another one), then shows the window.
    static void showFor(QWidget *mainWindow, const DraftWindowsLink &drafts);
    static TFrmCompare *instance();

    // Reads both drafts again and rebuilds the grid; false (with a message) when one cannot be read.
    bool refresh();
    // Brings up the row of the given report line in the sent or the audited draft's window.
    bool showLine(int reportRow, bool audited);
    const QVector<ComparisonLine> &lines() const { return m_lines; }
    // The comparison line shown in a report row of the 逐行对比 tab, or -1.
    int lineAt(int reportRow) const;

    QTabBar *TabView = nullptr;
    QCheckBox *ChkOnlyDiff = nullptr;
    QPushButton *BtnRefresh = nullptr;
    QLabel *LblCounts = nullptr;

protected:
    bool cellCanEdit(int, int) override { return false; }
    QString suggestedFolder() const override;

private:
    void rebuild();

    DraftWindowsLink m_drafts;
    DraftSource m_sent, m_audited;
    QVector<ComparisonLine> m_lines;
    QVector<int> m_shownLines; // report row - 1 -> index into m_lines

    static QPointer<TFrmCompare> s_instance;
};

} // namespace calvex
