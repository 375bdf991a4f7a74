#pragma once
// RecoveryController: the main window's side of recovery snapshots. It runs this program's
// recovery session (its lock in 恢复文件) and, once a second, lets every document window's tracker
// decide whether a snapshot is due: only while the window has unsaved changes, only after a change,
// the first at the next tick, then at most every ten seconds while changes go on. A window that is
// saved loses its snapshot at the next tick, a window that closes loses it at once, and a normal end
// of the program leaves nothing behind.
//
// restore() opens snapshots that a run which did not end normally left (chosen in 文档恢复): each
// through the same path as opening a file, in a new window captioned with its original path (or a
// new untitled name), marked modified, and the snapshot taken over by this run so that a second crash
// still finds it. A snapshot of a file already open unchanged (the program was started with it) takes
// that window's place: never two windows on one path.
//
// Nothing here ever shows a message about snapshots: a failed write is tried again later.
#include "engine/recovery/LeftSnapshots.h"

#include <QHash>
#include <QObject>
#include <chrono>
#include <memory>

class QTimer;

namespace calvex {

class RecoverySession;
class SnapshotTracker;
class TFrmChild;
class TFrmMain;

class RecoveryController : public QObject {
    Q_OBJECT
public:
    static constexpr int kTickMs = 1000;

    explicit RecoveryController(TFrmMain &main, const QString &folder = RecoveryRecord::defaultFolder());
    ~RecoveryController() override;

    RecoverySession &session() { return *m_session; }
    // The shortest time between two snapshots of one window (ten seconds).
    void setMinimumGap(std::chrono::milliseconds gap) { m_gap = gap; }

    // One look at every document window.
    void tick();
    // Opens the chosen left snapshots; returns the windows opened.
    QList<TFrmChild *> restore(const QList<LeftSnapshot> &chosen);

private:
    SnapshotTracker &watch(TFrmChild *child);
    void windowGone(QObject *child);

    TFrmMain &m_main;
    std::unique_ptr<RecoverySession> m_session;
    QHash<QObject *, SnapshotTracker *> m_trackers;
    std::chrono::milliseconds m_gap;
    QTimer *m_timer = nullptr;
};

} // namespace calvex
