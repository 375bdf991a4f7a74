#pragma once
// ActiveSheetLink: what the formula aids need from the main window — the document window that is
// active at the moment of an action, as its document and its sheet grid. The tool windows outlive
// document windows, so they ask for the active one each time instead of keeping it.
#include <functional>

namespace calvex {

class SheetDocument;
class SheetGrid;

struct ActiveSheet {
    SheetDocument *document = nullptr;
    SheetGrid *grid = nullptr;
    bool isValid() const { return document && grid; }
};

struct ActiveSheetLink {
    // The active document window's document and grid; both nullptr while none is open.
    std::function<ActiveSheet()> activeSheet;

    ActiveSheet active() const
    {
        if (!activeSheet)
            return {};
        const ActiveSheet a = activeSheet();
        return a.isValid() ? a : ActiveSheet{};
    }
};

} // namespace calvex
