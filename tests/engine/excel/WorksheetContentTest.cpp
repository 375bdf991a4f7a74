// What a sheet becomes in a workbook: numbers only where the shown text survives, formats, rows.
#include "support/TestRegistry.h"

#include "engine/excel/WorksheetContent.h"

#include <QRandomGenerator>
#include <QTest>
#include <bit>

using namespace calvex;

class WorksheetContentTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each `_data` slot fills a table of named rows, and the slot of the same name without the
    // suffix runs once per row, fetching the columns by name. The format keeps as many decimals as
    // the text shows, so "50.00" gives "0.00", while a short integer gives an empty format.
    void plainNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("format");

        QTest::newRow("integer") << "7" << true << 7.0 << "";
        QTest::newRow("zero") << "0" << true << 0.0 << "";
        QTest::newRow("decimals kept") << "50.00" << true << 50.0 << "0.00";
        QTest::newRow("one decimal") << "12.5" << true << 12.5 << "0.0";
        QTest::newRow("negative small") << "-0.001" << true << -0.001 << "0.000";
        QTest::newRow("below one") << "0.25" << true << 0.25 << "0.00";
        // Fifteen digits are wider than the General display, so this integer gets the explicit
        // format "0" to show all of them.
        QTest::newRow("15 digits, wider than General") << "123456789012345" << true << 123456789012345.0 << "0";
        // The value is 1e-15, and the format carries all 15 decimals so that its single
        // significant digit still shows.
        QTest::newRow("tiny, one significant digit") << "0.000000000000001" << true << 1e-15 << "0.000000000000000";
        // Texts whose number would show differently stay texts.
        QTest::newRow("leading zero") << "007" << false << 0.0 << "";
        QTest::newRow("no integer part") << ".5" << false << 0.0 << "";
        QTest::newRow("no decimals after point") << "5." << false << 0.0 << "";
        QTest::newRow("plus sign") << "+5" << false << 0.0 << "";
        QTest::newRow("blank around") << " 5" << false << 0.0 << "";
        QTest::newRow("exponent") << "1e3" << false << 0.0 << "";
        QTest::newRow("negative zero") << "-0" << false << 0.0 << "";
        QTest::newRow("negative zero decimals") << "-0.00" << false << 0.0 << "";
        // Sixteen significant digits are more than a double gives back unchanged, so the text
        // stays a text.
        QTest::newRow("16 significant digits") << "1234567890123456" << false << 0.0 << "";
        QTest::newRow("full-width digits") << "１２" << false << 0.0 << "";
        QTest::newRow("grouping") << "1,000" << false << 0.0 << "";
        QTest::newRow("quota code") << "01-001" << false << 0.0 << "";
        QTest::newRow("formula") << "12.5*4" << false << 0.0 << "";
        QTest::newRow("empty") << "" << false << 0.0 << "";
    }

    void plainNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        // Value and format start at sentinel values so that a call which never writes them is
        // caught. They are compared only when the row expects a number.
        double value = -1;
        QString format = QStringLiteral("unset");
        QCOMPARE(WorksheetContent::plainNumber(text, &value, &format), isNumber);
        if (isNumber) {
            QTEST(value, "value");
            QTEST(format, "format");
        }
    }

    // Every plain decimal is read to the same double, bit for bit, as Qt reads the text.
    void plainNumberReadsLikeQt()
    {
        // The fixed seed means every run checks the same 20000 texts.
        QRandomGenerator rng(20261213);
        for (int i = 0; i < 20000; ++i) {
            // About one text in three gets a minus sign.
            QString text = rng.bounded(3) == 0 ? QStringLiteral("-") : QString();
            // There are 1 to 12 integer digits, and the first is 1 to 9, so no text has the
            // leading zero that plainNumber refuses.
            const int intDigits = 1 + int(rng.bounded(12));
            text += QChar(u'1' + rng.bounded(9));
            for (int d = 1; d < intDigits; ++d)
                text += QChar(u'0' + rng.bounded(10));
            // Three texts in four get a fractional part.
            if (rng.bounded(4) && intDigits < 15) {
                text += u'.';
                // There are 1 to 15 - intDigits decimals, so integer and decimal digits together
                // never pass 15. For example, 12 integer digits allow 1 to 3 decimals.
                for (int d = 0, decimals = 1 + int(rng.bounded(15 - intDigits)); d < decimals; ++d)
                    text += QChar(u'0' + rng.bounded(10));
            }
            double value = 0;
            // No format pointer is passed, because only the value is checked here.
            QVERIFY2(WorksheetContent::plainNumber(text, &value, nullptr), qPrintable(text));
            // The bit patterns are compared because QCOMPARE on doubles allows a small tolerance.
            // This catches a difference in the last bit or in the sign of zero.
            QCOMPARE(std::bit_cast<quint64>(value), std::bit_cast<quint64>(text.toDouble()));
        }
    }

    // win is the stored colour value and rgb the expected 0xRRGGBB. Automatic rows expect no
    // colour at all.
    void colours_data()
    {
        QTest::addColumn<quint32>("win");
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<quint32>("rgb");
        // The lowest stored byte is red, so 0x000000FF comes out as 0xFF0000 and 0x00563412 as
        // 0x123456.
        QTest::newRow("red (stored blue-green-red)") << quint32(0x000000FF) << false << quint32(0xFF0000);
        QTest::newRow("mixed") << quint32(0x00563412) << false << quint32(0x123456);
        // These two system colours become automatic, while the two below become fixed RGB values.
        QTest::newRow("window text") << WinColor::WindowText << true << quint32(0);
        QTest::newRow("default border") << WinColor::DefaultBorder << true << quint32(0);
        QTest::newRow("button face") << WinColor::BtnFace << false << quint32(0xF0F0F0);
        QTest::newRow("info background") << WinColor::InfoBk << false << quint32(0xFFFFE1);
    }

    void colours()
    {
        QFETCH(quint32, win);
        QFETCH(bool, automatic);
        const ExcelColor c = WorksheetContent::rgbOf(win);
        // An empty ExcelColor means automatic, and the RGB is checked only when one is present.
        QCOMPARE(!c.has_value(), automatic);
        if (c)
            QTEST(*c, "rgb");
    }

    // Builds a 4×4 sheet with a wide column, a hidden column, a tall row, a column style, a
    // bordered cell, three texts, a typed empty cell and an oversized merge, then checks what
    // fromSheet keeps of each.
    void cellsFormatsAndRows()
    {
        Sheet s(4, 4);
        s.setColWidth(1, 120);
        s.setColHidden(2, true);
        s.setRowHeight(2, 30);
        CellStyle right = s.defaultStyle();
        right.horzAlign = HorzAlign::Right;
        // The right alignment is set on column 3, not on a cell, so the text placed in column 3
        // must take it from the column.
        s.columnRef(3).style = s.styles().intern(right);
        CellStyle bordered = s.defaultStyle();
        // Only the first four of the ten border entries are set, and the content keeps four border
        // styles. Only the first colour is given, so the other edges stay automatic.
        bordered.borderStyle = {1, 1, 1, 1, 0, 0, 0, 0, 0, 0};
        bordered.borderColor[0] = WinColor::rgb(255, 0, 0);
        s.setCellStyleId(2, 3, s.styles().intern(bordered));
        s.setText(1, 1, QStringLiteral("12.50"));
        s.setText(2, 1, QStringLiteral("a\r\nb\rc"));
        s.setText(3, 1, QStringLiteral("右"));
        s.setCellType(1, 3, CellType::TextBox); // exists, but shows nothing of its own
        s.addMerge(CellRange{1, 2, 9, 2});      // reaches beyond the sheet: clipped

        const WorksheetContent c = WorksheetContent::fromSheet(s, QStringLiteral("表"));
        QCOMPARE(c.name, QStringLiteral("表"));
        QCOMPARE(int(c.columns.size()), 4);
        QCOMPARE(c.columns[1].widthPx, 120);
        QVERIFY(c.columns[2].hidden);
        QCOMPARE(c.fonts[0].name, QStringLiteral("宋体"));
        // 180 twips is 9 points × 20.
        QCOMPARE(c.fonts[0].heightTwips, 180); // 12 pixels = 9 points

        const auto &r1 = c.rows[1].cells;
        // Row 1 holds the three texts set in columns 1 to 3.
        QCOMPARE(int(r1.size()), 3);
        QCOMPARE(r1[0].kind, ExcelCell::Number);
        QCOMPARE(r1[0].number, 12.5);
        // "12.50" becomes the number 12.5 and keeps its two shown decimals through the "0.00"
        // format.
        QCOMPARE(c.formats[size_t(r1[0].format)].numberFormat, QStringLiteral("0.00"));
        QCOMPARE(r1[1].kind, ExcelCell::Text);
        QCOMPARE(r1[1].text, QStringLiteral("a\nb\nc")); // line breaks as the spreadsheet keeps them
        QVERIFY(c.formats[size_t(r1[1].format)].wrap);
        // Wrapped text raises the row to at least 15 pixels per line, which is 45 for the three
        // lines here.
        QVERIFY(c.rows[1].heightPx >= 3 * 15); // three lines of a 12-pixel font
        QCOMPARE(c.formats[size_t(r1[2].format)].horz, HorzAlign::Right); // the column's style

        // Row 2 has only a height, and with no cells it still carries its 30 pixels.
        QVERIFY(c.rows[2].cells.empty());
        QCOMPARE(c.rows[2].heightPx, 30);
        // Row 3: only the bordered cell; the typed but empty cell looks like its column and is left out.
        QCOMPARE(int(c.rows[3].cells.size()), 1);
        const ExcelCell &b = c.rows[3].cells[0];
        QCOMPARE(b.col, 2);
        QCOMPARE(b.kind, ExcelCell::Blank);
        const ExcelFormat &bf = c.formats[size_t(b.format)];
        QCOMPARE(bf.borderStyle, (std::array<quint8, 4>{1, 1, 1, 1}));
        QCOMPARE(bf.borderColor[0], ExcelColor(0xFF0000));
        QVERIFY(!bf.borderColor[1].has_value());
        // Only the third field of the merge changes, from 9 to 3.
        QCOMPARE(c.merges, (std::vector<CellRange>{CellRange{1, 2, 3, 2}}));
    }

    // Columns, rows and the length of one text, at and one past each limit passed to checkLimits:
    // 256 columns, 65536 rows and 32767 characters in a cell.
    void limits_data()
    {
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("textLength");
        QTest::addColumn<bool>("fits");
        QTest::newRow("at the limits") << 256 << 65536 << 32767 << true;
        QTest::newRow("one row too many") << 10 << 65537 << 1 << false;
        QTest::newRow("one column too many") << 257 << 2 << 1 << false;
        QTest::newRow("text too long") << 2 << 2 << 32768 << false;
    }

    void limits()
    {
        QFETCH(int, cols);
        QFETCH(int, rows);
        QFETCH(int, textLength);
        QFETCH(bool, fits);
        Sheet s(cols, rows);
        s.setText(1, 1, QString(textLength, u'x'));
        // An empty result means the content fits. The test checks only emptiness, not the wording
        // of the problem.
        const QString problem = WorksheetContent::fromSheet(s, QStringLiteral("S")).checkLimits(65536, 256);
        QCOMPARE(problem.isEmpty(), fits);
    }
};

CALVEX_TEST(WorksheetContentTest)
#include "WorksheetContentTest.moc"
