#pragma once
// DraftWindowsLink: what the windows that work across drafts (审核对比, 工程汇总) need from the main
// window: the open document windows with their documents (whose unsaved state counts), and a way to
// bring up a row of a draft, opening its file when no window holds it.
#include <QString>
#include <QVector>

#include <functional>

namespace calvex {

class SheetDocument;
class SheetHost;

struct DraftWindowsLink {
    struct OpenDraft {
        QString caption; // the file's full path, or "未命名文件" and a number
        SheetDocument *document = nullptr;
        bool damaged = false; // read only in part
    };
    std::function<QVector<OpenDraft>()> openDrafts;
    // The caption of the active document window; empty while none is open.
    std::function<QString()> activeCaption;
    // Brings up the window of caption (opening the file when none holds it) with row current; false
    // when that cannot be done.
    std::function<bool(const QString &caption, int row)> showRow;
    SheetHost *host = nullptr;

    // The open draft captioned caption, or nullptr.
    SheetDocument *openDocument(const QString &caption, bool *damaged = nullptr) const
    {
        if (openDrafts)
            for (const OpenDraft &d : openDrafts())
                if (d.caption == caption) {
                    if (damaged)
                        *damaged = d.damaged;
                    return d.document;
                }
        return nullptr;
    }
};

} // namespace calvex
