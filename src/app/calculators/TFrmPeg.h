#pragma once
// The bored-pile calculator: a modal dialog, created for each use, that works out the bored volume,
// core concrete, back-fill and rock-socket quantities as the user types. Each input recomputes only
// the results that depend on it, on key release; the back-fill depth is itself a result and its
// change recomputes the volumes that use it. A result whose inputs are not numbers, negative
// lengths or a negative back-fill depth is left empty and the reason shown under the fields.
// 写入计算稿 writes the quantities with their formulas into the active sheet.
#include "app/calc/ActiveSheetLink.h"

#include <QDialog>

#include <initializer_list>

class QLabel;
class QLineEdit;
class QToolButton;

namespace calvex {

class DraftButton;

class TFrmPeg : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmPeg(QWidget *parent = nullptr);

    // Opens the dialog modally over mainWindow and frees it when it closes.
    static void showCalculator(QWidget *mainWindow, const ActiveSheetLink &link = {});
    // The sheet 写入计算稿 writes into.
    void setSheetLink(const ActiveSheetLink &link);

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
    QLabel *LblHint = nullptr; // why a result is not shown
    DraftButton *BtnDraft = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Marks inputs that are not numbers, and negative counts, diameters and lengths.
    void checkInputs();
    static bool usable(std::initializer_list<const QLineEdit *> fields);
    bool fillDepthUsable() const;
    void calcHf();
    void calcBored();
    void calcCore();
    void calcBackfill();
    void calcRock();
    void TxtZSDChange();
    void BtnDraftClick();
    // Selects the field's whole text and copies it to the clipboard.
    static void copyResult(QLineEdit *edit);
};

} // namespace calvex
