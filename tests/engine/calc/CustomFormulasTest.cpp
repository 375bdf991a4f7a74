// Formula.dat as the 自定义变量 editor writes it: read back by the "=" panel's reader, in GBK, and the
// entries it refuses.
#include "engine/calc/CustomFormulas.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

using namespace calvex;
using CustomFormulas::Entry;

class CustomFormulasTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writtenFileReadsBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Formula.dat"));
        bool exists = true;
        QCOMPARE(CustomFormulas::read(path, &exists).size(), 5); // the built-in ones
        QVERIFY(!exists);
        QVector<Entry> entries = CustomFormulas::builtIn();
        entries.append({QStringLiteral("QM"), QStringLiteral("差的面积"), QStringLiteral("sqrt(a)*(a-b)"), {}});
        entries.append({QStringLiteral("TXM"), QStringLiteral("梯形面积"), QStringLiteral("(a+b)*h/2"),
                        QStringLiteral("a:上底,b:下底,h:高")});
        QString error;
        QVERIFY2(CustomFormulas::write(path, entries, &error), qPrintable(error));

        // The "=" panel's reader lists them as written.
        const QStringList items = FormulaLibrary::customItems(path);
        QCOMPARE(items.size(), 8); // the heading and seven entries
        QCOMPARE(items.last(), QStringLiteral("TXM \\ 梯形面积 \\ (a+b)*h/2 \\a:上底,b:下底,h:高"));
        QCOMPARE(FormulaLibrary::parseEntry(items[1]).formula, QStringLiteral("(J/360)*pi*R^2"));
        const QVector<Entry> back = CustomFormulas::read(path, &exists);
        QVERIFY(exists);
        QCOMPARE(back.size(), 7);
        QCOMPARE(back.last().legend, QStringLiteral("a:上底,b:下底,h:高"));

        // GBK on disk, Windows line ends.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.contains(QByteArray("\xCC\xDD\xD0\xCE\xC3\xE6\xBB\xFD", 8))); // 梯形面积
        QVERIFY(bytes.endsWith("\r\n"));
    }

    void refusedEntries_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("legend");
        QTest::addColumn<QString>("problem");
        QTest::newRow("empty name") << "" << "1+2" << "" << "第2条（）：变量名不能为空";
        QTest::newRow("digits only") << "12" << "1+2" << "" << "第2条（12）：“12”不是有效的变量名";
        QTest::newRow("operator in name") << "A+B" << "1+2" << "" << "第2条（A+B）：“A+B”不是有效的变量名";
        QTest::newRow("same name as another") << "sm" << "1+2" << "" << "第2条（sm）：变量名“sm”重复";
        QTest::newRow("separator in a field") << "X1" << "1\\2" << "" << "第2条（X1）：内容中不能有“\\”或换行";
        QTest::newRow("line break") << "X1" << "1+2" << "a\nb" << "第2条（X1）：内容中不能有“\\”或换行";
        QTest::newRow("formula that does not compute") << "X1" << "1++2" << "" << "第2条（X1）：计算公式有错误：多出一个运算符号：\"+\"";
        QTest::newRow("two points in a figure") << "X1" << "a*1.2.5" << "" << "第2条（X1）：计算公式有错误：\"两个小数点之间缺少运算符\"  出现如： 1.3.5  错误";
        QTest::newRow("no formula") << "X1" << "" << "" << "第2条（X1）：计算公式不能为空";
        QTest::newRow("not in GBK") << "X1" << "1+2" << "注😀意" << "第2条（X1）：字符“😀”无法保存（Formula.dat 使用 GBK 编码）";
    }
    void refusedEntries()
    {
        QFETCH(QString, code);
        QFETCH(QString, formula);
        QFETCH(QString, legend);
        QFETCH(QString, problem);
        const QVector<Entry> entries = {{QStringLiteral("SM"), QStringLiteral("扇形的面积"), QStringLiteral("(J/360)*pi*R^2"), {}},
                                        {code, QStringLiteral("名称"), formula, legend}};
        QCOMPARE(CustomFormulas::firstProblem(entries), problem);
        // Nothing is written while an entry is refused; the old file stays.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Formula.dat"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        QString error;
        QVERIFY(!CustomFormulas::write(path, entries, &error));
        QCOMPARE(error, problem);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
    }
};

CALVEX_TEST(CustomFormulasTest)
#include "CustomFormulasTest.moc"
