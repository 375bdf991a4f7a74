#pragma once
// ExcelValueText: how the workbook readers turn stored values into the texts a user sees. Numbers
// appear in the general form (at most 15 significant digits, no grouping, no trailing zeros, an
// exponent only for very large or small values); dates as "YYYY-MM-DD", date-times as
// "YYYY-MM-DD HH:MM:SS" and times as "HH:MM:SS", from the serial day numbers of either date system.
#include <QString>

namespace calvex {

class ExcelValueText {
public:
    enum class DateKind { None, Date, DateTime, Time };

    static QString general(double value);
    // Serial day number (days since the start of the workbook's date system, fraction = time of day).
    static QString date(double serial, DateKind kind, bool date1904);
    // What a number format shows a serial as: a date, a time, both, or a plain number.
    static DateKind dateKindOfFormat(int numberFormatId, const QString &formatCode);
};

} // namespace calvex
