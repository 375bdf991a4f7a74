#pragma once
// RecoverySession: this running program's part of the recovery folder. It holds a lock file for as
// long as the program runs, so that no other program takes its snapshots for left ones, and writes,
// replaces and removes the snapshots of its documents.
//
// Writing happens on one worker thread of its own, in the order asked: the caller hands over a copy
// of the sheet, so the window's thread only pays for the copy. A snapshot is written as a new file
// through the safe-save path (temporary file, flush, rename), then its record is replaced, and only
// then is the previous snapshot deleted; a failure at any step (a full disk) leaves the previous
// snapshot and record as they were. Ending the session normally removes everything it wrote.
#include "engine/recovery/RecoveryRecord.h"

#include <QString>
#include <atomic>
#include <memory>

namespace calvex {

class Sheet;
struct LeftSnapshot;

class RecoverySession {
public:
    // State of one queued write.
    enum class Write { Pending, Done, Failed };
    using Ticket = std::shared_ptr<const std::atomic<Write>>;

    // Creates the folder when needed and takes a lock of its own; isActive() is false when the folder
    // cannot be written (snapshots are then silently off).
    explicit RecoverySession(const QString &folder = RecoveryRecord::defaultFolder());
    ~RecoverySession();
    RecoverySession(const RecoverySession &) = delete;
    RecoverySession &operator=(const RecoverySession &) = delete;

    bool isActive() const;
    QString folder() const;
    QString id() const;

    // A key for a new document of this program.
    int addDocument();
    // Queues the snapshot of document `doc`: `sheet` (a copy nobody else touches) is written, then
    // `info` (its snapshot file filled in) becomes the document's record.
    Ticket write(int doc, std::shared_ptr<Sheet> sheet, const RecoveryRecord &info);
    // Queues the removal of the document's snapshot and record.
    void remove(int doc);
    // Makes a snapshot left by an ended program the snapshot of document `doc`, recorded under
    // `caption` (the window it was restored into); waits until done.
    bool adopt(int doc, const LeftSnapshot &left, const QString &caption);
    // Waits until everything queued so far is done.
    void waitForIdle();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace calvex
