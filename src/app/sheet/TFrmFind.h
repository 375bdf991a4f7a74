#pragma once
// TFrmFind: the find and replace window "查找或替换" (single instance, not modal). It searches the
// active sheet's cells in reading order — data rows from the first, in each the columns from 1 to the
// last, hidden ones included — for a text contained in a cell or, with "单元格匹配", equal to it
// (case-sensitive both).
//
// Search state: 0 = nothing searched for this text yet (the next search starts at the top), 1 = the
// last search found a cell, -1 = it ran to the end of the sheet. Only editing the search text resets
// it to 0; an ended search does not wrap round to the top.
//
// Replacing in a cell (never in a locked remark cell): with "单元格匹配" a cell equal to the text
// takes the replacement; otherwise a cell containing the text exactly has every occurrence of it,
// in any letter case, replaced. Replaced cells are written as user input, so the sheet's rules run
// for them. Replace all visits every cell of the sheet, those above the current cell included, and
// reports the number of changed cells.
#include "app/calc/ActiveSheetLink.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace calvex {

class Sheet;

class TFrmFind : public QWidget {
    Q_OBJECT
public:
    enum Tag { FindTag = 1, ReplaceTag = 2 };

    TFrmFind(const ActiveSheetLink &link, int tag, QWidget *parent = nullptr);

    // 查找 (tag 1) and 替换 (tag 2): restores the open window, or creates and shows one.
    static TFrmFind *showFor(QWidget *mainWindow, const ActiveSheetLink &link, int tag);
    static TFrmFind *instance() { return s_instance; }

    // Reading-order search of a sheet. fromTop: from the first data cell; otherwise after (col, row).
    // True with (col, row) set to the match.
    static bool search(const Sheet &sheet, const QString &text, bool wholeCell, bool fromTop, int &col, int &row);

    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr, *TabSheet2 = nullptr;
    QLineEdit *TxtFind1 = nullptr, *TxtFind2 = nullptr, *TxtReplace = nullptr;
    QCheckBox *ChkBoxMatchingCellFind = nullptr, *ChkBoxMatchingCell = nullptr;
    QPushButton *BtnFind = nullptr, *BtnCancel = nullptr, *BtnReplace = nullptr, *BtnReplaceAll = nullptr;

    int searchState() const { return m_state; }
    int replaceCount() const { return m_count; }
    int tag() const { return m_tag; }

    // Handlers
    void FormShow();
    // Puts the keyboard into the current page's 查找内容 box, its text selected.
    void focusSearchBox();
    void PageControl1Change();
    void BtnFindClick();
    void BtnReplaceClick();
    void BtnReplaceAllClick();

    static QString replaceAllMessage(int count);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void replaceInCell(int col, int row);

    ActiveSheetLink m_link;
    int m_tag;
    int m_state = 0;
    int m_count = 0;
    bool m_shown = false;
    static QPointer<TFrmFind> s_instance;
};

} // namespace calvex
