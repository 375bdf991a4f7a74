// The variable list: one row per name at its last occurrence with exact-case counts and "0.##"
// totals, its columns and colours, select all, and inserting "sum(name)" rows in list order.
#include "support/TestRegistry.h"

#include "SheetWindowFixture.h"
#include "app/calc/TFrmVarSum.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

using namespace calvex;
using namespace calvex::test;

class TFrmVarSumTest : public QObject {
    Q_OBJECT

    static QStringList row(const TFrmVarSum *f, int r)
    {
        QStringList texts;
        for (int c = 0; c < f->GridVar->columnCount(); ++c)
            texts << f->GridVar->item(r, c)->text();
        return texts;
    }
    // A variable row with a quantity already shown.
    static void variable(SheetWindow &w, int r, const QString &name, const QString &variable,
                         const QString &quantity, const QString &unit)
    {
        w.put(Col::Name, r, name);
        w.put(Col::Variable, r, variable);
        w.put(Col::Quantity, r, quantity);
        w.put(Col::Unit, r, unit);
    }

private Q_SLOTS:
    void cleanup() { delete TFrmVarSum::instance(); }

    void oneRowPerNameAtItsLastOccurrence()
    {
        SheetWindow w;
        variable(w, 1, QStringLiteral("基础"), QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("m3"));
        variable(w, 2, QStringLiteral("柱"), QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("m"));
        variable(w, 3, QStringLiteral("垫层"), QStringLiteral("A"), QStringLiteral("3"), QStringLiteral("m2"));
        variable(w, 4, QStringLiteral("梁"), QStringLiteral("B"), QStringLiteral("公式错误"), QStringLiteral("m"));
        variable(w, 5, QStringLiteral("板"), QStringLiteral("B"), QStringLiteral("0.125"), QStringLiteral("m"));

        TFrmVarSum *f = TFrmVarSum::showFor(nullptr, w.link());
        QCOMPARE(f->windowTitle(), QStringLiteral("变量列表"));
        QCOMPARE(f->PageControl1->tabText(0), QStringLiteral("变量汇总"));
        QStringList headers;
        for (int c = 0; c < f->GridVar->columnCount(); ++c)
            headers << f->GridVar->horizontalHeaderItem(c)->text();
        QCOMPARE(headers, (QStringList{"项目名称", "变量名", "个数", "合计", "单位"}));
        QCOMPARE(f->GridVar->rowCount(), 3);
        QCOMPARE(row(f, 0), (QStringList{"柱", "a", "1", "1", "m"}));
        QCOMPARE(row(f, 1), (QStringList{"垫层", "A", "2", "5", "m2"}));
        QCOMPARE(row(f, 2), (QStringList{"板", "B", "2", "0.13", "m"}));
        saveShot(f, QStringLiteral("VarSum"));

        const QColor tip = f->palette().color(QPalette::ToolTipBase);
        for (int c : {TFrmVarSum::ColVariable, TFrmVarSum::ColCount, TFrmVarSum::ColTotal})
            QCOMPARE(f->GridVar->item(0, c)->background().color(), tip);
        QCOMPARE(f->GridVar->item(0, TFrmVarSum::ColName)->background().style(), Qt::NoBrush);
        auto align = [&](int c) { return Qt::Alignment(f->GridVar->item(0, c)->textAlignment()) & Qt::AlignHorizontal_Mask; };
        QCOMPARE(align(TFrmVarSum::ColName), Qt::AlignLeft);
        QCOMPARE(align(TFrmVarSum::ColVariable), Qt::AlignHCenter);
        QCOMPARE(align(TFrmVarSum::ColCount), Qt::AlignHCenter);
        QCOMPARE(align(TFrmVarSum::ColTotal), Qt::AlignRight);
        QCOMPARE(align(TFrmVarSum::ColUnit), Qt::AlignHCenter);

        // Restored, not rebuilt.
        variable(w, 6, QStringLiteral("墙"), QStringLiteral("W"), QStringLiteral("1"), QStringLiteral("m"));
        QCOMPARE(TFrmVarSum::showFor(nullptr, w.link()), f);
        QCOMPARE(f->GridVar->rowCount(), 3);
    }

    void insertsSumRowsInListOrder()
    {
        SheetWindow w;
        w.input(Col::Variable, 1, QStringLiteral("A"));
        w.input(Col::Formula, 1, QStringLiteral("2"));
        w.input(Col::Variable, 2, QStringLiteral("B"));
        w.input(Col::Formula, 2, QStringLiteral("3"));
        w.input(Col::Variable, 3, QStringLiteral("C"));
        w.input(Col::Formula, 3, QStringLiteral("4"));
        w.put(Col::Name, 1, QStringLiteral("基础"));
        w.put(Col::Unit, 1, QStringLiteral("m3"));
        w.put(Col::Name, 3, QStringLiteral("垫层"));
        w.put(Col::Formula, 10, QStringLiteral("原第十行"));
        const int rowsBefore = w.s.rowCount();

        TFrmVarSum *f = TFrmVarSum::showFor(nullptr, w.link());
        QCOMPARE(f->GridVar->rowCount(), 3);
        w.grid->selectRange({2, 10, 5, 12});
        f->GridVar->selectRow(0);
        f->GridVar->selectionModel()->select(f->GridVar->model()->index(2, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTest::mouseClick(f->BtnInsert, Qt::LeftButton);
        QCOMPARE(w.s.rowCount(), rowsBefore + 2);
        QCOMPARE(w.s.text(Col::Name, 10), QStringLiteral("基础"));
        QCOMPARE(w.s.text(Col::Formula, 10), QStringLiteral("SUM(A)")); // evaluated: the name's case cleaned
        QCOMPARE(w.s.text(Col::Unit, 10), QStringLiteral("m3"));
        QCOMPARE(w.s.text(Col::Quantity, 10), QStringLiteral("2"));
        QCOMPARE(w.s.text(Col::Name, 11), QStringLiteral("垫层"));
        QCOMPARE(w.s.text(Col::Formula, 11), QStringLiteral("SUM(C)"));
        QCOMPARE(w.s.text(Col::Quantity, 11), QStringLiteral("4"));
        QCOMPARE(w.s.text(Col::Formula, 12), QStringLiteral("原第十行"));

        // Select all, then all three at the top of a one-cell selection.
        w.grid->setCurrentCell(Col::Formula, 4);
        QTest::mouseClick(f->BtnSelectAll, Qt::LeftButton);
        QCOMPARE(f->GridVar->selectionModel()->selectedRows().size(), 3);
        QTest::mouseClick(f->BtnInsert, Qt::LeftButton);
        QCOMPARE(w.s.text(Col::Formula, 4), QStringLiteral("SUM(A)"));
        QCOMPARE(w.s.text(Col::Formula, 5), QStringLiteral("SUM(B)"));
        QCOMPARE(w.s.text(Col::Formula, 6), QStringLiteral("SUM(C)"));
        QCOMPARE(w.s.text(Col::Quantity, 5), QStringLiteral("3"));
    }

    void nothingSelectedInsertsNothing()
    {
        SheetWindow w;
        w.put(Col::Variable, 1, QStringLiteral("A"));
        const int rowsBefore = w.s.rowCount();
        TFrmVarSum *f = TFrmVarSum::showFor(nullptr, w.link());
        QTest::mouseClick(f->BtnInsert, Qt::LeftButton);
        QCOMPARE(w.s.rowCount(), rowsBefore);
    }
};

CALVEX_TEST(TFrmVarSumTest)
#include "TFrmVarSumTest.moc"
