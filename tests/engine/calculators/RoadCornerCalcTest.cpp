// Road-corner area and kerb length.
#include "engine/calculators/RoadCornerCalc.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace calvex;

class RoadCornerCalcTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void corner_data()
    {
        QTest::addColumn<bool>("oblique");
        QTest::addColumn<QString>("radius");
        QTest::addColumn<QString>("angle");
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("length");
        QTest::newRow("right angle") << false << "10" << "" << "21.46" << "15.708";
        QTest::newRow("right angle ignores angle") << false << "10" << "60" << "21.46" << "15.708";
        QTest::newRow("oblique 90") << true << "10" << "90" << "21.43" << "15.705";
        QTest::newRow("oblique 60") << true << "10" << "60" << "5.355" << "10.47";
        QTest::newRow("empty") << false << "" << "" << "0" << "0";
        QTest::newRow("oblique no angle") << true << "10" << "" << "0" << "0";
    }
    void corner()
    {
        QFETCH(bool, oblique);
        QFETCH(QString, radius);
        QFETCH(QString, angle);
        QTEST(RoadCornerCalc::area(oblique, radius, angle), "area");
        QTEST(RoadCornerCalc::length(oblique, radius, angle), "length");
    }
};

CALVEX_TEST(RoadCornerCalcTest)
#include "RoadCornerCalcTest.moc"
