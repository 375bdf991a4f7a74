/*
 * Gives each building component its list of input fields and turns the field texts into concrete
 * and formwork result rows. fields() is the one table of which letters a component takes.
 * compute() first asks fields() whether the name is known, then reads the texts through ToolValues
 * against those fields. It then picks a formula text for each result; some of these choices depend
 * on which optional fields were given, and some refuse inconsistent input through refuse(). The
 * formulas are written in the field keys of that component, and ToolForm::outcome turns the
 * values, formulas and part into the returned outcome.
 */
#include "engine/calculators/ComponentCalc.h"

namespace calvex {

namespace {
using R = FieldRole;

// The count field n, used by every component except 条形基础 and 楼梯. Its fourth value "1" sits in the
// same slot where 构造柱's ka and kb carry "0" and 砖墙's t carries "0.24".
ToolField count()
{
    return {QStringLiteral("n"), QStringLiteral("数量 n"), R::Count, QStringLiteral("1")};
}

// The key is read as Latin-1 and the label as UTF-8, because labels carry Chinese text. The role
// defaults to Length; fields a component can do without are passed R::Optional.
ToolField length(const char *key, const char *label, R role = R::Length)
{
    return {QString::fromLatin1(key), QString::fromUtf8(label), role};
}

// A "+"-joined sum of the terms whose condition holds, bracketed when it has more than one term and
// multiplied by suffix.
QString sum(const QStringList &terms, const QString &suffix)
{
    // With the single term "A1*B1*h1" and suffix "*n" this gives "A1*B1*h1*n". With two terms it
    // gives "(A1*B1*h1+A2*B2*h2)*n", and the brackets keep n applied to the whole sum. compute
    // never passes an empty list, because step 1 of the stepped footing is always appended.
    if (terms.size() == 1)
        return terms.first() + suffix;
    return u'(' + terms.join(u'+') + u')' + suffix;
}
} // namespace

// Every name here has a branch in both fields() and compute(), and these branches match by exact
// string.
QStringList ComponentCalc::components()
{
    return {QStringLiteral("矩形柱"), QStringLiteral("圆形柱"),   QStringLiteral("构造柱"),
            QStringLiteral("矩形梁"), QStringLiteral("现浇板"),   QStringLiteral("阶梯形独立基础"),
            QStringLiteral("锥形独立基础"), QStringLiteral("条形基础"), QStringLiteral("砖墙"),
            QStringLiteral("楼梯")};
}

// Thickness texts are in metres. "1砖" gives "0.24", the same text 砖墙's t field carries.
QVector<QPair<QString, QString>> ComponentCalc::brickThicknesses()
{
    return {{QStringLiteral("1/4砖"), QStringLiteral("0.053")}, {QStringLiteral("1/2砖"), QStringLiteral("0.115")},
            {QStringLiteral("3/4砖"), QStringLiteral("0.178")}, {QStringLiteral("1砖"), QStringLiteral("0.24")},
            {QStringLiteral("1.5砖"), QStringLiteral("0.365")}, {QStringLiteral("2砖"), QStringLiteral("0.49")},
            {QStringLiteral("2.5砖"), QStringLiteral("0.615")}, {QStringLiteral("3砖"), QStringLiteral("0.74")}};
}

// An unknown name yields an empty list, which compute() reports as an unknown component. 条形基础 and
// 楼梯 have no n field, so their formulas never multiply by a count.
QVector<ToolField> ComponentCalc::fields(const QString &c)
{
    if (c == QStringLiteral("矩形柱"))
        return {length("a", "截面边长 a"), length("b", "截面边长 b"), length("H", "柱高 H"), count()};
    if (c == QStringLiteral("圆形柱"))
        return {length("D", "直径 D"), length("H", "柱高 H"), count()};
    if (c == QStringLiteral("构造柱"))
        return {length("a", "截面边长 a"), length("b", "截面边长 b"), length("H", "柱高 H"), count(),
                {QStringLiteral("ka"), QStringLiteral("沿a马牙槎面数 ka"), R::Faces, QStringLiteral("0")},
                {QStringLiteral("kb"), QStringLiteral("沿b马牙槎面数 kb"), R::Faces, QStringLiteral("0")}};
    if (c == QStringLiteral("矩形梁"))
        return {length("b", "梁宽 b"), length("h", "梁高 h"), length("L", "梁长 L"), count(),
                length("t", "板厚 t（无板为0）", R::Optional)};
    if (c == QStringLiteral("现浇板"))
        return {length("L", "板长 L"), length("B", "板宽 B"), length("t", "板厚 t"), count(),
                length("S0", "扣除孔洞面积 S0 (m²)", R::Optional)};
    if (c == QStringLiteral("阶梯形独立基础"))
        return {length("A1", "一阶长 A1"), length("B1", "一阶宽 B1"), length("h1", "一阶高 h1"),
                length("A2", "二阶长 A2", R::Optional), length("B2", "二阶宽 B2", R::Optional),
                length("h2", "二阶高 h2", R::Optional), length("A3", "三阶长 A3", R::Optional),
                length("B3", "三阶宽 B3", R::Optional), length("h3", "三阶高 h3", R::Optional), count()};
    if (c == QStringLiteral("锥形独立基础"))
        return {length("A", "底长 A"), length("B", "底宽 B"), length("h1", "底座高 h1"), length("a", "顶长 a"),
                length("b", "顶宽 b"), length("h2", "锥体高 h2"), count()};
    if (c == QStringLiteral("条形基础"))
        return {length("B", "底宽 B"), length("b", "顶宽 b"), length("h1", "直边高 h1"), length("h2", "斜坡高 h2"),
                length("L", "长度 L")};
    if (c == QStringLiteral("砖墙"))
        return {length("L", "墙长 L"), length("H", "墙高 H"), {QStringLiteral("t"), QStringLiteral("墙厚 t"), R::Length,
                QStringLiteral("0.24")},
                length("S0", "扣除门窗洞口 S0 (m²)", R::Optional), length("V0", "扣除嵌入柱梁 V0 (m³)", R::Optional)};
    if (c == QStringLiteral("楼梯"))
        return {length("L", "水平投影长 L"), length("B", "水平投影宽 B"), length("c", "梯井宽 c", R::Optional),
                length("lc", "梯井长 lc", R::Optional)};
    return {};
}

ToolOutcome ComponentCalc::compute(const QString &c, const QHash<QString, QString> &texts, const QString &part)
{
    const QVector<ToolField> f = fields(c);
    // An unknown component returns an outcome carrying only the problem text and no rows.
    if (f.isEmpty()) {
        ToolOutcome out;
        out.problem = QStringLiteral("没有构件“%1”").arg(c);
        return out;
    }
    ToolValues v(f, texts);
    const QString m3 = QStringLiteral("m3"), m2 = QStringLiteral("m2");
    // Row names join the component and the result, for example 矩形柱砼 and 矩形柱模板. 砖墙 and 楼梯 write a
    // single row named after the component alone.
    const QString concrete = c + QStringLiteral("砼"), formwork = c + QStringLiteral("模板");
    QVector<ToolResult> results;
    if (c == QStringLiteral("矩形柱")) {
        results = {{concrete, m3, QStringLiteral("a*b*H*n")}, {formwork, m2, QStringLiteral("2*(a+b)*H*n")}};
    } else if (c == QStringLiteral("圆形柱")) {
        results = {{concrete, m3, QStringLiteral("pi/4*D^2*H*n")}, {formwork, m2, QStringLiteral("pi*D*H*n")}};
    } else if (c == QStringLiteral("构造柱")) {
        // Each toothed face adds a 0.03-wide strip along its side. With a=b=0.24, ka=2, kb=0, H=3
        // and n=1 the formula gives (0.0576+0.0144)×3 = 0.216 m³. No formwork row is written for
        // this component.
        results = {{concrete, m3, QStringLiteral("(a*b+0.03*a*ka+0.03*b*kb)*H*n")}};
    } else if (c == QStringLiteral("矩形梁")) {
        // The slab counts only when t is given and positive; a t greater than h is refused. With a
        // slab, each side face loses t. For b=0.3, h=0.6, t=0.12, L=5 and n=1 the formwork is
        // (0.3+2×0.48)×5 = 6.3 m².
        const bool slab = v.given(QStringLiteral("t")) && v.value(QStringLiteral("t")) > 0;
        if (slab && v.value(QStringLiteral("t")) > v.value(QStringLiteral("h")))
            v.refuse(QStringLiteral("t"), QStringLiteral("板厚大于梁高"));
        results = {{concrete, m3, QStringLiteral("b*h*L*n")},
                   {formwork, m2, slab ? QStringLiteral("(b+2*(h-t))*L*n") : QStringLiteral("(b+2*h)*L*n")}};
    } else if (c == QStringLiteral("现浇板")) {
        // Openings are deducted both from the concrete, through the area before multiplying by t,
        // and from the formwork.
        const bool openings = v.given(QStringLiteral("S0")) && v.value(QStringLiteral("S0")) > 0;
        results = {{concrete, m3, openings ? QStringLiteral("(L*B-S0)*t*n") : QStringLiteral("L*B*t*n")},
                   {formwork, m2, openings ? QStringLiteral("(L*B-S0)*n") : QStringLiteral("L*B*n")}};
    } else if (c == QStringLiteral("阶梯形独立基础")) {
        QStringList volume, forms;
        // Step 1 is never skipped, so blank step-1 dimensions are refused. Steps 2 and 3 are
        // skipped only when all three of their dimensions are blank. A step that is partly given
        // is refused at its first missing key: A2 given with B2 blank refuses B2.
        for (int step = 1; step <= 3; ++step) {
            const QString a = QStringLiteral("A%1").arg(step), b = QStringLiteral("B%1").arg(step),
                          h = QStringLiteral("h%1").arg(step);
            const int given = int(v.given(a)) + int(v.given(b)) + int(v.given(h));
            if (step > 1 && given == 0)
                continue;
            if (given < 3) // a step is all three of its dimensions or none
                v.refuse(!v.given(a) ? a : !v.given(b) ? b : h, QStringLiteral("请输入第%1阶的尺寸").arg(step));
            volume << QStringLiteral("%1*%2*%3").arg(a, b, h);
            // The formwork of a step is its four side faces, 2×(A+B)×h, for example 2*(A2+B2)*h2.
            forms << QStringLiteral("2*(%1+%2)*%3").arg(a, b, h);
        }
        results = {{concrete, m3, sum(volume, QStringLiteral("*n"))}, {formwork, m2, sum(forms, QStringLiteral("*n"))}};
    } else if (c == QStringLiteral("锥形独立基础")) {
        // Concrete is the base block plus the tapered part by the prismoid rule
        // h2/6×(bottom+middle+top terms). Formwork covers only the base block's sides.
        results = {{concrete, m3, QStringLiteral("(A*B*h1+h2/6*(A*B+(A+a)*(B+b)+a*b))*n")},
                   {formwork, m2, QStringLiteral("2*(A+B)*h1*n")}};
    } else if (c == QStringLiteral("条形基础")) {
        // The volume is per length L with no count: a rectangle B×h1 plus the trapezoid of mean
        // width (B+b)/2 over h2.
        results = {{concrete, m3, QStringLiteral("(B*h1+(B+b)/2*h2)*L")}};
    } else if (c == QStringLiteral("砖墙")) {
        const bool s0 = v.given(QStringLiteral("S0")) && v.value(QStringLiteral("S0")) > 0;
        const bool v0 = v.given(QStringLiteral("V0")) && v.value(QStringLiteral("V0")) > 0;
        // S0 is an area and is deducted before multiplying by t; V0 is a volume and is deducted
        // afterwards. For L=10, H=3, t=0.24, S0=4 and V0=0.5 this gives (30-4)×0.24-0.5 = 5.74 m³.
        QString formula = s0 ? QStringLiteral("(L*H-S0)*t") : QStringLiteral("L*H*t");
        if (v0)
            formula += QStringLiteral("-V0");
        results = {{c, m3, formula}};
    } else if (c == QStringLiteral("楼梯")) {
        // A stair well up to 0.5 m wide is not deducted.
        const bool well = v.value(QStringLiteral("c")) > 0.5L;
        // A width of exactly 0.5 is not deducted. With L=5, B=3, c=0.6 and lc=3 the result is
        // 15-1.8 = 13.2 m².
        results = {{c, m2, well ? QStringLiteral("L*B-c*lc") : QStringLiteral("L*B")}};
    }
    return ToolForm::outcome(v, results, part);
}

} // namespace calvex
