#include "app/about/TFrmAdvice.h"

#include "app/shell/FileDialogs.h"
#include "app/shell/MessageBoxes.h"
#include "engine/config/FeedbackForm.h"
#include "engine/config/ProgramFolder.h"
#include "engine/util/FileErrorText.h"
#include "engine/util/FileReplacer.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace calvex {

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

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(banner);
    if (!m_settings.formConfigured()) {
        // Said before anything is typed: sending cannot work, copying and saving can.
        LblNoAddress = new QLabel(QStringLiteral("尚未设置意见反馈的提交地址（ZorqConfig.ini 中 [Feedback] 节的 FormUrl），"
                                                 "无法直接发送。写好后可以复制到剪贴板或保存为文本文件，"
                                                 "再通过邮件或聊天工具发给我们。"),
                                  this);
        LblNoAddress->setWordWrap(true);
        QPalette notice = LblNoAddress->palette();
        notice.setColor(QPalette::WindowText, QColor(0xB0, 0x30, 0x00));
        LblNoAddress->setPalette(notice);
        layout->addWidget(LblNoAddress);
        BtnCopy = new QPushButton(QStringLiteral("复制到剪贴板(&P)"), this);
        BtnSaveText = new QPushButton(QStringLiteral("保存为文件(&S)..."), this);
        buttons->addWidget(BtnCopy);
        buttons->addWidget(BtnSaveText);
        BtnSend->hide();
        connect(BtnCopy, &QPushButton::clicked, this, &TFrmAdvice::BtnCopyClick);
        connect(BtnSaveText, &QPushButton::clicked, this, &TFrmAdvice::BtnSaveTextClick);
    } else {
        buttons->addWidget(BtnSend);
    }
    buttons->addWidget(BtnCancel);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);

    m_network = new QNetworkAccessManager(this);
    connect(BtnSend, &QPushButton::clicked, this, &TFrmAdvice::BtnSendClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFrmAdvice::messageText() const
{
    return QStringLiteral("姓名：%1\nEmail：%2\n意见或建议：\n%3\n")
        .arg(TxtName->text(), TxtEmail->text(), MemoIdea->toPlainText());
}

// Copying or saving needs a message; its name and e-mail may stay empty.
bool TFrmAdvice::messageGiven()
{
    if (!MemoIdea->toPlainText().trimmed().isEmpty())
        return true;
    MessageBoxes::information(this, FeedbackForm{QStringLiteral("-"), QStringLiteral("@"), QString()}.validate().text);
    MemoIdea->setFocus();
    return false;
}

void TFrmAdvice::BtnCopyClick()
{
    if (!messageGiven())
        return;
    QGuiApplication::clipboard()->setText(messageText());
    MessageBoxes::information(this, QStringLiteral("意见已复制到剪贴板，可以粘贴到邮件或聊天窗口中发给我们。"));
}

void TFrmAdvice::BtnSaveTextClick()
{
    if (!messageGiven())
        return;
    const QString path = FileDialogs::save(this, QStringLiteral("保存意见"), QDir::homePath(),
                                           QStringLiteral("文本文件(*.txt)|*.txt"), QStringLiteral("txt"));
    if (path.isEmpty())
        return;
    // UTF-8 with a byte-order mark and CR LF line ends, so that Windows editors read it too.
    QString text = messageText();
    text.replace(u'\n', QLatin1String("\r\n"));
    const QByteArray bytes = "\xEF\xBB\xBF" + text.toUtf8();
    if (const WriteResult written = FileReplacer::replace(path, bytes); !written.ok()) {
        MessageBoxes::information(this, FileErrorText::writeFailed(path, written));
        return;
    }
    MessageBoxes::information(this, QStringLiteral("意见已保存到：%1").arg(QDir::toNativeSeparators(path)));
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
        MessageBoxes::information(this, check.text);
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
    MessageBoxes::information(this, ok ? successText() : failureText());
    BtnSend->setEnabled(true);
    Q_EMIT sendFinished(ok);
    accept();
}

} // namespace calvex
