// The symbols window: the 17 x 13 grid filled row by row from the symbol table, the special symbols,
// and inserting at the caret of the open editor or in place of the current cell's text.
#include "support/TestRegistry.h"

#include "SheetWindowFixture.h"
#include "app/calc/TFrmSign.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

using namespace calvex;
using namespace calvex::test;

class TFrmSignTest : public QObject {
    Q_OBJECT

    static QString cellText(const TFrmSign *f, int row, int col)
    {
        const QTableWidgetItem *item = f->GridSign->item(row, col);
        return item ? item->text() : QString();
    }

private Q_SLOTS:
    void cleanup() { delete TFrmSign::instance(); }

    void gridOfSymbols()
    {
        SheetWindow w;
        TFrmSign *f = TFrmSign::showFor(nullptr, w.link());
        QCOMPARE(f->windowTitle(), QStringLiteral("符号"));
        QCOMPARE(f->PageControl1->tabText(0), QStringLiteral("符号(&S)"));
        QCOMPARE(f->PageControl1->tabText(1), QStringLiteral("特殊符号(&P)"));
        QCOMPARE(f->GridSign->columnCount(), 17);
        QCOMPARE(f->GridSign->rowCount(), 13);
        QCOMPARE(f->GridSign->horizontalHeader()->sectionSize(0), 25);
        QCOMPARE(f->GridSign->verticalHeader()->sectionSize(12), 25);
        QCOMPARE(f->GridSign->font().pixelSize(), 19);
        QCOMPARE(cellText(f, 0, 0), QStringLiteral("①"));
        QCOMPARE(cellText(f, 0, 16), QStringLiteral("Ⅶ"));
        QCOMPARE(cellText(f, 1, 0), QStringLiteral("Ⅷ"));
        QCOMPARE(cellText(f, 5, 12), QStringLiteral("KL"));
        QCOMPARE(cellText(f, 11, 0), QStringLiteral("∩ "));
        QCOMPARE(cellText(f, 12, 0), QStringLiteral("层"));
        QCOMPARE(cellText(f, 12, 13), QStringLiteral("轴")); // entry 218, the last
        for (int col = 14; col < 17; ++col)
            QVERIFY(cellText(f, 12, col).isEmpty());

        // A second call only restores the window.
        f->showMinimized();
        QCOMPARE(TFrmSign::showFor(nullptr, w.link()), f);
        QVERIFY(!(f->windowState() & Qt::WindowMinimized));
    }

    void choosingSetsTheCurrentSymbol()
    {
        SheetWindow w;
        TFrmSign *f = TFrmSign::showFor(nullptr, w.link());
        f->GridSign->setCurrentCell(5, 12);
        QCOMPARE(f->currentSymbol(), QStringLiteral("KL"));
        QCOMPARE(f->LblSign->text(), QStringLiteral("KL"));
        saveShot(f, QStringLiteral("Sign"));
        f->PageControl1->setCurrentIndex(1);
        QCOMPARE(f->ListSpecial->count(), 15);
        QCOMPARE(f->ListSpecial->item(2)->text(), QStringLiteral("全角空格"));
        f->ListSpecial->setCurrentRow(2);
        QCOMPARE(f->currentSymbol(), QStringLiteral("　"));
        f->ListSpecial->setCurrentRow(4);
        QCOMPARE(f->currentSymbol(), QStringLiteral("　　　"));
        f->ListSpecial->setCurrentRow(9);
        QCOMPARE(f->currentSymbol(), QStringLiteral("\""));
    }

    void insertAtCaretWhileEditing()
    {
        SheetWindow w;
        TFrmSign *f = TFrmSign::showFor(nullptr, w.link());
        QVERIFY(w.showActive()); // the user goes back to the sheet
        w.grid->setCurrentCell(Col::Formula, 2);
        QVERIFY(w.grid->openEditor());
        QLineEdit *editor = w.grid->editorLineEdit();
        editor->setText(QStringLiteral("2*3"));
        editor->setCursorPosition(1);
        f->GridSign->setCurrentCell(6, 10); // ×
        // A click on the window asks to activate it; the sheet keeps the focus and its editor.
        f->activateWindow();
        QTest::qWait(20);
        QVERIFY(w.grid->isEditing());
        QTest::mouseClick(f->BtnInsert, Qt::LeftButton);
        QVERIFY(w.grid->isEditing()); // the window took no focus from the editor
        QCOMPARE(editor->text(), QStringLiteral("2×*3"));
        QCOMPARE(editor->cursorPosition(), 2);
        QCOMPARE(QApplication::focusWidget(), editor);
        QVERIFY(w.s.text(Col::Formula, 2).isEmpty());
    }

    void insertReplacesTheCellWhenNotEditing()
    {
        SheetWindow w;
        w.put(Col::Remark, 4, QStringLiteral("旧备注"));
        w.grid->setCurrentCell(Col::Remark, 4);
        TFrmSign *f = TFrmSign::showFor(nullptr, w.link());
        f->GridSign->setCurrentCell(0, 0);
        QTest::mouseClick(f->BtnInsert, Qt::LeftButton);
        QCOMPARE(w.s.text(Col::Remark, 4), QStringLiteral("①"));
        w.grid->undo();
        QCOMPARE(w.s.text(Col::Remark, 4), QStringLiteral("旧备注"));
    }

    void insertWithoutSymbolOrDocumentDoesNothing()
    {
        SheetWindow w;
        w.put(Col::Remark, 4, QStringLiteral("旧备注"));
        w.grid->setCurrentCell(Col::Remark, 4);
        TFrmSign *f = TFrmSign::showFor(nullptr, w.link());
        QTest::mouseClick(f->BtnInsert, Qt::LeftButton);
        QCOMPARE(w.s.text(Col::Remark, 4), QStringLiteral("旧备注"));
        delete f;
        TFrmSign *g = TFrmSign::showFor(nullptr, ActiveSheetLink{});
        g->GridSign->setCurrentCell(0, 0);
        QTest::mouseClick(g->BtnInsert, Qt::LeftButton); // no document: nothing, no crash
        QCOMPARE(g->currentSymbol(), QStringLiteral("①"));
    }
};

CALVEX_TEST(TFrmSignTest)
#include "TFrmSignTest.moc"
