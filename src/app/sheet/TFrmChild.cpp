#include "app/sheet/TFrmChild.h"

#include "app/calc/TFrmDebugAuto.h"
#include "app/calc/TPageFun.h"
#include "app/quota/QuotaLibraryPanel.h"
#include "app/reports/TFrmDExcel.h"
#include "app/sheet/SheetCommands.h"
#include "app/sheet/TFrmFormatTool.h"
#include "app/sheet/TFrmViewZoom.h"
#include "app/sheet/TZcRichCell.h"
#include "app/shell/DocumentLifecycle.h"
#include "app/shell/MessageBoxes.h"
#include "app/shell/TFrmMain.h"
#include "engine/calc/SheetCalculator.h"
#include "engine/config/Settings.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/SelectionStats.h"
#include "grid/SheetGrid.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace calvex {

// Rows come and go by commands, undo and redo, pastes and imports, not only where the current cell
// moves: the position text is brought up to date once the change is over.
class TFrmChild::RowCountWatch : public SheetListener {
public:
    explicit RowCountWatch(TFrmChild &child) : m_child(child) { m_child.document().sheet().addListener(this); }
    ~RowCountWatch() override { m_child.document().sheet().removeListener(this); }
    void rowsInserted(int, int) override { m_child.rowCountChanged(); }
    void rowsRemoved(int, int) override { m_child.rowCountChanged(); }
    void sheetReset() override { m_child.rowCountChanged(); }

private:
    TFrmChild &m_child;
};

void TFrmChild::rowCountChanged()
{
    if (m_positionPending)
        return;
    m_positionPending = true;
    QTimer::singleShot(0, this, [this] {
        m_positionPending = false;
        if (m_main && m_main->activeChild() == this)
            showPosition();
    });
}

const QStringList &TFrmChild::unitItems()
{
    static const QStringList items{
        QStringLiteral("m"),    QStringLiteral("m2"),   QStringLiteral("m3"),   QStringLiteral("t"),
        QStringLiteral("kg"),   QStringLiteral("mm"),   QStringLiteral("mm2"),  QStringLiteral("cm"),
        QStringLiteral("km"),   QStringLiteral("米"),   QStringLiteral("平米"), QStringLiteral("立米"),
        QStringLiteral("千米"), QStringLiteral("延长米"), QStringLiteral("吨"), QStringLiteral("个"),
        QStringLiteral("元"),   QStringLiteral("包"),   QStringLiteral("台"),   QStringLiteral("本"),
        QStringLiteral("部"),   QStringLiteral("层"),   QStringLiteral("处"),   QStringLiteral("把"),
        QStringLiteral("工日"), QStringLiteral("台班"), QStringLiteral("盒"),   QStringLiteral("户"),
        QStringLiteral("环"),   QStringLiteral("基"),   QStringLiteral("架"),   QStringLiteral("发"),
        QStringLiteral("座"),   QStringLiteral("付"),   QStringLiteral("副"),   QStringLiteral("扇"),
        QStringLiteral("升"),   QStringLiteral("束"),   QStringLiteral("条"),   QStringLiteral("筒"),
        QStringLiteral("头"),   QStringLiteral("只"),   QStringLiteral("轴"),   QStringLiteral("项"),
        QStringLiteral("芯"),   QStringLiteral("系统"), QStringLiteral("蹲位"), QStringLiteral("套"),
        QStringLiteral("组"),   QStringLiteral("排"),   QStringLiteral("樘"),   QStringLiteral("面"),
        QStringLiteral("棵"),   QStringLiteral("株"),
    };
    return items;
}

TFrmChild::TFrmChild(TFrmMain *mainWindow, QWidget *parent)
    : QWidget(parent), m_main(mainWindow)
{
    setObjectName(QStringLiteral("FrmChild"));
    QFont windowFont(QStringLiteral("宋体"));
    windowFont.setPixelSize(12);
    setFont(windowFont);

    m_document = std::make_unique<SheetDocument>(this);
    m_quotaTable = std::make_unique<Sheet>();
    m_reportSheet = std::make_unique<Sheet>();
    m_richCell = std::make_shared<TZcRichCell>();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    RzSplitter1 = new QSplitter(Qt::Horizontal, this);
    RzSplitter1->setObjectName(QStringLiteral("RzSplitter1"));
    RzSplitter1->setHandleWidth(kSplitterBar);
    RzSplitter1->setChildrenCollapsible(true);
    layout->addWidget(RzSplitter1);

    // Left pane: the quota library panel (its tree and commands arrive with the quota library).
    QuotaPanel = new QWidget(RzSplitter1);
    QuotaPanel->setObjectName(QStringLiteral("QuotaPanel"));
    auto *quotaLayout = new QVBoxLayout(QuotaPanel);
    quotaLayout->setContentsMargins(0, 0, 0, 0);
    quotaLayout->setSpacing(0);
    ToolBar1 = new QToolBar(QuotaPanel);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    TlBtnOpen = ToolBar1->addAction(QStringLiteral("打开"));
    TlBtnOpen->setObjectName(QStringLiteral("TlBtnOpen"));
    TlBtnSave = ToolBar1->addAction(QStringLiteral("保存"));
    TlBtnSave->setObjectName(QStringLiteral("TlBtnSave"));
    TlBtnExit = ToolBar1->addAction(QStringLiteral("关闭"));
    TlBtnExit->setObjectName(QStringLiteral("TlBtnExit"));
    quotaLayout->addWidget(ToolBar1);
    TreeViewDe = new QTreeWidget(QuotaPanel);
    TreeViewDe->setObjectName(QStringLiteral("TreeViewDe"));
    TreeViewDe->header()->hide();
    quotaLayout->addWidget(TreeViewDe);
    EtvGrid = new SheetGrid(QuotaPanel);
    EtvGrid->setObjectName(QStringLiteral("EtvGrid"));
    EtvGrid->setSheet(m_quotaTable.get());
    EtvGrid->hide();
    TxtClipboard = new QLineEdit(QuotaPanel);
    TxtClipboard->setObjectName(QStringLiteral("TxtClipboard"));
    TxtClipboard->hide();
    RzSplitter1->addWidget(QuotaPanel);

    // Right pane: the sheet.
    EGrid = new SheetGrid(RzSplitter1);
    EGrid->setObjectName(QStringLiteral("EGrid"));
    RzSplitter1->addWidget(EGrid);
    RzSplitter1->setStretchFactor(1, 1);
    EGrid->setSheet(&m_document->sheet());
    EGrid->setEventHandler(this);

    PGrid = new SheetGrid(EGrid);
    PGrid->setObjectName(QStringLiteral("PGrid"));
    PGrid->setSheet(m_reportSheet.get());
    PGrid->hide();

    CBoxUnit = new QComboBox(EGrid->viewport());
    CBoxUnit->setObjectName(QStringLiteral("CBoxUnit"));
    CBoxUnit->setEditable(true);
    CBoxUnit->setInsertPolicy(QComboBox::NoInsert);
    CBoxUnit->addItems(unitItems());
    CBoxUnit->setMaxVisibleItems(10);
    CBoxUnit->view()->setMinimumWidth(70);
    CBoxUnit->setCurrentIndex(-1);
    CBoxUnit->hide();

    TimerAutoSave = new QTimer(this);
    TimerAutoSave->setObjectName(QStringLiteral("TimerAutoSave"));
    connect(TimerAutoSave, &QTimer::timeout, this, &TFrmChild::TimerAutoSaveTimer);

    connect(EGrid, &SheetGrid::currentCellChanged, this, &TFrmChild::EGridCurrentChanged);
    connect(EGrid, &SheetGrid::selectionRangesChanged, this, &TFrmChild::EGridSelectionChange);
    connect(EGrid, &SheetGrid::colWidthChanged, this, &TFrmChild::EGridColWidthChange);
    connect(EGrid, &SheetGrid::rowHeightChanged, this, &TFrmChild::EGridRowHeightChange);
    connect(EGrid, &SheetGrid::rowsMoved, this, [this] { m_document->modified = 1; });
    // The title marks unsaved changes, typed text still in the editor included.
    m_document->modified.onChange([this] { updateTitle(); });
    connect(EGrid, &SheetGrid::editorOpened, this, &TFrmChild::updateTitle);
    connect(EGrid, &SheetGrid::editorTextChanged, this, &TFrmChild::updateTitle);
    connect(EGrid, &SheetGrid::editorClosed, this, &TFrmChild::updateTitle);
    connect(EGrid, &SheetGrid::editorClosed, this, [this] {
        if (statusText(0) == QStringLiteral("输入状态"))
            status(0, QStringLiteral("就绪"));
    });
    m_rowCountWatch = std::make_unique<RowCountWatch>(*this);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PmenDExcel = PopupMenu1->addAction(QStringLiteral("导入Excel(&E)"));
    PmenDExcel->setObjectName(QStringLiteral("PmenDExcel"));
    connect(PmenDExcel, &QAction::triggered, this, [this] { TFrmDExcel::execute(this); });
    connect(EGrid, &SheetGrid::contextMenuRequested, PopupMenu1, [this](const QPoint &pos) { PopupMenu1->popup(pos); });
    Quota = new QuotaLibraryPanel(this);
    PageFun = new TPageFun(this);
    PageFun->attach(EGrid, m_document.get());
    SheetCommands::attach(*this);

    FormCreate();
}

TFrmChild::~TFrmChild()
{
    // The grids go after this window's own parts: nothing of theirs may reach it any more.
    m_document->modified.onChange(nullptr);
    m_rowCountWatch.reset();
    disconnect(EGrid, nullptr, this, nullptr);
    FormDestroy();
    // The grids listen to sheets this window owns; detach them before the sheets go.
    EGrid->setSheet(nullptr);
    PGrid->setSheet(nullptr);
    EtvGrid->setSheet(nullptr);
    m_calculator.reset();
    m_document->setHost(nullptr);
}

void TFrmChild::FormCreate()
{
    const Settings &settings = Settings::running();
    m_calculator = std::make_unique<SheetCalculator>(*m_document);
    RzSplitter1->setSizes({0, 1}); // the quota pane starts collapsed
    m_document->modified = 0;
    m_document->variables = VariableTable();
    TlBtnOpen->setEnabled(true); // the panel can open another library

    Sheet &sheet = m_document->sheet();
    EGrid->setDefaultRowHeight(settings.rowHigh);
    for (int r = 0; r < sheet.rowCount(); ++r)
        sheet.setRowHeight(r, settings.rowHigh);
    EGrid->setGridFont(settings.fontName, settings.fontSize);
    EGrid->setAutoRowHeight(true);
    for (int c : {2, 3, 4, 5, 10})
        EGrid->setColumnWordWrap(c, true);
    EGrid->setZoomSteps(TFrmViewZoom::steps());

    PGrid->setAutoRowHeight(true);
    for (int c : {2, 3, 5})
        PGrid->setColumnWordWrap(c, true);
}

void TFrmChild::FormShow()
{
    Quota->loadLibrary(Settings::running().dek);
    m_document->quantityFormat = QStringLiteral("0.######");
    const int minutes = Settings::running().saveTime;
    if (minutes > 0) {
        TimerAutoSave->setInterval(minutes * 60000);
        TimerAutoSave->start();
    }
    EGrid->setFocus();
}

bool TFrmChild::FormCloseQuery()
{
    return DocumentLifecycle::FormCloseQuery(*this);
}

void TFrmChild::FormDestroy()
{
    DocumentLifecycle::FormDestroy(*this);
}

void TFrmChild::TimerAutoSaveTimer()
{
    DocumentLifecycle::TimerAutoSaveTimer(*this);
}

bool TFrmChild::AutoSave()
{
    return DocumentLifecycle::AutoSave(*this);
}

void TFrmChild::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFrmChild::closeEvent(QCloseEvent *event)
{
    if (!m_closeQueryAnswered && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    TimerAutoSave->stop();
    // Marked first: whatever runs the command states from now on (also the main window's activation
    // when the question box goes away) counts this window as gone.
    m_closing = true;
    if (m_main) {
        m_main->UpdateCommandStates();
        m_main->showActivePosition();
    }
    event->accept();
}

void TFrmChild::setCaption(const QString &caption)
{
    m_caption = caption;
    updateTitle();
}

void TFrmChild::setDamaged(bool damaged)
{
    m_damaged = damaged;
    updateTitle();
}

bool TFrmChild::hasUnsavedChanges() const
{
    return m_document->modified == 1 || EGrid->hasPendingEdit();
}

QString TFrmChild::damagedMark()
{
    return QStringLiteral("[已损坏，只读取部分]");
}

void TFrmChild::updateTitle()
{
    QString title = m_caption;
    if (m_damaged)
        title += u' ' + damagedMark();
    if (hasUnsavedChanges())
        title += QStringLiteral(" *");
    setWindowTitle(title);
}

void TFrmChild::SetRichFormulaCells()
{
    Sheet &sheet = m_document->sheet();
    for (int r = sheet.fixedRows(); r < sheet.rowCount(); ++r)
        sheet.setCellType(Col::Formula, r, CellType::TextBox);
    EGrid->setColumnCellClass(Col::Formula, m_richCell);
}

// Grid event handlers ------------------------------------------------------------------------------

void TFrmChild::EGridCellGetColor(int col, int row, quint32 &color)
{
    if (col == Col::No)
        return;
    const Settings &s = Settings::running();
    switch (RowKinds::colourKind(m_document->sheet(), row)) {
    case RowKind::Chapter: color = s.colorChapter; break;
    case RowKind::SummaryColour: color = s.colorSUB; break;
    case RowKind::SUB: color = s.colorSUB; break;
    case RowKind::SUJ: color = s.colorSUJ; break;
    case RowKind::SUN: color = s.colorSUN; break;
    case RowKind::Ordinary: break;
    }
}

bool TFrmChild::EGridCellCanEdit(int col, int)
{
    return col != Col::Quantity;
}

QWidget *TFrmChild::EGridGetCellEditor(int col, int)
{
    status(0, QStringLiteral("输入状态"));
    if (col == Col::Unit) {
        CBoxUnit->setCurrentIndex(-1);
        return CBoxUnit;
    }
    return nullptr;
}

bool TFrmChild::EGridEditorSaveCell(int col, int, QString &text)
{
    // The unit editor closing empty leaves the cell as it was.
    return !(col == Col::Unit && text.isEmpty());
}

void TFrmChild::EGridCurrentChanged(int col, int row)
{
    status(1, positionText(col, row));
    status(0, QStringLiteral("就绪"));
    TFrmFormatTool::currentCellChanged(EGrid);
}

void TFrmChild::showPosition()
{
    status(1, positionText(EGrid->currentCol(), EGrid->currentRow()));
}

QString TFrmChild::positionText(int col, int row) const
{
    QString text = QStringLiteral("行:") + QString::number(row) + QStringLiteral("  列:") + QString::number(col)
        + QStringLiteral("  总行数:") + QString::number(m_document->sheet().rowCount() - 1);
    if (m_document->variables.names.size() > 1)
        text += QStringLiteral("  变量数：") + QString::number(m_document->variables.names.size() - 1);
    return text;
}

void TFrmChild::EGridSelectionChange(bool leftButtonDown)
{
    if (!leftButtonDown)
        return;
    const SelectionStats stats = computeSelectionStats(m_document->sheet(), EGrid->selection());
    status(3, selectionStatusText(stats, &m_document->dragSumText));
}

void TFrmChild::moveCurrent(MoveDirection direction, int &col, int &row)
{
    SheetCommands::EGridMoveCurrent(*this, direction, col, row);
}

bool TFrmChild::editKeyDown(int col, int row, QKeyEvent *event)
{
    return Quota->EGridEditKeyDown(col, row, event);
}

bool TFrmChild::canEditAcceptKey(int col, int row, QChar key)
{
    if (col == Col::Formula && key == u'=') {
        PageFun->popupUnder(col, row);
        return false;
    }
    return true;
}

void TFrmChild::EGridColWidthChange(int)
{
    m_document->modified = 1;
}

void TFrmChild::EGridRowHeightChange(int)
{
    m_document->modified = 1;
}

// SheetHost ----------------------------------------------------------------------------------------

void TFrmChild::message(const QString &text)
{
    MessageBoxes::information(this, text);
}

bool TFrmChild::question(const QString &text)
{
    return MessageBoxes::question(this, text);
}

void TFrmChild::status(int panel, const QString &text)
{
    if (m_main)
        m_main->setStatusText(panel, text);
}

QString TFrmChild::statusText(int panel) const
{
    return m_main ? m_main->statusText(panel) : QString();
}

void TFrmChild::repaintNow()
{
    if (m_main)
        m_main->statusBar()->repaint();
    EGrid->viewport()->repaint();
}

void TFrmChild::trimWorkingSet()
{
    TFrmMain::TrimWorkingSet();
}

void TFrmChild::progressBegin(int maximum)
{
    if (m_main)
        m_main->progressBegin(maximum);
}

void TFrmChild::progressStep(int position)
{
    if (m_main)
        m_main->progressStep(position);
}

void TFrmChild::progressEnd()
{
    if (m_main)
        m_main->progressEnd();
}

void TFrmChild::openDiagnosis(int row, const QString &formula)
{
    TFrmDebugAuto::showFor(m_main ? static_cast<QWidget *>(m_main) : this, EGrid, row, formula);
}

void TFrmChild::setCurrentCell(int col, int row)
{
    EGrid->setCurrentCell(col, row);
}

} // namespace calvex
