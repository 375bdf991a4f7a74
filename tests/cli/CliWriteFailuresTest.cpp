// calvex-cli writing onto a full disk, onto links and onto what is not a file: a failed write exits 1
// with one "提示:" line naming the cause, and the file that was there keeps its bytes; a link is written
// through and stays a link; a pipe is refused and left alone.
#include "support/SmallDisk.h"
#include "support/TestRegistry.h"

#include "engine/gridfile/TZcGridFile.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/Sheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <tuple>

using namespace calvex;

namespace {
struct Run {
    int code;
    QString out, err;
};
Run runCli(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(CALVEX_CLI_PATH), args);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A draft of `rows` rows saved at `path`.
bool writeDraft(const QString &path, int rows, const QString &tag)
{
    Sheet sheet(12, rows + 1);
    for (int r = 1; r <= rows; ++r) {
        sheet.setText(Col::Name, r, tag + QStringLiteral("墙") + QString::number(r));
        sheet.setText(Col::Formula, r, QStringLiteral("3.6*2.4*%1").arg(r));
    }
    return TZcGridFile(sheet).SaveToFile(path, true);
}
} // namespace

class CliWriteFailuresTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // command (with IN and OUT standing for the files), the file written, and the message.
    void fullDisk_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QString>("out");
        QTest::addColumn<int>("rows");
        QTest::addColumn<qint64>("leave");
        QTest::addColumn<QString>("message");
        const QString save = QStringLiteral("提示: 对不起，保存文件突发异常，请重新再点击保存?异常代码：10001\\n磁盘已满\n");
        const QString full = QStringLiteral("提示: 磁盘已满，无法写入文件：%1\n");
        for (const auto &[rows, leave, size] : {std::tuple{8, qint64(0), "small"}, std::tuple{5000, qint64(16 * 1024), "large"}}) {
            QTest::addRow("recalc -o, %s", size) << QStringList{"recalc", "-o", "OUT", "IN"} << "结果.Fac" << rows << leave << save;
            for (const char *ext : {"pdf", "csv", "xls", "xlsx"})
                QTest::addRow("export .%s, %s", ext, size)
                    << QStringList{"export", "IN", "OUT"} << QStringLiteral("导出.") + QLatin1String(ext) << rows << leave << full;
        }
        QTest::newRow("new") << QStringList{"new", "OUT"} << "新建.Fac" << 0 << qint64(0) << save;
    }
    void fullDisk()
    {
        QFETCH(QStringList, command);
        QFETCH(QString, out);
        QFETCH(int, rows);
        QFETCH(qint64, leave);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("工程.Fac"));
        QVERIFY(writeDraft(in, rows, QStringLiteral("甲")));
        CALVEX_NEED_SMALL_DISK(disk, 16 * 1024 * 1024);
        const QString target = disk.filePath(out);
        QStringList args = command;
        for (QString &a : args)
            a = a == QLatin1String("IN") ? in : a == QLatin1String("OUT") ? target : a;

        // What is there before: an earlier result of the same command.
        Run r = runCli(args);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QByteArray old = fileBytes(target);
        QVERIFY(writeDraft(in, rows, QStringLiteral("乙")));

        QVERIFY(disk.fill(leave));
        r = runCli(args);
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, message.contains(u'%') ? message.arg(target) : message);
        QCOMPARE(fileBytes(target), old);
        QCOMPARE(disk.files(), QStringList{out});
    }

    // Writing through a link writes the file it points to; a pipe (and a link to one) is refused.
    void linksAndPipes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("document") << "结果.Fac";
        QTest::newRow("pdf") << "导出.pdf";
        QTest::newRow("csv") << "导出.csv";
        QTest::newRow("xlsx") << "导出.xlsx";
    }
    void linksAndPipes()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("工程.Fac"));
        QVERIFY(writeDraft(in, 5, QStringLiteral("甲")));
        const bool document = name.endsWith(QLatin1String(".Fac"));
        auto command = [&](const QString &target) {
            return document ? QStringList{QStringLiteral("recalc"), QStringLiteral("-o"), target, in}
                            : QStringList{QStringLiteral("export"), in, target};
        };
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("real")));
        const QString real = dir.filePath(QStringLiteral("real/") + name);
        const QString link = dir.filePath(name);
        QVERIFY(QFile::link(real, link));
        Run r = runCli(command(link));
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(QFileInfo(link).isSymbolicLink());
        QVERIFY(QFileInfo(real).isFile());
        QVERIFY(fileBytes(real).size() > 100);

        const QString pipe = dir.filePath(QStringLiteral("pipe.") + QFileInfo(name).suffix());
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
        const QString pipeLink = dir.filePath(QStringLiteral("to-pipe.") + QFileInfo(name).suffix());
        QVERIFY(QFile::link(pipe, pipeLink));
        for (const QString &target : {pipe, pipeLink}) {
            r = runCli(command(target));
            QCOMPARE(r.code, 1);
            const QString refusal = QStringLiteral("“%1”不是普通文件，不能作为文件写入。").arg(target);
            QCOMPARE(r.err, QStringLiteral("提示: ")
                                + (document ? QStringLiteral("对不起，保存文件突发异常，请重新再点击保存?异常代码：10001\\n目标不是普通文件")
                                            : refusal)
                                + u'\n');
            struct stat st;
            QCOMPARE(::stat(QFile::encodeName(pipe).constData(), &st), 0);
            QVERIFY(S_ISFIFO(st.st_mode));
        }
    }
};

CALVEX_TEST(CliWriteFailuresTest)
#include "CliWriteFailuresTest.moc"
