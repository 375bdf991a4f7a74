#pragma once
// MessageBoxes: the program's message boxes and questions. A message is captioned "提示" with the
// information icon unless the caller says otherwise; a question has Yes and No (the close question
// Yes, No and Cancel, with the warning icon).
//
// Tests script the answers instead of clicking: while a Script is set nothing is shown, every text
// is recorded in order, and answers are taken from the front of the list (No, or Cancel for the
// three-way question, once the list is empty).
#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

namespace calvex {

class MessageBoxes {
public:
    static void information(QWidget *parent, const QString &text, const QString &title = QStringLiteral("提示"));
    static void warning(QWidget *parent, const QString &text, const QString &title = QStringLiteral("提示"));
    // A plain box: the program's title, no icon (an error text passed on as it came).
    static void plain(QWidget *parent, const QString &text);
    static bool question(QWidget *parent, const QString &text, const QString &title = QStringLiteral("提示"));
    static QMessageBox::StandardButton questionYesNoCancel(QWidget *parent, const QString &text,
                                                           const QString &title = QStringLiteral("提示"));
    // A Yes/No question that comes unasked (a timer) while the user may be typing: no button is the
    // default, the buttons have no letter keys and the focus is on the box, not on a button, so
    // neither Enter, a letter nor Space answers it; Escape says No.
    static bool questionWhileTyping(QWidget *parent, const QString &text, const QString &title);

    struct Script {
        QList<QMessageBox::StandardButton> answers;
        QStringList texts;
        QStringList titles;
    };
    // nullptr shows real boxes again.
    static void setScript(Script *script);
    static Script *script();
};

} // namespace calvex
