// 定额库维护: a library built in the window (titles, items typed in the table), saved only once the
// checks pass, read back by the quota panel's reader; a workbook imported (title levels adjusted in the
// preview) and exported; find; moving nodes and items by 上移/下移 and by dropping them in the tree.
#include "app/quota/QuotaImportDialog.h"
#include "app/quota/TFrmDekMake.h"
#include "app/shell/MessageBoxes.h"
#include "engine/excel/WorkbookFile.h"
#include "engine/quota/QuotaTree.h"
#include "engine/gridfile/TZcGridFile.h"
#include "support/TestRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace calvex;

namespace {
// The catalogue in one line: "#book *chapter **section code …".
QString outline(const QuotaCatalogue &c)
{
    QStringList out;
    for (const QuotaLine &l : c.lines)
        out << (l.kind == QuotaLine::Item ? l.code : QuotaCatalogue::marker(l.kind) + l.name);
    return out.join(u' ');
}

QTreeWidgetItem *nodeNamed(QTreeWidget *tree, const QString &name)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.size() == 1 ? found.first() : nullptr;
}

// A drag carrying data entered, moved and dropped at pos of the tree or table, as the drag machinery
// delivers them; true when the drop was taken.
bool dropAt(QAbstractItemView *view, QMimeData *data, QPoint pos, bool *moveAccepted)
{
    QWidget *viewport = view->viewport();
    QDragEnterEvent enter(pos, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(pos, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    *moveAccepted = move.isAccepted();
    QDropEvent drop(QPointF(pos), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    delete data;
    return drop.isAccepted();
}
} // namespace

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

    void adjustedTitleLevelReachesTheTree()
    {
        QTemporaryDir dir;
        const char *rows[][4] = {{"编号", "名称", "单位", "基价"}, {"", "第一章 土石方工程", "", ""}, {"", "人工土方", "", ""},
                                 {"1-1", "人工挖土", "m3", "12"}, {"", "砌筑工程", "", ""}, {"", "一、砖基础", "", ""},
                                 {"3-1", "砖基础", "m3", "300"}};
        Sheet ws(4, 7);
        ws.setFixedCols(0);
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 4; ++c)
                ws.setText(c, r, QString::fromUtf8(rows[r][c]));
        const QString book = dir.filePath(QStringLiteral("定额.xlsx"));
        QString error;
        QVERIFY(WorkbookFile::write(ws, QStringLiteral("定额"), book, &error));

        QuotaImportDialog d(book);
        // Worksheet row r (from 1) is preview row r - 2 here: the headings are above the start row.
        const auto levelBox = [&d](int worksheetRow) {
            const int row = d.previewRow(worksheetRow);
            return row < 0 ? nullptr : qobject_cast<QComboBox *>(d.GridPreview->cellWidget(row, QuotaImportDialog::kLevelColumn));
        };
        QCOMPARE(d.GridPreview->rowCount(), 6);
        QVERIFY(levelBox(2) && levelBox(3) && levelBox(5));
        QCOMPARE(levelBox(2)->currentText(), QStringLiteral("章"));
        QCOMPARE(levelBox(5)->currentText(), QStringLiteral("节")); // no level word: a section
        QVERIFY(!levelBox(4)); // an item row
        QCOMPARE(d.GridPreview->item(d.previewRow(4), QuotaImportDialog::kLevelColumn)->text(), QStringLiteral("子目"));
        levelBox(5)->setCurrentIndex(levelBox(5)->findText(QStringLiteral("章")));
        // A changed start row rebuilds the preview; the chosen level stays with its row.
        d.SpinStart->setValue(3);
        QCOMPARE(d.previewRow(2), -1);
        QCOMPARE(levelBox(5)->currentText(), QStringLiteral("章"));
        d.SpinStart->setValue(2);

        TFrmDekMake w([](const QString &) {});
        QVERIFY(w.importWorkbook(book, d.map(), d.sheetIndex()));
        QCOMPARE(outline(w.catalogue()), QStringLiteral("#定额 *第一章 土石方工程 **人工土方 1-1 *砌筑工程 **一、砖基础 3-1"));
        QTreeWidgetItem *chapter = nodeNamed(w.TreeLevels, QStringLiteral("砌筑工程"));
        QVERIFY(chapter && chapter->parent() && !chapter->parent()->parent()); // a chapter of the book
        QCOMPARE(chapter->child(0)->text(0), QStringLiteral("一、砖基础"));
        QVERIFY(w.isModified());
    }

    void moveByButtonsAndDrops()
    {
        QTemporaryDir dir;
        QuotaCatalogue c;
        const auto title = [&c](QuotaLine::Kind kind, const char *name) { c.lines.append({kind, {}, QString::fromUtf8(name), {}, {}}); };
        const auto item = [&c](const char *code) { c.lines.append({QuotaLine::Item, QString::fromUtf8(code), QStringLiteral("子目"), QStringLiteral("m3"), QStringLiteral("1")}); };
        title(QuotaLine::Book, "甲");
        title(QuotaLine::Chapter, "一");
        title(QuotaLine::Section, "1");
        item("1-1");
        item("1-2");
        title(QuotaLine::Section, "2");
        item("2-1");
        title(QuotaLine::Chapter, "二");
        title(QuotaLine::Section, "3");
        item("3-1");
        const QString path = dir.filePath(QStringLiteral("移动.DEK"));
        QString error;
        QVERIFY(c.save(path, &error));

        TFrmDekMake w([](const QString &) {});
        QVERIFY(w.openFile(path));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.TreeLevels->expandAll();
        QVERIFY(!w.isModified());
        QVERIFY(!w.windowTitle().endsWith(u'*'));

        // 上移 moves a section above its sibling; at the top of its chapter it stays.
        w.TreeLevels->setCurrentItem(nodeNamed(w.TreeLevels, QStringLiteral("2")));
        QTest::mouseClick(w.BtnUp, Qt::LeftButton);
        QCOMPARE(outline(w.catalogue()), QStringLiteral("#甲 *一 **2 2-1 **1 1-1 1-2 *二 **3 3-1"));
        QCOMPARE(w.TreeLevels->currentItem()->text(0), QStringLiteral("2"));
        QVERIFY(w.isModified());
        QVERIFY(w.windowTitle().endsWith(QStringLiteral(" *")));
        QTest::mouseClick(w.BtnUp, Qt::LeftButton);
        QCOMPARE(outline(w.catalogue()), QStringLiteral("#甲 *一 **2 2-1 **1 1-1 1-2 *二 **3 3-1"));
        QVERIFY(!w.LblHint->text().isEmpty());
        // 下移 of a chapter takes its sections and items along; the opened branches stay open.
        w.TreeLevels->setCurrentItem(nodeNamed(w.TreeLevels, QStringLiteral("一")));
        QTest::mouseClick(w.BtnDown, Qt::LeftButton);
        QCOMPARE(outline(w.catalogue()), QStringLiteral("#甲 *二 **3 3-1 *一 **2 2-1 **1 1-1 1-2"));
        QVERIFY(nodeNamed(w.TreeLevels, QStringLiteral("二"))->isExpanded());

        // An item row dragged from the table onto another section moves there and stays current.
        w.TreeLevels->setCurrentItem(nodeNamed(w.TreeLevels, QStringLiteral("1")));
        QCOMPARE(w.GridItems->rowCount(), 2);
        QMimeData *row = w.GridItems->model()->mimeData({w.GridItems->model()->index(1, 0)});
        bool taken = false;
        QVERIFY(dropAt(w.TreeLevels, row, w.TreeLevels->visualItemRect(nodeNamed(w.TreeLevels, QStringLiteral("3"))).center(), &taken));
        QVERIFY(taken);
        QCOMPARE(outline(w.catalogue()), QStringLiteral("#甲 *二 **3 3-1 1-2 *一 **2 2-1 **1 1-1"));
        QCOMPARE(w.TreeLevels->currentItem()->text(0), QStringLiteral("3"));
        QCOMPARE(w.GridItems->item(w.GridItems->currentRow(), 0)->text(), QStringLiteral("1-2"));
        // Within the table, dropped on the upper half of a row it goes above that row.
        row = w.GridItems->model()->mimeData({w.GridItems->model()->index(1, 0)});
        const QRect first = w.GridItems->visualItemRect(w.GridItems->item(0, 1));
        QVERIFY(dropAt(w.GridItems, row, QPoint(first.center().x(), first.top() + 2), &taken));
        QCOMPARE(outline(w.catalogue()), QStringLiteral("#甲 *二 **3 1-2 3-1 *一 **2 2-1 **1 1-1"));
        QCOMPARE(w.GridItems->item(w.GridItems->currentRow(), 0)->text(), QStringLiteral("1-2"));

        // A chapter dropped onto a section is refused while dragging and at the drop.
        const auto nodeData = [&w](const QString &name) {
            w.TreeLevels->setCurrentItem(nodeNamed(w.TreeLevels, name));
            return w.TreeLevels->model()->mimeData({w.TreeLevels->currentIndex()});
        };
        QVERIFY(!dropAt(w.TreeLevels, nodeData(QStringLiteral("二")),
                        w.TreeLevels->visualItemRect(nodeNamed(w.TreeLevels, QStringLiteral("2"))).center(), &taken));
        QVERIFY(!taken);
        QCOMPARE(outline(w.catalogue()), QStringLiteral("#甲 *二 **3 1-2 3-1 *一 **2 2-1 **1 1-1"));
        // Dropped on the upper edge of a sibling, a section goes above it, in another chapter too.
        const QRect above = w.TreeLevels->visualItemRect(nodeNamed(w.TreeLevels, QStringLiteral("3")));
        QVERIFY(dropAt(w.TreeLevels, nodeData(QStringLiteral("1")), QPoint(above.center().x(), above.top() + 1), &taken));
        QCOMPARE(outline(w.catalogue()), QStringLiteral("#甲 *二 **1 1-1 **3 1-2 3-1 *一 **2 2-1"));

        // Saved and read back by the catalogue reader: the moved tree.
        QVERIFY(w.saveTo(path));
        QVERIFY(!w.isModified());
        QuotaCatalogue read;
        QVERIFY(QuotaCatalogue::load(path, &read, &error));
        QCOMPARE(outline(read), QStringLiteral("#甲 *二 **1 1-1 **3 1-2 3-1 *一 **2 2-1"));
    }

    void itemsOutsideSectionsAreKeptAndShown()
    {
        QuotaCatalogue c;
        c.lines = {{QuotaLine::Item, QStringLiteral("0-1"), QStringLiteral("甲"), {}, {}},
                   {QuotaLine::Book, {}, QStringLiteral("乙"), {}, {}},
                   {QuotaLine::Chapter, {}, QStringLiteral("一"), {}, {}},
                   {QuotaLine::Item, QStringLiteral("1-0"), QStringLiteral("丙"), {}, {}},
                   {QuotaLine::Section, {}, QStringLiteral("1"), {}, {}},
                   {QuotaLine::Item, QStringLiteral("1-1"), QStringLiteral("丁"), {}, {}}};
        TFrmDekMake w([](const QString &) {});
        w.show();
        w.setCatalogue(c, QString());
        QCOMPARE(outline(w.catalogue()), QStringLiteral("# 0-1 #乙 *一 1-0 **1 1-1"));
        QCOMPARE(w.catalogue().check().size(), 2); // both named before saving
        // The chapter shows the item it holds; dragged onto the section, it is in place.
        w.TreeLevels->setCurrentItem(nodeNamed(w.TreeLevels, QStringLiteral("一")));
        QCOMPARE(w.GridItems->rowCount(), 1);
        QCOMPARE(w.GridItems->item(0, 0)->text(), QStringLiteral("1-0"));
        bool taken = false;
        QVERIFY(dropAt(w.TreeLevels, w.GridItems->model()->mimeData({w.GridItems->model()->index(0, 0)}),
                       w.TreeLevels->visualItemRect(nodeNamed(w.TreeLevels, QStringLiteral("1"))).center(), &taken));
        QCOMPARE(outline(w.catalogue()), QStringLiteral("# 0-1 #乙 *一 **1 1-1 1-0"));
    }

    void unsavedChangesAndDeletingAreAskedAbout()
    {
        MessageBoxes::Script script;
        MessageBoxes::setScript(&script);
        TFrmDekMake w([](const QString &) {});
        w.show();
        w.addTitle(QuotaLine::Book, QStringLiteral("甲"));
        QVERIFY(w.isModified());
        script.answers = {QMessageBox::Cancel};
        w.reject(); // Escape or the close button
        QVERIFY(w.isVisible());
        QCOMPARE(script.texts.value(0), QStringLiteral("定额库已修改，是否保存？"));
        script.answers = {QMessageBox::No};
        w.reject();
        QVERIFY(!w.isVisible());

        // Deleting a title with something under it asks first; an empty one goes at once.
        w.addTitle(QuotaLine::Chapter, QStringLiteral("一"));
        w.TreeLevels->setCurrentItem(w.TreeLevels->topLevelItem(0));
        script.texts.clear();
        script.answers = {QMessageBox::No};
        QTest::mouseClick(w.BtnDelete, Qt::LeftButton);
        QCOMPARE(script.texts.value(0), QStringLiteral("删除“甲”及其下的全部内容吗？"));
        QCOMPARE(w.TreeLevels->topLevelItemCount(), 1);
        w.TreeLevels->setCurrentItem(nodeNamed(w.TreeLevels, QStringLiteral("一")));
        QTest::mouseClick(w.BtnDelete, Qt::LeftButton);
        QCOMPARE(script.texts.size(), 1);
        QCOMPARE(outline(w.catalogue()), QStringLiteral("#甲"));
        MessageBoxes::setScript(nullptr);
    }
};

CALVEX_TEST(TFrmDekMakeTest)
#include "TFrmDekMakeTest.moc"
