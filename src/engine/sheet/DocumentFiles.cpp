#include "engine/sheet/DocumentFiles.h"

#include "engine/config/ProgramFolder.h"
#include "engine/config/Settings.h"
#include "engine/gridfile/TZcError.h"
#include "engine/gridfile/TZcGridFile.h"
#include "engine/sheet/ProjectHeader.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/SheetDocument.h"
#include "engine/sheet/SheetHost.h"
#include "engine/util/FileReplacer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

namespace calvex::DocumentFiles {

QString companionPath(const QString &path)
{
    return path + u'~';
}

QString saveFailedMessage()
{
    return QStringLiteral("对不起，保存文件突发异常，请重新再点击保存?异常代码：10001");
}

QString saveFailedCause(const TZcGridFile &file)
{
    return file.writeResult().ok() ? file.errorString() : file.writeResult().cause();
}

QString saveFailedMessage(const QString &cause)
{
    return cause.isEmpty() ? saveFailedMessage() : saveFailedMessage() + u'\n' + cause;
}

bool SaveGridToFile(Sheet &sheet, const QString &path, const Settings &settings, SheetHost *host,
                    const QString &backupFolder, const QDateTime &now)
{
    const QString companion = companionPath(path);
    if (QFile::exists(companion)) // make it writable again
        QFile::setPermissions(companion, QFile::permissions(companion) | QFileDevice::WriteOwner);
    // The message names the cause: what the disk said, or why the sheet could not be written.
    TZcGridFile file(sheet);
    std::optional<QString> cause;
    if (!file.SaveToFile(companion, true))
        cause = saveFailedCause(file);
    else if (const WriteResult copied = FileReplacer::copy(companion, path); !copied.ok())
        cause = copied.cause();
    if (cause) {
        if (host)
            host->message(saveFailedMessage(*cause));
        return false;
    }
    CreateBackup(path, settings, backupFolder, now);
    return true;
}

QString backupFileName(const QString &path, const QDateTime &now)
{
    const QString name = QFileInfo(path).fileName();
    return name.left(std::max<qsizetype>(0, name.size() - 4)) + now.toString(QStringLiteral("yyyyMMddHHmmss"))
        + QStringLiteral(".Fac");
}

// The newest backup of the document saved at `path` in `folder` (by the time in its name), or an
// empty string.
static QString newestBackup(const QString &folder, const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const QString stem = name.left(std::max<qsizetype>(0, name.size() - 4));
    const QRegularExpression pattern(QStringLiteral("^") + QRegularExpression::escape(stem)
                                     + QStringLiteral("\\d{14}\\.Fac$"));
    QString newest;
    for (const QString &entry : QDir(folder).entryList(QDir::Files))
        if (entry > newest && pattern.match(entry).hasMatch())
            newest = entry; // same length: the greater name is the later time
    return newest.isEmpty() ? QString() : QDir(folder).filePath(newest);
}

static bool sameBytes(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    if (fa.size() != fb.size() || !fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    while (!fa.atEnd()) {
        if (fa.read(1 << 16) != fb.read(1 << 16))
            return false;
    }
    return true;
}

bool CreateBackup(const QString &path, const Settings &settings, const QString &backupFolder, const QDateTime &now)
{
    if (settings.createBak != 1)
        return false;
    const QString folder = backupFolder.isEmpty() ? programFile(QStringLiteral("备份工程")) : backupFolder;
    if (!QDir().mkpath(folder))
        return false;
    // A save that changed nothing (auto-save runs whether or not anything changed) would add one
    // identical copy per tick: the newest backup already holds these bytes.
    const QString newest = newestBackup(folder, path);
    if (!newest.isEmpty() && sameBytes(newest, path))
        return true;
    return FileReplacer::copy(path, QDir(folder).filePath(backupFileName(path, now))).ok();
}

void SetRichFormulaCells(Sheet &sheet)
{
    if (sheet.colCount() <= Col::Formula)
        return;
    for (int r = sheet.fixedRows(); r < sheet.rowCount(); ++r)
        sheet.setCellType(Col::Formula, r, CellType::TextBox);
}

OpenOutcome openInto(SheetDocument &doc, const QString &path, SheetHost *host)
{
    Sheet &sheet = doc.sheet();
    const TZcLoadResult result = TZcGridFile(sheet).LoadFromFile(path, 0, false);
    if (host && !result.ok())
        host->message(result.message.isEmpty() ? TZcError::invalidFile().message() : result.message);
    else if (host && !result.sheetRead)
        host->message(TZcError::invalidFile().message());
    if (result.status == TZcLoadResult::Failed || !result.sheetRead)
        return OpenOutcome::Unreadable;
    SetRichFormulaCells(sheet);
    doc.quantityFormat = ProjectHeader::read(sheet).quantityFormat;
    doc.modified = 0;
    return result.ok() ? OpenOutcome::Whole : OpenOutcome::Damaged;
}

QString backupDamagedOriginal(const QString &path, const QString &backupFolder, const QDateTime &now)
{
    const QString folder = backupFolder.isEmpty() ? programFile(QStringLiteral("备份工程")) : backupFolder;
    if (!QDir().mkpath(folder))
        return QString();
    const QString name = QFileInfo(path).fileName();
    const QString target = QDir(folder).filePath(name.left(std::max<qsizetype>(0, name.size() - 4))
                                                 + QStringLiteral("-损坏原件-")
                                                 + now.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".Fac"));
    return FileReplacer::copy(path, target).ok() ? target : QString();
}

void setProjectNameFromFile(Sheet &sheet, const QString &path)
{
    // Only field 0 changes, and only when it holds no name; every other field stays as it stands,
    // however many there are.
    QStringList fields = sheet.text(ProjectHeader::kCol, ProjectHeader::kRow).split(u'|');
    if (!fields[0].trimmed().isEmpty())
        return;
    const QString name = QFileInfo(path).fileName();
    fields[0] = name.left(std::max<qsizetype>(0, name.size() - 4));
    sheet.beginUpdate();
    sheet.setText(ProjectHeader::kCol, ProjectHeader::kRow, fields.join(u'|'));
    sheet.endUpdate();
}

void removeCompanion(const QString &path)
{
    QFile::remove(companionPath(path));
}

} // namespace calvex::DocumentFiles
