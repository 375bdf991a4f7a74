#include "engine/calc/DocumentCheck.h"

#include "engine/sheet/RowKinds.h"
#include "engine/sheet/Sheet.h"

namespace calvex {

DocumentCheck DocumentCheck::count(const Sheet &sheet)
{
    DocumentCheck check;
    check.dataRows = std::max(0, sheet.rowCount() - 1);
    for (int r = 1; r < sheet.rowCount(); ++r) {
        if (!sheet.text(Col::Variable, r).isEmpty())
            ++check.variables;
        if (sheet.text(Col::Quantity, r) == QStringLiteral("公式错误"))
            ++check.formulaErrors;
        if (RowKinds::isSUB(sheet, r))
            ++check.sub;
        else if (RowKinds::isSUJ(sheet, r))
            ++check.suj;
        else if (RowKinds::isSUN(sheet, r))
            ++check.sun;
    }
    return check;
}

QList<DocumentCheck::Line> DocumentCheck::lines() const
{
    QList<Line> out;
    out.append({QString(), Colour::Default});
    out.append({QStringLiteral("━━━ 当前文档检查信息：━━━ "), Colour::Default});
    out.append({QStringLiteral("总行数：%1行").arg(dataRows), Colour::Blue});
    out.append({QStringLiteral("变量数：%1个").arg(variables), Colour::Green});
    if (sub > 0)
        out.append({QStringLiteral("SUB汇总数：%1个").arg(sub), Colour::Green});
    if (suj > 0)
        out.append({QStringLiteral("SUJ汇总数：%1个").arg(suj), Colour::Green});
    if (sun > 0)
        out.append({QStringLiteral("SUN汇总数：%1个").arg(sun), Colour::Green});
    out.append({QStringLiteral("公式错误数：%1行").arg(formulaErrors), Colour::Red});
    return out;
}

} // namespace calvex
