#include "app/sheet/TFrmFind.h"

#include "app/shell/MessageBoxes.h"
#include "app/shell/ToolWindows.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/Sheet.h"
#include "grid/SheetGrid.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QUndoStack>
#include <QVBoxLayout>

namespace calvex {

QPointer<TFrmFind> TFrmFind::s_instance;

namespace {

bool matches(const Cell *cell, const QString &text, bool wholeCell)
{
    if (!cell || !cell->exists() || text.isEmpty())
        return false;
    return wholeCell ? cell->text == text : cell->text.contains(text, Qt::CaseSensitive);
}

} // namespace

TFrmFind::TFrmFind(const ActiveSheetLink &link, int tag, QWidget *parent)
    : QWidget(parent, ToolWindows::ownedFlags()),
      m_link(link), m_tag(tag)
{
    setObjectName(QStringLiteral("FrmFind"));
    setWindowTitle(QStringLiteral("查找或替换"));
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(12);
    setFont(f);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget(PageControl1);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QStringLiteral(" 查找(&D) "));
    PageControl1->addTab(TabSheet2, QStringLiteral(" 替换(&P) "));

    auto edit = [](QWidget *parent, const char *name) {
        auto *e = new QLineEdit(parent);
        e->setObjectName(QLatin1String(name));
        e->setMinimumWidth(220);
        return e;
    };
    auto check = [](QWidget *parent, const char *name) {
        auto *c = new QCheckBox(QStringLiteral("单元格匹配"), parent);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    TxtFind1 = edit(TabSheet1, "TxtFind1");
    ChkBoxMatchingCellFind = check(TabSheet1, "ChkBoxMatchingCellFind");
    auto *page1 = new QGridLayout(TabSheet1);
    page1->addWidget(new QLabel(QStringLiteral("查找内容："), TabSheet1), 0, 0);
    page1->addWidget(TxtFind1, 0, 1);
    page1->addWidget(ChkBoxMatchingCellFind, 1, 1);
    page1->setRowStretch(3, 1);

    TxtFind2 = edit(TabSheet2, "TxtFind2");
    TxtReplace = edit(TabSheet2, "TxtReplace");
    ChkBoxMatchingCell = check(TabSheet2, "ChkBoxMatchingCell");
    auto *page2 = new QGridLayout(TabSheet2);
    page2->addWidget(new QLabel(QStringLiteral("查找内容："), TabSheet2), 0, 0);
    page2->addWidget(TxtFind2, 0, 1);
    page2->addWidget(new QLabel(QStringLiteral("替 换 为："), TabSheet2), 1, 0);
    page2->addWidget(TxtReplace, 1, 1);
    page2->addWidget(ChkBoxMatchingCell, 2, 1);
    page2->setRowStretch(3, 1);

    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    BtnFind = button("BtnFind", QStringLiteral("查找下一个(&F)"));
    BtnReplace = button("BtnReplace", QStringLiteral("替换(&R)"));
    BtnReplaceAll = button("BtnReplaceAll", QStringLiteral("全部替换(&A)"));
    BtnCancel = button("BtnCancel", QStringLiteral("关闭"));
    BtnFind->setDefault(true);
    BtnReplace->hide();
    BtnReplaceAll->hide();

    auto *buttons = new QVBoxLayout;
    buttons->setContentsMargins(0, 24, 0, 0);
    for (QPushButton *b : {BtnFind, BtnReplace, BtnReplaceAll, BtnCancel})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);

    connect(PageControl1, &QTabWidget::currentChanged, this, &TFrmFind::PageControl1Change);
    connect(TxtFind1, &QLineEdit::textChanged, this, [this] { m_state = 0; });
    connect(TxtFind2, &QLineEdit::textChanged, this, [this] { m_state = 0; });
    connect(BtnFind, &QPushButton::clicked, this, &TFrmFind::BtnFindClick);
    connect(BtnReplace, &QPushButton::clicked, this, &TFrmFind::BtnReplaceClick);
    connect(BtnReplaceAll, &QPushButton::clicked, this, &TFrmFind::BtnReplaceAllClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QWidget::close);
}

TFrmFind *TFrmFind::showFor(QWidget *mainWindow, const ActiveSheetLink &link, int tag)
{
    if (s_instance) {
        ToolWindows::restore(s_instance);
        s_instance->focusSearchBox();
        return s_instance;
    }
    auto *window = new TFrmFind(link, tag, mainWindow);
    window->setAttribute(Qt::WA_DeleteOnClose);
    s_instance = window;
    window->adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect r = window->frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        window->move(r.topLeft());
    }
    window->show();
    return window;
}

void TFrmFind::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFrmFind::FormShow()
{
    if (m_tag == ReplaceTag)
        PageControl1->setCurrentWidget(TabSheet2);
    PageControl1Change();
    activateWindow();
    focusSearchBox();
}

void TFrmFind::focusSearchBox()
{
    QLineEdit *box = PageControl1->currentWidget() == TabSheet2 ? TxtFind2 : TxtFind1;
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
}

void TFrmFind::PageControl1Change()
{
    const bool replacing = PageControl1->currentWidget() == TabSheet2;
    BtnReplace->setVisible(replacing);
    BtnReplaceAll->setVisible(replacing);
    if (isVisible())
        focusSearchBox();
}

bool TFrmFind::search(const Sheet &sheet, const QString &text, bool wholeCell, bool fromTop, int &col, int &row)
{
    const int firstCol = sheet.fixedCols(), lastCol = sheet.colCount() - 1;
    int c = firstCol, r = sheet.fixedRows();
    if (!fromTop) {
        c = std::max(col, firstCol - 1) + 1;
        r = std::max(row, sheet.fixedRows());
        if (c > lastCol) {
            c = firstCol;
            ++r;
        }
    }
    for (; r < sheet.rowCount(); ++r, c = firstCol) {
        for (; c <= lastCol; ++c) {
            if (matches(sheet.cell(c, r), text, wholeCell)) {
                col = c;
                row = r;
                return true;
            }
        }
    }
    return false;
}

void TFrmFind::BtnFindClick()
{
    const ActiveSheet active = m_link.active();
    if (!active.isValid() || !active.grid->sheet())
        return;
    const bool replacing = PageControl1->currentWidget() == TabSheet2;
    const QString text = replacing ? TxtFind2->text() : TxtFind1->text();
    const bool whole = replacing ? ChkBoxMatchingCell->isChecked() : ChkBoxMatchingCellFind->isChecked();
    SheetGrid *grid = active.grid;
    int col = grid->currentCol(), row = grid->currentRow();
    if (m_state == 0) {
        if (search(*grid->sheet(), text, whole, true, col, row)) {
            grid->setCurrentCell(col, row);
            grid->ensureVisible(col, row);
            m_state = 1;
        }
        return;
    }
    if (search(*grid->sheet(), text, whole, false, col, row)) {
        grid->setCurrentCell(col, row);
        grid->ensureVisible(col, row);
        m_state = 1;
    } else {
        m_state = -1;
    }
}

void TFrmFind::replaceInCell(int col, int row)
{
    const ActiveSheet active = m_link.active();
    if (!active.isValid())
        return;
    SheetGrid *grid = active.grid;
    const Sheet &sheet = *grid->sheet();
    if (!sheet.isValid(col, row))
        return;
    if (col == Col::Remark && (sheet.resolvedStyle(col, row).options & CellOption::Locked))
        return;
    const QString find = TxtFind2->text();
    const QString cellText = sheet.text(col, row);
    if (find.isEmpty())
        return;
    if (ChkBoxMatchingCell->isChecked()) {
        if (cellText == find) {
            grid->putCellValue(col, row, TxtReplace->text());
            ++m_count;
        }
        return;
    }
    if (cellText.contains(find, Qt::CaseSensitive)) {
        QString replaced = cellText;
        replaced.replace(find, TxtReplace->text(), Qt::CaseInsensitive);
        grid->putCellValue(col, row, replaced);
        ++m_count;
    }
}

void TFrmFind::BtnReplaceClick()
{
    const ActiveSheet active = m_link.active();
    if (!active.isValid())
        return;
    active.grid->commitEditor();
    replaceInCell(active.grid->currentCol(), active.grid->currentRow());
    BtnFindClick();
}

QString TFrmFind::replaceAllMessage(int count)
{
    return QStringLiteral("Calvex工程量计算谢 已经完成搜索并进行了 ") + QString::number(count)
        + QStringLiteral(" 处替换。");
}

void TFrmFind::BtnReplaceAllClick()
{
    const ActiveSheet active = m_link.active();
    if (!active.isValid() || !active.grid->sheet())
        return;
    SheetGrid *grid = active.grid;
    grid->commitEditor();
    m_count = 0;
    m_state = 0;
    const QString text = TxtFind2->text();
    const Sheet &sheet = *grid->sheet();
    // The whole sheet in reading order, wherever the current cell stands: the onward search starts
    // just before the first cell and goes on from each cell it replaced in.
    int col = sheet.fixedCols() - 1, row = sheet.fixedRows();
    // One undo step for the whole run.
    grid->commandHistory()->beginMacro(QStringLiteral("全部替换"));
    while (search(sheet, text, false, false, col, row)) {
        grid->setCurrentCell(col, row);
        replaceInCell(col, row);
        m_state = 1;
    }
    m_state = -1;
    grid->commandHistory()->endMacro();
    if (m_count > 0)
        MessageBoxes::information(this, replaceAllMessage(m_count));
}

} // namespace calvex
