#include "engine/recovery/SnapshotTracker.h"

namespace calvex {

SnapshotTracker::SnapshotTracker(RecoverySession &session, Sheet &sheet, std::chrono::milliseconds minimumGap)
    : m_session(session), m_sheet(&sheet), m_gap(minimumGap), m_doc(session.addDocument())
{
    m_sheet->addListener(this);
}

SnapshotTracker::~SnapshotTracker()
{
    if (m_sheet)
        m_sheet->removeListener(this);
}

void SnapshotTracker::sheetGone()
{
    m_sheet = nullptr;
}

bool SnapshotTracker::writing() const
{
    return m_ticket && m_ticket->load() == RecoverySession::Write::Pending;
}

void SnapshotTracker::collect()
{
    if (!m_ticket || m_ticket->load() == RecoverySession::Write::Pending)
        return;
    if (m_ticket->load() == RecoverySession::Write::Done) {
        m_hasSnapshot = true;
        ++m_completed;
    } else {
        m_changed = true; // what it held is still unwritten
    }
    m_ticket.reset();
}

bool SnapshotTracker::tick(bool modified, const QString &caption, const QString &originalPath, Clock::time_point now)
{
    collect();
    if (!modified) {
        if (m_hasSnapshot || m_ticket)
            discard();
        m_wasModified = false;
        m_changed = false;
        m_attempted = false; // what comes next is a first change again
        return false;
    }
    if (!m_wasModified)
        m_changed = true; // marked modified by something the sheet did not report
    m_wasModified = true;
    if (!m_sheet || m_sheet->isUpdating() || m_ticket || (m_hasSnapshot && !m_changed))
        return false;
    if (m_attempted && now - m_lastAttempt < m_gap)
        return false;
    // The copy is the only part the window's thread pays for; the worker serialises it.
    auto copy = std::make_shared<Sheet>(*m_sheet);
    m_changed = false;
    m_attempted = true;
    m_lastAttempt = now;
    m_ticket = m_session.write(m_doc, std::move(copy), {QString(), originalPath, caption, QDateTime::currentDateTime()});
    return true;
}

void SnapshotTracker::discard()
{
    m_session.remove(m_doc);
    m_ticket.reset();
    m_hasSnapshot = false;
}

void SnapshotTracker::setSnapshotCurrent()
{
    m_hasSnapshot = true;
    m_changed = false;
    m_wasModified = true;
}

} // namespace calvex
