#pragma once
// Stands in for a document window: a new sheet with its calculation engine, settings and a recording
// host, shown in a sheet grid inside a top-level widget, plus the link the tool windows act through.
// The host opens the diagnosis window for a failed row, as the document window does.
#include "app/calc/ActiveSheetLink.h"
#include "app/calc/TFrmDebugAuto.h"
#include "engine/calc/SheetCalculator.h"
#include "engine/config/Settings.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/SheetDocument.h"
#include "engine/sheet/SheetHost.h"
#include "grid/SheetGrid.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace calvex::test {

// Saves a picture of `widget` into $CALVEX_SCREENSHOT_DIR, when set, for looking at the windows.
inline void saveShot(QWidget *widget, const QString &name)
{
    const QString dir = qEnvironmentVariable("CALVEX_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        widget->grab().save(dir + u'/' + name + QStringLiteral(".png"));
}

class DiagnosisHost : public RecordingHost {
public:
    SheetGrid *grid = nullptr;
    void openDiagnosis(int row, const QString &formula) override
    {
        RecordingHost::openDiagnosis(row, formula);
        TFrmDebugAuto::showFor(nullptr, grid, row, formula);
    }
};

struct SheetWindow {
    Settings settings;
    DiagnosisHost host;
    SheetDocument doc{&host, &settings};
    SheetCalculator calc{doc};
    Sheet &s = doc.sheet();
    QWidget window;
    SheetGrid *grid = nullptr;
    QLineEdit *elsewhere = nullptr; // another control of the window, to move the focus to

    SheetWindow()
    {
        doc.applyNewSheetTemplate();
        window.resize(900, 520);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        elsewhere = new QLineEdit(&window);
        layout->addWidget(elsewhere);
        grid = new SheetGrid(&window);
        layout->addWidget(grid, 1);
        grid->setSheet(&s);
        host.grid = grid;
    }
    ~SheetWindow() { grid->setSheet(nullptr); }

    bool showActive()
    {
        window.show();
        window.activateWindow();
        grid->setFocus();
        return QTest::qWaitForWindowActive(&window);
    }
    ActiveSheetLink link()
    {
        return {[this] { return ActiveSheet{&doc, grid}; }};
    }
    // A committed input of the user into (col, row).
    void input(int col, int row, const QString &text)
    {
        grid->setCurrentCell(col, row);
        grid->putCellValue(col, row, text);
    }
    // Cells laid out without any rule running.
    void put(int col, int row, const QString &text)
    {
        s.beginUpdate();
        s.setText(col, row, text);
        s.endUpdate();
    }
};

} // namespace calvex::test
