#pragma once
// TFrmPageSet: the page setup dialog of the printed report ("页面设置"), modal, created per use. Tab
// " 页面 " holds orientation, the six margins and centring; tab " 综合 " the bold outer border, the
// full-page table, the line width, the three fonts with their sizes and the two row heights.
//
// On opening the controls are loaded from [PageInfo] and [ReportFormat] of the configuration file,
// but only when that file exists; otherwise they keep their initial values. "确定(&O)" writes every key
// back (Orientation 0 for 横向 and 1 for 纵向, LineTwips at least 1) and closes; when writing fails the
// dialog says so and stays open. "取消(&C)" closes without writing. The size fields take only digits
// and "."; each "改变" button opens the font dialog preset with that font and takes back the chosen
// name and size.
#include <QDialog>
#include <QFont>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace calvex {

class TFrmPageSet : public QDialog {
    Q_OBJECT
public:
    // `configPath`: ZorqConfig.ini; empty means the program's own.
    explicit TFrmPageSet(QWidget *parent = nullptr, const QString &configPath = QString());

    // Opens the dialog modally; true when 确定 wrote the settings.
    static bool execute(QWidget *parent, const QString &configPath = QString());

    // The font dialog; replaceable so that tests need no modal window. Returns false on cancel.
    using FontChooser = std::function<bool(QFont &font, QWidget *parent)>;
    void setFontChooser(FontChooser chooser) { m_chooseFont = std::move(chooser); }

    QTabWidget *PageControl1 = nullptr;
    QRadioButton *RBtnPortrait = nullptr;
    QRadioButton *RBtnLandscape = nullptr;
    QSpinBox *SpinUp = nullptr;
    QSpinBox *SpinDown = nullptr;
    QSpinBox *SpinLeft = nullptr;
    QSpinBox *SpinRight = nullptr;
    QSpinBox *SpinHeader = nullptr;
    QSpinBox *SpinFooter = nullptr;
    QCheckBox *ChBCenterHorz = nullptr;
    QCheckBox *ChBCenterVert = nullptr;
    QCheckBox *ChBBordersLine = nullptr;
    QCheckBox *ChBExtendPrint = nullptr;
    QSpinBox *SpinLineTwips = nullptr;
    QLineEdit *TxtCaptionFont = nullptr;
    QLineEdit *TxtCaptionSize = nullptr;
    QPushButton *BtnCaptionFont = nullptr;
    QLineEdit *TxtHeadFont = nullptr;
    QLineEdit *TxtHeadSize = nullptr;
    QPushButton *BtnHeadFont = nullptr;
    QLineEdit *TxtContentFont = nullptr;
    QLineEdit *TxtContentSize = nullptr;
    QPushButton *BtnContentFont = nullptr;
    QSpinBox *SpinHeadRowHeight = nullptr;
    QSpinBox *SpinContentHeight = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;

    void BtnOKClick();
    void BtnCancelClick();

private:
    void FormShow();
    void changeFont(QLineEdit *name, QLineEdit *size);

    QString m_configPath;
    FontChooser m_chooseFont;
};

} // namespace calvex
