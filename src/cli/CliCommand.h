#pragma once
// calvex-cli command registry and the conventions every command shares: UTF-8 streams, the cell-text
// escaping (\\ \t \r \n), the "提示: " message lines and the exit codes (0 done, 1 failed, 2 usage).
// Each command lives in its own file and registers itself with CALVEX_CLI_COMMAND.
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>

namespace calvex::cli {

enum Exit { Done = 0, Failed = 1, Usage = 2 };

struct Io {
    QTextStream &out;
    QTextStream &err;
    QTextStream &in;
};

using Handler = std::function<int(const QStringList &args, Io &io)>;

struct Command {
    QString name;
    QString usage;   // one line, shown by --help
    Handler run;     // empty: the command is not available yet
};

std::vector<Command> &commands();

struct Registrar {
    Registrar(const char *name, const char *usage, Handler run);
};

// Escaping of cell texts on the command line and in TSV output.
QString escapeText(const QString &text);
QString unescapeText(const QString &text);

// A message the window would show in a message box: "提示: <text>" on stderr.
void printMessage(Io &io, const QString &text);

// Small argument reader: options with values ("--config FILE"), flags, "--" ending the options.
class Args {
public:
    Args(const QStringList &args, const QStringList &valueOptions, const QStringList &flags = {});
    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QString value(const QString &option, const QString &fallback = {}) const;
    QStringList values(const QString &option) const;
    bool has(const QString &option) const;
    const QStringList &positional() const { return m_positional; }

private:
    QList<QPair<QString, QString>> m_options;
    QStringList m_positional;
    QString m_error;
};

} // namespace calvex::cli

#define CALVEX_CLI_CONCAT2(a, b) a##b
#define CALVEX_CLI_CONCAT(a, b) CALVEX_CLI_CONCAT2(a, b)
#define CALVEX_CLI_COMMAND(name, usage, fn) \
    static ::calvex::cli::Registrar CALVEX_CLI_CONCAT(calvexCliCommand_, __LINE__)(name, usage, fn);
