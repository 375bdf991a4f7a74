#pragma once
// The bored-pile calculator: a modal dialog, created for each use, that works out the bored volume,
// core concrete, back-fill and rock-socket quantities as the user types. Each input recomputes only
// the results that depend on it, on key release; the back-fill depth is itself a result and its
// change recomputes the volumes that use it.
#include <QDialog>

class QLineEdit;
class QToolButton;

namespace calvex {

class TFrmPeg : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmPeg(QWidget *parent = nullptr);

    // Opens the dialog modally over mainWindow and frees it when it closes.
    static void showCalculator(QWidget *mainWindow);

    QLineEdit *TxtZS = nullptr;
    QLineEdit *TxtZD = nullptr;
    QLineEdit *TxtZYXC = nullptr;
    QLineEdit *TxtZZCD = nullptr;
    QLineEdit *TxytZRYC = nullptr;
    QLineEdit *TxtZSD = nullptr;
    QLineEdit *TxtZDBG = nullptr;
    QLineEdit *TXTZRBG = nullptr;
    QLineEdit *TxtRFL = nullptr;
    QLineEdit *TxtRGZL = nullptr;
    QLineEdit *TxtRTTL = nullptr;
    QLineEdit *TxtRZJL = nullptr;
    QToolButton *BtnCopyRFL = nullptr;
    QToolButton *BtnCopyRGZL = nullptr;
    QToolButton *BtnCopyRTTL = nullptr;
    QToolButton *BtnCopyRZJL = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void calcHf();
    void calcBored();
    void calcCore();
    void calcBackfill();
    void calcRock();
    void TxtZSDChange();
    // Selects the field's whole text and copies it to the clipboard.
    static void copyResult(QLineEdit *edit);
};

} // namespace calvex
