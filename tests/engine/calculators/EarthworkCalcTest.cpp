// Pit volumes and the slope proposal of the earthwork calculator.
#include "engine/calculators/EarthworkCalc.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace calvex;
using Shape = EarthworkCalc::Shape;

class EarthworkCalcTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void volumes_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<double>("b");
        QTest::addColumn<double>("l");
        QTest::addColumn<double>("r");
        QTest::addColumn<double>("c");
        QTest::addColumn<double>("k");
        QTest::addColumn<double>("h");
        QTest::addColumn<double>("hs");
        QTest::addColumn<QString>("volume");
        QTest::addColumn<QString>("wet");
        QTest::addColumn<QString>("dry");
        const int rect = int(Shape::Rectangular);
        const int round = int(Shape::Round);
        QTest::newRow("worked example") << rect << 2.0 << 3.0 << 0.0 << 0.3 << 0.5 << 1.5 << 0.0
                                        << "22.14000" << "0.00000" << "22.14000";
        QTest::newRow("wet equals depth") << rect << 2.0 << 3.0 << 0.0 << 0.3 << 0.5 << 1.5 << 1.5
                                          << "22.14000" << "22.14000" << "0.00000";
        QTest::newRow("wet deeper than pit") << rect << 1.0 << 1.0 << 0.0 << 0.0 << 0.0 << 1.0 << 2.0
                                             << "1.00000" << "2.00000" << "-1.00000";
        QTest::newRow("empty form") << rect << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0
                                    << "0.00000" << "0.00000" << "0.00000";
        // The dry volume is the difference of the rounded texts (0.99999), not of the exact
        // volumes (0.999998, which would show as 1.00000).
        QTest::newRow("dry from rounded texts") << rect << 1.0 << 1.0 << 0.0 << 0.0 << 0.0 << 1.000004 << 0.000006
                                                << "1.00000" << "0.00001" << "0.99999";
        QTest::newRow("round plain cylinder") << round << 0.0 << 0.0 << 1.0 << 0.0 << 0.0 << 2.0 << 1.0
                                              << "6.28319" << "3.14159" << "3.14160";
        QTest::newRow("round sloped") << round << 9.0 << 9.0 << 1.0 << 0.5 << 0.5 << 2.0 << 0.0
                                      << "25.65634" << "0.00000" << "25.65634";
        // Round pit ignores length and width; the rectangular pit ignores the radius.
        QTest::newRow("rect ignores radius") << rect << 1.0 << 2.0 << 5.0 << 0.0 << 0.0 << 3.0 << 0.0
                                             << "6.00000" << "0.00000" << "6.00000";
    }
    void volumes()
    {
        QFETCH(int, shape);
        QFETCH(double, b);
        QFETCH(double, l);
        QFETCH(double, r);
        QFETCH(double, c);
        QFETCH(double, k);
        QFETCH(double, h);
        QFETCH(double, hs);
        EarthworkCalc::Input in;
        in.shape = Shape(shape);
        in.width = b;
        in.length = l;
        in.radius = r;
        in.workingWidth = c;
        in.slope = k;
        in.depth = h;
        in.wetDepth = hs;
        const EarthworkCalc::Result res = EarthworkCalc::compute(in);
        QTEST(res.volume, "volume");
        QTEST(res.wetVolume, "wet");
        QTEST(res.dryVolume, "dry");
    }

    // Negative slopes make negative bases inside the powers; they are plain products.
    void negativeBasesAllowed()
    {
        EarthworkCalc::Input in;
        in.width = 1;
        in.length = 1;
        in.slope = -3;
        in.depth = 1;
        // (1 - 3)(1 - 3)·1 + 9/3 = 4 + 3
        QCOMPARE(EarthworkCalc::compute(in).volume, QStringLiteral("7.00000"));
    }

    void slope_data()
    {
        QTest::addColumn<double>("depth");
        QTest::addColumn<int>("soilClass");
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("expected"); // "keep" when the fields keep their text
        QTest::newRow("shallow, nothing chosen") << 1.0 << -1 << -1 << "0.00";
        QTest::newRow("shallow any class") << 1.0 << 2 << 1 << "0.00";
        QTest::newRow("1.2 is shallow") << 1.2 << 1 << 0 << "0.00";
        QTest::newRow("I-II hand") << 1.3 << 0 << 0 << "0.5";
        QTest::newRow("I-II machine on edge") << 1.3 << 0 << 1 << "0.75";
        QTest::newRow("I-II machine in pit") << 1.5 << 0 << 2 << "0.33";
        QTest::newRow("III at 1.3 keeps") << 1.3 << 1 << 0 << "keep";
        QTest::newRow("III hand") << 1.6 << 1 << 0 << "0.33";
        QTest::newRow("III edge at 2") << 2.0 << 1 << 1 << "0.5";
        QTest::newRow("III in pit") << 1.8 << 1 << 2 << "0.25";
        QTest::newRow("I-II deeper than 1.5 keeps") << 1.6 << 0 << 0 << "keep";
        QTest::newRow("IV hand") << 2.5 << 2 << 0 << "0.25";
        QTest::newRow("IV edge") << 2.5 << 2 << 1 << "0.33";
        QTest::newRow("IV in pit") << 3.0 << 2 << 2 << "0.1";
        QTest::newRow("IV at 2 keeps") << 2.0 << 2 << 0 << "keep";
        QTest::newRow("III deeper than 2 keeps") << 2.5 << 1 << 0 << "keep";
        QTest::newRow("no method keeps") << 1.3 << 0 << -1 << "keep";
        QTest::newRow("no class keeps") << 1.3 << -1 << 0 << "keep";
    }
    void slope()
    {
        QFETCH(double, depth);
        QFETCH(int, soilClass);
        QFETCH(int, method);
        QFETCH(QString, expected);
        const auto proposal = EarthworkCalc::proposeSlope(depth, soilClass, method);
        QCOMPARE(proposal.value_or(QStringLiteral("keep")), expected);
    }
};

CALVEX_TEST(EarthworkCalcTest)
#include "EarthworkCalcTest.moc"
