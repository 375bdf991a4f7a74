#pragma once
// HelpLinks: the two web commands of the help menu. 软件主页 opens the home page and QQ 咨询 the
// instant-messaging link (msgrd with V=1, Uin, Site, Menu=yes) in the desktop's web browser; both
// addresses come from [Feedback] of ZorqConfig.ini (FeedbackSettings).
#include <QString>

namespace calvex {

class HelpLinks {
public:
    // MenWeb. False when the browser could not be started.
    static bool openHomePage();
    static bool openHomePage(const QString &iniPath);
    // QQContent.
    static bool openChat();
    static bool openChat(const QString &iniPath);
};

} // namespace calvex
