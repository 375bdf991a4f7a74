// The safe save on Windows: the old file stays whole whenever the new one cannot take its place, and
// each refusal names its cause.
#include "engine/util/FileReplacer.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <qt_windows.h>

using namespace calvex;

namespace {

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class FileReplacerWinTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void replacesAndLeavesNothingBehind()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("计算稿.Fac"));
        QVERIFY(writeFile(path, "old"));
        QVERIFY(FileReplacer::replace(path, "new content").ok());
        QCOMPARE(contentOf(path), QByteArray("new content"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("计算稿.Fac")});
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("fault");
        QTest::newRow("a folder stands there") << QStringLiteral("folder") << int(WriteFault::IsFolder);
        QTest::newRow("the folder is missing") << QStringLiteral("missing") << int(WriteFault::NoPath);
        QTest::newRow("a read-only file") << QStringLiteral("readonly") << int(WriteFault::NoPermission);
    }

    void refusals()
    {
        QFETCH(QString, what);
        QFETCH(int, fault);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("a.Fac"));
        if (what == QLatin1String("folder")) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("a.Fac")));
        } else if (what == QLatin1String("missing")) {
            path = dir.filePath(QStringLiteral("无/a.Fac"));
        } else {
            QVERIFY(writeFile(path, "old"));
            QVERIFY(SetFileAttributesW(QDir::toNativeSeparators(path).toStdWString().c_str(), FILE_ATTRIBUTE_READONLY));
        }
        const WriteResult r = FileReplacer::replace(path, "new");
        QCOMPARE(int(r.fault), fault);
        QVERIFY(!r.cause().isEmpty());
        if (what == QLatin1String("readonly")) {
            QCOMPARE(contentOf(path), QByteArray("old"));
            SetFileAttributesW(QDir::toNativeSeparators(path).toStdWString().c_str(), FILE_ATTRIBUTE_NORMAL);
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), what == QLatin1String("readonly") ? 1 : 0);
    }

    void aFileHeldOpenStaysAsItWas()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("held.Fac"));
        QVERIFY(writeFile(path, "old"));
        // Another program holds the file without letting it be deleted or renamed over.
        const HANDLE held = CreateFileW(QDir::toNativeSeparators(path).toStdWString().c_str(), GENERIC_READ,
                                        FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        QVERIFY(held != INVALID_HANDLE_VALUE);
        const WriteResult r = FileReplacer::replace(path, "new");
        CloseHandle(held);
        QVERIFY(!r.ok());
        QCOMPARE(contentOf(path), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("held.Fac")});
    }
};

CALVEX_TEST(FileReplacerWinTest)
#include "FileReplacerWinTest.moc"
