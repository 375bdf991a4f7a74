// calvex-cli export and import: formats, print options, mapping, worksheet choice, usage errors.
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int code;
    QString out, err;
};

Run runCli(const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    p.start(QStringLiteral(CALVEX_CLI_PATH), args);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// Values of the first worksheet, one line per row, cells joined by TAB, as python3-xlrd reads them.
QString peerRows(const QString &path)
{
    QProcess p;
    p.start(QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, xlrd\n"
                            "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                            "print(s.name)\n"
                            "for r in range(s.nrows):\n"
                            "    print('\\t'.join(str(v) for v in s.row_values(r)).replace('\\n', '|'))\n"),
             path});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}

// A draft typed through the CLI: two measured rows and a SUB row summarising them by part.
QString makeDraft(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("draft.Fac"));
    const QByteArray script = "1\t2\t平整场地\n1\t3\t一层\n1\t5\t12.5*4\n1\t7\tm2\n"
                              "2\t2\t挖土方\n2\t3\t二层\n2\t5\t3+4\n"
                              "3\t2\t小计\n3\t5\tSUB\n";
    const Run r = runCli({QStringLiteral("type"), QStringLiteral("-o"), path}, script);
    if (r.code != 0)
        qWarning("%s", qPrintable(r.err));
    return path;
}

} // namespace

class CliExcelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void exportFormats_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("xls") << "out.xls";
        QTest::newRow("xlsx") << "out.xlsx";
    }

    void exportFormats()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString draft = makeDraft(dir);
        const QString out = dir.filePath(name);
        const Run r = runCli({QStringLiteral("export"), draft, out});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QStringList lines = peerRows(out).split(u'\n');
        QCOMPARE(lines[0], QStringLiteral("工程量计算稿"));
        QCOMPARE(lines[1], QStringLiteral("序号\t定额编号\t项目名称\t部位\t变量\t计算公式\t数量\t单位\t基价\t合价\t备注"));
        // 序号 as the report prints it.
        QVERIFY2(lines[2].startsWith(QStringLiteral("1.0\t\t平整场地\t一层\t\t12.5*4\t50.0\tm2")), qPrintable(lines[2]));
    }

    void exportWithPrintOptions()
    {
        QTemporaryDir dir;
        const QString draft = makeDraft(dir);
        const QString config = dir.filePath(QStringLiteral("ZorqConfig.ini"));
        QFile ini(config);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[system]\r\nPrintSUB=1\r\n");
        ini.close();
        const QString out = dir.filePath(QStringLiteral("sub.xls"));
        const Run r = runCli({QStringLiteral("export"), QStringLiteral("--config"), config, draft, out});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QStringList lines = peerRows(out).trimmed().split(u'\n');
        QCOMPARE(lines.size(), 3); // name, title row, the SUB row
        QVERIFY2(lines[2].contains(QStringLiteral("小计")) && lines[2].contains(QStringLiteral("SUB|")), qPrintable(lines[2]));
    }

    // A PDF into a folder that does not exist, without XDG_RUNTIME_DIR: our message alone on the
    // terminal, none of Qt's warnings.
    void failureTextsAreOurOwn()
    {
        QTemporaryDir dir;
        const QString draft = makeDraft(dir);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(CALVEX_CLI_PATH), {QStringLiteral("export"), draft, QStringLiteral("/nonexistent/out.pdf")});
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(p.readAllStandardError()), QStringLiteral("提示: 文件夹不存在：/nonexistent\n"));
        const Run r = runCli({QStringLiteral("dump"), dir.path()});
        QCOMPARE(r.err, QStringLiteral("提示: “%1”是文件夹，不是文件。\n").arg(dir.path()));
    }

    void exportCsvAndRefusals()
    {
        QTemporaryDir dir;
        const QString draft = makeDraft(dir);
        Run r = runCli({QStringLiteral("export"), draft, dir.filePath(QStringLiteral("out.csv"))});
        QCOMPARE(r.code, 0);
        QFile csv(dir.filePath(QStringLiteral("out.csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QVERIFY(csv.readAll().startsWith(QStringLiteral("\uFEFF序号,定额编号,项目名称").toUtf8()));

        r = runCli({QStringLiteral("export"), draft, dir.filePath(QStringLiteral("out.pdf"))});
        QCOMPARE(r.code, 0);
        QFile pdf(dir.filePath(QStringLiteral("out.pdf")));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
        r = runCli({QStringLiteral("export"), draft, dir.filePath(QStringLiteral("out.txt"))});
        QCOMPARE(r.code, 2);
        r = runCli({QStringLiteral("export"), dir.filePath(QStringLiteral("missing.Fac")), dir.filePath(QStringLiteral("o.xls"))});
        QCOMPARE(r.code, 1);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("o.xls"))));
    }

    // 计算公式 from column C, worksheet rows 2-4, at the top of a new sheet: computed quantities.
    void importFormulas()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("in.Fac"));
        Run r = runCli({QStringLiteral("import"), QStringLiteral(CALVEX_TEST_DATA "/excel/import.xlsx"),
                        QStringLiteral("--map"), QStringLiteral("计算公式=C"), QStringLiteral("--start"), QStringLiteral("2"),
                        QStringLiteral("--end"), QStringLiteral("4"), QStringLiteral("-o"), out});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        r = runCli({QStringLiteral("dump"), QStringLiteral("--rows"), QStringLiteral("1-4"), QStringLiteral("--cols"),
                    QStringLiteral("2,5,6"), out});
        QCOMPARE(r.out, QStringLiteral("\t12.5*4\t50\n\t3+4*2\t11\n\t(2+3)*1.5\t7.5\n\t\t\n"));
    }

    // Into an existing document below row 1, several fields, the end row defaulting to the last.
    void importIntoDocument()
    {
        QTemporaryDir dir;
        const QString draft = makeDraft(dir);
        const QString out = dir.filePath(QStringLiteral("merged.Fac"));
        Run r = runCli({QStringLiteral("import"), QStringLiteral(CALVEX_TEST_DATA "/excel/import.xls"),
                        QStringLiteral("--map"), QStringLiteral("项目名称=A,单位=B"), QStringLiteral("--map"),
                        QStringLiteral("计算公式=C"), QStringLiteral("--start"), QStringLiteral("5"),
                        QStringLiteral("--into"), draft, QStringLiteral("--below"), QStringLiteral("1"),
                        QStringLiteral("-o"), out});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        r = runCli({QStringLiteral("dump"), QStringLiteral("--rows"), QStringLiteral("1-4"), QStringLiteral("--cols"),
                    QStringLiteral("2,5,6,7"), out});
        QCOMPARE(r.out, QStringLiteral("平整场地\t12.5*4\t50\tm2\n数字\t42\t42\t个\n小数\t0.1\t0.1\t\n挖土方\t3+4\t7\t\n"));
    }

    void importRefusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const QString book = QStringLiteral(CALVEX_TEST_DATA "/excel/import.xls");
        QTest::newRow("lower-case letter") << QStringList{"import", book, "--map", "计算公式=c", "-o", "x.Fac"} << 2 << "capital";
        QTest::newRow("unknown field") << QStringList{"import", book, "--map", "数量=C", "-o", "x.Fac"} << 2 << "unknown field";
        QTest::newRow("no mapping") << QStringList{"import", book, "-o", "x.Fac"} << 2 << "usage";
        QTest::newRow("start out of range") << QStringList{"import", book, "--map", "计算公式=C", "--start", "10001", "-o", "x.Fac"}
                                            << 2 << "--start 1-10000";
        QTest::newRow("missing worksheet") << QStringList{"import", book, "--map", "计算公式=C", "--sheet", "3", "-o", "x.Fac"}
                                           << 1 << "提示: 工作簿中没有第3个工作表。";
        QTest::newRow("not a workbook") << QStringList{"import", QStringLiteral(CALVEX_TEST_DATA "/excel/import.csv"), "--map",
                                                       "计算公式=C", "-o", "x.Fac"}
                                        << 1 << "提示: 文件已损坏或不是Excel工作簿";
    }

    void importRefusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const qsizetype o = args.indexOf(QStringLiteral("-o"));
        args[o + 1] = dir.filePath(args[o + 1]);
        const Run r = runCli(args);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(!QFile::exists(args[o + 1]));
    }
};

CALVEX_TEST(CliExcelTest)
#include "CliExcelTest.moc"
