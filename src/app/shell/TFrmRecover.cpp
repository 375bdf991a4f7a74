#include "app/shell/TFrmRecover.h"

#include "app/shell/MessageBoxes.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace calvex {

TFrmRecover::TFrmRecover(LeftSnapshots &left, QWidget *parent) : QDialog(parent), m_left(left), m_shown(left.entries())
{
    setObjectName(QStringLiteral("FrmRecover"));
    setWindowTitle(QStringLiteral("文档恢复"));
    QFont windowFont(QStringLiteral("宋体"));
    windowFont.setPixelSize(12);
    setFont(windowFont);

    auto *layout = new QVBoxLayout(this);
    LblInfo = new QLabel(QStringLiteral("程序上次没有正常结束，以下文档留有自动保存的恢复副本。\n"
                                        "请勾选要恢复的文档，恢复后请及时保存。"),
                         this);
    LblInfo->setObjectName(QStringLiteral("LblInfo"));
    layout->addWidget(LblInfo);

    LBxFiles = new QTreeWidget(this);
    LBxFiles->setObjectName(QStringLiteral("LBxFiles"));
    LBxFiles->setRootIsDecorated(false);
    LBxFiles->setHeaderLabels({QStringLiteral("文件名"), QStringLiteral("原路径"), QStringLiteral("快照时间")});
    for (const LeftSnapshot &entry : m_shown) {
        const RecoveryRecord &r = entry.record;
        const bool untitled = r.originalPath.isEmpty();
        auto *item = new QTreeWidgetItem(LBxFiles, {untitled ? r.caption : QFileInfo(r.originalPath).fileName(),
                                                    untitled ? QStringLiteral("（未保存过的新文档）") : r.originalPath,
                                                    r.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
        item->setCheckState(0, Qt::Checked);
        item->setToolTip(1, item->text(1));
    }
    LBxFiles->header()->setStretchLastSection(false);
    LBxFiles->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    LBxFiles->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    LBxFiles->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    layout->addWidget(LBxFiles);
    connect(LBxFiles, &QTreeWidget::itemChanged, this, &TFrmRecover::updateButtons);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnRecover = new QPushButton(QStringLiteral("恢复"), this);
    BtnRecover->setObjectName(QStringLiteral("BtnRecover"));
    BtnRecover->setDefault(true);
    BtnDiscard = new QPushButton(QStringLiteral("放弃"), this);
    BtnDiscard->setObjectName(QStringLiteral("BtnDiscard"));
    buttons->addWidget(BtnRecover);
    buttons->addWidget(BtnDiscard);
    layout->addLayout(buttons);
    connect(BtnRecover, &QPushButton::clicked, this, &TFrmRecover::BtnRecoverClick);
    connect(BtnDiscard, &QPushButton::clicked, this, &TFrmRecover::BtnDiscardClick);

    resize(640, 300);
    updateButtons();
}

QString TFrmRecover::discardQuestion()
{
    return QStringLiteral("放弃后，勾选的恢复副本将被删除，不能再恢复。\n确定要放弃吗？");
}

QList<LeftSnapshot> TFrmRecover::checkedEntries() const
{
    QList<LeftSnapshot> list;
    for (int i = 0; i < LBxFiles->topLevelItemCount(); ++i)
        if (LBxFiles->topLevelItem(i)->checkState(0) == Qt::Checked)
            list << m_shown[i];
    return list;
}

void TFrmRecover::updateButtons()
{
    const bool any = !checkedEntries().isEmpty();
    BtnRecover->setEnabled(any);
    BtnDiscard->setEnabled(any);
}

void TFrmRecover::BtnRecoverClick()
{
    m_chosen = checkedEntries();
    accept();
}

void TFrmRecover::BtnDiscardClick()
{
    if (!MessageBoxes::question(this, discardQuestion()))
        return;
    for (const LeftSnapshot &entry : checkedEntries())
        m_left.discard(entry);
    m_chosen.clear();
    accept();
}

QList<LeftSnapshot> TFrmRecover::askAtStart(LeftSnapshots &left)
{
    if (left.entries().isEmpty())
        return {};
    TFrmRecover dialog(left);
    dialog.exec();
    return dialog.chosen();
}

} // namespace calvex
