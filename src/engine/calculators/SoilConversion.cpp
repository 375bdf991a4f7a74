/*
 * Converts a soil volume between four states. table gives a region's factor texts, indexed like
 * regions(); draftRows writes one row for each state other than the source, in targets order, each
 * multiplying the volume by the factor text the caller passes for that target.
 */
#include "engine/calculators/SoilConversion.h"

#include "engine/calculators/CalcFormat.h"

namespace calvex {

QStringList SoilConversion::regions()
{
    return {QStringLiteral("全国通用"), QStringLiteral("天津08房修"), QStringLiteral("广东"),
            QStringLiteral("山西")};
}

QVector<QStringList> SoilConversion::table(int region)
{
    // Rows 1 and 2 are shared by the nation-wide, Tianjin and Guangdong rules.
    const QStringList natural{"1", "1.3", "0.87", "1.08"};
    const QStringList loose{"0.77", "1", "0.67", "0.83"};
    // Region indexes follow regions(); 0 and any index outside 1..3 get the nation-wide table.
    switch (region) {
    case 1:
        return {natural, loose, {"1.15", "1.49", "1", "1.24"}, {"0.93", "1.2", "0.81", "1"}};
    case 2:
        return {natural, loose, {"1.15", "1.49", "1", "1.25"}, {"0.93", "1.2", "0.81", "1"}};
    case 3:
        return {{"1", "1.25", "0.87", "1.08"},
                {"0.8", "1", "0.7", "0.86"},
                {"1.15", "1.44", "1", "1.24"},
                {"0.93", "1.16", "0.81", "1"}};
    default:
        return {natural, loose, {"1.15", "1.5", "1", "1.25"}, {"0.92", "1.2", "0.8", "1"}};
    }
}

QVector<int> SoilConversion::targets(int from)
{
    QVector<int> order;
    // States come in ascending order with from skipped: from 1 gives 0, 2, 3, and a from outside
    // 0..3 gives all four.
    for (int s = 0; s < kStates; ++s)
        if (s != from)
            order.append(s);
    return order;
}

QString SoilConversion::convert(const QString &volume, const QString &factor)
{
    // Example: 100 of natural soil with factor 1.3 gives "130".
    return CalcFormat::formatFloat(CalcFormat::readNumber(factor) * CalcFormat::readNumber(volume),
                                   QStringLiteral("0.###"));
}

QString SoilConversion::stateName(int state)
{
    static const QStringList names = {QStringLiteral("天然密实度体积"), QStringLiteral("虚方体积"),
                                      QStringLiteral("夯实后体积"), QStringLiteral("松填体积")};
    // value() gives an empty name for a state outside 0..3.
    return names.value(state);
}

QVector<DraftRow> SoilConversion::draftRows(int from, const QString &volume, const QStringList &factors)
{
    QVector<DraftRow> rows;
    for (int to : targets(from)) {
        // A missing factor reads as empty text and so converts to 0.
        const QString factor = factors.value(to);
        const QString formula = QStringLiteral("%1[%2]×%3[折算系数]")
                                    .arg(DraftFormula::figure(volume), stateName(from), DraftFormula::figure(factor));
        rows.append({stateName(to), DraftFormula::showing(formula, convert(volume, factor), 3), QStringLiteral("m3")});
    }
    return rows;
}

} // namespace calvex
