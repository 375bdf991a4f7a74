#pragma once
// FileErrorText: the message for a file that could not be opened, read or written, in the program's
// own words for the common causes — the file does not exist, it is a folder, no permission, the disk
// is full — instead of the system's English text. Reading finds the cause from the file system as it
// stands; writing takes it from what the write ran into (FileReplacer).
#include <QString>

class QFileDevice;

namespace calvex {

struct WriteResult;

namespace FileErrorText {

QString readFailed(const QString &path, const QFileDevice *file = nullptr);
QString writeFailed(const QString &path, const WriteResult &result);

} // namespace FileErrorText
} // namespace calvex
