// Paste in a document window goes where the user sees it: a block from 计算公式 onwards fills 数量's
// place without overriding the computed quantity and reaches 备注 past the hidden 基价 and 合价; a
// whole row pasted from column 1 never turns the row into a summary row through the hidden row-kind
// column; what is copied out holds the visible columns only.
#include "app/sheet/SheetCommands.h"
#include "app/sheet/TFrmChild.h"
#include "app/shell/TFrmMain.h"
#include "engine/sheet/RowKinds.h"
#include "grid/SheetGrid.h"
#include "support/MainWindowFixture.h"
#include "support/TestRegistry.h"

#include <QClipboard>
#include <QTest>

using namespace calvex;
using calvex::test::MainWindowFixture;

class TestPasteInDocument : public QObject, MainWindowFixture {
    Q_OBJECT

    TFrmChild *child = nullptr;

    void pasteAt(int col, int row, const QString &text)
    {
        QApplication::clipboard()->setText(text);
        child->EGrid->setCurrentCell(col, row);
        main->action(QStringLiteral("MenPause"))->trigger();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(setUp()); }
    void cleanupTestCase() { tearDown(); }
    void init()
    {
        QVERIFY(restart());
        child = main->NewDocument();
        const Sheet &s = child->document().sheet();
        QVERIFY(s.colHidden(Col::UnitPrice) && s.colHidden(Col::TotalPrice) && s.colHidden(Col::Kind));
    }
    void cleanup() { tearDown(); }

    void aBlockFromTheFormulaColumn()
    {
        pasteAt(Col::Formula, 1, QStringLiteral("2*3\t99\tm2\t东侧"));
        const Sheet &s = child->document().sheet();
        QCOMPARE(s.text(Col::Formula, 1), QStringLiteral("2*3"));
        QCOMPARE(s.text(Col::Quantity, 1), QStringLiteral("6")); // computed, not the pasted 99
        QCOMPARE(s.text(Col::Unit, 1), QStringLiteral("m2"));
        QCOMPARE(s.text(Col::Remark, 1), QStringLiteral("东侧"));
        QCOMPARE(s.text(Col::UnitPrice, 1), QString());
        QCOMPARE(child->document().modified, 1);
    }

    void aWholeRowDoesNotBecomeASummaryRow()
    {
        QStringList cells;
        for (int c = 1; c <= 12; ++c)
            cells << QStringLiteral("c%1").arg(c);
        cells[Col::Formula - 1] = QStringLiteral("1+1");
        cells[Col::Kind - 1] = QStringLiteral("SUB");
        pasteAt(1, 2, cells.join(u'\t'));
        const Sheet &s = child->document().sheet();
        QCOMPARE(s.text(Col::Kind, 2), QString());
        QCOMPARE(RowKinds::colourKind(s, 2), RowKind::Ordinary);
        QCOMPARE(s.text(Col::Quantity, 2), QStringLiteral("2"));
        QCOMPARE(s.text(Col::Remark, 2), QStringLiteral("c8")); // the eighth cell, the eighth visible column
    }

    void copyingAWholeRowTakesTheVisibleColumns()
    {
        pasteAt(Col::Formula, 1, QStringLiteral("2*3\t\tm2\t东侧"));
        child->EGrid->selectRange({1, 1, child->document().sheet().colCount() - 1, 1});
        main->action(QStringLiteral("MenCopy"))->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("\t\t\t\t2*3\t6\tm2\t东侧\r\n"));
    }
};

CALVEX_TEST(TestPasteInDocument)
#include "TestPasteInDocument.moc"
