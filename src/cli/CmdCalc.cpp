// calvex-cli calc: any calculator of the program from the command line. The rows its window would
// write are typed into a new sheet, as 写入计算稿 types them, and printed as TSV with the quantity the
// sheet shows for each.
#include "cli/CliDocument.h"
#include "engine/calculators/CalculatorCatalog.h"
#include "engine/sheet/RowKinds.h"

namespace calvex::cli {
namespace {

const char *kUsage = "calc KIND NAME=VALUE... [--part TEXT] | calc --list";

void listKinds(Io &io)
{
    for (const QString &kind : CalculatorCatalog::kinds()) {
        io.out << kind << '\n';
        for (const ToolField &f : CalculatorCatalog::fields(kind))
            io.out << "  " << f.key << '\t' << f.label << '\n';
    }
}

int runCalc(const QStringList &args, Io &io)
{
    const Args a(args, {QStringLiteral("--part")}, {QStringLiteral("--list")});
    if (a.ok() && a.has(QStringLiteral("--list")) && a.positional().isEmpty()) {
        listKinds(io);
        return Done;
    }
    if (!a.ok() || a.positional().isEmpty()) {
        io.err << (a.ok() ? QString() : a.error() + u'\n') << "usage: calvex-cli " << kUsage << '\n';
        return Usage;
    }
    const QString kind = a.positional().first();
    const QVector<ToolField> fields = CalculatorCatalog::fields(kind);
    if (fields.isEmpty()) {
        printMessage(io, QStringLiteral("没有计算工具“%1”，calc --list 列出全部").arg(kind));
        return Usage;
    }
    QHash<QString, QString> texts;
    for (const ToolField &f : fields)
        texts.insert(f.key, f.initial);
    QStringList assignments = a.positional().mid(1);
    // δ is the thickness's own letter; d stands for it where δ is hard to type.
    for (QString &assignment : assignments)
        if (assignment.startsWith(QStringLiteral("δ=")) && kind == QStringLiteral("管道保温刷油"))
            assignment.replace(0, 1, QStringLiteral("d"));
    const QString wrong = ToolForm::readAssignments(assignments, fields, &texts);
    if (!wrong.isEmpty()) {
        printMessage(io, wrong);
        return Usage;
    }
    const ToolOutcome outcome = CalculatorCatalog::compute(kind, texts, unescapeText(a.value(QStringLiteral("--part"))));
    if (!outcome.ok()) {
        QString label = outcome.problemField;
        for (const ToolField &f : fields)
            if (f.key == outcome.problemField)
                label = f.label;
        printMessage(io, label.isEmpty() ? outcome.problem : label + QStringLiteral("：") + outcome.problem);
        return Failed;
    }

    CliDocument d(io);
    d.newSheet();
    Sheet &s = d.doc.sheet();
    if (s.rowCount() <= outcome.rows.size())
        s.setRowCount(int(outcome.rows.size()) + 1);
    io.out << "项目名称\t部位\t计算公式\t数量\t单位\n";
    for (int i = 0; i < outcome.rows.size(); ++i) {
        const DraftRow &r = outcome.rows[i];
        const int row = i + 1;
        s.setCurrent(Col::Formula, row);
        s.inputText(Col::Name, row, r.name);
        s.inputText(Col::Part, row, r.part);
        s.inputText(Col::Unit, row, r.unit);
        s.inputText(Col::Formula, row, r.formula);
        io.out << escapeText(s.text(Col::Name, row)) << '\t' << escapeText(s.text(Col::Part, row)) << '\t'
               << escapeText(s.text(Col::Formula, row)) << '\t' << escapeText(s.text(Col::Quantity, row)) << '\t'
               << escapeText(s.text(Col::Unit, row)) << '\n';
    }
    return Done;
}

} // namespace
} // namespace calvex::cli

CALVEX_CLI_COMMAND("calc", "calc KIND NAME=VALUE... [--part TEXT] | calc --list", calvex::cli::runCalc)
