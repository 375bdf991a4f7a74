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
// Records the rows a listener is told about.
struct RowListener : SheetListener {
    QList<QPair<int, int>> changed; // (top, bottom) of each cellsChanged
    int resets = 0;
    void cellsChanged(const CellRange &r) override { changed.append({r.top, r.bottom}); }
    void sheetReset() override { ++resets; }
};

using Runs = QList<QPair<int, int>>;
} // namespace

Q_DECLARE_METATYPE(Runs)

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

    // Rows whose cells change inside an update block are told to listeners once the block ends, one
    // run per block of rows, following rows inserted and deleted meanwhile, so views can measure
    // exactly those rows; a block that changed cells only does not reset the views.
    void updateBlockReportsChangedRows_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<Runs>("expected");
        QTest::addColumn<int>("resets");
        QTest::newRow("separate rows") << 0 << Runs{{2, 2}, {7, 7}} << 0;
        QTest::newRow("adjacent rows join") << 1 << Runs{{2, 4}} << 0;
        QTest::newRow("rows inserted above move the run") << 2 << Runs{{5, 5}} << 1;
        QTest::newRow("rows deleted above move the run") << 3 << Runs{{5, 5}} << 1;
        QTest::newRow("a deleted run is dropped, a later one moves up") << 4 << Runs{{5, 5}, {3, 3}} << 1;
        QTest::newRow("nested blocks report at the outer end") << 5 << Runs{{6, 6}} << 0;
        QTest::newRow("a style change counts") << 6 << Runs{{4, 4}} << 0;
    }
    void updateBlockReportsChangedRows()
    {
        QFETCH(int, step);
        QFETCH(Runs, expected);
        QFETCH(int, resets);
        Sheet s(5, 20);
        RowListener l;
        s.addListener(&l);
        s.beginUpdate();
        switch (step) {
        case 0: s.setText(1, 2, QStringLiteral("a")); s.setText(1, 7, QStringLiteral("b")); break;
        case 1: s.setText(1, 2, QStringLiteral("a")); s.setText(2, 4, QStringLiteral("b")); s.setText(3, 3, QStringLiteral("c")); break;
        case 2: s.setText(1, 3, QStringLiteral("a")); s.insertRows(1, 2); break;
        case 3: s.setText(1, 8, QStringLiteral("a")); s.deleteRows(2, 3); break;
        case 4: s.setText(1, 5, QStringLiteral("a")); s.setText(1, 9, QStringLiteral("b")); s.deleteRows(4, 4); s.setText(1, 3, QStringLiteral("c")); break;
        case 5: s.beginUpdate(); s.setText(1, 6, QStringLiteral("a")); s.endUpdate(); QVERIFY(l.changed.isEmpty()); break;
        case 6: {
            CellStyle bold;
            bold.fontStyle = FontStyle::Bold;
            bold.mask = StyleMask::Font;
            s.setCellStyleId(2, 4, s.styles().intern(bold));
            break;
        }
        }
        QVERIFY(l.changed.isEmpty()); // nothing while the block runs
        s.endUpdate();
        QCOMPARE(l.resets, resets); // only structure changes reset the views
        QCOMPARE(l.changed, expected);
        l.changed.clear();
        s.beginUpdate();
        s.endUpdate(); // an empty block reports nothing
        QVERIFY(l.changed.isEmpty());
        s.removeListener(&l);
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
