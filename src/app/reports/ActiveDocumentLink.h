#pragma once
// ActiveDocumentLink: what the summary, filter and chapter windows need from the main window. They
// outlive document windows and always act on the document that is active at the moment of an action,
// so they ask for it each time instead of keeping one.
#include <functional>

namespace calvex {

class SheetDocument;
class SheetHost;

struct ActiveDocumentLink {
    // The document of the active document window; nullptr while none is open.
    std::function<SheetDocument *()> activeDocument;
    // Makes (col, row) the current cell of the active document window and scrolls it into view.
    std::function<void(int col, int row)> showCell;
    // The main window's messages and progress bar. Must outlive the windows given this link.
    SheetHost *host = nullptr;

    SheetDocument *document() const { return activeDocument ? activeDocument() : nullptr; }
};

} // namespace calvex
