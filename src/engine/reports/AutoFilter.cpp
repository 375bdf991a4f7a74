#include "engine/reports/AutoFilter.h"

#include "engine/sheet/RowKinds.h"
#include "engine/sheet/Sheet.h"
#include "engine/sheet/SheetHost.h"

#include <QSet>
#include <functional>

namespace calvex::AutoFilter {

int columnForIndex(int index)
{
    static const int columns[] = {Col::Name, Col::Part, Col::Variable};
    return index >= 0 && index < 3 ? columns[index] : Col::Name;
}

QStringList values(const Sheet &sheet, int column)
{
    QStringList list{QString::fromUtf16(kShowAll)};
    QSet<QString> seen{list.first().toLower()};
    for (int r = 1; r < sheet.rowCount(); ++r) {
        const QString text = sheet.text(column, r);
        if (text.isEmpty() || seen.contains(text.toLower()))
            continue;
        seen.insert(text.toLower());
        list << text;
    }
    list.sort(Qt::CaseInsensitive);
    return list;
}

static void setVisibility(Sheet &sheet, SheetHost *host, const std::function<bool(int)> &visible)
{
    if (host)
        host->progressBegin(sheet.rowCount() - 1);
    sheet.beginUpdate();
    for (int r = 1; r < sheet.rowCount(); ++r) {
        sheet.setRowHidden(r, !visible(r));
        if (host)
            host->progressStep(r);
    }
    sheet.endUpdate();
    if (host)
        host->progressEnd();
}

bool apply(Sheet &sheet, int column, const QString &value, SheetHost *host)
{
    if (value.trimmed().isEmpty()) {
        if (host)
            host->message(QStringLiteral("请先选择“筛选内容”"));
        return false;
    }
    if (value == QString::fromUtf16(kShowAll))
        setVisibility(sheet, host, [](int) { return true; });
    else
        setVisibility(sheet, host, [&](int r) { return sheet.text(column, r) == value; });
    return true;
}

void showAll(Sheet &sheet, SheetHost *host)
{
    setVisibility(sheet, host, [](int) { return true; });
}

} // namespace calvex::AutoFilter
