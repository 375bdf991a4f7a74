#pragma once
// GridCellClass: a cell class that draws its cell's text its own way. The grid asks the class of a
// column for extra text formats (for example a colour for parts of the text); layout, wrap and
// alignment stay the cell's own. Without a class a cell draws its text in its style's colour.
#include <QList>
#include <QString>
#include <QTextLayout>

namespace calvex {

class GridCellClass {
public:
    virtual ~GridCellClass() = default;
    virtual QList<QTextLayout::FormatRange> textFormats(const QString &text) const = 0;
    // The formats of the text of the cell at (col, row); a class whose formats depend on the cell's
    // neighbours (a formula compared with the one beside it) looks at them here.
    virtual QList<QTextLayout::FormatRange> textFormatsAt(int /*col*/, int /*row*/, const QString &text) const
    {
        return textFormats(text);
    }
};

} // namespace calvex
