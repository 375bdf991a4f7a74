#include "engine/quota/QuotaApply.h"

#include "engine/quota/QuotaTree.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/SheetDocument.h"
#include "engine/sheet/SheetHost.h"

#include <optional>

namespace calvex::QuotaApply {

namespace {

void writeDirectly(SheetDocument &doc, const Step &step, const std::function<void()> &settle)
{
    Sheet &s = doc.sheet();
    if (step.insertAt >= 0)
        s.insertRows(step.insertAt, 1);
    for (const CellText &c : step.cells)
        s.setText(c.col, c.row, c.text);
    settle();
}

// Writes the step and evaluates its row as a typed formula would be (cascade included).
void apply(SheetDocument &doc, int row, const Step &step, const StepWriter &writer)
{
    const auto settle = [&doc, row] {
        if (RowEvaluator *evaluator = doc.rowEvaluator(); evaluator && row < doc.sheet().rowCount())
            evaluator->evaluateRow(row, true);
    };
    if (writer)
        writer(step, settle);
    else
        writeDirectly(doc, step, settle);
}

} // namespace

int doubleClick(SheetDocument &doc, const QuotaNode *node, const StepWriter &writer)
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
    const Sheet &s = doc.sheet();
    Step step;
    int target = s.currentRow();
    if (!s.text(Col::Code, target).isEmpty() || !s.text(Col::Name, target).isEmpty()) {
        step.insertAt = target + 1;
        ++target;
    }
    step.cells = {{Col::Code, target, parts[0]},
                  {Col::Name, target, parts[1]},
                  {Col::Unit, target, parts[2]},
                  {Col::UnitPrice, target, parts[3]}};
    apply(doc, target, step, writer);
    doc.modified = 1;
    return target;
}

bool drop(SheetDocument &doc, const QuotaNode *node, int row, const StepWriter &writer)
{
    Sheet &s = doc.sheet();
    if (!node || row < s.fixedRows() || row >= s.rowCount())
        return false;
    if (doc.host())
        doc.host()->status(0, QStringLiteral("拖拉节点套定额"));
    const QStringList parts = QuotaTree::splitNodeText(node->text);
    Step step;
    if (parts.size() < 4)
        step.cells = {{Col::Code, row, QStringLiteral("*")}, {Col::Name, row, parts[0]}};
    else
        step.cells = {{Col::Code, row, parts[0]},
                      {Col::Name, row, parts[1]},
                      {Col::Unit, row, parts[2]},
                      {Col::UnitPrice, row, parts[3]}};
    s.beginUpdate();
    apply(doc, row, step, writer);
    doc.modified = 1;
    s.endUpdate();
    return true;
}

QString notFoundMessage(const QString &code)
{
    return QStringLiteral("你查找的定额： \"") + code + QStringLiteral("\" 没有找到？\r\r请检查：1、定额编号是否输入有误。\r\r        2、当前工程是否打开定额库。");
}

bool lookupCode(SheetDocument &doc, const QuotaTree &tree, int row, const QString &code, const StepWriter &writer)
{
    if (code == QLatin1String("*"))
        return false;
    Sheet &s = doc.sheet();
    s.beginUpdate();
    const std::optional<QStringList> found = tree.findItemByCode(code);
    if (found) {
        // The code goes in with the rest, so that one undo takes the whole lookup back; the editor's
        // own commit of the same code afterwards records nothing more.
        Step step;
        step.cells = {{Col::Code, row, code},
                      {Col::Name, row, found->at(1)},
                      {Col::Unit, row, found->at(2)},
                      {Col::UnitPrice, row, found->at(3)}};
        apply(doc, row, step, writer);
    } else if (doc.host()) {
        doc.host()->message(notFoundMessage(code));
    }
    doc.modified = 1;
    s.endUpdate();
    return found.has_value();
}

} // namespace calvex::QuotaApply
