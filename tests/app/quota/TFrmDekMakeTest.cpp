// 定额库维护: a library built in the window (titles, items typed in the table), saved only once the
// checks pass, read back by the quota panel's reader; a workbook imported and exported; find.
#include "app/quota/TFrmDekMake.h"
#include "engine/excel/WorkbookFile.h"
#include "engine/quota/QuotaTree.h"
#include "engine/gridfile/TZcGridFile.h"
#include "support/TestRegistry.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace calvex;

class TFrmDekMakeTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void buildCheckSaveAndReadBack()
    {
        QTemporaryDir dir;
        QString made;
        TFrmDekMake w([&made](const QString &p) { made = p; });
        w.show();
        w.addTitle(QuotaLine::Book, QStringLiteral("示例定额"));
        w.addTitle(QuotaLine::Chapter, QStringLiteral("第一章 土石方工程"));
        w.addTitle(QuotaLine::Section, QStringLiteral("第一节 人工土方"));
        QCOMPARE(w.TreeLevels->currentItem()->text(0), QStringLiteral("第一节 人工土方"));
        const QStringList rows[] = {{"1-1", "人工挖土", "m3", "12.5"}, {"1-2", "人工运土", "m3", "八元"}};
        for (const QStringList &r : rows) {
            const int row = w.GridItems->rowCount();
            w.GridItems->insertRow(row);
            for (int c = 0; c < 4; ++c)
                w.GridItems->setItem(row, c, new QTableWidgetItem(r[c]));
        }
        const QString path = dir.filePath(QStringLiteral("示例.DEK"));
        // A price that is not a number stops the save, naming its row.
        QVERIFY(!w.saveTo(path));
        QVERIFY2(w.LblHint->text().contains(QStringLiteral("基价“八元”不是数字")), qPrintable(w.LblHint->text()));
        QVERIFY(!QFile::exists(path));
        w.GridItems->item(1, 3)->setText(QStringLiteral("8"));
        QVERIFY(w.saveTo(path));

        // The quota panel's reader builds the same tree.
        Sheet library;
        QVERIFY(TZcGridFile(library).LoadFromFile(path, 0, false).ok());
        QuotaTree tree;
        tree.build(library);
        QStringList books;
        for (const auto &root : tree.roots())
            books << root->text;
        QVERIFY2(books.contains(QStringLiteral("示例定额")), qPrintable(books.join(u',')));

        // Reopened in the window: the same lines; the default library is set through the main window.
        TFrmDekMake again([](const QString &) {});
        QVERIFY(again.openFile(path));
        QCOMPARE(again.catalogue().lines.size(), 5);
        QVERIFY(again.find(QStringLiteral("运土")));
        QCOMPARE(again.GridItems->currentRow(), 1);
        QTest::mouseClick(w.BtnDefault, Qt::LeftButton);
        QCOMPARE(made, path);
    }

    void workbookInAndOut()
    {
        QTemporaryDir dir;
        Sheet ws(4, 5);
        ws.setFixedCols(0);
        const char *rows[][4] = {{"编号", "名称", "单位", "基价"}, {"", "第一章 砌筑工程", "", ""}, {"", "一、砖基础", "", ""},
                                 {"3-1", "砖基础", "m3", "300"}, {"3-2", "砖墙", "m3", "320"}};
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 4; ++c)
                ws.setText(c, r, QString::fromUtf8(rows[r][c]));
        const QString book = dir.filePath(QStringLiteral("砌筑.xlsx"));
        QString error;
        QVERIFY(WorkbookFile::write(ws, QStringLiteral("定额"), book, &error));
        TFrmDekMake w([](const QString &) {});
        QuotaCatalogue::ExcelMap map;
        map.startRow = 2;
        map.bookTitle = QStringLiteral("砌筑");
        QVERIFY(w.importWorkbook(book, map, 0));
        const QuotaCatalogue c = w.catalogue();
        QCOMPARE(c.lines.size(), 5); // the book from the title, the chapter, the section, two items
        QCOMPARE(c.lines[0].name, QStringLiteral("砌筑"));
        QCOMPARE(c.lines[2].kind, QuotaLine::Section);
        QCOMPARE(c.lines[4].price, QStringLiteral("320"));
        const QString out = dir.filePath(QStringLiteral("导出.xlsx"));
        QVERIFY(w.exportWorkbook(out));
        Sheet read;
        QVERIFY(WorkbookFile::read(out, 0, read, &error));
        QCOMPARE(read.text(1, 5), QStringLiteral("3-1")); // A1 at column 1, row 1
        QCOMPARE(read.text(2, 3), QStringLiteral("第一章 砌筑工程"));
    }
};

CALVEX_TEST(TFrmDekMakeTest)
#include "TFrmDekMakeTest.moc"
