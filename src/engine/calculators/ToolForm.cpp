/*
 * Reads a tool's field texts into checked numbers and turns formula templates into written
 * formulas and values. ToolValues reads every field once when it is built and keeps only the first
 * refusal; ToolForm::outcome returns that refusal at once, and otherwise expands each template and
 * evaluates the expanded text with DraftFormula, so each value is that of the written row.
 * readAssignments fills the text map from "NAME=VALUE" arguments before ToolValues is built.
 */
#include "engine/calculators/ToolForm.h"

#include "engine/calculators/CalcFormat.h"

#include <cmath>

namespace calvex {

namespace {
// Written in place of "pi"; the [π] after it labels the figure in the formula.
const QString kPiFigure = QStringLiteral("3.1415926535897932385[π]");

bool isLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool isWordChar(QChar c)
{
    return isLetter(c) || (c >= u'0' && c <= u'9');
}

// Replaces every name (a letter followed by letters or digits) of text by what replace gives it.
template <typename Replace>
QString replaceNames(const QString &text, Replace replace)
{
    QString out;
    for (qsizetype i = 0; i < text.size();) {
        // A letter preceded by a letter or digit continues an earlier word and is copied as it is;
        // digits such as 1.033 never start a name.
        if (!isLetter(text[i]) || (i > 0 && isWordChar(text[i - 1]))) {
            out.append(text[i++]);
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && isWordChar(text[end]))
            ++end;
        out.append(replace(text.mid(i, end - i)));
        i = end;
    }
    return out;
}
} // namespace

// A field missing from texts counts as empty. A non-number is refused and its value left unset, so
// value() later gives 0 for it.
ToolValues::ToolValues(const QVector<ToolField> &fields, const QHash<QString, QString> &texts)
{
    for (const ToolField &f : fields) {
        const QString text = texts.value(f.key).trimmed();
        long double v = 0;
        const bool empty = text.isEmpty();
        m_given.insert(f.key, !empty);
        if (!empty && !CalcFormat::tryReadNumber(text, &v)) {
            refuse(f.key, QStringLiteral("请输入数字"));
            continue;
        }
        m_values.insert(f.key, v);
        switch (f.role) {
        case FieldRole::Length:
        case FieldRole::Optional:
            if (v < 0)
                refuse(f.key, QStringLiteral("不能为负数"));
            break;
        case FieldRole::Count:
            // Count is the only role for which empty is refused: "0", "1.5" or nothing fail, while
            // "3" passes.
            if (empty || v < 1 || v != std::floor(v))
                refuse(f.key, QStringLiteral("应为不小于1的整数"));
            break;
        case FieldRole::Faces:
            if (v < 0 || v > 2 || v != std::floor(v))
                refuse(f.key, QStringLiteral("应为0到2的整数"));
            break;
        }
    }
}

bool ToolValues::given(const QString &key) const
{
    return m_given.value(key);
}

long double ToolValues::value(const QString &key) const
{
    return m_values.value(key);
}

QString ToolValues::figure(const QString &key) const
{
    return DraftFormula::figure(value(key));
}

void ToolValues::refuse(const QString &key, const QString &reason)
{
    // Only the first problem is kept, so faults are reported in the order of the field list.
    if (!m_problem.isEmpty())
        return;
    m_problemField = key;
    m_problem = reason;
}

QString ToolForm::expand(const QString &formulaTemplate, const ToolValues &values, const QString &remarkText)
{
    const QString figures = replaceNames(formulaTemplate, [&](const QString &name) {
        // A name no field has reads as value 0 in the figures.
        return name == QLatin1String("pi") ? kPiFigure : values.figure(name);
    });
    // Example: "pi*D*L" with D 0.1143 and L 10 becomes
    // "3.1415926535897932385[π]*0.1143*10[π*D*L]"; the remark's "pi" is swapped by plain text
    // replacement.
    QString remark = remarkText.isEmpty() ? formulaTemplate : remarkText;
    remark.replace(QStringLiteral("pi"), QStringLiteral("π"));
    remark.replace(QStringLiteral("^2"), QStringLiteral("²"));
    return figures + u'[' + remark + u']';
}

ToolOutcome ToolForm::outcome(const ToolValues &values, const QVector<ToolResult> &results, const QString &part)
{
    ToolOutcome out;
    if (!values.problem().isEmpty()) {
        out.problem = values.problem();
        out.problemField = values.problemField();
        return out;
    }
    for (const ToolResult &r : results) {
        const QString formula = expand(r.formula, values, r.remark);
        long double v = 0;
        // A formula that cannot be evaluated clears the rows written so far, so the outcome is all
        // or nothing.
        if (!DraftFormula::evaluate(formula, &v)) {
            out = {};
            out.problem = QStringLiteral("无法计算");
            return out;
        }
        // A result a hair below zero from binary rounding of an exact 0 is not a refusal.
        if (v < -1e-12L) {
            out = {};
            out.problem = QStringLiteral("扣减大于构件本身");
            return out;
        }
        out.rows.append({r.name, formula, r.unit, part});
        // Tiny negatives within the tolerance are shown as 0, while the row keeps its formula.
        out.values.append(v < 0 ? 0 : v);
    }
    return out;
}

QString ToolForm::show(long double value)
{
    return CalcFormat::formatFloat(value, QStringLiteral("0.######"));
}

QString ToolForm::readAssignments(const QStringList &arguments, const QVector<ToolField> &fields,
                                  QHash<QString, QString> *texts)
{
    for (const QString &argument : arguments) {
        // Without '=', indexOf gives -1 and left(-1) gives the whole argument; eq <= 0 refuses
        // that, as it refuses an empty name.
        const qsizetype eq = argument.indexOf(u'=');
        const QString name = argument.left(eq).trimmed();
        bool known = false;
        for (const ToolField &f : fields)
            known = known || f.key == name;
        if (eq <= 0 || !known) {
            QStringList keys;
            for (const ToolField &f : fields)
                keys << f.key;
            return QStringLiteral("未知的参数“%1”，可用：%2").arg(argument, keys.join(u' '));
        }
        // The value is stored untrimmed, since ToolValues trims it. A repeated name overwrites the
        // earlier value, and arguments before a refused one stay stored.
        texts->insert(name, argument.mid(eq + 1));
    }
    return QString();
}

} // namespace calvex
