#pragma once
// DirectCostNotice: the one message shown when the direct cost bill met 合价 texts that are not
// numbers. The bill still opens; those prices count as 0 and the message names their sheet rows.
#include <QList>
#include <QString>

namespace calvex::DirectCostNotice {

// Empty when `rows` is empty.
QString unreadablePrices(const QList<int> &rows);

} // namespace calvex::DirectCostNotice
