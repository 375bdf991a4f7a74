#include "app/sheet/SelectionFormat.h"

#include "app/sheet/ColorChooser.h"
#include "engine/sheet/SheetDocument.h"
#include "grid/CellStyleCommand.h"
#include "grid/SheetGrid.h"

#include <QAction>
#include <QSet>
#include <vector>

namespace calvex {

namespace {

// Copies the attribute groups `groups` from `from` into `to`.
void copyGroups(CellStyle &to, const CellStyle &from, quint8 groups)
{
    if (groups & StyleMask::Font) {
        to.fontName = from.fontName;
        to.fontHeight = from.fontHeight;
        to.fontPitch = from.fontPitch;
        to.fontStyle = from.fontStyle;
        to.charset = from.charset;
        to.fontColor = from.fontColor;
    }
    if (groups & StyleMask::Alignment) {
        to.horzAlign = from.horzAlign;
        to.vertAlign = from.vertAlign;
        constexpr quint8 which = CellOption::WrapText | CellOption::ShrinkToFit;
        to.options = quint8((to.options & ~which) | (from.options & which));
    }
    if (groups & StyleMask::Background)
        to.background = from.background;
    if (groups & StyleMask::Protection) {
        constexpr quint8 which = CellOption::Locked | CellOption::DisableEditBox;
        to.options = quint8((to.options & ~which) | (from.options & which));
    }
}

void setStyleBits(CellStyle &s, quint8 bits, bool on)
{
    s.fontStyle = on ? quint8(s.fontStyle | bits) : quint8(s.fontStyle & ~bits);
}

} // namespace

bool SelectionFormat::apply(SheetGrid *grid, quint8 groups, const Change &change, bool resizeRows,
                            const QString &text)
{
    Sheet *sheet = grid ? grid->sheet() : nullptr;
    if (!sheet)
        return false;
    grid->commitEditor();
    const QList<CellRange> ranges = grid->selection();
    QSet<qint64> seen; // overlapping ranges change a cell once
    std::vector<StyleEdit> edits;
    for (const CellRange &range : ranges) {
        const int right = std::min(range.right, sheet->colCount() - 1);
        const int bottom = std::min(range.bottom, sheet->rowCount() - 1);
        for (int r = std::max(range.top, 0); r <= bottom; ++r) {
            for (int c = std::max(range.left, 0); c <= right; ++c) {
                if (ranges.size() > 1) {
                    const qint64 key = (qint64(r) << 32) | quint32(c);
                    if (seen.contains(key))
                        continue;
                    seen.insert(key);
                }
                const quint32 before = sheet->cellStyleId(c, r);
                CellStyle style = before ? sheet->styles().style(before) : CellStyle();
                if (!before)
                    style.mask = 0;
                const quint8 missing = quint8(groups & ~style.mask);
                if (missing)
                    copyGroups(style, sheet->resolvedStyle(c, r), missing);
                change(style);
                style.mask |= groups;
                const quint32 after = sheet->styles().intern(style);
                if (after != before)
                    edits.push_back({c, r, before, after});
            }
        }
    }
    if (edits.empty()) {
        grid->viewport()->update();
        return false;
    }
    grid->commandHistory()->push(new CellStyleCommand(*grid, std::move(edits), resizeRows,
                                                      text.isEmpty() ? QStringLiteral("格式") : text));
    return true;
}

namespace {

// Bold and italic buttons: a cell with underline or strike-out keeps its font; otherwise `bit` flips
// and `kept` (the other of the two) stays as it was.
void toggleEmphasis(SheetDocument &document, SheetGrid *grid, quint8 bit, quint8 kept, const QString &label)
{
    if (!grid || !grid->sheet())
        return;
    const quint8 cur = grid->sheet()->resolvedStyle(grid->currentCol(), grid->currentRow()).fontStyle;
    document.modified = 1;
    if (cur & (FontStyle::Underline | FontStyle::StrikeOut)) {
        grid->viewport()->update();
        return;
    }
    SelectionFormat::apply(grid, StyleMask::Font, [&](CellStyle &s) {
        setStyleBits(s, bit, !(cur & bit));
        if (cur & kept)
            setStyleBits(s, kept, true);
    }, false, label);
}

} // namespace

void SelectionFormat::toggleBold(SheetDocument &document, SheetGrid *grid)
{
    toggleEmphasis(document, grid, FontStyle::Bold, FontStyle::Italic, QStringLiteral("加粗"));
}

void SelectionFormat::toggleItalic(SheetDocument &document, SheetGrid *grid)
{
    toggleEmphasis(document, grid, FontStyle::Italic, FontStyle::Bold, QStringLiteral("斜体"));
}

void SelectionFormat::setFontColor(SheetDocument &document, SheetGrid *grid, quint32 color)
{
    apply(grid, StyleMask::Font, [color](CellStyle &s) { s.fontColor = color; }, false,
          QStringLiteral("字体颜色"));
    document.modified = 1;
}

void SelectionFormat::setBackground(SheetDocument &document, SheetGrid *grid, quint32 color)
{
    apply(grid, StyleMask::Background, [color](CellStyle &s) { s.background = color; }, false,
          QStringLiteral("单元格背景颜色"));
    document.modified = 1;
}

void SelectionFormat::chooseFontColor(QWidget *parent, SheetDocument *document, SheetGrid *grid)
{
    if (!document || !grid || !grid->sheet())
        return;
    quint32 color = grid->sheet()->resolvedStyle(grid->currentCol(), grid->currentRow()).fontColor;
    if (ColorChooser::choose(parent, color, &color))
        setFontColor(*document, grid, color);
    grid->setFocus();
    grid->viewport()->update();
}

void SelectionFormat::chooseBackground(QWidget *parent, SheetDocument *document, SheetGrid *grid)
{
    if (!document || !grid || !grid->sheet())
        return;
    quint32 color = grid->sheet()->resolvedStyle(grid->currentCol(), grid->currentRow()).background;
    if (ColorChooser::choose(parent, color, &color))
        setBackground(*document, grid, color);
    grid->setFocus();
    grid->viewport()->update();
}

void SelectionFormat::setFont(SheetDocument &document, SheetGrid *grid, const QString &name, int points)
{
    apply(grid, StyleMask::Font, [&](CellStyle &s) {
        s.fontName = name;
        s.fontHeight = CellStyle::heightFromPoints(points);
    }, true, QStringLiteral("字体"));
    document.modified = 1;
}

const QString &SelectionFormat::freezeCaption()
{
    static const QString text = QStringLiteral("冻结窗口(&F)");
    return text;
}

const QString &SelectionFormat::unfreezeCaption()
{
    static const QString text = QStringLiteral("取消冻结窗口(&F)");
    return text;
}

void SelectionFormat::toggleFreeze(QAction *freezeAction, SheetGrid *grid)
{
    if (!freezeAction || !grid || !grid->sheet())
        return;
    if (freezeAction->text() == unfreezeCaption()) {
        grid->setViewLock(0, 0);
        freezeAction->setText(freezeCaption());
        return;
    }
    if (grid->currentRow() <= kMaxFreezeRow)
        grid->setViewLock(grid->currentRow(), grid->currentCol());
    freezeAction->setText(unfreezeCaption());
}

int SelectionFormat::sizeFromText(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    // A size of nothing or below makes no font; a huge one no readable sheet.
    if (!ok || n <= 0)
        return 9;
    return std::min(n, kMaxFontSize);
}

} // namespace calvex
