// The diagnosis window: the scan starts from the short timer after showing, marks the span in red with
// the focus in the box, keeps its target while open (restored, not refreshed), writes the trimmed text
// back through the grid on "应用" and is created anew after it was closed.
#include "support/TestRegistry.h"

#include "SheetWindowFixture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>

using namespace calvex;
using namespace calvex::test;

namespace {

// The characters of the box shown in red, in order.
QString redText(const QTextEdit *box)
{
    QString red;
    for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().foreground().color() == QColor(Qt::red))
                red += it.fragment().text();
    return red;
}

} // namespace

class TFrmDebugAutoTest : public QObject {
    Q_OBJECT
    std::unique_ptr<SheetWindow> w;

private Q_SLOTS:
    void init()
    {
        w = std::make_unique<SheetWindow>();
        QVERIFY(w->showActive());
    }
    void cleanup()
    {
        w.reset();
        delete TFrmDebugAuto::instance();
    }

    void marksTheSpan_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("red");
        QTest::newRow("letter after operator") << "2*a" << "多出一个运算符号：\"*\"" << "a";
        QTest::newRow("× read as *") << "2×a" << "多出一个运算符号：\"*\"" << "a";
        QTest::newRow("operator at the end: mark past the end")
            << "(2+3)*" << "多出一个运算符号：\"*\"" << "";
        QTest::newRow("digit before bracket") << "3(2+1)" << "\"(\"前面应该为运算符号\"+ - * /、(、{\"" << "(";
        QTest::newRow("digit after bracket") << "(2+3)4" << "\")\"后面应该为运算符号\"+ - * / ) }\"" << ")";
        QTest::newRow("two decimal points")
            << "1.3.5" << "\"两个小数点之间缺少运算符\"  出现如： 1.3.5  错误" << ".3.";
        QTest::newRow("cannot tell") << "1.5/0" << "\"当前计算公式发现错误,程序暂时无法感知？" << "";
    }
    void marksTheSpan()
    {
        QFETCH(QString, formula);
        QFETCH(QString, message);
        QFETCH(QString, red);
        TFrmDebugAuto *window = TFrmDebugAuto::showFor(nullptr, w->grid, 4, formula);
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("计算公式智能查错"));
        QCOMPARE(window->RichEditFormula->toPlainText(), formula);
        QVERIFY(window->TxtError->text().isEmpty()); // the scan waits for its timer
        QTRY_COMPARE(window->TxtError->text(), message);
        QCOMPARE(redText(window->RichEditFormula), red);
        if (!red.isEmpty())
            QCOMPARE(window->RichEditFormula->textCursor().selectedText(), red);
        QTRY_COMPARE(QApplication::focusWidget(), window->RichEditFormula);
        QVERIFY(window->BtnCheckAll->isHidden());
        saveShot(window, QStringLiteral("DebugAuto-") + QString::fromUtf8(QTest::currentDataTag()));
    }

    void failingRowOpensItAndKeepsItsTarget()
    {
        w->input(Col::Formula, 3, QStringLiteral("2*"));
        QCOMPARE(w->host.diagnosedRows, QList<int>{3});
        TFrmDebugAuto *window = TFrmDebugAuto::instance();
        QVERIFY(window);
        QCOMPARE(window->targetCol(), int(Col::Formula));
        QCOMPARE(window->targetRow(), 3);
        QCOMPARE(window->RichEditFormula->toPlainText(), w->s.text(Col::Formula, 3));
        QTRY_VERIFY(!window->TxtError->text().isEmpty());

        window->showMinimized();
        w->input(Col::Formula, 6, QStringLiteral("3("));
        QCOMPARE(TFrmDebugAuto::instance(), window);
        QVERIFY(!(window->windowState() & Qt::WindowMinimized));
        QCOMPARE(window->targetRow(), 3);
        QCOMPARE(window->RichEditFormula->toPlainText(), w->s.text(Col::Formula, 3));
    }

    void applyWritesTrimmedTextAndCloses()
    {
        w->input(Col::Formula, 3, QStringLiteral("2*"));
        TFrmDebugAuto *window = TFrmDebugAuto::instance();
        QVERIFY(window);
        QPointer<TFrmDebugAuto> guard(window);
        w->grid->setCurrentCell(Col::Name, 8);
        window->RichEditFormula->setPlainText(QStringLiteral("  2*3 \n"));
        QTest::mouseClick(window->BtnApply, Qt::LeftButton);
        QCOMPARE(w->s.text(Col::Formula, 3), QStringLiteral("2*3"));
        QCOMPARE(w->s.text(Col::Quantity, 3), QStringLiteral("6"));
        QCOMPARE(w->grid->currentCol(), int(Col::Formula));
        QCOMPARE(w->grid->currentRow(), 3);
        QVERIFY(!TFrmDebugAuto::instance());
        QTRY_VERIFY(!guard);
        // The write is an undoable input.
        w->grid->undo();
        QCOMPARE(w->s.text(Col::Formula, 3), QStringLiteral("2*"));
    }

    void closedWindowIsCreatedAnew()
    {
        w->input(Col::Formula, 3, QStringLiteral("2*"));
        TFrmDebugAuto *first = TFrmDebugAuto::instance();
        QVERIFY(first);
        QTest::mouseClick(first->BtnClose, Qt::LeftButton);
        QVERIFY(!TFrmDebugAuto::instance());
        w->input(Col::Formula, 7, QStringLiteral("(2+3)4"));
        TFrmDebugAuto *second = TFrmDebugAuto::instance();
        QVERIFY(second);
        QCOMPARE(second->targetRow(), 7);
        QTRY_COMPARE(second->TxtError->text(), QStringLiteral("\")\"后面应该为运算符号\"+ - * / ) }\""));
    }

    void applyAfterTheSheetWentAway()
    {
        TFrmDebugAuto *window = TFrmDebugAuto::showFor(nullptr, w->grid, 3, QStringLiteral("2*"));
        QPointer<TFrmDebugAuto> guard(window);
        w.reset(); // the document window closes first
        QVERIFY(guard);
        QTest::mouseClick(window->BtnApply, Qt::LeftButton);
        QVERIFY(!TFrmDebugAuto::instance());
        w = std::make_unique<SheetWindow>();
    }
};

CALVEX_TEST(TFrmDebugAutoTest)
#include "TFrmDebugAutoTest.moc"
