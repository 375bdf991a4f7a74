#pragma once
// FileErrorText: the message for a file that could not be opened, read or written, in the program's
// own words for the common causes — the file does not exist, it is a folder, no permission, the disk
// is full — instead of the system's English text. The cause is found from the file system as it
// stands and from the device's error (a full disk reports a resource error).
#include <QString>

class QFileDevice;

namespace calvex::FileErrorText {

QString readFailed(const QString &path, const QFileDevice *file = nullptr);
QString writeFailed(const QString &path, const QFileDevice *file = nullptr);

} // namespace calvex::FileErrorText
