#pragma once
// RecoveryRecord: what the recovery folder knows about one snapshot besides the sheet itself — the
// snapshot file it describes, the document's original path (empty while it has never been saved),
// the window caption and when the snapshot was taken. Kept as a small UTF-8 JSON file beside the
// snapshot and always written after the snapshot it names, so a record never names a file that is
// still being written.
//
// The file names of the folder live here too: per running program a lock "<id>.lock", per document
// a record "<id>_<doc>.rec" and its snapshot "<id>_<doc>_<generation>.Fac".
#include <QDateTime>
#include <QString>

namespace calvex {

struct RecoveryRecord {
    QString snapshotFile; // file name inside the recovery folder
    QString originalPath;
    QString caption;
    QDateTime time;

    bool operator==(const RecoveryRecord &) const = default;

    // Safe write (temporary file, flush, rename); false when the disk refuses.
    bool write(const QString &file) const;
    // False when the file is missing, unreadable or not a record.
    static bool read(const QString &file, RecoveryRecord &out);

    // "恢复文件" in the program folder.
    static QString defaultFolder();
    static QString lockName(const QString &session);
    static QString recordName(const QString &session, int doc);
    static QString snapshotName(const QString &session, int doc, int generation);
    static bool isRecordName(const QString &fileName);
    // The program run a file of the folder belongs to (empty for files that are not ours).
    static QString sessionOf(const QString &fileName);
};

} // namespace calvex
