#include "engine/calc/FormulaLibrary.h"

#include "engine/calc/NumberFormat.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/Sheet.h"
#include "engine/util/NumberText.h"
#include "engine/util/CodePage.h"

#include <QFile>
#include <QHash>

namespace calvex::FormulaLibrary {

static const QString kCustomHeading = QStringLiteral("──变量名─────项目名称────计算公式────说明────");

bool isHeading(const QString &item)
{
    return item.contains(u'─');
}

QString insertionText(const QString &item)
{
    const qsizetype colon = item.indexOf(u'：');
    return (colon < 0 ? item : item.left(colon)).trimmed();
}

QStringList functionItems()
{
    return {
        QStringLiteral("─────求和函数─────"),
        QStringLiteral("SUM(X)   ：对所有的以X打头的的变量求和"),
        QStringLiteral("SUM(X1:5)：对变量X1,X2,X3,X4,X5求和"),
        QStringLiteral("SUMJ(L)  ：对变量L向上求小计"),
        QStringLiteral("SUMJA(L) ：对变量L向下求小计"),
        QStringLiteral("SUMU(N)  ：对前面的N行数量求小计"),
        QStringLiteral("SUMD(N)  ：对后面的N行数量求小计"),
        QStringLiteral("SUB      ：对后面的N行按\"部位\"求小计"),
        QStringLiteral("SUN      ：对后面的N行按\"项目名称\"求小计"),
        QStringLiteral("SUJ      ：对后面的N行按\"项目名称\"统筹小计     "),
        QStringLiteral("─────符　　号─────"),
        QStringLiteral("()"),
        QStringLiteral("[]"),
        QStringLiteral("{}"),
        QStringLiteral("─────三角函数─────"),
        QStringLiteral("Sin(X)   ：正弦值 "),
        QStringLiteral("Cos(X)   ：余弦值"),
        QStringLiteral("Tan(X)   ：正切值"),
        QStringLiteral("Ctg(X)   ：余切值"),
        QStringLiteral("sec(X)   ：正割值"),
        QStringLiteral("Cosec(X) ：余割值"),
        QStringLiteral("INT(X)   ：取整数"),
        QStringLiteral("LN(X)    ：自然对数"),
        QStringLiteral("abs(X)   ：绝对值"),
        QStringLiteral("exp(X)   ：指数"),
        QStringLiteral("sqrt(X)  ：开方"),
        QStringLiteral("sqr(X)   ：平方"),
        QStringLiteral("X^2      ：平方"),
        QStringLiteral("X^0.5    ：开根号"),
        QStringLiteral("pi       ：圆周率"),
        QStringLiteral("arcsin(B)：反正弦值"),
        QStringLiteral("arccos(B)：反余弦值"),
        QStringLiteral("arctan(B)：反正切值"),
        QStringLiteral("arcctg(B)：反余切值"),
        QStringLiteral("sinh(B)  ：双曲正弦函数"),
        QStringLiteral("cosh(B)  ：双曲余弦函数"),
        QStringLiteral("tanh(B)  ：双曲正切函数"),
        QStringLiteral("coth(B)  ：双曲余切函数"),
    };
}

QStringList variableItems(const Sheet &sheet)
{
    QStringList items{QStringLiteral("──变量名─────项目名称────部位────数量")};
    for (int r = 1; r < sheet.rowCount(); ++r) {
        const QString name = sheet.text(Col::Variable, r);
        if (name.isEmpty())
            continue;
        items << name + QStringLiteral("：")
                     + QStringList{sheet.text(Col::Name, r).trimmed(), sheet.text(Col::Part, r).trimmed(),
                                   sheet.text(Col::Quantity, r).trimmed(), sheet.text(Col::Unit, r).trimmed()}
                           .join(u'\\');
    }
    return items;
}

QStringList customItems(const QString &path)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        return {QStringLiteral("───【本变量为系统默认,请到\"自定义变量\"菜单添加】────"), kCustomHeading,
                QStringLiteral("SM \\ 扇形的面积 \\ (J/360)*pi*R^2 \\J:角度,R:半径"),
                QStringLiteral("GM \\ 弓形的面积 \\ 0.5*(r*(0.0175*r*n-b)+b*h) \\n:中心角,b:弦长,h:高"),
                QStringLiteral("PM \\ 抛物线形面积 \\ 2/3*b*h \\b:宽度,h:高度"),
                QStringLiteral("YM \\ 圆面积公式 \\ 0.7854*D^2 \\D:直径"),
                QStringLiteral("OM \\ 隅角面积公式 \\ 0.2146*D^2 \\D:直径")};
    }
    const QString text = CodePage::decode(CodePage::Gbk, file.readAll());
    QStringList items{kCustomHeading};
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.trimmed().isEmpty())
            items << line;
    }
    return items;
}

Entry parseEntry(const QString &line)
{
    const QStringList f = line.split(u'\\');
    auto field = [&](int i) { return i < f.size() ? f[i].trimmed() : QString(); };
    return {field(0), field(1), field(2), field(3)};
}

QString appendToEditor(const QString &editorText, const QString &inserted)
{
    const QString own = editorText.trimmed();
    return own.isEmpty() ? inserted : own + inserted;
}

QString insertAtCaret(const QString &text, int caret, const QString &inserted, int *newCaret)
{
    caret = std::clamp(caret, 0, int(text.size()));
    if (newCaret)
        *newCaret = caret + int(inserted.size());
    return text.left(caret) + inserted + text.mid(caret);
}

QString addBeforeAfter(const QString &formula, bool before, const QString &beforeText, bool after,
                       const QString &afterText, Brackets brackets)
{
    const QString open = brackets == Brackets::Round ? QStringLiteral("(") : brackets == Brackets::Curly ? QStringLiteral("{") : QString();
    const QString close = brackets == Brackets::Round ? QStringLiteral(")") : brackets == Brackets::Curly ? QStringLiteral("}") : QString();
    QString f = formula;
    const QString b = beforeText.trimmed(), a = afterText.trimmed();
    if (before && !b.isEmpty())
        f = b + open + f + close;
    if (after && !a.isEmpty())
        f = open + f + close + a;
    return f;
}

const QStringList &symbolTable()
{
    static const QStringList table = [] {
        // Rows of the grid, 17 symbols each (the last row shorter); "KL" and "∩ " are single entries.
        const char *rows[] = {
            "① ② ③ ④ ⑤ ⑥ ⑦ ⑧ ⑨ ⑩ Ⅰ Ⅱ Ⅲ Ⅳ Ⅴ Ⅵ Ⅶ",
            "Ⅷ Ⅷ Ⅹ Ⅺ Ⅻ Ⅷ ⑴ ⑵ ⑶ ⑷ ⑸ ⑹ ⑺ ⑻ ⑼ ⑽ ⑾",
            "⑿ ⒀ ⒁ ⒂ ⒃ ⒄ ⒅ ⒆ ⒇ ～ - ∕ ℉ ㏒ ㏑ ㏕ ℡",
            "㏎ ㏄ ㎞ ㎝ ㎜ ㎎ ¤ ￡ ￠ ＄ ㊣ ◎ … ♂ ♀ ‰ №",
            "≦ ≧ ≡ ≒ ≌ ∽ ∝ ∞ ∈ √ ∟ ∠ ∣ ∥ ∧ ∨ ∩",
            "∪ ∫ ∮ ∴ ∵ ∷ ⊙ ⊥ ⊿ ∏ % § KL δ θ Φ Ω",
            "ㄈ ￥ ℃ ‰ π Σ ψ ＆ μ φ × ÷ ± ≤ ≥ ≈ ≠",
            "∽ ≮ ≯ № ∠ √ 《 》 〈 〉 Ⅰ Ⅱ Ⅲ Ⅳ Ⅴ Ⅵ Ⅶ",
            "Ⅷ Ⅸ Ⅹ Ⅺ Ⅻ ㈠ ㈡ ㈢ ㈣ ㈤ ㈥ ㈦ ㈧ ㈨ ㈩ 零 壹",
            "贰 叁 肆 伍 陆 柒 扒 玖 拾 佰 仟 万 亿 分 厘 毫 微",
            "☆ ★ ○ ● ◎ ◇ ◆ □ ■ △ ▲ ※ → ← ↑ ↓ ∪",
            nullptr, // "∩ " (with its space) then 『 』 …
            "层 轴 砼 桩 厚 长 宽 高 洞 洞 厚 内 增 轴",
        };
        QStringList t;
        for (const char *row : rows) {
            if (!row) {
                t << QStringLiteral("∩ ");
                for (const QString &s : QStringLiteral("『 』 〖 〗 【 】 ㏒ ㏑ ※ § ∑ ∏ 梁 板 柱 墙").split(u' '))
                    t << s;
                continue;
            }
            t << QString::fromUtf8(row).split(u' ');
        }
        return t;
    }();
    return table;
}

const QList<SpecialSymbol> &specialSymbols()
{
    static const QList<SpecialSymbol> list{
        {QStringLiteral("长划线"), QStringLiteral("—")},
        {QStringLiteral("短划线"), QStringLiteral("–")},
        {QStringLiteral("全角空格"), QStringLiteral("　")},
        {QStringLiteral("半角空格"), QStringLiteral(" ")},
        {QStringLiteral("不间断空格"), QStringLiteral("　　　")},
        {QStringLiteral("小节"), QStringLiteral("§")},
        {QStringLiteral("省略号"), QStringLiteral("…")},
        {QStringLiteral("左单引号"), QStringLiteral("‘")},
        {QStringLiteral("右单引号"), QStringLiteral("’")},
        {QStringLiteral("左双引号"), QStringLiteral("\"")},
        {QStringLiteral("右双引号"), QStringLiteral("\"")},
        {QStringLiteral("加号"), QStringLiteral("+")},
        {QStringLiteral("减号"), QStringLiteral("-")},
        {QStringLiteral("乘号"), QStringLiteral("×")},
        {QStringLiteral("除号"), QStringLiteral("÷")},
    };
    return list;
}

QList<VariableSummary> summariseVariables(const Sheet &sheet)
{
    // Keep each name's last row, in the order of those last rows.
    QHash<QString, int> lastRow;
    for (int r = 1; r < sheet.rowCount(); ++r) {
        const QString name = sheet.text(Col::Variable, r);
        if (!name.isEmpty())
            lastRow.insert(name, r);
    }
    QHash<QString, int> counts;
    QHash<QString, long double> totals;
    for (int r = 1; r < sheet.rowCount(); ++r) {
        const QString name = sheet.text(Col::Variable, r);
        if (name.isEmpty())
            continue;
        ++counts[name];
        totals[name] += numberOr(sheet.text(Col::Quantity, r), 0.0L);
    }
    QList<VariableSummary> list;
    for (int r = 1; r < sheet.rowCount(); ++r) {
        const QString name = sheet.text(Col::Variable, r);
        if (name.isEmpty() || lastRow.value(name) != r)
            continue;
        list.append({sheet.text(Col::Name, r), name, QString::number(counts.value(name)),
                     NumberFormat::format(QStringLiteral("0.##"), totals.value(name)), sheet.text(Col::Unit, r)});
    }
    return list;
}

} // namespace calvex::FormulaLibrary
