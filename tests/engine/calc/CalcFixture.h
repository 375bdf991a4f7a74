#pragma once
// A new sheet with its calculation engine, settings of its own and a recording host, and helpers to
// type into it (through the value-changed rules) or to lay out cells without evaluating anything.
#include "engine/calc/SheetCalculator.h"
#include "engine/config/Settings.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/SheetDocument.h"
#include "engine/sheet/SheetHost.h"

#include <QStringList>

namespace calvex::test {

// Records every status text and progress call, in order.
class TraceHost : public RecordingHost {
public:
    void status(int panel, const QString &text) override
    {
        RecordingHost::status(panel, text);
        trace << QStringLiteral("status %1 %2").arg(panel).arg(text);
    }
    void progressBegin(int maximum) override { trace << QStringLiteral("begin %1").arg(maximum); }
    void progressStep(int position) override { lastStep = position; }
    void progressEnd() override { trace << QStringLiteral("end"); }
    void trimWorkingSet() override { trace << QStringLiteral("trim"); }
    QStringList trace;
    int lastStep = -1;
};

struct CalcFixture {
    Settings settings;
    TraceHost host;
    SheetDocument doc{&host, &settings};
    SheetCalculator calc{doc};
    Sheet &s = doc.sheet();

    CalcFixture() { doc.applyNewSheetTemplate(); }

    // One committed input of the user, as in the window.
    void type(int row, int col, const QString &text)
    {
        s.setCurrent(col, row);
        s.inputText(col, row, text);
    }
    // Cells laid out without any rule running.
    void put(int row, int col, const QString &text)
    {
        s.beginUpdate();
        s.setText(col, row, text);
        s.endUpdate();
    }
    // A variable row with a quantity already shown.
    void variable(int row, const QString &name, const QString &quantity, const QString &formula = QString())
    {
        put(row, Col::Variable, name);
        put(row, Col::Quantity, quantity);
        if (!formula.isEmpty())
            put(row, Col::Formula, formula);
    }
    QString quantity(int row) const { return s.text(Col::Quantity, row); }
    QString formula(int row) const { return s.text(Col::Formula, row); }
    quint32 quantityColour(int row) const { return s.effectiveStyle(Col::Quantity, row).background; }
};

} // namespace calvex::test
