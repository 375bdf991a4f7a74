#include "app/about/TFrmAdvice.h"

#include "engine/config/FeedbackForm.h"
#include "engine/config/ProgramFolder.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace calvex {

namespace {

void inform(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("提示"), text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace

void TFrmAdvice::execute(QWidget *parent)
{
    TFrmAdvice dialog(parent, FeedbackSettings::read(configFilePath()));
    dialog.exec();
}

QString TFrmAdvice::failureText()
{
    return QStringLiteral("意见或建议提交失败！\n可能的原因：\n1. 网络不可用；\n2. 远程服务器没有响应。\n请稍后再试。");
}

TFrmAdvice::TFrmAdvice(QWidget *parent, const FeedbackSettings &settings)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint),
      m_settings(settings)
{
    setWindowTitle(QStringLiteral("意见反馈"));
    setFixedSize(442, 435);

    // The banner: an icon and the invitation on the window colour.
    auto *banner = new QFrame(this);
    banner->setFrameShape(QFrame::StyledPanel);
    banner->setAutoFillBackground(true);
    QPalette bannerPalette = banner->palette();
    bannerPalette.setColor(QPalette::Window, bannerPalette.color(QPalette::Base));
    banner->setPalette(bannerPalette);
    auto *icon = new QLabel(banner);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    auto *invitation = new QLabel(QStringLiteral("如果您有什么建议或意见，请在此提交，我们将积极考虑和回复。"), banner);
    invitation->setWordWrap(true);
    auto *bannerLayout = new QHBoxLayout(banner);
    bannerLayout->setContentsMargins(10, 8, 10, 8);
    bannerLayout->addWidget(icon);
    bannerLayout->addWidget(invitation, 1);

    TxtName = new QLineEdit(this);
    TxtEmail = new QLineEdit(this);
    MemoIdea = new QPlainTextEdit(this);
    MemoIdea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette memoPalette = MemoIdea->palette();
    memoPalette.setColor(QPalette::Base, memoPalette.color(QPalette::ToolTipBase));
    memoPalette.setColor(QPalette::Text, memoPalette.color(QPalette::ToolTipText));
    MemoIdea->setPalette(memoPalette);

    auto *fields = new QGridLayout;
    fields->setVerticalSpacing(6);
    fields->addWidget(new QLabel(QStringLiteral("姓名："), this), 0, 0);
    fields->addWidget(TxtName, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Email："), this), 1, 0);
    fields->addWidget(TxtEmail, 1, 1);
    auto *memoLabel = new QLabel(QStringLiteral("意见或建议："), this);
    fields->addWidget(memoLabel, 2, 0, Qt::AlignTop);
    fields->addWidget(MemoIdea, 2, 1);
    fields->setRowStretch(2, 1);

    BtnSend = new QPushButton(QStringLiteral("发送(&W)"), this);
    BtnCancel = new QPushButton(QStringLiteral("关闭(&C)"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnSend);
    buttons->addWidget(BtnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(banner);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);

    m_network = new QNetworkAccessManager(this);
    connect(BtnSend, &QPushButton::clicked, this, &TFrmAdvice::BtnSendClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFrmAdvice::isSending() const
{
    return !m_reply.isNull();
}

void TFrmAdvice::BtnSendClick()
{
    if (m_reply)
        return;
    const FeedbackForm form{TxtName->text(), TxtEmail->text(), MemoIdea->toPlainText()};
    const FeedbackForm::Check check = form.validate();
    if (check.field != FeedbackForm::Field::None) {
        inform(this, check.text);
        switch (check.field) {
        case FeedbackForm::Field::Name: TxtName->setFocus(); break;
        case FeedbackForm::Field::Email: TxtEmail->setFocus(); break;
        default: MemoIdea->setFocus(); break;
        }
        return;
    }

    const QUrl url(m_settings.formUrl);
    if (!FeedbackSettings::isSafePostUrl(url)) {
        finish(false);
        return;
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, FeedbackForm::contentType());
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Calvex/2.69"));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(m_timeoutMs);
    m_reply = m_network->post(request, form.postBody());
    BtnSend->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    connect(m_reply, &QNetworkReply::finished, this, [this] {
        QApplication::restoreOverrideCursor();
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        const bool ok = reply && reply->error() == QNetworkReply::NoError;
        if (reply)
            reply->deleteLater();
        finish(ok);
    });
}

void TFrmAdvice::reject()
{
    if (QNetworkReply *reply = m_reply) {
        m_reply = nullptr;
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
        QApplication::restoreOverrideCursor();
    }
    QDialog::reject();
}

void TFrmAdvice::finish(bool ok)
{
    inform(this, ok ? successText() : failureText());
    BtnSend->setEnabled(true);
    Q_EMIT sendFinished(ok);
    accept();
}

} // namespace calvex
