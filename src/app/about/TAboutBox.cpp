#include "app/about/TAboutBox.h"

#include "app/shell/AppInfo.h"
#include "engine/config/FeedbackSettings.h"
#include "engine/config/ProgramFolder.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace calvex {

namespace {

// The program's picture: the application icon when it has one, otherwise a drawn calculation sheet.
QPixmap programPicture(int size)
{
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull() && !icon.availableSizes().isEmpty())
        return icon.pixmap(size, size);
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF sheet(size * 0.12, size * 0.06, size * 0.70, size * 0.86);
    p.setPen(QPen(QColor(40, 70, 120), size / 40.0));
    p.setBrush(Qt::white);
    p.drawRoundedRect(sheet, size * 0.04, size * 0.04);
    p.fillRect(QRectF(sheet.left() + 1, sheet.top() + 1, sheet.width() - 2, sheet.height() * 0.16),
               QColor(60, 120, 190));
    p.setPen(QPen(QColor(170, 185, 205), 1));
    for (int i = 1; i < 6; ++i) {
        const qreal y = sheet.top() + sheet.height() * (0.16 + i * 0.14);
        p.drawLine(QPointF(sheet.left() + 2, y), QPointF(sheet.right() - 2, y));
    }
    p.drawLine(QPointF(sheet.left() + sheet.width() * 0.3, sheet.top() + sheet.height() * 0.16),
               QPointF(sheet.left() + sheet.width() * 0.3, sheet.bottom() - 2));
    QFont font(QStringLiteral("Serif"));
    font.setPixelSize(int(size * 0.42));
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(200, 60, 40));
    p.drawText(QRectF(size * 0.40, size * 0.45, size * 0.58, size * 0.55), Qt::AlignCenter, QStringLiteral("Σ"));
    return pixmap;
}

} // namespace

void TAboutBox::execute(QWidget *parent)
{
    TAboutBox box(parent);
    box.exec();
}

TAboutBox::TAboutBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("关于 ") + appTitle());
    setFixedSize(419, 291);

    ProgramIcon = new QLabel(this);
    ProgramIcon->setPixmap(programPicture(96));
    ProgramIcon->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    ProgramIcon->setFixedWidth(110);

    ProductName = new QLabel(appTitle() + QStringLiteral(" ") + version(), this);
    QFont nameFont = ProductName->font();
    nameFont.setBold(true);
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.3);
    ProductName->setFont(nameFont);
    Maker = new QLabel(QStringLiteral("Calvex开发组  版权所有"), this);
    Homepage = new QLabel(QStringLiteral("软件主页：") + FeedbackSettings::read(configFilePath()).homePage, this);
    Homepage->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Warning = new QLabel(QStringLiteral("警告：本计算机程序受著作权法保护，未经授权擅自复制或传播本程序的部分或全部，"
                                        "将承担相应的法律责任。"),
                         this);
    Warning->setWordWrap(true);

    MemoInfo = new QPlainTextEdit(this);
    MemoInfo->setReadOnly(true);
    MemoInfo->setPlainText(QStringLiteral("\n软件版本：") + version());

    Btnclose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    Btnclose->setDefault(true);

    auto *text = new QVBoxLayout;
    text->setSpacing(5);
    text->addWidget(ProductName);
    text->addWidget(Maker);
    text->addWidget(Homepage);
    text->addWidget(Warning);
    text->addSpacing(4);
    text->addWidget(new QLabel(QStringLiteral("产品信息："), this));
    text->addWidget(MemoInfo, 1);
    auto *body = new QHBoxLayout;
    body->addWidget(ProgramIcon);
    body->addLayout(text, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Btnclose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    connect(Btnclose, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace calvex
