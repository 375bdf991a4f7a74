// The Sheet model: texts, existence, the value-change rule, structure changes.
#include "support/TestRegistry.h"

#include "engine/sheet/Sheet.h"

#include <QTest>

using namespace calvex;

namespace {
struct Recorder : CellValueObserver {
    Sheet *sheet = nullptr;
    QList<QPair<int, int>> reports;
    bool writeBack = false;
    void cellValueChanged(int col, int row) override
    {
        reports.append({col, row});
        if (writeBack) // a handler writing another cell must not be reported again
            sheet->setText(col + 1, row, QStringLiteral("x"));
    }
};
} // namespace

class SheetModelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textsAndExistence()
    {
        Sheet s(4, 4);
        QVERIFY(!s.cellExists(1, 1));
        QCOMPARE(s.text(1, 1), QString());
        QCOMPARE(s.text(99, 99), QString()); // outside: empty, no crash
        s.setText(1, 1, QStringLiteral("a"));
        QVERIFY(s.cellExists(1, 1));
        s.setText(1, 1, QString());
        QVERIFY(!s.cellExists(1, 1));
        s.setCellType(2, 2, CellType::TextBox);
        QVERIFY(s.cellExists(2, 2)); // a cell type alone makes the cell exist
        s.setComment(3, 3, QStringLiteral("note"));
        QVERIFY(s.cellExists(3, 3));
        QCOMPARE(s.comment(3, 3), QStringLiteral("note"));
    }

    void valueChangeRule()
    {
        Sheet s(5, 5);
        Recorder rec;
        rec.sheet = &s;
        s.setValueObserver(&rec);

        s.setText(2, 2, QStringLiteral("1"));
        s.setText(2, 2, QStringLiteral("1")); // unchanged text: no report
        s.setText(2, 0, QStringLiteral("header")); // fixed row: no report
        s.setText(0, 2, QStringLiteral("3"));      // fixed column: no report
        QCOMPARE(rec.reports, (QList<QPair<int, int>>{{2, 2}}));

        s.inputText(2, 2, QStringLiteral("1")); // a committed input reports even when unchanged
        QCOMPARE(rec.reports.size(), 2);

        s.beginUpdate();
        s.setText(3, 3, QStringLiteral("2")); // suspended: no report
        s.endUpdate();
        QCOMPARE(rec.reports.size(), 2);

        rec.writeBack = true;
        s.setText(1, 4, QStringLiteral("y")); // the handler writes (2,4): not reported
        QCOMPARE(rec.reports.size(), 3);
        QCOMPARE(s.text(2, 4), QStringLiteral("x"));
    }

    void rowStructure()
    {
        Sheet s(3, 6);
        for (int r = 0; r < 6; ++r)
            s.setText(1, r, QString::number(r));
        s.addMerge({1, 2, 2, 3});
        s.setCurrent(1, 4);

        s.insertRows(2, 2);
        QCOMPARE(s.rowCount(), 8);
        QCOMPARE(s.text(1, 2), QString());
        QCOMPARE(s.text(1, 4), QStringLiteral("2"));
        QCOMPARE(s.mergedRanges().front(), (CellRange{1, 4, 2, 5}));
        QCOMPARE(s.currentRow(), 6);

        s.deleteRows(0, 3);
        QCOMPARE(s.rowCount(), 5);
        QCOMPARE(s.text(1, 0), QString());
        QCOMPARE(s.text(1, 1), QStringLiteral("2"));
        QCOMPARE(s.mergedRanges().front(), (CellRange{1, 1, 2, 2}));

        s.moveRow(1, 4); // "2" goes to the end, the rows between move up
        QCOMPARE(s.text(1, 4), QStringLiteral("2"));
        QCOMPARE(s.text(1, 1), QStringLiteral("3"));
    }

    void columnStructure()
    {
        Sheet s(4, 2);
        s.setText(1, 1, QStringLiteral("a"));
        s.setText(3, 1, QStringLiteral("c"));
        s.setColWidth(3, 99);
        s.insertColumns(2, 1);
        QCOMPARE(s.colCount(), 5);
        QCOMPARE(s.text(4, 1), QStringLiteral("c"));
        QCOMPARE(s.colWidth(4), 99);
        s.deleteColumns(1, 2);
        QCOMPARE(s.colCount(), 3);
        QCOMPARE(s.text(2, 1), QStringLiteral("c"));
        s.moveColumn(2, 0);
        QCOMPARE(s.text(0, 1), QStringLiteral("c"));
    }

    void stylesAreInternedAndInherited()
    {
        Sheet s(3, 3);
        s.setCellColor(1, 1, 0x00FF00);
        s.setCellColor(2, 2, 0x00FF00);
        QCOMPARE(s.cellStyleId(1, 1), s.cellStyleId(2, 2));
        QVERIFY(s.cellStyleId(1, 1) != 0);
        QCOMPARE(s.effectiveStyle(1, 1).background, 0x00FF00u);

        CellStyle right = s.defaultStyle();
        right.horzAlign = HorzAlign::Right;
        s.columnRef(2).style = s.styles().intern(right);
        QCOMPARE(s.effectiveStyle(2, 1).horzAlign, HorzAlign::Right); // from the column
        QCOMPARE(s.effectiveStyle(2, 2).horzAlign, HorzAlign::General); // own style wins
    }
};

CALVEX_TEST(SheetModelTest)
#include "SheetModelTest.moc"
