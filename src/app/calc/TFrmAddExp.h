#pragma once
// TFrmAddExp: the modal dialog "公式前后添加内容" that adds text before and after the formulas of the
// selected rows. Each check box enables its text field; the two bracket choices exclude each other.
// On "确定" every selected row's formula becomes B + open + f + close, then open + f + close + A (for
// a checked, non-empty before text B and after text A), each change written as an undoable cell input.
#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace calvex {

class SheetGrid;

class TFrmAddExp : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAddExp(SheetGrid *grid, QWidget *parent = nullptr);

    // The context menu's 前后添加算式: runs the dialog on the grid's selection.
    static void run(QWidget *parent, SheetGrid *grid);

    QCheckBox *CkBoxBefore = nullptr;
    QCheckBox *CkBoxAfter = nullptr;
    QLineEdit *TxtBefore = nullptr;
    QLineEdit *TxtAfter = nullptr;
    QCheckBox *CkBoxRound = nullptr;
    QCheckBox *CkBoxCurly = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;

    void BtnOKClick();
    // Writes the changed formulas of the selected rows (what 确定 does before closing).
    void apply();

private:
    QPointer<SheetGrid> m_grid;
};

} // namespace calvex
