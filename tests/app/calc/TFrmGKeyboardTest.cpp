// The keypad: its place on the screen, what each key inserts (× as *, ÷ as /), opening the editor when
// the sheet is not editing, backspace, arrows and Enter, and nothing without a document.
#include "support/TestRegistry.h"

#include "SheetWindowFixture.h"
#include "app/calc/TFrmGKeyboard.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>

using namespace calvex;
using namespace calvex::test;

namespace {

QPushButton *button(TFrmGKeyboard *k, const QString &caption)
{
    const QList<QPushButton *> all = {k->Btn[0], k->Btn[1], k->Btn[2], k->Btn[3], k->Btn[4], k->Btn[5], k->Btn[6],
                                      k->Btn[7], k->Btn[8], k->Btn[9], k->BtnDot, k->BtnPlus, k->BtnMinus,
                                      k->BtnMul, k->BtnDiv, k->BtnLeftBracket, k->BtnRightBracket,
                                      k->BtnRoundPair, k->BtnSquarePair, k->BtnSpace};
    for (QPushButton *b : all)
        if (b->text() == caption)
            return b;
    return nullptr;
}

} // namespace

class TFrmGKeyboardTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { delete TFrmGKeyboard::instance(); }

    void placedFromTheScreenEdges()
    {
        QCOMPARE(TFrmGKeyboard::placement(QRect(0, 0, 1920, 1080), QSize(250, 260)), QPoint(1640, 760));
        QCOMPARE(TFrmGKeyboard::placement(QRect(1920, 0, 1280, 1024), QSize(200, 200)), QPoint(2970, 764));
        TFrmGKeyboard *k = TFrmGKeyboard::showFor(nullptr, ActiveSheetLink{});
        QCOMPARE(k->windowTitle(), QStringLiteral("Calvex模拟小键盘"));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QRect frame = k->frameGeometry();
        QCOMPARE(screen.left() + screen.width() - (frame.left() + frame.width()), 30);
        QCOMPARE(screen.top() + screen.height() - (frame.top() + frame.height()), 60);
        QCOMPARE(TFrmGKeyboard::showFor(nullptr, ActiveSheetLink{}), k);
        saveShot(k, QStringLiteral("GKeyboard"));
    }

    void keysInsertAtTheCaret_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("expected");
        QTest::newRow("×") << "×" << "1*2";
        QTest::newRow("÷") << "÷" << "1/2";
        QTest::newRow("digit") << "7" << "172";
        QTest::newRow("point") << "." << "1.2";
        QTest::newRow("round pair") << "( )" << "1()2";
        QTest::newRow("square pair") << "[ ]" << "1[]2";
        QTest::newRow("space") << "空格" << "1 2";
        QTest::newRow("bracket") << ")" << "1)2";
    }
    void keysInsertAtTheCaret()
    {
        QFETCH(QString, caption);
        QFETCH(QString, expected);
        SheetWindow w;
        TFrmGKeyboard *k = TFrmGKeyboard::showFor(nullptr, w.link());
        QVERIFY(w.showActive()); // the user goes back to the sheet
        w.grid->setCurrentCell(Col::Formula, 2);
        QVERIFY(w.grid->openEditor());
        QLineEdit *editor = w.grid->editorLineEdit();
        editor->setText(QStringLiteral("12"));
        editor->setCursorPosition(1);
        QPushButton *key = button(k, caption);
        QVERIFY(key);
        // A click on the keypad asks to activate it; the sheet keeps the focus and its editor.
        k->activateWindow();
        QTest::qWait(20);
        QVERIFY(w.grid->isEditing());
        QTest::mouseClick(key, Qt::LeftButton);
        QVERIFY(w.grid->isEditing());
        QCOMPARE(editor->text(), expected);
        QCOMPARE(editor->cursorPosition(), int(expected.size()) - 1);
        QCOMPARE(QApplication::focusWidget(), editor);
    }

    void typingAFormulaFromTheKeypad()
    {
        SheetWindow w;
        TFrmGKeyboard *k = TFrmGKeyboard::showFor(nullptr, w.link());
        QVERIFY(w.showActive());
        w.put(Col::Formula, 3, QStringLiteral("2"));
        w.grid->setCurrentCell(Col::Formula, 3);
        // Not editing: the editor opens on the cell's text, the key goes in at its end.
        QTest::mouseClick(k->BtnMul, Qt::LeftButton);
        k->activateWindow();
        QTest::qWait(20);
        QVERIFY(w.grid->isEditing());
        QCOMPARE(w.grid->editorLineEdit()->text(), QStringLiteral("2*"));
        for (QPushButton *b : {k->Btn[3], k->Btn[4]})
            QTest::mouseClick(b, Qt::LeftButton);
        QTest::mouseClick(k->BtnBackspace, Qt::LeftButton);
        QCOMPARE(w.grid->editorLineEdit()->text(), QStringLiteral("2*3"));
        QTest::mouseClick(k->BtnLeft, Qt::LeftButton);
        QTest::mouseClick(k->BtnLeft, Qt::LeftButton);
        QTest::mouseClick(k->BtnRight, Qt::LeftButton);
        QCOMPARE(w.grid->editorLineEdit()->cursorPosition(), 2);
        QTest::mouseClick(k->Btn[5], Qt::LeftButton);
        QCOMPARE(w.grid->editorLineEdit()->text(), QStringLiteral("2*53"));
        QTest::mouseClick(k->BtnEnter, Qt::LeftButton);
        QVERIFY(!w.grid->isEditing());
        QCOMPARE(w.s.text(Col::Formula, 3), QStringLiteral("2*53"));
        QCOMPARE(w.s.text(Col::Quantity, 3), QStringLiteral("106"));
        // Not editing, the arrows move the current cell.
        const int col = w.grid->currentCol();
        QTest::mouseClick(k->BtnLeft, Qt::LeftButton);
        QCOMPARE(w.grid->currentCol(), col - 1);
    }

    void nothingWithoutDocument()
    {
        TFrmGKeyboard *k = TFrmGKeyboard::showFor(nullptr, ActiveSheetLink{});
        for (QPushButton *b : {k->Btn[1], k->BtnBackspace, k->BtnLeft, k->BtnEnter})
            QTest::mouseClick(b, Qt::LeftButton);
        QVERIFY(k->isVisible());
    }
};

CALVEX_TEST(TFrmGKeyboardTest)
#include "TFrmGKeyboardTest.moc"
