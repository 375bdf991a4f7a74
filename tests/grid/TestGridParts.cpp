// The grid's building blocks: row offsets (AxisLayout) and the plain-text clipboard form.
#include "grid/AxisLayout.h"
#include "grid/GridClipboard.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace calvex;

Q_DECLARE_METATYPE(std::vector<int>)

class TestGridParts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void indexAtSkipsHiddenRows_data()
    {
        QTest::addColumn<std::vector<int>>("sizes");
        QTest::addColumn<qint64>("pos");
        QTest::addColumn<int>("index");
        const std::vector<int> plain{20, 19, 19, 19};
        QTest::newRow("first pixel") << plain << qint64(0) << 0;
        QTest::newRow("last pixel of first") << plain << qint64(19) << 0;
        QTest::newRow("second") << plain << qint64(20) << 1;
        QTest::newRow("past the end") << plain << qint64(77) << 4;
        QTest::newRow("negative") << plain << qint64(-5) << 0;
        const std::vector<int> hidden{20, 0, 0, 19, 0, 19};
        QTest::newRow("hidden rows skipped") << hidden << qint64(20) << 3;
        QTest::newRow("hidden between") << hidden << qint64(39) << 5;
        QTest::newRow("all hidden tail") << std::vector<int>{10, 0, 0} << qint64(10) << 3;
    }
    void indexAtSkipsHiddenRows()
    {
        QFETCH(std::vector<int>, sizes);
        QFETCH(qint64, pos);
        QFETCH(int, index);
        AxisLayout axis;
        axis.reset(sizes);
        QCOMPARE(axis.indexAt(pos), index);
        // The index found always holds pos.
        if (index < axis.count()) {
            QVERIFY(axis.offset(index) <= pos || pos < 0);
            QVERIFY(axis.offset(index + 1) > pos);
        }
    }

    void offsetsFollowSizeChanges()
    {
        AxisLayout axis;
        std::vector<int> sizes(100000, 19);
        axis.reset(sizes);
        QCOMPARE(axis.total(), qint64(1900000));
        QCOMPARE(axis.offset(50000), qint64(950000));
        axis.setSize(10, 100);
        axis.setSize(99999, 0);
        QCOMPARE(axis.offset(11), qint64(10 * 19 + 100));
        QCOMPARE(axis.total(), qint64(1900000 + 81 - 19));
        QCOMPARE(axis.indexAt(10 * 19 + 99), 10);
        QCOMPARE(axis.indexAt(10 * 19 + 100), 11);
        QCOMPARE(axis.indexAt(axis.total() - 1), 99998);
    }

    void clipboardRoundTrip_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::newRow("plain") << QList<QStringList>{{"a", "b"}, {"c", "d"}};
        QTest::newRow("empty cells") << QList<QStringList>{{"", "x", ""}, {"", "", ""}};
        QTest::newRow("tab and line break inside") << QList<QStringList>{{"a\tb", "line1\nline2"}};
        QTest::newRow("leading quote") << QList<QStringList>{{"\"quoted\" text", "2*3[\"wall\"]"}};
        QTest::newRow("chinese") << QList<QStringList>{{"混凝土", "2×3÷4"}};
    }
    void clipboardRoundTrip()
    {
        QFETCH(QList<QStringList>, rows);
        QCOMPARE(GridClipboard::fromText(GridClipboard::toText(rows)), rows);
    }

    void clipboardReadsForeignText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::newRow("unix line ends, no final break") << "1\t2\n3\t4" << QList<QStringList>{{"1", "2"}, {"3", "4"}};
        QTest::newRow("single value") << "12.5" << QList<QStringList>{{"12.5"}};
        QTest::newRow("quote not closed stays literal") << "\"abc\t1" << QList<QStringList>{{"\"abc", "1"}};
        QTest::newRow("quote inside text stays") << "a\"b\tc\r\n" << QList<QStringList>{{"a\"b", "c"}};
        QTest::newRow("quoted then more text is literal") << "\"a\"b\tc" << QList<QStringList>{{"\"a\"b", "c"}};
        QTest::newRow("empty") << "" << QList<QStringList>{};
    }
    void clipboardReadsForeignText()
    {
        QFETCH(QString, text);
        QFETCH(QList<QStringList>, rows);
        QCOMPARE(GridClipboard::fromText(text), rows);
    }
};

CALVEX_TEST(TestGridParts)
#include "TestGridParts.moc"
