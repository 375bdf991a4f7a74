#pragma once
// 保温刷油计算: a modeless, single-instance tool window for several pipe lines at once (one per pipe
// size): DN chosen from the steel-pipe table or an outer diameter typed in mm, length, insulation
// thickness; per line the painted area, insulation volume and protective-layer area, totals below.
// 写入计算稿 writes every line's rows, 部位 naming the location and the pipe size.
#include "app/calc/ActiveSheetLink.h"
#include "engine/calculators/PipeInsulationCalc.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTableWidget;

namespace calvex {

class DraftButton;

class TFrmHeat : public QWidget
{
    Q_OBJECT
public:
    enum Column { ColDN, ColD, ColL, ColThickness, ColPaint, ColInsulation, ColCover, ColumnCount };

    explicit TFrmHeat(QWidget *parent = nullptr);

    static void showCalculator(QWidget *mainWindow, const ActiveSheetLink &link = {});
    static TFrmHeat *instance();
    void setSheetLink(const ActiveSheetLink &link);

    // Adds a pipe line; returns its row.
    int addLine();
    // Sets a line's input: DN ("" for a typed diameter), D (mm), L (m), δ (mm).
    void setLine(int row, const PipeInsulationCalc::Line &line);
    PipeInsulationCalc::Line line(int row) const;
    // All lines' rows, or the first line's problem ("第n行：…").
    ToolOutcome outcome() const;

    QTableWidget *GridPipes = nullptr;
    QLineEdit *TxtPart = nullptr;
    QLabel *LblTotals = nullptr;
    QLabel *LblHint = nullptr;
    DraftButton *BtnDraft = nullptr;

private:
    void recalc();
    void BtnDraftClick();
    bool m_recalculating = false;

    static QPointer<TFrmHeat> s_instance;
};

} // namespace calvex
