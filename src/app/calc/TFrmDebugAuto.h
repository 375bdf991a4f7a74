#pragma once
// TFrmDebugAuto: the formula error finder "计算公式智能查错", a modeless single-instance window that a
// failing row opens. It shows the formula in an editable box, runs the diagnosis scan shortly after it
// is shown, marks the offending span in red with the focus in the box and explains it in one line.
//
// Rules it follows: the target cell (the failing row's formula cell) is fixed when the window is
// created; while the window exists, further failures only restore it, without retargeting or
// refreshing it. "应用" writes the box's trimmed text into the target cell through the grid (so the
// row is evaluated again), makes it the current cell and closes; closing frees the window.
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QTimer;

namespace calvex {

class SheetGrid;

class TFrmDebugAuto : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStartDelayMs = 2;

    TFrmDebugAuto(SheetGrid *grid, int col, int row, const QString &formula, QWidget *parent = nullptr);
    ~TFrmDebugAuto() override;

    // Opening the diagnosis for the failed formula of `row` of `grid`: restores the open window, or
    // creates and shows one for that row's formula cell.
    static TFrmDebugAuto *showFor(QWidget *mainWindow, SheetGrid *grid, int row, const QString &formula);
    static TFrmDebugAuto *instance() { return s_instance; }

    int targetCol() const { return m_col; }
    int targetRow() const { return m_row; }

    QLabel *LblFormula = nullptr;
    QTextEdit *RichEditFormula = nullptr;
    QLabel *LblError = nullptr;
    QLineEdit *TxtError = nullptr;
    QPushButton *BtnApply = nullptr;
    QPushButton *BtnClose = nullptr;
    QPushButton *BtnCheckAll = nullptr; // hidden, without a function
    QTimer *TimerStart = nullptr;

    void TimerStartTimer();
    void BtnApplyClick();
    void BtnCloseClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Selects the 1-based span in the box, colours it red and puts the focus there.
    void markSpan(int start, int length);

    QPointer<SheetGrid> m_grid;
    int m_col = -1, m_row = -1;
    bool m_started = false;
    static QPointer<TFrmDebugAuto> s_instance;
};

} // namespace calvex
