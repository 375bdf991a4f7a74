#pragma once
// FileReplacer: the one way the program writes a file. The new content goes into a temporary file in
// the folder of the file it replaces; only when every byte was written, flushed, checked and synced
// to the disk is the temporary file renamed over the target. At every instant the target is the old
// or the new complete file; on any failure the old file stays as it was and the temporary file is
// removed.
//
// A symbolic link is followed: the file it points to is replaced in that file's folder and the link
// stays a link. A target that exists but is not a regular file (a folder, a device, a pipe, a socket)
// is refused and never replaced, whoever runs the program. A failure says why in the program's own
// words (磁盘已满, 没有权限, 文件正被其他程序使用, 路径不存在 …).
//
// The device handed to the writer keeps the first failure: a writer that ignores a failed write
// cannot get its file taken for complete.
#include <QString>

#include <functional>
#include <memory>

class QIODevice;

namespace calvex {

// Why a file could not be written.
enum class WriteFault {
    None,
    DiskFull,       // no room left on the disk (or the user's quota)
    NoPermission,   // the folder or the file may not be written
    ReadOnlyDisk,   // the disk is mounted read-only
    InUse,          // another program holds the file
    NoPath,         // the folder does not exist
    IsFolder,       // a folder stands where the file should be
    NotRegularFile, // a device, pipe or socket stands there
    NameTooLong,    // the file name or path is too long
    DeviceError,    // the disk reported a read or write error
    WriterFailed,   // the content itself could not be made
    Other,          // any other error of the system (its code in WriteResult::systemError)
};

struct WriteResult {
    WriteFault fault = WriteFault::None;
    int systemError = 0; // errno (GetLastError on Windows) of the failed call, 0 when none
    bool ok() const { return fault == WriteFault::None; }
    // The cause in a few words ("磁盘已满"), empty when the write succeeded.
    QString cause() const;
};

class FileReplacer {
public:
    explicit FileReplacer(const QString &target);
    ~FileReplacer(); // an open, uncommitted replacement is abandoned
    FileReplacer(const FileReplacer &) = delete;
    FileReplacer &operator=(const FileReplacer &) = delete;

    // Resolves the target, refuses what may not be replaced and creates the temporary file.
    bool open();
    // Where the content goes; valid between open() and commit()/cancel().
    QIODevice *device() const;
    // Writes out what is buffered, checks that every byte reached the file, syncs it to the disk and
    // renames it over the target. False (and the temporary file removed) on any failure.
    bool commit();
    // Drops the temporary file; the target stays as it was.
    void cancel();

    const WriteResult &result() const { return m_result; }
    // The file that is (or was) replaced: the target with its links followed.
    QString resolvedTarget() const { return m_resolved; }

    // The whole replacement: `write` fills the device. When it returns false without a failure of the
    // device the result is WriterFailed.
    static WriteResult replace(const QString &target, const std::function<bool(QIODevice &)> &write);
    static WriteResult replace(const QString &target, const QByteArray &bytes);
    // Replaces `target` by a copy of `source`. A source that cannot be read gives WriterFailed.
    static WriteResult copy(const QString &source, const QString &target);

    // The file a path names once its symbolic links are followed (the path itself when it is none).
    static QString followLinks(const QString &path);

private:
    void fail(WriteFault fault, int systemError = 0);

    class Output;
    QString m_target;
    QString m_resolved;
    QString m_temp;
    std::unique_ptr<Output> m_out;
    WriteResult m_result;
};

} // namespace calvex
