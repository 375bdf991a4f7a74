#include "engine/util/FileReplacer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>

#include <algorithm>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace calvex {

QString WriteResult::cause() const
{
    switch (fault) {
    case WriteFault::None: return {};
    case WriteFault::DiskFull: return QStringLiteral("磁盘已满");
    case WriteFault::NoPermission: return QStringLiteral("没有权限");
    case WriteFault::ReadOnlyDisk: return QStringLiteral("磁盘为只读");
    case WriteFault::InUse: return QStringLiteral("文件正被其他程序使用");
    case WriteFault::NoPath: return QStringLiteral("路径不存在");
    case WriteFault::IsFolder: return QStringLiteral("目标是文件夹");
    case WriteFault::NotRegularFile: return QStringLiteral("目标不是普通文件");
    case WriteFault::NameTooLong: return QStringLiteral("文件名太长");
    case WriteFault::DeviceError: return QStringLiteral("磁盘读写错误");
    case WriteFault::WriterFailed: return QStringLiteral("无法生成文件内容");
    case WriteFault::Other: break;
    }
    return QStringLiteral("系统错误（代码 %1）").arg(systemError);
}

namespace {

constexpr qint64 kBufferSize = 64 * 1024;

// The few calls of the operating system a replacement needs, each giving 0 or the system's error.
#ifdef Q_OS_WIN
using Handle = HANDLE;
const Handle kNoHandle = INVALID_HANDLE_VALUE;

std::wstring native(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

WriteFault faultOf(int error)
{
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return WriteFault::DiskFull;
    case ERROR_ACCESS_DENIED: return WriteFault::NoPermission;
    case ERROR_WRITE_PROTECT: return WriteFault::ReadOnlyDisk;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE: return WriteFault::InUse;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH: return WriteFault::NoPath;
    case ERROR_FILENAME_EXCED_RANGE: return WriteFault::NameTooLong;
    case ERROR_CRC:
    case ERROR_WRITE_FAULT:
    case ERROR_IO_DEVICE: return WriteFault::DeviceError;
    default: return WriteFault::Other;
    }
}

int createNew(const QString &path, Handle *handle)
{
    *handle = CreateFileW(native(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    return *handle == INVALID_HANDLE_VALUE ? int(GetLastError()) : 0;
}
bool alreadyExists(int error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

int writeAll(Handle h, const char *data, qint64 size)
{
    while (size > 0) {
        DWORD done = 0;
        const DWORD piece = DWORD(std::min<qint64>(size, 1 << 30));
        if (!WriteFile(h, data, piece, &done, nullptr))
            return int(GetLastError());
        if (done == 0)
            return ERROR_DISK_FULL;
        data += done;
        size -= done;
    }
    return 0;
}
int seekTo(Handle h, qint64 pos)
{
    LARGE_INTEGER to;
    to.QuadPart = pos;
    return SetFilePointerEx(h, to, nullptr, FILE_BEGIN) ? 0 : int(GetLastError());
}
int syncFile(Handle h) { return FlushFileBuffers(h) ? 0 : int(GetLastError()); }
int fileSize(Handle h, qint64 *size)
{
    LARGE_INTEGER s;
    if (!GetFileSizeEx(h, &s))
        return int(GetLastError());
    *size = s.QuadPart;
    return 0;
}
int closeFile(Handle h) { return CloseHandle(h) ? 0 : int(GetLastError()); }
void removeFile(const QString &path) { DeleteFileW(native(path).c_str()); }
int renameOver(const QString &from, const QString &to)
{
    return MoveFileExW(native(from).c_str(), native(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
        ? 0
        : int(GetLastError());
}
void syncFolder(const QString &) {}
// The new file takes nothing from the old one: Windows keeps attributes with the name.
void takeOwnerAndMode(Handle, const QString &) {}

// What stands at `path`: nothing, a file, or a refusal.
WriteResult inspectTarget(const QString &path)
{
    const DWORD attributes = GetFileAttributesW(native(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const int error = int(GetLastError());
        if (error == ERROR_FILE_NOT_FOUND)
            return {};
        return {faultOf(error), error};
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return {WriteFault::IsFolder, 0};
    if (attributes & FILE_ATTRIBUTE_DEVICE)
        return {WriteFault::NotRegularFile, 0};
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return {WriteFault::NoPermission, ERROR_ACCESS_DENIED};
    return {};
}
WriteResult inspectFolder(const QString &folder)
{
    const DWORD attributes = GetFileAttributesW(native(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return {WriteFault::NoPath, attributes == INVALID_FILE_ATTRIBUTES ? int(GetLastError()) : 0};
    return {};
}
#else
using Handle = int;
const Handle kNoHandle = -1;

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

WriteFault faultOf(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return WriteFault::DiskFull;
    case EACCES:
    case EPERM: return WriteFault::NoPermission;
    case EROFS: return WriteFault::ReadOnlyDisk;
    case ETXTBSY:
    case EBUSY: return WriteFault::InUse;
    case ENOENT:
    case ENOTDIR: return WriteFault::NoPath;
    case EISDIR: return WriteFault::IsFolder;
    case ENAMETOOLONG: return WriteFault::NameTooLong;
    case EIO: return WriteFault::DeviceError;
    default: return WriteFault::Other;
    }
}

int createNew(const QString &path, Handle *handle)
{
    *handle = ::open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    return *handle < 0 ? errno : 0;
}
bool alreadyExists(int error) { return error == EEXIST; }

int writeAll(Handle h, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(h, data, size_t(std::min<qint64>(size, 1 << 30)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return ENOSPC;
        data += n;
        size -= n;
    }
    return 0;
}
int seekTo(Handle h, qint64 pos) { return ::lseek(h, off_t(pos), SEEK_SET) < 0 ? errno : 0; }
int syncFile(Handle h) { return ::fsync(h) < 0 ? errno : 0; }
int fileSize(Handle h, qint64 *size)
{
    struct stat st;
    if (::fstat(h, &st) < 0)
        return errno;
    *size = qint64(st.st_size);
    return 0;
}
int closeFile(Handle h) { return ::close(h) < 0 && errno != EINTR ? errno : 0; }
void removeFile(const QString &path) { ::unlink(native(path).constData()); }
int renameOver(const QString &from, const QString &to)
{
    return ::rename(native(from).constData(), native(to).constData()) < 0 ? errno : 0;
}
// The rename itself reaches the disk with the folder's entries.
void syncFolder(const QString &folder)
{
    const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
// A replaced file keeps its permissions and, where the system lets us, its owner.
void takeOwnerAndMode(Handle h, const QString &oldFile)
{
    struct stat st;
    if (::stat(native(oldFile).constData(), &st) < 0)
        return;
    if (::fchown(h, st.st_uid, st.st_gid) < 0)
        (void)::fchown(h, uid_t(-1), st.st_gid);
    ::fchmod(h, st.st_mode & 07777);
}

WriteResult inspectTarget(const QString &path)
{
    struct stat st;
    if (::stat(native(path).constData(), &st) < 0) {
        const int error = errno;
        if (error == ENOENT)
            return {};
        return {faultOf(error), error};
    }
    if (S_ISDIR(st.st_mode))
        return {WriteFault::IsFolder, 0};
    if (!S_ISREG(st.st_mode))
        return {WriteFault::NotRegularFile, 0};
    if (::access(native(path).constData(), W_OK) < 0) {
        const int error = errno;
        return {faultOf(error), error};
    }
    return {};
}
WriteResult inspectFolder(const QString &folder)
{
    struct stat st;
    if (::stat(native(folder).constData(), &st) < 0) {
        const int error = errno;
        return {faultOf(error), error};
    }
    if (!S_ISDIR(st.st_mode))
        return {WriteFault::NoPath, ENOTDIR};
    return {};
}
#endif

} // namespace

// The temporary file seen as a device: buffered, seekable (zip writers go back to fill in sizes),
// and keeping its first failure. After a failure every write fails.
class FileReplacer::Output : public QIODevice {
public:
    explicit Output(Handle handle) : m_handle(handle)
    {
        m_buffer.reserve(kBufferSize);
        QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    ~Output() override { closeHandle(); }

    bool isSequential() const override { return false; }
    qint64 size() const override { return std::max(m_size, m_filePos + m_buffer.size()); }
    bool seek(qint64 pos) override
    {
        if (m_error || !writeBuffer())
            return false;
        if (const int error = seekTo(m_handle, pos)) {
            m_error = error;
            return false;
        }
        m_filePos = pos;
        return QIODevice::seek(pos);
    }

    // Everything written is on the disk, as long as the file it should be.
    bool finish()
    {
        if (m_error || !writeBuffer())
            return false;
        qint64 onDisk = -1;
        if ((m_error = syncFile(m_handle)) || (m_error = fileSize(m_handle, &onDisk)))
            return false;
        if (onDisk != m_size) {
            m_error = EIO_LIKE;
            return false;
        }
        return closeHandle();
    }
    bool closeHandle()
    {
        if (m_handle == kNoHandle)
            return true;
        const int error = closeFile(m_handle);
        m_handle = kNoHandle;
        if (error && !m_error)
            m_error = error;
        QIODevice::close();
        return error == 0;
    }
    int error() const { return m_error; }
    Handle handle() const { return m_handle; }

#ifdef Q_OS_WIN
    static constexpr int EIO_LIKE = ERROR_WRITE_FAULT;
#else
    static constexpr int EIO_LIKE = EIO;
#endif

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 len) override
    {
        if (m_error)
            return -1;
        if (m_buffer.size() + len > kBufferSize && !writeBuffer())
            return -1;
        if (len >= kBufferSize) {
            if ((m_error = writeAll(m_handle, data, len)))
                return -1;
            m_filePos += len;
            m_size = std::max(m_size, m_filePos);
            return len;
        }
        m_buffer.append(data, len);
        return len;
    }

private:
    bool writeBuffer()
    {
        if (m_buffer.isEmpty())
            return true;
        if ((m_error = writeAll(m_handle, m_buffer.constData(), m_buffer.size())))
            return false;
        m_filePos += m_buffer.size();
        m_size = std::max(m_size, m_filePos);
        m_buffer.resize(0);
        return true;
    }

    Handle m_handle;
    QByteArray m_buffer; // bytes that belong at m_filePos
    qint64 m_filePos = 0;
    qint64 m_size = 0; // the end of what reached the file
    int m_error = 0;
};

FileReplacer::FileReplacer(const QString &target) : m_target(target)
{
}

FileReplacer::~FileReplacer()
{
    cancel();
}

QString FileReplacer::followLinks(const QString &path)
{
    QString current = QFileInfo(path).absoluteFilePath();
    for (int hop = 0; hop < 40; ++hop) {
        const QFileInfo info(current);
        if (!info.isSymbolicLink())
            return current;
        current = info.symLinkTarget();
    }
    return current;
}

void FileReplacer::fail(WriteFault fault, int systemError)
{
    if (m_result.ok())
        m_result = {fault, systemError};
}

bool FileReplacer::open()
{
    cancel();
    m_result = {};
    if (m_target.isEmpty()) {
        fail(WriteFault::NoPath);
        return false;
    }
    m_resolved = followLinks(m_target);
    if (QFileInfo(m_resolved).isSymbolicLink()) { // a loop of links: the file cannot be reached
        fail(WriteFault::NoPath);
        return false;
    }
    const QString folder = QFileInfo(m_resolved).absolutePath();
    if (WriteResult r = inspectFolder(folder); !r.ok()) {
        m_result = r;
        return false;
    }
    const WriteResult target = inspectTarget(m_resolved);
    if (!target.ok()) {
        m_result = target;
        return false;
    }
    const bool replacing = QFileInfo::exists(m_resolved);

    // A hidden name beside the target, short enough for any file system.
    QString stem = QFileInfo(m_resolved).fileName();
    if (stem.size() > 40)
        stem = stem.left(40);
    Handle handle = kNoHandle;
    int error = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = QStringLiteral(".%1.%2.tmp")
                                 .arg(stem)
                                 .arg(QRandomGenerator::global()->generate() & 0xFFFFFF, 6, 16, QLatin1Char('0'));
        m_temp = QDir(folder).filePath(name);
        error = createNew(m_temp, &handle);
        if (!alreadyExists(error))
            break;
    }
    if (error) {
        m_temp.clear();
        fail(faultOf(error), error);
        return false;
    }
    if (replacing)
        takeOwnerAndMode(handle, m_resolved);
    m_out = std::make_unique<Output>(handle);
    return true;
}

QIODevice *FileReplacer::device() const
{
    return m_out.get();
}

bool FileReplacer::commit()
{
    if (!m_out)
        return false;
    const bool written = m_out->finish();
    const int writeError = m_out->error();
    m_out.reset();
    if (!written) {
        fail(faultOf(writeError), writeError);
        removeFile(m_temp);
        m_temp.clear();
        return false;
    }
    if (const int error = renameOver(m_temp, m_resolved)) {
        fail(faultOf(error), error);
        removeFile(m_temp);
        m_temp.clear();
        return false;
    }
    m_temp.clear();
    syncFolder(QFileInfo(m_resolved).absolutePath());
    return true;
}

void FileReplacer::cancel()
{
    if (!m_out && m_temp.isEmpty())
        return;
    if (m_out) {
        if (m_out->error())
            fail(faultOf(m_out->error()), m_out->error());
        m_out.reset();
    }
    if (!m_temp.isEmpty())
        removeFile(m_temp);
    m_temp.clear();
}

WriteResult FileReplacer::replace(const QString &target, const std::function<bool(QIODevice &)> &write)
{
    FileReplacer file(target);
    if (!file.open())
        return file.result();
    if (!write(*file.device())) {
        file.cancel();
        WriteResult r = file.result();
        if (r.ok())
            r.fault = WriteFault::WriterFailed;
        return r;
    }
    file.commit();
    return file.result();
}

WriteResult FileReplacer::replace(const QString &target, const QByteArray &bytes)
{
    return replace(target, [&bytes](QIODevice &out) { return out.write(bytes) == bytes.size(); });
}

WriteResult FileReplacer::copy(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return {WriteFault::WriterFailed, 0};
    return replace(target, [&in](QIODevice &out) {
        QByteArray buffer(kBufferSize, Qt::Uninitialized);
        for (;;) {
            const qint64 n = in.read(buffer.data(), buffer.size());
            if (n <= 0)
                return n == 0;
            if (out.write(buffer.constData(), n) != n)
                return false;
        }
    });
}

} // namespace calvex
