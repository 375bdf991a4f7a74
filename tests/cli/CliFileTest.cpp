// calvex-cli new and dump: a new sheet written from the template, documents and quota books printed as
// TSV, partial files, usage errors.
#include "support/TestRegistry.h"

#include "engine/gridfile/TZcGridFile.h"
#include "engine/sheet/Sheet.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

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
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class CliFileTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newSheet()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("新建.Fac"));
        Run r = runCli({QStringLiteral("new"), path});
        QCOMPARE(r.code, 0);
        QVERIFY(fileBytes(path).startsWith(QByteArray::fromHex("0908100000 0A0500")));

        r = runCli({QStringLiteral("dump"), path});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.err, QString());
        const QStringList lines = r.out.split(u'\n');
        QCOMPARE(lines.size(), 51 + 1); // 51 rows, then the empty text after the last line break
        QCOMPARE(lines[0], QStringLiteral("序号\t定额编号\t项目名称\t部位\t变量\t计算公式\t数量\t单位\t基价\t合价\t备注\t|||工程量计算表|0|0|0|0.######"));
        QCOMPARE(lines[50], QString(11, u'\t'));
    }

    void dumpSelection_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("expected");
        QTest::newRow("rows and columns") << QStringList{"--rows", "1-2", "--cols", "2,5"}
                                          << QStringLiteral("墙体\\n（内墙）\t1.2*3\\t[注]\n\t\\\\x\n");
        QTest::newRow("columns past the last") << QStringList{"--rows", "1-1", "--cols", "1,9"} << QStringLiteral("*\t\n");
        QTest::newRow("rows past the last") << QStringList{"--rows", "3-10", "--cols", "0"} << QStringLiteral("\n");
        QTest::newRow("whole") << QStringList{}
                               << QStringLiteral("\t\t\t\t\t\n\t*\t墙体\\n（内墙）\t\t\t1.2*3\\t[注]\n\t\t\t\t\t\\\\x\n\t\t\t\t\t\n");
    }
    void dumpSelection()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, expected);
        Sheet s(6, 4);
        s.setText(1, 1, QStringLiteral("*"));
        s.setText(2, 1, QStringLiteral("墙体\n（内墙）"));
        s.setText(5, 1, QStringLiteral("1.2*3\t[注]"));
        s.setText(5, 2, QStringLiteral("\\x"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("book.DEK")); // quota books read the same way
        QVERIFY(TZcGridFile(s).SaveToFile(path));
        const Run r = runCli(QStringList{QStringLiteral("dump")} + options + QStringList{path});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, expected);
    }

    // A file that reads only partly: what was read, then the reader's message, and failure.
    void dumpPartial()
    {
        Sheet s(3, 3);
        s.setText(1, 1, QStringLiteral("读到"));
        QByteArray bytes = TZcGridFile(s).SaveToBytes();
        bytes.chop(4); // the end-of-stream record
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cut.Fac"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        const Run r = runCli({QStringLiteral("dump"), path});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.out, QStringLiteral("\t\t\n\t读到\t\n\t\t\n"));
        QCOMPARE(r.err, QStringLiteral("提示: 读取记录失败. 文件无效\n"));
    }

    void failuresAndUsage()
    {
        Run r = runCli({QStringLiteral("dump"), QStringLiteral("/nonexistent/x.Fac")});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.startsWith(QStringLiteral("提示: ")));
        QCOMPARE(r.out, QString());

        r = runCli({QStringLiteral("new"), QStringLiteral("/nonexistent/x.Fac")});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QStringLiteral("异常代码：10001")));

        for (const QStringList &args : {QStringList{"dump"}, QStringList{"dump", "--rows", "3", "x.Fac"},
                                        QStringList{"dump", "--cols", "a,b", "x.Fac"}, QStringList{"new"},
                                        QStringList{"new", "a.Fac", "b.Fac"}}) {
            r = runCli(args);
            QVERIFY2(r.code == 2, qPrintable(args.join(u' ')));
        }
    }
};

CALVEX_TEST(CliFileTest)
#include "CliFileTest.moc"
