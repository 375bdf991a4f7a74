#pragma once
// TFrmGKeyboard: the on-screen keypad "Calvex模拟小键盘", modeless and single-instance, placed 30
// pixels from the right and 60 from the bottom edge of the screen. Its keys act on the active sheet
// (nothing happens without one): text keys open the cell editor when needed and insert at the caret
// ("×" inserts "*", "÷" "/"); backspace, left, right and Enter act as those keys do on the sheet.
//
// It never takes the focus from the sheet (a window that is not activated, buttons without focus),
// so the cell editor stays open while the keys are used.
#include "app/calc/ActiveSheetLink.h"

#include <QPointer>
#include <QWidget>

class QPushButton;

namespace calvex {

class TFrmGKeyboard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRightGap = 30;
    static constexpr int kBottomGap = 60;

    explicit TFrmGKeyboard(const ActiveSheetLink &link, QWidget *parent = nullptr);

    // The 模拟小键盘 command: restores the open keypad, or creates, places and shows one.
    static TFrmGKeyboard *showFor(QWidget *mainWindow, const ActiveSheetLink &link);
    static TFrmGKeyboard *instance() { return s_instance; }

    // The top-left corner that puts a frame of `frameSize` at the gaps from the screen's edges.
    static QPoint placement(const QRect &screen, const QSize &frameSize);

    QPushButton *Btn[10] = {};
    QPushButton *BtnDot = nullptr, *BtnPlus = nullptr, *BtnMinus = nullptr, *BtnMul = nullptr,
                *BtnDiv = nullptr, *BtnLeftBracket = nullptr, *BtnRightBracket = nullptr,
                *BtnRoundPair = nullptr, *BtnSquarePair = nullptr, *BtnSpace = nullptr;
    QPushButton *BtnBackspace = nullptr, *BtnLeft = nullptr, *BtnRight = nullptr, *BtnEnter = nullptr;

    // The text a key inserts; empty for the keys that send key strokes.
    static QString insertedText(const QString &caption);

    // A text key: opens the editor on the current cell when the sheet is not editing, then inserts.
    void insertKey(const QString &text);
    // Backspace, Left, Right, Return: to the open editor, else to the grid.
    void sendKey(int key);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    QPushButton *key(const QString &caption, const QString &tip = QString());

    void place();

    ActiveSheetLink m_link;
    // Until the window manager's frame is known the keypad is placed by its bare size; it is placed
    // once more when the frame appears.
    bool m_framePlaced = false;
    static QPointer<TFrmGKeyboard> s_instance;
};

} // namespace calvex
