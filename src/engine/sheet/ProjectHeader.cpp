#include "engine/sheet/ProjectHeader.h"
#include "engine/sheet/Sheet.h"

#include <QStringList>

namespace calvex {

ProjectHeader ProjectHeader::split(const QString &text)
{
    const QStringList f = text.split(u'|'); // empty fields kept
    auto field = [&](int i, const QString &fallback) { return i < f.size() ? f[i] : fallback; };
    ProjectHeader h;
    h.projectName = field(0, QString());
    h.client = field(1, QString());
    h.preparedBy = field(2, QString());
    h.reportTitle = field(3, QString());
    h.printClient = field(4, QStringLiteral("0"));
    h.printPreparedBy = field(5, QStringLiteral("0"));
    h.printDate = field(6, QStringLiteral("0"));
    h.quantityFormat = field(7, QString());
    if (h.quantityFormat.isEmpty())
        h.quantityFormat = QStringLiteral("0.######");
    return h;
}

QString ProjectHeader::join() const
{
    return QStringList{projectName, client, preparedBy, reportTitle, printClient, printPreparedBy, printDate,
                       quantityFormat}
        .join(u'|');
}

ProjectHeader ProjectHeader::read(const Sheet &sheet)
{
    return split(sheet.text(kCol, kRow));
}

void ProjectHeader::write(Sheet &sheet) const
{
    if (sheet.isValid(kCol, kRow))
        sheet.setText(kCol, kRow, join());
}

} // namespace calvex
