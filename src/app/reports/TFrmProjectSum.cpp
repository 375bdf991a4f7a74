#include "app/reports/TFrmProjectSum.h"

#include "app/shell/DocumentLifecycle.h"
#include "app/shell/FileDialogs.h"
#include "engine/compare/ProjectSummary.h"
#include "grid/SheetGrid.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace calvex {

QPointer<TFrmProjectSum> TFrmProjectSum::s_instance;

namespace {
const SummaryGridWindow::PrintLayout kLayout{QStringLiteral("工程量汇总表（工程汇总）"), 15, 10, 10, 10, 15, 8, false, -1, true};
} // namespace

TFrmProjectSum::TFrmProjectSum(const DraftWindowsLink &drafts, QWidget *parent)
    : SummaryGridWindow(ActiveDocumentLink{nullptr, nullptr, drafts.host}, kLayout, false, parent), m_drafts(drafts)
{
    setObjectName(QStringLiteral("FrmProjectSum"));
    setWindowTitle(QStringLiteral("工程汇总"));
    setAttribute(Qt::WA_DeleteOnClose);
    LstDrafts = new QListWidget(this);
    LstDrafts->setMaximumHeight(90);
    LstDrafts->setToolTip(QStringLiteral("勾选参与汇总的计算稿；已打开的计算稿按窗口中的内容（含未保存的修改）汇总"));
    CBoxKind = new QComboBox(this);
    CBoxKind->addItems({QStringLiteral("按项目名称汇总"), QStringLiteral("按定额编号汇总"), QStringLiteral("按部位汇总")});
    BtnAdd = new QPushButton(QStringLiteral("添加文件(&A)…"), this);
    BtnRemove = new QPushButton(QStringLiteral("移除(&M)"), this);
    BtnSum = new QPushButton(QStringLiteral("汇总(&S)"), this);
    for (QPushButton *b : {BtnAdd, BtnRemove, BtnSum})
        b->setAutoDefault(false);
    auto *side = new QVBoxLayout;
    side->addWidget(CBoxKind);
    side->addWidget(BtnAdd);
    side->addWidget(BtnRemove);
    side->addWidget(BtnSum);
    side->addStretch();
    auto *row = new QHBoxLayout;
    row->addWidget(LstDrafts, 1);
    row->addLayout(side);
    controlsLayout()->addWidget(new QLabel(QStringLiteral("参与汇总的计算稿："), this));
    controlsLayout()->addLayout(row);

    if (m_drafts.openDrafts)
        for (const DraftWindowsLink::OpenDraft &d : m_drafts.openDrafts())
            addDraft(d.caption);
    connect(BtnAdd, &QPushButton::clicked, this, [this] {
        const QString path = FileDialogs::open(this, QStringLiteral("添加计算稿"), suggestedFolder(),
                                               DocumentLifecycle::fileFilter());
        if (path.isEmpty())
            return;
        addDraft(path);
        summarise();
    });
    connect(BtnRemove, &QPushButton::clicked, this, [this] {
        delete LstDrafts->currentItem();
        summarise();
    });
    connect(BtnSum, &QPushButton::clicked, this, &TFrmProjectSum::summarise);
    connect(CBoxKind, &QComboBox::currentIndexChanged, this, &TFrmProjectSum::summarise);
    connect(LstDrafts, &QListWidget::itemChanged, this, &TFrmProjectSum::summarise);
    connect(SumGrid, &SheetGrid::cellDoubleClicked, this, &TFrmProjectSum::showSource);
    addPdfButton();
    resize(900, 600);
}

void TFrmProjectSum::showFor(QWidget *mainWindow, const DraftWindowsLink &drafts)
{
    if (!s_instance) {
        s_instance = new TFrmProjectSum(drafts, mainWindow);
        s_instance->summarise();
        s_instance->centreOnScreen();
    }
    s_instance->show();
    s_instance->raise();
    s_instance->activateWindow();
}

TFrmProjectSum *TFrmProjectSum::instance()
{
    return s_instance;
}

void TFrmProjectSum::addDraft(const QString &caption)
{
    for (int i = 0; i < LstDrafts->count(); ++i)
        if (LstDrafts->item(i)->data(Qt::UserRole).toString() == caption)
            return;
    const QSignalBlocker quiet(LstDrafts);
    auto *item = new QListWidgetItem(caption, LstDrafts);
    item->setData(Qt::UserRole, caption);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
}

SummaryReports::Grouping TFrmProjectSum::grouping() const
{
    using SummaryReports::Grouping;
    return CBoxKind->currentIndex() == 1 ? Grouping::ByCode : CBoxKind->currentIndex() == 2 ? Grouping::ByPart
                                                                                             : Grouping::ByName;
}

bool TFrmProjectSum::summarise()
{
    std::vector<std::unique_ptr<DraftSource>> sources;
    QVector<ProjectSummary::Draft> drafts;
    QStringList damaged;
    for (int i = 0; i < LstDrafts->count(); ++i) {
        if (LstDrafts->item(i)->checkState() != Qt::Checked)
            continue;
        auto source = std::make_unique<DraftSource>(LstDrafts->item(i)->data(Qt::UserRole).toString());
        QString error;
        // Nothing is summed unless every ticked draft reads.
        if (!source->load(m_drafts, &error)) {
            message(error);
            return false;
        }
        if (source->damaged())
            damaged << source->title();
        drafts.append({source->title() + (source->damaged() ? QStringLiteral("（已损坏）") : QString()), &source->sheet()});
        sources.push_back(std::move(source));
    }
    Sheet grid = ProjectSummary::build(drafts, grouping(), host());
    m_summed = std::move(sources);
    QString title = QStringLiteral("工程汇总 - %1").arg(CBoxKind->currentText());
    if (!damaged.isEmpty())
        title += QStringLiteral("（%1已损坏，只读出部分内容）").arg(damaged.join(QStringLiteral("、")));
    setWindowTitle(title);
    QStringList names;
    for (const ProjectSummary::Draft &d : drafts)
        names << d.title;
    setPrintHeader(QStringLiteral("计算稿：") + names.join(QStringLiteral("、")));
    showReport(std::move(grid), nullptr);
    return true;
}

QString TFrmProjectSum::suggestedFolder() const
{
    for (const auto &source : m_summed)
        if (QFileInfo(source->caption()).isAbsolute())
            return QFileInfo(source->caption()).absolutePath();
    return QString();
}

bool TFrmProjectSum::showSource(int col, int row)
{
    const int draft = col - ProjectSummary::kFirstDraftColumn;
    if (draft < 0 || draft >= int(m_summed.size()) || row < 1 || !m_drafts.showRow)
        return false;
    // Read again: an open window summed then may have changed or closed since.
    DraftSource source(m_summed[size_t(draft)]->caption());
    QString error;
    if (!source.load(m_drafts, &error)) {
        message(error);
        return false;
    }
    const QVector<int> rows =
        ProjectSummary::sourceRows(source.sheet(), grouping(), ProjectSummary::lineKey(report(), row, grouping()));
    return !rows.isEmpty() && m_drafts.showRow(source.caption(), rows.first());
}

} // namespace calvex
