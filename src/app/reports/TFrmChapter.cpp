#include "app/reports/TFrmChapter.h"

#include "app/shell/ToolWindows.h"
#include "engine/sheet/SheetDocument.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace calvex {

QPointer<TFrmChapter> TFrmChapter::s_instance;

namespace {
constexpr int kItemHeight = 18;
}

TFrmChapter::TFrmChapter(const ActiveDocumentLink &link, QWidget *parent)
    : QWidget(parent, ToolWindows::ownedFlags()), m_link(link)
{
    setWindowTitle(QStringLiteral("章节索引"));
    resize(345, 482);

    RadioBtnFB = new QRadioButton(QStringLiteral("章节(*)"), this);
    RadioBtnSUB = new QRadioButton(QStringLiteral("SUB汇总"), this);
    RadioBtnSUN = new QRadioButton(QStringLiteral("SUN汇总"), this);
    RadioBtnFB->setChecked(true);
    TreeViewIndex = new QTreeWidget(this);
    TreeViewIndex->setHeaderHidden(true);
    TreeViewIndex->setColumnCount(1);
    TreeViewIndex->setRootIsDecorated(false);
    TreeViewIndex->setUniformRowHeights(true);
    TreeViewIndex->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeViewIndex->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeViewIndex->setExpandsOnDoubleClick(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(RadioBtnFB);
    buttons->addWidget(RadioBtnSUB);
    buttons->addWidget(RadioBtnSUN);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(buttons);
    layout->addWidget(TreeViewIndex, 1);

    connect(RadioBtnFB, &QRadioButton::clicked, this, &TFrmChapter::RadioBtnFBClick);
    connect(RadioBtnSUB, &QRadioButton::clicked, this, &TFrmChapter::RadioBtnSUBClick);
    connect(RadioBtnSUN, &QRadioButton::clicked, this, &TFrmChapter::RadioBtnSUNClick);
    connect(TreeViewIndex, &QTreeWidget::itemDoubleClicked, this, &TFrmChapter::TreeViewIndexDblClick);
}

TFrmChapter *TFrmChapter::showFor(QWidget *mainWindow, const ActiveDocumentLink &link)
{
    if (s_instance) {
        s_instance->showNormal();
        s_instance->raise();
        s_instance->activateWindow();
        return s_instance;
    }
    auto *window = new TFrmChapter(link, mainWindow);
    window->setAttribute(Qt::WA_DeleteOnClose);
    s_instance = window;
    window->build(ChapterIndex::Kind::Chapters);
    window->show(); // the frame's width is known once the window is shown
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->geometry().width() - window->frameGeometry().width() - kRightGap, kTop);
    return window;
}

ChapterIndex::Kind TFrmChapter::kind() const
{
    if (RadioBtnSUB->isChecked())
        return ChapterIndex::Kind::SUB;
    if (RadioBtnSUN->isChecked())
        return ChapterIndex::Kind::SUN;
    return ChapterIndex::Kind::Chapters;
}

void TFrmChapter::build(ChapterIndex::Kind kind)
{
    const SheetDocument *doc = m_link.document();
    if (!doc)
        return;
    TreeViewIndex->clear();
    QIcon icon;
    icon.addPixmap(style()->standardPixmap(QStyle::SP_FileIcon), QIcon::Normal);
    icon.addPixmap(style()->standardPixmap(QStyle::SP_ArrowRight), QIcon::Selected);
    QList<QTreeWidgetItem *> items;
    for (const QString &name : ChapterIndex::entries(doc->sheet(), kind)) {
        auto *item = new QTreeWidgetItem(QStringList{name});
        item->setIcon(0, icon);
        item->setSizeHint(0, QSize(-1, kItemHeight));
        items << item;
    }
    TreeViewIndex->addTopLevelItems(items);
}

void TFrmChapter::RadioBtnFBClick()
{
    build(ChapterIndex::Kind::Chapters);
}

void TFrmChapter::RadioBtnSUBClick()
{
    build(ChapterIndex::Kind::SUB);
}

void TFrmChapter::RadioBtnSUNClick()
{
    build(ChapterIndex::Kind::SUN);
}

void TFrmChapter::TreeViewIndexDblClick()
{
    const QTreeWidgetItem *item = TreeViewIndex->currentItem();
    if (!item || !item->isSelected())
        return;
    SheetDocument *doc = m_link.document();
    if (!doc)
        return;
    const int row = ChapterIndex::rowOf(doc->sheet(), kind(), item->text(0));
    if (row < 0)
        return;
    // The row above first, so that a row reached upwards is not left at the very top edge.
    if (m_link.showCell) {
        if (row - 1 >= doc->sheet().fixedRows())
            m_link.showCell(2, row - 1);
        m_link.showCell(2, row);
    } else {
        doc->sheet().setCurrent(2, row);
        doc->sheet().setSelection({CellRange::cell(2, row)});
    }
}

} // namespace calvex
