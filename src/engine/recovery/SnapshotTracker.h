#pragma once
// SnapshotTracker: decides when one document gets a recovery snapshot. It listens to the sheet for
// changes; on every tick of its owner it writes a snapshot when the document has unsaved changes,
// something changed since the last snapshot (or there is none yet) and the last attempt is at least
// the minimum gap (ten seconds) ago: the first change after a quiet spell is kept at the next tick,
// changes that go on are kept every ten seconds. A document without unsaved changes (just saved)
// loses its snapshot, and its next change counts as a first one again.
//
// Only one write per document is under way at a time. A failed write (a full disk) says nothing: the
// previous snapshot stays and the write is tried again after the gap.
#include "engine/recovery/RecoverySession.h"
#include "engine/sheet/Sheet.h"

#include <chrono>

namespace calvex {

class SnapshotTracker : public SheetListener {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kMinimumGap{10000};

    SnapshotTracker(RecoverySession &session, Sheet &sheet, std::chrono::milliseconds minimumGap = kMinimumGap);
    ~SnapshotTracker() override;

    // The sheet has been destroyed: never touch it again (the snapshot stays until discard()).
    void sheetGone();

    // modified: the document has unsaved changes. caption/originalPath go into the record.
    // True when a snapshot write was started.
    bool tick(bool modified, const QString &caption, const QString &originalPath, Clock::time_point now = Clock::now());
    // Removes the snapshot (the document was saved or closed normally).
    void discard();

    int document() const { return m_doc; }
    bool writing() const;
    // Snapshots written completely so far.
    int completedWrites() const { return m_completed; }
    bool hasSnapshot() const { return m_hasSnapshot; }
    // Adopts a snapshot written for this document elsewhere (a restored one): it counts as current.
    void setSnapshotCurrent();

    // SheetListener: content changes count, moving the current cell or the selection does not.
    void cellsChanged(const CellRange &) override { m_changed = true; }
    void rowsInserted(int, int) override { m_changed = true; }
    void rowsRemoved(int, int) override { m_changed = true; }
    void columnsInserted(int, int) override { m_changed = true; }
    void columnsRemoved(int, int) override { m_changed = true; }
    void geometryChanged() override { m_changed = true; }
    void sheetReset() override { m_changed = true; }

private:
    void collect();

    RecoverySession &m_session;
    Sheet *m_sheet;
    std::chrono::milliseconds m_gap;
    int m_doc;
    bool m_changed = false;
    bool m_wasModified = false;
    bool m_hasSnapshot = false;
    bool m_attempted = false;
    Clock::time_point m_lastAttempt;
    RecoverySession::Ticket m_ticket;
    int m_completed = 0;
};

} // namespace calvex
