#pragma once
// FileDialogs: the program's open and save dialogs. Filters are given as the program keeps them,
// "description|pattern"; the dialog shows them in Qt's "description (pattern)" form.
//
// Tests script the user's choice instead of clicking: while a Script is set nothing is shown, each
// dialog's title and start folder are recorded, and the chosen path is taken from the front of the
// list (an empty string, or an empty list, means Cancel).
#include <QFileDialog>
#include <QString>
#include <QStringList>
#include <memory>

namespace calvex {

class FileDialogs {
public:
    // The chosen existing file, or an empty string on Cancel.
    static QString open(QWidget *parent, const QString &title, const QString &folder, const QString &filter);
    // The chosen path (defaultSuffix added when the name has none; overwriting asks first), or an
    // empty string on Cancel.
    static QString save(QWidget *parent, const QString &title, const QString &folder, const QString &filter,
                        const QString &defaultSuffix = QString());

    // The dialog open and save show: name filters that ignore letter case.
    static std::unique_ptr<QFileDialog> make(QWidget *parent, QFileDialog::AcceptMode mode, const QString &title,
                                             const QString &folder, const QString &filter,
                                             const QString &defaultSuffix = QString());

    // "desc|pattern|desc|pattern" -> "desc (pattern);;desc (pattern)"; a description that already
    // ends with its pattern in brackets is kept as it is.
    static QString qtFilter(const QString &filter);

    struct Script {
        QStringList answers;
        QStringList titles, folders, filters;
    };
    // nullptr shows real dialogs again.
    static void setScript(Script *script);
    static Script *script();
};

} // namespace calvex
