// The Excel import: mapping letters, the row range, insertion below a row, the full recalculation.
#include "support/TestRegistry.h"

#include "ExcelTestSupport.h"
#include "engine/calc/SheetCalculator.h"
#include "engine/excel/ExcelImport.h"
#include "engine/excel/WorkbookFile.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/SheetDocument.h"
#include "engine/sheet/SheetHost.h"

#include <QTemporaryDir>
#include <QTest>

using namespace calvex;

namespace {

// A new document with rows 1-3 filled; its calculator attached.
struct Draft {
    // Members are built in declaration order, so host exists before doc takes its address and doc
    // exists before calc binds to it; reordering these three fields would hand out references to
    // unbuilt objects.
    RecordingHost host;
    // The host collects any message the import shows, which noMapping and formulasOnly read back
    // through host.messages.
    SheetDocument doc{&host};
    SheetCalculator calc{doc};
    // Rows 1-3 get the names 原有1 to 原有3 so a test can see where the old rows end up after an
    // insertion: three rows below row 2 push 原有3 from row 3 to row 6.
    Draft()
    {
        doc.applyNewSheetTemplate();
        Sheet &s = doc.sheet();
        for (int r = 1; r <= 3; ++r)
            s.inputText(Col::Name, r, QStringLiteral("原有%1").arg(r));
    }
};

// Reads the first worksheet of import.xls afresh on each call; a read failure ends the whole run
// through qFatal rather than failing a single test.
Sheet preview()
{
    Sheet book;
    QString error;
    if (!WorkbookFile::read(QStringLiteral(CALVEX_TEST_DATA "/excel/import.xls"), 0, book, &error))
        qFatal("%s", qPrintable(error));
    return book;
}

ExcelImportRequest formulasFromC(int start, int end, int below)
{
    ExcelImportRequest r;
    r.letters[4] = QStringLiteral("C"); // 计算公式
    r.startRow = start;
    r.endRow = end;
    r.belowRow = below;
    // Only field 4 (计算公式) gets a letter; every other field keeps the request's default. For
    // example, formulasFromC(2, 4, 2) asks for worksheet rows 2 to 4, both included, inserted
    // below sheet row 2.
    return r;
}

} // namespace

class ExcelImportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Only 计算公式 mapped to C, rows 2-4, below row 2: three new rows 3-5 whose formulas are C2-C4
    // and whose quantities come from the recalculation; every other field stays empty.
    void formulasOnly()
    {
        Draft d;
        // run returns how many rows it inserted: C2 to C4 give 3.
        const int inserted = ExcelImport::run(d.doc, d.calc, preview(), formulasFromC(2, 4, 2));
        QCOMPARE(inserted, 3);
        const Sheet &s = d.doc.sheet();
        // Row 2 is the insertion point itself, so it keeps its old name; the new rows start at row
        // 3.
        QCOMPARE(s.text(Col::Name, 2), QStringLiteral("原有2"));
        const QStringList formulas{"12.5*4", "3+4*2", "(2+3)*1.5"};
        // The recalculation's results for the three formulas: 12.5*4 = 50, 3+4*2 = 11, (2+3)*1.5 =
        // 7.5.
        const QStringList quantities{"50", "11", "7.5"};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(s.text(Col::Formula, 3 + i), formulas[i]);
            QCOMPARE(s.text(Col::Quantity, 3 + i), quantities[i]);
            for (int c : {Col::Code, Col::Name, Col::Part, Col::Variable, Col::Unit, Col::Remark})
                QCOMPARE(s.text(c, 3 + i), QString());
        }
        QCOMPARE(s.text(Col::Name, 6), QStringLiteral("原有3")); // the old row 3 moved below them
        // A successful import sets the document's modified flag to 1 and, here, shows no message.
        QCOMPARE(d.doc.modified, 1);
        QVERIFY(d.host.messages.isEmpty());
    }

    void everyField()
    {
        Draft d;
        ExcelImportRequest r;
        // Letters in field order 定额编号, 项目名称, 部位, 变量, 计算公式, 单位, 备注: one column (A, or D) may feed
        // two fields, blanks around " D " are dropped, and an empty letter leaves its field empty.
        r.letters = {QStringLiteral("A"), QStringLiteral("A"), QStringLiteral(" D "), QString(),
                     QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("D")};
        r.startRow = 3;
        r.endRow = 3;
        // belowRow 0 places the new row at row 1, under the header row 0, so 原有1 moves to row 2.
        r.belowRow = 0;
        QCOMPARE(ExcelImport::run(d.doc, d.calc, preview(), r), 1);
        const Sheet &s = d.doc.sheet();
        QCOMPARE(s.text(Col::Code, 1), QStringLiteral("挖土方"));
        QCOMPARE(s.text(Col::Name, 1), QStringLiteral("挖土方"));
        QCOMPARE(s.text(Col::Part, 1), QStringLiteral("多行\n备注"));
        QCOMPARE(s.text(Col::Variable, 1), QString());
        QCOMPARE(s.text(Col::Formula, 1), QStringLiteral("3+4*2"));
        QCOMPARE(s.text(Col::Unit, 1), QStringLiteral("m3"));
        QCOMPARE(s.text(Col::Remark, 1), QStringLiteral("多行\n备注"));
        QCOMPARE(s.text(Col::Name, 2), QStringLiteral("原有1"));
        QCOMPARE(s.text(0, 0), QStringLiteral("序号")); // the header row stays on top
    }

    void rowRange_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("inserted");
        // From start 2, five rows arrive, so the preview's last row is 6; an end of 30000 is cut
        // down to it.
        QTest::newRow("end beyond the worksheet stops at its last row") << 2 << 30000 << 5;
        QTest::newRow("start 0 counts from 1") << 0 << 2 << 2;
        QTest::newRow("end before start imports nothing") << 4 << 3 << 0;
        QTest::newRow("start beyond the worksheet") << 9 << 12 << 0;
    }

    // The return value and the sheet's growth must agree: every counted row is an inserted row.
    void rowRange()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, inserted);
        Draft d;
        const int rows = d.doc.sheet().rowCount();
        QCOMPARE(ExcelImport::run(d.doc, d.calc, preview(), formulasFromC(start, end, 1)), inserted);
        QCOMPARE(d.doc.sheet().rowCount(), rows + inserted);
    }

    // Nothing imported still recalculates the sheet.
    void emptyRangeStillRecalculates()
    {
        Draft d;
        Sheet &s = d.doc.sheet();
        // Setting the formula inside beginUpdate/endUpdate leaves its quantity empty, so the 6
        // seen after the import can only come from the import's own recalculation.
        s.beginUpdate();
        s.setText(Col::Formula, 1, QStringLiteral("2*3")); // not evaluated yet
        s.endUpdate();
        QCOMPARE(s.text(Col::Quantity, 1), QString());
        // End 3 before start 4 inserts nothing, yet the quantity of row 1 is then 6.
        QCOMPARE(ExcelImport::run(d.doc, d.calc, preview(), formulasFromC(4, 3, 1)), 0);
        QCOMPARE(s.text(Col::Quantity, 1), QStringLiteral("6"));
    }

    void noMapping()
    {
        Draft d;
        // Cleared first so that any change by the refused import would show.
        d.doc.modified = 0;
        ExcelImportRequest r = formulasFromC(2, 4, 1);
        // A letter of blanks only counts as no letter, so no field is mapped at all: run returns
        // -1, shows one message and touches neither rows nor the modified flag.
        r.letters[4] = QStringLiteral("  ");
        const int rows = d.doc.sheet().rowCount();
        QCOMPARE(ExcelImport::run(d.doc, d.calc, preview(), r), -1);
        QCOMPARE(d.host.messages, QStringList{QStringLiteral("没有对应列的标题字段符号，请重新对应列的关系？")});
        QCOMPARE(d.doc.sheet().rowCount(), rows);
        QCOMPARE(d.doc.modified, 0);
    }

    void mappingLetters_data()
    {
        QTest::addColumn<QString>("letters");
        QTest::addColumn<int>("column");
        // previewColumn gives a 1-based column number, 0 for anything that is not an upper-case
        // letter; Z is accepted although the pick list ends at N.
        QTest::newRow("A is the first worksheet column") << "A" << 1;
        QTest::newRow("N, the last of the pick list") << "N" << 14;
        QTest::newRow("Z") << "Z" << 26;
        QTest::newRow("blanks around") << " C " << 3;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("lower case is no letter") << "c" << 0;
    }

    void mappingLetters()
    {
        QFETCH(QString, letters);
        QTEST(ExcelImport::previewColumn(letters), "column");
    }

    void typedKeys()
    {
        // Only the 26 upper-case ASCII letters are accepted as typed keys; lower case, digits,
        // backspace, a blank and the full-width Ａ are refused.
        for (QChar c = u'A'; c <= u'Z'; c = QChar(c.unicode() + 1))
            QVERIFY(ExcelImport::acceptsKey(c));
        for (QChar c : {QChar(u'a'), QChar(u'z'), QChar(u'1'), QChar(u'\b'), QChar(u' '), QChar(u'Ａ')})
            QVERIFY(!ExcelImport::acceptsKey(c));
        QCOMPARE(ExcelImport::pickList().size(), 14);
        QCOMPARE(ExcelImport::pickList().first(), QStringLiteral("A"));
        QCOMPARE(ExcelImport::pickList().last(), QStringLiteral("N"));
    }

    // Importing straight from the workbook (calvex-cli) keeps only the mapped columns and no preview,
    // yet must insert exactly what the dialog's import from the preview inserts: the same rows (up
    // to the last row showing a text in any column), the same texts, the same quantities.
    void fromWorkbookAsFromPreview_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QStringList>("letters"); // 定额编号 … 备注
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");             // -1: the worksheet's last row
        QTest::addColumn<int>("inserted");
        // Builds one inline-string cell, such as A1 holding 挖土方, in worksheet XML.
        auto text = [](const char *ref, const char *t) {
            return QByteArray("<c r=\"") + ref + "\" t=\"inlineStr\"><is><t>" + t + "</t></is></c>";
        };
        const QByteArray table = "<row r=\"1\">" + text("A1", "挖土方") + text("B1", "2*3") + "</row>"
            + "<row r=\"2\">" + text("A2", "回填") + "<c r=\"B2\"><v>4.5</v></c>" + text("C2", "复核") + "</row>"
            + "<row r=\"3\">" + text("B3", "1+1") + "</row>";
        // Maps 项目名称 to A and 计算公式 to B; the other five fields stay unmapped.
        const QStringList nameFormula{"", "A", "", "", "B", "", ""};
        QTest::newRow("every row") << table << nameFormula << 1 << -1 << 3;
        QTest::newRow("start and end") << table << nameFormula << 2 << 2 << 1;
        QTest::newRow("end beyond the last row") << table << nameFormula << 2 << 30000 << 2;
        QTest::newRow("one column into two fields") << table << QStringList{"A", "A", "", "", "B", "", "C"} << 1 << -1 << 3;
        // Rows 4 and 2 given in that order: the import still runs from row 1 to row 4, empty rows
        // included, so 4 rows arrive.
        QTest::newRow("rows out of order, gaps")
            << QByteArray("<row r=\"4\">" + text("B4", "3*3") + "</row><row r=\"2\">" + text("A2", "先") + "</row>")
            << nameFormula << 1 << -1 << 4;
        // The last rows show texts only in columns not imported: they are imported empty, as the
        // preview's rows reach that far.
        QTest::newRow("last text in an unmapped column")
            << QByteArray(table + "<row r=\"9\">" + text("Z9", "远处") + "</row><row r=\"12\"><c r=\"D12\"><v>7</v></c></row>")
            << nameFormula << 2 << -1 << 11;
        // A single cell in row 5000 makes every row from 1 to 5000 an imported row.
        QTest::newRow("stray cell far down")
            << QByteArray(table + "<row r=\"5000\">" + text("A5000", "尾") + "</row>") << nameFormula << 1 << -1 << 5000;
        // Formulas without stored results: one in an unmapped column is read by a mapped one.
        QTest::newRow("formulas without results")
            << QByteArray("<row r=\"1\"><c r=\"A1\"><v>2</v></c><c r=\"B1\"><f>A1*3</f></c><c r=\"C1\"><f>B1+1</f></c></row>"
                          "<row r=\"2\"><c r=\"C2\"><f>A1/0</f></c><c r=\"D2\"><f>SUM(A1:A2)</f></c></row>"
                          "<row r=\"3\"><c r=\"E3\"><f>A1+B1</f></c></row>")
            << QStringList{"", "", "", "", "C", "", "D"} << 1 << -1 << 3;
        // The table ends at row 3, so start 5 finds nothing to import.
        QTest::newRow("nothing in range") << table << nameFormula << 5 << -1 << 0;
    }

    void fromWorkbookAsFromPreview()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QStringList, letters);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, inserted);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("book.xlsx"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(test::xlsxOf(rows));
        file.close();
        ExcelImportRequest request;
        // Copies the row's letters into the request, field by field.
        for (int f = 0; f < ExcelImport::kFields; ++f)
            request.letters[size_t(f)] = letters[f];
        request.startRow = start;
        request.belowRow = 1;

        Draft viaPreview;
        Sheet book;
        QString error, previewNotice;
        // The preview read is bounded at end - 1 when an end is given and reads every row for -1;
        // its notice is kept to compare with the direct import's.
        QVERIFY2(WorkbookFile::read(path, 0, book, &error, end < 0 ? -1 : end - 1, &previewNotice), qPrintable(error));
        // The preview path needs a real last row, so -1 becomes the preview's last index; the
        // direct path at 652 keeps -1 and has to find that row itself.
        request.endRow = end < 0 ? book.rowCount() - 1 : end;
        QCOMPARE(ExcelImport::run(viaPreview.doc, viaPreview.calc, book, request), inserted);

        Draft direct;
        QString notice;
        request.endRow = end;
        QCOMPARE(ExcelImport::runFromWorkbook(direct.doc, direct.calc, path, 0, request, &error, &notice), inserted);
        QCOMPARE(notice, previewNotice);
        const Sheet &a = viaPreview.doc.sheet(), &b = direct.doc.sheet();
        QCOMPARE(b.rowCount(), a.rowCount());
        // Compares every cell of the two results; the first difference fails with its row, column
        // and both texts.
        for (int r = 0; r < a.rowCount(); ++r)
            for (int c = 0; c < a.colCount(); ++c)
                if (a.text(c, r) != b.text(c, r))
                    QFAIL(qPrintable(QStringLiteral("row %1 column %2: %3 / %4").arg(r).arg(c).arg(a.text(c, r), b.text(c, r))));
        // With rows inserted both paths set the flag to 1; with none, the direct path must leave
        // it as the preview path left it.
        QCOMPARE(direct.doc.modified, inserted > 0 ? 1 : viaPreview.doc.modified);
    }

    // A workbook that cannot be read leaves the document as it was and says why.
    void fromWorkbookUnreadable()
    {
        Draft d;
        d.doc.modified = 0;
        const int rows = d.doc.sheet().rowCount();
        QString error;
        // A CSV file given as a workbook: runFromWorkbook returns -1 with a reason in error, and
        // the row count and modified flag stay as they were.
        QCOMPARE(ExcelImport::runFromWorkbook(d.doc, d.calc, QStringLiteral(CALVEX_TEST_DATA "/excel/import.csv"), 0,
                                              formulasFromC(1, -1, 1), &error),
                 -1);
        QVERIFY(!error.isEmpty());
        QCOMPARE(d.doc.sheet().rowCount(), rows);
        QCOMPARE(d.doc.modified, 0);
    }

    // Imported rows that define and use variables above and below each other, and subtotals over rows
    // below them, all end with their settled quantities.
    void importSettlesEveryQuantity_data()
    {
        // Each entry splits on | into variable, formula and part, written to book columns 1 to 3,
        // which letters A, B and C name; row 0 and column 0 stay empty.
        QTest::addColumn<QStringList>("rows"); // variable|formula|part per worksheet row
        QTest::addColumn<QStringList>("quantities");
        QTest::addColumn<QString>("firstFormula");
        // a*2 in row 1 uses a, defined as 3 one row below, so it settles at 6.
        QTest::newRow("used above its definition") << QStringList{"|a*2|", "a|3|"} << QStringList{"6", "3"} << "a*2";
        QTest::newRow("chain defined bottom-up")
            << QStringList{"c|b+1|", "b|a+1|", "a|5|"} << QStringList{"7", "6", "5"} << "b+1";
        // The SUB row's formula gains one line per row below it, part and quantity as X=4, and its
        // own quantity stays empty.
        QTest::newRow("subtotal over rows below")
            << QStringList{"|SUB|", "|b|X", "b|4|"} << QStringList{"", "4", "4"} << "SUB\r\nX=4";
        // SUM(w) adds w1 = 2*3 = 6 and w2 = 3 to 9.
        QTest::newRow("sum over variables defined below")
            << QStringList{"|SUM(w)|", "w1|2*v|", "w2|v|", "v|3|"} << QStringList{"9", "6", "3", "3"} << "SUM(w)";
    }
    void importSettlesEveryQuantity()
    {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, quantities);
        QFETCH(QString, firstFormula);
        Sheet book(4, int(rows.size()) + 1);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < 3; ++c)
                book.setText(c + 1, r + 1, rows[r].section(u'|', c, c));
        Draft d;
        ExcelImportRequest request;
        request.letters[3] = QStringLiteral("A"); // 变量
        request.letters[4] = QStringLiteral("B"); // 计算公式
        request.letters[2] = QStringLiteral("C"); // 部位
        // startRow keeps its default, and the import runs to the last book row.
        request.endRow = int(rows.size());
        QCOMPARE(ExcelImport::run(d.doc, d.calc, book, request), int(rows.size()));
        const Sheet &s = d.doc.sheet();
        QCOMPARE(s.text(Col::Formula, 1), firstFormula);
        for (int i = 0; i < quantities.size(); ++i)
            QCOMPARE(s.text(Col::Quantity, 1 + i), quantities[i]);
        // Settled means a further pass changes nothing.
        d.calc.FullRecalc();
        // A second full recalculation must leave each quantity as the import left it.
        for (int i = 0; i < quantities.size(); ++i)
            QCOMPARE(s.text(Col::Quantity, 1 + i), quantities[i]);
    }

    // Variables defined by each other never settle: the passes stop at the bound instead of running on.
    void variableCycleStops()
    {
        Draft d;
        Sheet &s = d.doc.sheet();
        s.beginUpdate();
        s.setText(Col::Variable, 1, QStringLiteral("a"));
        s.setText(Col::Formula, 1, QStringLiteral("b+1"));
        s.setText(Col::Variable, 2, QStringLiteral("b"));
        s.setText(Col::Formula, 2, QStringLiteral("a+1"));
        s.endUpdate();
        // Two rows defining each other change on every pass, so SettledRecalc stops at its bound,
        // here 3 passes.
        QCOMPARE(d.calc.SettledRecalc(), 3); // two variable rows, plus one
        // A swap comes back to an earlier state: it stops there, before the bound of four passes.
        s.beginUpdate();
        // Now a = b and b = a with quantities 1 and 2, which trade values on each pass, plus a
        // third variable c = 5 that raises the bound to four.
        s.setText(Col::Formula, 1, QStringLiteral("b"));
        s.setText(Col::Formula, 2, QStringLiteral("a"));
        s.setText(Col::Quantity, 1, QStringLiteral("1"));
        s.setText(Col::Quantity, 2, QStringLiteral("2"));
        s.setText(Col::Variable, 3, QStringLiteral("c"));
        s.setText(Col::Formula, 3, QStringLiteral("5"));
        s.endUpdate();
        QCOMPARE(d.calc.SettledRecalc(), 3);
        // Nothing to settle: one pass.
        Draft plain;
        // A new draft with no variables settles after its first pass.
        QCOMPARE(plain.calc.SettledRecalc(), 1);
    }
};

CALVEX_TEST(ExcelImportTest)
#include "ExcelImportTest.moc"
