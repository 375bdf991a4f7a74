// 自定义变量: entries added, moved and saved as a user does, then listed by the "=" panel; a refused
// entry is shown and selected, and nothing is written.
#include "app/calc/TFrmCustomFun.h"
#include "app/calc/TPageFun.h"
#include "app/shell/MessageBoxes.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace calvex;

class TFrmCustomFunTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void addMoveSaveAndThepanelShowsIt()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Formula.dat"));
        TFrmCustomFun w(path);
        w.show();
        QCOMPARE(w.GridFun->rowCount(), 5); // no file yet: the built-in entries
        QTest::mouseClick(w.BtnAdd, Qt::LeftButton);
        const int row = w.GridFun->rowCount() - 1;
        const char *texts[] = {"TXM", "梯形面积", "(a+b)*h/2", "a:上底,b:下底,h:高"};
        for (int c = 0; c < 4; ++c)
            w.GridFun->item(row, c)->setText(QString::fromUtf8(texts[c]));
        w.GridFun->setCurrentCell(row, 0);
        QTest::mouseClick(w.BtnUp, Qt::LeftButton);
        QCOMPARE(w.GridFun->item(row - 1, 0)->text(), QStringLiteral("TXM"));
        QTest::mouseClick(w.BtnSave, Qt::LeftButton);
        QVERIFY(w.LblHint->text().isEmpty());
        QVERIFY(QFile::exists(path));

        TPageFun panel;
        panel.setFormulaFile(path);
        panel.rebuildLists();
        QStringList listed;
        for (int i = 0; i < panel.ListCustom->count(); ++i)
            listed << panel.ListCustom->item(i)->text();
        QCOMPARE(listed.size(), 7);
        QCOMPARE(listed[5], QStringLiteral("TXM \\ 梯形面积 \\ (a+b)*h/2 \\a:上底,b:下底,h:高"));

        // Reopened, the editor shows the file; 恢复系统默认 gives the five again.
        TFrmCustomFun again(path);
        QCOMPARE(again.GridFun->rowCount(), 6);
        QTest::mouseClick(again.BtnDefault, Qt::LeftButton);
        QCOMPARE(again.GridFun->rowCount(), 5);
    }

    void refusedEntryIsShownAndNothingWritten()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Formula.dat"));
        TFrmCustomFun w(path);
        w.show();
        QVector<CustomFormulas::Entry> entries = CustomFormulas::builtIn();
        entries.insert(2, {QStringLiteral("Q1"), QStringLiteral("错"), QStringLiteral("2**3"), {}});
        w.setEntries(entries);
        QVERIFY(!w.save());
        QVERIFY2(w.LblHint->text().startsWith(QStringLiteral("第3条（Q1）：")), qPrintable(w.LblHint->text()));
        QCOMPARE(w.GridFun->currentRow(), 2);
        QVERIFY(!QFile::exists(path));
    }

    void closingAsksAboutUnsavedEntries()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Formula.dat"));
        MessageBoxes::Script script;
        MessageBoxes::setScript(&script);
        TFrmCustomFun w(path);
        w.show();
        w.reject(); // nothing changed: no question
        QVERIFY(script.texts.isEmpty());
        QVERIFY(!w.isVisible());

        w.show();
        QTest::mouseClick(w.BtnAdd, Qt::LeftButton);
        w.reject(); // an empty new line is no entry
        QVERIFY(script.texts.isEmpty());

        w.show();
        QTest::mouseClick(w.BtnAdd, Qt::LeftButton);
        w.GridFun->item(w.GridFun->rowCount() - 1, 0)->setText(QStringLiteral("ZZ"));
        script.answers = {QMessageBox::Cancel, QMessageBox::Yes};
        w.reject();
        QVERIFY(w.isVisible());
        QCOMPARE(script.texts.value(0), QStringLiteral("自定义变量已修改，是否保存？"));
        // Yes with an entry the checks refuse: shown, nothing written, the window stays.
        w.reject();
        QVERIFY(w.isVisible());
        QVERIFY(!w.LblHint->text().isEmpty());
        QVERIFY(!QFile::exists(path));
        w.GridFun->item(w.GridFun->rowCount() - 1, 2)->setText(QStringLiteral("2*a"));
        script.answers = {QMessageBox::Yes};
        w.reject();
        QVERIFY(!w.isVisible());
        QCOMPARE(CustomFormulas::read(path).size(), 6);
        MessageBoxes::setScript(nullptr);
    }
};

CALVEX_TEST(TFrmCustomFunTest)
#include "TFrmCustomFunTest.moc"
