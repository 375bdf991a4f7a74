#include "app/about/HelpLinks.h"

#include "engine/config/FeedbackSettings.h"
#include "engine/config/ProgramFolder.h"

#include <QDesktopServices>
#include <QUrl>

namespace calvex {

bool HelpLinks::openHomePage()
{
    return openHomePage(configFilePath());
}

bool HelpLinks::openHomePage(const QString &iniPath)
{
    const QUrl url(FeedbackSettings::read(iniPath).homePage);
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool HelpLinks::openChat()
{
    return openChat(configFilePath());
}

bool HelpLinks::openChat(const QString &iniPath)
{
    const QUrl url = FeedbackSettings::read(iniPath).chatLink();
    return url.isValid() && QDesktopServices::openUrl(url);
}

} // namespace calvex
