/*
 * Builds the handbook window: a category tree beside one grid cell shared by the about panel and
 * the table grid, with a formula line and three buttons below. Choosing a tree node runs
 * TreeView1Change. It first lets keepEdits file the shown table's typed cells in m_edits, then
 * either hides the grid for the root or rebuilds it from Handbook::table and replays that
 * category's saved cells. m_table and m_category describe what the grid shows, and both the
 * unit-price button and 写入计算稿 read the grid against them. s_instance and showCalculator keep the
 * window single.
 */
#include "app/calculators/TFrmScale.h"

#include "app/calculators/CalcStringGrid.h"
#include "app/calculators/CalcWidgets.h"
#include "app/calculators/DraftButton.h"
#include "app/sheet/InputDialogs.h"
#include "app/shell/MessageBoxes.h"
#include "app/shell/ToolWindows.h"
#include "engine/calculators/CalcFormat.h"
#include "engine/calculators/Handbook.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace calvex {

namespace {
// Who answers questions about the handbook's data.
const char kAuthorName[] = "Calvex 手册编写组";
const char kAuthorMail[] = "handbook@calvex.example";
} // namespace

// A QPointer turns null once the window object is destroyed, so the next showCalculator call
// builds a new window instead of using a dangling one.
QPointer<TFrmScale> TFrmScale::s_instance;

TFrmScale::TFrmScale(QWidget *parent)
    : QWidget(parent, ToolWindows::ownedFlags(Qt::MSWindowsFixedSizeDialogHint))
{
    setWindowTitle(QStringLiteral("Calvex五金手册"));
    // The fixed size together with the fixed-size dialog hint keeps the window from being resized;
    // the tree's 190-pixel width leaves the rest to the grid column.
    setFixedSize(686, 501);

    // The tree: one root, the categories under it; folder pictures for the root, page pictures for
    // the categories, each with its own picture while selected.
    TreeView1 = new QTreeWidget(this);
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    TreeView1->setFixedWidth(190);
    TreeView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The tree is used only for selecting, never for renaming nodes.
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QIcon rootIcon;
    rootIcon.addPixmap(style()->standardPixmap(QStyle::SP_DirClosedIcon), QIcon::Normal);
    rootIcon.addPixmap(style()->standardPixmap(QStyle::SP_DirOpenIcon), QIcon::Selected);
    QIcon pageIcon;
    pageIcon.addPixmap(style()->standardPixmap(QStyle::SP_FileIcon), QIcon::Normal);
    pageIcon.addPixmap(style()->standardPixmap(QStyle::SP_FileDialogContentsView), QIcon::Selected);
    // TreeView1Change tells the root from a category by comparing node text with
    // Handbook::rootName(), so a category named the same would be taken for the root.
    auto *root = new QTreeWidgetItem(TreeView1, {Handbook::rootName()});
    root->setIcon(0, rootIcon);
    root->setSizeHint(0, QSize(0, 20));
    // Nodes are created in Handbook::categories() order, and TreeView1Change maps a node's text
    // back to that position with Handbook::categoryIndex.
    for (const QString &name : Handbook::categories()) {
        auto *node = new QTreeWidgetItem(root, {name});
        node->setIcon(0, pageIcon);
        node->setSizeHint(0, QSize(0, 20));
    }
    // Expanding at once shows every category without a click on the root.
    TreeView1->expandAll();

    // The about panel lies under the grid and shows whenever the grid is hidden.
    GroupBox1 = new QGroupBox(QStringLiteral("关于"), this);
    auto *about = new QVBoxLayout(GroupBox1);
    auto *description = new QLabel(QStringLiteral("       安装工程预算手册是编制工程预算的必备工具。目前，安装预算时，"
                                                   "大家经常翻阅所种资料查询，给工作带来不便。为方便大家工作，故做此工具。"),
                                   GroupBox1);
    description->setWordWrap(true);
    auto *contact = new QLabel(QStringLiteral("联系作者：<a href=\"mailto:%2\">%1 &lt;%2&gt;</a>")
                                   .arg(QString::fromUtf8(kAuthorName), QString::fromLatin1(kAuthorMail)),
                               GroupBox1);
    contact->setTextFormat(Qt::RichText);
    contact->setCursor(Qt::PointingHandCursor);
    // The mailto link is handed to QDesktopServices, which opens it with the system's handler for
    // that scheme.
    connect(contact, &QLabel::linkActivated, this, [](const QString &link) { QDesktopServices::openUrl(QUrl(link)); });
    about->addWidget(description);
    about->addWidget(contact);
    about->addStretch();

    asgrid = new CalcStringGrid(this);

    Lblgs = new QLabel(this);
    Lblgs->setWordWrap(true);
    Lblgs->setMinimumHeight(34);
    Lblgs->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Lblgs->setTextInteractionFlags(Qt::TextSelectableByMouse);

    BtnSum = new QPushButton(QStringLiteral("计算(&S)"), this);
    BtnExit = new QPushButton(QStringLiteral("退出(&X)"), this);
    // The button starts disabled; TreeView1Change enables it only for tables whose sumEnabled is
    // set.
    BtnSum->setEnabled(false);
    BtnDraft = new DraftButton(this);
    BtnDraft->setToolTip(QStringLiteral("将所选规格的理论重量乘以长度写入当前计算稿"));

    auto *top = new QGridLayout;
    top->addWidget(TreeView1, 0, 0);
    top->addWidget(GroupBox1, 0, 1);
    top->addWidget(asgrid, 0, 1); // added last, so it lies over the about panel
    top->setColumnStretch(1, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Lblgs, 1);
    bottom->addWidget(BtnDraft, 0, Qt::AlignBottom);
    bottom->addWidget(BtnSum, 0, Qt::AlignBottom);
    bottom->addWidget(BtnExit, 0, Qt::AlignBottom);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);

    // currentItemChanged also passes the previous item, which the lambda drops; only the new node
    // matters.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) { TreeView1Change(node); });
    connect(BtnSum, &QPushButton::clicked, this, &TFrmScale::BtnSumClick);
    connect(BtnDraft, &QPushButton::clicked, this, &TFrmScale::BtnDraftClick);
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);

    // Open on the root: the about panel until a category is chosen.
    TreeView1->setCurrentItem(root);
}

void TFrmScale::showCalculator(QWidget *mainWindow, const ActiveSheetLink &link)
{
    // setSheetLink runs after showSingle on every call, so a window that is already open switches
    // to the link given now.
    CalcWidgets::showSingle(s_instance, [mainWindow] { return new TFrmScale(mainWindow); });
    s_instance->setSheetLink(link);
}

void TFrmScale::setSheetLink(const ActiveSheetLink &link)
{
    BtnDraft->setSheetLink(link);
}

bool TFrmScale::askAmount(bool perArea, QString *amount)
{
    // InputLine writes the typed text into *amount; the prompt asks for an area instead of a
    // length when the unit weight is per m2.
    return InputDialogs::InputLine(this, QStringLiteral("写入计算稿"),
                                   perArea ? QStringLiteral("请输入面积(m2)：") : QStringLiteral("请输入长度(m)："), *amount);
}

void TFrmScale::BtnDraftClick()
{
    // The table as shown, typed figures included.
    HandbookTable shown = m_table;
    // Only cells inside both the table and the grid are copied, from column 1 on, the same columns
    // buildTable fills, so the weight lookup sees typed corrections.
    for (int r = 0; r < shown.rows && r < asgrid->rowCount(); ++r)
        for (int c = 1; c < shown.columns && c < asgrid->columnCount(); ++c)
            shown.setText(r, c, asgrid->cellText(r, c));
    // With the about panel shown (m_category -1) there is no weight. Otherwise
    // Handbook::unitWeight reads the current grid cell of the shown table; an empty result brings
    // up the message below.
    const auto weight = m_category < 0 ? std::nullopt
                                       : Handbook::unitWeight(shown, Handbook::categories().value(m_category),
                                                              asgrid->currentRow(), asgrid->currentColumn());
    if (!weight) {
        MessageBoxes::information(this, QStringLiteral("请先在表格中选择一个规格的理论重量。"));
        return;
    }
    QString amount;
    if (!askAmount(weight->perArea, &amount))
        return;
    const QString problem = CalcFormat::inputProblem(amount, false);
    // A number that passes inputProblem but reads as 0 is also rejected. The message is the
    // quantity name followed by the problem text, or by 应大于0 for a zero, for example 长度应大于0.
    if (!problem.isEmpty() || CalcFormat::readNumber(amount) == 0) {
        MessageBoxes::information(this, (weight->perArea ? QStringLiteral("面积") : QStringLiteral("长度"))
                                            + (problem.isEmpty() ? QStringLiteral("应大于0") : problem));
        return;
    }
    // write takes a list of draft rows; this sends a single row built from the weight and the
    // typed amount.
    BtnDraft->write({Handbook::draftRow(*weight, amount)});
}

TFrmScale *TFrmScale::instance()
{
    // Null when no window exists.
    return s_instance;
}

void TFrmScale::TreeView1Change(QTreeWidgetItem *node)
{
    // currentItemChanged can report a null current item, and there is nothing to show then.
    if (!node)
        return;
    const QString text = node->text(0);
    // keepEdits must run before m_table and m_category change, since it compares the grid with the
    // table still shown and files the differences under the old category.
    keepEdits();
    if (text == Handbook::rootName()) {
        asgrid->hide();
        BtnSum->setEnabled(false);
        Lblgs->clear();
        // Emptying the table and setting -1 makes the next keepEdits return at once and makes
        // BtnDraftClick report that no weight is chosen.
        m_table = HandbookTable();
        m_category = -1;
        return;
    }
    const int index = Handbook::categoryIndex(text);
    // A text that is neither the root nor a known category leaves the grid, table and category as
    // they were.
    if (index < 0)
        return;
    asgrid->show();
    m_table = Handbook::table(index);
    m_category = index;
    // buildTable puts back the handbook texts first; the saved edits then go on top.
    // m_edits[index] creates an empty map for a category never edited.
    buildTable(m_table);
    for (auto it = m_edits[index].cbegin(); it != m_edits[index].cend(); ++it)
        asgrid->setCellText(it.key().first, it.key().second, it.value());
    // Enabling follows the table, so the button is live only on tables with market-price columns.
    BtnSum->setEnabled(m_table.sumEnabled);
    Lblgs->setText(m_table.formula);
}

void TFrmScale::keepEdits()
{
    if (m_category < 0)
        return;
    QHash<QPair<int, int>, QString> &edits = m_edits[m_category];
    // The map is emptied and refilled, so a cell typed back to its handbook text drops out of it.
    edits.clear();
    // Header rows and column 0 are never saved. Example: in a table with 2 fixed rows, a cell at
    // row 5, column 3 changed from 12 to 12.5 is stored as (5, 3) → "12.5".
    for (int r = m_table.fixedRows; r < asgrid->rowCount(); ++r)
        for (int c = 1; c < asgrid->columnCount(); ++c)
            if (const QString text = asgrid->cellText(r, c); text != m_table.text(r, c))
                edits.insert({r, c}, text);
}

void TFrmScale::buildTable(const HandbookTable &t)
{
    // Updates stay off while every cell is rewritten, so the grid repaints once when they are
    // turned back on below.
    asgrid->setUpdatesEnabled(false);
    // reset sizes the grid for the new table before any text, width or span is set.
    asgrid->reset(t.rows, t.columns, t.fixedRows, 1);
    for (int c = 0; c < t.columns; ++c)
        asgrid->setColumnWidth(c, t.widths.value(c, 64));
    for (int r = 0; r < t.rows; ++r)
        for (int c = 1; c < t.columns; ++c) {
            asgrid->setCellText(r, c, t.text(r, c));
            // Header rows keep the grid's default alignment; body cells are centred unless
            // leftAligned marks their column.
            if (r >= t.fixedRows)
                asgrid->setCellAlignment(r, c, t.leftAligned.value(c) ? Qt::AlignLeft | Qt::AlignVCenter
                                                                      : Qt::AlignCenter);
        }
    // Spans are merged after all texts are set. A span starting in the body and covering more than
    // one row then gets top-left alignment in place of the body alignment set above.
    for (const HandbookTable::Span &s : t.spans) {
        asgrid->merge(s.row, s.column, s.rowSpan, s.columnSpan);
        // A note spanning many rows reads from its top.
        if (s.row >= t.fixedRows && s.rowSpan > 1)
            asgrid->setCellAlignment(s.row, s.column, Qt::AlignLeft | Qt::AlignTop);
    }
    // A rebuilt table opens at its first row, not at the scroll position of the table shown
    // before.
    asgrid->scrollToTop();
    asgrid->setUpdatesEnabled(true);
}

void TFrmScale::BtnSumClick()
{
    // This guard holds even if the click arrives while the button should be disabled.
    if (!m_table.sumEnabled)
        return;
    // Each body row's unit-price cell is overwritten from that row's weight and price cells,
    // replacing whatever was typed there.
    for (int r = m_table.fixedRows; r < asgrid->rowCount(); ++r)
        asgrid->setCellText(r, m_table.unitPriceColumn,
                            Handbook::unitPrice(asgrid->cellText(r, m_table.weightColumn),
                                                asgrid->cellText(r, m_table.priceColumn)));
}

} // namespace calvex
