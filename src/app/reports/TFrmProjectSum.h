#pragma once
// 工程汇总: the classified summary over a project's drafts. The drafts are the open document windows
// (their unsaved state counts) and files added by the user, each ticked in or out; the kind is by
// 项目名称, 定额编号 or 部位. The grid has a quantity column per draft and 合计; double-clicking a draft's
// quantity brings up the first row of that draft that makes it up. Printing, preview and export as the
// other report windows.
#include "app/reports/DraftSource.h"
#include "app/reports/DraftWindowsLink.h"
#include "app/reports/SummaryGridWindow.h"
#include "engine/reports/SummaryReports.h"

#include <QPointer>

class QComboBox;
class QListWidget;
class QPushButton;

namespace calvex {

class TFrmProjectSum : public SummaryGridWindow
{
    Q_OBJECT
public:
    TFrmProjectSum(const DraftWindowsLink &drafts, QWidget *parent);

    static void showFor(QWidget *mainWindow, const DraftWindowsLink &drafts);
    static TFrmProjectSum *instance();

    // Adds a draft by caption (a file path, or an open window's caption), ticked.
    void addDraft(const QString &caption);
    // Summarises the ticked drafts; false (with a message) when one cannot be read.
    bool summarise();
    // Brings up the first row of the draft of column col that makes up the line of report row.
    bool showSource(int col, int row);
    SummaryReports::Grouping grouping() const;

    QListWidget *LstDrafts = nullptr;
    QComboBox *CBoxKind = nullptr;
    QPushButton *BtnAdd = nullptr;
    QPushButton *BtnRemove = nullptr;
    QPushButton *BtnSum = nullptr;

protected:
    bool cellCanEdit(int, int) override { return false; }
    QString suggestedFolder() const override;

private:
    DraftWindowsLink m_drafts;
    std::vector<std::unique_ptr<DraftSource>> m_summed; // the drafts of the grid shown, in column order

    static QPointer<TFrmProjectSum> s_instance;
};

} // namespace calvex
