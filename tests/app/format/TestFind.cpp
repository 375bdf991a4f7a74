// Find and replace: reading order over all columns (hidden ones too), the search state that ends
// at the last match until the text is edited, the whole-cell rules of find, replace and replace
// all, locked remark cells, the count message, and replaced cells going through the sheet's rules.
#include "app/sheet/TFrmChild.h"
#include "app/sheet/TFrmFind.h"
#include "app/shell/MessageBoxes.h"
#include "app/shell/TFrmMain.h"
#include "engine/sheet/RowKinds.h"
#include "grid/SheetGrid.h"
#include "support/MainWindowFixture.h"
#include "support/TestRegistry.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace calvex;

using CellList = QList<QPair<int, int>>;
Q_DECLARE_METATYPE(CellList)

class TestFind : public QObject {
    Q_OBJECT

    test::MainWindowFixture fx;
    MessageBoxes::Script &script = fx.boxes;
    std::unique_ptr<TFrmMain> &main = fx.main;
    TFrmChild *child = nullptr;

    Sheet &sheet() { return child->document().sheet(); }
    SheetGrid *grid() { return child->EGrid; }
    TFrmFind *open(const char *command)
    {
        main->action(QLatin1String(command))->trigger();
        return TFrmFind::instance();
    }
    QPair<int, int> current() { return {grid()->currentCol(), grid()->currentRow()}; }

private Q_SLOTS:
    void initTestCase()
    {
        fx.windowSize = {1280, 800};
        QVERIFY(fx.setUp());
    }
    void cleanupTestCase()
    {
        fx.tearDown();
        fx.realBoxes();
    }
    void init()
    {
        child = fx.restartWithDocument();
        QVERIFY(child);
    }
    void cleanup()
    {
        if (TFrmFind::instance())
            delete TFrmFind::instance();
        child = nullptr;
        fx.tearDown();
    }

    void pagesAndButtons()
    {
        TFrmFind *find = open("MenReplace");
        QVERIFY(find);
        QCOMPARE(find->windowTitle(), QStringLiteral("查找或替换"));
        QCOMPARE(find->PageControl1->tabText(0), QStringLiteral(" 查找(&D) "));
        QCOMPARE(find->PageControl1->tabText(1), QStringLiteral(" 替换(&P) "));
        QCOMPARE(find->PageControl1->currentWidget(), find->TabSheet2);
        QVERIFY(find->BtnReplace->isVisible());
        QVERIFY(find->BtnReplaceAll->isVisible());
        find->PageControl1->setCurrentIndex(0);
        QVERIFY(!find->BtnReplace->isVisible());
        QVERIFY(!find->BtnReplaceAll->isVisible());
        // Reopening only restores it, with its page and texts.
        find->TxtFind1->setText(QStringLiteral("abc"));
        QCOMPARE(open("MenFindText"), find);
        QCOMPARE(open("MenReplace"), find);
        QCOMPARE(find->PageControl1->currentIndex(), 0);
        QCOMPARE(find->TxtFind1->text(), QStringLiteral("abc"));
        find->close();
        QTRY_VERIFY(!TFrmFind::instance());
        find = open("MenFindText");
        QCOMPARE(find->PageControl1->currentWidget(), find->TabSheet1);
        QVERIFY(!find->BtnReplace->isVisible());
    }

    // Matches in reading order, wrapping from the end of a row to the next row, hidden columns
    // included, then nothing more until the text is edited.
    void findNext_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<CellList>("expected");
        QTest::newRow("contains, hidden kind column too")
            << "SUB" << false << CellList{{5, 2}, {11, 2}, {2, 4}, {5, 6}};
        QTest::newRow("whole cell") << "SUB" << true << CellList{{11, 2}, {5, 6}};
        QTest::newRow("case-sensitive") << "sub" << false << CellList{};
    }
    void findNext()
    {
        QFETCH(QString, text);
        QFETCH(bool, whole);
        QFETCH(CellList, expected);
        // Written without the sheet's rules, which would add kind marks of their own.
        sheet().beginUpdate();
        sheet().setText(5, 2, QStringLiteral("SUB+1"));
        sheet().setText(11, 2, QStringLiteral("SUB"));
        sheet().setText(2, 4, QStringLiteral("xSUBx"));
        sheet().setText(5, 6, QStringLiteral("SUB"));
        sheet().endUpdate();
        TFrmFind *find = open("MenFindText");
        find->TxtFind1->setText(text);
        find->ChkBoxMatchingCellFind->setChecked(whole);
        grid()->setCurrentCell(7, 9); // the first search starts at the top whatever the current cell
        for (const auto &cell : expected) {
            find->BtnFind->click();
            QCOMPARE(current(), cell);
            QCOMPARE(find->searchState(), 1);
        }
        const auto last = current();
        find->BtnFind->click();
        QCOMPARE(current(), last);
        QCOMPARE(find->searchState(), expected.isEmpty() ? 0 : -1);
        find->BtnFind->click();
        QCOMPARE(current(), last); // no wrap to the top
        if (expected.isEmpty())
            return;
        find->TxtFind1->setText(text + QStringLiteral("x"));
        find->TxtFind1->setText(text);
        QCOMPARE(find->searchState(), 0);
        find->BtnFind->click();
        QCOMPARE(current(), expected.first());
    }

    void emptyTextFindsNothing()
    {
        sheet().setText(1, 1, QStringLiteral("a"));
        grid()->setCurrentCell(3, 3);
        TFrmFind *find = open("MenFindText");
        find->BtnFind->click();
        QCOMPARE(current(), qMakePair(3, 3));
        QCOMPARE(find->searchState(), 0);
    }

    // Replace all of m2 by ㎡: every occurrence in any case, counted per cell; a cell without the exact
    // text is untouched; a locked remark cell is skipped; the count message; Modified.
    void replaceAll()
    {
        sheet().setText(Col::Formula, 2, QStringLiteral("3m2+4M2"));
        sheet().setText(Col::Formula, 3, QStringLiteral("M2"));
        sheet().setText(Col::Name, 4, QStringLiteral("m2 m2"));
        sheet().setText(Col::Remark, 5, QStringLiteral("am2"));
        sheet().setText(Col::Remark, 6, QStringLiteral("m2x"));
        CellStyle locked;
        locked.mask = StyleMask::Protection;
        locked.options = CellOption::Locked;
        sheet().setCellStyleId(Col::Remark, 5, sheet().styles().intern(locked));
        child->document().modified = 0;
        grid()->setCurrentCell(1, 1);
        TFrmFind *find = open("MenReplace");
        find->TxtFind2->setText(QStringLiteral("m2"));
        find->TxtReplace->setText(QStringLiteral("㎡"));
        find->BtnReplaceAll->click();
        QCOMPARE(sheet().text(Col::Formula, 2), QStringLiteral("3㎡+4㎡"));
        QCOMPARE(sheet().text(Col::Formula, 3), QStringLiteral("M2"));
        QCOMPARE(sheet().text(Col::Name, 4), QStringLiteral("㎡ ㎡"));
        QCOMPARE(sheet().text(Col::Remark, 5), QStringLiteral("am2"));
        QCOMPARE(sheet().text(Col::Remark, 6), QStringLiteral("㎡x"));
        QCOMPARE(find->replaceCount(), 3);
        QCOMPARE(script.texts, QStringList{QStringLiteral("Calvex工程量计算谢 已经完成搜索并进行了 3 处替换。")});
        QCOMPARE(find->searchState(), -1);
        QCOMPARE(child->document().modified, 1);

        // Nothing changed: no message.
        script.texts.clear();
        find->BtnReplaceAll->click();
        QCOMPARE(find->replaceCount(), 0);
        QVERIFY(script.texts.isEmpty());
    }

    // Replace all visits the whole sheet wherever the current cell stands, with or without a cell
    // equal to the text, and counts what it changed.
    void replaceAllVisitsTheWholeSheet_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("secondAfter");
        QTest::addColumn<int>("currentRow");
        QTest::newRow("no exact cell, current cell in the middle") << "xab" << "xzz" << 3;
        QTest::newRow("exact cell later, current cell in the middle") << "ab" << "zz" << 3;
        QTest::newRow("current cell on the last match") << "xab" << "xzz" << 7;
        QTest::newRow("current cell below every match") << "ab" << "zz" << 30;
    }
    void replaceAllVisitsTheWholeSheet()
    {
        QFETCH(QString, second);
        QFETCH(QString, secondAfter);
        QFETCH(int, currentRow);
        sheet().setText(2, 1, QStringLiteral("ab1"));
        sheet().setText(2, 5, second);
        sheet().setText(2, 7, QStringLiteral("ab2"));
        sheet().setText(Col::Kind, 2, QStringLiteral("ab")); // hidden, above the current cell
        grid()->setCurrentCell(3, currentRow);
        TFrmFind *find = open("MenReplace");
        find->TxtFind2->setText(QStringLiteral("ab"));
        find->TxtReplace->setText(QStringLiteral("zz"));
        find->BtnReplaceAll->click();
        QCOMPARE(sheet().text(2, 1), QStringLiteral("zz1"));
        QCOMPARE(sheet().text(Col::Kind, 2), QStringLiteral("zz"));
        QCOMPARE(sheet().text(2, 5), secondAfter);
        QCOMPARE(sheet().text(2, 7), QStringLiteral("zz2"));
        QCOMPARE(find->replaceCount(), 4);
        QCOMPARE(script.texts, QStringList{QStringLiteral("Calvex工程量计算谢 已经完成搜索并进行了 4 处替换。")});
        // One step of the history takes the whole run back.
        grid()->undo();
        QCOMPARE(sheet().text(2, 1), QStringLiteral("ab1"));
        QCOMPARE(sheet().text(2, 5), second);
        QCOMPARE(sheet().text(Col::Kind, 2), QStringLiteral("ab"));
    }

    // Replace: the current cell (found or not), then on to the next match; whole-cell matching takes
    // only equal cells.
    void replaceOne()
    {
        sheet().setText(2, 1, QStringLiteral("a+a"));
        sheet().setText(2, 2, QStringLiteral("a"));
        sheet().setText(2, 3, QStringLiteral("ba"));
        TFrmFind *find = open("MenReplace");
        find->TxtFind2->setText(QStringLiteral("a"));
        find->TxtReplace->setText(QStringLiteral("c"));
        find->ChkBoxMatchingCell->setChecked(true);
        grid()->setCurrentCell(2, 1);
        find->BtnReplace->click(); // not equal: unchanged; moves to the first whole match
        QCOMPARE(sheet().text(2, 1), QStringLiteral("a+a"));
        QCOMPARE(current(), qMakePair(2, 2));
        find->BtnReplace->click();
        QCOMPARE(sheet().text(2, 2), QStringLiteral("c"));
        find->ChkBoxMatchingCell->setChecked(false);
        grid()->setCurrentCell(2, 3);
        find->BtnReplace->click();
        QCOMPARE(sheet().text(2, 3), QStringLiteral("bc"));
        QVERIFY(script.texts.isEmpty());
        grid()->undo();
        QCOMPARE(sheet().text(2, 3), QStringLiteral("ba"));
    }

    // A replaced formula is input like a typed one: it is evaluated.
    void replacedFormulaEvaluated()
    {
        grid()->setCurrentCell(Col::Formula, 2);
        QVERIFY(grid()->openEditor());
        grid()->editorLineEdit()->setText(QStringLiteral("2+4"));
        QVERIFY(grid()->commitEditor());
        const QString before = sheet().text(Col::Quantity, 2);
        QVERIFY(before.startsWith(QLatin1Char('6')));
        grid()->setCurrentCell(1, 1);
        TFrmFind *find = open("MenReplace");
        find->TxtFind2->setText(QStringLiteral("4"));
        find->TxtReplace->setText(QStringLiteral("5"));
        find->BtnReplaceAll->click();
        QCOMPARE(sheet().text(Col::Formula, 2), QStringLiteral("2+5"));
        QVERIFY(sheet().text(Col::Quantity, 2).startsWith(QLatin1Char('7')));
    }

    void screenshot()
    {
        const QString dir = qEnvironmentVariable("CALVEX_SCREENSHOT_DIR");
        if (dir.isEmpty())
            QSKIP("CALVEX_SCREENSHOT_DIR not set");
        QDir().mkpath(dir);
        TFrmFind *find = open("MenReplace");
        find->TxtFind2->setText(QStringLiteral("m2"));
        find->TxtReplace->setText(QStringLiteral("㎡"));
        QVERIFY(QTest::qWaitForWindowExposed(find));
        find->grab().save(dir + QStringLiteral("/find-replace.png"));
        find->PageControl1->setCurrentIndex(0);
        find->grab().save(dir + QStringLiteral("/find.png"));
    }
};

CALVEX_TEST(TestFind)
#include "TestFind.moc"
