#pragma once
// ExcelNumberFormat: the text a spreadsheet shows for a number under a cell's number format, so that an
// import takes "2.50", "15%", "1,234.00" or "2024年3月5日" as the worksheet shows them.
//
// A format code has up to four sections separated by ";" (positive, negative, zero, text); a negative
// number under a format of two or more sections takes the second section without its minus sign.
// Understood: digit placeholders 0 # ?, the decimal point, thousands separators and the scaling commas
// after the last digit, %, scientific E+/E-, quoted and backslash literals, [colour] and [$¥-804]
// locale brackets (the currency symbol kept), the padding codes _x and *x (they only align, and show
// nothing here), and the date and time codes y m d h s, AM/PM, 上午/下午, aaa/aaaa, [h] [m] [s] and
// fractions of a second. Month and weekday names are Chinese, as a Chinese spreadsheet shows them.
// Built-in formats use their Chinese forms (14 is "yyyy/m/d"). General, "@", fractions ("# ?/?")
// and conditional sections ("[>100]") show the general form.
#include <QString>

namespace calvex {

class ExcelNumberFormat {
public:
    // The code of a built-in format id; empty for General and for ids without a fixed code.
    static QString builtInCode(int id);
    // The shown text of `value` under format `id` with `code` (a custom code; empty: the built-in one).
    static QString format(double value, int id, const QString &code, bool date1904);
};

} // namespace calvex
