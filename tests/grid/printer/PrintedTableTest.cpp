// What the quantity table hands over: a print job's PDF read back cell by cell through its ruling lines
// and its text layer, in landscape and portrait. Every text comes back exactly as the sheet holds it
// (wide quantities, 5-digit row numbers, ideographs that share glyphs with radicals, digits after
// letters, full-width signs, long remarks), no word crosses a ruling line, and a long project name in
// the page header is printed whole.
#include "support/PdfProbe.h"
#include "support/TestRegistry.h"

#include "engine/config/IniFile.h"
#include "engine/config/Settings.h"
#include "engine/sheet/ProjectHeader.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/SheetDocument.h"
#include "grid/PrintReportJob.h"

#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace calvex;
using namespace calvex::test;

namespace {

// Ideographs whose glyphs some CJK faces share with Kangxi radicals, in words a draft uses.
const QString kIdeographs = QStringLiteral("工程一层二层土方口面积高度小计长度页角钢门窗见方车库黄砂大人木水火石米日月山立田用金里走");
const QString kLongProjectName = QStringLiteral(
    "某市高新技术产业开发区创新大道东侧地块综合楼及地下车库、配套用房、室外附属工程（一期）土建与安装工程");

struct DraftRow {
    QString number, code, name, part, variable, formula, quantity, unit, remark, kind;
};

// The rows of the draft: every fault seen on paper once, then ordinary rows to fill pages.
QList<DraftRow> draftRows()
{
    QList<DraftRow> rows{
        {{}, "C30", kIdeographs, "一层", "L1", "L1*4.1[长]", "35.08704", "m2", "（见附表）：门窗"},
        {{}, "A4-12", "砖墙", "二层", "", "0.24*(3.0-0.12)*(24.6+12.5)*2", "29.68704", "m3", ""},
        {"51699", "B2", "钢筋", "基础", "", "123456.123456", "123456.123456", "t", ""},
        {{}, "B3", "大体积混凝土", "基础", "", "123456789012000", "123456789012000", "m3", ""},
        {{}, "D1", "抹灰", "全楼", "", "12.5*3", "37.5", "m2",
         "[内墙面]抹灰按设计图示尺寸以面积计算，扣除墙裙、门窗洞口及单个大于0.3m2的孔洞面积，门窗洞口侧壁面积不增加"},
        {{}, "E7", "屋面防水", "屋面", "S1", "S1*1.05", "公式错误", "m2", "C20细石"},
    };
    for (int i = 0; i < 40; ++i)
        rows.append({{}, QStringLiteral("1-%1").arg(i), QStringLiteral("项目%1").arg(i), QStringLiteral("一层"), {},
                     QStringLiteral("%1*2").arg(i), QString::number(i * 2), QStringLiteral("m"), {}});
    return rows;
}

QString cell(const DraftRow &r, int col)
{
    switch (col) {
    case Col::Code: return r.code;
    case Col::Name: return r.name;
    case Col::Part: return r.part;
    case Col::Variable: return r.variable;
    case Col::Formula: return r.formula;
    case Col::Quantity: return r.quantity;
    case Col::Unit: return r.unit;
    case Col::Remark: return r.remark;
    default: return {};
    }
}

void writeDraft(SheetDocument &doc, const QList<DraftRow> &rows)
{
    doc.applyNewSheetTemplate();
    Sheet &s = doc.sheet();
    s.beginUpdate();
    s.setRowCount(int(rows.size()) + 1);
    for (int i = 0; i < rows.size(); ++i) {
        const DraftRow &r = rows[i];
        if (!r.number.isEmpty())
            s.setText(0, i + 1, r.number);
        for (int c : {Col::Code, Col::Name, Col::Part, Col::Variable, Col::Formula, Col::Quantity, Col::Unit, Col::Remark})
            s.setText(c, i + 1, cell(r, c));
        s.setText(Col::Kind, i + 1, r.kind);
    }
    ProjectHeader h;
    h.projectName = kLongProjectName;
    h.preparedBy = QStringLiteral("张三");
    h.printPreparedBy = QStringLiteral("1");
    h.write(s);
    s.endUpdate();
}

} // namespace

class PrintedTableTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        keepPdfsWhenAsked(m_dir);
    }

    void tableReadsBackExactly_data()
    {
        QTest::addColumn<int>("orientation"); // [PageInfo] Orientation: 0 landscape, 1 portrait
        QTest::newRow("landscape") << 0;
        QTest::newRow("portrait") << 1;
    }
    void tableReadsBackExactly()
    {
        QFETCH(int, orientation);
        const QString ini = m_dir.filePath(QStringLiteral("ZorqConfig%1.ini").arg(orientation));
        QVERIFY(IniFile(ini).writeString(QStringLiteral("PageInfo"), QStringLiteral("Orientation"), QString::number(orientation)));
        SheetDocument doc;
        const QList<DraftRow> rows = draftRows();
        writeDraft(doc, rows);
        Settings settings;
        PrintReportJob job(doc.sheet(), settings, ini, nullptr);
        QVERIFY(job.prepare());
        QPrinter probe(QPrinter::HighResolution);
        job.printer().setupPrinter(probe);
        QList<int> columns;
        for (const auto &c : job.printer().printedColumns(probe))
            columns << c.first;
        QCOMPARE(columns, (QList<int>{0, Col::Code, Col::Name, Col::Part, Col::Variable, Col::Formula, Col::Quantity,
                                      Col::Unit, Col::Remark}));
        const QString pdf = m_dir.filePath(QStringLiteral("table%1.pdf").arg(orientation));
        QVERIFY(job.exportPdf(pdf, nullptr));
        const int pages = pdfPages(pdf);
        QVERIFY(pages >= 2);

        QStringList header;
        for (int c : columns)
            header << doc.sheet().text(c, 0);
        QList<QStringList> printed;
        static const QRegularExpression counter(QStringLiteral("^(第\\d+页|共\\d+页)$"));
        for (int page = 1; page <= pages; ++page) {
            const QList<PdfWord> words = pdfWords(pdf, page);
            const QList<PdfRule> rules = pdfRules(pdf, page);
            const QStringList crossing = wordsCrossingRules(words, rules);
            QVERIFY2(crossing.isEmpty(), qPrintable(QStringLiteral("page %1: ").arg(page) + crossing.join(u'\n')));

            const PdfTable table = pdfTable(words, rules);
            QVERIFY(table.rows.size() > 1);
            QCOMPARE(table.rows.first(), header); // the header row repeats on every page
            for (qsizetype r = 1; r < table.rows.size(); ++r)
                if (!table.rows[r].join(QString()).isEmpty()) // blank rows fill the page
                    printed << table.rows[r];

            // Above the table: the title and the whole project name; the page counter beside it.
            QList<PdfWord> above, counters;
            for (const PdfWord &w : table.outside) {
                if (w.box.bottom() > table.ys.first())
                    continue;
                (counter.match(w.text).hasMatch() ? counters : above) << w;
            }
            QCOMPARE(joinWords(above), QStringLiteral("工程量计算表工程名称：") + kLongProjectName);
            QCOMPARE(joinWords(counters), QStringLiteral("第%1页共%2页").arg(page).arg(pages));
        }
        QCOMPARE(printed.size(), rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QStringList expected;
            for (int c : columns)
                expected << (c == 0 ? (rows[i].number.isEmpty() ? QString::number(i + 1) : rows[i].number) : cell(rows[i], c));
            QCOMPARE(printed[i], expected);
        }
    }

    // In portrait with the default widths: numbers print on one line each (their column takes room
    // from the formula and name columns), formulas break at operators and brackets but never inside a
    // number, and a summary row's units stand level with their keys when a key takes two lines.
    void numbersNeverBreak_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<bool>("keyWraps"); // the long keys of the summary take two lines
        QTest::newRow("portrait") << 1 << true;
        QTest::newRow("landscape") << 0 << false;
    }
    void numbersNeverBreak()
    {
        QFETCH(int, orientation);
        QFETCH(bool, keyWraps);
        const QString ini = m_dir.filePath(QStringLiteral("numbers%1.ini").arg(orientation));
        QVERIFY(IniFile(ini).writeString(QStringLiteral("PageInfo"), QStringLiteral("Orientation"), QString::number(orientation)));
        const QStringList quantities{"12320588.28", "-864196.580247", "15241578753.221", "987654321012500", "0.5"};
        const QString formula = QStringLiteral(
            "0.24*(3.0-0.12)*(24.6+12.5)*2*1.8[长]+12.5*3.65[宽]*(1.85+0.45)-0.37*0.24*12.5*(2.8-0.12)+1234567.891*0.001");
        QList<DraftRow> rows;
        for (const QString &q : quantities)
            rows.append({{}, "A1", "砖墙", "一层", "", formula, q, "m3", ""});
        const QString keys[] = {QStringLiteral("一层楼面及屋面现浇混凝土结构与楼梯间"), QStringLiteral("二层"),
                                QStringLiteral("三层楼梯间及电梯机房屋面现浇板和挑檐")};
        rows.append({{}, "", "小计", "部位汇总",
                     "",
                     QStringLiteral("SUB\r\n%1=3230.46\r\n%2=12.5\r\n%3=12320588.28").arg(keys[0], keys[1], keys[2]),
                     "", QStringLiteral("\r\nm3\r\nm2\r\nt"), "", QStringLiteral("SUB")});
        SheetDocument doc;
        writeDraft(doc, rows);
        Settings settings;
        PrintReportJob job(doc.sheet(), settings, ini, nullptr);
        QVERIFY(job.prepare());
        const QString pdf = m_dir.filePath(QStringLiteral("numbers%1.pdf").arg(orientation));
        QVERIFY(job.exportPdf(pdf, nullptr));
        QCOMPARE(pdfPages(pdf), 1);
        const QList<PdfWord> words = pdfWords(pdf, 1);
        const QList<PdfRule> rules = pdfRules(pdf, 1);
        const QStringList crossing = wordsCrossingRules(words, rules);
        QVERIFY2(crossing.isEmpty(), qPrintable(crossing.join(u'\n')));
        const PdfTable table = pdfTable(words, rules);
        const int formulaCol = 5, quantityCol = 6, unitCol = 7; // printed columns: 序号 first
        QCOMPARE(table.rows[0][formulaCol], QStringLiteral("计算公式"));
        QCOMPARE(table.rows[0][quantityCol], QStringLiteral("数量"));

        const auto isNumberChar = [](QChar c) { return c.isDigit() || c == u'.'; };
        const QString printedFormula = formula;
        for (int i = 0; i < quantities.size(); ++i) {
            const QList<PdfLine> q = pdfLines(table.words[i + 1][quantityCol]);
            QCOMPARE(q.size(), 1);
            QCOMPARE(q[0].text, quantities[i]);
            // At 70 % of the unit's size at least: the column took room from the text columns.
            const QList<PdfLine> unit = pdfLines(table.words[i + 1][unitCol]);
            QCOMPARE(unit.size(), 1);
            QVERIFY2(q[0].box.height() >= 0.68 * unit[0].box.height(),
                     qPrintable(QStringLiteral("%1 printed %2 high, the unit %3")
                                    .arg(quantities[i]).arg(q[0].box.height()).arg(unit[0].box.height())));
            const QList<PdfLine> f = pdfLines(table.words[i + 1][formulaCol]);
            QVERIFY(f.size() > 1);
            QStringList texts;
            for (int k = 0; k < f.size(); ++k) {
                texts << f[k].text;
                if (k > 0)
                    QVERIFY2(!(isNumberChar(f[k - 1].text.back()) && isNumberChar(f[k].text.front())),
                             qPrintable(QStringLiteral("broken inside a number: \"%1\" / \"%2\"").arg(f[k - 1].text, f[k].text)));
            }
            QCOMPARE(texts.join(QString()), printedFormula);
        }

        // The summary: each unit on the line where its key begins.
        const int sub = int(quantities.size()) + 1;
        const QList<PdfLine> keyLines = pdfLines(table.words[sub][formulaCol]);
        const QList<PdfLine> unitLines = pdfLines(table.words[sub][unitCol]);
        QCOMPARE(unitLines.size(), 3);
        const QStringList units{"m3", "m2", "t"};
        for (int k = 0; k < 3; ++k) {
            QCOMPARE(unitLines[k].text, units[k]);
            const auto key = std::find_if(keyLines.begin(), keyLines.end(), [&](const PdfLine &l) {
                return l.text.startsWith(keys[k].left(2));
            });
            QVERIFY(key != keyLines.end());
            QVERIFY2(qAbs(key->box.top() - unitLines[k].box.top()) < 1.0,
                     qPrintable(QStringLiteral("%1 at %2, its key at %3").arg(units[k]).arg(unitLines[k].box.top()).arg(key->box.top())));
        }
        QCOMPARE(keyLines.size() > 4, keyWraps);
    }
};

CALVEX_TEST(PrintedTableTest)
#include "PrintedTableTest.moc"
