#include "engine/excel/ExcelValueText.h"

#include <QDate>
#include <algorithm>
#include <cmath>

namespace calvex {

QString ExcelValueText::general(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("#NUM!");
    if (value == 0)
        return QStringLiteral("0");
    const double magnitude = std::fabs(value);
    if (magnitude < 1e15 && value == std::floor(value))
        return QString::number(qint64(value));
    if (magnitude >= 1e-9 && magnitude < 1e15) {
        const int exponent = int(std::floor(std::log10(magnitude)));
        QString s = QString::number(value, 'f', std::clamp(14 - exponent, 0, 24));
        if (s.contains(u'.')) {
            while (s.endsWith(u'0'))
                s.chop(1);
            if (s.endsWith(u'.'))
                s.chop(1);
        }
        return s;
    }
    return QString::number(value, 'g', 15).toUpper();
}

QString ExcelValueText::date(double serial, DateKind kind, bool date1904)
{
    if (kind == DateKind::None || !std::isfinite(serial) || serial < 0 || serial >= 2958466)
        return general(serial);
    qint64 days = qint64(std::floor(serial));
    qint64 seconds = qint64(std::llround((serial - double(days)) * 86400.0));
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    const QString time = QStringLiteral("%1:%2:%3")
                             .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                             .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                             .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (kind == DateKind::Time)
        return time;
    QString day;
    if (date1904) {
        day = QDate(1904, 1, 1).addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
    } else if (days == 0) {
        day = QStringLiteral("1900-01-00"); // as the 1900 date system shows serial 0
    } else if (days == 60) {
        day = QStringLiteral("1900-02-29"); // the 1900 system's leap day that never was
    } else {
        day = QDate(1899, 12, days < 60 ? 31 : 30).addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
    }
    return kind == DateKind::Date ? day : day + u' ' + time;
}

ExcelValueText::DateKind ExcelValueText::dateKindOfFormat(int id, const QString &code)
{
    if (code.isEmpty()) {
        if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 58))
            return DateKind::Date;
        if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47))
            return DateKind::Time;
        if (id == 22)
            return DateKind::DateTime;
        return DateKind::None;
    }
    if (code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return DateKind::None;
    bool date = false, time = false, month = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i].toLower();
        if (c == u';')
            break; // the first section decides
        if (c == u'"') {
            const qsizetype close = code.indexOf(u'"', i + 1);
            if (close < 0)
                break;
            i = close;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // the next character is literal (or a padding character)
        } else if (c == u'[') {
            const qsizetype close = code.indexOf(u']', i + 1);
            if (close < 0)
                break;
            const QString inside = code.mid(i + 1, close - i - 1).toLower();
            if (!inside.isEmpty() && (inside[0] == u'h' || inside[0] == u'm' || inside[0] == u's'))
                time = true; // elapsed time [h] [mm] [ss]
            i = close;
        } else if (c == u'y' || c == u'd') {
            date = true;
        } else if (c == u'h' || c == u's') {
            time = true;
        } else if (c == u'm') {
            month = true;
        }
    }
    if (month && !time)
        date = true; // "m" next to a time means minutes, otherwise months
    if (date && time)
        return DateKind::DateTime;
    if (date)
        return DateKind::Date;
    return time ? DateKind::Time : DateKind::None;
}

} // namespace calvex
