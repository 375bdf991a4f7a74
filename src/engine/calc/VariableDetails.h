#pragma once
// 工程变量明细: every variable of a draft with the row defining it and the rows whose formulas use it
// (found through the dependency index, one scan for the whole draft), and two warnings: variables no
// formula uses, and names formulas use that no row defines (those rows evaluate with an error).
// Names in formulas are the ASCII names the evaluator reads (a letter, then letters, digits or "_",
// not followed by "("); remarks in [] are not read, "pi" is the constant, and a SUM argument counts
// as used when some variable begins with it.
#include "engine/sheet/Sheet.h"

#include <QString>
#include <QVector>

namespace calvex {

struct VariableDetail {
    QString name;
    int row = -1;     // the defining row
    QString item, formula, quantity;
    QVector<int> users; // rows whose formulas use the name, ascending
};

struct UndefinedName {
    QString name;
    QVector<int> rows; // rows whose formulas use it
};

struct VariableDetails {
    QVector<VariableDetail> variables; // in row order
    QVector<UndefinedName> undefined;  // in order of first use

    static VariableDetails collect(Sheet &sheet);
    // The report printed and exported: 序号 变量名 定义行 项目名称 计算公式 数量 引用行, then the unused
    // variables and the undefined names under their own heading rows (定义行 names the row to go to).
    Sheet reportGrid() const;
    // The sheet row a report row stands for (its 定义行 or first using row), or -1.
    static int rowOf(const Sheet &report, int reportRow);
};

} // namespace calvex
