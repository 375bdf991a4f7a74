#pragma once
// AutoFilter: hides every data row whose item name, part or variable differs from a chosen value, and
// shows them all again. Hidden rows keep their content and take part in every calculation.
#include <QString>
#include <QStringList>

namespace calvex {

class Sheet;
class SheetHost;

namespace AutoFilter {

constexpr const char16_t *kShowAll = u"(全部显示)";

// Sheet column filtered for the list index 0 项目名称, 1 部位, 2 变量.
int columnForIndex(int index);
// "(全部显示)" and the distinct non-empty texts of the column (letter case ignored), sorted.
QStringList values(const Sheet &sheet, int column);
// Filters by `value` (exact comparison). An empty value (after trimming) shows the message
// "请先选择“筛选内容”" and changes nothing; false is returned then.
bool apply(Sheet &sheet, int column, const QString &value, SheetHost *host);
void showAll(Sheet &sheet, SheetHost *host);

} // namespace AutoFilter
} // namespace calvex
