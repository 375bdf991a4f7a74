// Soil volume conversion tables and arithmetic.
#include "engine/calculators/SoilConversion.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace calvex;

class SoilConversionTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void convert_data()
    {
        QTest::addColumn<int>("region");
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("volume");
        QTest::addColumn<QStringList>("expected"); // the other three states in writing order
        QTest::newRow("natural 100") << 0 << int(SoilConversion::Natural) << "100"
                                     << QStringList{"130", "87", "108"};
        QTest::newRow("compacted 10") << 0 << int(SoilConversion::Compacted) << "10"
                                      << QStringList{"11.5", "15", "12.5"};
        QTest::newRow("loose 1.2345") << 0 << int(SoilConversion::Loose) << "1.2345"
                                      << QStringList{"0.951", "0.827", "1.025"};
        QTest::newRow("cleared field") << 0 << int(SoilConversion::LooseFill) << ""
                                       << QStringList{"0", "0", "0"};
        QTest::newRow("shanxi loose fill") << 3 << int(SoilConversion::LooseFill) << "100"
                                           << QStringList{"93", "116", "81"};
        QTest::newRow("tianjin compacted") << 1 << int(SoilConversion::Compacted) << "100"
                                           << QStringList{"115", "149", "124"};
        QTest::newRow("guangdong compacted") << 2 << int(SoilConversion::Compacted) << "100"
                                             << QStringList{"115", "149", "125"};
    }
    void convert()
    {
        QFETCH(int, region);
        QFETCH(int, from);
        QFETCH(QString, volume);
        QFETCH(QStringList, expected);
        const QVector<QStringList> table = SoilConversion::table(region);
        QStringList got;
        for (int to : SoilConversion::targets(from))
            got << SoilConversion::convert(volume, table[from][to]);
        QCOMPARE(got, expected);
    }

    void writingOrder()
    {
        QCOMPARE(SoilConversion::targets(0), (QVector<int>{1, 2, 3}));
        QCOMPARE(SoilConversion::targets(1), (QVector<int>{0, 2, 3}));
        QCOMPARE(SoilConversion::targets(2), (QVector<int>{0, 1, 3}));
        QCOMPARE(SoilConversion::targets(3), (QVector<int>{0, 1, 2}));
    }

    // Every table is 4 x 4 with "1" on the diagonal; the first two rows of the Tianjin and
    // Guangdong tables are the nation-wide ones.
    void tablesAreWellFormed()
    {
        QCOMPARE(SoilConversion::regions().size(), 4);
        for (int region = 0; region < 4; ++region) {
            const auto t = SoilConversion::table(region);
            QCOMPARE(t.size(), 4);
            for (int s = 0; s < 4; ++s) {
                QCOMPARE(t[s].size(), 4);
                QCOMPARE(t[s][s], QStringLiteral("1"));
            }
        }
        for (int region : {1, 2}) {
            QCOMPARE(SoilConversion::table(region)[0], SoilConversion::table(0)[0]);
            QCOMPARE(SoilConversion::table(region)[1], SoilConversion::table(0)[1]);
        }
        QCOMPARE(SoilConversion::table(3)[1], (QStringList{"0.8", "1", "0.7", "0.86"}));
    }

    void nonNumericFactorCountsAsZero()
    {
        QCOMPARE(SoilConversion::convert(QStringLiteral("100"), QStringLiteral("x")), QStringLiteral("0"));
    }
};

CALVEX_TEST(SoilConversionTest)
#include "SoilConversionTest.moc"
