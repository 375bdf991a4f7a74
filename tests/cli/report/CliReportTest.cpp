// calvex-cli report print / print-rows A-B and the PDF export, run as a user would run them.
#include "support/TestRegistry.h"
#include "support/LinuxTools.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
struct Result {
    int code;
    QString out, err;
};

Result run(const QString &program, const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    p.start(program, args);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

Result cli(const QStringList &args, const QByteArray &input = {})
{
    return run(QStringLiteral(CALVEX_CLI_PATH), args, input);
}

// Column `col` of every output line.
QStringList column(const QString &tsv, int col)
{
    QStringList out;
    for (const QString &line : tsv.split(u'\n', Qt::SkipEmptyParts))
        out << line.split(u'\t').value(col);
    return out;
}
} // namespace

class CliReportTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_doc;

    QString path(const char *name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    QString config(const char *name, const QByteArray &content) const
    {
        QFile f(path(name));
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(content);
        return f.fileName();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Rows 1-5: items with and without codes, a SUB row at 2 summarising the rows below it by part.
        const QByteArray script =
            "1\t1\tA-1\n1\t2\t墙\n1\t3\t一层\n1\t5\t2*3\n"
            "3\t1\tA-2\n3\t2\t板\n3\t3\t二层\n3\t5\t4/2\n"
            "4\t2\t抹灰\n4\t3\t一层\n4\t5\t1.5*2[长*宽]\n"
            "5\t1\tA-3\n5\t2\t梁\n5\t3\t三层\n5\t5\t7\n"
            "2\t2\t小计\n2\t5\tSUB\n";
        m_doc = path("doc.Fac");
        const Result r = cli({QStringLiteral("type"), QStringLiteral("-o"), m_doc}, script);
        QVERIFY2(r.code == 0, qPrintable(r.err));
    }

    void print_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QStringList>("extra"); // arguments before the file
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("formulas");
        QTest::newRow("defaults") << QByteArray() << QStringList{QStringLiteral("print")}
                                  << QStringList{"项目名称", "墙", "小计", "板", "抹灰", "梁"}
                                  << QStringList{"计算公式", "2*3", "SUB\\r\\n二层=2\\r\\n一层=3\\r\\n三层=7", "4/2", "1.5*2[长*宽]", "7"};
        QTest::newRow("PrintRep, PrintDeh") << QByteArray("[system]\nPrintRep=1\nPrintDeh=1\n") << QStringList{QStringLiteral("print")}
                                            << QStringList{"项目名称", "墙", "板", "梁"}
                                            << QStringList{"计算公式", "2×3", "4÷2", "7"};
        QTest::newRow("split summaries") << QByteArray("[system]\nPrintSUB=1\nPrintSUBSplitRow=1\n") << QStringList{QStringLiteral("print")}
                                         << QStringList{"项目名称", "小计", "小计", "小计"}
                                         << QStringList{"计算公式", "二层=2", "一层=3", "三层=7"};
        QTest::newRow("rows 3-4 whatever PrintDeh") << QByteArray("[system]\nPrintDeh=1\n")
                                                    << QStringList{QStringLiteral("print-rows"), QStringLiteral("3-4")}
                                                    << QStringList{"项目名称", "板", "抹灰"} << QStringList{"计算公式", "4/2", "1.5*2[长*宽]"};
    }
    void print()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QStringList, extra);
        QFETCH(QStringList, names);
        QFETCH(QStringList, formulas);
        QStringList args{QStringLiteral("report")};
        args << extra;
        if (!ini.isEmpty())
            args << QStringLiteral("--config") << config("print.ini", ini);
        args << m_doc;
        const Result r = cli(args);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(column(r.out, 2), names);
        QCOMPARE(column(r.out, 5), formulas);
    }

    void usageAndFailures_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const QString doc = QStringLiteral("@doc");
        QTest::newRow("unknown kind") << QStringList{"report", "bogus", doc} << 2 << "unknown report kind";
        QTest::newRow("no range") << QStringList{"report", "print-rows", doc} << 2 << "print-rows takes A-B";
        QTest::newRow("reversed range") << QStringList{"report", "print-rows", "5-3", doc} << 2 << "print-rows takes A-B";
        QTest::newRow("missing file") << QStringList{"report", "print", "@missing"} << 1 << "提示: ";
        QTest::newRow("nothing printable") << QStringList{"report", "--config", "@nocodes", "print", doc} << 1
                                           << "提示: \"Calvex工程量计算稿\"未发现可以打印的内容!";
    }
    void usageAndFailures()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        for (QString &a : args) {
            if (a == QLatin1String("@doc"))
                a = m_doc;
            else if (a == QLatin1String("@missing"))
                a = path("missing.Fac");
            else if (a == QLatin1String("@nocodes"))
                a = config("nocodes.ini", "[system]\nPrintDeh=1\nPrintSUB=-1\n");
        }
        // With PrintDeh and no SUB rows, only rows with codes print; a document without codes prints nothing.
        if (args.contains(path("nocodes.ini"))) {
            const QString bare = path("bare.Fac");
            QCOMPARE(cli({QStringLiteral("type"), QStringLiteral("-o"), bare}, "1\t2\t墙\n1\t5\t1+1\n").code, 0);
            args.last() = bare;
        }
        const Result r = cli(args);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        if (code != 0)
            QVERIFY(r.out.isEmpty());
    }

    void exportPdf()
    {
        const QString pdf = path("report.pdf");
        const QString sample = QStringLiteral(CALVEX_TEST_DATA "/reports/sample-two-pages.Fac");
        const Result r = cli({QStringLiteral("export"), sample, pdf});
        if (r.code == 2 && r.err.contains(QStringLiteral("not available yet")))
            QSKIP("calvex-cli export does not hand .pdf to the report printer yet");
        QVERIFY2(r.code == 0, qPrintable(r.err));
        CALVEX_NEEDS_LINUX_TOOL("pdfinfo");
        const Result info = run(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(info.out.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b"))));
        const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                               QStringLiteral("1"), pdf, QStringLiteral("-")})
                                 .out;
        for (const char *expected : {"工程量计算表", "建设单位：某建设单位", "工程名称：住宅楼工程", "第1页 共2页", "编制人：张三"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    }
};

CALVEX_TEST(CliReportTest)
#include "CliReportTest.moc"
