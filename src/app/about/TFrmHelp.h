#pragma once
// TFrmHelp: the help window (帮助), modeless and single-instance. Three pages hold the user guide, the
// calculation rules and the release notes as read-only text. 打印 prints the page in front as plain
// lines (PlainTextPrinter) on the default printer without a printer dialog; on a machine without a
// printer it asks for a PDF file and prints into it.
#include <QPointer>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace calvex {

class TFrmHelp : public QWidget {
    Q_OBJECT
public:
    // The main window's 帮助 command: shows the one help window, or brings an existing one back to
    // its normal size.
    static void showHelp(QWidget *mainWindow);
    static TFrmHelp *instance();

    explicit TFrmHelp(QWidget *parent = nullptr);

    // The lines of the page in front, as they are printed.
    QStringList activeLines() const;

    QLabel *LabelHint = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QPlainTextEdit *MemoHelp = nullptr;
    QPlainTextEdit *MemoRule = nullptr;
    QPlainTextEdit *MemoUpdate = nullptr;
    QPushButton *BtnPrint = nullptr;
    QPushButton *BtnOK = nullptr;

protected:
    // Whether a printer is installed, and the PDF file to print into without one (empty: cancelled).
    // Tests replace them.
    virtual bool hasPrinter() const;
    virtual QString choosePdfFile();

private:
    void BtnPrintClick();

    static QPointer<TFrmHelp> s_instance;
};

} // namespace calvex
