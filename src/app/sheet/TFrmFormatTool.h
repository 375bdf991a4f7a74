#pragma once
// TFrmFormatTool: the floating format tool bar "格式" (single instance). A change of its font or size
// box gives the active sheet's selection both values; it follows the current cell, showing its font
// and size, without applying anything then. It outlives document windows and does nothing while none
// is open.
#include "app/calc/ActiveSheetLink.h"

#include <QPointer>
#include <QWidget>

class QComboBox;

namespace calvex {

class FontNameBox;

class TFrmFormatTool : public QWidget {
    Q_OBJECT
public:
    explicit TFrmFormatTool(const ActiveSheetLink &link, QWidget *parent = nullptr);

    // The 格式工具栏 command: restores the open window, or creates and shows one.
    static TFrmFormatTool *showFor(QWidget *mainWindow, const ActiveSheetLink &link);
    static TFrmFormatTool *instance() { return s_instance; }
    // The current cell of a sheet changed: the open tool bar shows that cell's font and size.
    static void currentCellChanged(SheetGrid *grid);

    FontNameBox *RzFontComboBox = nullptr;
    QComboBox *CBoxSize = nullptr;

    void showCell(SheetGrid *grid);
    // Either box changed: the selection of the active sheet takes both values.
    void applyToSelection();

private:
    ActiveSheetLink m_link;
    static QPointer<TFrmFormatTool> s_instance;
};

} // namespace calvex
