// The handbook window: tree, table rebuilds, about panel, unit-price button, single instance.
#include "app/calculators/CalcStringGrid.h"
#include "app/calculators/TFrmScale.h"
#include "engine/calculators/Handbook.h"
#include "support/TestRegistry.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace calvex;

namespace {
void select(TFrmScale &f, const QString &name)
{
    QTreeWidgetItem *root = f.TreeView1->topLevelItem(0);
    if (name == root->text(0)) {
        f.TreeView1->setCurrentItem(root);
        return;
    }
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->text(0) == name)
            f.TreeView1->setCurrentItem(root->child(i));
}
} // namespace

class TFrmScaleTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void treeAndAboutPanel()
    {
        TFrmScale f;
        f.show();
        QCOMPARE(f.windowTitle(), QStringLiteral("Calvex五金手册"));
        QCOMPARE(f.size(), QSize(686, 501));
        QCOMPARE(f.TreeView1->topLevelItemCount(), 1);
        QTreeWidgetItem *root = f.TreeView1->topLevelItem(0);
        QCOMPARE(root->text(0), QStringLiteral("工程预算手册"));
        QCOMPARE(root->childCount(), 21);
        QVERIFY(root->isExpanded());
        QCOMPARE(root->child(20)->text(0), QStringLiteral("塑料管件信息价"));
        // Opens on the root: about panel, no table.
        QVERIFY(!f.asgrid->isVisible());
        QVERIFY(f.GroupBox1->isVisible());
        QCOMPARE(f.GroupBox1->title(), QStringLiteral("关于"));
    }

    // Every category shows its table with the engine's size, fixed rows, texts and formula, and
    // the button only where the table has price columns.
    void everyCategory()
    {
        TFrmScale f;
        f.show();
        const QStringList names = Handbook::categories();
        for (int i = 0; i < names.size(); ++i) {
            select(f, names[i]);
            const HandbookTable t = Handbook::table(i);
            QVERIFY2(f.asgrid->isVisible(), qPrintable(names[i]));
            QCOMPARE(f.asgrid->rowCount(), t.rows);
            QCOMPARE(f.asgrid->columnCount(), t.columns);
            QCOMPARE(f.asgrid->fixedRowCount(), t.fixedRows);
            QCOMPARE(f.asgrid->columnWidth(0), 20);
            QCOMPARE(f.asgrid->cellText(t.fixedRows, 1), t.text(t.fixedRows, 1));
            QCOMPARE(f.asgrid->cellText(t.rows - 1, t.columns - 1), t.text(t.rows - 1, t.columns - 1));
            QCOMPARE(f.Lblgs->text(), t.formula);
            QCOMPARE(f.BtnSum->isEnabled(), t.sumEnabled);
        }
        select(f, QStringLiteral("圆钢、方钢"));
        QCOMPARE(f.asgrid->cellText(6, 1), QStringLiteral("8"));
        QCOMPARE(f.asgrid->cellText(6, 2), QStringLiteral("0.395"));
        QCOMPARE(f.asgrid->cellText(6, 3), QStringLiteral("0.502"));
        QCOMPARE(f.asgrid->columnWidth(4), 180);
        select(f, QStringLiteral("常用水煤气钢管"));
        QCOMPARE(f.asgrid->columnSpan(0, 1), 2);
        QCOMPARE(f.asgrid->rowSpan(0, 3), 2);
        QVERIFY(!(f.asgrid->item(1, 4)->flags() & Qt::ItemIsEditable));
        QVERIFY(f.asgrid->item(2, 4)->flags() & Qt::ItemIsEditable);
    }

    // Choosing a category again rebuilds it: same size, typed edits gone, no leftover spans.
    // Choosing a category again builds the same table (no rows pile up), and what the user typed
    // into a table, and the unit prices computed from it, stay with that table while the window
    // is open, through other categories and the about panel.
    void reselectKeepsTypedPrices()
    {
        TFrmScale f;
        f.show();
        select(f, QStringLiteral("常用水煤气钢管"));
        select(f, QStringLiteral("薄钢板"));
        f.asgrid->item(1, 3)->setText(QStringLiteral("6"));
        QTest::mouseClick(f.BtnSum, Qt::LeftButton);
        QCOMPARE(f.asgrid->cellText(1, 4), QStringLiteral("9.42"));
        select(f, QStringLiteral("中厚钢板"));
        QVERIFY(f.asgrid->cellText(1, 3).isEmpty()); // not carried into another table
        f.asgrid->item(2, 3)->setText(QStringLiteral("5.5"));
        select(f, QStringLiteral("工程预算手册"));
        select(f, QStringLiteral("薄钢板"));
        QCOMPARE(f.asgrid->rowCount(), 31);
        QCOMPARE(f.asgrid->columnCount(), 5);
        QCOMPARE(f.asgrid->cellText(1, 3), QStringLiteral("6"));
        QCOMPARE(f.asgrid->cellText(1, 4), QStringLiteral("9.42"));
        QCOMPARE(f.asgrid->cellText(1, 2), QStringLiteral("1.570"));
        QVERIFY(f.asgrid->cellText(2, 3).isEmpty());
        QCOMPARE(f.asgrid->columnSpan(0, 1), 1);
        QCOMPARE(f.asgrid->rowSpan(0, 3), 1);
        select(f, QStringLiteral("中厚钢板"));
        QCOMPARE(f.asgrid->cellText(2, 3), QStringLiteral("5.5"));
        // A figure the user changed in a constant table is kept too, and a cell emptied stays empty.
        select(f, QStringLiteral("镀锌钢管"));
        f.asgrid->item(1, 2)->setText(QString());
        select(f, QStringLiteral("焊接钢管"));
        select(f, QStringLiteral("镀锌钢管"));
        QVERIFY(f.asgrid->cellText(1, 2).isEmpty());
        QCOMPARE(f.asgrid->cellText(2, 2), QStringLiteral("1.73"));
    }

    void rootHidesTable()
    {
        TFrmScale f;
        f.show();
        select(f, QStringLiteral("中厚钢板"));
        QVERIFY(f.BtnSum->isEnabled());
        select(f, QStringLiteral("工程预算手册"));
        QVERIFY(!f.asgrid->isVisible());
        QVERIFY(f.GroupBox1->isVisible());
        QVERIFY(f.Lblgs->text().isEmpty());
        QVERIFY(!f.BtnSum->isEnabled());
    }

    void unitPriceButton_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<int>("priceColumn");
        QTest::addColumn<int>("unitColumn");
        QTest::addColumn<QString>("expected"); // row 1 with price 10
        QTest::newRow("thin sheet") << "薄钢板" << 3 << 4 << "15.70";
        QTest::newRow("plate") << "中厚钢板" << 3 << 4 << "353.30";
        QTest::newRow("sections") << "常用型钢" << 4 << 5 << "42.00";
    }
    void unitPriceButton()
    {
        QFETCH(QString, category);
        QFETCH(int, priceColumn);
        QFETCH(int, unitColumn);
        TFrmScale f;
        f.show();
        select(f, category);
        f.asgrid->item(1, priceColumn)->setText(QStringLiteral("10"));
        f.asgrid->item(2, unitColumn)->setText(QStringLiteral("stale"));
        QTest::mouseClick(f.BtnSum, Qt::LeftButton);
        QTEST(f.asgrid->cellText(1, unitColumn), "expected");
        QVERIFY(f.asgrid->cellText(2, unitColumn).isEmpty()); // no price: no unit price
    }

    void singleInstanceAndExit()
    {
        TFrmScale::showCalculator(nullptr);
        QPointer<TFrmScale> first = TFrmScale::instance();
        QVERIFY(first && first->isVisible());
        select(*first, QStringLiteral("槽钢"));
        TFrmScale::showCalculator(nullptr);
        QCOMPARE(TFrmScale::instance(), first.data());
        QCOMPARE(first->asgrid->rowCount(), 31);
        QTest::mouseClick(first->BtnExit, Qt::LeftButton);
        QTRY_VERIFY(first.isNull());
        QVERIFY(!TFrmScale::instance());
    }
};

CALVEX_TEST(TFrmScaleTest)
#include "TFrmScaleTest.moc"
