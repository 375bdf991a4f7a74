#include "engine/quota/QuotaApply.h"

#include "engine/quota/QuotaTree.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/SheetDocument.h"
#include "engine/sheet/SheetHost.h"

namespace calvex::QuotaApply {

static CellInput orPlainWrite(SheetDocument &doc, const CellInput &input)
{
    if (input)
        return input;
    return [&doc](int col, int row, const QString &text) { doc.sheet().setText(col, row, text); };
}

int doubleClick(SheetDocument &doc, const QuotaNode *node)
{
    if (doc.host())
        doc.host()->status(0, QStringLiteral("双击节点套定额"));
    if (!node || node->level() < 2)
        return -1;
    const QStringList parts = QuotaTree::splitNodeText(node->text);
    if (parts.size() <= 3) {
        doc.modified = 1;
        return -1;
    }
    Sheet &s = doc.sheet();
    int target = s.currentRow();
    if (!s.text(Col::Code, target).isEmpty() || !s.text(Col::Name, target).isEmpty()) {
        s.insertRows(target + 1, 1);
        ++target;
    }
    s.setText(Col::Code, target, parts[0]);
    s.setText(Col::Name, target, parts[1]);
    s.setText(Col::Unit, target, parts[2]);
    s.setText(Col::UnitPrice, target, parts[3]);
    doc.modified = 1;
    return target;
}

bool drop(SheetDocument &doc, const QuotaNode *node, int row, const CellInput &input)
{
    Sheet &s = doc.sheet();
    if (!node || row < s.fixedRows() || row >= s.rowCount())
        return false;
    if (doc.host())
        doc.host()->status(0, QStringLiteral("拖拉节点套定额"));
    const QStringList parts = QuotaTree::splitNodeText(node->text);
    const CellInput put = orPlainWrite(doc, input);
    s.beginUpdate();
    if (parts.size() < 4) {
        put(Col::Code, row, QStringLiteral("*"));
        put(Col::Name, row, parts[0]);
    } else {
        put(Col::Code, row, parts[0]);
        put(Col::Name, row, parts[1]);
        put(Col::Unit, row, parts[2]);
        put(Col::UnitPrice, row, parts[3]);
    }
    doc.modified = 1;
    s.endUpdate();
    return true;
}

QString notFoundMessage(const QString &code)
{
    return QStringLiteral("你查找的定额： \"") + code + QStringLiteral("\" 没有找到？\r\r请检查：1、定额编号是否输入有误。\r\r        2、当前工程是否打开定额库。");
}

bool lookupCode(SheetDocument &doc, const QuotaTree &tree, int row, const QString &code, const CellInput &input)
{
    if (code == QLatin1String("*"))
        return false;
    Sheet &s = doc.sheet();
    s.beginUpdate();
    const int found = tree.findRowByCode(code);
    if (found >= 0) {
        const CellInput put = orPlainWrite(doc, input);
        put(Col::Name, row, tree.library().text(2, found));
        put(Col::Unit, row, tree.library().text(3, found));
        put(Col::UnitPrice, row, tree.library().text(4, found));
    } else if (doc.host()) {
        doc.host()->message(notFoundMessage(code));
    }
    doc.modified = 1;
    s.endUpdate();
    return found >= 0;
}

} // namespace calvex::QuotaApply
