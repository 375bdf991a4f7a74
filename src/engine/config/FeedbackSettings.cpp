#include "engine/config/FeedbackSettings.h"

#include "engine/config/IniFile.h"

#include <QUrlQuery>

namespace calvex {

namespace {

// localhost, 127.0.0.0/8 written as four decimal parts, or the IPv6 loopback ::1.
bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || host == QLatin1String("::1"))
        return true;
    const QStringList parts = host.split(u'.');
    if (parts.size() != 4 || parts[0] != QLatin1String("127"))
        return false;
    for (const QString &part : parts) {
        bool ok = false;
        const int value = part.toInt(&ok);
        if (!ok || part.isEmpty() || part.size() > 3 || value < 0 || value > 255)
            return false;
        for (const QChar c : part)
            if (c < u'0' || c > u'9')
                return false;
    }
    return true;
}

} // namespace

FeedbackSettings FeedbackSettings::read(const QString &iniPath)
{
    FeedbackSettings s;
    const IniFile ini(iniPath);
    if (!ini.exists())
        return s;
    const auto take = [&](const char *key, QString &target) {
        const QString value = ini.readString(section(), QString::fromLatin1(key));
        if (!value.isEmpty())
            target = value;
    };
    take("FormUrl", s.formUrl);
    take("HomePage", s.homePage);
    take("ChatUrl", s.chatUrl);
    take("ChatUin", s.chatAccount);
    take("ChatSite", s.chatSite);
    return s;
}

bool FeedbackSettings::write(const QString &iniPath) const
{
    IniFile ini(iniPath);
    bool ok = ini.writeString(section(), QStringLiteral("FormUrl"), formUrl);
    ok = ini.writeString(section(), QStringLiteral("HomePage"), homePage) && ok;
    ok = ini.writeString(section(), QStringLiteral("ChatUrl"), chatUrl) && ok;
    ok = ini.writeString(section(), QStringLiteral("ChatUin"), chatAccount) && ok;
    ok = ini.writeString(section(), QStringLiteral("ChatSite"), chatSite) && ok;
    return ok;
}

QUrl FeedbackSettings::chatLink() const
{
    QUrl url(chatUrl);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("V"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("Uin"), chatAccount);
    query.addQueryItem(QStringLiteral("Site"), chatSite);
    query.addQueryItem(QStringLiteral("Menu"), QStringLiteral("yes"));
    url.setQuery(query);
    return url;
}

bool FeedbackSettings::isSafePostUrl(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    return isLoopbackHost(url.host());
}

bool FeedbackSettings::formConfigured() const
{
    const QUrl url(formUrl);
    const QString host = url.host().toLower();
    return isSafePostUrl(url) && host != QLatin1String("example") && !host.endsWith(QLatin1String(".example"));
}

} // namespace calvex
