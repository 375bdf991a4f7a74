// calvex-cli quota-import and quota-export: a realistic quota book as a workbook (a book, chapters,
// sections, 300 items, a title without a level word) into a library the quota reader shows as a tree,
// exported and imported again unchanged; a price that is not a number refused, naming its row.
#include "engine/excel/WorkbookFile.h"
#include "engine/quota/QuotaCatalogue.h"
#include "support/TestRegistry.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace calvex;

namespace {
struct Result {
    int code;
    QString out, err;
};

Result run(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(CALVEX_CLI_PATH), args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// The workbook: a heading row, then titles and items in columns A-D.
bool writeBook(const QString &path, const QString &oddPrice = {})
{
    QList<QStringList> rows = {{"编号", "项目名称", "单位", "基价"}, {"", "第一册 建筑工程", "", ""},
                               {"", "第一章 土石方工程", "", ""},   {"", "第一节 人工土方", "", ""}};
    for (int i = 1; i <= 150; ++i)
        rows.append({QStringLiteral("1-%1").arg(i), QStringLiteral("人工挖土 深%1m内").arg(i), "m3",
                     QString::number(10 + i * 0.25, 'f', 2)});
    rows.append({"", "二、机械土方", "", ""});
    for (int i = 151; i <= 280; ++i)
        rows.append({QStringLiteral("1-%1").arg(i), QStringLiteral("机械挖土 %1").arg(i), "1000m3", QString::number(i * 3)});
    rows.append({"", "第二章 桩基工程", "", ""});
    rows.append({"", "说明及计算规则", "", ""}); // no level word: a section
    for (int i = 1; i <= 20; ++i)
        rows.append({QStringLiteral("2-%1").arg(i), QStringLiteral("打预制桩 %1").arg(i), "m3",
                     i == 7 && !oddPrice.isEmpty() ? oddPrice : QString::number(500 + i)});
    Sheet s(4, int(rows.size()));
    s.setFixedCols(0);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 4; ++c)
            s.setText(c, r, rows[r][c]);
    QString error;
    return WorkbookFile::write(s, QStringLiteral("定额"), path, &error);
}
} // namespace

class CliQuotaBookTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void importTreeExportImport()
    {
        QTemporaryDir dir;
        const QString book = dir.filePath(QStringLiteral("建筑定额.xlsx")), dek = dir.filePath(QStringLiteral("建筑.DEK"));
        QVERIFY(writeBook(book));
        Result r = run({"quota-import", book, "--map", "编号=A,名称=B,单位=C,基价=D", "--start", "2", "-o", dek});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);

        QuotaCatalogue c;
        QString error;
        QVERIFY2(QuotaCatalogue::load(dek, &c, &error), qPrintable(error));
        int items = 0;
        QStringList titles;
        for (const QuotaLine &l : c.lines) {
            if (l.kind == QuotaLine::Item)
                ++items;
            else
                titles << QuotaCatalogue::marker(l.kind) + l.name;
        }
        QCOMPARE(items, 300);
        QCOMPARE(titles, (QStringList{"#第一册 建筑工程", "*第一章 土石方工程", "**第一节 人工土方", "**二、机械土方",
                                      "*第二章 桩基工程", "**说明及计算规则"}));

        // The quota reader builds the tree from it.
        r = run({"quota", dek, "--tree"});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(QStringLiteral("第一章 土石方工程")) && r.out.contains(QStringLiteral("说明及计算规则")),
                 qPrintable(r.out.left(400)));
        r = run({"quota", dek, "--code", "1-151"});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(QStringLiteral("机械挖土 151")) && r.out.contains(QStringLiteral("453")), qPrintable(r.out));

        // Exported and imported again: the same library.
        const QString back = dir.filePath(QStringLiteral("导出.xlsx")), again = dir.filePath(QStringLiteral("again.DEK"));
        QCOMPARE(run({"quota-export", dek, back}).code, 0);
        r = run({"quota-import", back, "--map", "编号=A,名称=B,单位=C,基价=D", "--start", "2", "-o", again});
        QCOMPARE(r.code, 0);
        QuotaCatalogue d;
        QVERIFY(QuotaCatalogue::load(again, &d, &error));
        QCOMPARE(d.lines.size(), c.lines.size());
        for (int i = 0; i < c.lines.size(); ++i) {
            QCOMPARE(d.lines[i].kind, c.lines[i].kind);
            QCOMPARE(d.lines[i].code, c.lines[i].code);
            QCOMPARE(d.lines[i].name, c.lines[i].name);
            QCOMPARE(d.lines[i].price, c.lines[i].price);
        }
    }

    void refusals()
    {
        QTemporaryDir dir;
        const QString book = dir.filePath(QStringLiteral("b.xlsx")), dek = dir.filePath(QStringLiteral("b.DEK"));
        QVERIFY(writeBook(book, QStringLiteral("面议")));
        const Result r = run({"quota-import", book, "--map", "编号=A,名称=B,基价=D", "--start", "2", "-o", dek});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("基价“面议”不是数字")), qPrintable(r.err));
        QVERIFY(!QFile::exists(dek));
        QCOMPARE(run({"quota-import", book, "--map", "编号=A", "-o", dek}).code, 2); // 名称 not mapped
        QCOMPARE(run({"quota-export", dir.filePath(QStringLiteral("none.DEK")), dir.filePath(QStringLiteral("x.xlsx"))}).code, 1);
    }

    void levelsFromWording_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("named"); // the wording names the level (not a guess)
        QTest::newRow("book") << "第一册 建筑工程" << int(QuotaLine::Book) << true;
        QTest::newRow("part") << "第二部分 安装工程" << int(QuotaLine::Book) << true;
        QTest::newRow("chapter") << "第十二章 装饰工程" << int(QuotaLine::Chapter) << true;
        QTest::newRow("chapter in digits") << "第3章 砌筑" << int(QuotaLine::Chapter) << true;
        QTest::newRow("section") << "第一节 人工土方" << int(QuotaLine::Section) << true;
        QTest::newRow("numbered") << "三、钢筋工程" << int(QuotaLine::Section) << true;
        QTest::newRow("other") << "说明" << int(QuotaLine::Section) << false;
        QTest::newRow("level word later in the text") << "建筑工程第一册" << int(QuotaLine::Section) << false;
        QTest::newRow("a number without its word") << "第一 土方" << int(QuotaLine::Section) << false;
    }
    void levelsFromWording()
    {
        QFETCH(QString, title);
        QFETCH(int, kind);
        QFETCH(bool, named);
        QCOMPARE(int(QuotaCatalogue::levelOf(title)), kind);
        QCOMPARE(QuotaCatalogue::namesLevel(title), named);
    }
};

CALVEX_TEST(CliQuotaBookTest)
#include "CliQuotaBookTest.moc"
