#pragma once
// Soil volume conversion: a modeless, single-instance tool window. A key released in one of the
// four volume fields converts that volume into the other three states with the factors the grid
// holds at that moment; choosing a region writes its prescribed table into the grid. The grid stays
// editable, so a user can convert with factors of their own.
#include <QPointer>
#include <QWidget>

class QButtonGroup;
class QLineEdit;

namespace calvex {

class CalcStringGrid;

class TFrmTSf : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmTSf(QWidget *parent = nullptr);

    // Shows the one window, creating it when there is none and restoring it otherwise.
    static void showCalculator(QWidget *mainWindow);
    static TFrmTSf *instance();

    QButtonGroup *RadioGroup1 = nullptr;
    QLineEdit *TxtTMS = nullptr;
    QLineEdit *TxtXF = nullptr;
    QLineEdit *TxtHS = nullptr;
    QLineEdit *TxtST = nullptr;
    CalcStringGrid *FGrid = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void RadioGroup1Click(int region);
    void convertFrom(int state);
    QLineEdit *field(int state) const;

    static QPointer<TFrmTSf> s_instance;
};

} // namespace calvex
