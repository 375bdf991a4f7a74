#include "app/sheet/TFrmViewZoom.h"

#include "grid/SheetGrid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace calvex {

TFrmViewZoom::TFrmViewZoom(SheetGrid *grid, QWidget *parent) : QDialog(parent), m_grid(grid)
{
    setObjectName(QStringLiteral("FrmViewZoom"));
    setWindowTitle(QStringLiteral("显示比例"));
    setModal(true);
    auto radio = [this](const char *name, const QString &text) {
        auto *button = new QRadioButton(text, this);
        button->setObjectName(QLatin1String(name));
        return button;
    };
    RadioBtn200 = radio("RadioBtn200", QStringLiteral("200%"));
    RadioBtn150 = radio("RadioBtn150", QStringLiteral("150%"));
    RadioBtn100 = radio("RadioBtn100", QStringLiteral("100%"));
    RadioBtn75 = radio("RadioBtn75", QStringLiteral("75%"));
    RadioBtn50 = radio("RadioBtn50", QStringLiteral("50%"));
    RadioBtnCur = radio("RadioBtnCur", QStringLiteral("自定义"));
    TxtZoom = new QLineEdit(this);
    TxtZoom->setObjectName(QStringLiteral("TxtZoom"));
    TxtZoom->setMaximumWidth(60);
    // Pasted text too: digits only.
    TxtZoom->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), TxtZoom));
    TxtZoom->installEventFilter(this);
    BtnOK = new QPushButton(QStringLiteral("确定"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    connect(BtnOK, &QPushButton::clicked, this, &TFrmViewZoom::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *radios = new QVBoxLayout;
    for (QRadioButton *b : {RadioBtn200, RadioBtn150, RadioBtn100, RadioBtn75, RadioBtn50})
        radios->addWidget(b);
    auto *custom = new QHBoxLayout;
    custom->addWidget(RadioBtnCur);
    custom->addWidget(TxtZoom);
    custom->addWidget(new QLabel(QStringLiteral("%"), this));
    custom->addStretch();
    radios->addLayout(custom);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(radios, 1);
    layout->addLayout(buttons);

    const int zoom = grid ? grid->zoom() : 100;
    TxtZoom->setText(QString::number(zoom));
    switch (zoom) {
    case 200: RadioBtn200->setChecked(true); break;
    case 150: RadioBtn150->setChecked(true); break;
    case 100: RadioBtn100->setChecked(true); break;
    case 75: RadioBtn75->setChecked(true); break;
    case 50: RadioBtn50->setChecked(true); break;
    default: RadioBtnCur->setChecked(true); break;
    }
}

void TFrmViewZoom::execute(SheetGrid *grid, QWidget *parent)
{
    if (!grid)
        return;
    TFrmViewZoom dialog(grid, parent);
    dialog.exec();
}

bool TFrmViewZoom::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TxtZoom && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        RadioBtnCur->setChecked(true);
        const QString text = key->text();
        const bool character = !text.isEmpty() && text.at(0).isPrint();
        if (character && !(text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9')))
            return true; // swallowed
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmViewZoom::BtnOKClick()
{
    int zoom = 0;
    if (RadioBtnCur->isChecked()) {
        bool ok = false;
        zoom = TxtZoom->text().toInt(&ok);
        if (!ok)
            zoom = 0; // empty: no change
    } else if (RadioBtn200->isChecked()) {
        zoom = 200;
    } else if (RadioBtn150->isChecked()) {
        zoom = 150;
    } else if (RadioBtn100->isChecked()) {
        zoom = 100;
    } else if (RadioBtn75->isChecked()) {
        zoom = 75;
    } else if (RadioBtn50->isChecked()) {
        zoom = 50;
    }
    if (m_grid) {
        m_grid->setZoom(zoom); // 4 or less is ignored by the sheet
        m_grid->viewport()->update();
    }
    accept();
}

} // namespace calvex
