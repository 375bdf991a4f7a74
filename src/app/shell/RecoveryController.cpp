#include "app/shell/RecoveryController.h"

#include "app/sheet/TFrmChild.h"
#include "app/shell/DocumentLifecycle.h"
#include "app/shell/TFrmMain.h"
#include "engine/recovery/RecoverySession.h"
#include "engine/recovery/SnapshotTracker.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

namespace calvex {

RecoveryController::RecoveryController(TFrmMain &main, const QString &folder)
    : QObject(&main), m_main(main), m_session(std::make_unique<RecoverySession>(folder)),
      m_gap(SnapshotTracker::kMinimumGap)
{
    m_timer = new QTimer(this);
    m_timer->setInterval(kTickMs);
    connect(m_timer, &QTimer::timeout, this, &RecoveryController::tick);
    if (m_session->isActive())
        m_timer->start();
}

RecoveryController::~RecoveryController()
{
    // The windows outlive this object when the main window goes: stop listening to their sheets.
    qDeleteAll(m_trackers);
    m_trackers.clear();
}

SnapshotTracker &RecoveryController::watch(TFrmChild *child)
{
    SnapshotTracker *&tracker = m_trackers[child];
    if (!tracker) {
        tracker = new SnapshotTracker(*m_session, child->document().sheet(), m_gap);
        connect(child, &QObject::destroyed, this, &RecoveryController::windowGone);
    }
    return *tracker;
}

void RecoveryController::windowGone(QObject *child)
{
    // Closed normally: its snapshot goes. The sheet is already destroyed at this point.
    if (SnapshotTracker *tracker = m_trackers.take(child)) {
        tracker->sheetGone();
        tracker->discard();
        delete tracker;
    }
}

void RecoveryController::tick()
{
    if (!m_session->isActive())
        return;
    for (TFrmChild *child : m_main.documentWindows()) {
        SheetDocument &doc = child->document();
        // A whole-sheet pass lets events run half-way; its sheet is not a moment worth keeping.
        if (doc.batchRecalc != 0)
            continue;
        const QString caption = child->caption();
        watch(child).tick(doc.modified == 1, caption, QFileInfo(caption).isAbsolute() ? caption : QString());
    }
}

QList<TFrmChild *> RecoveryController::restore(const QList<LeftSnapshot> &chosen)
{
    QList<TFrmChild *> opened;
    for (const LeftSnapshot &entry : chosen) {
        // One window per file: the snapshot takes the place of a window already showing that file
        // as it is on disk (the file the program was started with). A window holding changes of
        // its own is never closed for it; the snapshot then opens as a new untitled document.
        TFrmChild *onDisk = entry.record.originalPath.isEmpty()
            ? nullptr
            : DocumentLifecycle::boundWindow(m_main, entry.record.originalPath, nullptr);
        const bool replaces = onDisk && !onDisk->hasUnsavedChanges();
        const QString caption = entry.record.originalPath.isEmpty() || (onDisk && !replaces)
            ? QStringLiteral("未命名文件") + QString::number(++m_main.untitledCount)
            : entry.record.originalPath;
        TFrmChild *child = DocumentLifecycle::openSnapshot(m_main, entry.snapshotPath, caption);
        if (!child)
            continue;
        if (replaces) {
            onDisk->setCloseQueryAnswered(true);
            onDisk->parentWidget()->close();
        }
        SnapshotTracker &tracker = watch(child);
        if (m_session->adopt(tracker.document(), entry, caption))
            tracker.setSnapshotCurrent();
        opened << child;
    }
    if (!opened.isEmpty()) {
        m_main.MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(opened.constLast()->parentWidget()));
        m_main.UpdateCommandStates();
    }
    return opened;
}

} // namespace calvex
