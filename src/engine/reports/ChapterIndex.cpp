#include "engine/reports/ChapterIndex.h"

#include "engine/sheet/RowKinds.h"
#include "engine/sheet/Sheet.h"

namespace calvex::ChapterIndex {

static bool qualifies(const Sheet &sheet, Kind kind, int r)
{
    if (sheet.text(Col::Name, r).isEmpty())
        return false;
    switch (kind) {
    case Kind::Chapters: return RowKinds::isChapter(sheet, r);
    case Kind::SUB: return RowKinds::isSUB(sheet, r);
    case Kind::SUN: return RowKinds::isSUN(sheet, r);
    }
    return false;
}

QStringList entries(const Sheet &sheet, Kind kind)
{
    QStringList list;
    for (int r = 1; r < sheet.rowCount(); ++r)
        if (qualifies(sheet, kind, r))
            list << sheet.text(Col::Name, r);
    return list;
}

int rowOf(const Sheet &sheet, Kind kind, const QString &name)
{
    for (int r = 1; r < sheet.rowCount(); ++r)
        if (qualifies(sheet, kind, r) && sheet.text(Col::Name, r) == name)
            return r;
    return -1;
}

} // namespace calvex::ChapterIndex
