// The quota library tree, lazy sections, code lookup, name search and applying items to rows.
#include "support/TestRegistry.h"

#include "engine/calc/CalcFixture.h"

#include "engine/gridfile/TZcGridFile.h"
#include "engine/quota/QuotaApply.h"
#include "engine/quota/QuotaTree.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/SheetDocument.h"
#include "engine/sheet/SheetHost.h"

#include <QTemporaryDir>
#include <algorithm>
#include <QTest>

using namespace calvex;

namespace {
// Library rows of {code/marker, name, unit, price} below a heading row.
Sheet makeLibrary(const QList<QStringList> &rows)
{
    Sheet s(5, int(rows.size()) + 1);
    s.setText(1, 0, QStringLiteral("编号"));
    for (int r = 0; r < rows.size(); ++r)
        for (int i = 0; i < rows[r].size(); ++i)
            s.setText(i + 1, r + 1, rows[r][i]);
    return s;
}

const QList<QStringList> kTwoBooks = {
    {"#", "甲册"},
    {"*", "第一章"},
    {"**", "第一节"},
    {"1-1", "挖土", "m3", "12.5"},
    {"", ""},                      // an empty row does not end the section
    {"1-2", "填土", "m3", ""},
    {"**", "第二节"},
    {"1-9", "运土", "t", "3"},
    {"#", "乙册"},
    {"*", ""},                     // no title: ignored
    {"*", "第二章"},
    {"**", "末节"},                // placeholder points past the end
};

QStringList texts(const std::vector<std::unique_ptr<QuotaNode>> &nodes)
{
    QStringList list;
    for (const auto &n : nodes)
        list << n->text;
    return list;
}
} // namespace

class QuotaTreeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void buildsBooksInReverseBelowTheSample()
    {
        QuotaTree tree;
        tree.build(makeLibrary(kTwoBooks));
        QCOMPARE(texts(tree.roots()), (QStringList{"浙江2003建筑定额", "乙册", "甲册"}));
        QVERIFY(tree.roots()[1]->expanded);   // the book found last in the file
        QVERIFY(!tree.roots()[0]->expanded);  // the sample starts collapsed
        QuotaNode &jia = *tree.roots()[2];
        QCOMPARE(texts(jia.children), QStringList{"第一章"});
        QuotaNode &section = *jia.children[0]->children[0];
        QCOMPARE(section.level(), 2);
        QCOMPARE(section.placeholderRow(), std::optional<int>(4));

        QVERIFY(tree.fillSection(section));
        QCOMPARE(texts(section.children), (QStringList{"1-1\\挖土\\m3\\12.5", "\\\\\\", "1-2\\填土\\m3\\"}));
        QVERIFY(!tree.fillSection(section)); // a second expansion creates nothing more

        QuotaNode &last = *tree.roots()[1]->children[0]->children[0];
        QVERIFY(tree.fillSection(last));
        QVERIFY(last.children.empty());
        QCOMPARE(quotaNodeImage(last), 2);
    }

    void orphanChaptersAndSectionsBecomeRoots()
    {
        QuotaTree tree;
        tree.build(makeLibrary({{"**", "孤节"}, {"1-1", "x"}, {"*", "孤章"}}));
        QCOMPARE(texts(tree.roots()), (QStringList{"浙江2003建筑定额", "孤节", "孤章"}));
        QuotaNode &orphan = *tree.roots()[1];
        QVERIFY(!tree.fillSection(orphan)); // level 0: never filled
        QCOMPARE(texts(orphan.children), QStringList{"2"});
    }

    void codeLookupStartsAtRowTwo()
    {
        QuotaTree tree;
        tree.build(makeLibrary({{"1-1", "a"}, {"*", "章"}, {"1-1", "b"}, {"**", "1-2"}, {"1-2", "c"}}));
        QCOMPARE(tree.findRowByCode(QStringLiteral("1-1")), 3);
        QCOMPARE(tree.findRowByCode(QStringLiteral("1-2")), 5);
        QCOMPARE(tree.findRowByCode(QStringLiteral("4-125")), -1); // sample codes are not searched

        QuotaTree onlyFirst;
        onlyFirst.build(makeLibrary({{"1-1", "a"}}));
        QCOMPARE(onlyFirst.findRowByCode(QStringLiteral("1-1")), -1);
    }

    // A typed code finds the library's item first, then the sample book's the panel shows.
    void itemLookupCoversTheSampleBook_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("item");
        QTest::newRow("library") << "1-2" << QStringList{"1-2", "c", "m3", "9.5"};
        QTest::newRow("library before sample") << "1-1" << QStringList{"1-1", "b", "m3", "9.5"};
        QTest::newRow("sample book") << "4-126" << QStringList{"4-126", "现浇现拌砼及钢筋砼基础浇捣", "m3", ""};
        QTest::newRow("sample book, last item") << "4-127" << QStringList{"4-127", "现浇现拌毛石砼基础浇捣", "m3", ""};
        QTest::newRow("section title is no item") << "第1节 人工土方" << QStringList{};
        QTest::newRow("unknown") << "9-99" << QStringList{};
    }
    void itemLookupCoversTheSampleBook()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, item);
        Sheet library = makeLibrary({{"1-1", "a"}, {"*", "章"}, {"1-1", "b"}, {"**", "1-2"}, {"1-2", "c"}});
        for (int r = 2; r < library.rowCount(); ++r) {
            library.setText(3, r, QStringLiteral("m3"));
            library.setText(4, r, QStringLiteral("9.5"));
        }
        QuotaTree tree;
        tree.build(library);
        QCOMPARE(tree.findItemByCode(code).value_or(QStringList()), item);
    }

    void nameSearch()
    {
        QuotaTree tree;
        tree.build(makeLibrary(kTwoBooks));
        RecordingHost host;
        QCOMPARE(tree.search(QStringLiteral("土"), &host), 3);
        QCOMPARE(tree.roots()[0]->text, QStringLiteral("查找定额：\"土\" 共找到：3记录"));
        QCOMPARE(tree.roots()[0]->children[2]->text, QStringLiteral("1-9\\运土\\t\\3"));

        QCOMPARE(tree.search(QStringLiteral("章"), &host), 2); // chapter rows are hits too; replaces the first
        QCOMPARE(texts(tree.roots()).mid(0, 2), (QStringList{"查找定额：\"章\" 共找到：2记录", "浙江2003建筑定额"}));
        QCOMPARE(tree.roots()[0]->children[0]->text, QStringLiteral("*\\第一章\\\\"));

        QCOMPARE(tree.search(QString(), &host), 0);
        QCOMPARE(host.messages, QStringList{"：没有找到？"});
        QVERIFY(tree.clearSearch(&host));
        QVERIFY(!tree.clearSearch(&host));
        QCOMPARE(host.messages.last(), QStringLiteral("没有查找定额!"));
    }

    void loadsLibraryFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lib.DEK"));
        Sheet library = makeLibrary(kTwoBooks);
        QVERIFY(TZcGridFile(library).SaveToFile(path));
        RecordingHost host;
        QuotaTree tree;
        QVERIFY(tree.loadLibrary(path, &host));
        QCOMPARE(tree.roots().size(), size_t(3));
        QCOMPARE(host.panels[1], QStringLiteral("正在加载") + path);
        QCOMPARE(tree.findRowByCode(QStringLiteral("1-9")), 8);

        QuotaTree missing;
        QVERIFY(!missing.loadLibrary(dir.filePath(QStringLiteral("none.DEK")), &host));
        QCOMPARE(texts(missing.roots()), QStringList{"浙江2003建筑定额"});
        QVERIFY(host.messages.isEmpty());
    }

    void applyingItems()
    {
        RecordingHost host;
        SheetDocument doc(&host);
        doc.applyNewSheetTemplate();
        QuotaTree tree;
        tree.build(makeLibrary(kTwoBooks));
        const QuotaNode *sampleItem = tree.roots()[0]->children[0]->children[0]->children[0].get();
        Sheet &s = doc.sheet();

        // Double-click: the current row has only a formula, so it takes the item.
        s.setCurrent(2, 3);
        s.setText(Col::Formula, 3, QStringLiteral("1+1"));
        QCOMPARE(QuotaApply::doubleClick(doc, sampleItem), 3);
        QCOMPARE(s.text(Col::Code, 3), QStringLiteral("1-1"));
        QCOMPARE(s.text(Col::Unit, 3), QStringLiteral("m3"));
        QCOMPARE(host.panels[0], QStringLiteral("双击节点套定额"));
        // Now it has a code: a new row below receives the next one.
        const int rows = s.rowCount();
        QCOMPARE(QuotaApply::doubleClick(doc, sampleItem), 4);
        QCOMPARE(s.rowCount(), rows + 1);
        QCOMPARE(QuotaApply::doubleClick(doc, tree.roots()[0].get()), -1); // a book does nothing

        // Drop of a chapter node: a title row, the other columns untouched.
        s.setText(Col::Unit, 6, QStringLiteral("kg"));
        QList<int> inputs;
        QVERIFY(QuotaApply::drop(doc, tree.roots()[0]->children[0].get(), 6,
                                 [&](const QuotaApply::Step &step, const std::function<void()> &settle) {
                                     for (const QuotaApply::CellText &c : step.cells) {
                                         inputs << c.col;
                                         s.setText(c.col, c.row, c.text);
                                     }
                                     settle();
                                 }));
        QCOMPARE(inputs, (QList<int>{1, 2}));
        QCOMPARE(s.text(Col::Code, 6), QStringLiteral("*"));
        QCOMPARE(s.text(Col::Name, 6), QStringLiteral("A.1 土(石)方工程"));
        QCOMPARE(s.text(Col::Unit, 6), QStringLiteral("kg"));

        // Code lookup.
        QVERIFY(QuotaApply::lookupCode(doc, tree, 8, QStringLiteral("1-9")));
        QCOMPARE(s.text(Col::Name, 8), QStringLiteral("运土"));
        QCOMPARE(s.text(Col::UnitPrice, 8), QStringLiteral("3"));
        // A code of the sample book the panel shows is found too.
        QVERIFY(QuotaApply::lookupCode(doc, tree, 9, QStringLiteral("1-28")));
        QCOMPARE(s.text(Col::Name, 9), QStringLiteral("机械平整场地"));
        QCOMPARE(s.text(Col::Unit, 9), QStringLiteral("m3"));
        QVERIFY(!QuotaApply::lookupCode(doc, tree, 9, QStringLiteral("9-99")));
        QCOMPARE(host.messages.last(),
                 QStringLiteral("你查找的定额： \"9-99\" 没有找到？\r\r请检查：1、定额编号是否输入有误。\r\r        2、当前工程是否打开定额库。"));
        const int messages = host.messages.size();
        QVERIFY(!QuotaApply::lookupCode(doc, tree, 9, QStringLiteral("*"))); // "*" looks nothing up
        QCOMPARE(host.messages.size(), messages);
        QCOMPARE(doc.modified, 1);
    }

    // Whichever way an item arrives, the row is evaluated at once: its 合价 follows the new price and
    // the 名称汇总 row above lists the new name (the direct cost bill reads both).
    void applyingSettlesTheRow_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("double-click") << "double-click";
        QTest::newRow("drop") << "drop";
        QTest::newRow("code lookup") << "code";
    }
    void applyingSettlesTheRow()
    {
        QFETCH(QString, path);
        test::CalcFixture f;
        QuotaTree tree;
        tree.build(makeLibrary(kTwoBooks));
        QuotaNode &section = *tree.roots()[2]->children[0]->children[0];
        tree.fillSection(section);
        const QuotaNode *item = section.children[0].get(); // 1-1 挖土 m3 12.5

        f.type(1, Col::Formula, QStringLiteral("SUN"));
        f.type(2, Col::Formula, QStringLiteral("3*4"));
        f.put(2, Col::TotalPrice, QStringLiteral("99.00")); // left over from an earlier price
        f.s.setCurrent(Col::Code, 2);
        if (path == "double-click")
            QCOMPARE(QuotaApply::doubleClick(f.doc, item), 2);
        else if (path == "drop")
            QVERIFY(QuotaApply::drop(f.doc, item, 2));
        else
            QVERIFY(QuotaApply::lookupCode(f.doc, tree, 2, QStringLiteral("1-1")));
        QCOMPARE(f.s.text(Col::Code, 2), QStringLiteral("1-1"));
        QCOMPARE(f.quantity(2), QStringLiteral("12"));
        QCOMPARE(f.s.text(Col::TotalPrice, 2), QStringLiteral("150.00"));
        QCOMPARE(f.formula(1), QStringLiteral("SUN\r\n挖土=12"));
    }

    // The window records an application as one step and settles the row after undo and redo too.
    void writerGetsOneStepPerApplication()
    {
        test::CalcFixture f;
        QuotaTree tree;
        tree.build(makeLibrary(kTwoBooks));
        const QuotaNode *sampleItem = tree.roots()[0]->children[0]->children[0]->children[0].get();
        f.type(1, Col::Formula, QStringLiteral("2"));
        f.put(1, Col::Name, QStringLiteral("已有"));
        f.s.setCurrent(Col::Code, 1);
        QList<QuotaApply::Step> steps;
        int settled = 0;
        const QuotaApply::StepWriter writer = [&](const QuotaApply::Step &step, const std::function<void()> &settle) {
            steps << step;
            if (step.insertAt >= 0)
                f.s.insertRows(step.insertAt, 1);
            for (const QuotaApply::CellText &c : step.cells)
                f.s.setText(c.col, c.row, c.text);
            settle();
            ++settled;
        };
        QCOMPARE(QuotaApply::doubleClick(f.doc, sampleItem, writer), 2);
        QCOMPARE(steps.size(), 1);
        QCOMPARE(steps[0].insertAt, 2);
        QCOMPARE(int(steps[0].cells.size()), 4);
        QVERIFY(std::all_of(steps[0].cells.begin(), steps[0].cells.end(), [](const auto &c) { return c.row == 2; }));
        QCOMPARE(settled, 1);
        QVERIFY(QuotaApply::lookupCode(f.doc, tree, 1, QStringLiteral("1-9"), writer));
        QCOMPARE(steps.size(), 2);
        QCOMPARE(steps[1].cells[0].col, int(Col::Code)); // the code is part of the step
        QCOMPARE(f.s.text(Col::TotalPrice, 1), QStringLiteral("6.00"));
    }
};

CALVEX_TEST(QuotaTreeTest)
#include "QuotaTreeTest.moc"
