#pragma once
// 在线升级: the update feed. Its address is the key UpdateURL of [system] in ZorqConfig.ini, empty by
// default (no network access at all then). The feed is a small JSON object fetched over https only:
//   {"version": "2.70", "notes": "…", "url": "https://…/calvex-2.70.exe", "sha256": "64 hex digits"}
// The program compares versions and shows the notes and the download address with its SHA-256; it
// never downloads or runs anything by itself.
#include <QByteArray>
#include <QString>
#include <QUrl>

namespace calvex {

struct UpdateFeed {
    QString version;
    QString notes;
    QUrl url;
    QString sha256;

    // The configured feed address (trimmed), empty when none is set.
    static QString configuredUrl(const QString &iniPath);
    // Only https addresses are fetched.
    static bool isAllowedUrl(const QUrl &url);
    // Reads a feed; false with *error (Chinese, for the user) when it is not one: not JSON, a field
    // missing, a version that is not dotted numbers, a download address that is not https, a SHA-256
    // that is not 64 hex digits.
    static bool parse(const QByteArray &json, UpdateFeed *feed, QString *error);
    // <0, 0, >0 as a is older than, the same as, newer than b ("2.69" < "2.70" < "2.100"; missing
    // parts count 0).
    static int compareVersions(const QString &a, const QString &b);
    // The largest feed read (a feed is a few hundred bytes).
    static constexpr qint64 kMaxBytes = 64 * 1024;
};

} // namespace calvex
