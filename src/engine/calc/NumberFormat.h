#pragma once
// NumberFormat: writes extended numbers with a picture format such as "0.######", "0.###", "0.00" or
// "#,##0.00", the way every quantity, price and calculator result of the program is shown.
//
// Rounding rule: the number is first taken to 18 significant decimal digits (its decimal value as an
// extended holds it), and that decimal is rounded half away from zero at the last place the picture
// shows. So 0.0005 with "0.###" gives 0.001 and 2.675 with "0.00" gives 2.68, although neither is
// exact in binary. A result that rounds to zero is written without a minus sign.
//
// Picture syntax: "0" digit always shown, "#" digit shown when significant, the first "." the decimal
// point, "," anywhere before it groups thousands, "E+"/"E-" (or "e+"/"e-") followed by "0"s a
// scientific format, text in single or double quotes and any other character literal, and up to three
// sections "positive;negative;zero" (an empty section falls back to the first). Numbers of more than 18
// integer digits, and an empty picture, use the general 15-digit form (FloatToStr), e.g. "1E20".
#include <QString>
#include <vector>

namespace calvex {

class NumberFormat {
public:
    explicit NumberFormat(const QString &picture = QStringLiteral("0.######"));

    const QString &picture() const { return m_picture; }
    QString format(long double value) const;

    // One-off formatting with a picture (the last pictures used are kept parsed).
    static QString format(const QString &picture, long double value);
    // The general form with `precision` significant digits: fixed notation when the number has at
    // most `precision` integer digits and is at least 0.0001, else d.dddE[-]x.
    static QString general(long double value, int precision = 15);
    // The 18 significant digits every format rounds from, as "d.ddddddddddddddddde+XX" (finite,
    // non-negative values; the same text as the C++ library's scientific conversion).
    static QString significantDigits(long double value);

private:
    struct Section {
        QString text;          // the section's picture
        bool empty = true;
        int intPlaces = 0;     // digit placeholders before the decimal point
        int minInt = 0;        // integer digits always shown (from the first "0")
        int decPlaces = 0;     // digit placeholders after the decimal point
        int minDec = 0;        // decimals always shown (up to the last "0")
        bool thousands = false;
        bool scientific = false;
        bool plain = false;    // only placeholders and one decimal point, as "0.######"
    };
    static Section scan(const QString &text);
    QString formatSection(const Section &s, long double absValue, bool minus, bool *roundsToZero) const;

    QString m_picture;
    std::vector<Section> m_sections;
};

} // namespace calvex
