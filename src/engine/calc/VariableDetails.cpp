#include "engine/calc/VariableDetails.h"

#include "engine/calc/DependencyIndex.h"
#include "engine/reports/SummaryReports.h"
#include "engine/sheet/RowKinds.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace calvex {

namespace {
// Whether formula uses name as a whole name (not inside a longer one, not in a remark).
bool usesWhole(const QString &formula, const QString &name)
{
    const QRegularExpression re(QStringLiteral("(?<![A-Za-z0-9_])%1(?![A-Za-z0-9_])").arg(QRegularExpression::escape(name)),
                                QRegularExpression::CaseInsensitiveOption);
    QString plain = formula;
    plain.remove(QRegularExpression(QStringLiteral("\\[[^\\]]*\\]")));
    return re.match(plain).hasMatch();
}

QString joinRows(const QVector<int> &rows)
{
    QStringList out;
    for (int r : rows)
        out << QString::number(r);
    return out.join(u',');
}
} // namespace

VariableDetails VariableDetails::collect(Sheet &sheet)
{
    VariableDetails d;
    DependencyIndex index(sheet);
    QSet<QString> defined; // lower case
    for (int r = sheet.fixedRows(); r < sheet.rowCount(); ++r) {
        const QString name = sheet.text(Col::Variable, r).trimmed();
        if (name.isEmpty())
            continue;
        defined.insert(name.toLower());
        VariableDetail v{name, r, sheet.text(Col::Name, r), sheet.text(Col::Formula, r), sheet.text(Col::Quantity, r), {}};
        // The index answers by substring; a name inside a longer name is no use of it, a SUM over a
        // prefix of it is.
        static const QRegularExpression sumStart(QStringLiteral("sum\\s*\\("), QRegularExpression::CaseInsensitiveOption);
        for (int user : index.rowsUsing(name)) {
            const QString formula = sheet.text(Col::Formula, user);
            if (user != r && (usesWhole(formula, name) || formula.contains(sumStart)))
                v.users.append(user);
        }
        d.variables.append(v);
    }

    static const QRegularExpression remark(QStringLiteral("\\[[^\\]]*\\]"));
    static const QRegularExpression sumCall(QStringLiteral("sum\\s*\\(([^()]*)\\)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression name(QStringLiteral("(?<![A-Za-z0-9_.])[A-Za-z][A-Za-z0-9_]*+(?!\\s*\\()"));
    static const QSet<QString> keywords = {QStringLiteral("pi"), QStringLiteral("sub"), QStringLiteral("sun"),
                                           QStringLiteral("suj")};
    QHash<QString, int> undefinedAt;
    auto addUndefined = [&](const QString &n, int row) {
        auto it = undefinedAt.constFind(n.toLower());
        if (it == undefinedAt.constEnd()) {
            it = undefinedAt.insert(n.toLower(), int(d.undefined.size()));
            d.undefined.append({n, {}});
        }
        QVector<int> &rows = d.undefined[*it].rows;
        if (rows.isEmpty() || rows.last() != row)
            rows.append(row);
    };
    for (int r = sheet.fixedRows(); r < sheet.rowCount(); ++r) {
        if (RowKinds::isSubtotal(sheet, r))
            continue;
        QString formula = sheet.text(Col::Formula, r);
        if (formula.trimmed().isEmpty())
            continue;
        formula.remove(remark);
        // A SUM argument names the variables that begin with it.
        for (QRegularExpressionMatchIterator it = sumCall.globalMatch(formula); it.hasNext();) {
            const QString arg = it.next().captured(1).section(u':', 0, 0).trimmed();
            if (!arg.isEmpty() && index.variableRows(arg).empty())
                addUndefined(arg, r);
        }
        formula.remove(sumCall);
        for (QRegularExpressionMatchIterator it = name.globalMatch(formula); it.hasNext();) {
            const QString n = it.next().captured();
            if (!defined.contains(n.toLower()) && !keywords.contains(n.toLower()))
                addUndefined(n, r);
        }
    }
    return d;
}

Sheet VariableDetails::reportGrid() const
{
    Sheet grid = SummaryReports::reportGrid({
        {"序号", 34, HorzAlign::Center, true, false},   {"变量名", 60, HorzAlign::Center, true, false},
        {"定义行", 50, HorzAlign::Center, true, false}, {"项目名称", 150, HorzAlign::Left, true, true},
        {"计算公式", 220, HorzAlign::Left, true, true}, {"数量", 70, HorzAlign::Right, true, false},
        {"引用行", 120, HorzAlign::Left, true, true},
    });
    grid.beginUpdate();
    auto append = [&grid](const QStringList &texts) {
        grid.setRowCount(grid.rowCount() + 1);
        for (int c = 0; c < texts.size(); ++c)
            grid.setText(c, grid.rowCount() - 1, texts[c]);
    };
    int number = 0;
    for (const VariableDetail &v : variables)
        append({QString::number(++number), v.name, QString::number(v.row), v.item, v.formula, v.quantity, joinRows(v.users)});
    // The warnings under heading rows marked as chapter rows ("*"), which the report windows colour.
    QStringList unusedLines;
    for (const VariableDetail &v : variables)
        if (v.users.isEmpty())
            unusedLines << v.name;
    if (!unusedLines.isEmpty()) {
        append({QString(), QStringLiteral("*"), QString(), QStringLiteral("定义了但没有被引用的变量"), QString(), QString(), QString()});
        for (const VariableDetail &v : variables)
            if (v.users.isEmpty())
                append({QString(), v.name, QString::number(v.row), v.item, v.formula, v.quantity, QString()});
    }
    if (!undefined.isEmpty()) {
        append({QString(), QStringLiteral("*"), QString(), QStringLiteral("被引用但没有定义的变量（这些行计算会出错）"), QString(),
                QString(), QString()});
        for (const UndefinedName &u : undefined)
            append({QString(), u.name, QString(), QString(), QString(), QString(), joinRows(u.rows)});
    }
    grid.endUpdate();
    return grid;
}

int VariableDetails::rowOf(const Sheet &report, int reportRow)
{
    if (reportRow < 1 || reportRow >= report.rowCount())
        return -1;
    bool ok = false;
    const int defining = report.text(2, reportRow).toInt(&ok);
    if (ok)
        return defining;
    const int user = report.text(6, reportRow).section(u',', 0, 0).toInt(&ok);
    return ok ? user : -1;
}

} // namespace calvex
