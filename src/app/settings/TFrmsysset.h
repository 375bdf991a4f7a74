#pragma once
// TFrmsysset: the options dialog (选项). A page list on the left chooses one of three pages (常规,
// 表格, 打印); the controls edit the [System] and [Color] keys of ZorqConfig.ini. Opening fills the
// controls from the file (OptionsValues::read: the dialog's own defaults for missing keys, the
// design-time states without a file). OK writes every key at once, updates the running settings and
// gives the active sheet window alone the new font and row height; Cancel changes nothing.
//
// The text fields are read-only and filled by their browse buttons. The two "SUB、SUN" print boxes
// exclude each other.
#include "engine/config/OptionsValues.h"

#include <QDialog>
#include <QFont>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QStackedWidget;

namespace calvex {

class ColorPicker;
class SheetGrid;
struct Settings;

class TFrmsysset : public QDialog {
    Q_OBJECT
public:
    // What OK gives the active sheet window: the sheet font and the row height for its default rows
    // and its header row.
    struct SheetLook {
        QString fontName;
        int fontSize = 9;
        int rowHeight = 19;
    };
    using ApplyToActiveSheet = std::function<void(const SheetLook &)>;

    // The main window's 选项 command: runs the dialog on ZorqConfig.ini and the running settings.
    // applyToActiveSheet is called on OK when a sheet window is active (leave it empty otherwise).
    // Returns true when OK was chosen.
    static bool execute(QWidget *parent, const ApplyToActiveSheet &applyToActiveSheet = {});
    // Gives one grid (the sheet grid or the print grid of a window) the font and row heights.
    static void applyToGrid(SheetGrid &grid, const SheetLook &look);

    TFrmsysset(QWidget *parent, const QString &iniPath, Settings &running);

    void setApplyToActiveSheet(ApplyToActiveSheet apply) { m_apply = std::move(apply); }
    // The controls' state as the values OK writes.
    OptionsValues values() const;

    QListWidget *ListBoxOption = nullptr;
    QStackedWidget *PageControl1 = nullptr;
    // 常规
    QCheckBox *ChkBoxAutoSave = nullptr;
    QSpinBox *RzSpinSveTime = nullptr;
    QCheckBox *ChkBoxHint = nullptr;
    QLineEdit *txtname = nullptr;
    QPushButton *BtnOpen = nullptr;
    QPushButton *BtnClearDek = nullptr; // empties txtname: no default quota library
    QLineEdit *TxtPath = nullptr;
    QPushButton *BtnPath = nullptr;
    QComboBox *CBoxMoveCurrent = nullptr;
    QCheckBox *ChBxBak = nullptr;
    QCheckBox *CbxRecalc = nullptr;
    QCheckBox *ChkBoxAutoSign = nullptr;
    QCheckBox *CBoxRealTimeCalc = nullptr;
    QCheckBox *ChkBoxErrorInduct = nullptr;
    QCheckBox *ChkBoxUnitAuto = nullptr;
    // 表格
    QLineEdit *TxtFont = nullptr;
    QLineEdit *TxtSize = nullptr;
    QPushButton *BtnFont = nullptr;
    QSpinBox *SpEdit = nullptr;
    ColorPicker *NxColorBL = nullptr;
    ColorPicker *NxColorSL = nullptr;
    ColorPicker *NxColorZJ = nullptr;
    ColorPicker *NxColorSUB = nullptr;
    ColorPicker *NxColorSUN = nullptr;
    ColorPicker *NxColorSUJ = nullptr;
    ColorPicker *NxColorNote = nullptr;
    // 打印
    QCheckBox *ChBColor = nullptr;
    QCheckBox *ChBPrintMul = nullptr;
    QCheckBox *ChBPrintDeh = nullptr;
    QCheckBox *ChBPrintSUB = nullptr;
    QCheckBox *ChBNOPrintSUB = nullptr;
    QCheckBox *ChBoxPrintSplitRow = nullptr;

    QPushButton *BtnOK = nullptr;
    QPushButton *Btncancel = nullptr;

protected:
    // The three standard dialogs behind the browse buttons; false when cancelled. Tests replace them.
    virtual bool chooseQuotaLibrary(QString *path);
    virtual bool chooseFolder(QString *folder);
    virtual bool chooseFont(const QFont &initial, QFont *chosen);

private:
    QWidget *buildGeneralPage();
    QWidget *buildTablePage();
    QWidget *buildPrintPage();
    void load(const OptionsValues &v);
    void ListBoxOptionClick(int index);
    void BtnOpenClick();
    void BtnPathClick();
    void BtnFontClick();
    void BtnOKClick();

    QString m_iniPath;
    Settings &m_running;
    ApplyToActiveSheet m_apply;
};

} // namespace calvex
