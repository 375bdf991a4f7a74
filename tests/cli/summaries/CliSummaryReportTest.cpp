// calvex-cli report by-name … direct-cost and check on a document typed through calvex-cli type.
#include "support/TestRegistry.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
struct Result {
    int code;
    QString out, err;
};

Result cli(const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    p.start(QStringLiteral(CALVEX_CLI_PATH), args);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// Column `col` of every output line after the header line.
QStringList column(const QString &tsv, int col)
{
    QStringList lines = tsv.split(u'\n', Qt::SkipEmptyParts);
    QStringList out;
    for (qsizetype i = 1; i < lines.size(); ++i)
        out << lines[i].split(u'\t').value(col);
    return out;
}
} // namespace

class CliSummaryReportTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_doc;

private Q_SLOTS:
    void initTestCase()
    {
        // 1 墙 一层 6 priced 10 → 60.00; 2 a SUB row over the rows below it by part; 3 板 二层 2 priced 0.5;
        // 4 墙 一层 1.5 without a code; 5 a chapter heading; 6 梁 三层 7 whose 合价 is not a number.
        const QByteArray script =
            "1\t1\tA-1\n1\t2\t墙\n1\t3\t一层\n1\t8\t10\n1\t5\t2*3\n"
            "3\t1\tA-2\n3\t2\t板\n3\t3\t二层\n3\t8\t0.5\n3\t5\t4/2\n"
            "4\t2\t墙\n4\t3\t一层\n4\t5\t1.5\n"
            "5\t1\t*\n5\t2\t第一章\n"
            "6\t1\tA-3\n6\t2\t梁\n6\t3\t三层\n6\t5\t7\n6\t9\tn/a\n"
            "2\t2\t小计\n2\t5\tSUB\n";
        m_doc = m_dir.filePath(QStringLiteral("doc.Fac"));
        const Result r = cli({QStringLiteral("type"), QStringLiteral("-o"), m_doc}, script);
        QVERIFY2(r.code == 0, qPrintable(r.err));
    }

    void summaries_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("figureColumn");
        QTest::addColumn<QStringList>("figures");
        QTest::newRow("by-name") << "by-name" << "序号\t定额编号\t项目名称\t部位\t单位\t数量\t备注"
                                 << QStringList{"A-2", "", "*", "A-3"} << QStringList{"板", "墙", "第一章", "梁"} << 5
                                 << QStringList{"2", "7.5", "0", "7"};
        QTest::newRow("by-code") << "by-code" << "序号\t定额编号\t项目名称\t部位\t单位\t数量\t备注"
                                 << QStringList{"A-1", "A-2", "*", "A-3"} << QStringList{"墙", "板", "第一章", "梁"} << 5
                                 << QStringList{"6", "2", "0", "7"};
        QTest::newRow("by-part") << "by-part" << "序号\t定额编号\t项目名称\t部位\t单位\t数量\t备注"
                                 << QStringList{"A-2", "", "A-3"} << QStringList{"板", "墙", "梁"} << 3
                                 << QStringList{"二层", "一层", "三层"};
        QTest::newRow("sub") << "sub" << "序号\t定额编号\t项目名称\t部位\t单位\t数量\t备注"
                             << QStringList{"!", "", "", ""} << QStringList{"小计", "二层", "一层", "三层"} << 5
                             << QStringList{"", "2", "1.5", "7"};
        QTest::newRow("sun") << "sun" << "序号\t定额编号\t项目名称\t部位\t单位\t数量\t备注" << QStringList{} << QStringList{}
                             << 5 << QStringList{};
        QTest::newRow("direct-cost") << "direct-cost" << "序号\t定额编号\t项目名称\t单位\t数量\t基价\t合价"
                                     << QStringList{"A-1", "A-2", "*", "A-3", ""}
                                     << QStringList{"墙", "板", "第一章", "梁", "合   计"} << 6
                                     << QStringList{"60.00", "1.00", "", "n/a", "61.00"};
    }
    void summaries()
    {
        QFETCH(QString, kind);
        QFETCH(QString, header);
        QFETCH(QStringList, codes);
        QFETCH(QStringList, names);
        QFETCH(int, figureColumn);
        QFETCH(QStringList, figures);
        const Result r = cli({QStringLiteral("report"), kind, m_doc});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out.section(u'\n', 0, 0), header);
        QCOMPARE(column(r.out, 1), codes);
        QCOMPARE(column(r.out, 2), names);
        QCOMPARE(column(r.out, figureColumn), figures);
        // Only the direct cost bill has something to say: the 合价 it could not read.
        QCOMPARE(r.err, kind == QLatin1String("direct-cost")
                            ? QStringLiteral("提示: 第6行的合价不是有效的数值，已按0计入合计。\n")
                            : QString());
    }

    void check()
    {
        const Result r = cli({QStringLiteral("report"), QStringLiteral("check"), m_doc});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QStringList lines = r.out.split(u'\n');
        QVERIFY(lines.contains(QStringLiteral("SUB汇总数：1个")));
        QVERIFY(lines.contains(QStringLiteral("公式错误数：0行")));
        QVERIFY(!r.out.contains(QStringLiteral("SUN汇总数")));
    }

    void failures()
    {
        Result r = cli({QStringLiteral("report"), QStringLiteral("by-name")});
        QCOMPARE(r.code, 2);
        r = cli({QStringLiteral("report"), QStringLiteral("sub"), m_dir.filePath(QStringLiteral("missing.Fac"))});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.startsWith(QStringLiteral("提示: ")));
        QVERIFY(r.out.isEmpty());
    }
};

CALVEX_TEST(CliSummaryReportTest)
#include "CliSummaryReportTest.moc"
