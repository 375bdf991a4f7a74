#pragma once
// InputDialogs: the small question dialogs built in code — a one-line answer (InputLine), a
// multi-line answer (InputMemo) and a column title with its alignment (InputColumnTitle). All use
// "宋体" 9 points, a fixed dialog border, centre on the screen, and lay their controls out in dialog
// units taken from the font's average character width, so they scale with the font. The text is
// selected when the dialog opens; OK replaces it, Cancel leaves it.
//
// Tests script the answers instead of clicking: while a Script is set nothing is shown, each call is
// recorded and the answers are taken from the front of the list (Cancel once the list is empty).
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

namespace calvex {

class InputDialogs {
public:
    enum class Kind { Line, Memo, ColumnTitle };

    static bool InputLine(QWidget *parent, const QString &title, const QString &prompt, QString &text);
    static bool InputMemo(QWidget *parent, const QString &title, const QString &prompt, QString &text);
    // alignment: 1 left (preselected), 2 centre, 3 right.
    static bool InputColumnTitle(QWidget *parent, const QString &title, const QString &prompt, QString &text,
                                 int &alignment);

    // The dialog as it would be shown, not yet opened (for looking at it). Its controls are named
    // Prompt, Edit (QLineEdit or QPlainTextEdit), AlignLabel, AlignLeft/AlignCenter/AlignRight, OKButton,
    // CancelButton.
    static QDialog *create(Kind kind, QWidget *parent, const QString &title, const QString &prompt,
                           const QString &text);
    // The average character width and height of the dialog font (letters A-Z, a-z measured).
    static QSize dialogUnits();

    struct Answer {
        bool ok = false;
        QString text;
        int alignment = 1;
    };
    struct Script {
        QList<Answer> answers;
        QStringList titles, prompts, texts; // what each call showed
    };
    // nullptr shows real dialogs again.
    static void setScript(Script *script);
    static Script *script();

private:
    static bool run(Kind kind, QWidget *parent, const QString &title, const QString &prompt, QString &text,
                    int *alignment);
};

} // namespace calvex
