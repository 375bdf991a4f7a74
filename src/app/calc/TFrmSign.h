#pragma once
// TFrmSign: the symbols window "符号", modeless and single-instance. A grid of 17 x 13 symbol cells
// and a list of special symbols set the current symbol; "插入(&I)" puts it into the active sheet: at
// the caret while the cell editor is open (caret after it), otherwise in place of the current cell's
// whole text, as an undoable input.
//
// It never takes the focus from the sheet (a window that is not activated, buttons without focus),
// so a cell editor stays open while symbols are inserted into it.
#include "app/calc/ActiveSheetLink.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace calvex {

class TFrmSign : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCols = 17;
    static constexpr int kRows = 13;
    static constexpr int kCellSize = 25;
    static constexpr int kSymbolPixels = 19;

    explicit TFrmSign(const ActiveSheetLink &link, QWidget *parent = nullptr);

    // The 符号 command: restores the open window, or creates and shows one.
    static TFrmSign *showFor(QWidget *mainWindow, const ActiveSheetLink &link);
    static TFrmSign *instance() { return s_instance; }

    QTabWidget *PageControl1 = nullptr;
    QTableWidget *GridSign = nullptr;
    QListWidget *ListSpecial = nullptr;
    QLabel *LblCurrent = nullptr;
    QLabel *LblSign = nullptr;
    QPushButton *BtnInsert = nullptr;
    QPushButton *BtnClose = nullptr;

    QString currentSymbol() const { return m_symbol; }
    void setCurrentSymbol(const QString &symbol);

    void GridSignSelectCell(int row, int col);
    void ListSpecialClick();
    void BtnInsertClick();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    ActiveSheetLink m_link;
    QString m_symbol;
    static QPointer<TFrmSign> s_instance;
};

} // namespace calvex
