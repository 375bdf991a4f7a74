#include "engine/config/UpdateFeed.h"

#include "engine/config/IniFile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

namespace calvex {

QString UpdateFeed::configuredUrl(const QString &iniPath)
{
    const IniFile ini(iniPath);
    if (!ini.exists())
        return QString();
    return ini.readString(QStringLiteral("system"), QStringLiteral("UpdateURL")).trimmed();
}

bool UpdateFeed::isAllowedUrl(const QUrl &url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

bool UpdateFeed::parse(const QByteArray &json, UpdateFeed *feed, QString *error)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isObject()) {
        *error = QStringLiteral("升级信息无法识别：不是有效的 JSON。");
        return false;
    }
    const QJsonObject o = doc.object();
    UpdateFeed f;
    f.version = o.value(QStringLiteral("version")).toString().trimmed();
    f.notes = o.value(QStringLiteral("notes")).toString();
    f.url = QUrl(o.value(QStringLiteral("url")).toString().trimmed());
    f.sha256 = o.value(QStringLiteral("sha256")).toString().trimmed().toLower();
    static const QRegularExpression dotted(QStringLiteral("^\\d+(\\.\\d+)*$"));
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    if (!dotted.match(f.version).hasMatch())
        *error = QStringLiteral("升级信息无法识别：版本号无效。");
    else if (!isAllowedUrl(f.url))
        *error = QStringLiteral("升级信息无法识别：下载地址必须是 https 地址。");
    else if (!hex.match(f.sha256).hasMatch())
        *error = QStringLiteral("升级信息无法识别：SHA-256 校验值无效。");
    else {
        *feed = f;
        return true;
    }
    return false;
}

int UpdateFeed::compareVersions(const QString &a, const QString &b)
{
    const QStringList x = a.split(u'.'), y = b.split(u'.');
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i) {
        const qlonglong p = i < x.size() ? x[i].toLongLong() : 0;
        const qlonglong q = i < y.size() ? y[i].toLongLong() : 0;
        if (p != q)
            return p < q ? -1 : 1;
    }
    return 0;
}

} // namespace calvex
