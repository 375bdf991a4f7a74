#pragma once
// The shared machinery of the drafting tools (构件算量, 保温刷油计算): named input fields read the
// forgiving way the calculators read them, and results written as formula templates in the fields'
// letters ("a*b*H*n"). A template becomes the written formula by putting the user's figures in place
// of the letters and the template itself in a closing [remark] ("0.5*0.4*3.6*4[a*b*H*n]"); the value a
// tool shows is the value of that very formula, so the row a sheet evaluates always agrees with it.
#include "engine/calculators/DraftRow.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

namespace calvex {

enum class FieldRole {
    Length,   // a dimension: empty counts as 0, negative refused
    Optional, // a dimension or deduction that may be left empty (its term drops out)
    Count,    // a whole number of pieces, at least 1
    Faces,    // a whole number of faces, 0 to 2
};

struct ToolField {
    QString key;   // the letter in formulas and on the command line ("a", "H", "S0")
    QString label; // what the window shows beside the field
    FieldRole role = FieldRole::Length;
    QString initial = {}; // the text a new window starts with
};

// The field texts of one tool, read and checked.
class ToolValues
{
public:
    ToolValues(const QVector<ToolField> &fields, const QHash<QString, QString> &texts);

    // The first field that cannot be used and why, or empty texts.
    const QString &problem() const { return m_problem; }
    const QString &problemField() const { return m_problemField; }
    bool given(const QString &key) const;
    long double value(const QString &key) const;
    // The value as written in a formula (DraftFormula::figure).
    QString figure(const QString &key) const;
    // Marks key as the field at fault, unless an earlier field already is.
    void refuse(const QString &key, const QString &reason);

private:
    QHash<QString, long double> m_values;
    QHash<QString, bool> m_given;
    QString m_problem;
    QString m_problemField;
};

// One result of a tool: the row's item name, unit and formula template.
struct ToolResult {
    QString name;
    QString unit;
    QString formula; // in the fields' letters; "pi" stands for π
    QString remark = {}; // the remark written after the figures, when not the template itself
};

struct ToolOutcome {
    QVector<DraftRow> rows;     // what 写入计算稿 writes
    QVector<long double> values; // the value of each row's formula
    QString problem;            // why nothing is shown, or empty
    QString problemField;       // the field at fault, when one is
    bool ok() const { return problem.isEmpty(); }
};

class ToolForm
{
public:
    // The written formula of template: figures in place of letters, the template as remark.
    static QString expand(const QString &formulaTemplate, const ToolValues &values, const QString &remark = {});
    // The rows and values of results for the values (every row's 部位 = part); a negative result is
    // refused with "扣减大于构件本身".
    static ToolOutcome outcome(const ToolValues &values, const QVector<ToolResult> &results, const QString &part);
    // The way a tool shows a value ("0.######").
    static QString show(long double value);
    // "NAME=VALUE" arguments read into field texts by key (keys as the fields name them); a name no
    // field has gives an error text.
    static QString readAssignments(const QStringList &arguments, const QVector<ToolField> &fields,
                                   QHash<QString, QString> *texts);
};

} // namespace calvex
