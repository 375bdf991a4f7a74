/*
 * Works out the painting, insulation and protective-layer rows of one pipe line. compute settles
 * the outer diameter first, from the DN table when a DN is typed and otherwise from the typed D,
 * then checks the thickness, converts D and δ from mm to m and hands the three texts to ToolValues
 * as length fields. ToolForm::outcome then expands each formula template with those figures, so
 * written rows and shown values come from the same formula; each refusal stops at the first bad
 * field and names it.
 */
#include "engine/calculators/PipeInsulationCalc.h"

#include "engine/calculators/CalcFormat.h"

namespace calvex {

const QVector<PipeInsulationCalc::Size> &PipeInsulationCalc::sizes()
{
    // A function-local static built on the first call and returned by reference, so all callers
    // share one table; outer diameters are kept as text in mm.
    static const QVector<Size> table = {
        {QStringLiteral("DN15"), QStringLiteral("21.3")},   {QStringLiteral("DN20"), QStringLiteral("26.9")},
        {QStringLiteral("DN25"), QStringLiteral("33.7")},   {QStringLiteral("DN32"), QStringLiteral("42.4")},
        {QStringLiteral("DN40"), QStringLiteral("48.3")},   {QStringLiteral("DN50"), QStringLiteral("60.3")},
        {QStringLiteral("DN65"), QStringLiteral("76.1")},   {QStringLiteral("DN80"), QStringLiteral("88.9")},
        {QStringLiteral("DN100"), QStringLiteral("114.3")}, {QStringLiteral("DN125"), QStringLiteral("139.7")},
        {QStringLiteral("DN150"), QStringLiteral("168.3")}, {QStringLiteral("DN200"), QStringLiteral("219.1")},
        {QStringLiteral("DN250"), QStringLiteral("273.0")}, {QStringLiteral("DN300"), QStringLiteral("323.9")},
    };
    return table;
}

namespace {
// "DN100" for "dn100", "１００" or "DN100"; empty when the table has no such size.
QString sizeName(const QString &dn)
{
    // Full-width characters, surrounding spaces and case are normalised before matching, so
    // "dn100" and "100" both become "DN100".
    QString name = CalcFormat::halfWidth(dn).trimmed().toUpper();
    if (!name.startsWith(QLatin1String("DN")))
        name.prepend(QLatin1String("DN"));
    for (const PipeInsulationCalc::Size &s : PipeInsulationCalc::sizes())
        if (s.dn == name)
            return name;
    // Only names in the table are accepted; a size such as "DN90" comes back empty.
    return QString();
}

// An outcome carrying only a problem text and the key of the field at fault; rows and values stay
// empty.
ToolOutcome refused(const char *field, const QString &why)
{
    ToolOutcome out;
    out.problem = why;
    out.problemField = QString::fromLatin1(field);
    return out;
}
} // namespace

QString PipeInsulationCalc::outerDiameter(const QString &dn)
{
    const QString name = sizeName(dn);
    for (const Size &s : sizes())
        if (s.dn == name)
            return s.diameter;
    return QString();
}

QVector<ToolField> PipeInsulationCalc::fields()
{
    return {{QStringLiteral("DN"), QStringLiteral("公称直径 DN"), FieldRole::Optional},
            {QStringLiteral("D"), QStringLiteral("外径 D (mm)"), FieldRole::Optional},
            {QStringLiteral("L"), QStringLiteral("长度 L (m)"), FieldRole::Length},
            {QStringLiteral("d"), QStringLiteral("绝热层厚度 δ (mm)"), FieldRole::Optional}};
}

ToolOutcome PipeInsulationCalc::compute(const Line &line, const QString &location)
{
    QString diameter = line.diameter.trimmed();
    QString size;
    // A typed DN takes precedence: its table diameter replaces any typed D.
    if (!line.dn.trimmed().isEmpty()) {
        size = sizeName(line.dn);
        if (size.isEmpty())
            return refused("DN", QStringLiteral("没有这个公称直径"));
        diameter = outerDiameter(size);
    } else if (diameter.isEmpty()) {
        return refused("D", QStringLiteral("请选择公称直径或输入外径"));
    }
    long double mm = 0;
    if (!CalcFormat::tryReadNumber(diameter, &mm))
        return refused("D", QStringLiteral("请输入数字"));
    if (mm <= 0)
        return refused("D", QStringLiteral("外径应大于0"));
    // Without a DN the size in 部位 is "D" plus the typed diameter, e.g. "D114.3".
    if (size.isEmpty())
        size = QStringLiteral("D") + DraftFormula::figure(mm);
    long double thickness = 0;
    const QString typedThickness = line.thickness.trimmed();
    // An empty thickness counts as 0 and is allowed; only text that is not a number is refused.
    if (!typedThickness.isEmpty() && !CalcFormat::tryReadNumber(typedThickness, &thickness))
        return refused("d", QStringLiteral("请输入数字"));
    if (thickness < 0)
        return refused("d", QStringLiteral("不能为负数"));

    // The formulas take metres; D and δ are typed in mm.
    const QHash<QString, QString> texts = {{QStringLiteral("D"), DraftFormula::figure(mm / 1000)},
                                           {QStringLiteral("d"), DraftFormula::figure(thickness / 1000)},
                                           {QStringLiteral("L"), line.length}};
    // All three are checked as lengths, so an empty L counts as 0 and a negative L is refused by
    // ToolValues.
    const QVector<ToolField> metreFields = {{QStringLiteral("D"), QString(), FieldRole::Length},
                                            {QStringLiteral("L"), QString(), FieldRole::Length},
                                            {QStringLiteral("d"), QString(), FieldRole::Length}};
    const ToolValues values(metreFields, texts);
    // Example: D 114.3 mm becomes 0.1143 m, so with L 10 the painted area is π×0.1143×10 ≈ 3.591
    // m2.
    QVector<ToolResult> results = {{QStringLiteral("刷油/除锈面积"), QStringLiteral("m2"), QStringLiteral("pi*D*L")}};
    // A thickness of 0 writes only the painted-area row; the fourth string of each result is its
    // remark, with δ in place of d.
    if (thickness > 0)
        results += {{QStringLiteral("绝热层体积"), QStringLiteral("m3"), QStringLiteral("pi*(D+1.033*d)*1.033*d*L"),
                     QStringLiteral("π*(D+1.033δ)*1.033δ*L")},
                    {QStringLiteral("保护层/防潮层面积"), QStringLiteral("m2"), QStringLiteral("pi*(D+2.1*d+0.0082)*L"),
                     QStringLiteral("π*(D+2.1δ+0.0082)*L")}};
    // 部位 is the location, a space and the size, or only the size when no location is given.
    const QString part = location.trimmed().isEmpty() ? size : location.trimmed() + u' ' + size;
    return ToolForm::outcome(values, results, part);
}

} // namespace calvex
