#include "app/reports/TFrmCompare.h"

#include "app/shell/DocumentLifecycle.h"
#include "app/shell/FileDialogs.h"
#include "app/shell/MessageBoxes.h"
#include "engine/sheet/SheetHost.h"
#include "grid/GridCellClass.h"
#include "grid/SheetGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QVBoxLayout>

namespace calvex {

QPointer<TFrmCompare> TFrmCompare::s_instance;

namespace {

const SummaryGridWindow::PrintLayout kLayout{QStringLiteral("工程量审核对比表"), 15, 10, 10, 10, 15, 8, false, -1, true};

enum Tab { LinesTab = 0, ItemsTab = 1 };
constexpr int kSentFormula = 5, kAuditedFormula = 7;

// Marks, in a changed line, the characters of each formula that differ from the other side's.
class FormulaDifference : public GridCellClass
{
public:
    explicit FormulaDifference(const Sheet &report) : m_report(report) {}
    QList<QTextLayout::FormatRange> textFormats(const QString &) const override { return {}; }
    QList<QTextLayout::FormatRange> textFormatsAt(int col, int row, const QString &text) const override
    {
        if (m_report.text(DraftComparison::kStatusColumn, row) != DraftComparison::statusText(ComparisonStatus::Changed))
            return {};
        const QString other = m_report.text(col == kSentFormula ? kAuditedFormula : kSentFormula, row);
        const auto [head, tail] = DraftComparison::sameEnds(text, other);
        if (head + tail >= text.size())
            return {};
        QTextLayout::FormatRange range;
        range.start = head;
        range.length = int(text.size()) - head - tail;
        range.format.setForeground(QColor(200, 0, 0));
        range.format.setFontWeight(QFont::Bold);
        range.format.setFontUnderline(true);
        return {range};
    }

private:
    const Sheet &m_report;
};

// Which open draft or file is compared with the current one, and which of them is the sent one.
struct Choice {
    QString sent, audited;
};

bool askDrafts(QWidget *parent, const DraftWindowsLink &drafts, Choice *choice)
{
    const QString current = drafts.activeCaption ? drafts.activeCaption() : QString();
    if (current.isEmpty()) {
        MessageBoxes::information(parent, QStringLiteral("请先打开要对比的计算稿。"));
        return false;
    }
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("审核对比"));
    dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *sentRole = new QRadioButton(QStringLiteral("当前计算稿是送审稿"), &dialog);
    auto *auditedRole = new QRadioButton(QStringLiteral("当前计算稿是审定稿"), &dialog);
    sentRole->setChecked(true);
    auto *other = new QComboBox(&dialog);
    other->setObjectName(QStringLiteral("CBoxOther"));
    other->setMinimumWidth(360);
    if (drafts.openDrafts)
        for (const DraftWindowsLink::OpenDraft &d : drafts.openDrafts())
            if (d.caption != current)
                other->addItem(d.caption);
    auto *browse = new QPushButton(QStringLiteral("浏览(&B)…"), &dialog);
    QObject::connect(browse, &QPushButton::clicked, &dialog, [&] {
        const QString path = FileDialogs::open(&dialog, QStringLiteral("选择对比的计算稿"), QFileInfo(current).absolutePath(),
                                               DocumentLifecycle::fileFilter());
        if (path.isEmpty())
            return;
        if (other->findText(path) < 0)
            other->addItem(path);
        other->setCurrentText(path);
    });
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *otherRow = new QHBoxLayout;
    otherRow->addWidget(other, 1);
    otherRow->addWidget(browse);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("当前计算稿：%1").arg(current), &dialog));
    layout->addWidget(sentRole);
    layout->addWidget(auditedRole);
    layout->addWidget(new QLabel(QStringLiteral("与之对比的计算稿："), &dialog));
    layout->addLayout(otherRow);
    layout->addWidget(buttons);
    for (;;) {
        if (dialog.exec() != QDialog::Accepted)
            return false;
        if (!other->currentText().isEmpty())
            break;
        MessageBoxes::information(&dialog, QStringLiteral("请选择与之对比的计算稿。"));
    }
    const QString second = other->currentText();
    *choice = sentRole->isChecked() ? Choice{current, second} : Choice{second, current};
    return true;
}

} // namespace

TFrmCompare::TFrmCompare(const DraftWindowsLink &drafts, const QString &sent, const QString &audited, QWidget *parent)
    : SummaryGridWindow(ActiveDocumentLink{nullptr, nullptr, drafts.host}, kLayout, false, parent),
      m_drafts(drafts), m_sent(sent), m_audited(audited)
{
    setObjectName(QStringLiteral("FrmCompare"));
    setAttribute(Qt::WA_DeleteOnClose);
    TabView = new QTabBar(this);
    TabView->addTab(QStringLiteral("逐行对比"));
    TabView->addTab(QStringLiteral("按项目汇总"));
    ChkOnlyDiff = new QCheckBox(QStringLiteral("仅显示差异(&D)"), this);
    BtnRefresh = new QPushButton(QStringLiteral("刷新(&R)"), this);
    BtnRefresh->setAutoDefault(false);
    LblCounts = new QLabel(this);
    auto *row = new QHBoxLayout;
    row->addWidget(TabView);
    row->addSpacing(16);
    row->addWidget(ChkOnlyDiff);
    row->addWidget(BtnRefresh);
    row->addSpacing(16);
    row->addWidget(LblCounts, 1);
    controlsLayout()->addLayout(row);

    const auto marks = std::make_shared<FormulaDifference>(report());
    SumGrid->setColumnCellClass(kSentFormula, marks);
    SumGrid->setColumnCellClass(kAuditedFormula, marks);
    connect(TabView, &QTabBar::currentChanged, this, &TFrmCompare::rebuild);
    connect(ChkOnlyDiff, &QCheckBox::toggled, this, &TFrmCompare::rebuild);
    connect(BtnRefresh, &QPushButton::clicked, this, &TFrmCompare::refresh);
    addPdfButton();
    connect(SumGrid, &SheetGrid::cellDoubleClicked, this, [this](int col, int row) {
        // The audited side's columns reach the audited draft, the rest the sent one where it has the row.
        showLine(row, col >= kAuditedFormula);
    });
    resize(1000, 600);
}

void TFrmCompare::showFor(QWidget *mainWindow, const DraftWindowsLink &drafts)
{
    Choice choice;
    if (!askDrafts(mainWindow, drafts, &choice))
        return;
    if (s_instance)
        s_instance->close();
    auto *window = new TFrmCompare(drafts, choice.sent, choice.audited, mainWindow);
    if (!window->refresh()) {
        window->deleteLater();
        return;
    }
    s_instance = window;
    window->show();
    window->centreOnScreen();
    window->raise();
    window->activateWindow();
}

TFrmCompare *TFrmCompare::instance()
{
    return s_instance;
}

bool TFrmCompare::refresh()
{
    // Reading a large draft from its file and aligning 100 000 rows take a moment: the progress bar
    // and the wait cursor show it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SheetHost *progress = host();
    if (progress)
        progress->progressBegin(3);
    const auto finish = qScopeGuard([progress] {
        if (progress)
            progress->progressEnd();
        QApplication::restoreOverrideCursor();
    });
    QString error;
    // Nothing is compared unless both drafts read.
    const bool sentRead = m_sent.load(m_drafts, &error);
    if (progress)
        progress->progressStep(1);
    if (!sentRead || !m_audited.load(m_drafts, &error)) {
        message(error);
        return false;
    }
    if (progress)
        progress->progressStep(2);
    m_lines = DraftComparison::compare(m_sent.sheet(), m_audited.sheet());
    if (progress)
        progress->progressStep(3);
    QString title = QStringLiteral("审核对比 - %1 ↔ %2").arg(m_sent.title(), m_audited.title());
    if (m_sent.damaged() || m_audited.damaged())
        title += QStringLiteral("（文件已损坏，只读出部分内容）");
    setWindowTitle(title);
    int counts[4] = {0, 0, 0, 0};
    for (const ComparisonLine &l : m_lines)
        ++counts[int(l.status)];
    LblCounts->setText(QStringLiteral("相同 %1　修改 %2　新增 %3　删除 %4").arg(counts[0]).arg(counts[1]).arg(counts[2]).arg(counts[3]));
    rebuild();
    return true;
}

void TFrmCompare::rebuild()
{
    const bool items = TabView->currentIndex() == ItemsTab;
    ChkOnlyDiff->setEnabled(!items);
    m_shownLines.clear();
    if (!items)
        for (int i = 0; i < m_lines.size(); ++i)
            if (!ChkOnlyDiff->isChecked() || m_lines[i].status != ComparisonStatus::Same)
                m_shownLines.append(i);
    Sheet grid = items ? DraftComparison::itemGrid(DraftComparison::byItem(m_lines))
                       : DraftComparison::lineGrid(m_lines, ChkOnlyDiff->isChecked());
    // Both file names head every printed page; a damaged file is named as such.
    const auto named = [](const DraftSource &d) {
        return d.title() + (d.damaged() ? QStringLiteral("（已损坏）") : QString());
    };
    setPrintHeader(QStringLiteral("送审：%1　审定：%2").arg(named(m_sent), named(m_audited)));
    setPrintTitle(items ? QStringLiteral("工程量审核对比表（按项目汇总）") : QStringLiteral("工程量审核对比表"));
    showReport(std::move(grid), nullptr);
    SumGrid->setColumnWordWrap(kSentFormula, !items);
    SumGrid->setColumnWordWrap(kAuditedFormula, !items);
    SumGrid->autoSizeRows(1, report().rowCount() - 1);
}

QString TFrmCompare::suggestedFolder() const
{
    return QFileInfo(m_sent.caption()).absolutePath();
}

int TFrmCompare::lineAt(int reportRow) const
{
    if (TabView->currentIndex() != LinesTab || reportRow < 1 || reportRow > m_shownLines.size())
        return -1;
    return m_shownLines[reportRow - 1];
}

bool TFrmCompare::showLine(int reportRow, bool audited)
{
    const int i = lineAt(reportRow);
    if (i < 0 || !m_drafts.showRow)
        return false;
    const ComparisonLine &l = m_lines[i];
    // A line that only one draft has is shown in that one.
    const bool inAudited = l.sentRow < 0 || (audited && l.auditedRow >= 0);
    return m_drafts.showRow(inAudited ? m_audited.caption() : m_sent.caption(), inAudited ? l.auditedRow : l.sentRow);
}

} // namespace calvex
