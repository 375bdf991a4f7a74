#pragma once
// ReportFormat: the [ReportFormat] section, fonts and row heights of the printed report. Font sizes
// are stored as text and may carry decimals ("10.5"); a size that is no number, or outside
// (0, MaxFontSize], gives its default, as an empty font name and a height outside 1..MaxRowHeight do.
// Read each time a report is built and when the page-setup dialog opens; written by that dialog's OK.
#include <QString>

namespace calvex {

struct ReportFormat {
    QString captionFont = QStringLiteral("黑体");
    double captionSize = 14;
    QString contentFont = QStringLiteral("宋体");   // body, page header and footer
    double contentSize = 10;
    QString headFont = QStringLiteral("宋体");      // column-title row
    double headSize = 10;
    int headRowHeight = 21;                         // pixels
    int contentHeight = 20;                         // pixels

    static constexpr double MaxFontSize = 200;
    static constexpr int MaxRowHeight = 500;

    static ReportFormat read(const QString &iniPath);
    // The dialog's OK: sizes and font names as text, heights as integers.
    bool write(const QString &iniPath) const;

    // A size as the dialog shows and stores it: "14", "10.5".
    static QString sizeText(double size);
};

inline QString reportFormatSection() { return QStringLiteral("ReportFormat"); }

} // namespace calvex
