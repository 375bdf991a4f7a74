#pragma once
// LeftSnapshots: the snapshots that program runs which did not end normally left in the recovery
// folder. A run is over when its lock file is gone or stale (its process no longer runs); taking
// that lock claims the run's snapshots, so two programs starting at once never both offer them and
// a running program's snapshots are never offered at all.
//
// Claimed runs that left no usable record are cleaned at once. The claims are held until this object
// goes; then the files no remaining record names (interrupted writes, moved or discarded snapshots)
// are deleted and the locks released, so snapshots neither restored nor discarded are offered again
// at the next start.
#include "engine/recovery/RecoveryRecord.h"

#include <QList>
#include <QString>
#include <memory>

namespace calvex {

struct LeftSnapshot {
    QString session;
    QString recordPath;
    QString snapshotPath;
    RecoveryRecord record;
};

class LeftSnapshots {
public:
    explicit LeftSnapshots(const QString &folder = RecoveryRecord::defaultFolder());
    ~LeftSnapshots();
    LeftSnapshots(const LeftSnapshots &) = delete;
    LeftSnapshots &operator=(const LeftSnapshots &) = delete;

    // Newest first.
    const QList<LeftSnapshot> &entries() const { return m_entries; }
    // Deletes the snapshot and its record.
    void discard(const LeftSnapshot &entry);

private:
    struct Claim;
    QString m_folder;
    QList<LeftSnapshot> m_entries;
    std::vector<std::unique_ptr<Claim>> m_claims;
};

} // namespace calvex
