// Whatever a sheet holds comes back equal after a save and a load, and saving the loaded sheet
// writes the same bytes again.
#include "support/TestRegistry.h"
#include "StreamBytes.h"

#include "engine/gridfile/TZcGridFile.h"
#include "engine/sheet/SheetDocument.h"

#include <QBuffer>
#include <QTest>
#include <functional>

using namespace calvex;
using namespace calvex::test;

namespace {

// The style a cell, row or column has of its own (none for id 0).
std::optional<CellStyle> own(const Sheet &s, quint32 id)
{
    return id ? std::optional<CellStyle>(s.styles().style(id)) : std::nullopt;
}

void compareSheets(const Sheet &a, const Sheet &b)
{
    QCOMPARE(b.rowCount(), a.rowCount());
    QCOMPARE(b.colCount(), a.colCount());
    QCOMPARE(b.fixedRows(), a.fixedRows());
    QCOMPARE(b.fixedCols(), a.fixedCols());
    QCOMPARE(b.lockRows(), a.lockRows());
    QCOMPARE(b.lockCols(), a.lockCols());
    QCOMPARE(b.sheetNote(), a.sheetNote());
    QCOMPARE(own(b, b.sheetStyleId()), own(a, a.sheetStyleId()));
    QCOMPARE(b.mergedRanges(), a.mergedRanges());
    QVERIFY(b.pageLayout() == a.pageLayout());
    QCOMPARE(b.pictures(), a.pictures());
    QCOMPARE(b.pictureShapes(), a.pictureShapes());
    for (int c = 0; c < a.colCount(); ++c) {
        const Column &x = a.column(c), &y = b.column(c);
        QCOMPARE(y.width, x.width);
        QCOMPARE(y.hidden, x.hidden);
        QCOMPARE(own(b, y.style), own(a, x.style));
        QCOMPARE(y.type, x.type);
        QCOMPARE(y.name, x.name);
        QCOMPARE(y.note, x.note);
        QCOMPARE(y.formula, x.formula);
        QCOMPARE(y.field, x.field);
    }
    for (int r = 0; r < a.rowCount(); ++r) {
        const Row &x = a.row(r), &y = b.row(r);
        QCOMPARE(y.height, x.height);
        QCOMPARE(own(b, y.style), own(a, x.style));
        QCOMPARE(y.level, x.level == 0xFFFF ? quint16(0) : x.level); // "no level" is stored as 0
        QCOMPARE(y.flags, x.flags);
        for (int c = 0; c < a.colCount(); ++c) {
            const QByteArray where = QStringLiteral("cell %1,%2").arg(c).arg(r).toUtf8();
            QVERIFY2(b.text(c, r) == a.text(c, r), where.constData());
            QVERIFY2(own(b, b.cellStyleId(c, r)) == own(a, a.cellStyleId(c, r)), where.constData());
            QVERIFY2(b.cellType(c, r) == a.cellType(c, r), where.constData());
            const CellExtras *ex = a.extras(c, r), *ey = b.extras(c, r);
            const CellExtras none;
            const CellExtras &p = ex ? *ex : none, &q = ey ? *ey : none;
            QVERIFY2(q.comment == p.comment && q.hint == p.hint && q.note == p.note && q.name == p.name
                         && q.field == p.field && q.imageIndex == p.imageIndex, where.constData());
            // An empty value and an empty text are the same thing once stored.
            const auto kindOf = [](const CellExtras &e) { return e.valueKind == 0 ? 2 : e.valueKind; };
            QVERIFY2(kindOf(q) == kindOf(p) && q.number == p.number && q.gridFormula == p.gridFormula
                         && q.resultKind == p.resultKind, where.constData());
            const bool sameEditor = (!p.editor && !q.editor) || (p.editor && q.editor && *p.editor == *q.editor);
            QVERIFY2(sameEditor, where.constData());
        }
    }
}

using Maker = std::function<void(Sheet &)>;

void makeTemplate(Sheet &s)
{
    SheetDocument doc;
    doc.applyNewSheetTemplate();
    s = doc.sheet();
}

void makeDraft(Sheet &s)
{
    makeTemplate(s);
    s.setRowCount(80);
    s.insertColumns(12, 2); // custom columns
    s.setText(12, 0, QStringLiteral("自定义列"));
    s.columnRef(12).name = QStringLiteral("甲列");
    s.columnRef(12).note = QStringLiteral("列说明");
    s.columnRef(12).formula = QStringLiteral("=B*2");
    s.columnRef(13).field = QStringLiteral("字段");
    s.setColWidth(13, 150);
    s.setColHidden(3, true);
    s.setText(1, 1, QStringLiteral("*"));
    s.setText(2, 1, QStringLiteral("土方工程"));
    s.setText(2, 2, QStringLiteral("挖基础土方\n（三类土）"));
    s.setText(4, 2, QStringLiteral("V1"));
    s.setText(5, 2, QStringLiteral("2.5*3.6[长×宽]\t*1.2"));
    s.setText(6, 2, QStringLiteral("10.8"));
    s.setText(7, 2, QStringLiteral("m3"));
    s.setText(10, 2, QStringLiteral("备注 \\ 反斜杠"));
    s.setText(5, 3, QStringLiteral("V1*2"));
    s.setText(11, 4, QStringLiteral("SUB"));
    s.setComment(5, 2, QStringLiteral("用户批注\r\n第二行"));
    s.extrasRef(6, 2).hint = QStringLiteral("提示");
    s.extrasRef(6, 2).note = QStringLiteral("标记");
    s.extrasRef(2, 5).name = QStringLiteral("名称");
    s.extrasRef(2, 6).field = QStringLiteral("绑定");
    s.setRowHeight(2, 38);
    s.setRowHeight(79, 5);
    s.rowRef(3).flags = 2;
    s.rowRef(4).level = 1;
    s.addMerge({1, 10, 3, 11});
    s.addMerge({12, 20, 13, 22});
    s.setViewLock(2, 3);
    s.setSheetNote(QStringLiteral("表格说明"));
    s.setCellColor(4, 2, WinColor::rgb(0, 255, 0));
    s.setCellColor(6, 2, WinColor::rgb(255, 255, 0));

    CellStyle fancy;
    fancy.fontName = QStringLiteral("黑体");
    fancy.fontHeight = CellStyle::heightFromPoints(14);
    fancy.fontStyle = FontStyle::Bold | FontStyle::Italic | FontStyle::Underline;
    fancy.fontColor = WinColor::rgb(0, 0, 255);
    fancy.background = WinColor::InfoBk;
    fancy.horzAlign = HorzAlign::Center;
    fancy.vertAlign = VertAlign::Top;
    fancy.options = CellOption::WrapText | CellOption::Locked | CellOption::DisableEditBox;
    fancy.borderStyle = {1, 2, 5, 6, 3, 0, 0, 0, 0, 0};
    fancy.borderColor[2] = WinColor::rgb(255, 0, 0);
    fancy.numberFormat = QStringLiteral("0.000");
    fancy.numberFormatIndex = 50; // the first format of the user met by the save
    fancy.mask = 0x7F;
    fancy.keptValue = 12345;
    s.setCellStyleId(2, 1, s.styles().intern(fancy));
    CellStyle money;
    money.numberFormat = QStringLiteral("#,##0.00");
    money.numberFormatIndex = 4;
    money.horzAlign = HorzAlign::Right;
    money.mask = StyleMask::NumberFormat | StyleMask::Alignment;
    s.columnRef(9).style = s.styles().intern(money);
    CellStyle rowStyle;
    rowStyle.background = WinColor::rgb(200, 200, 200);
    rowStyle.mask = StyleMask::Background;
    s.rowRef(1).style = s.styles().intern(rowStyle);
    CellStyle columnFont; // a column whose font differs from the sheet's
    columnFont.fontName = QStringLiteral("仿宋");
    columnFont.fontColor = WinColor::rgb(128, 0, 0);
    columnFont.mask = StyleMask::Font;
    s.columnRef(10).style = s.styles().intern(columnFont);

    PageLayout &p = s.pageLayout();
    p.topMarginMM = 25.4;
    p.leftMarginMM = 19.05;
    p.footerMarginMM = 8.0;
    PageTitle title;
    title.caption = QStringLiteral("工程量计算表");
    title.style.fontName = QStringLiteral("黑体");
    title.style.fontHeight = CellStyle::heightFromPoints(16);
    title.style.fontStyle = FontStyle::Bold;
    title.style.fontColor = WinColor::rgb(255, 0, 0);
    title.style.horzAlign = HorzAlign::Center;
    title.height = 40;
    p.reportTitles = {title, PageTitle{QStringLiteral("第二标题"), CellStyle(), 20, false}};
    PageItem pageNo;
    pageNo.caption = QStringLiteral("第&[Page]页 共&[Pages]页");
    pageNo.style.horzAlign = HorzAlign::Right;
    pageNo.row = 1;
    pageNo.col = 2;
    pageNo.height = 18;
    p.pageFooter = {pageNo};
    PageItem date;
    date.caption = QStringLiteral("&[date]");
    date.style.fontName = QStringLiteral("宋体");
    date.style.fontHeight = -16;
    date.printOnAllPages = false;
    p.pageHeader = {date};
    p.isPrintAll = false;
    p.topRow = 2;
    p.rowCount = 30;
    p.leftCol = 1;
    p.colCount = 10;
    p.topTitleRow = 0;
    p.topTitleRowCount = 1;
    p.rightTitleColCount = 2;
    p.paperSize = 8;
    p.zoom = 85;
    p.firstPageNumber = 3;
    p.orientation = PageOrientation::Landscape;
    p.monochrome = true;
    p.printSwitch13 = true;
    p.paperWidthMM = 420;
    p.paperHeightMM = 297;
    p.pageRowCount = 40;
    p.gridLineTwips = 15;
    p.isFitGridToPageWidth = true;
    p.isPrintGridLines = false;
    p.isPrintGridBorders = true;
}

// Values of other kinds, special cells, pictures and picture shapes, as grids other than the
// program's own may hold them.
void makeForeign(Sheet &s)
{
    s = Sheet(8, 10);
    s.setFixedRows(2);
    s.setFixedCols(0);
    s.setViewLock(2, 0);
    auto value = [&](int c, int r, quint8 kind, long double number, const QString &text) {
        CellExtras &e = s.extrasRef(c, r);
        e.valueKind = kind;
        e.number = number;
        s.cellRef(c, r).text = text;
        e.valueText = text;
    };
    value(1, 2, 1, 0.1L, TZcGridFile::numberText(0.1L));
    value(2, 2, 4, -42, QStringLiteral("-42"));
    value(3, 2, 5, 1, QStringLiteral("TRUE"));
    value(4, 2, 0, 0, QString());
    value(5, 2, 3, 6, QStringLiteral("6"));
    s.extrasRef(5, 2).gridFormula = QStringLiteral("=B3*2");
    s.extrasRef(5, 2).resultKind = 1;
    value(6, 2, 3, 0, QStringLiteral("文字结果"));
    s.extrasRef(6, 2).gridFormula = QStringLiteral("=\"文字\"");
    s.extrasRef(6, 2).resultKind = 2;
    value(7, 2, 3, 0, QString());
    s.extrasRef(7, 2).gridFormula = QStringLiteral("=NOW()");

    s.setCellType(1, 3, CellType::CheckBox);
    CellEditorData check;
    check.caption = QStringLiteral("已核对");
    check.group = QStringLiteral("组一");
    s.extrasRef(1, 3).editor = std::make_shared<const CellEditorData>(check);
    s.setCellType(2, 3, CellType::RadioBox);
    CellEditorData radio;
    radio.setting = 3;
    radio.setting2 = 2;
    radio.items = {QStringLiteral("是"), QStringLiteral("否")};
    s.extrasRef(2, 3).editor = std::make_shared<const CellEditorData>(radio);
    s.setCellType(3, 3, CellType::ComboBox);
    CellEditorData combo;
    combo.options = 1;
    combo.setting = 7;
    combo.setting2 = 9;
    combo.items = {QStringLiteral("m"), QStringLiteral("m2"), QStringLiteral("m3")};
    s.extrasRef(3, 3).editor = std::make_shared<const CellEditorData>(combo);
    s.setCellType(4, 3, CellType::DropDownList);
    s.extrasRef(4, 3).editor = std::make_shared<const CellEditorData>(combo);
    s.setCellType(5, 3, CellType::Calendar);
    s.columnRef(6).type = CellType::NumberSpin;

    s.pictures() = {SheetPicture{1, {}, QByteArray("BM-bitmap-bytes")}, SheetPicture{2, {}, QByteArray("\xFF\xD8jpeg")}};
    s.setCellType(1, 4, CellType::ImageBox);
    s.extrasRef(1, 4).imageIndex = 1;
    s.extrasRef(2, 4).imageIndex = 0;
    PictureShape shape;
    shape.picture = SheetPicture{4, {}, QByteArray("icon")};
    shape.setting = 3;
    shape.anchors = {1, 2, 3, 4, -5, 6, 7, 8};
    shape.setting2 = 99;
    PictureShape noPicture;
    noPicture.hasPicture = false;
    s.pictureShapes() = {shape, noPicture};
}

} // namespace

class RoundTripTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_data()
    {
        QTest::addColumn<Maker>("make");
        QTest::newRow("new sheet") << Maker(makeTemplate);
        QTest::newRow("worked draft") << Maker(makeDraft);
        QTest::newRow("other value kinds, special cells, pictures") << Maker(makeForeign);
    }
    void roundTrip()
    {
        QFETCH(Maker, make);
        Sheet original;
        make(original);
        const QByteArray bytes = TZcGridFile(original).SaveToBytes();
        QVERIFY(!bytes.isEmpty());

        Sheet loaded;
        const TZcLoadResult r = TZcGridFile(loaded).LoadFromBytes(bytes);
        QVERIFY2(r.ok(), qPrintable(r.message));
        compareSheets(original, loaded);
        QCOMPARE(TZcGridFile(loaded).SaveToBytes().toHex(' '), bytes.toHex(' '));

        // The print copy: through a memory stream into a grid that held something else.
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        QVERIFY(TZcGridFile(original).SaveToStream(buffer));
        buffer.seek(0);
        Sheet copy(3, 3);
        copy.setText(2, 2, QStringLiteral("旧内容"));
        copy.setRowHeight(1, 70);
        QVERIFY(TZcGridFile(copy).LoadFromStream(buffer).ok());
        compareSheets(original, copy);
    }

    // A value of another kind that was typed over is saved as the text now shown.
    void typedOverValue()
    {
        Sheet s(3, 3);
        CellExtras &e = s.extrasRef(1, 1);
        e.valueKind = 1;
        e.number = 5;
        e.valueText = QStringLiteral("5");
        s.setText(1, 1, QStringLiteral("五"));
        Sheet back;
        QVERIFY(TZcGridFile(back).LoadFromBytes(TZcGridFile(s).SaveToBytes()).ok());
        QCOMPARE(back.text(1, 1), QStringLiteral("五"));
        QVERIFY(!back.extras(1, 1) || back.extras(1, 1)->valueKind == 2);
    }

    // Fonts and colours the format does not keep come back as the format defines: row styles keep
    // no font of their own, header and footer items keep only font and alignment, unused pictures
    // keep their place but not their data.
    void whatTheFormatDrops()
    {
        Sheet s(3, 3);
        CellStyle rowStyle;
        rowStyle.fontName = QStringLiteral("黑体");
        rowStyle.fontColor = WinColor::rgb(255, 0, 0);
        rowStyle.background = WinColor::rgb(0, 0, 255);
        s.rowRef(1).style = s.styles().intern(rowStyle);
        PageItem item;
        item.caption = QStringLiteral("页眉");
        item.style.horzAlign = HorzAlign::Center;
        item.style.borderStyle[0] = 1;
        item.style.background = WinColor::rgb(1, 2, 3);
        item.style.fontStyle = FontStyle::Bold;
        s.pageLayout().pageHeader = {item};
        s.pictures() = {SheetPicture{1, "a", "data"}};
        s.setRowHeight(2, 44);
        s.setRowHidden(2, true); // hiding (the auto filter) is a view state: the row keeps its height
        Sheet back;
        QVERIFY(TZcGridFile(back).LoadFromBytes(TZcGridFile(s).SaveToBytes()).ok());

        const CellStyle &row = back.styles().style(back.row(1).style);
        QCOMPARE(row.background, rowStyle.background);
        QCOMPARE(row.fontName, Sheet().defaultStyle().fontName);
        QCOMPARE(row.fontColor, WinColor::WindowText);
        const PageItem &h = back.pageLayout().pageHeader.at(0);
        QCOMPARE(h.style.horzAlign, HorzAlign::Center);
        QCOMPARE(h.style.fontStyle, quint8(FontStyle::Bold));
        QCOMPARE(h.style.borderStyle[0], quint8(0));
        QCOMPARE(h.style.background, CellStyle().background);
        QCOMPARE(back.pictures().size(), size_t(1));
        QCOMPARE(back.pictures()[0], SheetPicture());
        QCOMPARE(back.rowHeight(2), 44);
        QCOMPARE(back.rowHidden(2), false);
    }

    void noListsWithoutRecords()
    {
        Sheet s(2, 2);
        s.pageLayout().reportTitles = {PageTitle{QStringLiteral("题"), CellStyle(), 1, true}};
        Sheet plain(2, 2);
        const QByteArray bytes = TZcGridFile(plain).SaveToBytes();
        QCOMPARE(recordsWithId(bytes, 0x2006).size() + recordsWithId(bytes, 0x2007).size()
                     + recordsWithId(bytes, 0x2008).size(), 0);
        QVERIFY(TZcGridFile(s).LoadFromBytes(bytes).ok());
        QVERIFY(s.pageLayout().reportTitles.empty());
    }
};

CALVEX_TEST(RoundTripTest)
#include "RoundTripTest.moc"
