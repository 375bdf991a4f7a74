#include "engine/excel/XlsxWriter.h"

#include "engine/util/FileErrorText.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

namespace calvex {

namespace {

lxw_color_t lxwColor(quint32 rgb)
{
    return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : lxw_color_t(rgb); // 0 means "unset" to libxlsxwriter
}

uint8_t lxwHorz(HorzAlign a)
{
    switch (a) {
    case HorzAlign::General: return LXW_ALIGN_NONE;
    case HorzAlign::Left: return LXW_ALIGN_LEFT;
    case HorzAlign::Center: return LXW_ALIGN_CENTER;
    case HorzAlign::Right: return LXW_ALIGN_RIGHT;
    case HorzAlign::Fill: return LXW_ALIGN_FILL;
    case HorzAlign::Justify: return LXW_ALIGN_JUSTIFY;
    case HorzAlign::CenterAcrossSelection: return LXW_ALIGN_CENTER_ACROSS;
    }
    return LXW_ALIGN_NONE;
}

uint8_t lxwVert(VertAlign a)
{
    switch (a) {
    case VertAlign::Top: return LXW_ALIGN_VERTICAL_TOP;
    case VertAlign::Center: return LXW_ALIGN_VERTICAL_CENTER;
    case VertAlign::Bottom: return LXW_ALIGN_VERTICAL_BOTTOM;
    case VertAlign::Justify: return LXW_ALIGN_VERTICAL_JUSTIFY;
    }
    return LXW_ALIGN_VERTICAL_BOTTOM;
}

lxw_format *makeFormat(lxw_workbook *book, const WorksheetContent &content, const ExcelFormat &f)
{
    lxw_format *format = workbook_add_format(book);
    const ExcelFont &font = content.fonts[size_t(f.font)];
    format_set_font_name(format, font.name.toUtf8().constData());
    format_set_font_size(format, font.heightTwips / 20.0);
    format_set_font_charset(format, font.charset);
    if (font.bold)
        format_set_bold(format);
    if (font.italic)
        format_set_italic(format);
    if (font.underline)
        format_set_underline(format, LXW_UNDERLINE_SINGLE);
    if (font.strikeOut)
        format_set_font_strikeout(format);
    if (font.color)
        format_set_font_color(format, lxwColor(*font.color));
    if (f.horz != HorzAlign::General)
        format_set_align(format, lxwHorz(f.horz));
    format_set_align(format, lxwVert(f.vert));
    if (f.wrap)
        format_set_text_wrap(format);
    void (*const setStyle[4])(lxw_format *, uint8_t) = {format_set_left, format_set_top, format_set_right,
                                                         format_set_bottom};
    void (*const setColor[4])(lxw_format *, lxw_color_t) = {format_set_left_color, format_set_top_color,
                                                            format_set_right_color, format_set_bottom_color};
    for (size_t side = 0; side < 4; ++side) {
        if (!f.borderStyle[side])
            continue;
        setStyle[side](format, f.borderStyle[side]);
        if (f.borderColor[side])
            setColor[side](format, lxwColor(*f.borderColor[side]));
    }
    if (f.fill) {
        format_set_pattern(format, LXW_PATTERN_SOLID);
        format_set_bg_color(format, lxwColor(*f.fill));
    }
    if (!f.numberFormat.isEmpty())
        format_set_num_format(format, f.numberFormat.toUtf8().constData());
    return format;
}

QString failure(lxw_error e)
{
    return QStringLiteral("无法生成Excel文件：%1").arg(QString::fromUtf8(lxw_strerror(e)));
}

// Fills the workbook; returns an error text or nothing.
QString fill(lxw_workbook *book, const WorksheetContent &content)
{
    lxw_worksheet *sheet = workbook_add_worksheet(book, content.name.toUtf8().constData());
    if (!sheet)
        return QStringLiteral("工作表名称无效。");
    std::vector<lxw_format *> formats;
    formats.reserve(content.formats.size());
    for (const ExcelFormat &f : content.formats)
        formats.push_back(makeFormat(book, content, f));

    worksheet_set_default_row(sheet, content.defaultRowHeightPx * 0.75, LXW_FALSE);
    if (const auto &page = content.page) {
        constexpr double mmPerInch = 25.4;
        worksheet_set_paper(sheet, 9); // A4
        if (page->landscape)
            worksheet_set_landscape(sheet);
        else
            worksheet_set_portrait(sheet);
        worksheet_set_margins(sheet, page->leftMM / mmPerInch, page->rightMM / mmPerInch, page->topMM / mmPerInch,
                              page->bottomMM / mmPerInch);
        sheet->margin_header = page->headerMM / mmPerInch;
        sheet->margin_footer = page->footerMM / mmPerInch;
        if (page->repeatRows > 0)
            if (lxw_error e = worksheet_repeat_rows(sheet, 0, lxw_row_t(page->repeatRows - 1)))
                return failure(e);
        if (page->fitToWidth)
            worksheet_fit_to_pages(sheet, 1, 0);
    }
    for (int c = 0; c < int(content.columns.size()); ++c) {
        const ExcelColumn &col = content.columns[size_t(c)];
        lxw_row_col_options options{};
        options.hidden = col.hidden;
        if (lxw_error e = worksheet_set_column_pixels_opt(sheet, lxw_col_t(c), lxw_col_t(c), uint32_t(col.widthPx),
                                                          formats[size_t(col.format)], &options))
            return failure(e);
    }
    for (const CellRange &m : content.merges) {
        const ExcelCell *topLeft = nullptr;
        for (const ExcelCell &cell : content.rows[size_t(m.top)].cells)
            if (cell.col == m.left)
                topLeft = &cell;
        lxw_format *format = formats[size_t(topLeft ? topLeft->format : content.columns[size_t(m.left)].format)];
        if (lxw_error e = worksheet_merge_range(sheet, lxw_row_t(m.top), lxw_col_t(m.left), lxw_row_t(m.bottom),
                                                lxw_col_t(m.right), "", format))
            return failure(e);
    }
    for (int r = 0; r < int(content.rows.size()); ++r) {
        const ExcelRow &row = content.rows[size_t(r)];
        lxw_row_col_options options{};
        options.hidden = row.hidden;
        if (lxw_error e = worksheet_set_row_pixels_opt(sheet, lxw_row_t(r), uint32_t(row.heightPx), nullptr, &options))
            return failure(e);
        for (const ExcelCell &cell : row.cells) {
            lxw_format *format = formats[size_t(cell.format)];
            lxw_error e = LXW_NO_ERROR;
            switch (cell.kind) {
            case ExcelCell::Text:
                e = worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(cell.col), cell.text.toUtf8().constData(), format);
                break;
            case ExcelCell::Number:
                e = worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(cell.col), cell.number, format);
                break;
            case ExcelCell::Blank:
                e = worksheet_write_blank(sheet, lxw_row_t(r), lxw_col_t(cell.col), format);
                break;
            }
            if (e)
                return failure(e);
        }
    }
    return {};
}

} // namespace

bool XlsxWriter::write(const WorksheetContent &content, const QString &path, QString *error)
{
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    if (const QString problem = content.checkLimits(kMaxRows, kMaxCols); !problem.isEmpty())
        return fail(problem);

    QTemporaryDir work;
    if (!work.isValid())
        return fail(QStringLiteral("无法创建临时文件。"));
    const QString temp = work.filePath(QStringLiteral("book.xlsx"));
    const QByteArray tempName = QFile::encodeName(temp);
    QByteArray tmpDir = QFile::encodeName(work.path());
    lxw_workbook_options options{};
    options.tmpdir = tmpDir.data();
    lxw_workbook *book = workbook_new_opt(tempName.constData(), &options);
    if (!book)
        return fail(QStringLiteral("无法生成Excel文件。"));
    const QString problem = fill(book, content);
    const lxw_error closed = workbook_close(book); // also frees the workbook
    if (!problem.isEmpty())
        return fail(problem);
    if (closed)
        return fail(failure(closed));

    QFile in(temp);
    QSaveFile out(path);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("无法生成Excel文件。"));
    const QByteArray bytes = in.readAll();
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return fail(FileErrorText::writeFailed(path, &out));
    return true;
}

} // namespace calvex
