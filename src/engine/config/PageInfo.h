#pragma once
// PageInfo: the [PageInfo] section, the page setup of the printed report: margins in millimetres,
// centring, orientation (1 portrait, anything else landscape), borders, extension to the page
// height and the grid line width in twips (applied only when above 0). Read each time a report is
// built and when the page-setup dialog opens; written by that dialog's OK.
#include <QString>

namespace calvex {

struct PageInfo {
    int up = 10;
    int down = 6;
    int left = 13;
    int right = 13;
    int header = 13;
    int footer = 6;
    int centerHorzAlign = 0;
    int centerVertAlign = 0;
    int orientation = 0;
    int bordersLine = 1;
    int extendPrint = 1;
    int lineTwips = 4;

    bool portrait() const { return orientation == 1; }

    // A margin outside 0..MaxMargin millimetres, or a line width above MaxLineTwips, counts as
    // damaged and gives that key's default.
    static constexpr int MaxMargin = 100;
    static constexpr int MaxLineTwips = 100;

    static PageInfo read(const QString &iniPath);
    // The dialog's OK: every key as an integer, a line width below 1 stored as 1.
    bool write(const QString &iniPath) const;
};

inline QString pageInfoSection() { return QStringLiteral("PageInfo"); }

} // namespace calvex
