#pragma once
// TFrmAdvice: the feedback dialog (意见反馈). The user's name, e-mail and message are checked in a
// fixed order (FeedbackForm::validate; the first failure is shown and its field gets the focus) and
// then posted as the fields of the maker's feedback web form (Name, Email, sMemo, Submit) to the
// address kept in [Feedback] FormUrl of ZorqConfig.ini. The post goes over https only (http to a
// loopback host aside, FeedbackSettings::isSafePostUrl), follows no redirect to a less safe address
// and gives up after a time without answer. Success and failure are each reported once and close the
// dialog.
//
// Without a real address (FeedbackSettings::formConfigured) the dialog says so before anything is
// typed, offers no 发送, and offers what still works instead: the message copied to the clipboard,
// or saved as a text file (UTF-8), to be sent some other way.
#include "engine/config/FeedbackSettings.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QNetworkAccessManager;
class QNetworkReply;
class QPlainTextEdit;
class QPushButton;

namespace calvex {

class TFrmAdvice : public QDialog {
    Q_OBJECT
public:
    // The main window's 意见反馈 command.
    static void execute(QWidget *parent);

    TFrmAdvice(QWidget *parent, const FeedbackSettings &settings);

    static QString successText() { return QStringLiteral("意见或建议提交成功，感谢您的支持!"); }
    static QString failureText();
    // Milliseconds without an answer after which the post counts as failed.
    void setTimeout(int ms) { m_timeoutMs = ms; }
    // Whether a post is on its way.
    bool isSending() const;

    QLineEdit *TxtName = nullptr;
    QLineEdit *TxtEmail = nullptr;
    QPlainTextEdit *MemoIdea = nullptr;
    QPushButton *BtnSend = nullptr;
    QPushButton *BtnCancel = nullptr;
    // Shown only when no feedback address is configured.
    QLabel *LblNoAddress = nullptr;
    QPushButton *BtnCopy = nullptr;
    QPushButton *BtnSaveText = nullptr;

    // The message as copied or saved: name, e-mail and the text, one per line.
    QString messageText() const;

    // Closing while a post is on its way abandons it without a message.
    void reject() override;

Q_SIGNALS:
    // The post has ended (after its message was shown).
    void sendFinished(bool ok);

private:
    void BtnSendClick();
    void BtnCopyClick();
    void BtnSaveTextClick();
    bool messageGiven();
    void finish(bool ok);

    FeedbackSettings m_settings;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    int m_timeoutMs = 20000;
};

} // namespace calvex
