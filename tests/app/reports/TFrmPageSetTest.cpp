// The page setup dialog: initial values, loading only from an existing configuration file, the size
// fields, the font buttons, OK writing every key and cancel writing nothing.
#include "support/TestRegistry.h"

#include "app/reports/TFrmPageSet.h"
#include "engine/config/IniFile.h"
#include "engine/config/PageInfo.h"
#include "engine/config/ReportFormat.h"
#include "grid/FontSubstitutes.h"

#include <QCheckBox>
#include <QFile>
#include <QFontInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace calvex;

class TFrmPageSetTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString ini() const { return m_dir.filePath(QStringLiteral("ZorqConfig.ini")); }

private Q_SLOTS:
    void initTestCase() { installFontSubstitutes(); }
    void init() { QFile::remove(ini()); }

    void initialValuesWithoutFile()
    {
        TFrmPageSet f(nullptr, ini());
        QCOMPARE(f.windowTitle(), QStringLiteral("页面设置"));
        QCOMPARE(f.PageControl1->count(), 2);
        QCOMPARE(f.PageControl1->tabText(0), QStringLiteral(" 页面 "));
        QCOMPARE(f.PageControl1->tabText(1), QStringLiteral(" 综合 "));
        QVERIFY(f.RBtnLandscape->isChecked());
        QVERIFY(!f.RBtnPortrait->isChecked());
        const QList<int> margins{f.SpinUp->value(), f.SpinDown->value(), f.SpinLeft->value(),
                                 f.SpinRight->value(), f.SpinHeader->value(), f.SpinFooter->value()};
        QCOMPARE(margins, (QList<int>{10, 6, 13, 13, 13, 6}));
        QVERIFY(!f.ChBCenterHorz->isChecked() && !f.ChBCenterVert->isChecked());
        QVERIFY(f.ChBBordersLine->isChecked() && f.ChBExtendPrint->isChecked());
        QCOMPARE(f.SpinLineTwips->value(), 4);
        QCOMPARE(f.SpinLineTwips->minimum(), 1);
        QCOMPARE(f.TxtCaptionFont->text(), QStringLiteral("黑体"));
        QCOMPARE(f.TxtCaptionSize->text(), QStringLiteral("14"));
        QCOMPARE(f.TxtHeadFont->text(), QStringLiteral("宋体"));
        QCOMPARE(f.TxtHeadSize->text(), QStringLiteral("10"));
        QCOMPARE(f.TxtContentFont->text(), QStringLiteral("宋体"));
        QCOMPARE(f.TxtContentSize->text(), QStringLiteral("10"));
        QCOMPARE(f.SpinHeadRowHeight->value(), 21);
        QCOMPARE(f.SpinContentHeight->value(), 20);
        QCOMPARE(f.SpinHeadRowHeight->minimum(), 1);
        QVERIFY(!QFile::exists(ini())); // opening writes nothing
    }

    void loadsFromExistingFile()
    {
        IniFile file(ini());
        for (const auto &[key, value] : {std::pair{"Orientation", "1"}, {"Up", "22"}, {"Footer", "9"},
                                         {"CenterVertAlign", "1"}, {"BordersLine", "0"}, {"LineTwips", "7"}})
            QVERIFY(file.writeString(QStringLiteral("PageInfo"), QString::fromLatin1(key), QString::fromLatin1(value)));
        QVERIFY(file.writeString(QStringLiteral("ReportFormat"), QStringLiteral("HeadFont"), QStringLiteral("楷体")));
        QVERIFY(file.writeString(QStringLiteral("ReportFormat"), QStringLiteral("ContentSize"), QStringLiteral("10.5")));
        QVERIFY(file.writeString(QStringLiteral("ReportFormat"), QStringLiteral("ContentHeight"), QStringLiteral("26")));
        TFrmPageSet f(nullptr, ini());
        QVERIFY(f.RBtnPortrait->isChecked());
        QCOMPARE(f.SpinUp->value(), 22);
        QCOMPARE(f.SpinFooter->value(), 9);
        QCOMPARE(f.SpinLeft->value(), 13); // missing keys take the defaults
        QVERIFY(f.ChBCenterVert->isChecked());
        QVERIFY(!f.ChBBordersLine->isChecked());
        QCOMPARE(f.SpinLineTwips->value(), 7);
        QCOMPARE(f.TxtHeadFont->text(), QStringLiteral("楷体"));
        QCOMPARE(f.TxtContentSize->text(), QStringLiteral("10.5"));
        QCOMPARE(f.SpinContentHeight->value(), 26);
    }

    void sizeFieldsTakeDigitsAndPoint()
    {
        TFrmPageSet f(nullptr, ini());
        f.TxtCaptionSize->clear();
        QTest::keyClicks(f.TxtCaptionSize, QStringLiteral("1a2-.5x"));
        QCOMPARE(f.TxtCaptionSize->text(), QStringLiteral("12.5"));
        QTest::keyClick(f.TxtCaptionSize, Qt::Key_Backspace);
        QCOMPARE(f.TxtCaptionSize->text(), QStringLiteral("12."));
    }

    void fontButtons()
    {
        TFrmPageSet f(nullptr, ini());
        QFont offered;
        f.setFontChooser([&](QFont &font, QWidget *) {
            offered = font;
            font = QFont(QStringLiteral("DejaVu Sans"));
            font.setPointSizeF(16);
            return true;
        });
        QTest::mouseClick(f.BtnHeadFont, Qt::LeftButton);
        QCOMPARE(f.TxtHeadFont->text(), QStringLiteral("DejaVu Sans"));
        // Taking back the face the dialog showed for a stored name keeps the stored name.
        f.setFontChooser([&](QFont &font, QWidget *) {
            font = QFont(QFontInfo(font).family());
            font.setPointSizeF(12);
            return true;
        });
        QTest::mouseClick(f.BtnCaptionFont, Qt::LeftButton);
        QCOMPARE(f.TxtCaptionFont->text(), QStringLiteral("黑体"));
        QCOMPARE(f.TxtCaptionSize->text(), QStringLiteral("12"));
        QCOMPARE(offered.family(), QStringLiteral("宋体")); // preset with the current name and size
        QCOMPARE(offered.pointSizeF(), 10.0);
        QCOMPARE(f.TxtHeadFont->text(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(f.TxtHeadSize->text(), QStringLiteral("16"));
        QCOMPARE(f.TxtContentFont->text(), QStringLiteral("宋体")); // other rows untouched

        f.setFontChooser([](QFont &font, QWidget *) {
            font.setPointSizeF(30);
            return false; // cancelled
        });
        QTest::mouseClick(f.BtnContentFont, Qt::LeftButton);
        QCOMPARE(f.TxtContentSize->text(), QStringLiteral("10"));
    }

    void okWritesEveryKey_data()
    {
        QTest::addColumn<bool>("portrait");
        QTest::addColumn<QString>("orientation");
        QTest::newRow("landscape") << false << "0";
        QTest::newRow("portrait") << true << "1";
    }
    void okWritesEveryKey()
    {
        QFETCH(bool, portrait);
        QFETCH(QString, orientation);
        TFrmPageSet f(nullptr, ini());
        (portrait ? f.RBtnPortrait : f.RBtnLandscape)->setChecked(true);
        f.SpinUp->setValue(15);
        f.SpinHeader->setValue(20);
        f.ChBCenterHorz->setChecked(true);
        f.ChBExtendPrint->setChecked(false);
        f.TxtCaptionFont->setText(QStringLiteral("楷体"));
        f.TxtCaptionSize->setText(QStringLiteral("18"));
        f.SpinHeadRowHeight->setValue(28);
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
        QCOMPARE(f.result(), int(QDialog::Accepted));

        const IniFile file(ini());
        const QStringList pageKeys{"Up", "Down", "Left", "Right", "Header", "Footer", "CenterHorzAlign",
                                   "CenterVertAlign", "Orientation", "BordersLine", "ExtendPrint", "LineTwips"};
        for (const QString &k : pageKeys)
            QVERIFY2(file.hasKey(QStringLiteral("PageInfo"), k), qPrintable(k));
        const QStringList formatKeys{"CaptionFont", "CaptionSize", "HeadFont", "HeadSize", "ContentFont",
                                     "ContentSize", "HeadRowHeight", "ContentHeight"};
        for (const QString &k : formatKeys)
            QVERIFY2(file.hasKey(QStringLiteral("ReportFormat"), k), qPrintable(k));
        QCOMPARE(file.readString(QStringLiteral("PageInfo"), QStringLiteral("Orientation")), orientation);
        const PageInfo page = PageInfo::read(ini());
        QCOMPARE(page.up, 15);
        QCOMPARE(page.header, 20);
        QCOMPARE(page.centerHorzAlign, 1);
        QCOMPARE(page.extendPrint, 0);
        QCOMPARE(page.lineTwips, 4);
        const ReportFormat format = ReportFormat::read(ini());
        QCOMPARE(format.captionFont, QStringLiteral("楷体"));
        QCOMPARE(format.captionSize, 18.0);
        QCOMPARE(format.headRowHeight, 28);

        // A second dialog opens with what the first one wrote.
        TFrmPageSet again(nullptr, ini());
        QCOMPARE(again.RBtnPortrait->isChecked(), portrait);
        QCOMPARE(again.SpinUp->value(), 15);
        QCOMPARE(again.TxtCaptionFont->text(), QStringLiteral("楷体"));
    }

    void cancelWritesNothing()
    {
        TFrmPageSet f(nullptr, ini());
        f.SpinUp->setValue(30);
        QTest::mouseClick(f.BtnCancel, Qt::LeftButton);
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QVERIFY(!QFile::exists(ini()));
    }

    // CALVEX_SCREENSHOTS=folder saves both tabs as PNG for looking at them.
    void screenshots()
    {
        const QByteArray folder = qgetenv("CALVEX_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("set CALVEX_SCREENSHOTS to a folder to save the pictures");
        TFrmPageSet f(nullptr, ini());
        f.show();
        for (int tab = 0; tab < 2; ++tab) {
            f.PageControl1->setCurrentIndex(tab);
            QVERIFY(f.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/TFrmPageSet-%1.png").arg(tab)));
        }
    }
};

CALVEX_TEST(TFrmPageSetTest)
#include "TFrmPageSetTest.moc"
