#pragma once
// What a killed program leaves in the recovery folder, built by hand: a record naming a snapshot
// (a small sheet holding `name` in the item-name cell of row 1, or a sheet of the test's own), a
// half-written temporary file beside it, and no lock. Shared by the engine and window tests of recovery.
#include "engine/gridfile/TZcGridFile.h"
#include "engine/recovery/RecoveryRecord.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/Sheet.h"

#include <QDir>
#include <QFile>

namespace calvex::test {

// The same with a whole sheet of the test's own as the snapshot.
inline bool leaveSheet(const QString &folder, const QString &session, int doc, const QString &caption,
                       const QString &originalPath, Sheet &sheet, const QDateTime &time)
{
    QDir().mkpath(folder);
    const RecoveryRecord record{RecoveryRecord::snapshotName(session, doc, 4), originalPath, caption, time};
    if (!TZcGridFile(sheet).SaveToFile(QDir(folder).filePath(record.snapshotFile))
        || !record.write(QDir(folder).filePath(RecoveryRecord::recordName(session, doc))))
        return false;
    QFile half(QDir(folder).filePath(RecoveryRecord::snapshotName(session, doc, 5) + QStringLiteral(".aBc123")));
    return half.open(QIODevice::WriteOnly) && half.write("half") == 4;
}

inline bool leaveRun(const QString &folder, const QString &session, int doc, const QString &caption,
                     const QString &originalPath, const QString &name, const QDateTime &time)
{
    Sheet sheet(12, 3);
    sheet.setText(Col::Name, 1, name);
    return leaveSheet(folder, session, doc, caption, originalPath, sheet, time);
}

} // namespace calvex::test
