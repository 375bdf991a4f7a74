// Project properties: the fields from the header string, the column list, the quantity format and
// its recalculation, and the refusal of "|" in a text field.
#include "app/settings/ModalCatcher.h"
#include "app/settings/TFrmPro.h"
#include "engine/calc/SheetCalculator.h"
#include "engine/sheet/ProjectHeader.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/SheetDocument.h"
#include "support/TestRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace calvex;

namespace {

// A new sheet with three computed rows (1/3, 2, 10/4) and its calculator.
struct Draft {
    SheetDocument doc;
    SheetCalculator calc{doc};
    int recalcs = 0;

    Draft()
    {
        doc.applyNewSheetTemplate();
        doc.sheet().setText(Col::Formula, 1, QStringLiteral("1/3"));
        doc.sheet().setText(Col::Formula, 2, QStringLiteral("2"));
        doc.sheet().setText(Col::Formula, 3, QStringLiteral("10/4"));
        doc.modified = 0;
    }
    std::function<void()> refresh()
    {
        return [this] {
            ++recalcs;
            calc.FullRecalc();
        };
    }
    QStringList quantities() const
    {
        return {doc.sheet().text(Col::Quantity, 1), doc.sheet().text(Col::Quantity, 2),
                doc.sheet().text(Col::Quantity, 3)};
    }
    QString header() const { return doc.sheet().text(ProjectHeader::kCol, ProjectHeader::kRow); }
};

} // namespace

class TFrmProTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newDocument()
    {
        Draft d;
        QCOMPARE(d.quantities(), (QStringList{"0.333333", "2", "2.5"}));
        TFrmPro f(nullptr, d.doc, d.refresh());
        QCOMPARE(f.windowTitle(), QStringLiteral("工程属性"));
        QCOMPARE(f.size(), QSize(367, 386));
        QVERIFY(f.txtname->text().isEmpty() && f.txtjsdw->text().isEmpty() && f.txtbzr->text().isEmpty());
        QCOMPARE(f.txtcaption->text(), QStringLiteral("工程量计算表"));
        QVERIFY(!f.CheckBox1->isChecked() && !f.CheckBox2->isChecked() && !f.CheckBox3->isChecked());
        QCOMPARE(f.ComboBox1->currentText(), QStringLiteral("自动"));
        QCOMPARE(f.ComboBox1->count(), 5);
        QCOMPARE(f.CheckListBox1->count(), 10);
        QStringList checked;
        for (int i = 0; i < 10; ++i)
            if (f.CheckListBox1->item(i)->checkState() == Qt::Checked)
                checked << f.CheckListBox1->item(i)->text();
        QCOMPARE(checked, (QStringList{"定额编号", "项目名称", "部位", "变量", "计算公式", "数量", "单位", "备注"}));
    }

    // "0.00" re-formats every quantity, is stored as field 7 and shows again on reopening.
    void formatChangeRecalculates()
    {
        Draft d;
        {
            TFrmPro f(nullptr, d.doc, d.refresh());
            f.ComboBox1->setCurrentIndex(1);
            f.Btnok->click();
            QCOMPARE(f.result(), int(QDialog::Accepted));
        }
        QCOMPARE(d.recalcs, 1);
        QCOMPARE(d.quantities(), (QStringList{"0.33", "2.00", "2.50"}));
        QCOMPARE(d.doc.quantityFormat, QStringLiteral("0.00"));
        QCOMPARE(d.header(), QStringLiteral("|||工程量计算表|0|0|0|0.00"));
        QCOMPARE(d.doc.modified, 1);
        TFrmPro again(nullptr, d.doc, d.refresh());
        QCOMPARE(again.ComboBox1->currentIndex(), 1);
    }

    // OK without a format change does not recalculate: a quantity typed over stays as it is.
    void sameFormatDoesNotRecalculate()
    {
        Draft d;
        d.doc.sheet().setText(Col::Quantity, 2, QStringLiteral("99"));
        d.doc.modified = 0;
        TFrmPro f(nullptr, d.doc, d.refresh());
        f.Btnok->click();
        QCOMPARE(d.recalcs, 0);
        QCOMPARE(d.doc.sheet().text(Col::Quantity, 2), QStringLiteral("99"));
        QCOMPARE(d.doc.modified, 0);   // nothing changed
    }

    void allFieldsWritten()
    {
        Draft d;
        TFrmPro f(nullptr, d.doc, d.refresh());
        f.txtname->setText(QStringLiteral("一号教学楼"));
        f.txtjsdw->setText(QStringLiteral("某某学院"));
        f.txtbzr->setText(QStringLiteral("张三"));
        f.txtcaption->setText(QStringLiteral("土建工程量计算表"));
        f.CheckBox1->setChecked(true);
        f.CheckBox3->setChecked(true);
        f.ComboBox1->setCurrentIndex(4);
        f.Btnok->click();
        QCOMPARE(d.header(), QStringLiteral("一号教学楼|某某学院|张三|土建工程量计算表|1|0|1|0.00000"));
        QCOMPARE(d.doc.modified, 1);
    }

    // A short header string reads tolerantly; OK writes all eight fields.
    void shortHeaderString()
    {
        Draft d;
        d.doc.sheet().setText(ProjectHeader::kCol, ProjectHeader::kRow, QStringLiteral("老工程|甲方"));
        d.doc.quantityFormat = QStringLiteral("0.000");
        TFrmPro f(nullptr, d.doc, d.refresh());
        QCOMPARE(f.txtname->text(), QStringLiteral("老工程"));
        QCOMPARE(f.txtjsdw->text(), QStringLiteral("甲方"));
        QCOMPARE(f.ComboBox1->currentIndex(), 0);
        f.ComboBox1->setCurrentIndex(2);
        f.Btnok->click();
        QCOMPARE(d.recalcs, 0);   // the document already runs with 0.000
        QCOMPARE(d.header(), QStringLiteral("老工程|甲方|||0|0|0|0.000"));
    }

    void columnVisibility_data()
    {
        QTest::addColumn<QList<int>>("toggle");   // list entries to click
        QTest::addColumn<QList<int>>("hidden");   // sheet columns 1..10 hidden afterwards
        QTest::newRow("show 基价 and 合价") << QList<int>{7, 8} << QList<int>{};
        QTest::newRow("hide 定额编号 and 备注") << QList<int>{0, 9} << QList<int>{1, 8, 9, 10};
    }
    void columnVisibility()
    {
        QFETCH(QList<int>, toggle);
        QFETCH(QList<int>, hidden);
        Draft d;
        TFrmPro f(nullptr, d.doc, d.refresh());
        for (int entry : toggle) {
            QListWidgetItem *item = f.CheckListBox1->item(entry);
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        }
        f.Btnok->click();
        QList<int> got;
        for (int col = 1; col <= 10; ++col)
            if (d.doc.sheet().colHidden(col))
                got << col;
        QCOMPARE(got, hidden);
        QVERIFY(d.doc.sheet().colHidden(Col::Kind));
        QCOMPARE(d.doc.modified, 1);
    }

    // Unchecking 基价 and 合价 hides them again after they were shown.
    void hidePrices()
    {
        Draft d;
        d.doc.sheet().setColHidden(Col::UnitPrice, false);
        d.doc.sheet().setColHidden(Col::TotalPrice, false);
        TFrmPro f(nullptr, d.doc, d.refresh());
        QCOMPARE(f.CheckListBox1->item(7)->checkState(), Qt::Checked);
        f.CheckListBox1->item(7)->setCheckState(Qt::Unchecked);
        f.CheckListBox1->item(8)->setCheckState(Qt::Unchecked);
        f.Btnok->click();
        QVERIFY(d.doc.sheet().colHidden(Col::UnitPrice));
        QVERIFY(d.doc.sheet().colHidden(Col::TotalPrice));
        QVERIFY(!d.doc.sheet().colHidden(Col::Remark));
    }

    // A "|" would shift the later fields: it is refused before anything is written.
    void pipeRefused_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("label");
        QTest::newRow("工程名称") << 0 << "工程名称";
        QTest::newRow("报表标题") << 3 << "报表标题";
    }
    void pipeRefused()
    {
        QFETCH(int, field);
        QFETCH(QString, label);
        Draft d;
        const QString before = d.header();
        TFrmPro f(nullptr, d.doc, d.refresh());
        f.show();
        QLineEdit *edits[] = {f.txtname, f.txtjsdw, f.txtbzr, f.txtcaption};
        edits[field]->setText(QStringLiteral("A|B"));
        f.ComboBox1->setCurrentIndex(1);
        f.CheckListBox1->item(7)->setCheckState(Qt::Checked);
        test::ModalCatcher catcher;
        f.Btnok->click();
        QCOMPARE(catcher.texts.size(), 1);
        QVERIFY(catcher.texts[0].contains(label));
        QVERIFY(catcher.texts[0].contains(QStringLiteral("\"|\"")));
        QCOMPARE(catcher.buttons[0], QStringList{QStringLiteral("确定")}); // the program's box, not Qt's "OK"
        QVERIFY(f.result() != int(QDialog::Accepted));
        QVERIFY(f.isVisible());
        QCOMPARE(f.focusWidget(), edits[field]);
        QCOMPARE(d.header(), before);
        QCOMPARE(d.recalcs, 0);
        QVERIFY(d.doc.sheet().colHidden(Col::UnitPrice));
        QCOMPARE(d.doc.quantityFormat, QStringLiteral("0.######"));

        // Mended, the same OK goes through.
        edits[field]->setText(QStringLiteral("AB"));
        f.Btnok->click();
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(d.recalcs, 1);
    }

    void cancelChangesNothing()
    {
        Draft d;
        const QString before = d.header();
        TFrmPro f(nullptr, d.doc, d.refresh());
        f.txtname->setText(QStringLiteral("x"));
        f.ComboBox1->setCurrentIndex(2);
        f.CheckListBox1->item(0)->setCheckState(Qt::Unchecked);
        f.Btncancel->click();
        QCOMPARE(d.header(), before);
        QCOMPARE(d.recalcs, 0);
        QVERIFY(!d.doc.sheet().colHidden(Col::Code));
        QCOMPARE(d.doc.modified, 0);
    }
};

CALVEX_TEST(TFrmProTest)
#include "TFrmProTest.moc"
