#include "app/reports/TFrmFiltrate.h"

#include "app/shell/ToolWindows.h"
#include "engine/reports/AutoFilter.h"
#include "engine/sheet/SheetDocument.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace calvex {

QPointer<TFrmFiltrate> TFrmFiltrate::s_instance;

TFrmFiltrate::TFrmFiltrate(const ActiveDocumentLink &link, QWidget *parent)
    : QWidget(parent, ToolWindows::ownedFlags(Qt::MSWindowsFixedSizeDialogHint)),
      m_link(link)
{
    setWindowTitle(QStringLiteral("筛选"));
    setFixedSize(233, 132);

    ComBoxCol = new QComboBox(this);
    ComBoxCol->addItems({QStringLiteral("项目名称"), QStringLiteral("部位"), QStringLiteral("变量")});
    ComBoxCol->setCurrentIndex(0);
    ComBoxText = new QComboBox(this);
    ComBoxText->setEditable(true);
    ComBoxText->setInsertPolicy(QComboBox::NoInsert);
    ComBoxText->setMaxVisibleItems(15);
    BtnFiltrate = new QPushButton(QStringLiteral("开始筛选"), this);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(12, 14, 12, 12);
    grid->setVerticalSpacing(10);
    grid->addWidget(new QLabel(QStringLiteral("筛 选 列："), this), 0, 0);
    grid->addWidget(ComBoxCol, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("筛选内容："), this), 1, 0);
    grid->addWidget(ComBoxText, 1, 1);
    grid->addWidget(BtnFiltrate, 2, 1, Qt::AlignRight);
    grid->setColumnStretch(1, 1);

    connect(ComBoxCol, &QComboBox::currentIndexChanged, this, &TFrmFiltrate::ComBoxColChange);
    connect(BtnFiltrate, &QPushButton::clicked, this, &TFrmFiltrate::BtnFiltrateClick);
    ComBoxColChange();
}

TFrmFiltrate *TFrmFiltrate::showFor(QWidget *mainWindow, const ActiveDocumentLink &link)
{
    if (s_instance) {
        s_instance->showNormal();
        s_instance->raise();
        s_instance->activateWindow();
        return s_instance;
    }
    auto *window = new TFrmFiltrate(link, mainWindow);
    window->setAttribute(Qt::WA_DeleteOnClose);
    s_instance = window;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window->move(area.left() + (area.width() - window->width()) / 2,
                     area.top() + (area.height() - window->height()) / 2);
    }
    window->show();
    return window;
}

void TFrmFiltrate::ComBoxColChange()
{
    const SheetDocument *doc = m_link.document();
    if (!doc)
        return;
    const QStringList values = AutoFilter::values(doc->sheet(), AutoFilter::columnForIndex(ComBoxCol->currentIndex()));
    ComBoxText->clear();
    ComBoxText->addItems(values);
    // Filling the list chooses nothing: the value stays to be picked or typed.
    ComBoxText->setCurrentIndex(-1);
    ComBoxText->setEditText(QString());
}

void TFrmFiltrate::BtnFiltrateClick()
{
    SheetDocument *doc = m_link.document();
    if (!doc)
        return;
    AutoFilter::apply(doc->sheet(), AutoFilter::columnForIndex(ComBoxCol->currentIndex()), ComBoxText->currentText(),
                      m_link.host);
}

void TFrmFiltrate::closeEvent(QCloseEvent *event)
{
    if (SheetDocument *doc = m_link.document())
        AutoFilter::showAll(doc->sheet(), m_link.host);
    event->accept();
}

} // namespace calvex
