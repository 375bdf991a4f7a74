#pragma once
// DraftButton: the "写入计算稿" button of a calculator window. It is enabled while a sheet window is
// open (checked whenever the calculator window is shown or becomes active, and at every click, since
// sheet windows open and close behind it), and writes a calculator's rows into the active sheet:
// below the current row (into it when it is empty), through the grid's undoable commands as one undo step, every cell typed in
// like user input so that the formulas are evaluated and the quantities shown at once.
#include "app/calc/ActiveSheetLink.h"
#include "engine/calculators/DraftRow.h"

#include <QPushButton>

namespace calvex {

class DraftButton : public QPushButton
{
    Q_OBJECT
public:
    explicit DraftButton(QWidget *parent = nullptr);

    void setSheetLink(const ActiveSheetLink &link);
    const ActiveSheetLink &sheetLink() const { return m_link; }
    // Enables the button when a sheet is open.
    void refresh();

    // Writes rows below the current row of sheet, or from the current row on when that row is
    // empty; returns the first row written, -1 when there is
    // no sheet or nothing to write.
    static int write(const ActiveSheet &sheet, const QVector<DraftRow> &rows);
    // The same into the link's active sheet.
    int write(const QVector<DraftRow> &rows);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    ActiveSheetLink m_link;
};

} // namespace calvex
