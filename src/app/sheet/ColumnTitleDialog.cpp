#include "app/sheet/ColumnTitleDialog.h"

#include "engine/sheet/SheetDocument.h"
#include "grid/SheetGrid.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace calvex {

ColumnTitleDialog::ColumnTitleDialog(const QString &title, const QString &defaultTitle, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmColCaption"));
    setWindowTitle(QStringLiteral("设置列标题"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    TxtTitle = new QLineEdit(title, this);
    TxtTitle->selectAll();
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    BtnDefault = buttons->addButton(QStringLiteral("恢复默认(&D)"), QDialogButtonBox::ResetRole);
    BtnDefault->setEnabled(!defaultTitle.isEmpty());
    BtnDefault->setToolTip(defaultTitle.isEmpty() ? QString() : QStringLiteral("恢复为“%1”").arg(defaultTitle));
    connect(BtnDefault, &QPushButton::clicked, this, [this, defaultTitle] { TxtTitle->setText(defaultTitle); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("列标题："), this));
    layout->addWidget(TxtTitle);
    layout->addWidget(buttons);
    resize(320, sizeHint().height());
}

QString ColumnTitleDialog::title() const
{
    return TxtTitle->text().trimmed();
}

bool ColumnTitleDialog::apply(SheetDocument *doc, SheetGrid *grid, int col, const QString &title)
{
    if (!doc || !grid || !grid->sheet() || title.trimmed().isEmpty() || col < grid->sheet()->fixedCols())
        return false;
    if (grid->sheet()->text(col, 0) == title.trimmed())
        return false;
    grid->commitEditor();
    // A title is a caption: the sheet's rules for data cells do not run for it, so the document is
    // marked modified here, after the step and after each undo and redo of it.
    grid->putCellValues({{col, 0, QString(), title.trimmed()}}, -1, [doc] { doc->modified = 1; });
    grid->viewport()->update();
    return true;
}

bool ColumnTitleDialog::execute(SheetDocument *doc, SheetGrid *grid, QWidget *parent)
{
    if (!grid || !grid->sheet())
        return false;
    const int col = grid->currentCol();
    if (col < grid->sheet()->fixedCols())
        return false;
    ColumnTitleDialog dialog(grid->sheet()->text(col, 0), SheetDocument::defaultColumnTitle(col), parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return apply(doc, grid, col, dialog.title());
}

} // namespace calvex
