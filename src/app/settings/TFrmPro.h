#pragma once
// TFrmPro: the project properties dialog (工程属性) of one calculation sheet. It edits the eight
// fields of the project header string (name, client, preparer, report title, three print flags, the
// quantity format), and which of the sheet columns 1-10 are shown and printed.
//
// OK sets the column visibility, re-runs the full recalculation only when the quantity format has
// changed (so every quantity is re-formatted), and rewrites the header string. The header string
// has no escape for "|", so a "|" in a text field is refused with a message before anything is
// written. A change marks the document modified, so that closing it asks to save.
#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace calvex {

class SheetCalculator;
class SheetDocument;

class TFrmPro : public QDialog {
    Q_OBJECT
public:
    // The main window's 工程属性 command on the active document. fullRecalc is the main window's
    // refresh command (FullRecalc of that document). Returns true when OK was chosen.
    static bool execute(QWidget *parent, SheetDocument &document, const std::function<void()> &fullRecalc);
    static bool execute(QWidget *parent, SheetDocument &document, SheetCalculator &calculator);

    TFrmPro(QWidget *parent, SheetDocument &document, std::function<void()> fullRecalc);

    // The quantity formats of the format list, by index ("自动" writes "0.######").
    static QStringList formatPictures();

    QLineEdit *txtname = nullptr;
    QLineEdit *txtjsdw = nullptr;
    QLineEdit *txtbzr = nullptr;
    QLineEdit *txtcaption = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    QCheckBox *CheckBox3 = nullptr;
    QListWidget *CheckListBox1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QPushButton *Btnok = nullptr;
    QPushButton *Btncancel = nullptr;

private:
    void FormCreate();
    void BtnokClick();

    SheetDocument &m_doc;
    std::function<void()> m_fullRecalc;
};

} // namespace calvex
