/*
 * Keeps the opening of a document extension as two files in the user's generic data folder, on
 * builds other than Windows. One is a shared-mime-info package mapping *.ext to
 * application/x-calvex-ext; the other is a hidden desktop entry calvex-ext.desktop that opens that
 * type. Callers pass commands in the form "program" "%1", which execFromCommand and
 * commandFromExec convert to and from the desktop Exec form with %f. CheckFileAssociation compares
 * the stored command with the one for the running program and rewrites both files when they
 * differ. It does not rewrite when a system package already opens the type with this program.
 * NotifyAssociationsChanged then refreshes the desktop's caches.
 */
#include "app/shell/FileAssociation.h"

#include "app/shell/AppIcons.h"
#include "engine/util/FileReplacer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextStream>

namespace calvex {

namespace {

// Defaults used by CheckFileAssociation. It always writes the type name as kTypeNameDefault; the
// description and content type fall back to these defaults only when the stored ones are empty.
const QString kTypeNameDefault = QStringLiteral("Calvex计算稿文档");
const QString kContentTypeDefault = QStringLiteral("fac文档");

} // namespace

#ifndef Q_OS_WIN
// The freedesktop stand-in; the Windows build keeps associations in the registry
// (FileAssociationWin.cpp).

namespace {

// Trims, lower-cases and drops one leading dot, so " .FAC " becomes "fac". Blank input gives an
// empty string, which the read and write functions treat as no extension.
QString bareExtension(const QString &extension)
{
    QString e = extension.trimmed().toLower();
    if (e.startsWith(QLatin1Char('.')))
        e.remove(0, 1);
    return e;
}

// The extension becomes part of the file id, so "fac" gives calvex-fac.desktop, the id
// NotifyAssociationsChanged passes to xdg-mime.
QString desktopPath(const QString &ext)
{
    return associationDataFolder() + QStringLiteral("/applications/calvex-") + ext + QStringLiteral(".desktop");
}

QString mimePackagePath(const QString &ext)
{
    return associationDataFolder() + QStringLiteral("/mime/packages/calvex-") + ext + QStringLiteral(".xml");
}

// Desktop-entry value escapes (\s \n \t \r \\), applied to a whole value.
QString escapeValue(const QString &v)
{
    QString out;
    for (QChar c : v) {
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else
            out += c;
    }
    return out;
}

// A backslash followed by s, n, t or r gives the matching character. Followed by anything else it
// gives that character alone, so a doubled backslash becomes one. A lone backslash at the end is
// kept as it is.
QString unescapeValue(const QString &v)
{
    QString out;
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v[i] == QLatin1Char('\\') && i + 1 < v.size()) {
            const QChar n = v[++i];
            out += n == QLatin1Char('s') ? QChar(' ')
                 : n == QLatin1Char('n') ? QChar('\n')
                 : n == QLatin1Char('t') ? QChar('\t')
                 : n == QLatin1Char('r') ? QChar('\r')
                                         : n;
        } else {
            out += v[i];
        }
    }
    return out;
}

// One Exec argument in double quotes, with the characters the desktop entry format reserves escaped.
QString quoteExecArg(const QString &arg)
{
    QString out = QStringLiteral("\"");
    for (QChar c : arg) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            out += QLatin1Char('%'); // a literal percent is doubled
        out += c;
    }
    return out + QLatin1Char('"');
}

// Splits an Exec line into its arguments (quotes and their escapes removed, %% kept as %%).
QStringList splitExec(const QString &exec)
{
    // Inside quotes a backslash takes the next character literally. Outside quotes only a space
    // separates arguments, and backslashes stay. The any flag keeps an empty quoted argument, so
    // "" x gives two arguments; several spaces in a row give no empty ones.
    QStringList args;
    QString cur;
    bool inQuotes = false, any = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (inQuotes) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
                cur += exec[++i];
            } else if (c == QLatin1Char('"')) {
                inQuotes = false;
            } else {
                cur += c;
            }
        } else if (c == QLatin1Char('"')) {
            inQuotes = true;
            any = true;
        } else if (c == QLatin1Char(' ')) {
            if (any || !cur.isEmpty())
                args << cur;
            cur.clear();
            any = false;
        } else {
            cur += c;
        }
    }
    if (any || !cur.isEmpty())
        args << cur;
    return args;
}

QString execFromCommand(const QString &command)
{
    // Only the exact shape expectedOpenCommand produces is rebuilt. For example, "/opt/c/calvex"
    // "%1" becomes "/opt/c/calvex" %f, with the program re-quoted by quoteExecArg.
    static const QRegularExpression shape(QStringLiteral("^\\s*\"([^\"]*)\"\\s+\"%1\"\\s*$"));
    const QRegularExpressionMatch m = shape.match(command);
    if (m.hasMatch())
        return quoteExecArg(m.captured(1)) + QStringLiteral(" %f");
    // Any other command: kept as it stands with its file placeholder in the desktop form.
    QString exec = command;
    // The quoted placeholder is replaced first; otherwise the second replace would leave "%f"
    // inside quotes.
    exec.replace(QStringLiteral("\"%1\""), QStringLiteral("%f"));
    exec.replace(QStringLiteral("%1"), QStringLiteral("%f"));
    return exec;
}

QString commandFromExec(const QString &exec)
{
    const QStringList args = splitExec(exec);
    // Only a program plus one file or URL code goes back to the "program" "%1" form, and %% is
    // undone to reverse quoteExecArg's doubling. Any other Exec is returned unchanged, so it never
    // equals expectedOpenCommand and CheckFileAssociation rewrites it.
    if (args.size() == 2 && (args[1] == QLatin1String("%f") || args[1] == QLatin1String("%F")
                             || args[1] == QLatin1String("%u") || args[1] == QLatin1String("%U"))) {
        QString program = args[0];
        program.replace(QStringLiteral("%%"), QStringLiteral("%"));
        return QLatin1Char('"') + program + QStringLiteral("\" \"%1\"");
    }
    return exec;
}

// The keys of the [Desktop Entry] group of a desktop file; empty when the file is absent.
QHash<QString, QString> readDesktopEntry(const QString &path)
{
    QHash<QString, QString> keys;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    bool inGroup = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Any other group header switches reading off until [Desktop Entry] appears again. Comment
        // lines are skipped, and so are lines with no '=' or with '=' first (eq must be above 0).
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inGroup || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            keys.insert(line.left(eq).trimmed(), unescapeValue(line.mid(eq + 1).trimmed()));
    }
    return keys;
}

bool writeText(const QString &path, const QString &text)
{
    // The folder is created first because FileReplacer only writes the file; false when either
    // step fails.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    return FileReplacer::replace(path, text.toUtf8()).ok();
}

QString xmlEscape(const QString &s)
{
    return s.toHtmlEscaped();
}

void runIfPresent(const QString &tool, const QStringList &args)
{
    // A tool missing from PATH is skipped. The caller blocks up to 3 s for the start and 10 s for
    // the finish, and the exit status is ignored.
    const QString exe = QStandardPaths::findExecutable(tool);
    if (exe.isEmpty())
        return;
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(exe, args);
    if (p.waitForStarted(3000))
        p.waitForFinished(10000);
}

// The open command of the program the system's data folders (XDG_DATA_DIRS, where packages install)
// give the MIME type to, read from their desktop-entry cache; a bare program name is found on PATH as
// the desktop finds it. Empty when no system entry handles the type.
QString systemOpenCommand(const QString &mime)
{
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    // The user's own data folder is taken out so that an entry this program wrote there is not
    // counted as a system one.
    folders.removeAll(associationDataFolder());
    for (const QString &folder : folders) {
        QFile cache(folder + QStringLiteral("/applications/mimeinfo.cache"));
        if (!cache.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        const QString prefix = mime + QLatin1Char('=');
        // Cache lines have the form type=id;id;. The first id whose Exec has exactly two arguments
        // and whose program resolves is taken.
        for (const QString &line : QString::fromUtf8(cache.readAll()).split(QLatin1Char('\n'))) {
            if (!line.startsWith(prefix))
                continue;
            for (const QString &id : line.mid(prefix.size()).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                const QHash<QString, QString> entry = readDesktopEntry(folder + QStringLiteral("/applications/") + id);
                QStringList args = splitExec(entry.value(QStringLiteral("Exec")));
                if (args.size() != 2 || args[0].isEmpty())
                    continue;
                // A bare name is looked up on PATH; when it is not found the path is empty and the
                // next id is tried.
                if (!QFileInfo(args[0]).isAbsolute())
                    args[0] = QStandardPaths::findExecutable(args[0]);
                if (!args[0].isEmpty())
                    return commandFromExec(quoteExecArg(args[0]) + QLatin1Char(' ') + args[1]);
            }
        }
    }
    return QString();
}

} // namespace

QString associationDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString mimeTypeForExtension(const QString &extension)
{
    return QStringLiteral("application/x-calvex-") + bareExtension(extension);
}

FileAssociationInfo ReadFileAssociation(const QString &extension)
{
    FileAssociationInfo info;
    const QString ext = bareExtension(extension);
    if (ext.isEmpty())
        return info;
    const QHash<QString, QString> entry = readDesktopEntry(desktopPath(ext));
    // Both the entry and the MIME package must exist; otherwise the info comes back empty, and
    // CheckFileAssociation then writes a fresh association.
    if (entry.isEmpty() || !QFileInfo::exists(mimePackagePath(ext)))
        return info;
    info.typeName = entry.value(QStringLiteral("Name"));
    info.contentType = entry.value(QStringLiteral("X-Calvex-ContentType"));
    // Without a Name, description and command stay empty even when the entry has them.
    if (!info.typeName.isEmpty()) {
        info.description = entry.value(QStringLiteral("Comment"));
        const QString exec = entry.value(QStringLiteral("Exec"));
        info.command = exec.isEmpty() ? QString() : commandFromExec(exec);
    }
    return info;
}

bool WriteFileAssociation(const QString &extension, const QString &typeName, const QString &description,
                          const QString &icon, const QString &command, const QString &contentType)
{
    const QString ext = bareExtension(extension);
    // Nothing is written when the extension is blank or the command is empty.
    if (ext.isEmpty() || command.isEmpty())
        return false;
    const QString mime = mimeTypeForExtension(ext);

    const QString mimeXml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"%1\">\n"
        "    <comment>%2</comment>\n"
        "    <glob pattern=\"*.%3\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n").arg(mime, xmlEscape(description), xmlEscape(ext));
    // The package is written before the desktop entry. A failure here leaves both files as they
    // were; a later failure leaves the new package beside the old entry.
    if (!writeText(mimePackagePath(ext), mimeXml))
        return false;

    // A Windows icon reference ("program,1") becomes the document icon as a picture file.
    QString iconValue = icon;
    // An icon like "/opt/c/calvex,1" is drawn to a PNG named after the MIME type, e.g.
    // application-x-calvex-fac.png. Index 0 picks the program icon and any other index the
    // document icon. A failed write drops the Icon line, and an icon with no index is kept as
    // given.
    static const QRegularExpression indexed(QStringLiteral("^(.*),(\\d+)$"));
    if (const QRegularExpressionMatch m = indexed.match(icon); m.hasMatch()) {
        const QString png = associationDataFolder() + QStringLiteral("/icons/hicolor/64x64/mimetypes/")
            + QString(mime).replace(QLatin1Char('/'), QLatin1Char('-')) + QStringLiteral(".png");
        const QIcon picture = m.captured(2) == QLatin1String("0") ? AppIcons::programIcon() : AppIcons::documentIcon();
        iconValue = AppIcons::writePng(picture, png) ? png : QString();
    }

    QString entry;
    entry += QStringLiteral("[Desktop Entry]\n");
    entry += QStringLiteral("Type=Application\n");
    entry += QStringLiteral("Name=") + escapeValue(typeName) + QLatin1Char('\n');
    entry += QStringLiteral("Comment=") + escapeValue(description) + QLatin1Char('\n');
    entry += QStringLiteral("Exec=") + escapeValue(execFromCommand(command)) + QLatin1Char('\n');
    if (!iconValue.isEmpty())
        entry += QStringLiteral("Icon=") + escapeValue(iconValue) + QLatin1Char('\n');
    entry += QStringLiteral("MimeType=") + mime + QStringLiteral(";\n");
    // Hidden from menus; the entry only serves as the handler for the type.
    entry += QStringLiteral("NoDisplay=true\n");
    entry += QStringLiteral("Terminal=false\n");
    entry += QStringLiteral("X-Calvex-Extension=.") + escapeValue(ext) + QLatin1Char('\n');
    // The content type is stored only here, and ReadFileAssociation reads it back.
    if (!contentType.isEmpty())
        entry += QStringLiteral("X-Calvex-ContentType=") + escapeValue(contentType) + QLatin1Char('\n');
    return writeText(desktopPath(ext), entry);
}

void NotifyAssociationsChanged()
{
    const QString data = associationDataFolder();
    runIfPresent(QStringLiteral("update-mime-database"), {data + QStringLiteral("/mime")});
    runIfPresent(QStringLiteral("update-desktop-database"), {data + QStringLiteral("/applications")});
    // Only .fac is made the default, using the id desktopPath gives for "fac".
    runIfPresent(QStringLiteral("xdg-mime"), {QStringLiteral("default"), QStringLiteral("calvex-fac.desktop"),
                                              mimeTypeForExtension(QStringLiteral(".fac"))});
}

#endif // Q_OS_WIN

QString expectedOpenCommand(const QString &exePath)
{
    // For example, /opt/c/calvex gives "/opt/c/calvex" "%1". On Windows the separators are
    // backslashes.
    return QLatin1Char('"') + QDir::toNativeSeparators(exePath) + QStringLiteral("\" \"%1\"");
}

bool CheckFileAssociation(const QString &exePath)
{
    const QString expected = expectedOpenCommand(exePath);
    const FileAssociationInfo stored = ReadFileAssociation(QStringLiteral(".fac"));
    // The comparison ignores letter case. False means nothing was written; true only when the
    // association was rewritten successfully.
    if (stored.command.toLower() == expected.toLower())
        return false;
    // Installed from a package: the system already opens the type with this program, and a copy of
    // that in the user's folder would outlive the package.
#ifndef Q_OS_WIN
    if (stored.command.isEmpty()
        && systemOpenCommand(mimeTypeForExtension(QStringLiteral(".fac"))).toLower() == expected.toLower())
        return false;
#endif
    // The stored description and content type are kept when present. The ",1" index selects the
    // document icon.
    const QString description = stored.description.isEmpty() ? kTypeNameDefault : stored.description;
    const QString contentType = stored.contentType.isEmpty() ? kContentTypeDefault : stored.contentType;
    return WriteFileAssociation(QStringLiteral(".fac"), kTypeNameDefault, description, exePath + QStringLiteral(",1"),
                                expected, contentType);
}

} // namespace calvex
