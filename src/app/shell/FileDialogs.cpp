/*
 * Opens files and chooses save paths through one Qt dialog that ignores letter case, or, while a
 * Script is set, answers from the script without showing anything. open and save check the shared
 * script pointer first; otherwise run builds the dialog with make, whose filter string comes from
 * qtFilter, and runs it modally.
 */
#include "app/shell/FileDialogs.h"

#include <QFileDialog>

namespace calvex {

namespace {
// Shared by open, save and script(); the Script it points to belongs to the caller and must
// outlive its use here.
FileDialogs::Script *g_script = nullptr;

QString scripted(const QString &title, const QString &folder, const QString &filter)
{
    g_script->titles << title;
    g_script->folders << folder;
    g_script->filters << filter;
    // Answers are taken from the front; once the list is empty, every further dialog reads as
    // Cancel.
    return g_script->answers.isEmpty() ? QString() : g_script->answers.takeFirst();
}

QString run(QWidget *parent, QFileDialog::AcceptMode mode, const QString &title, const QString &folder,
            const QString &filter, const QString &defaultSuffix)
{
    const std::unique_ptr<QFileDialog> dialog = FileDialogs::make(parent, mode, title, folder, filter, defaultSuffix);
    // The dialog lives only for this call; Cancel, or an accept with no selection, gives an empty
    // string.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return QString();
    return dialog->selectedFiles().constFirst();
}
} // namespace

std::unique_ptr<QFileDialog> FileDialogs::make(QWidget *parent, QFileDialog::AcceptMode mode, const QString &title,
                                               const QString &folder, const QString &filter,
                                               const QString &defaultSuffix)
{
    auto dialog = std::make_unique<QFileDialog>(parent, title, folder, qtFilter(filter));
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Our own dialog, so that its name filters can match without regard to case: files come from
    // Windows users as "x.Fac", "x.fac" or "X.FAC" alike.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // Only the case flag is cleared, so the dialog's other entry filters stay as they were.
    dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
    if (!defaultSuffix.isEmpty())
        dialog->setDefaultSuffix(defaultSuffix);
    return dialog;
}

void FileDialogs::setScript(Script *script)
{
    g_script = script;
}

FileDialogs::Script *FileDialogs::script()
{
    return g_script;
}

QString FileDialogs::qtFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // Walks description/pattern pairs, so "Images|*.png;*.jpg" becomes "Images (*.png *.jpg)",
    // because Qt separates patterns with spaces.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString pattern = parts[i + 1].trimmed().replace(u';', u' ');
        if (description.endsWith(u'(' + pattern + u')'))
            filters << description;
        else
            filters << description + QStringLiteral(" (") + pattern + u')';
    }
    // An odd trailing part has no pattern and is passed on as it stands; an empty one, as a final
    // "|" leaves, is dropped.
    if (parts.size() % 2 == 1 && !parts.constLast().isEmpty())
        filters << parts.constLast();
    return filters.join(QStringLiteral(";;"));
}

QString FileDialogs::open(QWidget *parent, const QString &title, const QString &folder, const QString &filter)
{
    if (g_script)
        return scripted(title, folder, filter);
    return run(parent, QFileDialog::AcceptOpen, title, folder, filter, QString());
}

QString FileDialogs::save(QWidget *parent, const QString &title, const QString &folder, const QString &filter,
                          const QString &defaultSuffix)
{
    if (g_script)
        return scripted(title, folder, filter);
    return run(parent, QFileDialog::AcceptSave, title, folder, filter, defaultSuffix);
}

} // namespace calvex
