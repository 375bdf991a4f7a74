// calvex-cli eval, type and recalc, run as a user would run them.
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

namespace {
struct Result {
    int code;
    QString out, err;
};

Result run(const QStringList &args, const QByteArray &input = {}, const QString &home = {})
{
    QProcess p;
    if (!home.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CALVEX_HOME"), home);
        p.setProcessEnvironment(env);
    }
    p.start(QStringLiteral(CALVEX_CLI_PATH), args);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// The data lines of a dump: row r's cells.
QStringList dumpRow(const QString &dump, int row)
{
    return dump.split(u'\n').value(row).split(u'\t');
}
} // namespace

class CliCalcTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString path(const char *name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    QString writeConfig(const char *name, const QByteArray &content) const
    {
        QFile f(path(name));
        if (!f.open(QIODevice::WriteOnly))
            return QString();
        f.write(content);
        return f.fileName();
    }

private Q_SLOTS:
    void eval_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("quantity");
        QTest::newRow("literal sign after --") << QStringList{"--", "-2^2"} << "-2^2" << "4";
        QTest::newRow("normalised") << QStringList{"（2+3）×4"} << "(2+3)×4" << "20";
        QTest::newRow("variables") << QStringList{"--var", "a1=2", "--var", "a2=3", "2*sum(a)+sumu(1)"}
                                   << "2*SUM(a)+SUMU(1)" << "13";
        QTest::newRow("variable by name") << QStringList{"--var", "L=2.5", "L*2"} << "L*2" << "5";
        QTest::newRow("format") << QStringList{"--format", "0.00", "1/3"} << "1/3" << "0.33";
        QTest::newRow("default format") << QStringList{"1/3"} << "1/3" << "0.333333";
        QTest::newRow("failure") << QStringList{"1/0"} << "1/0" << "公式错误";
        QTest::newRow("escaped line break") << QStringList{"1\\r\\n+2"} << "1\\r\\n+2" << "3";
        QTest::newRow("summary row") << QStringList{"sub"} << "SUB\\r\\n" << "";
    }
    void eval()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, formula);
        QFETCH(QString, quantity);
        const Result r = run(QStringList{"eval"} + args);
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, formula + u'\n' + quantity + u'\n');
    }

    void evalUsage()
    {
        QCOMPARE(run({"eval"}).code, 2);
        QCOMPARE(run({"eval", "1", "2"}).code, 2);
        QCOMPARE(run({"eval", "--var", "novalue", "1"}).code, 2);
        QCOMPARE(run({"eval", "-2^2"}).code, 2); // an option without "--"
        QCOMPARE(run({"eval", "--config", path("missing.ini"), "1"}).code, 1);
    }

    void typeRunsTheSheetRules()
    {
        const QByteArray script = "# variables and formulas\n"
                                  "1\t4\ta\n"
                                  "1\t5\t2\n"
                                  "2\t5\ta*3\n"
                                  "3\t4\t12\n"
                                  "3\t5\t.5*2\n"
                                  "4\t5\tsub\n"
                                  "5\t3\t墙\n"
                                  "5\t5\t7\n";
        const Result r = run({"type", "-o", path("typed.Fac")}, script);
        QCOMPARE(r.code, 0);
        QCOMPARE(dumpRow(r.out, 0).value(11), QStringLiteral("|||工程量计算表|0|0|0|0.######"));
        QCOMPARE(dumpRow(r.out, 1).mid(4, 3), (QStringList{"a", "2", "2"}));
        QCOMPARE(dumpRow(r.out, 2).mid(5, 2), (QStringList{"a*3", "6"}));
        QCOMPARE(dumpRow(r.out, 3).mid(4, 3), (QStringList{"", "0.5*2", "1"}));
        QCOMPARE(dumpRow(r.out, 4).mid(3, 4), (QStringList{"部位汇总", "", "SUB\\r\\n墙=7", ""}));
        QCOMPARE(dumpRow(r.out, 4).value(11), QStringLiteral("SUB"));
        QCOMPARE(r.err, QStringLiteral("提示: \"Calvex工程量计算稿\"不允许定义单独数字为变量?\n"));
        // The file holds what was dumped.
        const Result dump = run({"dump", path("typed.Fac")});
        QCOMPARE(dump.code, 0);
        QCOMPARE(dump.out, r.out);
    }

    void typeUsage()
    {
        QCOMPARE(run({"type"}, "1\t5\n").code, 0); // no text: the cell is emptied
        QCOMPARE(run({"type"}, "x\t5\t1\n").code, 2);
        QCOMPARE(run({"type"}, "1 5 1\n").code, 2);
        QCOMPARE(run({"type"}, "0\t5\t1\n").code, 2);   // the header row is not typed into
        QCOMPARE(run({"type"}, "9999\t5\t1\n").code, 2);
        QCOMPARE(run({"type"}, "!recalc sometimes\n").code, 2);
    }

    // RealTimeCalc 0: a change shows in its own row only; each pass reads the variables once.
    void realTimeCalcOffAndRecalc()
    {
        const QString config = writeConfig("ZorqConfig.ini", "[system]\r\nRealTimeCalc=0\r\n");
        QVERIFY(!config.isEmpty());
        const QByteArray script = "1\t4\ta\n2\t4\tb\n3\t4\tc\n1\t5\t2\n2\t5\ta*2\n3\t5\tb*2\n1\t5\t3\n";
        Result r = run({"type", "--config", config, "-o", path("stale.Fac")}, script);
        QCOMPARE(r.code, 0);
        QCOMPARE(dumpRow(r.out, 1).value(6), QStringLiteral("3"));
        QCOMPARE(dumpRow(r.out, 2).value(6), QStringLiteral("4"));
        QCOMPARE(dumpRow(r.out, 3).value(6), QStringLiteral("8"));

        r = run({"type", "--config", config, path("stale.Fac")}, "!recalc full\n");
        QCOMPARE(dumpRow(r.out, 2).value(6), QStringLiteral("6"));
        QCOMPARE(dumpRow(r.out, 3).value(6), QStringLiteral("8"));

        r = run({"recalc", "--passes", "2", "-o", path("twice.Fac"), path("stale.Fac")});
        QCOMPARE(r.code, 0);
        r = run({"dump", "--rows", "3-3", "--cols", "6", path("twice.Fac")});
        QCOMPARE(r.out, QStringLiteral("12\n"));
        // The optimised pass leaves shown quantities of plain rows alone.
        r = run({"recalc", "--optimised", "-o", path("optimised.Fac"), path("stale.Fac")});
        QCOMPARE(r.code, 0);
        r = run({"dump", "--rows", "2-3", "--cols", "6", path("optimised.Fac")});
        QCOMPARE(r.out, QStringLiteral("4\n8\n"));
    }

    void recalcInPlaceIsSafe()
    {
        QTemporaryDir home;
        const QString doc = path("inplace.Fac");
        const QByteArray script = "1\t4\tx\n1\t5\t2\n2\t5\tx*10\n";
        QCOMPARE(run({"type", "-o", doc}, script).code, 0);
        // Make row 2 stale by changing x without the cascade, then recalculate in place.
        const QString config = writeConfig("off.ini", "[system]\r\nRealTimeCalc=0\r\n");
        QCOMPARE(run({"type", "--config", config, "-o", doc, doc}, "1\t5\t5\n").code, 0);
        QCOMPARE(run({"dump", "--rows", "2-2", "--cols", "6", doc}).out, QStringLiteral("20\n"));
        const Result r = run({"recalc", doc}, {}, home.path());
        QCOMPARE(r.code, 0);
        QCOMPARE(run({"dump", "--rows", "2-2", "--cols", "6", doc}).out, QStringLiteral("50\n"));
        QVERIFY(!QFile::exists(doc + u'~'));
        const QStringList backups = QDir(QDir(home.path()).filePath(QStringLiteral("备份工程"))).entryList(QDir::Files);
        QCOMPARE(backups.size(), 1);
        QVERIFY(backups.first().startsWith(QStringLiteral("inplace")));

        // A file that does not read whole is left as it is.
        QFile f(doc);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray whole = f.readAll();
        f.close();
        const QString cut = path("cut.Fac");
        QFile c(cut);
        QVERIFY(c.open(QIODevice::WriteOnly));
        c.write(whole.left(whole.size() * 2 / 3));
        c.close();
        const Result bad = run({"recalc", cut}, {}, home.path());
        QCOMPARE(bad.code, 1);
        QVERIFY(bad.err.startsWith(QStringLiteral("提示: ")));
        QVERIFY(c.open(QIODevice::ReadOnly));
        QCOMPARE(c.readAll(), whole.left(whole.size() * 2 / 3));
    }

    // calc prints the rows a calculator window writes, evaluated by a sheet.
    void calcPrintsTheWrittenRows_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("column") << QStringList{"calc", "矩形柱", "a=0.5", "b=0.4", "H=3.6", "n=4", "--part", "一层"}
                                << QStringList{"项目名称\t部位\t计算公式\t数量\t单位",
                                               "矩形柱砼\t一层\t0.5*0.4*3.6*4[a*b*H*n]\t2.88\tm3",
                                               "矩形柱模板\t一层\t2*(0.5+0.4)*3.6*4[2*(a+b)*H*n]\t25.92\tm2"};
        QTest::newRow("pipe with δ") << QStringList{"calc", "管道保温刷油", "DN=100", "L=10", "δ=50"}
                                     << QStringList{"项目名称\t部位\t计算公式\t数量\t单位",
                                                    "刷油/除锈面积\tDN100\t3.1415926535897932385[π]*0.1143*10[π*D*L]\t3.59084\tm2",
                                                    "绝热层体积\tDN100\t3.1415926535897932385[π]*(0.1143+1.033*0.05)*1.033*0.05*10[π*(D+1.033δ)*1.033δ*L]\t0.269276\tm3",
                                                    "保护层/防潮层面积\tDN100\t3.1415926535897932385[π]*(0.1143+2.1*0.05+0.0082)*10[π*(D+2.1δ+0.0082)*L]\t7.147123\tm2"};
        QTest::newRow("window calculator") << QStringList{"calc", "市政计算工具", "R=10"}
                                           << QStringList{"项目名称\t部位\t计算公式\t数量\t单位",
                                                          "每个转角的路口面积\t\t10[转角半径]×0.2146×10\t21.46\tm2",
                                                          "转角转弯平侧石长度\t\t10[转角半径]×1.5708\t15.708\tm"};
    }
    void calcPrintsTheWrittenRows()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, lines);
        const Result r = run(args);
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out.split(u'\n', Qt::SkipEmptyParts), lines);
    }

    void calcRefusesWithTheHint()
    {
        const Result negative = run({"calc", "砖墙", "L=2", "H=3", "t=0.24", "S0=7"});
        QCOMPARE(negative.code, 1);
        QCOMPARE(negative.err, QStringLiteral("提示: 扣减大于构件本身\n"));
        QCOMPARE(negative.out, QString());
        const Result text = run({"calc", "矩形柱", "a=宽", "b=0.4", "H=3", "n=1"});
        QCOMPARE(text.code, 1);
        QCOMPARE(text.err, QStringLiteral("提示: 截面边长 a：请输入数字\n"));
        const Result unknown = run({"calc", "矩形柱", "x=1"});
        QCOMPARE(unknown.code, 2);
        QVERIFY(unknown.err.startsWith(QStringLiteral("提示: 未知的参数“x=1”")));
        QCOMPARE(run({"calc", "烟囱"}).code, 2);
        const Result list = run({"calc", "--list"});
        QCOMPARE(list.code, 0);
        for (const char *kind : {"矩形柱", "楼梯", "管道保温刷油", "土方计算", "桩", "土石方体积折算", "市政计算工具"})
            QVERIFY2(list.out.contains(QStringLiteral("\n") + QString::fromUtf8(kind) + u'\n') ||
                         list.out.startsWith(QString::fromUtf8(kind) + u'\n'),
                     kind);
    }
};

CALVEX_TEST(CliCalcTest)
#include "CliCalcTest.moc"
