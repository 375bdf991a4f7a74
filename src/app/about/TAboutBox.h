#pragma once
// TAboutBox: the about box (关于): the program picture, the product name with its version, the maker
// lines and the legal warning, and the product information memo ("软件版本：V2.69" after an empty
// line). Modal, created per use.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace calvex {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    // The main window's 关于 command.
    static void execute(QWidget *parent);

    explicit TAboutBox(QWidget *parent = nullptr);

    static QString version() { return QStringLiteral("V2.69"); }

    QLabel *ProgramIcon = nullptr;
    QLabel *ProductName = nullptr;
    QLabel *Maker = nullptr;
    QLabel *Homepage = nullptr;
    QLabel *Warning = nullptr;
    QPlainTextEdit *MemoInfo = nullptr;
    QPushButton *Btnclose = nullptr;
};

} // namespace calvex
