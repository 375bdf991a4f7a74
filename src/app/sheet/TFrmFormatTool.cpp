#include "app/sheet/TFrmFormatTool.h"

#include "app/sheet/FontNameBox.h"
#include "app/sheet/SelectionFormat.h"
#include "app/sheet/TFrmFormat.h"
#include "app/shell/ToolWindows.h"
#include "grid/SheetGrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QSignalBlocker>
#include <algorithm>

namespace calvex {

QPointer<TFrmFormatTool> TFrmFormatTool::s_instance;

TFrmFormatTool::TFrmFormatTool(const ActiveSheetLink &link, QWidget *parent)
    : QWidget(parent, ToolWindows::paletteFlags()), m_link(link)
{
    setObjectName(QStringLiteral("Formatfrm"));
    setWindowTitle(QStringLiteral("格式"));
    RzFontComboBox = new FontNameBox(this);
    RzFontComboBox->setObjectName(QStringLiteral("RzFontComboBox"));
    RzFontComboBox->setFontName(QStringLiteral("宋体"));
    CBoxSize = new QComboBox(this);
    CBoxSize->setObjectName(QStringLiteral("CBoxSize"));
    CBoxSize->setEditable(true);
    CBoxSize->setInsertPolicy(QComboBox::NoInsert);
    CBoxSize->addItems(TFrmFormat::sizeItems());
    CBoxSize->setCurrentText(QStringLiteral("9"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(new QLabel(QStringLiteral("字体："), this));
    layout->addWidget(RzFontComboBox, 1);
    layout->addWidget(new QLabel(QStringLiteral("字号："), this));
    layout->addWidget(CBoxSize);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a bar: it keeps its size

    connect(RzFontComboBox, &FontNameBox::fontChosen, this, &TFrmFormatTool::applyToSelection);
    connect(CBoxSize, &QComboBox::currentTextChanged, this, &TFrmFormatTool::applyToSelection);
}

TFrmFormatTool *TFrmFormatTool::showFor(QWidget *mainWindow, const ActiveSheetLink &link)
{
    if (s_instance) {
        ToolWindows::restore(s_instance, false);
        return s_instance;
    }
    auto *window = new TFrmFormatTool(link, mainWindow);
    window->setAttribute(Qt::WA_DeleteOnClose);
    s_instance = window;
    window->adjustSize();
    ToolWindows::moveIntoWorkspace(window, mainWindow);
    window->show();
    return window;
}

void TFrmFormatTool::currentCellChanged(SheetGrid *grid)
{
    if (s_instance)
        s_instance->showCell(grid);
}

void TFrmFormatTool::showCell(SheetGrid *grid)
{
    if (!grid || !grid->sheet())
        return;
    const CellStyle style = grid->sheet()->resolvedStyle(grid->currentCol(), grid->currentRow());
    const QSignalBlocker blocker(CBoxSize);
    RzFontComboBox->setFontName(style.fontName);
    CBoxSize->setCurrentText(QString::number(style.fontPointSize()));
}

void TFrmFormatTool::applyToSelection()
{
    const ActiveSheet active = m_link.active();
    if (!active.isValid())
        return;
    SelectionFormat::setFont(*active.document, active.grid, RzFontComboBox->fontName(),
                             SelectionFormat::sizeFromText(CBoxSize->currentText()));
}

} // namespace calvex
