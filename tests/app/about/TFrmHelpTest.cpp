// The help window (pages, single instance, printing as plain lines, to PDF without a printer), the
// about box and the two web links of the help menu.
#include "app/about/HelpLinks.h"
#include "app/about/PlainTextPrinter.h"
#include "app/about/TAboutBox.h"
#include "app/about/TFrmHelp.h"
#include "engine/config/IniFile.h"
#include "app/shell/MessageBoxes.h"
#include "support/PdfProbe.h"
#include "support/SmallDisk.h"
#include "support/TestRegistry.h"

#include <QDesktopServices>
#include <QFontMetricsF>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace calvex;

namespace {

class PdfHelp : public TFrmHelp {
public:
    QString pdf;

protected:
    bool hasPrinter() const override { return false; }
    QString choosePdfFile() override { return pdf; }
};

QStringList numberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("第%1行 SUM(a) 工程量").arg(i);
    return lines;
}

int pdfPageCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return int(QString::fromLatin1(file.readAll()).count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

} // namespace

// Takes the URLs the desktop would open in a browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl &url) { urls << url; }
};

class TFrmHelpTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pages()
    {
        TFrmHelp h;
        QCOMPARE(h.windowTitle(), QStringLiteral("帮助"));
        QCOMPARE(h.LabelHint->text(), QStringLiteral("可用PageUP和PageDowm、鼠标滚轮进行上下翻页。"));
        QCOMPARE(h.PageControl1->count(), 3);
        QCOMPARE(h.PageControl1->tabText(0), QStringLiteral("帮助(&H)"));
        QCOMPARE(h.PageControl1->tabText(1), QStringLiteral("约定计算规则(&S)"));
        QCOMPARE(h.PageControl1->tabText(2), QStringLiteral("更新说明(&U)"));
        QCOMPARE(h.BtnPrint->text(), QStringLiteral("打印(&P)"));
        QCOMPARE(h.BtnOK->text(), QStringLiteral("关闭(&C)"));
        for (QPlainTextEdit *memo : {h.MemoHelp, h.MemoRule, h.MemoUpdate})
            QVERIFY(memo->isReadOnly());
        // The guide numbers its functions; the rules cover every function the sheet knows.
        QVERIFY(h.MemoHelp->toPlainText().contains(QStringLiteral("\n1. ")));
        for (const char *word : {"SUMJA(L)", "SUMJ(L)", "SUMU(n)", "SUMD(n)", "SUM(X)", "SUB", "SUN", "SUJ[统筹小计]",
                                 "注释", "变量", "单位", "pi", "%"})
            QVERIFY2(h.MemoRule->toPlainText().contains(QString::fromUtf8(word)), word);
        QVERIFY(h.MemoUpdate->toPlainText().contains(QStringLiteral("V2.69")));
        h.PageControl1->setCurrentIndex(2);
        QCOMPARE(h.activeLines(), h.MemoUpdate->toPlainText().split(u'\n'));
    }

    // A second 帮助 restores the one window; closing it clears the reference.
    void singleInstance()
    {
        QWidget main;
        TFrmHelp::showHelp(&main);
        QPointer<TFrmHelp> first = TFrmHelp::instance();
        QVERIFY(first && first->isVisible());
        first->showMinimized();
        TFrmHelp::showHelp(&main);
        QCOMPARE(TFrmHelp::instance(), first.data());
        QVERIFY(!first->isMinimized());
        first->BtnOK->click();
        QTRY_VERIFY(!first);
        QVERIFY(!TFrmHelp::instance());
    }

    // 100 lines: 73 on page one (y = 30 ... 2910), the rest from y = 30 on page two.
    void printLayout()
    {
        const auto places = PlainTextPrinter::layout(100);
        QCOMPARE(int(places.size()), 100);
        QCOMPARE(std::count_if(places.begin(), places.end(), [](const auto &p) { return p.page == 0; }), 73);
        QCOMPARE(places[0].y, 30);
        QCOMPARE(places[1].y, 70);
        QCOMPARE(places[72].y, 2910);
        QCOMPARE(places[73].page, 1);
        QCOMPARE(places[73].y, 30);
        QCOMPARE(places[99].page, 1);
        QCOMPARE(places[99].y, 30 + 26 * 40);
        QCOMPARE(PlainTextPrinter::layout(73).back().page, 0);
    }

    // A line wider than the paper goes on over the next printed lines; nothing is lost.
    void longLinesContinue()
    {
        QFont font(QStringLiteral("宋体"));
        font.setPixelSize(33);
        const QFontMetricsF metrics(font);
        const QString shortLine = QStringLiteral("SUM(a)");
        const QString longLine = QString(QStringLiteral("工程量计算")).repeated(30);
        const qreal width = metrics.horizontalAdvance(longLine) / 3 + 1;
        const QStringList printed = PlainTextPrinter::fitLines({shortLine, longLine, QString()}, metrics, width);
        QCOMPARE(printed.first(), shortLine);
        QCOMPARE(printed.last(), QString());
        QCOMPARE(printed.size(), 1 + 3 + 1);
        QCOMPARE(printed.mid(1, 3).join(QString()), longLine);
        for (const QString &line : printed)
            QVERIFY(metrics.horizontalAdvance(line) <= width);
    }

    // Without a printer the page in front goes into a PDF; a full page is not followed by a blank one.
    void printToPdf_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("pages");
        QTest::newRow("100 lines") << 100 << 2;
        QTest::newRow("73 lines") << 73 << 1;
        QTest::newRow("147 lines") << 147 << 3;
    }
    void printToPdf()
    {
        QFETCH(int, lines);
        QFETCH(int, pages);
        QTemporaryDir dir;
        PdfHelp h;
        h.pdf = dir.filePath(QStringLiteral("帮助"));
        h.PageControl1->setCurrentIndex(1);
        h.MemoRule->setPlainText(numberedLines(lines).join(u'\n'));
        h.BtnPrint->click();
        QCOMPARE(pdfPageCount(h.pdf + QStringLiteral(".pdf")), pages);
    }

    // Printing to a PDF on a full disk says so and leaves the PDF that was there.
    void printToPdfOnAFullDisk()
    {
        CALVEX_NEED_SMALL_DISK(disk, 4 * 1024 * 1024);
        PdfHelp h;
        h.pdf = disk.filePath(QStringLiteral("帮助.pdf"));
        h.PageControl1->setCurrentIndex(1);
        h.MemoRule->setPlainText(numberedLines(100).join(u'\n'));
        MessageBoxes::Script script;
        MessageBoxes::setScript(&script);
        h.BtnPrint->click();
        QFile pdf(h.pdf);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray before = pdf.readAll();
        pdf.close();
        QVERIFY(disk.fill());
        h.BtnPrint->click();
        MessageBoxes::setScript(nullptr);
        QCOMPARE(script.texts, QStringList{QStringLiteral("打印失败，请检查打印机或文件是否可以写入。\n磁盘已满")});
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QCOMPARE(pdf.readAll(), before);
        QCOMPARE(disk.files(), QStringList{QStringLiteral("帮助.pdf")});
    }

    // Each printed help page reads back from the PDF as the window shows it: ideographs, digits after
    // letters (m2, C30), full-width signs. Blanks and line breaks aside, the text is the memo's.
    void printedHelpTextIsExact_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("帮助") << 0;
        QTest::newRow("约定计算规则") << 1;
        QTest::newRow("更新说明") << 2;
    }
    void printedHelpTextIsExact()
    {
        QFETCH(int, page);
        QTemporaryDir dir;
        PdfHelp h;
        h.pdf = dir.filePath(QStringLiteral("help"));
        h.PageControl1->setCurrentIndex(page);
        const QPlainTextEdit *memo = page == 0 ? h.MemoHelp : page == 1 ? h.MemoRule : h.MemoUpdate;
        if (page == 1) // the rules page gains lines that caught faults: letters followed by digits
            h.MemoRule->appendPlainText(QStringLiteral("C30混凝土 m2 m3 L1*4.1[长] 工程量 页 角钢 门窗（见附表）：合计"));
        h.BtnPrint->click();
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        const QString printed = test::pdfText(h.pdf + QStringLiteral(".pdf")).remove(blanks);
        const QString shown = memo->toPlainText().remove(blanks);
        QVERIFY(!shown.isEmpty());
        if (printed != shown) {
            qsizetype i = 0;
            while (i < printed.size() && i < shown.size() && printed[i] == shown[i])
                ++i;
            QFAIL(qPrintable(QStringLiteral("differs at %1: printed \"%2\" shown \"%3\"")
                                 .arg(i).arg(printed.mid(i, 20), shown.mid(i, 20))));
        }
    }

    void aboutBox()
    {
        TAboutBox box;
        QCOMPARE(box.windowTitle(), QStringLiteral("关于 Calvex工程量计算稿"));
        QCOMPARE(box.size(), QSize(419, 291));
        QCOMPARE(box.ProductName->text(), QStringLiteral("Calvex工程量计算稿 V2.69"));
        QCOMPARE(box.MemoInfo->toPlainText(), QStringLiteral("\n软件版本：V2.69"));
        QVERIFY(box.MemoInfo->isReadOnly());
        QVERIFY(!box.ProgramIcon->pixmap().isNull());
        QCOMPARE(box.Btnclose->text(), QStringLiteral("关闭(&C)"));
        box.show();
        box.Btnclose->click();
        QCOMPARE(box.result(), int(QDialog::Accepted));
    }

    // 软件主页 and QQ 咨询 hand their configured addresses to the desktop's browser.
    void webLinks()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("ZorqConfig.ini"));
        IniFile(ini).writeString(QStringLiteral("Feedback"), QStringLiteral("HomePage"),
                                 QStringLiteral("https://home.calvex.example/start"));
        IniFile(ini).writeString(QStringLiteral("Feedback"), QStringLiteral("ChatUin"), QStringLiteral("800012345"));
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        const bool home = HelpLinks::openHomePage(ini);
        const bool chat = HelpLinks::openChat(ini);
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QVERIFY(home && chat);
        QCOMPARE(catcher.urls.size(), 2);
        QCOMPARE(catcher.urls[0], QUrl(QStringLiteral("https://home.calvex.example/start")));
        QCOMPARE(catcher.urls[1].path(), QStringLiteral("/msgrd"));
        const QUrlQuery query(catcher.urls[1]);
        QCOMPARE(query.queryItemValue(QStringLiteral("Uin")), QStringLiteral("800012345"));
        QCOMPARE(query.queryItemValue(QStringLiteral("V")), QStringLiteral("1"));
        QCOMPARE(query.queryItemValue(QStringLiteral("Menu")), QStringLiteral("yes"));
        QVERIFY(query.hasQueryItem(QStringLiteral("Site")));
    }
};

CALVEX_TEST(TFrmHelpTest)
#include "TFrmHelpTest.moc"
