// The insertion aids' texts: function items, Formula.dat, variable items and summaries, edits.
#include "support/TestRegistry.h"

#include "engine/calc/FormulaLibrary.h"
#include "engine/sheet/Sheet.h"
#include "engine/util/CodePage.h"

#include <QTemporaryDir>
#include <QTest>

using namespace calvex;
using namespace calvex::FormulaLibrary;

class FormulaLibraryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void functionItems()
    {
        const QStringList items = FormulaLibrary::functionItems();
        QCOMPARE(items.size(), 38);
        QVERIFY(isHeading(items.first()));
        QCOMPARE(insertionText(items[1]), QStringLiteral("SUM(X)"));
        QCOMPARE(insertionText(QStringLiteral("sqrt(X)  ：开方")), QStringLiteral("sqrt(X)"));
        QCOMPARE(insertionText(QStringLiteral("()")), QStringLiteral("()"));
        QVERIFY(isHeading(QStringLiteral("─────符　　号─────")));
        QCOMPARE(appendToEditor(QStringLiteral(" 2* "), QStringLiteral("sqrt(X)")), QStringLiteral("2*sqrt(X)"));
        QCOMPARE(appendToEditor(QString(), QStringLiteral("pi")), QStringLiteral("pi"));
    }

    void formulaDat()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("Formula.dat"));
        QStringList items = customItems(missing);
        QCOMPARE(items.size(), 7); // notice, heading, five built-in entries
        QVERIFY(isHeading(items[0]) && isHeading(items[1]));
        const Entry sm = parseEntry(items[2]);
        QCOMPARE(sm.code, QStringLiteral("SM"));
        QCOMPARE(sm.name, QStringLiteral("扇形的面积"));
        QCOMPARE(sm.formula, QStringLiteral("(J/360)*pi*R^2"));
        QCOMPARE(sm.legend, QStringLiteral("J:角度,R:半径"));

        QFile f(missing);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(CodePage::encode(CodePage::Gbk, QStringLiteral("AA \\ 墙面积 \\ L*H \\L:长\r\n\r\n   \r\nBB\\梁\\a*b\\\r\n")));
        f.close();
        items = customItems(missing);
        QCOMPARE(items.size(), 3); // heading + two entries, blank lines skipped
        QCOMPARE(items[1], QStringLiteral("AA \\ 墙面积 \\ L*H \\L:长"));
        QCOMPARE(parseEntry(items[2]).formula, QStringLiteral("a*b"));
        QCOMPARE(parseEntry(QStringLiteral("only")).name, QString()); // short lines give empty fields
    }

    // The packages ship data/defaults/Formula.dat as a starting point for the user's own library: read
    // as the user's file it offers exactly the built-in entries.
    void shippedDefaultsMatchBuiltIns()
    {
        QTemporaryDir dir;
        const QStringList builtIn = customItems(dir.filePath(QStringLiteral("Formula.dat")));
        const QStringList shipped = customItems(QStringLiteral(CALVEX_TEST_DATA "/../../data/defaults/Formula.dat"));
        QCOMPARE(shipped.size(), 6); // heading + five entries: the file was found and read as GBK
        QCOMPARE(shipped.mid(1), builtIn.mid(2));
    }

    void caretInsertionAndBeforeAfter()
    {
        int caret = 0;
        QCOMPARE(insertAtCaret(QStringLiteral("12"), 1, QStringLiteral("*"), &caret), QStringLiteral("1*2"));
        QCOMPARE(caret, 2);
        QCOMPARE(insertAtCaret(QStringLiteral("12"), 99, QStringLiteral("()"), &caret), QStringLiteral("12()"));
        QCOMPARE(caret, 4);

        QCOMPARE(addBeforeAfter("f", true, " B ", true, "A", Brackets::Round), QStringLiteral("(B(f))A"));
        QCOMPARE(addBeforeAfter("f", true, "2*", false, "A", Brackets::None), QStringLiteral("2*f"));
        QCOMPARE(addBeforeAfter("f", true, "  ", true, "*3", Brackets::Curly), QStringLiteral("{f}*3"));
        QCOMPARE(addBeforeAfter("f", false, "B", false, "A", Brackets::Round), QStringLiteral("f"));
    }

    void symbols()
    {
        const QStringList &t = symbolTable();
        QCOMPARE(t.size(), 218);
        QCOMPARE(t.first(), QStringLiteral("①"));
        QCOMPARE(t[16], QStringLiteral("Ⅶ"));
        QVERIFY(t.contains(QStringLiteral("KL")));
        QCOMPARE(t[17 * 11], QStringLiteral("∩ "));
        QCOMPARE(t.last(), QStringLiteral("轴"));
        QCOMPARE(specialSymbols().size(), 15);
    }

    void variableListsAndSummaries()
    {
        Sheet s(12, 6);
        auto row = [&](int r, const char *name, const char *var, const char *qty, const char *unit) {
            s.setText(2, r, QString::fromUtf8(name));
            s.setText(4, r, QString::fromUtf8(var));
            s.setText(6, r, QString::fromUtf8(qty));
            s.setText(7, r, QString::fromUtf8(unit));
        };
        row(1, "墙", "A", "2", "m2");
        row(2, " 板 ", "a", "1.234", "m3");
        row(3, "梁", "A", "3", "m");
        row(4, "柱", "", "7", "m");
        row(5, "x", "b", "公式错误", "");
        const QList<VariableSummary> list = summariseVariables(s);
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[0].variable, QStringLiteral("a")); // order of each name's last row
        QCOMPARE(list[0].total, QStringLiteral("1.23"));
        QCOMPARE(list[1].variable, QStringLiteral("A"));
        QCOMPARE(list[1].itemName, QStringLiteral("梁"));
        QCOMPARE(list[1].count, QStringLiteral("2"));
        QCOMPARE(list[1].total, QStringLiteral("5"));
        QCOMPARE(list[2].total, QStringLiteral("0")); // an unreadable quantity counts as 0

        const QStringList items = variableItems(s);
        QCOMPARE(items.size(), 5);
        QCOMPARE(items[2], QStringLiteral("a：板\\\\1.234\\m3"));
    }
};

CALVEX_TEST(FormulaLibraryTest)
#include "FormulaLibraryTest.moc"
