#include "app/shell/RecoveryController.h"

#include "app/sheet/TFrmChild.h"
#include "app/shell/MessageBoxes.h"
#include "app/shell/TFrmMain.h"
#include "engine/recovery/RecoverySession.h"
#include "engine/recovery/SnapshotTracker.h"
#include "engine/sheet/DocumentFiles.h"
#include "engine/sheet/SheetHost.h"
#include "grid/SheetGrid.h"

#include <QFileInfo>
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
        auto *child = new TFrmChild(&m_main);
        RecordingHost reader;
        const bool read = DocumentFiles::openInto(child->document(), entry.snapshotPath, &reader)
            != DocumentFiles::OpenOutcome::Unreadable;
        for (const QString &text : reader.messages)
            MessageBoxes::information(&m_main, text);
        if (!read) {
            delete child;
            continue;
        }
        const QString caption = entry.record.originalPath.isEmpty()
            ? QStringLiteral("未命名文件") + QString::number(++m_main.untitledCount)
            : entry.record.originalPath;
        child->setCaption(caption);
        child->SetRichFormulaCells();
        child->EGrid->setCurrentCell(1, 1);
        m_main.addDocumentWindow(child);
        child->EGridCurrentChanged(child->EGrid->currentCol(), child->EGrid->currentRow());
        // Not saved anywhere yet: the user decides where it goes.
        child->document().modified = 1;
        SnapshotTracker &tracker = watch(child);
        if (m_session->adopt(tracker.document(), entry, caption))
            tracker.setSnapshotCurrent();
        opened << child;
    }
    if (!opened.isEmpty())
        m_main.UpdateCommandStates();
    return opened;
}

} // namespace calvex
