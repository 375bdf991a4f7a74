#include "grid/FontSubstitutes.h"

#include <QFont>
#include <QStringList>

namespace calvex {

void installFontSubstitutes()
{
    const QStringList serifCjk{QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")};
    const QStringList sansCjk{QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Serif CJK SC")};
    for (const char *name : {"宋体", "新宋体", "SimSun", "NSimSun", "仿宋", "仿宋_GB2312", "FangSong", "楷体", "楷体_GB2312", "KaiTi"})
        QFont::insertSubstitutions(QString::fromUtf8(name), serifCjk);
    for (const char *name : {"黑体", "SimHei", "微软雅黑", "Microsoft YaHei", "幼圆"})
        QFont::insertSubstitutions(QString::fromUtf8(name), sansCjk);
    for (const char *name : {"MS Sans Serif", "Tahoma", "Arial", "Microsoft Sans Serif"})
        QFont::insertSubstitutions(QString::fromUtf8(name), {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")});
}

} // namespace calvex
