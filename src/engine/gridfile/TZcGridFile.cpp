#include "engine/gridfile/TZcGridFile.h"

#include "engine/gridfile/TZcError.h"
#include "engine/sheet/Sheet.h"
#include "engine/util/FileErrorText.h"
#include "engine/util/Units.h"

#include <QFileInfo>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <algorithm>
#include <charconv>
#include <deque>
#include <memory>

namespace calvex {

namespace {

const QString kSheetName = QStringLiteral("EjunGrid");

bool knownCellType(quint16 type)
{
    return type <= quint16(CellType::Button);
}

quint16 twips16(int px, quint16 maximum)
{
    return quint16(std::clamp(pixelsToTwips(px), 0, int(maximum)));
}

// A base for decoding styles: a fresh style with the sheet's own font, which a style record naming
// font 0 keeps.
CellStyle decodeBase(const Sheet &s)
{
    CellStyle base;
    const CellStyle &d = s.defaultStyle();
    base.fontName = d.fontName;
    base.fontHeight = d.fontHeight;
    base.fontPitch = d.fontPitch;
    base.fontStyle = d.fontStyle;
    base.charset = d.charset;
    return base;
}

// The value a cell holds, as the writer sees it: a kept value of another kind counts only while the
// cell still shows the text it was set with.
int valueKindOf(const Cell &cell)
{
    const CellExtras *e = cell.extras.get();
    if (e && e->valueKind != 2 && cell.text == e->valueText)
        return e->valueKind;
    return 2;
}

[[noreturn]] void refuse(const QString &what)
{
    throw TZcError(what);
}

void checkText(const QString &text, const char *what)
{
    if (text.size() > 0xFFFF)
        refuse(QStringLiteral("%1超过 65535 个字符，无法保存").arg(QString::fromUtf8(what)));
}

struct CellStyleRef {
    quint16 font = 0, xf = 0;
    bool plain = true; // the grid's default style with the grid's font and window-text colour
};

// The record cell (r, c) is saved as; false when it is saved as none. A text the record refers to
// by its string-table index gets the index from stringIndex(text). Saving decides this twice with
// the same answer: when the sheet is visited (filling the string table) and when the records are
// written.
template <typename StringIndex>
bool cellRecord(const Sheet &s, int r, int c, const Cell &cell, const CellStyleRef &style, StringIndex &&stringIndex,
                TZcCellRecord &rec)
{
    const CellExtras *e = cell.extras.get();
    const int kind = valueKindOf(cell);
    const bool emptyValue = kind == 0 || (kind == 2 && cell.text.isEmpty());
    if (emptyValue && style.plain && (cell.type == CellType::Default || cell.type == s.column(c).type))
        return false;

    rec.version = TZcId::WrittenVersion;
    rec.row = r;
    rec.col = c;
    rec.style = style.xf;
    rec.cellType = quint16(cell.type) & 0x7F;
    switch (kind) {
    case 0:
        rec.id = TZcId::Blank;
        break;
    case 1:
        rec.id = TZcId::Number;
        rec.number = e->number;
        break;
    case 2:
        if (cell.text.isEmpty()) {
            rec.id = TZcId::Blank;
        } else {
            checkText(cell.text, "单元格文字");
            rec.id = TZcId::LabelSST;
            rec.index = stringIndex(cell.text);
        }
        break;
    case 3:
        checkText(e->gridFormula, "单元格公式");
        rec.id = TZcId::Formula;
        rec.text = e->gridFormula;
        rec.resultKind = e->resultKind <= 3 ? e->resultKind : 0;
        if (rec.resultKind == TZcCellRecord::NumberResult)
            rec.number = e->number;
        else if (rec.resultKind == TZcCellRecord::TextResult)
            rec.index = stringIndex(cell.text);
        else if (rec.resultKind == TZcCellRecord::BooleanResult)
            rec.boolean = e->number != 0;
        break;
    case 4:
        rec.id = TZcId::Integer;
        rec.index = qint32(e->number);
        break;
    case 5:
        rec.id = TZcId::Boolean;
        rec.boolean = e->number != 0;
        break;
    default:
        return false; // a kind the format has no record for
    }
    return true;
}

// What writing the cell records needs from the visit of the sheet: the style each style id got and,
// in record order, the string index of each text the records refer to.
struct CellRecordPlan {
    const Sheet *sheet = nullptr;
    int r0 = 0, c0 = 0, rowCount = 0, colCount = 0;
    CellStyleRef noStyle; // style id 0
    QHash<quint32, CellStyleRef> styles;
    std::deque<qint32> strings; // grows in blocks: a large sheet's millions are never copied

    void write(TZcByteWriter &w) const
    {
        // A writer into a file passes on what it holds now and then, so the records are never
        // held whole.
        constexpr qsizetype kPassOn = qsizetype(1) << 20;
        const Sheet &s = *sheet;
        size_t next = 0;
        const auto stringIndex = [&](const QString &) { return strings[next++]; };
        for (int r = r0; r < rowCount; ++r) {
            const Row &row = s.row(r);
            const int cells = std::min(int(row.cells.size()), colCount);
            for (int c = c0; c < cells; ++c) {
                const Cell &cell = row.cells[size_t(c)];
                if (!cell.exists())
                    continue;
                const CellStyleRef style = cell.style == 0 ? noStyle : styles.value(cell.style);
                TZcCellRecord rec;
                if (!cellRecord(s, r, c, cell, style, stringIndex, rec))
                    continue;
                rec.write(w);
                if (w.size() >= kPassOn)
                    w.flush();
            }
        }
    }
};

} // namespace

QString TZcGridFile::numberText(long double value)
{
    // 15 significant digits, as spreadsheets show numbers; independent of the C locale.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    return QString::fromLatin1(buf, r.ptr - buf);
}

QString TZcGridFile::booleanText(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// Saving -----------------------------------------------------------------------------------------

void TZcGridFile::buildSheet(TZcWorkbook &book, bool includeFixed) const
{
    const Sheet &s = m_sheet;
    const int rowCount = s.rowCount(), colCount = s.colCount();
    // Never write a sheet that the reader would refuse, nor a column number that would wrap.
    if (rowCount > m_limits.maxRows || colCount > m_limits.maxCols)
        refuse(QStringLiteral("表格超过 %1 行或 %2 列，无法保存").arg(m_limits.maxRows).arg(m_limits.maxCols));

    TZcWorkbookGlobals &g = book.globals;
    const CellStyle &def = s.defaultStyle();
    const quint32 gridFontColor = def.fontColor;

    // The sheet list entry and the grid's default style as style 0.
    g.sheets.push_back({0, 0, kSheetName});
    g.addStyle(def, 0, gridFontColor);
    for (const SheetPicture &p : s.pictures())
        g.addPicture(p);

    book.sheets.emplace_back();
    TZcWorkSheet &ws = book.sheets.back();
    const int r0 = includeFixed ? 0 : s.fixedRows();
    const int c0 = includeFixed ? 0 : std::min(s.fixedCols(), 0xFFFF);

    ws.dimensions = TZcDimensionsRecord{s.fixedRows(), rowCount - 1, quint16(std::min(s.fixedCols(), 0xFFFF)),
                                        quint16(std::max(colCount - 1, 0))};
    checkText(s.sheetNote(), "表格说明");
    ws.note = TZcSheetNoteRecord{g.strings.add(s.sheetNote())};

    // The grid's font is the first font, so font index 0 names it.
    g.addFont(def);
    const CellStyle &sheetStyle = s.sheetStyleId() ? s.styles().style(s.sheetStyleId()) : def;
    ws.sheetStyle = TZcSheetXFRecord{g.addStyle(sheetStyle, 0, gridFontColor)};

    // Fonts and styles of one interned style are added the first time it is met; later uses find
    // the same indexes, so caching by style id changes nothing that is written.
    auto plan = std::make_shared<CellRecordPlan>();
    plan->sheet = &s;
    plan->r0 = r0;
    plan->c0 = c0;
    plan->rowCount = rowCount;
    plan->colCount = colCount;
    plan->noStyle = {0, 0, gridFontColor == WinColor::WindowText};
    QHash<quint32, CellStyleRef> &cellStyles = plan->styles;
    auto cellStyleRef = [&](quint32 id) -> CellStyleRef {
        if (id == 0)
            return plan->noStyle;
        const auto it = cellStyles.constFind(id);
        if (it != cellStyles.constEnd())
            return *it;
        const CellStyle &cs = s.styles().style(id);
        CellStyleRef ref;
        ref.font = g.addFont(cs);
        const bool ownStyle = !(cs == sheetStyle || cs == def);
        if (!ownStyle && ref.font == 0 && cs.fontColor == gridFontColor)
            ref.xf = 0;
        else
            ref.xf = g.addStyle(cs, ref.font, cs.fontColor);
        ref.plain = cs == def && ref.font == 0 && cs.fontColor == WinColor::WindowText;
        cellStyles.insert(id, ref);
        return ref;
    };
    QHash<quint32, quint16> rowStyles;
    auto rowStyleIndex = [&](quint32 id) -> quint16 {
        const auto it = rowStyles.constFind(id);
        if (it != rowStyles.constEnd())
            return *it;
        const CellStyle &rs = id ? s.styles().style(id) : def;
        const quint16 xf = g.addStyle(rs, 0, WinColor::WindowText);
        rowStyles.insert(id, xf);
        return xf;
    };

    const CellEditorData noData;
    ws.rows.reserve(size_t(std::min(rowCount, 0x10000)));
    // The cell records are only counted here and encoded when they are written (from the same
    // cells, with the string indexes found now): a large sheet's records are never held whole, and
    // everything that could refuse the sheet has been checked before anything is written.
    const auto addString = [&](const QString &text) {
        const qint32 index = g.strings.add(text);
        plan->strings.push_back(index);
        return index;
    };
    for (int r = r0; r < rowCount; ++r) {
        const Row &row = s.row(r);
        // Row records carry 16-bit row numbers: rows past 65535 keep the default height rather
        // than have their heights land on wrapped row numbers.
        if (r <= 0xFFFF) {
            TZcRowRecord rec;
            rec.row = quint16(r);
            rec.firstCol = quint16(c0);
            rec.colCount = quint16(std::min(colCount, 0xFFFF));
            rec.heightTwips = twips16(row.height, 0x7FFF);
            const quint16 xf = rowStyleIndex(row.style);
            rec.style = xf <= 0x0FFF ? xf : 0; // the field holds 12 bits
            rec.level = row.level == 0xFFFF ? 0 : row.level;
            rec.rowFlags = row.flags;
            ws.rows.push_back(rec);
        }
        const int cells = std::min(int(row.cells.size()), colCount);
        for (int c = c0; c < cells; ++c) {
            const Cell &cell = row.cells[size_t(c)];
            if (!cell.exists())
                continue;
            const CellExtras *e = cell.extras.get();
            if (e) {
                const std::pair<const QString *, std::vector<TZcCellTextRecord> *> texts[] = {
                    {&e->note, &ws.tags}, {&e->hint, &ws.hints}, {&e->comment, &ws.postils}};
                const quint16 ids[] = {TZcId::Tag, TZcId::Hint, TZcId::Postil};
                for (int k = 0; k < 3; ++k) {
                    if (texts[k].first->isEmpty())
                        continue;
                    checkText(*texts[k].first, "单元格批注");
                    texts[k].second->push_back({ids[k], r, c, *texts[k].first});
                }
                if (e->imageIndex >= 0) {
                    ws.cellImages.push_back({r, c, e->imageIndex});
                    g.usePicture(e->imageIndex);
                }
                if (!e->name.isEmpty()) {
                    checkText(e->name, "单元格名称");
                    ws.cellNames.push_back({TZcId::CellName, r, c, e->name});
                }
                if (!e->field.isEmpty()) {
                    checkText(e->field, "单元格字段");
                    ws.cellFieldNames.push_back({TZcId::CellFieldName, r, c, e->field});
                }
            }
            // Editor data of check, radio and combo cells.
            const CellEditorData &ed = e && e->editor ? *e->editor : noData;
            auto addAll = [&](const QStringList &items) {
                std::vector<qint32> out;
                out.reserve(size_t(items.size()));
                for (const QString &t : items) {
                    checkText(t, "单元格选项");
                    out.push_back(g.strings.add(t));
                }
                return out;
            };
            switch (cell.type) {
            case CellType::CheckBox:
                checkText(ed.caption, "单元格选项");
                checkText(ed.group, "单元格选项");
                ws.checkBoxes.push_back({r, c, g.strings.add(ed.caption), g.strings.add(ed.group)});
                break;
            case CellType::RadioBox:
                if (ed.items.size() > 0xFFFF)
                    refuse(QStringLiteral("单元格选项过多，无法保存"));
                ws.radioBoxes.push_back({r, c, ed.setting, ed.setting2, addAll(ed.items)});
                break;
            case CellType::ComboBox: case CellType::DropDownList:
                ws.comboBoxes.push_back({r, c, ed.options, ed.setting, ed.setting2, addAll(ed.items)});
                break;
            default:
                break;
            }

            const CellStyleRef style = cellStyleRef(cell.style);
            TZcCellRecord rec;
            if (cellRecord(s, r, c, cell, style, addString, rec))
                ws.cellRecordBytes += rec.size();
        }
    }
    ws.writeCells = [plan](TZcByteWriter &w) { plan->write(w); };

    // Merged ranges: 16-bit numbers; a range that does not fit is left out rather than wrapped.
    TZcMergedCellsRecord merged;
    for (const CellRange &m : s.mergedRanges()) {
        if (m.isEmpty() || m.left < 0 || m.top < 0 || m.right > 0xFFFF || m.bottom > 0xFFFF)
            continue;
        if (merged.ranges.size() == 0xFFFF)
            break;
        merged.ranges.push_back({quint16(m.top), quint16(m.bottom), quint16(m.left), quint16(m.right)});
    }
    ws.merged = std::move(merged);

    // Columns: an entry for every column that differs from a plain one; texts whatever the entry.
    for (int i = 0; i < colCount; ++i) {
        const Column &col = s.column(i);
        const CellStyle &cs = col.style ? s.styles().style(col.style) : def;
        const quint16 font = g.addFont(cs);
        // A hidden column always gets an entry: its hidden flag lives only there.
        const bool plain = col.width == s.defaultColWidth() && font == 0 && cs == def
            && col.type == CellType::Default && !col.hidden;
        if (!plain) {
            TZcColInfoRecord rec;
            rec.first = rec.last = quint16(i);
            rec.widthTwips = twips16(col.width, 0xFFFF);
            rec.style = g.addStyle(cs, font, cs.fontColor);
            rec.options = col.hidden ? 1 : 0;
            rec.cellType = quint16(col.type) & 0x7F;
            ws.columns.push_back(rec);
        }
        const std::pair<const QString *, std::vector<TZcColTextRecord> *> texts[] = {
            {&col.name, &ws.colNames}, {&col.note, &ws.colTags}, {&col.formula, &ws.colFormulas},
            {&col.field, &ws.colFieldNames}};
        const quint16 ids[] = {TZcId::ColName, TZcId::ColTag, TZcId::ColFormula, TZcId::ColFieldName};
        for (int k = 0; k < 4; ++k) {
            if (texts[k].first->isEmpty())
                continue;
            checkText(*texts[k].first, "列属性");
            texts[k].second->push_back({ids[k], i, *texts[k].first});
        }
    }

    // Page layout.
    const PageLayout &pl = s.pageLayout();
    ws.margins = TZcPageMarginRecord{pl.topMarginMM, pl.bottomMarginMM, pl.leftMarginMM,
                                     pl.rightMarginMM, pl.headerMarginMM, pl.footerMarginMM};
    for (const PageTitle &t : pl.reportTitles) {
        CellStyle scratch;
        scratch.horzAlign = t.style.horzAlign;
        checkText(t.caption, "报表标题");
        const quint16 xf = g.addStyle(scratch, g.addFont(t.style), t.style.fontColor);
        ws.reportTitles.push_back({xf, t.height, t.printOnAllPages, t.caption});
    }
    for (int footer = 0; footer < 2; ++footer) {
        for (const PageItem &item : footer ? pl.pageFooter : pl.pageHeader) {
            checkText(item.caption, "页眉页脚");
            const quint16 xf = g.addStyle(item.style, g.addFont(item.style), item.style.fontColor);
            (footer ? ws.pageFooters : ws.pageHeaders)
                .push_back({footer ? TZcId::PageFooter : TZcId::PageHeader, xf, item.row, item.col,
                            item.height, item.printOnAllPages, item.caption});
        }
    }
    TZcPrintRangeRecord pr;
    pr.printAll = pl.isPrintAll;
    pr.topRow = pl.topRow;
    pr.rowCount = pl.rowCount;
    pr.leftCol = pl.leftCol;
    pr.colCount = pl.colCount;
    pr.topTitleRow = pl.topTitleRow;
    pr.topTitleRowCount = pl.topTitleRowCount;
    pr.leftTitleCol = pl.leftTitleCol;
    pr.leftTitleColCount = pl.leftTitleColCount;
    pr.bottomTitleRow = pl.bottomTitleRow;
    pr.bottomTitleRowCount = pl.bottomTitleRowCount;
    pr.rightTitleCol = pl.rightTitleCol;
    pr.rightTitleColCount = pl.rightTitleColCount;
    ws.printRange = pr;
    TZcPageSetupRecord ps;
    ps.paperSize = pl.paperSize;
    ps.zoom = pl.zoom;
    ps.firstPage = pl.firstPageNumber;
    ps.options = quint16((pl.orientation == PageOrientation::Portrait ? TZcPageSetupRecord::Portrait : 0)
                         | (pl.monochrome ? TZcPageSetupRecord::Monochrome : 0)
                         | (pl.printSwitch4 ? TZcPageSetupRecord::Switch4 : 0)
                         | (pl.firstPageNumber != 1 ? TZcPageSetupRecord::FirstPageGiven : 0)
                         | (pl.printSwitch12 ? TZcPageSetupRecord::Switch12 : 0)
                         | (pl.printSwitch13 ? TZcPageSetupRecord::Switch13 : 0)
                         | (pl.printSwitch14 ? TZcPageSetupRecord::Switch14 : 0));
    ps.gridFlags = quint16((pl.isAutoPageHeight ? TZcPageSetupRecord::AutoPageHeight : 0)
                           | (pl.isFitGridToPageWidth ? TZcPageSetupRecord::FitToPageWidth : 0)
                           | (pl.isExtendGridToPageHeidht ? TZcPageSetupRecord::ExtendToPageHeight : 0)
                           | (pl.isPrintGridLines ? TZcPageSetupRecord::PrintGridLines : 0)
                           | (pl.isPrintGridBorders ? TZcPageSetupRecord::PrintGridBorders : 0));
    ps.paperWidth = pl.paperWidthMM;
    ps.paperHeight = pl.paperHeightMM;
    ps.pageRows = pl.pageRowCount;
    ps.pageCols = pl.pageColCount;
    ps.gridLineTwips = pl.gridLineTwips;
    ws.pageSetup = ps;

    // Frozen panes only when they differ from the fixed counts.
    if (s.lockRows() != s.fixedRows() || s.lockCols() != s.fixedCols())
        ws.viewLock = TZcViewLockRecord{s.lockRows(), s.lockCols()};

    // Picture shapes: each with its own picture record.
    for (const PictureShape &shape : s.pictureShapes()) {
        TZcImageShapeRecord rec;
        rec.image = -1;
        if (shape.hasPicture) {
            ws.shapeImages.push_back(TZcImageRecord::fromPicture(shape.picture, true));
            rec.image = qint32(ws.shapeImages.size()) - 1;
        }
        rec.setting = shape.setting;
        rec.anchors = shape.anchors;
        rec.setting2 = shape.setting2;
        ws.imageShapes.push_back(rec);
    }
}

bool TZcGridFile::build(TZcWorkbook &book, bool includeFixed)
{
    m_error.clear();
    try {
        buildSheet(book, includeFixed);
    } catch (const TZcError &e) {
        m_error = e.message();
        return false;
    }
    return true;
}

QByteArray TZcGridFile::SaveToBytes(bool includeFixed)
{
    TZcWorkbook book;
    if (!build(book, includeFixed))
        return {};
    // One buffer for the whole stream; the small records fit in the slack.
    qsizetype expected = (1 << 16) + book.globals.strings.byteSize();
    for (const TZcWorkSheet &ws : book.sheets)
        expected += ws.cellBytes.size() + ws.cellRecordBytes + qsizetype(ws.rows.size()) * 24;
    QByteArray out;
    out.reserve(expected);
    TZcByteWriter w(out);
    book.write(w);
    return out;
}

bool TZcGridFile::SaveToStream(QIODevice &stream, bool includeFixed)
{
    TZcWorkbook book;
    if (!build(book, includeFixed))
        return false;
    if (!stream.isWritable()) {
        m_error = QStringLiteral("无法写入: %1").arg(stream.errorString());
        return false;
    }
    QByteArray buffer;
    TZcByteWriter w(buffer, &stream);
    book.write(w);
    if (!w.flush()) {
        m_error = stream.errorString();
        return false;
    }
    return true;
}

bool TZcGridFile::SaveToFile(const QString &fileName, bool includeFixed)
{
    // The records are built before the file is opened: a sheet that cannot be saved leaves the
    // file as it was. The file itself is replaced only by a complete new one.
    TZcWorkbook book;
    m_writeResult = {};
    if (!build(book, includeFixed))
        return false;
    FileReplacer file(fileName);
    if (file.open()) {
        QByteArray buffer;
        TZcByteWriter w(buffer, file.device());
        book.write(w);
        if (w.flush())
            file.commit();
        else
            file.cancel();
    }
    m_writeResult = file.result();
    if (!m_writeResult.ok()) {
        m_error = FileErrorText::writeFailed(fileName, m_writeResult);
        return false;
    }
    return true;
}

// Loading ----------------------------------------------------------------------------------------

void TZcGridFile::clearValues()
{
    Sheet &s = m_sheet;
    for (int r = s.fixedRows(); r < s.rowCount(); ++r) {
        Row &row = s.rowRef(r);
        for (size_t c = size_t(std::max(0, s.fixedCols())); c < row.cells.size(); ++c) {
            Cell &cell = row.cells[c];
            cell.text.clear();
            if (CellExtras *e = cell.extras.get()) {
                e->valueKind = 2;
                e->number = 0;
                e->gridFormula.clear();
                e->resultKind = 0;
                e->valueText.clear();
            }
        }
    }
}

void TZcGridFile::resetGrid()
{
    Sheet &s = m_sheet;
    for (int r = 0; r < s.rowCount(); ++r) {
        Row &row = s.rowRef(r);
        row.cells.clear();
        row.height = s.defaultRowHeight();
    }
    for (int c = 0; c < s.colCount(); ++c)
        s.columnRef(c).width = s.defaultColWidth();
    s.pictureShapes().clear();
}

void TZcGridFile::applySheet(const TZcWorkbook &book, int sheetIndex)
{
    if (sheetIndex < 0 || size_t(sheetIndex) >= book.sheets.size())
        return;
    Sheet &s = m_sheet;
    const TZcWorkbookGlobals &g = book.globals;
    const TZcWorkSheet &ws = book.sheets[size_t(sheetIndex)];

    // The grid's picture list is the file's: cell picture indexes refer to it.
    s.pictures().clear();
    for (const TZcImageRecord &img : g.pictures)
        s.pictures().push_back(img.toPicture());

    // 1. Dimensions.
    if (ws.dimensions) {
        s.setFixedRows(ws.dimensions->fixedRows);
        s.setFixedCols(ws.dimensions->fixedCols);
        s.setRowCount(ws.dimensions->lastRow + 1);
        s.setColCount(int(ws.dimensions->lastCol) + 1);
    }

    // Each style record is decoded once; its interned id serves every later use.
    QHash<int, quint32> decoded;
    auto styleId = [&](int index) -> quint32 {
        const auto it = decoded.constFind(index);
        if (it != decoded.constEnd())
            return *it;
        const std::optional<CellStyle> st = g.decodeStyle(index, decodeBase(s));
        const quint32 id = st ? s.styles().intern(*st) : 0;
        decoded.insert(index, id);
        return id;
    };

    // 2. Sheet style; a style that names a font gives the grid its font.
    if (ws.sheetStyle && ws.sheetStyle->style != 0) {
        bool fontApplied = false;
        const std::optional<CellStyle> st = g.decodeStyle(ws.sheetStyle->style, decodeBase(s), &fontApplied);
        if (st) {
            const quint32 id = s.styles().intern(*st);
            decoded.insert(ws.sheetStyle->style, id);
            s.setSheetStyleId(id);
            CellStyle &gridFont = s.defaultStyle();
            if (fontApplied) {
                gridFont.fontName = st->fontName;
                gridFont.fontHeight = st->fontHeight;
                gridFont.fontPitch = st->fontPitch;
                gridFont.fontStyle = st->fontStyle;
                gridFont.charset = st->charset;
            }
            gridFont.fontColor = st->fontColor;
        }
    }

    // 3. Sheet note.
    s.setSheetNote(ws.note ? g.strings.at(ws.note->text) : QString());

    // 4. Columns.
    for (const TZcColInfoRecord &c : ws.columns) {
        const int last = std::min<int>(c.last, s.colCount() - 1);
        for (int i = c.first; i <= last; ++i) {
            Column &col = s.columnRef(i);
            col.width = twipsToPixels(c.widthTwips);
            col.hidden = c.options & 1;
            if (c.style != 0)
                if (const quint32 id = styleId(c.style))
                    col.style = id;
            if (c.cellType != 0 && knownCellType(c.cellType))
                col.type = CellType(c.cellType);
        }
    }

    // 5. Rows.
    for (const TZcRowRecord &r : ws.rows) {
        if (r.row >= s.rowCount())
            continue;
        Row &row = s.rowRef(r.row);
        row.height = twipsToPixels(r.heightTwips & 0x7FFF);
        if ((r.flags & 0x80) && r.style != 0)
            if (const quint32 id = styleId(r.style))
                row.style = id;
        row.level = r.level;
        row.flags = r.rowFlags;
    }

    // 6. Cells, a run of records of one row at a time: the row's cells are sized once for the
    // run, as the records one by one would leave them.
    std::vector<TZcCellRecord> run;
    const size_t cellCount = ws.cellsAt.size();
    TZcCellRecord next;
    if (cellCount > 0)
        next = ws.cell(0);
    for (size_t i = 0; i < cellCount;) {
        const qint32 row = next.row;
        run.clear();
        int lastCol = -1;
        for (;;) {
            if (s.isValid(next.col, next.row)) {
                lastCol = std::max(lastCol, int(next.col));
                run.push_back(std::move(next));
            }
            if (++i == cellCount)
                break;
            next = ws.cell(i); // the first of the next run when its row differs
            if (next.row != row)
                break;
        }
        if (run.empty())
            continue;
        std::vector<Cell> &cells = s.rowRef(row).cells;
        if (size_t(lastCol) >= cells.size())
            cells.resize(size_t(lastCol) + 1);
        for (const TZcCellRecord &c : run) {
            Cell &cell = cells[size_t(c.col)];
            if (c.version >= 0x0700 && c.cellType != 0 && knownCellType(c.cellType))
                cell.type = CellType(c.cellType);
            int kind = c.valueKind();
            if (c.version < 0x0700 && c.id != TZcId::Label)
                kind = 0; // old sheets carry values only in inline labels
            if (kind == 2 || kind == 0) {
                cell.text = kind == 0 ? QString() : (c.id == TZcId::Label ? c.text : g.strings.at(c.index));
                if (cell.extras) {
                    cell.extras->valueKind = 2;
                    cell.extras->valueText.clear();
                    cell.extras->gridFormula.clear();
                    cell.extras->resultKind = 0;
                }
            } else {
                CellExtras &e = cell.ensureExtras();
                e.valueKind = quint8(kind);
                e.gridFormula.clear();
                e.resultKind = 0;
                switch (kind) {
                case 1:
                    e.number = c.number;
                    cell.text = numberText(c.number);
                    break;
                case 4:
                    e.number = c.index;
                    cell.text = QString::number(c.index);
                    break;
                case 5:
                    e.number = c.boolean ? 1 : 0;
                    cell.text = booleanText(c.boolean);
                    break;
                case 3:
                    e.gridFormula = c.text;
                    e.resultKind = quint8(c.resultKind <= 3 ? c.resultKind : 0);
                    e.number = 0;
                    if (e.resultKind == TZcCellRecord::NumberResult) {
                        e.number = c.number;
                        cell.text = numberText(c.number);
                    } else if (e.resultKind == TZcCellRecord::TextResult) {
                        cell.text = g.strings.at(c.index);
                    } else if (e.resultKind == TZcCellRecord::BooleanResult) {
                        e.number = c.boolean ? 1 : 0;
                        cell.text = booleanText(c.boolean);
                    } else {
                        cell.text.clear();
                    }
                    break;
                default:
                    break;
                }
                e.valueText = cell.text;
            }
            if (c.style != 0)
                if (const quint32 id = styleId(c.style))
                    cell.style = id;
        }
    }

    // 7. Merged ranges, kept inside the grid.
    if (ws.merged) {
        std::vector<CellRange> ranges;
        for (const TZcMergedRange &m : ws.merged->ranges) {
            CellRange range{m.firstCol, m.firstRow, std::min<int>(m.lastCol, s.colCount() - 1),
                            std::min<int>(m.lastRow, s.rowCount() - 1)};
            if (!range.isEmpty())
                ranges.push_back(range);
        }
        s.setMergedRanges(std::move(ranges));
    }

    // 8. Notes, hints, comments, picture indexes.
    for (const auto *list : {&ws.tags, &ws.hints, &ws.postils}) {
        for (const TZcCellTextRecord &t : *list) {
            if (!s.isValid(t.col, t.row))
                continue;
            CellExtras &e = s.extrasRef(t.col, t.row);
            (t.id == TZcId::Tag ? e.note : t.id == TZcId::Hint ? e.hint : e.comment) = t.text;
        }
    }
    for (const TZcCellImageIndexRecord &im : ws.cellImages) {
        if (!s.isValid(im.col, im.row))
            continue;
        const bool inList = im.image >= 0 && size_t(im.image) < s.pictures().size();
        s.extrasRef(im.col, im.row).imageIndex = inList ? im.image : -1;
    }

    // 9. Column names, notes, formulas, bound fields.
    for (const auto *list : {&ws.colNames, &ws.colTags, &ws.colFormulas, &ws.colFieldNames}) {
        for (const TZcColTextRecord &t : *list) {
            if (t.col < 0 || t.col >= s.colCount())
                continue;
            Column &col = s.columnRef(t.col);
            (t.id == TZcId::ColName ? col.name : t.id == TZcId::ColTag ? col.note
                 : t.id == TZcId::ColFormula ? col.formula : col.field) = t.text;
        }
    }

    // 10. Cell names and bound fields replace the grid's.
    for (int r = 0; r < s.rowCount(); ++r)
        for (Cell &cell : s.rowRef(r).cells)
            if (cell.extras) {
                cell.extras->name.clear();
                cell.extras->field.clear();
            }
    for (const auto *list : {&ws.cellNames, &ws.cellFieldNames}) {
        for (const TZcCellTextRecord &t : *list) {
            if (!s.isValid(t.col, t.row))
                continue;
            CellExtras &e = s.extrasRef(t.col, t.row);
            (t.id == TZcId::CellName ? e.name : e.field) = t.text;
        }
    }

    // 11. Page layout, then the editor data of special cells.
    PageLayout &pl = s.pageLayout();
    const CellStyle base = decodeBase(s);
    auto fontAndAlign = [&](quint16 index) {
        CellStyle out = base;
        if (const std::optional<CellStyle> st = g.decodeStyle(index, base)) {
            out.fontName = st->fontName;
            out.fontHeight = st->fontHeight;
            out.fontPitch = st->fontPitch;
            out.fontStyle = st->fontStyle;
            out.charset = st->charset;
            out.fontColor = st->fontColor;
            out.horzAlign = st->horzAlign;
        }
        return out;
    };
    if (ws.margins) {
        pl.topMarginMM = ws.margins->top;
        pl.bottomMarginMM = ws.margins->bottom;
        pl.leftMarginMM = ws.margins->left;
        pl.rightMarginMM = ws.margins->right;
        pl.headerMarginMM = ws.margins->header;
        pl.footerMarginMM = ws.margins->footer;
    }
    pl.reportTitles.clear();
    for (const TZcReportTitleRecord &t : ws.reportTitles)
        pl.reportTitles.push_back({t.text, fontAndAlign(t.style), t.height, t.allPages});
    pl.pageHeader.clear();
    pl.pageFooter.clear();
    for (int footer = 0; footer < 2; ++footer)
        for (const TZcPageItemRecord &item : footer ? ws.pageFooters : ws.pageHeaders)
            (footer ? pl.pageFooter : pl.pageHeader)
                .push_back({item.text, fontAndAlign(item.style), item.row, item.col, item.height, item.allPages});
    if (ws.printRange) {
        const TZcPrintRangeRecord &pr = *ws.printRange;
        pl.isPrintAll = pr.printAll;
        pl.topRow = pr.topRow;
        pl.rowCount = pr.rowCount;
        pl.leftCol = pr.leftCol;
        pl.colCount = pr.colCount;
        pl.topTitleRow = pr.topTitleRow;
        pl.topTitleRowCount = pr.topTitleRowCount;
        pl.leftTitleCol = pr.leftTitleCol;
        pl.leftTitleColCount = pr.leftTitleColCount;
        pl.bottomTitleRow = pr.bottomTitleRow;
        pl.bottomTitleRowCount = pr.bottomTitleRowCount;
        pl.rightTitleCol = pr.rightTitleCol;
        pl.rightTitleColCount = pr.rightTitleColCount;
    }
    if (ws.pageSetup) {
        const TZcPageSetupRecord &ps = *ws.pageSetup;
        pl.orientation = (ps.options & TZcPageSetupRecord::Portrait) ? PageOrientation::Portrait
                                                                     : PageOrientation::Landscape;
        pl.monochrome = ps.options & TZcPageSetupRecord::Monochrome;
        pl.zoom = ps.zoom;
        pl.firstPageNumber = (ps.options & TZcPageSetupRecord::FirstPageGiven) ? ps.firstPage : 1;
        pl.printSwitch4 = ps.options & TZcPageSetupRecord::Switch4;
        pl.printSwitch12 = ps.options & TZcPageSetupRecord::Switch12;
        pl.printSwitch13 = ps.options & TZcPageSetupRecord::Switch13;
        pl.printSwitch14 = ps.options & TZcPageSetupRecord::Switch14;
        pl.paperSize = ps.paperSize;
        pl.paperWidthMM = ps.paperWidth;
        pl.paperHeightMM = ps.paperHeight;
        pl.pageRowCount = ps.pageRows;
        pl.pageColCount = ps.pageCols;
        pl.gridLineTwips = ps.gridLineTwips;
        pl.isAutoPageHeight = ps.gridFlags & TZcPageSetupRecord::AutoPageHeight;
        pl.isFitGridToPageWidth = ps.gridFlags & TZcPageSetupRecord::FitToPageWidth;
        pl.isExtendGridToPageHeidht = ps.gridFlags & TZcPageSetupRecord::ExtendToPageHeight;
        pl.isPrintGridLines = ps.gridFlags & TZcPageSetupRecord::PrintGridLines;
        pl.isPrintGridBorders = ps.gridFlags & TZcPageSetupRecord::PrintGridBorders;
    }
    auto texts = [&](const std::vector<qint32> &items) {
        QStringList out;
        out.reserve(qsizetype(items.size()));
        for (qint32 i : items)
            out << g.strings.at(i);
        return out;
    };
    auto setEditor = [&](qint32 col, qint32 row, CellType type, bool keepType, CellEditorData data) {
        if (!s.isValid(col, row))
            return;
        Cell &cell = s.cellRef(col, row);
        if (!keepType)
            cell.type = type;
        cell.ensureExtras().editor = std::make_shared<const CellEditorData>(std::move(data));
    };
    for (const TZcCheckBoxDataRecord &d : ws.checkBoxes) {
        CellEditorData data;
        data.caption = g.strings.at(d.caption);
        data.group = g.strings.at(d.group);
        setEditor(d.col, d.row, CellType::CheckBox, false, std::move(data));
    }
    for (const TZcRadioBoxDataRecord &d : ws.radioBoxes) {
        CellEditorData data;
        data.setting = d.setting;
        data.setting2 = d.layout;
        data.items = texts(d.items);
        setEditor(d.col, d.row, CellType::RadioBox, false, std::move(data));
    }
    for (const TZcComboBoxDataRecord &d : ws.comboBoxes) {
        CellEditorData data;
        data.options = d.options;
        data.setting = d.setting;
        data.setting2 = d.setting2;
        data.items = texts(d.items);
        // A drop-down list is a combo box of its own kind and stays one.
        const bool keep = s.isValid(d.col, d.row) && s.cellType(d.col, d.row) == CellType::DropDownList;
        setEditor(d.col, d.row, CellType::ComboBox, keep, std::move(data));
    }

    // 12. Frozen panes; without the record they stand at the fixed counts (the writer leaves the
    // record out exactly then).
    if (ws.viewLock)
        s.setViewLock(ws.viewLock->rows, ws.viewLock->cols);
    else
        s.setViewLock(s.fixedRows(), s.fixedCols());

    // 13. Picture shapes.
    s.pictureShapes().clear();
    for (const TZcImageShapeRecord &sh : ws.imageShapes) {
        PictureShape shape;
        shape.hasPicture = sh.image >= 0 && size_t(sh.image) < ws.shapeImages.size();
        if (shape.hasPicture)
            shape.picture = ws.shapeImages[size_t(sh.image)].toPicture();
        shape.setting = sh.setting;
        shape.anchors = sh.anchors;
        shape.setting2 = sh.setting2;
        s.pictureShapes().push_back(shape);
    }
}

TZcLoadResult TZcGridFile::LoadFromBytes(const QByteArray &data, int sheetIndex)
{
    TZcWorkbook book;
    const QString message = book.read(data, 0, m_limits);
    m_sheet.beginUpdate();
    clearValues();
    applySheet(book, sheetIndex);
    m_sheet.endUpdate();
    return {message.isEmpty() ? TZcLoadResult::Ok : TZcLoadResult::Partial, message,
            sheetIndex >= 0 && size_t(sheetIndex) < book.sheets.size()};
}

TZcLoadResult TZcGridFile::LoadFromFile(const QString &fileName, int sheetIndex, bool /*recalculate*/)
{
    QFile file(fileName);
    if (QFileInfo(fileName).isDir() || !file.open(QIODevice::ReadOnly))
        return {TZcLoadResult::Failed, FileErrorText::readFailed(fileName, &file)};
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {TZcLoadResult::Failed, FileErrorText::readFailed(fileName, &file)};
    return LoadFromBytes(data, sheetIndex);
}

TZcLoadResult TZcGridFile::LoadFromStream(QIODevice &stream, bool /*recalculate*/)
{
    if (!stream.isReadable())
        return {TZcLoadResult::Failed, stream.errorString()};
    const qint64 start = stream.pos();
    const QByteArray data = stream.readAll();
    qsizetype end = 0;
    const TZcLoadResult result = LoadFromStreamBytes(data, &end);
    if (!stream.isSequential())
        stream.seek(start + end);
    return result;
}

TZcLoadResult TZcGridFile::LoadFromStreamBytes(const QByteArray &data, qsizetype *end)
{
    TZcWorkbook book;
    const QString message = book.read(data, 0, m_limits, end);
    m_sheet.beginUpdate();
    resetGrid();
    applySheet(book, 0);
    m_sheet.endUpdate();
    return {message.isEmpty() ? TZcLoadResult::Ok : TZcLoadResult::Partial, message, !book.sheets.empty()};
}

} // namespace calvex
