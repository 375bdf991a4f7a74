/*
 * Edits a door and window schedule and writes it into the active sheet as a block. Each line of
 * the schedule holds an opening's code, kind, width and height and one count per location column.
 * m_schedule holds the data; rebuildTable mirrors it into GridDoors, while tableEdited and the
 * kind combo boxes copy edits back. refreshTotals recomputes each row's count and area and the
 * totals line. readFromSheet loads the block found by OpeningBlock::find and lists the rows it
 * reports as foreign. BtnDraftClick checks problem(), writes through writeSchedule and rereads the
 * block. m_filling keeps the window's own writes into the table from being taken as edits.
 */
#include "app/drafting/TFrmDoor.h"

#include "app/calculators/CalcWidgets.h"
#include "app/calculators/DraftButton.h"
#include "app/shell/ToolWindows.h"
#include "engine/calculators/ToolForm.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/SheetDocument.h"
#include "grid/SheetGrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>

namespace calvex {

QPointer<TFrmDoor> TFrmDoor::s_instance;

namespace {
// The schedule used when there is no sheet or the sheet holds no lines: two locations and one door
// line with empty counts.
OpeningSchedule defaultSchedule()
{
    OpeningSchedule s;
    s.locations = {QStringLiteral("一层"), QStringLiteral("二层")};
    // The counts list has two entries to match the two locations.
    s.lines = {{QStringLiteral("M1"), QStringLiteral("门"), QString(), QString(), {QString(), QString()}}};
    return s;
}

void putRow(SheetGrid *grid, int row, const DraftRow &r)
{
    // The grid's current cell moves to the row's formula column before the four columns are
    // written.
    grid->setCurrentCell(Col::Formula, row);
    grid->putCellValue(Col::Name, row, r.name);
    grid->putCellValue(Col::Variable, row, r.variable);
    grid->putCellValue(Col::Unit, row, r.unit);
    grid->putCellValue(Col::Formula, row, r.formula);
}
} // namespace

TFrmDoor::TFrmDoor(QWidget *parent)
    : QWidget(parent, ToolWindows::ownedFlags())
{
    setObjectName(QStringLiteral("FrmDoor"));
    setWindowTitle(QStringLiteral("门窗表"));

    GridDoors = new QTableWidget(this);
    GridDoors->verticalHeader()->setDefaultSectionSize(24);
    GridDoors->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Only the location columns can be renamed this way; a double-click on other headers gets a
    // hint from askLocationName.
    GridDoors->horizontalHeader()->setToolTip(QStringLiteral("双击位置列的标题可改名"));

    auto *addLineButton = new QPushButton(QStringLiteral("添加门窗(&A)"), this);
    auto *removeLineButton = new QPushButton(QStringLiteral("删除门窗(&D)"), this);
    auto *addLocationButton = new QPushButton(QStringLiteral("添加位置(&L)"), this);
    auto *renameLocationButton = new QPushButton(QStringLiteral("位置改名(&N)"), this);
    auto *removeLocationButton = new QPushButton(QStringLiteral("删除位置(&R)"), this);
    auto *readButton = new QPushButton(QStringLiteral("从计算稿读取(&F)"), this);
    LblTotals = new QLabel(this);
    LblTotals->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LblHint = CalcWidgets::hintLabel(this);
    LstForeign = new QListWidget(this);
    LstForeign->setMaximumHeight(70);
    LstForeign->setToolTip(QStringLiteral("这些行已在计算稿中手工修改，不能在此编辑，写入时保持不变"));

    auto *editRow = new QHBoxLayout;
    for (QPushButton *b : {addLineButton, removeLineButton, addLocationButton, renameLocationButton,
                           removeLocationButton, readButton}) {
        // None of these buttons is auto-default, so none becomes the default button.
        b->setAutoDefault(false);
        editRow->addWidget(b);
    }
    editRow->addStretch();

    BtnDraft = new DraftButton(this);
    BtnDraft->setToolTip(QStringLiteral("将门窗表写入当前计算稿（已写入过的门窗表在原处更新）"));
    auto *close = new QPushButton(QStringLiteral("关闭(&C)"), this);
    close->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnDraft);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(editRow);
    layout->addWidget(GridDoors, 1);
    layout->addWidget(LblTotals);
    layout->addWidget(LblHint);
    layout->addWidget(new QLabel(QStringLiteral("手工修改过的行（只读）："), this));
    layout->addWidget(LstForeign);
    layout->addLayout(buttons);

    connect(addLineButton, &QPushButton::clicked, this, &TFrmDoor::addLine);
    connect(removeLineButton, &QPushButton::clicked, this, [this] {
        const int row = GridDoors->currentRow();
        // A current row of -1 or past the schedule is ignored; the line leaves m_schedule and the
        // table is rebuilt from it.
        if (row >= 0 && row < m_schedule.lines.size()) {
            m_schedule.lines.removeAt(row);
            rebuildTable();
        }
    });
    // Index -1 asks askLocationName for a new location instead of a rename.
    connect(addLocationButton, &QPushButton::clicked, this, [this] { askLocationName(-1); });
    connect(renameLocationButton, &QPushButton::clicked, this, [this] {
        askLocationName(GridDoors->currentColumn() - firstLocationColumn());
    });
    connect(removeLocationButton, &QPushButton::clicked, this, [this] {
        // removeLocation shows a hint when the selected column lies outside the location columns.
        removeLocation(GridDoors->currentColumn() - firstLocationColumn());
    });
    connect(GridDoors->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int column) { askLocationName(column - firstLocationColumn()); });
    connect(readButton, &QPushButton::clicked, this, &TFrmDoor::readFromSheet);
    // cellChanged also fires for text the window sets itself, which tableEdited filters with
    // m_filling.
    connect(GridDoors, &QTableWidget::cellChanged, this, &TFrmDoor::tableEdited);
    connect(BtnDraft, &QPushButton::clicked, this, &TFrmDoor::BtnDraftClick);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // The default schedule fills the table before any sheet has been read.
    setSchedule(defaultSchedule());
    resize(760, 460);
}

void TFrmDoor::showCalculator(QWidget *mainWindow, const ActiveSheetLink &link)
{
    // Whether the window is new is decided before showSingle may create it. Only a new window
    // reads the sheet, so an open one keeps its unsaved edits when shown again.
    const bool fresh = !s_instance;
    CalcWidgets::showSingle(s_instance, [mainWindow] { return new TFrmDoor(mainWindow); });
    s_instance->setSheetLink(link);
    if (fresh)
        s_instance->readFromSheet();
}

TFrmDoor *TFrmDoor::instance()
{
    return s_instance;
}

void TFrmDoor::setSheetLink(const ActiveSheetLink &link)
{
    BtnDraft->setSheetLink(link);
}

void TFrmDoor::readFromSheet()
{
    LstForeign->clear();
    const ActiveSheet sheet = BtnDraft->sheetLink().active();
    // Without a valid active sheet the window falls back to the default schedule.
    if (!sheet.isValid()) {
        setSchedule(defaultSchedule());
        return;
    }
    // A cell still being edited in the sheet is committed first, so the search sees its text.
    sheet.grid->commitEditor();
    const Sheet &s = sheet.document->sheet();
    const OpeningBlock block = OpeningBlock::find(s);
    // A block found without any lines also falls back to the default schedule.
    if (!block.found() || block.schedule.lines.isEmpty()) {
        setSchedule(defaultSchedule());
    } else {
        setSchedule(block.schedule);
    }
    // Foreign rows are listed with their row number and their name, variable and formula texts as
    // the sheet holds them.
    for (int row : block.foreignRows)
        LstForeign->addItem(QStringLiteral("第%1行：%2 %3 %4")
                                .arg(row)
                                .arg(s.text(Col::Name, row), s.text(Col::Variable, row), s.text(Col::Formula, row)));
}

void TFrmDoor::setSchedule(const OpeningSchedule &schedule)
{
    m_schedule = schedule;
    // With m_edited cleared, refreshTotals shows no hint for a schedule that has just been loaded.
    m_edited = false;
    // Lines with fewer counts than locations are padded with empty counts; longer count lists are
    // left as they are.
    for (OpeningType &l : m_schedule.lines)
        while (l.counts.size() < m_schedule.locations.size())
            l.counts.append(QString());
    rebuildTable();
}

void TFrmDoor::addLocation(const QString &name)
{
    // Adding a location counts as an edit; renameLocation and removeLocation leave m_edited as it
    // is.
    m_edited = true;
    m_schedule.locations.append(name);
    for (OpeningType &l : m_schedule.lines)
        l.counts.append(QString());
    rebuildTable();
}

void TFrmDoor::renameLocation(int index, const QString &name)
{
    if (index < 0 || index >= m_schedule.locations.size())
        return;
    m_schedule.locations[index] = name;
    rebuildTable();
}

void TFrmDoor::removeLocation(int index)
{
    if (index < 0 || index >= m_schedule.locations.size()) {
        LblHint->setText(QStringLiteral("请先选中要删除的位置列"));
        return;
    }
    m_schedule.locations.removeAt(index);
    for (OpeningType &l : m_schedule.lines)
        l.counts.removeAt(index);
    rebuildTable();
}

void TFrmDoor::addLine()
{
    m_edited = true;
    OpeningType line{QString(), QStringLiteral("窗"), QString(), QString(), {}};
    for (qsizetype i = 0; i < m_schedule.locations.size(); ++i)
        line.counts.append(QString());
    m_schedule.lines.append(line);
    rebuildTable();
    // The new line's code cell is selected so its code can be typed at once.
    GridDoors->setCurrentCell(int(m_schedule.lines.size()) - 1, 0);
}

void TFrmDoor::askLocationName(int index)
{
    // -1 means add; any other out-of-range index means no location column is selected.
    const bool renaming = index >= 0 && index < m_schedule.locations.size();
    if (!renaming && index != -1) {
        LblHint->setText(QStringLiteral("请先选中要改名的位置列"));
        return;
    }
    QInputDialog dialog(this);
    dialog.setWindowTitle(renaming ? QStringLiteral("位置改名") : QStringLiteral("添加位置"));
    dialog.setLabelText(QStringLiteral("位置名称（如 一层、外墙）："));
    dialog.setTextValue(renaming ? m_schedule.locations[index] : QString());
    dialog.setOkButtonText(QStringLiteral("确定"));
    dialog.setCancelButtonText(QStringLiteral("取消"));
    // A cancelled dialog or a blank name does nothing; the name is stored trimmed.
    if (dialog.exec() != QDialog::Accepted || dialog.textValue().trimmed().isEmpty())
        return;
    const QString name = dialog.textValue();
    if (renaming)
        renameLocation(index, name.trimmed());
    else
        addLocation(name.trimmed());
}

void TFrmDoor::rebuildTable()
{
    // Set for the whole rebuild so that cellChanged from the new items is ignored.
    m_filling = true;
    const int first = firstLocationColumn();
    const int locations = int(m_schedule.locations.size());
    GridDoors->clear();
    // After the location columns come two read-only columns for the count and the area.
    GridDoors->setColumnCount(first + locations + 2);
    GridDoors->setRowCount(int(m_schedule.lines.size()));
    QStringList headings = {QStringLiteral("编号"), QStringLiteral("类型"), QStringLiteral("宽(m)"), QStringLiteral("高(m)")};
    headings += m_schedule.locations;
    headings << QStringLiteral("樘数") << QStringLiteral("面积(m2)");
    GridDoors->setHorizontalHeaderLabels(headings);
    for (int r = 0; r < m_schedule.lines.size(); ++r) {
        const OpeningType &l = m_schedule.lines[r];
        GridDoors->setItem(r, 0, new QTableWidgetItem(l.code));
        // The kind is a combo box in column 1. Its handler finds its row by searching the cell
        // widgets, because the row it was built in is not captured.
        auto *kinds = new QComboBox(GridDoors);
        kinds->addItems(OpeningSchedule::kinds());
        kinds->setCurrentText(l.kind);
        connect(kinds, &QComboBox::currentTextChanged, this, [this, kinds](const QString &kind) {
            for (int row = 0; row < GridDoors->rowCount(); ++row)
                if (GridDoors->cellWidget(row, 1) == kinds && row < m_schedule.lines.size())
                    m_schedule.lines[row].kind = kind;
            refreshTotals();
        });
        GridDoors->setCellWidget(r, 1, kinds);
        GridDoors->setItem(r, 2, new QTableWidgetItem(l.width));
        GridDoors->setItem(r, 3, new QTableWidgetItem(l.height));
        for (int c = 0; c < locations; ++c)
            GridDoors->setItem(r, first + c, new QTableWidgetItem(l.counts.value(c)));
        for (int c = first + locations; c < first + locations + 2; ++c) {
            auto *item = new QTableWidgetItem;
            // Without ItemIsEditable these cells only show the computed count and area.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setBackground(QColor(255, 255, 225));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            GridDoors->setItem(r, c, item);
        }
    }
    m_filling = false;
    // m_filling is cleared before refreshTotals, which sets and clears it again around its own
    // writes.
    refreshTotals();
}

void TFrmDoor::tableEdited(int row, int column)
{
    // Changes made by the window itself and rows outside the schedule are ignored.
    if (m_filling || row < 0 || row >= m_schedule.lines.size())
        return;
    m_edited = true;
    OpeningType &l = m_schedule.lines[row];
    const QString text = GridDoors->item(row, column)->text().trimmed();
    const int first = firstLocationColumn();
    // Each editable column maps onto one field of the line; the count and area columns fall
    // through to the return and change nothing.
    if (column == 0)
        l.code = text;
    else if (column == 2)
        l.width = text;
    else if (column == 3)
        l.height = text;
    else if (column >= first && column < first + m_schedule.locations.size())
        l.counts[column - first] = text;
    else
        return;
    refreshTotals();
}

void TFrmDoor::refreshTotals()
{
    // Writing the count and area texts fires cellChanged; with m_filling set, tableEdited ignores
    // it.
    m_filling = true;
    const int countColumn = firstLocationColumn() + int(m_schedule.locations.size());
    for (int r = 0; r < m_schedule.lines.size() && r < GridDoors->rowCount(); ++r) {
        const OpeningType &l = m_schedule.lines[r];
        if (QTableWidgetItem *count = GridDoors->item(r, countColumn))
            count->setText(QString::number(OpeningSchedule::count(l)));
        if (QTableWidgetItem *area = GridDoors->item(r, countColumn + 1))
            area->setText(ToolForm::show(OpeningSchedule::area(l)));
    }
    m_filling = false;
    QStringList parts;
    // One totals part per kind from totals(), joined with a full-width space.
    for (const OpeningSchedule::Total &t : m_schedule.totals())
        parts << QStringLiteral("%1 %2樘 %3m2").arg(t.kind).arg(t.count).arg(ToolForm::show(t.area));
    LblTotals->setText(parts.join(QStringLiteral("　")));
    // A schedule just opened is not nagged about: the hint comes with the first edit or the write.
    LblHint->setText(m_edited ? m_schedule.problem() : QString());
}

bool TFrmDoor::writeSchedule(const ActiveSheet &sheet, const OpeningSchedule &schedule)
{
    // Returns false when there is no sheet, true after an update in place, and otherwise whether
    // DraftButton::write reports a row of 0 or more.
    if (!sheet.isValid())
        return false;
    SheetGrid *grid = sheet.grid;
    // A cell still being edited in the sheet is committed before the block is searched.
    grid->commitEditor();
    const OpeningBlock block = OpeningBlock::find(sheet.document->sheet());
    const QVector<DraftRow> rows = schedule.rows();
    // With no block yet, a chapter row with code "*" is written first, followed by the schedule
    // rows.
    if (!block.found()) {
        DraftRow chapter{OpeningSchedule::chapterTitle(), QString(), QString()};
        chapter.code = QStringLiteral("*");
        return DraftButton::write(sheet, QVector<DraftRow>{chapter} + rows) >= 0;
    }
    QUndoStack *history = grid->commandHistory();
    // The overwrites, deletions and insertions form one macro, so one undo reverts the whole
    // update.
    history->beginMacro(QStringLiteral("门窗表"));
    const QVector<int> &old = block.scheduleRows;
    // The block's old rows are reused in order. Example: with old rows 10, 11 and 12 and five new
    // rows, kept is 3; rows 10–12 are overwritten and two rows are inserted at 13 and filled at 13
    // and 14. With one new row, row 10 is overwritten and rows 12 and then 11 are deleted.
    const int kept = int(std::min(old.size(), rows.size()));
    for (int i = 0; i < kept; ++i)
        putRow(grid, old[i], rows[i]);
    // Rows the schedule no longer has go, from the bottom so that the row numbers above stay.
    for (int i = int(old.size()) - 1; i >= kept; --i)
        grid->deleteRows(old[i], 1);
    if (rows.size() > kept) {
        // New rows go below the last reused row, or right under the chapter row when the block had
        // no schedule rows.
        const int at = kept > 0 ? old[kept - 1] + 1 : block.chapterRow + 1;
        grid->insertRows(at, int(rows.size()) - kept);
        for (int i = kept; i < rows.size(); ++i)
            putRow(grid, at + i - kept, rows[i]);
    }
    history->endMacro();
    return true;
}

void TFrmDoor::BtnDraftClick()
{
    // Setting m_edited makes problem() show in the hint even for a schedule never touched.
    m_edited = true;
    const QString problem = m_schedule.problem();
    if (!problem.isEmpty()) {
        LblHint->setText(problem);
        return;
    }
    BtnDraft->refresh();
    writeSchedule(BtnDraft->sheetLink().active(), m_schedule);
    // Rereading shows what the sheet now holds and renews the list of foreign rows.
    readFromSheet();
}

} // namespace calvex
