// The options dialog: design-time states, loading and writing through ZorqConfig.ini, the exclusive
// print boxes, the browse buttons and the font applied to the active sheet only.
#include "app/settings/ColorPicker.h"
#include "app/settings/ModalCatcher.h"
#include "app/settings/TFrmsysset.h"
#include "engine/config/IniFile.h"
#include "engine/config/Settings.h"
#include "engine/sheet/Sheet.h"
#include "grid/SheetGrid.h"
#include "app/calc/SheetWindowFixture.h"
#include "support/TestRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace calvex;

namespace {

// The browse buttons' dialogs answer with what the test has put here.
class ScriptedOptions : public TFrmsysset {
public:
    using TFrmsysset::TFrmsysset;
    // Answers that the scripted browse dialogs hand back; cancel makes every dialog report false
    // while still writing its answer, so the dialog must go by the return value and not the
    // output.
    QString library, folder;
    QFont font;
    bool cancel = false;

protected:
    bool chooseQuotaLibrary(QString *path) override
    {
        *path = library;
        return !cancel;
    }
    bool chooseFolder(QString *chosen) override
    {
        *chosen = folder;
        return !cancel;
    }
    bool chooseFont(const QFont &, QFont *chosen) override
    {
        *chosen = font;
        return !cancel;
    }
};

class ScriptedPicker : public ColorPicker {
public:
    QColor answer;

protected:
    // An invalid colour stands for a cancelled colour dialog.
    bool chooseColor(const QColor &, QColor *chosen) override
    {
        *chosen = answer;
        return answer.isValid();
    }
};

QString key(const QString &ini, const QString &section, const QString &name)
{
    // The "<missing>" default tells an absent key apart from a key written empty.
    return IniFile(ini).readString(section, name, QStringLiteral("<missing>"));
}

// Every control's value, to compare one opening with another.
QStringList controlState(const TFrmsysset &d)
{
    // Gives every option as text, in a fixed order, so that two openings can be compared with one
    // QCOMPARE.
    const OptionsValues v = d.values();
    return {QString::number(v.autoSave), QString::number(v.saveInterval), QString::number(v.saveHint), v.dek,
            v.filePath, QString::number(v.moveCursor), QString::number(v.createBak), QString::number(v.recalc),
            QString::number(v.autoSign), QString::number(v.realTimeCalc), QString::number(v.errorInduct),
            QString::number(v.fillUnit), v.fontName, v.fontSize, QString::number(v.rowHigh), v.colorVariable,
            v.colorAmount, v.colorChapter, v.colorSUB, v.colorSUN, v.colorSUJ, v.colorNote,
            QString::number(v.printColor), QString::number(v.printRep), QString::number(v.printDeh),
            QString::number(v.printSUB), QString::number(v.printSUBSplitRow)};
}

} // namespace

class TFrmsyssetTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_ini;

private Q_SLOTS:
    void init()
    {
        // The file is named per test function and removed before each test and data row, so each
        // starts without a ZorqConfig file.
        m_ini = m_dir.filePath(QStringLiteral("ZorqConfig-%1.ini").arg(QTest::currentTestFunction()));
        QFile::remove(m_ini);
    }

    void designTimeStatesWithoutFile()
    {
        Settings running;
        // With no file and default Settings, every control shows its design-time state.
        TFrmsysset d(nullptr, m_ini, running);
        QCOMPARE(d.windowTitle(), QStringLiteral("选项"));
        QCOMPARE(d.size(), QSize(520, 421));
        QCOMPARE(d.ListBoxOption->count(), 3);
        QCOMPARE(d.ListBoxOption->item(2)->text(), QStringLiteral("打印选项"));
        QCOMPARE(d.ListBoxOption->visualItemRect(d.ListBoxOption->item(1)).height(), 23);
        QCOMPARE(d.ListBoxOption->currentRow(), 0);
        QCOMPARE(d.PageControl1->currentIndex(), 0);
        QCOMPARE(d.PageControl1->widget(1)->windowTitle(), QStringLiteral("表格"));
        QVERIFY(!d.ChkBoxAutoSave->isChecked());
        QCOMPARE(d.RzSpinSveTime->value(), 10);
        // An index of -1 means no cursor direction is chosen until the file gives one.
        QCOMPARE(d.CBoxMoveCurrent->currentIndex(), -1);
        QCOMPARE(d.CBoxMoveCurrent->itemText(4), QStringLiteral("向左"));
        QVERIFY(d.ChBxBak->isChecked() && d.CbxRecalc->isChecked() && d.CBoxRealTimeCalc->isChecked());
        QVERIFY(d.ChkBoxErrorInduct->isChecked());
        QVERIFY(!d.ChkBoxUnitAuto->isChecked() && !d.ChkBoxAutoSign->isChecked() && !d.ChkBoxHint->isChecked());
        QCOMPARE(d.ChkBoxUnitAuto->text(), QStringLiteral("输入\"单位\"时，更新相同项目名称行的单位"));
        QCOMPARE(d.ChBPrintMul->text(), QStringLiteral("打印时，自动将\"*、/\" 转换为\"×、÷\""));
        QCOMPARE(d.TxtFont->text(), QStringLiteral("宋体"));
        QCOMPARE(d.TxtSize->text(), QStringLiteral("9"));
        QCOMPARE(d.SpEdit->value(), 19);
        QCOMPARE(d.SpEdit->minimum(), 1);
        QCOMPARE(d.NxColorSUJ->colorText(), QStringLiteral("$FF000018"));
        QCOMPARE(d.NxColorSUN->colorText(), QStringLiteral("$0066CCFF"));
        QCOMPARE(d.NxColorZJ->toolTip(), QStringLiteral("当定额编号中输入\"*\"时，此行的颜色"));
        for (QLineEdit *field : {d.txtname, d.TxtPath, d.TxtFont, d.TxtSize})
            QVERIFY(field->isReadOnly());

        // The list and the pages share one index, so choosing list row 2 shows page 2.
        d.ListBoxOption->setCurrentRow(2);
        QCOMPARE(d.PageControl1->currentIndex(), 2);
    }

    // Every control goes to its key; reopening shows everything as saved.
    void roundTripThroughFile_data()
    {
        QTest::addColumn<bool>("onlySub");
        QTest::addColumn<QString>("printSub");
        // The two print-SUB boxes map to 1 and -1; when neither is ticked, 0 is written, as
        // printSubBoxesExcludeEachOther checks.
        QTest::newRow("只打印SUB、SUN汇总项") << true << "1";
        QTest::newRow("不打印SUB、SUN汇总项") << false << "-1";
    }
    void roundTripThroughFile()
    {
        QFETCH(bool, onlySub);
        QFETCH(QString, printSub);
        const QString folder = m_dir.path();
        Settings running;
        ScriptedOptions d(nullptr, m_ini, running);
        d.library = QStringLiteral("/data/定额/建筑2026.DEK");
        d.folder = folder;
        d.font = QFont(QStringLiteral("黑体"));
        d.font.setPointSize(11);
        // The scripted answers reach the read-only fields only through the browse buttons, the
        // same path the user takes.
        d.BtnOpen->click();
        d.BtnPath->click();
        d.BtnFont->click();
        d.ChkBoxAutoSave->setChecked(true);
        d.RzSpinSveTime->setValue(25);
        d.ChkBoxHint->setChecked(true);
        d.CBoxMoveCurrent->setCurrentIndex(3);
        d.ChBxBak->setChecked(false);
        d.CbxRecalc->setChecked(false);
        d.ChkBoxAutoSign->setChecked(true);
        d.CBoxRealTimeCalc->setChecked(false);
        d.ChkBoxErrorInduct->setChecked(false);
        d.ChkBoxUnitAuto->setChecked(true);
        d.SpEdit->setValue(27);
        d.NxColorBL->setColorText(QStringLiteral("$00123456"));
        // A "none" colour is written as an empty Note value, while colours left alone, such as
        // SUJ, are written with their defaults.
        d.NxColorNote->noneButton()->click();
        d.ChBColor->setChecked(true);
        d.ChBPrintMul->setChecked(true);
        d.ChBPrintDeh->setChecked(true);
        (onlySub ? d.ChBPrintSUB : d.ChBNOPrintSUB)->setChecked(true);
        d.ChBoxPrintSplitRow->setChecked(true);
        // The state is captured before OK, so the reopened dialog can be checked against what was
        // chosen rather than against what was stored.
        const QStringList chosen = controlState(d);
        d.BtnOK->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));

        const QString sys = QStringLiteral("System");
        const QList<QPair<QString, QString>> expected = {
            {"SaveTime", "25"}, {"SaveHint", "1"}, {"DEK", "/data/定额/建筑2026.DEK"}, {"FilePath", folder},
            {"RowHigh", "27"}, {"FontName", "黑体"}, {"FontSize", "11"}, {"PrintColor", "1"}, {"Recalc", "0"},
            {"CreateBak", "0"}, {"PrintRep", "1"}, {"PrintDeh", "1"}, {"PrintSUB", printSub},
            {"PrintSUBSplitRow", "1"}, {"RealTimeCalc", "0"}, {"AutoSign", "1"}, {"ErrorInduct", "0"},
            {"FillUnit", "1"}, {"MoveCursor", "3"}};
        for (const auto &[name, value] : expected)
            QCOMPARE(key(m_ini, sys, name), value);
        QCOMPARE(key(m_ini, QStringLiteral("Color"), QStringLiteral("Variable")), QStringLiteral("$00123456"));
        QCOMPARE(key(m_ini, QStringLiteral("Color"), QStringLiteral("Note")), QString());
        QCOMPARE(key(m_ini, QStringLiteral("Color"), QStringLiteral("SUJ")), QStringLiteral("$FF000018"));

        // The running settings follow; a "none" colour runs with the default.
        QCOMPARE(running.saveTime, 25);
        QCOMPARE(running.fontName, QStringLiteral("黑体"));
        QCOMPARE(running.fontSize, 11);
        QCOMPARE(running.rowHigh, 27);
        QCOMPARE(running.printSUB, printSub.toInt());
        QCOMPARE(running.moveCursor, 3);
        QCOMPARE(running.colorVariable, 0x00123456u);
        // A none colour leaves the running value at its default 0x000000FF.
        QCOMPARE(running.colorNote, 0x000000FFu);
        // The folder exists, so the running path takes it as it is; browseButtons covers a folder
        // that does not exist.
        QCOMPARE(running.filePath, folder);

        Settings again;
        // A fresh Settings makes the reopened dialog depend only on the file.
        TFrmsysset reopened(nullptr, m_ini, again);
        QCOMPARE(controlState(reopened), chosen);
        QCOMPARE(reopened.ChBPrintSUB->isChecked(), onlySub);
        QCOMPARE(reopened.ChBNOPrintSUB->isChecked(), !onlySub);
        QVERIFY(!reopened.ChkBoxErrorInduct->isChecked());
    }

    void autoSaveOffWritesZero()
    {
        Settings running;
        running.saveTime = 15;
        {
            TFrmsysset d(nullptr, m_ini, running);
            // An unticked box writes 0 whatever the spin shows, here 30, and reopening shows the
            // spin at 0.
            d.ChkBoxAutoSave->setChecked(false);
            d.RzSpinSveTime->setValue(30);
            d.BtnOK->click();
        }
        QCOMPARE(key(m_ini, QStringLiteral("system"), QStringLiteral("SaveTime")), QStringLiteral("0"));
        QCOMPARE(running.saveTime, 0);
        TFrmsysset reopened(nullptr, m_ini, running);
        QVERIFY(!reopened.ChkBoxAutoSave->isChecked());
        QCOMPARE(reopened.RzSpinSveTime->value(), 0);
    }

    // A file without SaveTime: the dialog proposes 10 minutes, ticked, and OK switches them on.
    void missingSaveTimeProposesTen()
    {
        // The file holds only RowHigh, so SaveTime is missing rather than 0.
        IniFile(m_ini).writeString(QStringLiteral("System"), QStringLiteral("RowHigh"), QStringLiteral("22"));
        Settings running;
        // Loading gives saveTime 0, yet the dialog, finding no key, ticks the box and proposes 10,
        // which OK then writes and sets running.
        LoadSettings(running, m_ini, m_dir.path());
        QCOMPARE(running.saveTime, 0);
        TFrmsysset d(nullptr, m_ini, running);
        QVERIFY(d.ChkBoxAutoSave->isChecked());
        QCOMPARE(d.RzSpinSveTime->value(), 10);
        QCOMPARE(d.SpEdit->value(), 22);
        d.BtnOK->click();
        QCOMPARE(key(m_ini, QStringLiteral("System"), QStringLiteral("SaveTime")), QStringLiteral("10"));
        QCOMPARE(running.saveTime, 10);
    }

    void printSubBoxesExcludeEachOther()
    {
        IniFile(m_ini).writeString(QStringLiteral("System"), QStringLiteral("PrintSUB"), QStringLiteral("-1"));
        Settings running;
        TFrmsysset d(nullptr, m_ini, running);
        QVERIFY(d.ChBNOPrintSUB->isChecked());
        QVERIFY(!d.ChBPrintSUB->isChecked());
        // The click lands 5 pixels from the left edge, on the indicator, so a real user click is
        // tested as well as setChecked.
        QTest::mouseClick(d.ChBPrintSUB, Qt::LeftButton, {}, QPoint(5, d.ChBPrintSUB->height() / 2));
        QVERIFY(d.ChBPrintSUB->isChecked());
        QVERIFY(!d.ChBNOPrintSUB->isChecked());
        d.ChBNOPrintSUB->setChecked(true);
        QVERIFY(!d.ChBPrintSUB->isChecked());
        // Leaving both boxes unticked is the third state, written as 0.
        d.ChBNOPrintSUB->setChecked(false);
        d.BtnOK->click();
        QCOMPARE(key(m_ini, QStringLiteral("System"), QStringLiteral("PrintSUB")), QStringLiteral("0"));
        QCOMPARE(running.printSUB, 0);
    }

    void cancelWritesNothing()
    {
        Settings running;
        ScriptedOptions d(nullptr, m_ini, running);
        d.library = QStringLiteral("/x.DEK");
        d.BtnOpen->click();
        d.ChkBoxAutoSave->setChecked(true);
        bool applied = false;
        // The callback would record any change made to a sheet; on Cancel it must not be called.
        d.setApplyToActiveSheet([&](const TFrmsysset::SheetLook &) { applied = true; });
        d.Btncancel->click();
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(!QFile::exists(m_ini));
        // The browsed library stays in the dialog, and Settings only changes on OK.
        QVERIFY(running.dek.isEmpty());
        QVERIFY(!applied);
    }

    // The default quota library can be taken back to none: the field empties, OK writes DEK empty
    // and the program runs without a default library.
    void quotaLibraryCanBeCleared()
    {
        IniFile(m_ini).writeString(QStringLiteral("System"), QStringLiteral("DEK"), QStringLiteral("/q/建筑.DEK"));
        Settings running;
        running.dek = QStringLiteral("/q/建筑.DEK");
        TFrmsysset d(nullptr, m_ini, running);
        QCOMPARE(d.txtname->text(), QStringLiteral("/q/建筑.DEK"));
        // The clear button is enabled only while the field holds a path.
        QVERIFY(d.BtnClearDek->isEnabled());
        d.show();
        // Saves a picture of the dialog for inspection; nothing is checked against it.
        test::saveShot(&d, QStringLiteral("options-dek"));
        QTest::mouseClick(d.BtnClearDek, Qt::LeftButton);
        QVERIFY(d.txtname->text().isEmpty());
        QVERIFY(!d.BtnClearDek->isEnabled());
        d.BtnOK->click();
        QCOMPARE(key(m_ini, QStringLiteral("System"), QStringLiteral("DEK")), QString());
        QVERIFY(running.dek.isEmpty());
        TFrmsysset reopened(nullptr, m_ini, running);
        QVERIFY(reopened.txtname->text().isEmpty());
    }

    // Browsing fills the read-only fields; a cancelled dialog leaves them; a folder that does not
    // exist is kept in the file while the program runs with the fallback folder.
    void browseButtons()
    {
        Settings running;
        ScriptedOptions d(nullptr, m_ini, running);
        d.library = QStringLiteral("/q/市政.DEK");
        // The folder "gone" is never created, so it does not exist.
        d.folder = m_dir.filePath(QStringLiteral("gone"));
        d.BtnOpen->click();
        d.BtnPath->click();
        QCOMPARE(d.txtname->text(), QStringLiteral("/q/市政.DEK"));
        QCOMPARE(d.TxtPath->text(), d.folder);
        // From here each dialog reports cancel; the library and font fields keep their earlier
        // values, and the font stays at the default 宋体.
        d.cancel = true;
        d.library = QStringLiteral("/other.DEK");
        d.font = QFont(QStringLiteral("楷体"));
        d.BtnOpen->click();
        d.BtnFont->click();
        QCOMPARE(d.txtname->text(), QStringLiteral("/q/市政.DEK"));
        QCOMPARE(d.TxtFont->text(), QStringLiteral("宋体"));
        d.BtnOK->click();
        QCOMPARE(key(m_ini, QStringLiteral("System"), QStringLiteral("FilePath")), d.folder);
        // The file keeps the chosen path, while the running settings use a different folder that
        // exists.
        QVERIFY(running.filePath != d.folder);
        QVERIFY(QFileInfo(running.filePath).isDir());
        QCOMPARE(running.dek, QStringLiteral("/q/市政.DEK"));
    }

    void colorPickerButtons()
    {
        ScriptedPicker picker;
        picker.setColorText(QStringLiteral("$0000FF00"));
        // The text is a hex number that selectedColor returns as it is.
        QCOMPARE(picker.selectedColor(0), 0x0000FF00u);
        picker.answer = QColor(255, 0, 128);   // bytes blue, green, red
        picker.colorsButton()->click();
        // Red 255 becomes the low byte FF, green 0 the middle 00 and blue 128 the byte 80, which
        // gives $008000FF.
        QCOMPARE(picker.colorText(), QStringLiteral("$008000FF"));
        picker.answer = QColor();              // dialog cancelled
        picker.colorsButton()->click();
        QCOMPARE(picker.colorText(), QStringLiteral("$008000FF"));
        picker.noneButton()->click();
        QCOMPARE(picker.colorText(), QString());
        // With none chosen, selectedColor returns the fallback passed in.
        QCOMPARE(picker.selectedColor(0x0000FFFF), 0x0000FFFFu);
        picker.setColorText(QStringLiteral("nonsense"));
        // Text that does not parse counts as none.
        QCOMPARE(picker.colorText(), QString());
    }

    // Size 12 from the font dialog shows "12"; OK gives the active window's two grids that font and
    // the row height (header and data rows); another sheet keeps its own.
    void fontAppliedToActiveSheetOnly()
    {
        Sheet activeSheet(12, 20), activePrint(12, 20), otherSheet(12, 20);
        SheetGrid active, print, other;
        active.setSheet(&activeSheet);
        print.setSheet(&activePrint);
        other.setSheet(&otherSheet);
        // The default style is captured so that any change to the other sheet shows up.
        const CellStyle before = otherSheet.defaultStyle();

        Settings running;
        ScriptedOptions d(nullptr, m_ini, running);
        d.font = QFont(QStringLiteral("黑体"));
        d.font.setPointSize(12);
        d.BtnFont->click();
        QCOMPARE(d.TxtSize->text(), QStringLiteral("12"));
        QCOMPARE(d.TxtFont->text(), QStringLiteral("黑体"));
        d.SpEdit->setValue(25);
        // The callback decides which grids are the active sheet; applyToGrid sets the font and the
        // row height of every row on each grid it is given.
        d.setApplyToActiveSheet([&](const TFrmsysset::SheetLook &look) {
            TFrmsysset::applyToGrid(active, look);
            TFrmsysset::applyToGrid(print, look);
        });
        d.BtnOK->click();

        for (const Sheet *s : {&activeSheet, &activePrint}) {
            QCOMPARE(s->defaultStyle().fontName, QStringLiteral("黑体"));
            QCOMPARE(s->defaultStyle().fontHeight, CellStyle::heightFromPoints(12));
            QCOMPARE(s->defaultRowHeight(), 25);
            QCOMPARE(s->rowHeight(0), 25);
            QCOMPARE(s->rowHeight(1), 25); // the data rows too, not only the header
            QCOMPARE(s->rowHeight(19), 25);
        }
        QCOMPARE(otherSheet.defaultStyle(), before);
        // 19 is the dialog's design-time row height, which the untouched sheet still has.
        QCOMPARE(otherSheet.defaultRowHeight(), 19);
        QCOMPARE(otherSheet.rowHeight(1), 19);
        QCOMPARE(running.fontSize, 12);
    }

    // The main window's entry point works on ZorqConfig.ini in the program folder.
    void executeUsesProgramFolder()
    {
        // The program folder is read from CALVEX_HOME, so execute works on ZorqConfig.ini inside
        // the temporary folder.
        qputenv("CALVEX_HOME", m_dir.path().toLocal8Bit());
        const QString ini = QDir(m_dir.path()).filePath(QStringLiteral("ZorqConfig.ini"));
        QFile::remove(ini);
        TFrmsysset::SheetLook applied;
        // execute shows the dialog modally; the catcher acts on it once it is up, setting the row
        // height to 30 and pressing OK.
        test::ModalCatcher catcher([](QWidget *w) {
            if (auto *d = qobject_cast<TFrmsysset *>(w)) {
                d->SpEdit->setValue(30);
                d->BtnOK->click();
            }
        });
        const bool ok = TFrmsysset::execute(nullptr, [&](const TFrmsysset::SheetLook &look) { applied = look; });
        // The variable is removed before any check, because a failing QVERIFY returns at once and
        // would otherwise leave it set for later tests.
        qunsetenv("CALVEX_HOME");
        QVERIFY(ok);
        QCOMPARE(applied.rowHeight, 30);
        // With no file, the look passed on carries the default font 宋体 at size 9 along with the
        // new row height.
        QCOMPARE(applied.fontName, QStringLiteral("宋体"));
        QCOMPARE(applied.fontSize, 9);
        QCOMPARE(key(ini, QStringLiteral("System"), QStringLiteral("RowHigh")), QStringLiteral("30"));
        // execute also updates the program-wide running Settings, not only the file.
        QCOMPARE(Settings::running().rowHigh, 30);
    }
};

CALVEX_TEST(TFrmsyssetTest)
#include "TFrmsyssetTest.moc"
