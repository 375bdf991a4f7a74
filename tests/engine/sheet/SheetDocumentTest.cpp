// The calculation sheet's template, header string, row kinds, variable table, selection statistics
// and value-changed rules.
#include "support/TestRegistry.h"

#include "engine/config/Settings.h"
#include "engine/sheet/ProjectHeader.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/SelectionStats.h"
#include "engine/sheet/SheetDocument.h"
#include "engine/sheet/SheetHost.h"

#include <QTest>

using namespace calvex;

namespace {
struct CountingEvaluator : RowEvaluator {
    QList<int> rows;
    void evaluateRow(int row, bool cascade) override
    {
        QVERIFY(cascade);
        rows << row;
    }
};
} // namespace

class SheetDocumentTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newSheetTemplate()
    {
        SheetDocument doc;
        doc.applyNewSheetTemplate();
        const Sheet &s = doc.sheet();
        QCOMPARE(s.rowCount(), 51);
        QCOMPARE(s.colCount(), 12);
        QCOMPARE(s.fixedRows(), 1);
        QCOMPARE(s.fixedCols(), 1);
        const QStringList titles{"序号", "定额编号", "项目名称", "部位", "变量", "计算公式", "数量", "单位", "基价", "合价", "备注"};
        for (int c = 0; c < titles.size(); ++c)
            QCOMPARE(s.text(c, 0), titles[c]);
        QCOMPARE(s.text(11, 0), QStringLiteral("|||工程量计算表|0|0|0|0.######"));
        const int widths[] = {30, 70, 200, 120, 40, 310, 70, 40, 60, 60, 70, 0};
        for (int c = 0; c < 12; ++c) {
            QCOMPARE(s.colWidth(c), widths[c]);
            QCOMPARE(s.colHidden(c), c == 8 || c == 9 || c == 11);
        }
        QCOMPARE(s.effectiveStyle(1, 5).horzAlign, HorzAlign::Center);
        QCOMPARE(s.effectiveStyle(6, 5).horzAlign, HorzAlign::Right);
        QCOMPARE(s.effectiveStyle(10, 5).horzAlign, HorzAlign::General);
        for (int r = 1; r < 51; ++r) {
            QCOMPARE(s.cellType(5, r), CellType::TextBox);
            for (int c = 1; c < 12; ++c)
                QVERIFY(s.text(c, r).isEmpty());
        }
        QCOMPARE(s.currentCol(), 1);
        QCOMPARE(s.currentRow(), 1);
        QCOMPARE(doc.modified, 0); // the template reports no changes
    }

    void headerString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("new sheet") << "|||工程量计算表|0|0|0|0.######"
                                   << QStringList{"", "", "", "工程量计算表", "0", "0", "0", "0.######"};
        QTest::newRow("filled") << "楼|甲方|张三|表|1|0|1|0.00"
                                << QStringList{"楼", "甲方", "张三", "表", "1", "0", "1", "0.00"};
        QTest::newRow("short") << "A|B" << QStringList{"A", "B", "", "", "0", "0", "0", "0.######"};
        QTest::newRow("empty format") << "|||t|1|1|1|" << QStringList{"", "", "", "t", "1", "1", "1", "0.######"};
        QTest::newRow("empty text") << "" << QStringList{"", "", "", "", "0", "0", "0", "0.######"};
        QTest::newRow("extra fields") << "a|b|c|d|1|1|1|0.0|x|y" << QStringList{"a", "b", "c", "d", "1", "1", "1", "0.0"};
    }
    void headerString()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, fields);
        const ProjectHeader h = ProjectHeader::split(text);
        QCOMPARE((QStringList{h.projectName, h.client, h.preparedBy, h.reportTitle, h.printClient,
                              h.printPreparedBy, h.printDate, h.quantityFormat}),
                 fields);
        QCOMPARE(h.join(), fields.join(u'|'));
    }

    void rowKindsAreExact()
    {
        SheetDocument doc;
        doc.applyNewSheetTemplate();
        Sheet &s = doc.sheet();
        s.setText(1, 1, QStringLiteral("*"));
        s.setText(11, 1, QStringLiteral("SUB")); // "*" takes precedence
        s.setText(1, 2, QStringLiteral("!"));
        s.setText(11, 3, QStringLiteral("SUJ"));
        s.setText(11, 4, QStringLiteral("SUN"));
        s.setText(11, 5, QStringLiteral("sub"));  // not exact
        s.setText(1, 6, QStringLiteral(" *"));    // not exact
        s.setText(3, 7, QStringLiteral("  & "));  // trimmed "&" stops a SUB range
        s.setText(1, 8, QStringLiteral("&"));
        s.setText(2, 9, QStringLiteral("　&")); // a full-width space is not trimmed
        QCOMPARE(RowKinds::colourKind(s, 1), RowKind::Chapter);
        QCOMPARE(RowKinds::colourKind(s, 2), RowKind::SummaryColour);
        QCOMPARE(RowKinds::colourKind(s, 3), RowKind::SUJ);
        QCOMPARE(RowKinds::colourKind(s, 4), RowKind::SUN);
        QCOMPARE(RowKinds::colourKind(s, 5), RowKind::Ordinary);
        QCOMPARE(RowKinds::colourKind(s, 6), RowKind::Ordinary);
        QVERIFY(RowKinds::isPartStop(s, 7));
        QVERIFY(!RowKinds::isCodeStop(s, 7));
        QVERIFY(RowKinds::isCodeStop(s, 8));
        QVERIFY(!RowKinds::isNameStop(s, 9));
    }

    void variableTable()
    {
        SheetDocument doc;
        doc.applyNewSheetTemplate();
        Sheet &s = doc.sheet();
        s.beginUpdate();
        s.setText(4, 2, QStringLiteral("a"));
        s.setText(6, 2, QStringLiteral("1.5"));
        s.setText(4, 5, QStringLiteral("b")); // no quantity: 0
        s.setText(4, 7, QStringLiteral("a")); // duplicates are kept
        s.setText(6, 7, QStringLiteral("公式错误"));
        s.setText(6, 9, QStringLiteral("9")); // no name: not a variable
        s.setText(4, 50, QStringLiteral("last"));
        s.setText(6, 50, QStringLiteral("-2e1"));
        s.endUpdate();
        doc.BuildVariableTable();
        QCOMPARE(doc.variables.names, (QStringList{"0", "a", "b", "a", "last"}));
        QCOMPARE(doc.variables.values, (std::vector<long double>{0, 1.5L, 0, 0, -20}));
        QCOMPARE(doc.variables.indexOf(QStringLiteral("a")), 1);
        QCOMPARE(doc.variables.indexOf(QStringLiteral("0")), -1);
    }

    void selectionStatistics()
    {
        Sheet s(4, 6);
        s.setText(1, 1, QStringLiteral("1"));
        s.setText(1, 2, QStringLiteral("2"));
        s.setText(1, 3, QStringLiteral("abc"));
        SelectionStats st = computeSelectionStats(s, {CellRange{1, 1, 1, 4}});
        QCOMPARE(double(st.sum), 3.0);
        QCOMPARE(double(st.average()), 1.5);
        QCOMPARE(st.cellCount, 4);
        QString drag = QStringLiteral("old");
        QCOMPARE(selectionStatusText(st, &drag), QStringLiteral("求和: 3  平均值: 1.5  计数: 4"));
        QCOMPARE(drag, QStringLiteral("3"));

        s.setText(2, 1, QStringLiteral("-888"));
        s.setText(2, 2, QStringLiteral("4"));
        st = computeSelectionStats(s, {CellRange{1, 1, 1, 2}, CellRange{2, 1, 2, 2}});
        QCOMPARE(double(st.sum), 7.0); // -888 left out of sum and average
        QCOMPARE(st.numericCount, 3);
        QCOMPARE(st.cellCount, 4);

        st = computeSelectionStats(s, {CellRange{1, 3, 1, 5}});
        QCOMPARE(st.numericCount, 0);
        QCOMPARE(st.cellCount, 3);
        QCOMPARE(selectionStatusText(st, &drag), QStringLiteral("计数: 3"));
        QCOMPARE(drag, QStringLiteral("3")); // kept when there is no positive sum

        s.setText(3, 1, QStringLiteral("0.0004"));
        st = computeSelectionStats(s, {CellRange{3, 1, 3, 1}});
        QCOMPARE(selectionStatusText(st, &drag), QStringLiteral("求和: 0  平均值: 0  计数: 1"));
    }

    void growth_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("batch");
        QTest::addColumn<int>("rows");
        QTest::newRow("row 11 of 51 grows to 81") << 11 << 0 << 81;
        QTest::newRow("row 10 leaves 41: no growth") << 10 << 0 << 51;
        QTest::newRow("not during a recalculation") << 30 << -1 << 51;
    }
    void growth()
    {
        QFETCH(int, row);
        QFETCH(int, batch);
        QFETCH(int, rows);
        SheetDocument doc;
        doc.applyNewSheetTemplate();
        doc.batchRecalc = batch;
        doc.sheet().inputText(2, row, QStringLiteral("墙"));
        QCOMPARE(doc.sheet().rowCount(), rows);
    }

    void variableNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        QTest::newRow("digits") << "12" << true;
        QTest::newRow("decimal") << "1.5" << false;
        QTest::newRow("letter and digit") << "a1" << false;
        QTest::newRow("blank before digits") << " 12" << false;
        QTest::newRow("chinese") << "长" << false;
    }
    void variableNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, refused);
        Settings settings;
        RecordingHost host;
        SheetDocument doc(&host, &settings);
        doc.applyNewSheetTemplate();
        doc.sheet().setCurrent(5, 9);
        doc.sheet().inputText(4, 3, name);
        QCOMPARE(doc.sheet().effectiveStyle(4, 3).background, settings.colorVariable);
        if (refused) {
            QCOMPARE(host.messages, QStringList{"\"Calvex工程量计算稿\"不允许定义单独数字为变量?"});
            QCOMPARE(doc.sheet().text(4, 3), QString());
            QCOMPARE(doc.sheet().currentCol(), 4);
            QCOMPARE(doc.sheet().currentRow(), 3);
            QCOMPARE(doc.modified, 0);
        } else {
            QVERIFY(host.messages.isEmpty());
            QCOMPARE(doc.sheet().text(4, 3), name);
            QCOMPARE(doc.modified, 1);
        }
    }

    void clearedVariableGetsWindowColour()
    {
        Settings settings;
        SheetDocument doc(nullptr, &settings);
        doc.applyNewSheetTemplate();
        doc.sheet().inputText(4, 3, QStringLiteral("a"));
        doc.modified = 0;
        doc.sheet().inputText(4, 3, QStringLiteral("  "));
        QCOMPARE(doc.sheet().effectiveStyle(4, 3).background, WinColor::Window);
        QCOMPARE(doc.modified, 0);
    }

    void formulaGoesToTheEvaluator()
    {
        SheetDocument doc;
        CountingEvaluator eval;
        doc.setRowEvaluator(&eval);
        doc.applyNewSheetTemplate();
        doc.sheet().inputText(5, 4, QStringLiteral("1+2"));
        doc.sheet().inputText(2, 4, QStringLiteral("墙"));
        QCOMPARE(eval.rows, QList<int>{4});
        QCOMPARE(doc.modified, 1);
    }

    void fillUnits()
    {
        Settings settings;
        settings.fillUnit = 1;
        SheetDocument doc(nullptr, &settings);
        doc.applyNewSheetTemplate();
        Sheet &s = doc.sheet();
        s.beginUpdate();
        const char *names[] = {"墙", "墙", "墙 ", "墙", "墙", "墙", "板"};
        for (int i = 0; i < 7; ++i)
            s.setText(2, i + 1, QString::fromUtf8(names[i]));
        s.setText(1, 4, QStringLiteral("！"));
        s.setText(1, 5, QStringLiteral("*"));
        s.setText(11, 6, QStringLiteral("SUB"));
        s.endUpdate();
        s.inputText(7, 1, QStringLiteral("m3"));
        const QStringList units{"m3", "m3", "", "", "", "", ""};
        for (int i = 0; i < 7; ++i)
            QCOMPARE(s.text(7, i + 1), units[i]);

        settings.fillUnit = 0;
        s.inputText(7, 7, QStringLiteral("m2"));
        s.setText(2, 8, QStringLiteral("板"));
        QCOMPARE(s.text(7, 8), QString());
    }
};

CALVEX_TEST(SheetDocumentTest)
#include "SheetDocumentTest.moc"
