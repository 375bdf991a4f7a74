#include "app/quota/QuotaFindDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace calvex {

QuotaFindDialog::QuotaFindDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FindDialog1"));
    setWindowTitle(QStringLiteral("查找"));
    setModal(false);

    auto *label = new QLabel(QStringLiteral("查找内容(&N):"), this);
    EdtFind = new QLineEdit(this);
    EdtFind->setObjectName(QStringLiteral("EdtFind"));
    EdtFind->setMinimumWidth(200);
    label->setBuddy(EdtFind);
    BtnFind = new QPushButton(QStringLiteral("查找下一个(&F)"), this);
    BtnFind->setObjectName(QStringLiteral("BtnFind"));
    BtnFind->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));

    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(EdtFind, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(BtnFind);
    buttons->addWidget(BtnCancel);
    buttons->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(row, 1);
    layout->addLayout(buttons);

    connect(BtnFind, &QPushButton::clicked, this, [this] { Q_EMIT find(EdtFind->text()); });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString QuotaFindDialog::findText() const
{
    return EdtFind->text();
}

void QuotaFindDialog::setFindText(const QString &text)
{
    EdtFind->setText(text);
}

} // namespace calvex
