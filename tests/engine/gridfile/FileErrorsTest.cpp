// Files that cannot be read or written are named with their cause in the program's own words, not
// with the system's English text.
#include "support/TestRegistry.h"

#include "engine/gridfile/TZcGridFile.h"
#include "engine/sheet/Sheet.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace calvex;

class FileErrorsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reading_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "/nonexistent/a.Fac" << "文件不存在：/nonexistent/a.Fac";
        QTest::newRow("a folder") << "/tmp" << "“/tmp”是文件夹，不是文件。";
    }
    void reading()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        Sheet s;
        const TZcLoadResult r = TZcGridFile(s).LoadFromFile(path);
        QCOMPARE(r.status, TZcLoadResult::Failed);
        QCOMPARE(r.message, message);
    }

    void writing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing folder") << "/nonexistent/a.Fac" << "文件夹不存在：/nonexistent";
        QTest::newRow("a folder") << "/tmp" << "“/tmp”是文件夹，不能作为文件写入。";
        QTest::newRow("a pipe") << "PIPE" << "“PIPE”不是普通文件，不能作为文件写入。";
    }
    void writing()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        QTemporaryDir dir;
        if (path == QLatin1String("PIPE")) {
            path = dir.filePath(QStringLiteral("pipe.Fac"));
            message.replace(QStringLiteral("PIPE"), path);
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0666), 0);
        }
        Sheet s(3, 3);
        TZcGridFile file(s);
        QVERIFY(!file.SaveToFile(path));
        QCOMPARE(file.errorString(), message);
    }
};

CALVEX_TEST(FileErrorsTest)
#include "FileErrorsTest.moc"
