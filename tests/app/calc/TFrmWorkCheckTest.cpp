// The document check window: the counts and coloured lines of the active document, written once when
// the window is created; showing it again only restores it.
#include "support/TestRegistry.h"

#include "SheetWindowFixture.h"
#include "app/calc/TFrmWorkCheck.h"

#include <QTextBlock>
#include <QTextEdit>

using namespace calvex;
using namespace calvex::test;

namespace {

struct Line {
    QString text;
    QColor colour;
};

QList<Line> linesOf(const QTextEdit *box)
{
    QList<Line> lines;
    for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next()) {
        QColor colour = b.charFormat().foreground().color();
        if (b.begin() != b.end())
            colour = b.begin().fragment().charFormat().foreground().color();
        lines.append({b.text(), colour});
    }
    return lines;
}

} // namespace

class TFrmWorkCheckTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { delete TFrmWorkCheck::instance(); }

    void reportsCountsInColour()
    {
        SheetWindow w;
        w.s.setRowCount(21); // 20 data rows
        for (int row : {2, 5, 9})
            w.put(Col::Variable, row, QStringLiteral("V%1").arg(row));
        w.put(Col::Kind, 12, QStringLiteral("SUB"));
        w.put(Col::Kind, 13, QStringLiteral("sub")); // the kinds are matched exactly
        for (int row : {4, 17})
            w.put(Col::Quantity, row, QStringLiteral("公式错误"));
        w.put(Col::Quantity, 18, QStringLiteral("公式错误 ")); // so is the error text

        TFrmWorkCheck *window = TFrmWorkCheck::showFor(nullptr, w.link());
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("文档检查"));
        QVERIFY(window->RichEditInfo->isReadOnly());
        const QColor plain = window->RichEditInfo->palette().color(QPalette::Text);
        const QList<Line> lines = linesOf(window->RichEditInfo);
        const QList<Line> expected{
            {QString(), plain},
            {QStringLiteral("━━━ 当前文档检查信息：━━━ "), plain},
            {QStringLiteral("总行数：20行"), QColor(0, 0, 255)},
            {QStringLiteral("变量数：3个"), QColor(0, 128, 0)},
            {QStringLiteral("SUB汇总数：1个"), QColor(0, 128, 0)},
            {QStringLiteral("公式错误数：2行"), QColor(255, 0, 0)},
        };
        QCOMPARE(lines.size(), expected.size());
        for (int i = 0; i < lines.size(); ++i) {
            QCOMPARE(lines[i].text, expected[i].text);
            if (!lines[i].text.isEmpty())
                QCOMPARE(lines[i].colour, expected[i].colour);
        }

        saveShot(window, QStringLiteral("WorkCheck"));

        // Shown again: the same window, not refreshed.
        w.put(Col::Variable, 3, QStringLiteral("W"));
        window->showMinimized();
        QCOMPARE(TFrmWorkCheck::showFor(nullptr, w.link()), window);
        QVERIFY(!(window->windowState() & Qt::WindowMinimized));
        QCOMPARE(linesOf(window->RichEditInfo)[3].text, QStringLiteral("变量数：3个"));
    }

    void subtotalLinesOnlyAboveZero()
    {
        SheetWindow w;
        w.s.setRowCount(6);
        w.put(Col::Kind, 1, QStringLiteral("SUN"));
        w.put(Col::Kind, 2, QStringLiteral("SUJ"));
        w.put(Col::Kind, 3, QStringLiteral("SUN"));
        TFrmWorkCheck *window = TFrmWorkCheck::showFor(nullptr, w.link());
        QVERIFY(window);
        QStringList texts;
        for (const Line &line : linesOf(window->RichEditInfo))
            texts << line.text;
        QCOMPARE(texts, (QStringList{QString(), QStringLiteral("━━━ 当前文档检查信息：━━━ "), QStringLiteral("总行数：5行"),
                                     QStringLiteral("变量数：0个"), QStringLiteral("SUJ汇总数：1个"),
                                     QStringLiteral("SUN汇总数：2个"), QStringLiteral("公式错误数：0行")}));
    }

    void nothingWithoutDocument()
    {
        QVERIFY(!TFrmWorkCheck::showFor(nullptr, ActiveSheetLink{}));
        QVERIFY(!TFrmWorkCheck::instance());
    }
};

CALVEX_TEST(TFrmWorkCheckTest)
#include "TFrmWorkCheckTest.moc"
