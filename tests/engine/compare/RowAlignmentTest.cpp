// Aligning the rows of two drafts in order: a table of small cases written out by hand, and long
// drafts that go past the exact step's edit bound.
#include "engine/compare/RowAlignment.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace calvex;

namespace {
QVector<QString> keys(const QString &letters)
{
    QVector<QString> out;
    for (QChar c : letters)
        out.append(QString(c));
    return out;
}

// "a" for a pair, "-a" for a row only on the left, "+a" only on the right, joined by blanks.
QString written(const QVector<RowAlignment::Line> &lines, const QVector<QString> &left, const QVector<QString> &right)
{
    QStringList out;
    for (const RowAlignment::Line &l : lines) {
        if (l.left >= 0 && l.right >= 0)
            out << (left[l.left] == right[l.right] ? left[l.left] : left[l.left] + u'?' + right[l.right]);
        else if (l.left >= 0)
            out << u'-' + left[l.left];
        else
            out << u'+' + right[l.right];
    }
    return out.join(u' ');
}

// Every row of both sides on exactly one line, both sides in order, pairs only of equal keys.
bool wellFormed(const QVector<RowAlignment::Line> &lines, const QVector<QString> &left, const QVector<QString> &right)
{
    int nextLeft = 0, nextRight = 0;
    for (const RowAlignment::Line &l : lines) {
        if (l.left >= 0 && l.left != nextLeft++)
            return false;
        if (l.right >= 0 && l.right != nextRight++)
            return false;
        if (l.left >= 0 && l.right >= 0 && left[l.left] != right[l.right])
            return false;
        if (l.left < 0 && l.right < 0)
            return false;
    }
    return nextLeft == left.size() && nextRight == right.size();
}
} // namespace

class RowAlignmentTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void smallCases_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("expected");
        QTest::newRow("same") << "abc" << "abc" << "a b c";
        QTest::newRow("inserted at both ends") << "bcd" << "abcde" << "+a b c d +e";
        QTest::newRow("deleted block") << "abcdef" << "abf" << "a b -c -d -e f";
        QTest::newRow("inserted block") << "abf" << "abxyf" << "a b +x +y f";
        QTest::newRow("replaced row") << "abc" << "axc" << "a -b +x c";
        QTest::newRow("repeated keys paired in order") << "xaax" << "xaaax" << "x a a +a x";
        QTest::newRow("repeated key removed") << "aaa" << "aa" << "a a -a";
        // Pairing repeated keys by occurrence alone would pair the inserted a and lose x's partner.
        QTest::newRow("repeated key inserted ahead of its partner") << "pxaq" << "raxas" << "-p +r +a x a -q +s";
        QTest::newRow("moved row is deleted and added") << "abcd" << "bcda" << "-a b c d +a";
        QTest::newRow("all changed") << "abc" << "xyz" << "-a -b -c +x +y +z";
        QTest::newRow("empty left") << "" << "ab" << "+a +b";
        QTest::newRow("empty right") << "ab" << "" << "-a -b";
        QTest::newRow("both empty") << "" << "" << "";
    }
    void smallCases()
    {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(QString, expected);
        const QVector<QString> l = keys(left), r = keys(right);
        const QVector<RowAlignment::Line> lines = RowAlignment::align(l, r);
        QCOMPARE(written(lines, l, r), expected);
        QVERIFY(wellFormed(lines, l, r));
    }

    // Past the exact step's bound every unchanged row still keeps its partner.
    void manyEditsKeepEveryUnchangedRow()
    {
        QVector<QString> left, right;
        int kept = 0;
        for (int i = 0; i < 20000; ++i) {
            const QString key = QStringLiteral("row%1").arg(i);
            left.append(key);
            if (i % 10 == 3)
                continue; // deleted in the audited draft
            right.append(key);
            ++kept;
            if (i % 10 == 7)
                right.append(QStringLiteral("new%1").arg(i));
        }
        const QVector<RowAlignment::Line> lines = RowAlignment::align(left, right);
        QVERIFY(wellFormed(lines, left, right));
        int pairs = 0;
        for (const RowAlignment::Line &l : lines)
            pairs += l.left >= 0 && l.right >= 0;
        QCOMPARE(pairs, kept);
    }

    // Rows whose key repeats many times over a long stretch are paired in order, not all dropped.
    void longRepeatedKeysPairInOrder()
    {
        QVector<QString> left(5000, QStringLiteral("砖墙")), right(4000, QStringLiteral("砖墙"));
        // Different first and last rows, so that no common head or tail does the work.
        right.prepend(QStringLiteral("新"));
        left.append(QStringLiteral("旧尾"));
        right.append(QStringLiteral("新尾"));
        const QVector<RowAlignment::Line> lines = RowAlignment::align(left, right);
        QVERIFY(wellFormed(lines, left, right));
        int pairs = 0;
        for (const RowAlignment::Line &l : lines)
            pairs += l.left >= 0 && l.right >= 0;
        QCOMPARE(pairs, 4000);
    }
};

CALVEX_TEST(RowAlignmentTest)
#include "RowAlignmentTest.moc"
