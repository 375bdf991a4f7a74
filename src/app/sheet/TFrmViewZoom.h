#pragma once
// TFrmViewZoom: the zoom dialog "显示比例". It opens on the sheet's zoom (200, 150, 100, 75 and 50
// select their buttons, any other value "自定义"); the custom edit takes digits only and every key
// pressed there selects "自定义". OK gives the sheet the chosen percentage; an empty custom value
// changes nothing and the sheet ignores values of 4 or less.
#include <QDialog>
#include <vector>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace calvex {

class SheetGrid;

class TFrmViewZoom : public QDialog {
    Q_OBJECT
public:
    // The percentages of the dialog's buttons, ascending (also the steps of Ctrl + mouse wheel).
    static std::vector<int> steps() { return {50, 75, 100, 150, 200}; }

    explicit TFrmViewZoom(SheetGrid *grid, QWidget *parent = nullptr);

    // The command: modal, on the grid's zoom; nothing without a grid.
    static void execute(SheetGrid *grid, QWidget *parent);

    QRadioButton *RadioBtn200 = nullptr, *RadioBtn150 = nullptr, *RadioBtn100 = nullptr, *RadioBtn75 = nullptr,
                 *RadioBtn50 = nullptr, *RadioBtnCur = nullptr;
    QLineEdit *TxtZoom = nullptr;
    QPushButton *BtnOK = nullptr, *BtnCancel = nullptr;

    void BtnOKClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SheetGrid *m_grid;
};

} // namespace calvex
