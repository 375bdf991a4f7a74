#pragma once
// Shared pieces of the summary window tests: a document filled from row lists, a host that records
// messages and progress, the link the windows take, and a helper that acts on a modal window once it
// is open (modal windows run their own event loop).
#include "app/reports/ActiveDocumentLink.h"
#include "engine/sheet/SheetDocument.h"
#include "engine/sheet/SheetHost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace calvex::test {

class ProgressHost : public RecordingHost {
public:
    void progressBegin(int maximum) override { ++begins; lastMaximum = maximum; }
    void progressStep(int position) override { lastPosition = position; }
    void progressEnd() override { ++ends; }
    int begins = 0, ends = 0, lastMaximum = -1, lastPosition = -1;
};

// Rows of {code, name, part, variable, formula, quantity, unit, price, total, kind} from row 1 on.
inline void fillDocument(SheetDocument &doc, const QList<QStringList> &rows)
{
    doc.applyNewSheetTemplate();
    Sheet &s = doc.sheet();
    s.beginUpdate(); // the texts are set as stored, without the sheet's input rules
    s.setRowCount(int(rows.size()) + 1);
    const int cols[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11};
    for (int r = 0; r < rows.size(); ++r)
        for (int i = 0; i < rows[r].size() && i < 10; ++i)
            s.setText(cols[i], r + 1, rows[r][i]);
    s.endUpdate();
}

inline QStringList reportColumn(const Sheet &report, int col)
{
    QStringList out;
    for (int r = 1; r < report.rowCount(); ++r)
        out << report.text(col, r);
    return out;
}

struct LinkedDocument {
    ProgressHost host;
    SheetDocument doc;
    SheetDocument *active = &doc;
    QList<QPair<int, int>> shownCells;
    ActiveDocumentLink link()
    {
        ActiveDocumentLink l;
        l.activeDocument = [this] { return active; };
        l.showCell = [this](int col, int row) { shownCells.append({col, row}); };
        l.host = &host;
        return l;
    }
};

// Runs `act` on the first modal window of type T that opens within half a minute.
template <typename T>
void onModal(std::function<void(T *)> act)
{
    auto *timer = new QTimer;
    auto *clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, act] {
        T *w = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!w && clock->elapsed() < 30000)
            return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (w)
            act(w);
    });
    timer->start(20);
}

} // namespace calvex::test
