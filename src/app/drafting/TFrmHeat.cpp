/*
 * Runs the pipe insulation and painting window. The table holds one pipe per row: four input
 * columns, then three read-only result columns that recalc fills from PipeInsulationCalc::compute.
 * Each row's DN list is a cell widget; choosing a size fills the outer diameter and locks it, and
 * choosing entry 0 unlocks it for typing. Rows left wholly empty are skipped both in results and
 * when writing. m_recalculating is raised around the code's own cell writes, so the itemChanged
 * they emit does not run recalc mid-change or loop back into it.
 */
#include "app/drafting/TFrmHeat.h"

#include "app/calculators/CalcWidgets.h"
#include "app/calculators/DraftButton.h"
#include "app/shell/ToolWindows.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace calvex {

QPointer<TFrmHeat> TFrmHeat::s_instance;

namespace {
// A line is blank only when no DN is chosen and diameter, length and thickness are empty or
// whitespace; a blank line is neither computed nor marked.
bool isBlank(const PipeInsulationCalc::Line &l)
{
    return l.dn.isEmpty() && l.diameter.trimmed().isEmpty() && l.length.trimmed().isEmpty()
        && l.thickness.trimmed().isEmpty();
}

// One heading per table column, in the order of the Col indexes, from the DN list to the three
// results.
const char *const kHeadings[] = {"公称直径", "外径D(mm)", "长度L(m)", "绝热层厚δ(mm)", "刷油/除锈面积(m2)",
                                 "绝热层体积(m3)", "保护层/防潮层面积(m2)"};
} // namespace

TFrmHeat::TFrmHeat(QWidget *parent)
    : QWidget(parent, ToolWindows::ownedFlags())
{
    setObjectName(QStringLiteral("FrmHeat"));
    setWindowTitle(QStringLiteral("保温刷油计算"));

    GridPipes = new QTableWidget(0, ColumnCount, this);
    QStringList headings;
    for (const char *h : kHeadings)
        headings << QString::fromUtf8(h);
    GridPipes->setHorizontalHeaderLabels(headings);
    GridPipes->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The size list is a cell widget, which the contents sizing does not measure.
    GridPipes->horizontalHeader()->setSectionResizeMode(ColDN, QHeaderView::Fixed);
    GridPipes->setColumnWidth(ColDN, 120);
    GridPipes->verticalHeader()->setDefaultSectionSize(24);

    auto *add = new QPushButton(QStringLiteral("添加管道(&A)"), this);
    auto *remove = new QPushButton(QStringLiteral("删除管道(&D)"), this);
    TxtPart = new QLineEdit(this);
    TxtPart->setAccessibleName(QStringLiteral("部位"));
    LblTotals = new QLabel(this);
    LblTotals->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LblHint = CalcWidgets::hintLabel(this);
    auto *formula = new QLabel(QStringLiteral("刷油/除锈面积=π×D×L　绝热层体积=π×(D+1.033δ)×1.033δ×L\n"
                                              "保护层/防潮层面积=π×(D+2.1δ+0.0082)×L　（D、δ以米计）"),
                               this);

    auto *editRow = new QHBoxLayout;
    editRow->addWidget(add);
    editRow->addWidget(remove);
    editRow->addSpacing(16);
    editRow->addWidget(new QLabel(QStringLiteral("部位："), this));
    editRow->addWidget(TxtPart, 1);

    BtnDraft = new DraftButton(this);
    auto *close = new QPushButton(QStringLiteral("关闭(&C)"), this);
    for (QPushButton *b : {add, remove, close})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnDraft);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(editRow);
    layout->addWidget(GridPipes, 1);
    layout->addWidget(LblTotals);
    layout->addWidget(LblHint);
    layout->addWidget(formula);
    layout->addLayout(buttons);

    connect(add, &QPushButton::clicked, this, [this] { GridPipes->setCurrentCell(addLine(), ColL); });
    connect(remove, &QPushButton::clicked, this, [this] {
        // Nothing is removed when no row is current; recalc still runs, so totals follow a
        // removal.
        if (GridPipes->currentRow() >= 0)
            GridPipes->removeRow(GridPipes->currentRow());
        recalc();
    });
    // Writes to result cells also emit itemChanged; the guard in recalc stops those writes from
    // calling it again.
    connect(GridPipes, &QTableWidget::itemChanged, this, [this] { recalc(); });
    connect(TxtPart, &QLineEdit::textChanged, this, &TFrmHeat::recalc);
    connect(BtnDraft, &QPushButton::clicked, this, &TFrmHeat::BtnDraftClick);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // The window opens with one empty pipe line.
    addLine();
    resize(780, 420);
}

void TFrmHeat::showCalculator(QWidget *mainWindow, const ActiveSheetLink &link)
{
    CalcWidgets::showSingle(s_instance, [mainWindow] { return new TFrmHeat(mainWindow); });
    s_instance->setSheetLink(link);
}

TFrmHeat *TFrmHeat::instance()
{
    return s_instance;
}

void TFrmHeat::setSheetLink(const ActiveSheetLink &link)
{
    BtnDraft->setSheetLink(link);
}

int TFrmHeat::addLine()
{
    const int row = GridPipes->rowCount();
    // Raised while the row is built, so recalc cannot run over a half-built row whose missing
    // cells give a null item().
    m_recalculating = true;
    GridPipes->insertRow(row);
    // Entry 0 means no standard size, and the diameter is then typed.
    auto *sizes = new QComboBox(GridPipes);
    sizes->addItem(QStringLiteral("（输入外径）"));
    for (const PipeInsulationCalc::Size &s : PipeInsulationCalc::sizes())
        sizes->addItem(s.dn);
    GridPipes->setCellWidget(row, ColDN, sizes);
    for (int c = ColD; c < ColumnCount; ++c) {
        auto *item = new QTableWidgetItem;
        // Result columns are selectable but not editable, and tinted to set them apart from input.
        if (c >= ColPaint) {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setBackground(QColor(255, 255, 225));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        GridPipes->setItem(row, c, item);
    }
    m_recalculating = false;
    // Connected only after the list is filled: adding the first item moves the index from -1 to 0
    // and would otherwise fire this handler.
    connect(sizes, &QComboBox::currentIndexChanged, this, [this, sizes] {
        // A chosen DN fills in its outer diameter, which then is not typed.
        for (int r = 0; r < GridPipes->rowCount(); ++r) {
            // The row is looked up by its list each time, because removing a row above shifts this
            // row's index.
            if (GridPipes->cellWidget(r, ColDN) != sizes)
                continue;
            QTableWidgetItem *d = GridPipes->item(r, ColD);
            // Going back to entry 0 unlocks the diameter but keeps the text last filled in.
            const bool chosen = sizes->currentIndex() > 0;
            m_recalculating = true;
            d->setFlags(chosen ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                               : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            if (chosen)
                d->setText(PipeInsulationCalc::outerDiameter(sizes->currentText()));
            m_recalculating = false;
        }
        recalc();
    });
    // Totals are refreshed once the row's cells all exist.
    recalc();
    return row;
}

void TFrmHeat::setLine(int row, const PipeInsulationCalc::Line &l)
{
    // row must have been built by addLine, so its DN cell holds a list; sizes is used without a
    // check.
    auto *sizes = qobject_cast<QComboBox *>(GridPipes->cellWidget(row, ColDN));
    // A DN missing from the list falls back to entry 0. Example: dn "" gives index 0, and the
    // line's diameter is then written into the diameter column.
    const int index = l.dn.isEmpty() ? 0 : sizes->findText(l.dn);
    // This can fire the list's handler, which locks and fills the diameter before the guard below
    // is raised.
    sizes->setCurrentIndex(index < 0 ? 0 : index);
    m_recalculating = true;
    // Only without a listed DN is the diameter written; with one, the handler has already filled
    // it.
    if (index <= 0)
        GridPipes->item(row, ColD)->setText(l.diameter);
    GridPipes->item(row, ColL)->setText(l.length);
    GridPipes->item(row, ColThickness)->setText(l.thickness);
    m_recalculating = false;
    recalc();
}

PipeInsulationCalc::Line TFrmHeat::line(int row) const
{
    auto *sizes = qobject_cast<QComboBox *>(GridPipes->cellWidget(row, ColDN));
    // A DN counts only when a size is chosen, and a cell with no list counts as none.
    const QString dn = sizes && sizes->currentIndex() > 0 ? sizes->currentText() : QString();
    // The diameter text is passed only without a DN, so a diameter filled in from the list is not
    // sent with it.
    return {dn, dn.isEmpty() ? GridPipes->item(row, ColD)->text() : QString(), GridPipes->item(row, ColL)->text(),
            GridPipes->item(row, ColThickness)->text()};
}

// Stops at the first refused row and returns only that refusal, prefixed with its 1-based row
// number: row index 2 gives 第3行. Accepted rows' rows and values are appended in table order.
ToolOutcome TFrmHeat::outcome() const
{
    ToolOutcome all;
    for (int r = 0; r < GridPipes->rowCount(); ++r) {
        if (isBlank(line(r)))
            continue; // a line added and not filled in is no pipe
        const ToolOutcome one = PipeInsulationCalc::compute(line(r), TxtPart->text());
        if (!one.ok()) {
            ToolOutcome refused;
            refused.problem = QStringLiteral("第%1行：%2").arg(r + 1).arg(one.problem);
            refused.problemField = one.problemField;
            return refused;
        }
        all.rows += one.rows;
        all.values += one.values;
    }
    return all;
}

void TFrmHeat::recalc()
{
    if (m_recalculating)
        return;
    m_recalculating = true;
    // One running sum per result column, fed only by values that are shown.
    long double totals[3] = {0, 0, 0};
    QString hint;
    for (int r = 0; r < GridPipes->rowCount(); ++r) {
        const PipeInsulationCalc::Line l = line(r);
        // A blank line gets an empty ToolOutcome instead of a compute, with no values, so its
        // result cells stay empty and it adds nothing to the totals.
        const ToolOutcome one = isBlank(l) ? ToolOutcome{} : PipeInsulationCalc::compute(l, TxtPart->text());
        // Input marks are cleared on each pass, so only current problems stay red.
        for (int c = ColD; c <= ColThickness; ++c)
            GridPipes->item(r, c)->setBackground(QBrush());
        if (!one.ok()) {
            // The problem's field key picks the cell to mark: L the length, d the thickness, any
            // other key the diameter.
            const int column = one.problemField == QLatin1String("L") ? ColL
                             : one.problemField == QLatin1String("d") ? ColThickness : ColD;
            GridPipes->item(r, column)->setBackground(QColor(255, 200, 200));
            // Every refused row is marked, but the hint names only the first.
            if (hint.isEmpty())
                hint = QStringLiteral("第%1行：%2").arg(r + 1).arg(one.problem);
        }
        for (int k = 0; k < 3; ++k) {
            // A refused row shows no results; an accepted one shows as many as compute returned,
            // up to three.
            const bool shown = one.ok() && k < one.values.size();
            GridPipes->item(r, ColPaint + k)->setText(shown ? ToolForm::show(one.values[k]) : QString());
            if (shown)
                totals[k] += one.values[k];
        }
    }
    // Totals cover only rows whose results are shown, so a refused row drops out of them.
    LblTotals->setText(QStringLiteral("合计：刷油/除锈面积 %1 m2　绝热层体积 %2 m3　保护层/防潮层面积 %3 m2")
                           .arg(ToolForm::show(totals[0]), ToolForm::show(totals[1]), ToolForm::show(totals[2])));
    LblHint->setText(hint);
    m_recalculating = false;
}

void TFrmHeat::BtnDraftClick()
{
    const ToolOutcome out = outcome();
    // An accepted outcome with no rows, every line blank, gets its own hint; otherwise the hint is
    // the refusal, or empty.
    LblHint->setText(out.ok() && out.rows.isEmpty() ? QStringLiteral("请输入管道") : out.problem);
    // Nothing is written while any row is refused.
    if (out.ok())
        BtnDraft->write(out.rows);
}

} // namespace calvex
