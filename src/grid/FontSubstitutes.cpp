#include "grid/FontSubstitutes.h"

#include <QHash>
#include <QStringList>

namespace calvex {

namespace {

enum class Kind { Song, Hei, Latin, Other };

const char *const kSongNames[] = {"宋体", "新宋体", "SimSun", "NSimSun", "仿宋", "仿宋_GB2312", "FangSong", "楷体", "楷体_GB2312", "KaiTi"};
const char *const kHeiNames[] = {"黑体", "SimHei", "微软雅黑", "Microsoft YaHei", "幼圆"};
const char *const kLatinNames[] = {"MS Sans Serif", "Tahoma", "Arial", "Microsoft Sans Serif"};

const QString kUMing = QStringLiteral("AR PL UMing CN");
const QString kZenHei = QStringLiteral("WenQuanYi Zen Hei");

// The kind of face a family name stands for; the screen's Noto CJK faces print as their kind too.
Kind kindOf(const QString &family)
{
    static const QHash<QString, Kind> kinds = [] {
        QHash<QString, Kind> h;
        for (const char *n : kSongNames)
            h.insert(QString::fromUtf8(n).toCaseFolded(), Kind::Song);
        for (const char *n : kHeiNames)
            h.insert(QString::fromUtf8(n).toCaseFolded(), Kind::Hei);
        for (const char *n : kLatinNames)
            h.insert(QString::fromUtf8(n).toCaseFolded(), Kind::Latin);
        return h;
    }();
    const QString key = family.toCaseFolded();
    if (const auto it = kinds.constFind(key); it != kinds.constEnd())
        return *it;
    if (key.startsWith(QLatin1String("noto serif cjk")) || key.startsWith(QLatin1String("ar pl")))
        return Kind::Song;
    if (key.startsWith(QLatin1String("noto sans cjk")) || key.startsWith(QLatin1String("wenquanyi")))
        return Kind::Hei;
    if (key == QLatin1String("dejavu sans"))
        return Kind::Latin;
    return Kind::Other;
}

} // namespace

void installFontSubstitutes()
{
    const QStringList serifCjk{QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")};
    const QStringList sansCjk{QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Serif CJK SC")};
    for (const char *name : kSongNames)
        QFont::insertSubstitutions(QString::fromUtf8(name), serifCjk);
    for (const char *name : kHeiNames)
        QFont::insertSubstitutions(QString::fromUtf8(name), sansCjk);
    for (const char *name : kLatinNames)
        QFont::insertSubstitutions(QString::fromUtf8(name), {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")});
}

QFont printFont(const QFont &font)
{
    QFont f = font;
    switch (kindOf(font.family())) {
    case Kind::Song: f.setFamilies({kUMing, kZenHei}); break;
    case Kind::Hei: f.setFamilies({kZenHei, kUMing}); break;
    case Kind::Latin: f.setFamilies({QStringLiteral("DejaVu Sans"), kZenHei, kUMing}); break;
    // Another face prints as itself where it is installed; Chinese it lacks comes from the Song face.
    case Kind::Other: f.setFamilies({font.family(), kUMing, kZenHei}); break;
    }
    return f;
}

} // namespace calvex
