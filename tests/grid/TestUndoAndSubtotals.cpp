// A sheet with its calculation engine, edited through the grid's commands. Undo and redo put back
// every cell a step changed: the cells written and all that the sheet's rules derived from them,
// hidden columns (基价, 合价, the row-kind column) and colours included. And after every kind of edit
// — typing, Delete, paste, cut, quota items, rows inserted, deleted and moved, undo and redo — the
// sheet, subtotal rows included, is what a whole-sheet recalculation of it gives.
#include "engine/calc/SheetCalculator.h"
#include "engine/config/Settings.h"
#include "engine/quota/QuotaApply.h"
#include "engine/quota/QuotaTree.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/SheetDocument.h"
#include "engine/sheet/SheetHost.h"
#include "grid/SheetGrid.h"
#include "support/TestRegistry.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QTest>
#include <functional>
#include <memory>

using namespace calvex;

namespace {

// A quota library of one book, chapter and section with two items.
Sheet quotaLibrary()
{
    const QList<QStringList> rows = {{"#", "甲册"},
                                     {"*", "第一章"},
                                     {"**", "第一节"},
                                     {"1-1", "挖土", "m3", "12.5"},
                                     {"1-2", "填土", "m2", "8"}};
    Sheet s(5, int(rows.size()) + 1);
    s.setText(1, 0, QStringLiteral("编号"));
    for (int r = 0; r < rows.size(); ++r)
        for (int i = 0; i < rows[r].size(); ++i)
            s.setText(i + 1, r + 1, rows[r][i]);
    return s;
}

// A document window's sheet without the window: document, engine, grid and quota tree.
struct Draft {
    Settings settings;
    RecordingHost host;
    SheetDocument doc{&host, &settings};
    SheetCalculator calc{doc};
    Sheet &s = doc.sheet();
    SheetGrid grid;
    QuotaTree tree;

    Draft()
    {
        settings.errorInduct = 0;
        doc.applyNewSheetTemplate();
        grid.setSheet(&s);
        tree.build(quotaLibrary());
    }
    ~Draft() { grid.setSheet(nullptr); }

    // Cells laid out without any rule running.
    void put(int col, int row, const QString &text)
    {
        s.beginUpdate();
        s.setText(col, row, text);
        s.endUpdate();
    }
    // A committed input, as the editor commits it.
    void type(int col, int row, const QString &text)
    {
        grid.setCurrentCell(col, row);
        grid.putCellValue(col, row, text);
    }
    void clear(const CellRange &range)
    {
        grid.selectRange(range);
        grid.clearSelectionContents();
    }
    // Quota items reach the sheet as the window's panel writes them: one step of the grid's history.
    QuotaApply::StepWriter writer()
    {
        return [this](const QuotaApply::Step &step, const std::function<void()> &settle) {
            std::vector<CellEdit> edits;
            for (const QuotaApply::CellText &c : step.cells)
                edits.push_back({c.col, c.row, QString(), c.text});
            grid.putCellValues(edits, step.insertAt, settle);
        };
    }
    const QuotaNode *item(int index)
    {
        QuotaNode &section = *tree.roots().back()->children[0]->children[0];
        tree.fillSection(section);
        return section.children[size_t(index)].get();
    }
};

// Every cell that holds a text or a style of its own: "row,col text #style".
QStringList cellStates(const Sheet &s)
{
    QStringList out;
    for (int r = 0; r < s.rowCount(); ++r)
        for (int c = 0; c < s.colCount(); ++c)
            if (const Cell *cell = s.cell(c, r); cell && (!cell->text.isEmpty() || cell->style != 0))
                out << QStringLiteral("%1,%2 %3 #%4").arg(r).arg(c).arg(cell->text).arg(cell->style);
    return out;
}

QStringList texts(const Sheet &s)
{
    QStringList out;
    for (int r = 0; r < s.rowCount(); ++r)
        for (int c = 0; c < s.colCount(); ++c)
            out << s.text(c, r);
    return out;
}

// The texts a whole-sheet recalculation of a copy of the sheet leaves.
QStringList recalculated(const Sheet &sheet)
{
    Settings settings;
    RecordingHost host;
    SheetDocument doc(&host, &settings);
    SheetCalculator calc(doc);
    doc.sheet() = sheet;
    calc.FullRecalc();
    return texts(doc.sheet());
}

using Step = std::function<void(Draft &)>;

void sendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Drags row `from` by its number onto row `to`, as the user moves a row.
void dragRow(SheetGrid &grid, int from, int to)
{
    QWidget *vp = grid.viewport();
    const QPoint a = grid.cellRect(0, from).center(), b = grid.cellRect(0, to).center();
    sendMouse(vp, QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
    sendMouse(vp, QEvent::MouseButtonRelease, a, Qt::LeftButton, Qt::NoButton);
    sendMouse(vp, QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
    sendMouse(vp, QEvent::MouseMove, b, Qt::NoButton, Qt::LeftButton);
    sendMouse(vp, QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
}

// Random drafts: texts meant to meet each other in subtotal blocks. Every formula gives its row the
// same quantity whenever it is evaluated, so a whole recalculation changes nothing in a sheet whose
// subtotals are current.
const QStringList kCodes = {"", "", "1-1", "&", "!", " & "};
const QStringList kNames = {"", "", "墙", "板", "墙 ", "&", " & "};
const QStringList kParts = {"", "", "一层", "二层", "A", "a", "&", " & "};
const QStringList kFormulas = {"", "1", "2.5", "-3", "1/0", "(", "[注]", "2*3", "SUB", "SUN", "SUJ", "sub", "0.5+0.25"};
const QStringList kUnits = {"", "m2", "m3", " t "};

QString pick(QRandomGenerator &rng, const QStringList &list)
{
    return list[int(rng.bounded(int(list.size())))];
}

int pickColumn(QRandomGenerator &rng)
{
    static const int cols[] = {Col::Code, Col::Name, Col::Part, Col::Formula, Col::Formula, Col::Unit};
    return cols[rng.bounded(6)];
}

QString pickFor(QRandomGenerator &rng, int col)
{
    switch (col) {
    case Col::Code: return pick(rng, kCodes);
    case Col::Name: return pick(rng, kNames);
    case Col::Part: return pick(rng, kParts);
    case Col::Formula: return pick(rng, kFormulas);
    default: return pick(rng, kUnits);
    }
}

// A range to clear or cut: the quantity only together with its formula (a quantity cleared alone
// stays empty until its row is evaluated again, which no subtotal is about).
CellRange pickRange(QRandomGenerator &rng, int rows)
{
    const int top = 1 + int(rng.bounded(rows));
    const int bottom = std::min(rows, top + int(rng.bounded(3)));
    const int left = 1 + int(rng.bounded(5));
    const int right = rng.bounded(2) ? std::max(left, int(rng.bounded(6))) : 7;
    return {left, top, right, bottom};
}

QString describe(const QStringList &now, const QStringList &full, int cols)
{
    for (int i = 0; i < now.size() && i < full.size(); ++i)
        if (now[i] != full[i])
            return QStringLiteral("row %1 col %2: \"%3\" where a recalculation gives \"%4\"")
                .arg(i / cols).arg(i % cols).arg(now[i], full[i]);
    return QStringLiteral("row counts differ");
}

} // namespace

Q_DECLARE_METATYPE(Step)

class TestUndoAndSubtotals : public QObject {
    Q_OBJECT

    // Row 1 SUB; rows 2-3 墙 in 一层 and 二层 (row 2 priced: 基价 10); row 4 without part or name;
    // row 6 a SUJ over row 7.
    static void base(Draft &d)
    {
        d.put(Col::Formula, 1, QStringLiteral("SUB"));
        d.put(Col::Name, 2, QStringLiteral("墙"));
        d.put(Col::Part, 2, QStringLiteral("一层"));
        d.put(Col::Formula, 2, QStringLiteral("2"));
        d.put(Col::Unit, 2, QStringLiteral("m3"));
        d.put(Col::UnitPrice, 2, QStringLiteral("10"));
        d.put(Col::Name, 3, QStringLiteral("墙"));
        d.put(Col::Part, 3, QStringLiteral("二层"));
        d.put(Col::Formula, 3, QStringLiteral("3"));
        d.put(Col::Formula, 4, QStringLiteral("4"));
        d.put(Col::Name, 6, QStringLiteral("小计"));
        d.put(Col::Formula, 6, QStringLiteral("SUJ"));
        d.put(Col::Formula, 7, QStringLiteral("1.5"));
        d.calc.SettledRecalc();
        d.grid.commandHistory()->clear();
    }

private Q_SLOTS:
    void undoAndRedoPutBackEveryCell_data()
    {
        QTest::addColumn<Step>("step");
        QTest::addColumn<int>("changedCol"); // a derived cell the step must change, in row changedRow
        QTest::addColumn<int>("changedRow");
        QTest::newRow("formula typed on a priced row (合价)")
            << Step([](Draft &d) { d.type(Col::Formula, 2, QStringLiteral("5")); }) << int(Col::TotalPrice) << 2;
        QTest::newRow("formula that fails (red quantity)")
            << Step([](Draft &d) { d.type(Col::Formula, 3, QStringLiteral("1/0")); }) << int(Col::Quantity) << 3;
        QTest::newRow("formula cleared with Delete (subtotal)")
            << Step([](Draft &d) { d.clear(CellRange::cell(Col::Formula, 3)); }) << int(Col::Formula) << 1;
        QTest::newRow("part cleared with Delete (subtotal)")
            << Step([](Draft &d) { d.clear(CellRange::cell(Col::Part, 2)); }) << int(Col::Unit) << 1;
        QTest::newRow("SUB typed (row-kind column)")
            << Step([](Draft &d) { d.type(Col::Formula, 4, QStringLiteral("SUB")); }) << int(Col::Kind) << 4;
        QTest::newRow("suj typed (row-kind column)")
            << Step([](Draft &d) { d.type(Col::Formula, 5, QStringLiteral("suj")); }) << int(Col::Kind) << 5;
        QTest::newRow("quota code looked up (基价 and 合价)") << Step([](Draft &d) {
            QVERIFY(QuotaApply::lookupCode(d.doc, d.tree, 4, QStringLiteral("1-1"), d.writer()));
        }) << int(Col::TotalPrice) << 4;
        QTest::newRow("quota item dropped on a priced row") << Step([](Draft &d) {
            QVERIFY(QuotaApply::drop(d.doc, d.item(1), 2, d.writer()));
        }) << int(Col::TotalPrice) << 2;
        QTest::newRow("quota item double-clicked (row inserted)") << Step([](Draft &d) {
            d.grid.setCurrentCell(Col::Code, 3);
            QCOMPARE(QuotaApply::doubleClick(d.doc, d.item(0), d.writer()), 4);
        }) << int(Col::UnitPrice) << 4;
        QTest::newRow("paste over part, variable and formula") << Step([](Draft &d) {
            QApplication::clipboard()->setText(QStringLiteral("一层\t\t9\r\n"));
            d.grid.setCurrentCell(Col::Part, 3);
            d.grid.paste();
        }) << int(Col::Formula) << 1;
        QTest::newRow("cut of a formula and its quantity") << Step([](Draft &d) {
            d.grid.selectRange({Col::Formula, 2, Col::Quantity, 2});
            d.grid.cut();
        }) << int(Col::Formula) << 1;
        QTest::newRow("unit filled down by item name") << Step([](Draft &d) {
            d.settings.fillUnit = 1;
            d.type(Col::Unit, 3, QStringLiteral("kg"));
        }) << int(Col::Unit) << 2;
        QTest::newRow("variable of digits refused (its colour stays)")
            << Step([](Draft &d) { d.type(Col::Variable, 4, QStringLiteral("12")); }) << -1 << -1;
        QTest::newRow("price typed into the hidden 基价")
            << Step([](Draft &d) { d.type(Col::UnitPrice, 3, QStringLiteral("7")); }) << int(Col::UnitPrice) << 3;
        QTest::newRow("summary row inserted (F1: a row, then SUB)") << Step([](Draft &d) {
            d.grid.insertRows(3, 1);
            d.type(Col::Formula, 3, QStringLiteral("SUB"));
        }) << int(Col::Part) << 3;
    }
    void undoAndRedoPutBackEveryCell()
    {
        QFETCH(Step, step);
        QFETCH(int, changedCol);
        QFETCH(int, changedRow);
        Draft d;
        base(d);
        const QStringList before = cellStates(d.s);
        const QString derivedBefore = changedRow < 0 ? QString() : d.s.text(changedCol, changedRow);
        QUndoStack *history = d.grid.commandHistory();
        step(d);
        const int steps = history->index();
        QVERIFY(steps > 0);
        const QStringList after = cellStates(d.s);
        QVERIFY(after != before);
        if (changedRow >= 0)
            QVERIFY2(d.s.text(changedCol, changedRow) != derivedBefore, "the step must change the derived cell");

        d.doc.modified = 0;
        for (int i = 0; i < steps; ++i)
            history->undo();
        QCOMPARE(cellStates(d.s), before);
        QCOMPARE(d.doc.modified, 1);
        for (int i = 0; i < steps; ++i)
            history->redo();
        QCOMPARE(cellStates(d.s), after);
        for (int i = 0; i < steps; ++i)
            history->undo();
        QCOMPARE(cellStates(d.s), before);
    }

    // The step is what the rules did when it was made: undo does not run them again (no second
    // message for a refused variable, no diagnosis for a failing formula put back).
    void undoRunsNoRules()
    {
        Draft d;
        base(d);
        d.settings.errorInduct = 1;
        d.type(Col::Variable, 4, QStringLiteral("12"));
        d.type(Col::Formula, 4, QStringLiteral("1/0"));
        d.type(Col::Formula, 4, QStringLiteral("2"));
        QCOMPARE(d.host.messages.size(), 1);
        QCOMPARE(d.host.diagnosedRows, QList<int>{4});
        d.grid.undo();
        d.grid.undo();
        d.grid.undo();
        d.grid.redo();
        d.grid.redo();
        QCOMPARE(d.s.text(Col::Quantity, 4), QStringLiteral("公式错误"));
        QCOMPARE(d.host.messages.size(), 1);
        QCOMPARE(d.host.diagnosedRows, QList<int>{4});
    }

    // Rows deleted from a subtotal's block, and put back by undo, or moved in and out of it.
    void rowStructureReachesTheSubtotals()
    {
        Draft d;
        base(d);
        d.grid.resize(900, 600);
        d.grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d.grid));
        QCOMPARE(d.s.text(Col::Formula, 1), QStringLiteral("SUB\r\n一层=2\r\n二层=3"));
        d.grid.deleteRows(2, 1);
        QCOMPARE(d.s.text(Col::Formula, 1), QStringLiteral("SUB\r\n二层=3"));
        QCOMPARE(d.s.text(Col::Quantity, 5), QStringLiteral("1.5"));
        d.grid.undo();
        QCOMPARE(d.s.text(Col::Formula, 1), QStringLiteral("SUB\r\n一层=2\r\n二层=3"));
        d.grid.deleteRows(7, 1); // the SUJ's only row
        QCOMPARE(d.s.text(Col::Quantity, 6), QStringLiteral("0"));
        d.grid.undo();
        QCOMPARE(d.s.text(Col::Quantity, 6), QStringLiteral("1.5"));
        dragRow(d.grid, 7, 2); // the SUJ's row above it, into the SUB block
        QCOMPARE(d.s.text(Col::Formula, 2), QStringLiteral("1.5"));
        QCOMPARE(d.s.text(Col::Quantity, 7), QStringLiteral("0"));
        QCOMPARE(d.s.text(Col::Formula, 1), QStringLiteral("SUB\r\n一层=2\r\n二层=3"));
        QCOMPARE(texts(d.s), recalculated(d.s));
        // Cell inputs recorded before the move would land in rows that moved.
        QCOMPARE(d.grid.commandHistory()->count(), 0);
    }

    void subtotalsMatchARecalculationAfterEveryEdit()
    {
        QRandomGenerator rng(20270117);
        for (int draft = 0; draft < 25; ++draft) {
            Draft d;
            d.grid.resize(900, 900);
            d.grid.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d.grid));
            const int rows = 14 + int(rng.bounded(12));
            for (int r = 1; r <= rows; ++r)
                for (int col : {Col::Code, Col::Name, Col::Part, Col::Formula, Col::Formula, Col::Unit})
                    if (rng.bounded(3))
                        d.put(col, r, pickFor(rng, col));
            d.calc.SettledRecalc(); // subtotals inside subtotal blocks take a second pass
            QCOMPARE(texts(d.s), recalculated(d.s));
            for (int edit = 0; edit < 60; ++edit) {
                const int row = 1 + int(rng.bounded(rows));
                QString what;
                switch (rng.bounded(14)) {
                case 0:
                case 1:
                case 2:
                case 3: {
                    const int col = pickColumn(rng);
                    const QString text = pickFor(rng, col);
                    what = QStringLiteral("type \"%1\" into %2,%3").arg(text).arg(row).arg(col);
                    d.type(col, row, text);
                    break;
                }
                case 4: {
                    const CellRange range = pickRange(rng, rows);
                    what = QStringLiteral("Delete %1,%2-%3,%4").arg(range.top).arg(range.left).arg(range.bottom).arg(range.right);
                    d.clear(range);
                    break;
                }
                case 5: {
                    const CellRange range = pickRange(rng, rows);
                    what = QStringLiteral("cut %1,%2-%3,%4").arg(range.top).arg(range.left).arg(range.bottom).arg(range.right);
                    d.grid.selectRange(range);
                    d.grid.cut();
                    break;
                }
                case 6: {
                    // A block of name, part, variable and formula, two rows.
                    QString block;
                    for (int i = 0; i < 2; ++i)
                        block += pick(rng, kNames) + u'\t' + pick(rng, kParts) + u'\t' + u'\t' + pick(rng, kFormulas) + QStringLiteral("\r\n");
                    what = QStringLiteral("paste at row %1: %2").arg(row).arg(block);
                    QApplication::clipboard()->setText(block);
                    d.grid.setCurrentCell(Col::Name, row);
                    d.grid.paste();
                    break;
                }
                case 7:
                    what = QStringLiteral("insert rows at %1").arg(row);
                    d.grid.insertRows(row, 1 + int(rng.bounded(2)));
                    break;
                case 8:
                    what = QStringLiteral("delete rows at %1").arg(row);
                    d.grid.deleteRows(row, 1 + int(rng.bounded(2)));
                    break;
                case 9:
                case 10:
                    what = QStringLiteral("undo");
                    d.grid.undo();
                    break;
                case 11:
                    what = QStringLiteral("redo");
                    d.grid.redo();
                    break;
                case 12:
                    what = QStringLiteral("quota item on row %1").arg(row);
                    if (rng.bounded(2))
                        QuotaApply::drop(d.doc, d.item(int(rng.bounded(2))), row, d.writer());
                    else
                        QuotaApply::lookupCode(d.doc, d.tree, row, QStringLiteral("1-2"), d.writer());
                    break;
                default: {
                    const int to = 1 + int(rng.bounded(rows));
                    what = QStringLiteral("move row %1 to %2").arg(row).arg(to);
                    d.grid.setCurrentCell(Col::Code, 1);
                    dragRow(d.grid, row, to);
                    break;
                }
                }
                const QStringList now = texts(d.s), full = recalculated(d.s);
                QVERIFY2(now == full, qPrintable(QStringLiteral("draft %1 edit %2 (%3): %4")
                                                     .arg(draft).arg(edit).arg(what, describe(now, full, d.s.colCount()))));
            }
        }
    }
};

CALVEX_TEST(TestUndoAndSubtotals)
#include "TestUndoAndSubtotals.moc"
