// The one write path of the program: a file is replaced whole or not at all. Links are followed and
// stay links, what is not a regular file is refused and left as it is, a failure at any step (the
// writer, the disk, the final rename) leaves the old file and no temporary file, and says its cause.
#include "engine/util/FileReplacer.h"
#include "support/SmallDisk.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace calvex;

namespace {

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Every entry of a folder, hidden ones included.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// What kind of thing stands at `path` (the entry itself, links not followed).
QString kindOf(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("nothing");
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("link");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("fifo");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("socket");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("folder");
    return S_ISREG(st.st_mode) ? QStringLiteral("file") : QStringLiteral("other");
}

bool makeSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (fd < 0 || size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd); // the socket node stays
    return bound;
}

} // namespace

class FileReplacerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void replacesTheFileKeepingItsPermissions()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("工程.Fac"));
        QVERIFY(put(path, "old"));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QVERIFY(FileReplacer::replace(path, QByteArray("new content")).ok());
        QCOMPARE(contents(path), QByteArray("new content"));
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0640));
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("工程.Fac")});

        // A new file, and content written in pieces larger and smaller than the buffer, with a seek
        // back to fill in a field (as the zip writer does).
        const QString fresh = dir.filePath(QStringLiteral("new.bin"));
        QByteArray expected(200 * 1024, 'a');
        const WriteResult r = FileReplacer::replace(fresh, [&](QIODevice &out) {
            out.write(expected.constData(), 100);
            out.write(expected.constData() + 100, expected.size() - 200);
            out.write(expected.constData(), 100);
            const qint64 end = out.pos();
            return out.seek(10) && out.write("XYZ", 3) == 3 && out.seek(end) && out.write("!", 1) == 1;
        });
        expected.replace(10, 3, "XYZ");
        expected.append('!');
        QVERIFY(r.ok());
        QCOMPARE(contents(fresh), expected);
    }

    // link name -> what it points at, relative or absolute, through another link or to nothing yet.
    void linksAreFollowedAndStayLinks_data()
    {
        QTest::addColumn<QString>("linkTo"); // relative to the link's folder "links"; "@" = absolute
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("absolute") << "@real/a.Fac" << true;
        QTest::newRow("relative") << "../real/a.Fac" << true;
        QTest::newRow("through another link") << "chain" << true;
        QTest::newRow("to a file not there yet") << "../real/a.Fac" << false;
    }
    void linksAreFollowedAndStayLinks()
    {
        QFETCH(QString, linkTo);
        QFETCH(bool, targetExists);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("real")) && QDir(dir.path()).mkpath(QStringLiteral("links")));
        const QString real = dir.filePath(QStringLiteral("real/a.Fac"));
        const QString link = dir.filePath(QStringLiteral("links/a.Fac"));
        if (targetExists)
            QVERIFY(put(real, "old"));
        if (linkTo == QLatin1String("chain")) {
            QVERIFY(QFile::link(QStringLiteral("../real/a.Fac"), dir.filePath(QStringLiteral("links/chain"))));
            linkTo = QStringLiteral("chain");
        } else if (linkTo.startsWith(u'@')) {
            linkTo = dir.filePath(linkTo.mid(1));
        }
        QCOMPARE(::symlink(QFile::encodeName(linkTo).constData(), QFile::encodeName(link).constData()), 0);

        FileReplacer file(link);
        QVERIFY(file.open());
        QCOMPARE(file.resolvedTarget(), real);
        file.device()->write("new");
        QVERIFY(file.commit());

        QCOMPARE(kindOf(link), QStringLiteral("link"));
        QCOMPARE(QFileInfo(link).canonicalFilePath(), real);
        QCOMPARE(contents(real), QByteArray("new"));
        // The temporary file was made and renamed in the target's folder; nothing is left anywhere.
        QCOMPARE(entries(dir.filePath(QStringLiteral("real"))), QStringList{QStringLiteral("a.Fac")});
        QStringList links = entries(dir.filePath(QStringLiteral("links")));
        links.removeAll(QStringLiteral("chain"));
        QCOMPARE(links, QStringList{QStringLiteral("a.Fac")});
    }

    // Never replaced, whoever runs the program: the node is still there, of its kind, afterwards.
    void whatIsNotARegularFileIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("throughLink");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("cause");
        const int notRegular = int(WriteFault::NotRegularFile), folder = int(WriteFault::IsFolder);
        QTest::newRow("fifo") << "fifo" << false << notRegular << "目标不是普通文件";
        QTest::newRow("link to a fifo") << "fifo" << true << notRegular << "目标不是普通文件";
        QTest::newRow("socket") << "socket" << false << notRegular << "目标不是普通文件";
        QTest::newRow("folder") << "folder" << false << folder << "目标是文件夹";
        QTest::newRow("link to a folder") << "folder" << true << folder << "目标是文件夹";
    }
    void whatIsNotARegularFileIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(bool, throughLink);
        QFETCH(int, fault);
        QFETCH(QString, cause);
        QTemporaryDir dir;
        const QString node = dir.filePath(QStringLiteral("node"));
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(node).constData(), 0666), 0);
        else if (kind == QLatin1String("socket"))
            QVERIFY(makeSocket(node));
        else
            QVERIFY(QDir().mkpath(node));
        const QString target = throughLink ? dir.filePath(QStringLiteral("out.pdf")) : node;
        if (throughLink)
            QVERIFY(QFile::link(node, target));
        const QStringList before = entries(dir.path());

        const WriteResult r = FileReplacer::replace(target, QByteArray("data"));
        QCOMPARE(int(r.fault), fault);
        QCOMPARE(r.cause(), cause);
        QCOMPARE(kindOf(node), kind);
        if (throughLink)
            QCOMPARE(kindOf(target), QStringLiteral("link"));
        QCOMPARE(entries(dir.path()), before);
    }

    // The last step can fail too: something took the target's place after the file was written.
    void aFailedFinalRenameIsReported()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.Fac"));
        FileReplacer file(path);
        QVERIFY(file.open());
        QCOMPARE(file.device()->write("content"), qint64(7));
        QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
        QVERIFY(!file.commit());
        QCOMPARE(file.result().fault, WriteFault::IsFolder);
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("a.Fac")});
        QCOMPARE(entries(path), QStringList{QStringLiteral("inside")});
    }

    void aFailingWriterLeavesTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.csv"));
        QVERIFY(put(path, "old"));
        const WriteResult r = FileReplacer::replace(path, [](QIODevice &out) {
            out.write(QByteArray(100 * 1024, 'n'));
            return false;
        });
        QCOMPARE(r.fault, WriteFault::WriterFailed);
        QCOMPARE(contents(path), QByteArray("old"));
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("a.csv")});

        // Abandoning an opened replacement (the object going away) also leaves nothing.
        {
            FileReplacer file(path);
            QVERIFY(file.open());
            file.device()->write("half");
        }
        QCOMPARE(contents(path), QByteArray("old"));
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("a.csv")});
    }

    // A full disk, for content under and over the write buffers, and a writer that does not look
    // at what write() returned: the device keeps the failure, so the file is never taken as complete.
    void aFullDiskLeavesTheOldFile_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<qint64>("leave");
        QTest::newRow("small, no room at all") << 3649 << qint64(0);
        QTest::newRow("large, runs out part-way") << 300 * 1024 << qint64(64 * 1024);
    }
    void aFullDiskLeavesTheOldFile()
    {
        QFETCH(int, size);
        QFETCH(qint64, leave);
        CALVEX_NEED_SMALL_DISK(disk, 1024 * 1024);
        const QString path = disk.filePath(QStringLiteral("snapshot.Fac"));
        const QByteArray old(2000, 'o');
        QVERIFY(put(path, old));
        QVERIFY(disk.fill(leave));

        const QByteArray bytes(size, 'n');
        FileReplacer file(path);
        QVERIFY(file.open());
        for (qsizetype at = 0; at < bytes.size(); at += 1000)
            file.device()->write(bytes.constData() + at, std::min<qsizetype>(1000, bytes.size() - at)); // unchecked
        QVERIFY(!file.commit());
        QCOMPARE(file.result().fault, WriteFault::DiskFull);
        QCOMPARE(file.result().cause(), QStringLiteral("磁盘已满"));
        QCOMPARE(contents(path), old);
        QCOMPARE(disk.files(), QStringList{QStringLiteral("snapshot.Fac")});

        disk.unfill();
        QVERIFY(FileReplacer::replace(path, bytes).ok());
        QCOMPARE(contents(path), bytes);
    }

    // Causes the system gives, in the program's words.
    void causesOfFailures()
    {
        QTemporaryDir dir;
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      | QFile::ReadOther | QFile::ExeOther));
        WriteResult r = FileReplacer::replace(dir.filePath(QStringLiteral("no/such/folder/a.Fac")), QByteArray("x"));
        QCOMPARE(r.fault, WriteFault::NoPath);
        QCOMPARE(r.cause(), QStringLiteral("路径不存在"));

        r = FileReplacer::replace(dir.filePath(QString(300, u'长')), QByteArray("x"));
        QCOMPARE(r.fault, WriteFault::NameTooLong);

        // A folder the writer may not write into: as root the check is made as another user.
        const QString locked = dir.filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(locked));
        QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
        if (::geteuid() == 0)
            ::setfsuid(65534);
        r = FileReplacer::replace(locked + QStringLiteral("/a.Fac"), QByteArray("x"));
        if (::geteuid() == 0)
            ::setfsuid(0);
        QCOMPARE(r.fault, WriteFault::NoPermission);
        QCOMPARE(r.cause(), QStringLiteral("没有权限"));
        QVERIFY(entries(locked).isEmpty());
    }
};

CALVEX_TEST(FileReplacerTest)
#include "FileReplacerTest.moc"
