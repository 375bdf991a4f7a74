#include "app/calc/TFrmDebugAuto.h"

#include "app/shell/ToolWindows.h"
#include "engine/calc/FormulaDiagnosis.h"
#include "engine/sheet/RowKinds.h"
#include "grid/SheetGrid.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace calvex {

QPointer<TFrmDebugAuto> TFrmDebugAuto::s_instance;

TFrmDebugAuto::TFrmDebugAuto(SheetGrid *grid, int col, int row, const QString &formula, QWidget *parent)
    : QWidget(parent, ToolWindows::ownedFlags()), m_grid(grid), m_col(col), m_row(row)
{
    setObjectName(QStringLiteral("FrmDebugAuto"));
    setWindowTitle(QStringLiteral("计算公式智能查错"));
    resize(460, 250);

    LblFormula = new QLabel(QStringLiteral("计算公式："), this);
    RichEditFormula = new QTextEdit(this);
    RichEditFormula->setObjectName(QStringLiteral("RichEditFormula"));
    RichEditFormula->setAcceptRichText(false);
    RichEditFormula->setPlainText(formula);
    QFont boxFont = RichEditFormula->font();
    boxFont.setPixelSize(16);
    RichEditFormula->setFont(boxFont);
    LblError = new QLabel(QStringLiteral("错误感知："), this);
    TxtError = new QLineEdit(this);
    TxtError->setObjectName(QStringLiteral("TxtError"));
    TxtError->setReadOnly(true);
    BtnCheckAll = new QPushButton(QStringLiteral("全文查错"), this);
    BtnCheckAll->hide();
    BtnApply = new QPushButton(QStringLiteral("应用"), this);
    BtnClose = new QPushButton(QStringLiteral("关闭"), this);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnCheckAll);
    buttons->addWidget(BtnApply);
    buttons->addWidget(BtnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(LblFormula);
    layout->addWidget(RichEditFormula, 1);
    layout->addWidget(LblError);
    layout->addWidget(TxtError);
    layout->addLayout(buttons);

    TimerStart = new QTimer(this);
    TimerStart->setSingleShot(true);
    TimerStart->setInterval(kStartDelayMs);
    connect(TimerStart, &QTimer::timeout, this, &TFrmDebugAuto::TimerStartTimer);
    connect(BtnApply, &QPushButton::clicked, this, &TFrmDebugAuto::BtnApplyClick);
    connect(BtnClose, &QPushButton::clicked, this, &TFrmDebugAuto::BtnCloseClick);
}

TFrmDebugAuto::~TFrmDebugAuto() = default;

TFrmDebugAuto *TFrmDebugAuto::showFor(QWidget *mainWindow, SheetGrid *grid, int row, const QString &formula)
{
    if (s_instance) {
        ToolWindows::restore(s_instance, false); // in front, but the sheet keeps the keyboard
        return s_instance;
    }
    auto *window = new TFrmDebugAuto(grid, Col::Formula, row, formula, mainWindow);
    window->setAttribute(Qt::WA_DeleteOnClose);
    s_instance = window;
    window->show();
    return window;
}

void TFrmDebugAuto::closeEvent(QCloseEvent *event)
{
    // Freed on close: from now on the next failure creates a new window, even before this one is gone.
    if (s_instance == this)
        s_instance = nullptr;
    QWidget::closeEvent(event);
}

void TFrmDebugAuto::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_started) {
        m_started = true;
        TimerStart->start();
    }
}

void TFrmDebugAuto::TimerStartTimer()
{
    const Diagnosis d = diagnoseFormula(RichEditFormula->toPlainText());
    TxtError->setText(d.message);
    TxtError->setCursorPosition(0);
    if (d.start > 0)
        markSpan(d.start, d.length);
    activateWindow();
    RichEditFormula->setFocus(Qt::OtherFocusReason);
}

void TFrmDebugAuto::markSpan(int start, int length)
{
    const int size = int(RichEditFormula->toPlainText().size());
    const int from = std::clamp(start - 1, 0, size);
    const int to = std::clamp(start - 1 + length, from, size);
    QTextCursor cursor(RichEditFormula->document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    QTextCharFormat red;
    red.setForeground(QColor(Qt::red));
    cursor.mergeCharFormat(red);
    RichEditFormula->setTextCursor(cursor);
    RichEditFormula->setFocus(Qt::OtherFocusReason);
}

void TFrmDebugAuto::BtnApplyClick()
{
    if (SheetGrid *grid = m_grid; grid && grid->sheet() && grid->sheet()->isValid(m_col, m_row)) {
        grid->putCellValue(m_col, m_row, RichEditFormula->toPlainText().trimmed());
        if (m_grid)
            m_grid->setCurrentCell(m_col, m_row);
    }
    close();
}

void TFrmDebugAuto::BtnCloseClick()
{
    close();
}

} // namespace calvex
