// Bored pile quantities.
#include "engine/calculators/CalcFormat.h"
#include "engine/calculators/PileCalc.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace calvex;

class PileCalcTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void quantities_data()
    {
        QTest::addColumn<QString>("n");
        QTest::addColumn<QString>("d");
        QTest::addColumn<QString>("l");
        QTest::addColumn<QString>("lj");
        QTest::addColumn<QString>("lr");
        QTest::addColumn<QString>("et");
        QTest::addColumn<QString>("eg");
        QTest::addColumn<QString>("hf");
        QTest::addColumn<QString>("bored");
        QTest::addColumn<QString>("core");
        QTest::addColumn<QString>("fill");
        QTest::addColumn<QString>("rock");
        QTest::newRow("worked example") << "10" << "0.8" << "20" << "0.5" << "2" << "2.5" << "0.3"
                                        << "1.7" << "111.59" << "103.044" << "8.545" << "10.053";
        QTest::newRow("no elevations") << "10" << "0.8" << "20" << "0.5" << "" << "" << ""
                                       << "-0.5" << "100.531" << "103.044" << "-2.513" << "0";
        QTest::newRow("empty form") << "" << "" << "" << "" << "" << "" << ""
                                    << "0" << "0" << "0" << "0" << "0";
        QTest::newRow("non-numbers count as 0") << "x" << "0.8" << "20" << "a" << "b" << "c" << "d"
                                                << "0" << "0" << "0" << "0" << "0";
        // Hf shows as 1 and the volumes use that text, not 1.0004.
        QTest::newRow("fill depth read back rounded") << "1000" << "0.8" << "0" << "0" << "" << "1.0004" << "0"
                                                      << "1" << "502.656" << "0" << "502.656" << "0";
    }
    void quantities()
    {
        QFETCH(QString, n);
        QFETCH(QString, d);
        QFETCH(QString, l);
        QFETCH(QString, lj);
        QFETCH(QString, lr);
        QFETCH(QString, et);
        QFETCH(QString, eg);
        const QString hf = PileCalc::fillDepth(et, eg, lj);
        QTEST(hf, "hf");
        QTEST(PileCalc::boredVolume(n, d, l, lj, hf), "bored");
        QTEST(PileCalc::coreConcrete(n, d, l, lj), "core");
        QTEST(PileCalc::backfill(n, d, hf), "fill");
        QTEST(PileCalc::rockSocket(n, d, lr), "rock");
    }

    void areaUsesFourDecimalPi()
    {
        const QString picture = QStringLiteral("0.##########");
        QCOMPARE(CalcFormat::formatFloat(PileCalc::area(0.8L), picture), QStringLiteral("0.502656"));
        QCOMPARE(CalcFormat::formatFloat(PileCalc::area(2), picture), QStringLiteral("3.1416"));
    }
};

CALVEX_TEST(PileCalcTest)
#include "PileCalcTest.moc"
