#pragma once
// 设置列标题: renames the title of the column under the cursor for this draft (the header row's text of
// that column), as an undoable step of the sheet; 恢复默认 puts a built-in column's own title back.
// The title is a caption only: what a column holds and how it is calculated never depends on it.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace calvex {

class SheetDocument;
class SheetGrid;

class ColumnTitleDialog : public QDialog
{
    Q_OBJECT
public:
    ColumnTitleDialog(const QString &title, const QString &defaultTitle, QWidget *parent = nullptr);

    QString title() const;

    // Asks for the title of the grid's current column and applies it; false when cancelled or unchanged.
    static bool execute(SheetDocument *doc, SheetGrid *grid, QWidget *parent);
    // The new title of col as an undoable step that marks the document modified both ways (an empty
    // title is refused: the column would vanish from the header); false when nothing changed.
    static bool apply(SheetDocument *doc, SheetGrid *grid, int col, const QString &title);

    QLineEdit *TxtTitle = nullptr;
    QPushButton *BtnDefault = nullptr;
};

} // namespace calvex
