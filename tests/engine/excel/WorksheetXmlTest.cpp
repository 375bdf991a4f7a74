// The worksheet walk: the XML forms a worksheet may take, damage it must refuse, and tags and texts
// that straddle the chunks the worksheet is read in.
#include "support/TestRegistry.h"

#include "engine/excel/WorksheetXml.h"

#include <QBuffer>
#include <QStringEncoder>
#include <QTest>

using namespace calvex;

namespace {

// Wraps row markup in the XML declaration, the spreadsheetml worksheet root and sheetData, with
// CRLF line ends outside the root.
QByteArray worksheet(const QByteArray &sheetData)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
        + sheetData + "</sheetData></worksheet>\r\n";
}

// Each cell as "A1 type value|inline|formula"; false when the walk fails.
bool walkAll(const QByteArray &xml, QStringList *cells, int lastRow = -1)
{
    // The bytes are served through a QIODevice because walk reads from a device.
    QBuffer in;
    in.setData(xml);
    in.open(QIODevice::ReadOnly);
    // The callback always returns true, so the walk runs to its end. The value is a byte range
    // decoded as UTF-8. The column letter u'A' + col covers only columns A to Z, which is enough
    // for these rows.
    return WorksheetXml::walk(&in, lastRow, [&](const WorksheetXmlCell &c) {
        *cells << QStringLiteral("%1%2 %3 %4|%5|%6")
                      .arg(QChar(u'A' + c.col))
                      .arg(c.row + 1)
                      .arg(int(c.type))
                      .arg(QString::fromUtf8(c.value.data(), qsizetype(c.value.size())), c.inlineText, c.formula);
        return true;
    });
}

} // namespace

class WorksheetXmlTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives sheetData markup and the cells walkAll must report, in order, as "ref type
    // value|inline|formula".
    void forms_data()
    {
        QTest::addColumn<QByteArray>("sheetData");
        QTest::addColumn<QStringList>("cells");
        using C = WorksheetXmlCell;
        // cell() builds one expected line, where rest holds "value|inline|formula".
        const auto cell = [](const char *ref, int type, const char *rest) {
            return QStringLiteral("%1 %2 %3").arg(QLatin1String(ref)).arg(type).arg(QString::fromUtf8(rest));
        };
        // Named entities and both hex and decimal character references all decode into the value.
        QTest::newRow("entities and character references")
            << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>a&lt;b&amp;c&#x4E2D;&#25991;&quot;&apos;&gt;</v></c></row>")
            << QStringList{cell("A1", C::FormulaString, "a<b&c中文\"'>||")};
        QTest::newRow("CDATA, comments and processing instructions")
            << QByteArray("<!-- before --><row r=\"1\"><?pi x?><c r=\"A1\" t=\"inlineStr\"><is><t><![CDATA[<&>]]>x</t></is></c>"
                          "<!-- a <c> in a comment --></row>")
            << QStringList{cell("A1", C::InlineString, "|<&>x|")};
        QTest::newRow("line ends read as LF")
            << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a\r\nb\rc</t></is></c></row>")
            << QStringList{cell("A1", C::InlineString, "|a\nb\nc|")};
        // The '>' inside a quoted attribute must not end the tag, and elements with the x: prefix
        // must be matched like unprefixed ones.
        QTest::newRow("namespace prefixes, single quotes, '>' in an attribute")
            << QByteArray("<x:row r='2' x14ac:dyDescent=\"a>b\"><x:c r='B2' s='3'><x:v>7</x:v></x:c></x:row>")
            << QStringList{cell("B2", C::Number, "7||")};
        // The runs are joined into one inline text. The rPh text is not taken, and neither is the
        // <v> inside extLst, so the cell's value stays empty.
        QTest::newRow("rich runs, phonetic runs left out, unknown children skipped")
            << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><r><rPr><b/></rPr><t>平整</t></r><r><t>场地</t></r>"
                          "<rPh sb=\"0\" eb=\"1\"><t>ピ</t></rPh></is><extLst><ext><v>9</v></ext></extLst></c></row>")
            << QStringList{cell("A1", C::InlineString, "|平整场地|")};
        // A cell with no <v>, or with an empty one, gives an empty value. The self-closing row 3
        // gives no cells.
        QTest::newRow("empty and self-closing elements")
            << QByteArray("<row r=\"1\"><c r=\"A1\"/><c r=\"B1\"><v/></c><c r=\"C1\" t=\"b\"><v>1</v></c></row><row r=\"3\"/>")
            << QStringList{cell("A1", C::Number, "||"), cell("B1", C::Number, "||"), cell("C1", C::Boolean, "1||")};
        // A2 holds only the shared index, so its formula is A1's moved one row down: B1*2 becomes
        // B2*2.
        QTest::newRow("shared formula as each cell reads it")
            << QByteArray("<row r=\"1\"><c r=\"A1\"><f t=\"shared\" si=\"0\" ref=\"A1:A2\">B1*2</f><v>2</v></c></row>"
                          "<row r=\"2\"><c r=\"A2\"><f t=\"shared\" si=\"0\"/><v>4</v></c></row>")
            << QStringList{cell("A1", C::Number, "2||B1*2"), cell("A2", C::Number, "4||B2*2")};
        // Without r attributes each cell takes the next column and each row the next row, so the
        // error cell lands at A2.
        QTest::newRow("cells and rows without references follow each other")
            << QByteArray("<row><c><v>1</v></c><c><v>2</v></c></row><row><c t=\"e\"><v>#N/A</v></c></row>")
            << QStringList{cell("A1", C::Number, "1||"), cell("B1", C::Number, "2||"), cell("A2", C::Error, "#N/A||")};
    }
    void forms()
    {
        QFETCH(QByteArray, sheetData);
        QFETCH(QStringList, cells);
        QStringList walked;
        QVERIFY(walkAll(worksheet(sheetData), &walked));
        QCOMPARE(walked, cells);
    }

    // Each row is a document the walk must refuse.
    void refusesDamage_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("end tag of another element")
            << worksheet("<row r=\"1\"><c r=\"A1\"><v>1</c></row>");
        QTest::newRow("unknown entity") << worksheet("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>&nbsp;</v></c></row>");
        QTest::newRow("character reference XML cannot hold")
            << worksheet("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>&#0;</v></c></row>");
        // Only the first 140 bytes are kept, so the document ends inside a tag.
        QTest::newRow("cut off in a tag") << worksheet("<row r=\"1\"><c r=\"A1").left(140);
        // Dropping 14 bytes removes "</worksheet>\r\n", which leaves the root unclosed.
        QTest::newRow("unclosed elements") << worksheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>").chopped(14);
        // A document type declaration defining an entity is refused even though the worksheet
        // after it is sound.
        QTest::newRow("document type")
            << QByteArray("<!DOCTYPE worksheet [<!ENTITY a \"aaaa\">]>") + worksheet("");
        QTest::newRow("attribute without quotes") << worksheet("<row r=1><c r=\"A1\"><v>1</v></c></row>");
        QTest::newRow("a child element inside a value") << worksheet("<row r=\"1\"><c r=\"A1\"><v>1<b/></v></c></row>");
        // 1048577 is one past the 1048576 rows a worksheet may hold.
        QTest::newRow("row beyond the limit") << worksheet("<row r=\"1048577\"><c><v>1</v></c></row>");
        QTest::newRow("no cell reference") << worksheet("<row r=\"1\"><c r=\"1A\"><v>1</v></c></row>");
        QTest::newRow("text after the root") << worksheet("") + "x";
    }
    void refusesDamage()
    {
        QFETCH(QByteArray, xml);
        QStringList walked;
        // Only the failure is checked, not any cells reported before the damage.
        QVERIFY(!walkAll(xml, &walked));
    }

    // The walk stops at the end row: damage after it is never read.
    void stopsAfterTheLastRow()
    {
        // The closing tags are replaced by a row cut off inside its first cell, so the document is
        // damaged only after row 2.
        const QByteArray xml = worksheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\"><c r=\"A2\"><v>2</v></c></row>")
                                   .replace("</sheetData>", "<row r=\"3\"><c r=");
        QStringList walked;
        QVERIFY(!walkAll(xml, &walked));
        // The list is cleared because the failed walk may already have added cells.
        walked.clear();
        // lastRow is 0-based, so 1 ends the walk after row 2 and its two cells A1 and A2.
        QVERIFY(walkAll(xml, &walked, 1));
        QCOMPARE(walked.size(), 2);
    }

    // Thousands of rows read in chunks: tags, entities, CDATA and multi-byte characters fall on every
    // chunk boundary somewhere, and every cell still comes out whole.
    void acrossChunkBoundaries()
    {
        QByteArray rows;
        QStringList expected;
        for (int r = 1; r <= 6000; ++r) {
            const QByteArray n = QByteArray::number(r);
            // The 0 to 12 padding spaces change each row's length, so the chunk edges land at a
            // different point of the markup from row to row.
            const QByteArray pad(r % 13, ' ');
            rows += "<row r=\"" + n + "\"" + pad + "><c r=\"A" + n + "\" t=\"inlineStr\"><is><t>项目&amp;" + n
                + "<![CDATA[<>]]></t></is></c><c r=\"B" + n + "\"" + pad + "><v>" + n + ".5</v></c></row>";
            // The inline text decodes &amp; and keeps the CDATA's "<>" as literal text. Column B
            // holds n.5 as a number.
            expected << QStringLiteral("A%1 %2 |项目&%1<>|").arg(r).arg(int(WorksheetXmlCell::InlineString))
                     << QStringLiteral("B%1 %2 %1.5||").arg(r).arg(int(WorksheetXmlCell::Number));
        }
        const QByteArray xml = worksheet(rows);
        // The document must exceed 262144 bytes (4 × 64 KiB), so the walk crosses many chunk
        // edges.
        QVERIFY(xml.size() > 4 * 64 * 1024);
        QStringList walked;
        QVERIFY(walkAll(xml, &walked));
        QCOMPARE(walked, expected);
    }

    // A worksheet in UTF-16 (by its byte-order mark) reads like its UTF-8 form.
    void utf16Worksheet()
    {
        // The declaration is changed to say UTF-16 so that it agrees with the bytes that follow.
        const QByteArray utf8 = worksheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>平整场地</t></is></c></row>")
                                    .replace("UTF-8", "UTF-16");
        // The text is encoded little-endian and starts with a byte-order mark.
        QStringEncoder toUtf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        const QByteArray utf16 = toUtf16(QString::fromUtf8(utf8));
        QStringList walked;
        QVERIFY(walkAll(utf16, &walked));
        QCOMPARE(walked, QStringList{QStringLiteral("A1 %1 |平整场地|").arg(int(WorksheetXmlCell::InlineString))});
    }
};

CALVEX_TEST(WorksheetXmlTest)
#include "WorksheetXmlTest.moc"
