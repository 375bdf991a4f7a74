#pragma once
// 门窗表: a modeless, single-instance window editing the draft's schedule of openings. One line per
// opening type, a count per location column (added, renamed and removed by the user), 樘数 and 面积 per
// line and totals per type. Opening the window on a draft that holds a 门窗表 block reads it back; rows
// of the block edited by hand into another form are listed read-only and kept. 写入计算稿 writes the
// block under a chapter row "门窗表", or updates the rows it wrote before in place (one undo step).
#include "app/calc/ActiveSheetLink.h"
#include "engine/calculators/OpeningSchedule.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QListWidget;
class QTableWidget;

namespace calvex {

class DraftButton;

class TFrmDoor : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmDoor(QWidget *parent = nullptr);

    static void showCalculator(QWidget *mainWindow, const ActiveSheetLink &link = {});
    static TFrmDoor *instance();
    void setSheetLink(const ActiveSheetLink &link);

    // Reads the active sheet's 门窗表 into the window (a default schedule when it has none).
    void readFromSheet();
    const OpeningSchedule &schedule() const { return m_schedule; }
    void setSchedule(const OpeningSchedule &schedule);
    void addLocation(const QString &name);
    void renameLocation(int index, const QString &name);
    void removeLocation(int index);
    void addLine();

    // Writes schedule into sheet: the rows of an existing block are updated in place (extra rows
    // removed, new ones added after them), rows the schedule does not own are left as they are; a
    // draft without a block gets the chapter row and the rows below its current row. False when
    // there is no sheet.
    static bool writeSchedule(const ActiveSheet &sheet, const OpeningSchedule &schedule);

    QTableWidget *GridDoors = nullptr;
    QLabel *LblTotals = nullptr;
    QLabel *LblHint = nullptr;
    QListWidget *LstForeign = nullptr; // block rows the window cannot read
    DraftButton *BtnDraft = nullptr;

private:
    int firstLocationColumn() const { return 4; }
    void rebuildTable();
    void tableEdited(int row, int column);
    void refreshTotals();
    void BtnDraftClick();
    void askLocationName(int index);

    OpeningSchedule m_schedule;
    bool m_filling = false;
    bool m_edited = false; // the user changed the schedule since it was read

    static QPointer<TFrmDoor> s_instance;
};

} // namespace calvex
