// calvex-cli conventions: help, usage errors, commands not built yet, escaping, option parsing.
#include "support/TestRegistry.h"

#include "cli/CliCommand.h"

#include <QProcess>
#include <QTest>

using namespace calvex::cli;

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
} // namespace

class CliBasicsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void helpAndUsage()
    {
        Run r = runCli({QStringLiteral("--help")});
        QCOMPARE(r.code, 0);
        for (const char *cmd : {"new", "dump", "type", "eval", "recalc", "diagnose", "report", "export", "import", "quota"})
            QVERIFY2(r.out.contains(QStringLiteral("calvex-cli %1").arg(QLatin1String(cmd))), cmd);

        r = runCli({});
        QCOMPARE(r.code, 2);
        r = runCli({QStringLiteral("frobnicate")});
        QCOMPARE(r.code, 2);
        QVERIFY(r.err.contains(QStringLiteral("unknown command")));
    }

    void escaping_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("plain") << "1+2" << "1+2";
        QTest::newRow("tab") << "a\tb" << "a\\tb";
        QTest::newRow("line breaks") << "a\r\nb" << "a\\r\\nb";
        QTest::newRow("backslash") << "a\\b" << "a\\\\b";
        QTest::newRow("backslash then n") << "\\n" << "\\\\n";
        QTest::newRow("chinese") << "墙[备注]" << "墙[备注]";
    }
    void escaping()
    {
        QFETCH(QString, plain);
        QFETCH(QString, escaped);
        QCOMPARE(escapeText(plain), escaped);
        QCOMPARE(unescapeText(escaped), plain);
    }

    void argumentParsing()
    {
        Args a({"--config", "c.ini", "-o", "out.Fac", "--var", "a=1", "--var=b=2", "--", "-2^2"},
               {"--config", "-o", "--var"});
        QVERIFY(a.ok());
        QCOMPARE(a.value("--config"), QStringLiteral("c.ini"));
        QCOMPARE(a.value("-o"), QStringLiteral("out.Fac"));
        QCOMPARE(a.values("--var"), (QStringList{"a=1", "b=2"}));
        QCOMPARE(a.positional(), QStringList{"-2^2"});

        QVERIFY(!Args({"--config"}, {"--config"}).ok()); // value missing
        QVERIFY(!Args({"--bogus"}, {"--config"}).ok());
    }
};

CALVEX_TEST(CliBasicsTest)
#include "CliBasicsTest.moc"
