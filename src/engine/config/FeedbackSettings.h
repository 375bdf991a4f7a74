#pragma once
// FeedbackSettings: the web addresses of the help menu, kept in the [Feedback] section of
// ZorqConfig.ini: the feedback form the feedback dialog posts to, the home page, and the
// instant-messaging link (address, support account, site tag). A missing key gives the built-in
// default; every default is an https address.
//
// The feedback form carries what users type (name, e-mail, message), so it is only ever posted over
// https. Plain http is accepted for a loopback host alone, where nothing leaves the machine.
#include <QString>
#include <QUrl>

namespace calvex {

struct FeedbackSettings {
    QString formUrl = QStringLiteral("https://www.calvex.example/Advice/Message.asp");
    QString homePage = QStringLiteral("https://www.calvex.example/");
    QString chatUrl = QStringLiteral("https://wpa.qq.com/msgrd");
    QString chatAccount = QStringLiteral("0");
    QString chatSite = QStringLiteral("Calvex");

    static QString section() { return QStringLiteral("Feedback"); }
    // Keys: FormUrl, HomePage, ChatUrl, ChatUin, ChatSite. An empty value counts as missing.
    static FeedbackSettings read(const QString &iniPath);
    bool write(const QString &iniPath) const;

    // The messaging link: the chat address with the query V=1, Uin, Site, Menu=yes.
    QUrl chatLink() const;
    // Whether user text may be posted to `url`: https to any host, http to a loopback host only.
    static bool isSafePostUrl(const QUrl &url);
    // Whether a real feedback address is set: a safe one, not on the reserved .example domain of
    // the placeholder defaults.
    bool formConfigured() const;
};

} // namespace calvex
