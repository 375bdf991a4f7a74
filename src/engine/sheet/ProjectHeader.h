#pragma once
// ProjectHeader: the project header string kept in cell (11, 0) of every sheet, eight fields joined
// by "|": project name, client, prepared by, report title, three print flags, quantity format.
// Reading is tolerant: missing fields are empty, missing flags "0", a missing or empty format
// "0.######"; extra fields are ignored.
#include <QString>

namespace calvex {

class Sheet;

struct ProjectHeader {
    QString projectName;
    QString client;
    QString preparedBy;
    QString reportTitle = QStringLiteral("工程量计算表");
    QString printClient = QStringLiteral("0");
    QString printPreparedBy = QStringLiteral("0");
    QString printDate = QStringLiteral("0");
    QString quantityFormat = QStringLiteral("0.######");

    static constexpr int kCol = 11, kRow = 0;
    static QString newSheetText() { return QStringLiteral("|||工程量计算表|0|0|0|0.######"); }

    static ProjectHeader split(const QString &text);
    QString join() const;

    static ProjectHeader read(const Sheet &sheet);
    void write(Sheet &sheet) const;
};

} // namespace calvex
