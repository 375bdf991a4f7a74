#include "engine/gridfile/TZcNumberFormats.h"

#include <QHash>

namespace calvex::TZcNumberFormats {

namespace {
const char *const kBuiltIn[BuiltInCount] = {
    "", "0", "0.00", "#,##0", "#,##0.00",
    "_($#,##0_);($#,##0)", "_($#,##0_);[Red]($#,##0)", "_($#,##0.00_);($#,##0.00)",
    "_($#,##0.00_);[Red]($#,##0.00)",
    "0%", "0.00%", "0.00E+00", "# ?/?", "# ?\?/??",
    "m/d/yy", "d-mmm-y", "d-mmm", "mmmm-yy", "h:mm AM/PM", "h:mm:ss AM/PM", "h:mm", "h:mm:SS", "m/d/yy h:mm",
    "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    "#,##0_);(#,##0)", "#,##0_);[Red](#,##0)", "#,##0.00_);(#,##0.00)", "#,##0.00_);[Red](#,##0.00)",
    "_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)",
    "_($* #,##0_);_($* (#,##0);_($* \"-\"_);_(@_)",
    "_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"??_);_(@_)",
    "_($* #,##0.00_);_($* (#,##0.00);_($* \"-\"??_);_(@_)",
    "mm:ss", "[h]:mm:ss", "mm:ss.0", "# #0.0E+0", "@",
};
} // namespace

QString builtIn(int n)
{
    return n >= 0 && n < BuiltInCount ? QString::fromLatin1(kBuiltIn[n]) : QString();
}

int builtInNumber(const QString &text)
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        for (int n = BuiltInCount - 1; n >= 1; --n)
            if (kBuiltIn[n][0])
                h.insert(QString::fromLatin1(kBuiltIn[n]), n);
        return h;
    }();
    return text.isEmpty() ? -1 : index.value(text, -1);
}

} // namespace calvex::TZcNumberFormats
