#pragma once
// SheetHost: what the engine asks of whoever shows a document (the window, the CLI, a test):
// messages, yes/no questions, status texts, progress and the formula diagnosis. The engine never
// shows anything itself.
#include <QString>
#include <QStringList>
#include <QList>

namespace calvex {

class SheetHost {
public:
    virtual ~SheetHost() = default;
    // A message box captioned "提示" with the information icon.
    virtual void message(const QString &text) = 0;
    // A Yes/No question; true = Yes.
    virtual bool question(const QString &text) = 0;
    // Status bar panel text (0 state word, 1 position or progress, 3 selection statistics).
    virtual void status(int /*panel*/, const QString & /*text*/) {}
    // The text a status panel shows now (long operations save it and put it back at their end).
    virtual QString statusText(int /*panel*/) const { return QString(); }
    // Lets the window repaint at once (after a status text, before a long operation starts).
    virtual void repaintNow() {}
    // Hands unused memory back to the system and lets pending events run (end of long commands).
    virtual void trimWorkingSet() {}
    // Progress of a long operation: begin(max), step(pos), end.
    virtual void progressBegin(int /*maximum*/) {}
    virtual void progressStep(int /*position*/) {}
    virtual void progressEnd() {}
    // Opens the formula diagnosis for the formula of a failed row.
    virtual void openDiagnosis(int /*row*/, const QString & /*formula*/) {}
    // Moves the current cell (used when a rule puts the cursor back).
    virtual void setCurrentCell(int /*col*/, int /*row*/) {}
};

// A host that answers every question with a fixed answer and keeps messages; for tests and batch use.
class RecordingHost : public SheetHost {
public:
    explicit RecordingHost(bool answer = true) : answer(answer) {}
    void message(const QString &text) override { messages << text; }
    bool question(const QString &text) override { questions << text; return answer; }
    void openDiagnosis(int row, const QString &) override { diagnosedRows << row; }
    void status(int panel, const QString &text) override { if (panel >= 0 && panel < 5) panels[panel] = text; }
    QString statusText(int panel) const override { return panel >= 0 && panel < 5 ? panels[panel] : QString(); }
    bool answer;
    QStringList messages, questions;
    QList<int> diagnosedRows;
    QString panels[5];
};

} // namespace calvex
