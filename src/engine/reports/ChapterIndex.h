#pragma once
// ChapterIndex: the chapter heading rows ("*" in 定额编号), SUB rows or SUN rows of a sheet listed by
// their item name in sheet order, and the row an entry leads to (the first qualifying row of that name).
#include <QStringList>

namespace calvex {

class Sheet;

namespace ChapterIndex {

enum class Kind { Chapters, SUB, SUN };

QStringList entries(const Sheet &sheet, Kind kind);
// The first qualifying row whose item name equals `name` exactly, or -1.
int rowOf(const Sheet &sheet, Kind kind, const QString &name);

} // namespace ChapterIndex
} // namespace calvex
