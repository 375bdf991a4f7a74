/*
 * Turns a recovery record into a small JSON object and back, and builds and parses the file names
 * of the recovery folder. write goes through FileReplacer, so the record file is replaced whole or
 * left as it was. read turns down records that are too large, that are not a JSON object, or whose
 * snapshot name points out of the folder. sessionOf is the name parser that isRecordName and the
 * folder scans use to tell a run's files from anything else in the folder.
 */
#include "engine/recovery/RecoveryRecord.h"

#include "engine/config/ProgramFolder.h"
#include "engine/util/FileReplacer.h"

#include <QFile>
#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>

namespace calvex {

bool RecoveryRecord::write(const QString &file) const
{
    const QJsonObject object{
        {QStringLiteral("snapshot"), snapshotFile},
        {QStringLiteral("path"), originalPath},
        {QStringLiteral("caption"), caption},
        {QStringLiteral("time"), time.toString(Qt::ISODateWithMs)},
    };
    const QByteArray bytes = QJsonDocument(object).toJson();
    // Success is FileReplacer's result, so a refused write leaves any earlier record in place.
    return FileReplacer::replace(file, bytes).ok();
}

bool RecoveryRecord::read(const QString &file, RecoveryRecord &out)
{
    QFile in(file);
    // Files over 64 KiB are turned down before anything is read, so a large stray file in the
    // folder is never loaded whole.
    if (!in.open(QIODevice::ReadOnly) || in.size() > 64 * 1024)
        return false;
    const QJsonDocument doc = QJsonDocument::fromJson(in.readAll());
    if (!doc.isObject())
        return false;
    const QJsonObject object = doc.object();
    RecoveryRecord record;
    record.snapshotFile = object.value(QStringLiteral("snapshot")).toString();
    record.originalPath = object.value(QStringLiteral("path")).toString();
    record.caption = object.value(QStringLiteral("caption")).toString();
    // A missing or unparsable time gives an invalid QDateTime, and the read still succeeds.
    record.time = QDateTime::fromString(object.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
    // The snapshot must be a plain name of this folder: a record never leads elsewhere.
    if (record.snapshotFile.isEmpty() || record.snapshotFile.contains(u'/') || record.snapshotFile.contains(u'\\')
        || record.snapshotFile.startsWith(u'.'))
        return false;
    out = record;
    return true;
}

QString RecoveryRecord::defaultFolder()
{
    return programFile(QStringLiteral("恢复文件"));
}

QString RecoveryRecord::lockName(const QString &session)
{
    return session + QStringLiteral(".lock");
}

QString RecoveryRecord::recordName(const QString &session, int doc)
{
    // For session "17-42" and doc 3 this gives "17-42_3.rec"; snapshotName with generation 5 gives
    // "17-42_3_5.Fac".
    return QStringLiteral("%1_%2.rec").arg(session).arg(doc);
}

QString RecoveryRecord::snapshotName(const QString &session, int doc, int generation)
{
    return QStringLiteral("%1_%2_%3.Fac").arg(session).arg(doc).arg(generation);
}

bool RecoveryRecord::isRecordName(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".rec")) && !sessionOf(fileName).isEmpty();
}

QString RecoveryRecord::sessionOf(const QString &fileName)
{
    // Session ids are digits and dashes; anything else in the folder is left alone.
    qsizetype end = 0;
    // For example, "17-42_3.rec" stops at index 5 on '_' and gives "17-42"; "17-42.lock" stops on
    // '.' and passes because the rest is exactly ".lock"; "x17_3.rec" stops at 0 and gives empty.
    while (end < fileName.size() && (fileName[end].isDigit() || fileName[end] == u'-'))
        ++end;
    // An end of 0 means there is no id. An end at the name's length means digits and dashes with
    // no suffix, which is not one of the folder's names.
    if (end == 0 || end == fileName.size())
        return {};
    const QChar next = fileName[end];
    if (next != u'_' && fileName.mid(end) != QLatin1String(".lock"))
        return {};
    return fileName.left(end);
}

} // namespace calvex
