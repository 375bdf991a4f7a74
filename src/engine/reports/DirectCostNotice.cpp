#include "engine/reports/DirectCostNotice.h"

#include <QStringList>

namespace calvex::DirectCostNotice {

QString unreadablePrices(const QList<int> &rows)
{
    if (rows.isEmpty())
        return QString();
    QStringList numbers;
    for (int r : rows)
        numbers << QString::number(r);
    return QStringLiteral("第%1行的合价不是有效的数值，已按0计入合计。").arg(numbers.join(u'、'));
}

} // namespace calvex::DirectCostNotice
