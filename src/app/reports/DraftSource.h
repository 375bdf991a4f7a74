#pragma once
// DraftSource: one draft of a cross-draft report, by its caption: the open window's document when a
// window holds it (its unsaved state counts), else its file as last saved, read when asked for.
#include "app/reports/DraftWindowsLink.h"
#include "engine/sheet/Sheet.h"

#include <memory>

namespace calvex {

class DraftSource
{
public:
    DraftSource() = default;
    explicit DraftSource(QString caption) : m_caption(std::move(caption)) {}

    const QString &caption() const { return m_caption; }
    // The file name shown in headings ("土建.Fac").
    QString title() const;
    // Reads the draft (again): false with *error set when it cannot be read at all.
    bool load(const DraftWindowsLink &link, QString *error);
    const Sheet &sheet() const { return m_open ? *m_open : *m_read; }
    // Read only in part (a damaged file): what was read is used, and the reports say so.
    bool damaged() const { return m_damaged; }

private:
    QString m_caption;
    const Sheet *m_open = nullptr;
    std::unique_ptr<Sheet> m_read;
    bool m_damaged = false;
};

} // namespace calvex
