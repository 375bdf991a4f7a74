// 工程变量明细 over a draft with uses, a name inside a longer one, a SUM over a prefix, a remark, an
// unused variable and undefined names.
#include "engine/calc/VariableDetails.h"
#include "engine/sheet/RowKinds.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace calvex;

class VariableDetailsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void variablesUsesAndWarnings()
    {
        Sheet s(12, 9);
        const char *rows[][3] = {
            {"Q1", "3*2", "6"},
            {"Q2", "Q1*2", "12"},
            {"Q11", "5", "5"},
            {"", "Q1+Q2+W1[Q9是备注]", ""},
            {"", "SUM(Q)", "23"},
            {"K1", "7", "7"},
            {"", "SUM(Z)+sin(30)*pi+w1", ""},
        };
        for (int i = 0; i < 7; ++i) {
            s.setText(Col::Variable, i + 1, QString::fromUtf8(rows[i][0]));
            s.setText(Col::Formula, i + 1, QString::fromUtf8(rows[i][1]));
            s.setText(Col::Quantity, i + 1, QString::fromUtf8(rows[i][2]));
        }
        const VariableDetails d = VariableDetails::collect(s);
        QCOMPARE(d.variables.size(), 4);
        QCOMPARE(d.variables[0].name, QStringLiteral("Q1"));
        QCOMPARE(d.variables[0].users, (QVector<int>{2, 4, 5}));
        QCOMPARE(d.variables[1].users, (QVector<int>{4, 5}));
        QCOMPARE(d.variables[2].users, QVector<int>{5}); // Q11: the SUM over Q, not the Q1 of row 2
        QCOMPARE(d.variables[3].users, QVector<int>{});  // K1
        QCOMPARE(d.undefined.size(), 2);
        QCOMPARE(d.undefined[0].name, QStringLiteral("W1"));
        QCOMPARE(d.undefined[0].rows, (QVector<int>{4, 7})); // w1 is W1
        QCOMPARE(d.undefined[1].name, QStringLiteral("Z"));
        QCOMPARE(d.undefined[1].rows, QVector<int>{7});

        const Sheet report = d.reportGrid();
        QStringList names;
        for (int r = 1; r < report.rowCount(); ++r)
            names << report.text(1, r);
        QCOMPARE(names, (QStringList{"Q1", "Q2", "Q11", "K1", "*", "K1", "*", "W1", "Z"}));
        QCOMPARE(report.text(6, 1), QStringLiteral("2,4,5"));
        QCOMPARE(VariableDetails::rowOf(report, 4), 6);  // K1 is defined in row 6
        QCOMPARE(VariableDetails::rowOf(report, 8), 4);  // W1 is first used in row 4
        QCOMPARE(VariableDetails::rowOf(report, 5), -1); // a heading
    }
};

CALVEX_TEST(VariableDetailsTest)
#include "VariableDetailsTest.moc"
