#include "engine/calculators/CalculatorCatalog.h"

#include "engine/calculators/CalcFormat.h"
#include "engine/calculators/ComponentCalc.h"
#include "engine/calculators/EarthworkCalc.h"
#include "engine/calculators/PileCalc.h"
#include "engine/calculators/PipeInsulationCalc.h"
#include "engine/calculators/RoadCornerCalc.h"
#include "engine/calculators/SoilConversion.h"

#include <optional>

namespace calvex {

namespace {
const QString kPipes = QStringLiteral("管道保温刷油");
const QString kEarthwork = QStringLiteral("土方计算");
const QString kPile = QStringLiteral("桩");
const QString kSoil = QStringLiteral("土石方体积折算");
const QString kRoad = QStringLiteral("市政计算工具");
const QStringList kSoilKeys = {QStringLiteral("天然"), QStringLiteral("虚方"), QStringLiteral("夯实"),
                               QStringLiteral("松填")};

ToolField field(const char *key, const char *label, FieldRole role = FieldRole::Length)
{
    return {QString::fromUtf8(key), QString::fromUtf8(label), role};
}

// Values and rows of rows written by an existing calculator: each value is what its formula gives.
ToolOutcome fromRows(QVector<DraftRow> rows, const QString &part)
{
    ToolOutcome out;
    for (DraftRow &r : rows) {
        long double v = 0;
        if (!DraftFormula::evaluate(r.formula, &v)) {
            out = {};
            out.problem = QStringLiteral("无法计算");
            return out;
        }
        r.part = part;
        out.rows.append(r);
        out.values.append(v);
    }
    return out;
}

ToolOutcome refused(const QString &field, const QString &why)
{
    ToolOutcome out;
    out.problem = why;
    out.problemField = field;
    return out;
}

// The first field of keys whose text is not a usable number, as an outcome; nothing when all are.
std::optional<ToolOutcome> checkNumbers(const QHash<QString, QString> &texts, const QStringList &keys,
                                        bool negativeAllowed)
{
    for (const QString &k : keys) {
        const QString problem = CalcFormat::inputProblem(texts.value(k), negativeAllowed);
        if (!problem.isEmpty())
            return refused(k, problem);
    }
    return std::nullopt;
}
} // namespace

QStringList CalculatorCatalog::kinds()
{
    return ComponentCalc::components() + QStringList{kPipes, kEarthwork, kPile, kSoil, kRoad};
}

QVector<ToolField> CalculatorCatalog::fields(const QString &kind)
{
    if (kind == kPipes)
        return PipeInsulationCalc::fields();
    if (kind == kEarthwork)
        return {field("C", "工作面宽(m)"), field("H", "挖土深度(m)"), field("Hs", "湿土深度(m)", FieldRole::Optional),
                field("L", "坑底长度(m)", FieldRole::Optional), field("B", "坑底宽度(m)", FieldRole::Optional),
                field("R", "坑底半径(m)，给出时为圆形基坑", FieldRole::Optional), field("K", "放坡系数")};
    if (kind == kPile)
        return {field("N", "桩数(根)"), field("d", "桩径(m)"), field("L", "有效桩长(m)"), field("Lj", "加灌长度(m)"),
                field("Lr", "入岩桩长度(m)", FieldRole::Optional), field("Hd", "桩顶标高(m)", FieldRole::Optional),
                field("Hg", "自然地坪标高(m)", FieldRole::Optional)};
    if (kind == kSoil)
        return {field("天然", "天然密实度体积(m3)", FieldRole::Optional), field("虚方", "虚方体积(m3)", FieldRole::Optional),
                field("夯实", "夯实后体积(m3)", FieldRole::Optional), field("松填", "松填体积(m3)", FieldRole::Optional),
                field("地区", "折算系数表：全国通用 天津08房修 广东 山西", FieldRole::Optional)};
    if (kind == kRoad)
        return {field("R", "转角半径R(m)"), field("a", "中心角a(°)，给出时为斜交", FieldRole::Optional)};
    return ComponentCalc::fields(kind);
}

ToolOutcome CalculatorCatalog::compute(const QString &kind, const QHash<QString, QString> &texts, const QString &part)
{
    const auto text = [&](const char *key) { return texts.value(QString::fromUtf8(key)); };
    const auto number = [&](const char *key) { return CalcFormat::readNumber(text(key)); };
    if (kind == kPipes) {
        return PipeInsulationCalc::compute({text("DN"), text("D"), text("L"), text("d")}, part);
    }
    if (kind == kEarthwork) {
        if (auto bad = checkNumbers(texts, {"C", "H", "Hs", "L", "B", "R", "K"}, false))
            return *bad;
        EarthworkCalc::Input in;
        in.workingWidth = number("C");
        in.depth = number("H");
        in.wetDepth = number("Hs");
        in.length = number("L");
        in.width = number("B");
        in.radius = number("R");
        in.slope = number("K");
        in.shape = text("R").trimmed().isEmpty() ? EarthworkCalc::Shape::Rectangular : EarthworkCalc::Shape::Round;
        if (in.wetDepth > in.depth)
            return refused(QStringLiteral("Hs"), QStringLiteral("湿土深度大于挖土深度"));
        return fromRows(EarthworkCalc::draftRows(in, EarthworkCalc::compute(in)), part);
    }
    if (kind == kPile) {
        if (auto bad = checkNumbers(texts, {"N", "d", "L", "Lj", "Lr"}, false))
            return *bad;
        if (auto bad = checkNumbers(texts, {"Hd", "Hg"}, true))
            return *bad;
        const PileCalc::Fields f{text("N"), text("d"), text("L"), text("Lj"), text("Lr"), text("Hd"), text("Hg")};
        if (CalcFormat::readNumber(PileCalc::fillDepth(f.topElevation, f.groundElevation, f.extraPour)) < 0)
            return refused(QStringLiteral("Hd"), QStringLiteral("桩孔填土深度为负数：请检查桩顶标高、自然地坪标高和加灌长度"));
        return fromRows(PileCalc::draftRows(f), part);
    }
    if (kind == kSoil) {
        int from = -1;
        for (int s = 0; s < kSoilKeys.size(); ++s) {
            if (texts.value(kSoilKeys[s]).trimmed().isEmpty())
                continue;
            if (from >= 0)
                return refused(kSoilKeys[s], QStringLiteral("只能给出一种体积"));
            from = s;
        }
        if (from < 0)
            return refused(kSoilKeys[0], QStringLiteral("请给出一种体积"));
        if (auto bad = checkNumbers(texts, {kSoilKeys[from]}, false))
            return *bad;
        const QString regionText = text("地区").trimmed();
        int region = regionText.isEmpty() ? 0 : int(SoilConversion::regions().indexOf(regionText));
        if (region < 0)
            return refused(QStringLiteral("地区"), QStringLiteral("没有这个地区"));
        return fromRows(SoilConversion::draftRows(from, texts.value(kSoilKeys[from]),
                                                  SoilConversion::table(region)[from]),
                        part);
    }
    if (kind == kRoad) {
        if (auto bad = checkNumbers(texts, {"R"}, false))
            return *bad;
        const bool oblique = !text("a").trimmed().isEmpty();
        if (oblique) {
            const QString problem = RoadCornerCalc::angleProblem(text("a"));
            if (!problem.isEmpty())
                return refused(QStringLiteral("a"), problem);
        }
        return fromRows(RoadCornerCalc::draftRows(oblique, text("R"), text("a")), part);
    }
    return ComponentCalc::compute(kind, texts, part);
}

} // namespace calvex
