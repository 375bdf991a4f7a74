#pragma once
// What a killed program leaves in the recovery folder, built by hand: a record naming a snapshot
// (a small sheet holding `name` in the item-name cell of row 1), a half-written temporary file
// beside it, and no lock. Shared by the engine and window tests of recovery.
#include "engine/gridfile/TZcGridFile.h"
#include "engine/recovery/RecoveryRecord.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/Sheet.h"

#include <QDir>
#include <QFile>

namespace calvex::test {

inline bool leaveRun(const QString &folder, const QString &session, int doc, const QString &caption,
                     const QString &originalPath, const QString &name, const QDateTime &time)
{
    QDir().mkpath(folder);
    Sheet sheet(12, 3);
    sheet.setText(Col::Name, 1, name);
    const RecoveryRecord record{RecoveryRecord::snapshotName(session, doc, 4), originalPath, caption, time};
    if (!TZcGridFile(sheet).SaveToFile(QDir(folder).filePath(record.snapshotFile))
        || !record.write(QDir(folder).filePath(RecoveryRecord::recordName(session, doc))))
        return false;
    QFile half(QDir(folder).filePath(RecoveryRecord::snapshotName(session, doc, 5) + QStringLiteral(".aBc123")));
    return half.open(QIODevice::WriteOnly) && half.write("half") == 4;
}

} // namespace calvex::test
