// Moving books, chapters, sections and items of a quota library: legal moves give the expected order,
// keep every item under a section and survive the library sheet; illegal ones change nothing.
#include "support/TestRegistry.h"

#include "engine/quota/QuotaCatalogue.h"

#include <QTest>

using namespace calvex;

namespace {
// "#甲" a book, "*一" a chapter, "**1" a section, anything else an item's code.
QuotaCatalogue parse(const QString &text)
{
    QuotaCatalogue c;
    for (const QString &t : text.split(u' ', Qt::SkipEmptyParts)) {
        if (t.startsWith(QLatin1String("**")))
            c.lines.append({QuotaLine::Section, {}, t.mid(2), {}, {}});
        else if (t.startsWith(u'*'))
            c.lines.append({QuotaLine::Chapter, {}, t.mid(1), {}, {}});
        else if (t.startsWith(u'#'))
            c.lines.append({QuotaLine::Book, {}, t.mid(1), {}, {}});
        else
            c.lines.append({QuotaLine::Item, t, QStringLiteral("子目") + t, QStringLiteral("m3"), QStringLiteral("1")});
    }
    return c;
}

QString print(const QuotaCatalogue &c)
{
    QStringList out;
    for (const QuotaLine &l : c.lines)
        out << (l.kind == QuotaLine::Item ? l.code : QuotaCatalogue::marker(l.kind) + l.name);
    return out.join(u' ');
}

int indexOf(const QuotaCatalogue &c, const QString &token)
{
    for (int i = 0; i < c.lines.size(); ++i) {
        const QuotaLine &l = c.lines[i];
        if ((l.kind == QuotaLine::Item ? l.code : QuotaCatalogue::marker(l.kind) + l.name) == token)
            return i;
    }
    return -1;
}

const QString kLibrary = QStringLiteral("#甲 **甲节 a0 *一 **1 a1 a2 **2 b1 *二 **3 c1 #乙 *三 **4 d1");
} // namespace

class QuotaCatalogueMoveTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void move_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("onto");
        QTest::addColumn<int>("place");
        QTest::addColumn<QString>("expected"); // empty: refused

        const int before = int(QuotaCatalogue::Place::Before), after = int(QuotaCatalogue::Place::After),
                  into = int(QuotaCatalogue::Place::Into);
        QTest::newRow("item into another section") << "a1" << "**3" << into
            << "#甲 **甲节 a0 *一 **1 a2 **2 b1 *二 **3 c1 a1 #乙 *三 **4 d1";
        QTest::newRow("item into a section of another book") << "d1" << "**1" << into
            << "#甲 **甲节 a0 *一 **1 a1 a2 d1 **2 b1 *二 **3 c1 #乙 *三 **4";
        QTest::newRow("section into another chapter") << "**1" << "*二" << into
            << "#甲 **甲节 a0 *一 **2 b1 *二 **3 c1 **1 a1 a2 #乙 *三 **4 d1";
        QTest::newRow("section into a book goes before its chapters") << "**4" << "#甲" << into
            << "#甲 **甲节 a0 **4 d1 *一 **1 a1 a2 **2 b1 *二 **3 c1 #乙 *三";
        QTest::newRow("chapter into another book") << "*一" << "#乙" << into
            << "#甲 **甲节 a0 *二 **3 c1 #乙 *三 **4 d1 *一 **1 a1 a2 **2 b1";
        QTest::newRow("section before its sibling") << "**2" << "**1" << before
            << "#甲 **甲节 a0 *一 **2 b1 **1 a1 a2 *二 **3 c1 #乙 *三 **4 d1";
        QTest::newRow("item before its sibling") << "a2" << "a1" << before
            << "#甲 **甲节 a0 *一 **1 a2 a1 **2 b1 *二 **3 c1 #乙 *三 **4 d1";
        QTest::newRow("book before the first book") << "#乙" << "#甲" << before
            << "#乙 *三 **4 d1 #甲 **甲节 a0 *一 **1 a1 a2 **2 b1 *二 **3 c1";
        QTest::newRow("chapter after a chapter of another book") << "*一" << "*三" << after
            << "#甲 **甲节 a0 *二 **3 c1 #乙 *三 **4 d1 *一 **1 a1 a2 **2 b1";
        QTest::newRow("item after an item of another section") << "c1" << "a1" << after
            << "#甲 **甲节 a0 *一 **1 a1 c1 a2 **2 b1 *二 **3 #乙 *三 **4 d1";
        QTest::newRow("dropped where it is") << "**1" << "**2" << before << kLibrary;

        QTest::newRow("item onto a book") << "a1" << "#乙" << into << "";
        QTest::newRow("item onto a chapter") << "a1" << "*二" << into << "";
        QTest::newRow("item onto an item") << "a1" << "c1" << into << "";
        QTest::newRow("book into a section") << "#乙" << "**1" << into << "";
        QTest::newRow("book into a book") << "#乙" << "#甲" << into << "";
        QTest::newRow("chapter into a section") << "*二" << "**4" << into << "";
        QTest::newRow("chapter into its own section") << "*一" << "**1" << into << "";
        QTest::newRow("section beside a chapter") << "**1" << "*二" << before << "";
        QTest::newRow("item beside a section") << "a1" << "**3" << after << "";
        QTest::newRow("onto itself") << "**1" << "**1" << into << "";
    }

    void move()
    {
        QFETCH(QString, what);
        QFETCH(QString, onto);
        QFETCH(int, place);
        QFETCH(QString, expected);
        QuotaCatalogue c = parse(kLibrary);
        const int line = indexOf(c, what), target = indexOf(c, onto);
        QVERIFY(line >= 0 && target >= 0);
        const int at = c.move(line, target, QuotaCatalogue::Place(place));
        if (expected.isEmpty()) {
            QCOMPARE(at, -1);
            QCOMPARE(print(c), kLibrary);
            return;
        }
        QCOMPARE(print(c), expected);
        QCOMPARE(at, indexOf(c, what));
        // Every item still under a section, and the library sheet reads the same order back.
        QVERIFY(c.check().isEmpty());
        QCOMPARE(print(QuotaCatalogue::fromSheet(c.toSheet())), expected);
    }

    void moveAmongSiblings_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("expected"); // empty: it stays
        QTest::newRow("section up") << "**2" << true << "#甲 **甲节 a0 *一 **2 b1 **1 a1 a2 *二 **3 c1 #乙 *三 **4 d1";
        QTest::newRow("item down") << "a1" << false << "#甲 **甲节 a0 *一 **1 a2 a1 **2 b1 *二 **3 c1 #乙 *三 **4 d1";
        QTest::newRow("chapter down past a whole chapter") << "*一" << false
            << "#甲 **甲节 a0 *二 **3 c1 *一 **1 a1 a2 **2 b1 #乙 *三 **4 d1";
        QTest::newRow("book up") << "#乙" << true << "#乙 *三 **4 d1 #甲 **甲节 a0 *一 **1 a1 a2 **2 b1 *二 **3 c1";
        QTest::newRow("first section of a chapter") << "**1" << true << "";
        QTest::newRow("last item of a section") << "a2" << false << "";
        QTest::newRow("last chapter of a book") << "*二" << false << "";
        QTest::newRow("section of a book above its chapters") << "**甲节" << false << "";
        QTest::newRow("first book") << "#甲" << true << "";
        QTest::newRow("last book") << "#乙" << false << "";
    }

    void moveAmongSiblings()
    {
        QFETCH(QString, what);
        QFETCH(bool, up);
        QFETCH(QString, expected);
        QuotaCatalogue c = parse(kLibrary);
        const int at = up ? c.moveUp(indexOf(c, what)) : c.moveDown(indexOf(c, what));
        if (expected.isEmpty()) {
            QCOMPARE(at, -1);
            QCOMPARE(print(c), kLibrary);
        } else {
            QCOMPARE(print(c), expected);
            QCOMPARE(at, indexOf(c, what));
        }
    }
};

CALVEX_TEST(QuotaCatalogueMoveTest)
#include "QuotaCatalogueMoveTest.moc"
