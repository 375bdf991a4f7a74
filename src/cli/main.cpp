// calvex-cli: the program's engine without windows. See --help.
#include "cli/CliCommand.h"
#include "engine/util/HeapPages.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringConverter>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <qt_windows.h>
#endif

using namespace calvex::cli;

// The commands of the contract, in the order --help lists them. A command's own file replaces the
// empty handler when it registers with the same name.
static const Registrar knownCommands[] = {
    {"new", "new OUT.Fac", {}},
    {"dump", "dump [--rows A-B] [--cols 1,2,5] FILE.Fac|FILE.DEK", {}},
    {"type", "type [--config FILE] [-o OUT.Fac] [IN.Fac]   (script on stdin: ROW<TAB>COL<TAB>TEXT)", {}},
    {"eval", "eval [--config FILE] [--format FMT] [--var NAME=QTY]... FORMULA", {}},
    {"recalc", "recalc [--optimised] [--passes N] [-o OUT.Fac] FILE.Fac", {}},
    {"diagnose", "diagnose FORMULA", {}},
    {"report", "report KIND [--config FILE] FILE.Fac [FILE2.Fac...]   (KIND: by-name by-code by-part sub sun suj direct-cost print print-rows A-B check; several files: by-name by-code by-part)", {}},
    {"export", "export [--config FILE] FILE.Fac OUT.xls|OUT.xlsx|OUT.pdf|OUT.csv", {}},
    {"import", "import BOOK.xls|BOOK.xlsx --map FIELD=LETTER[,...] [--sheet N] [--start A] [--end B] [--into IN.Fac] [--below ROW] -o OUT.Fac", {}},
    {"quota", "quota FILE.DEK --tree | --code CODE | --find TEXT", {}},
    {"quota-import", "quota-import BOOK.xls|BOOK.xlsx --map 编号=A,名称=B,单位=C,基价=D [--sheet N] [--start ROW] [--title TEXT] -o OUT.DEK", {}},
    {"quota-export", "quota-export IN.DEK OUT.xlsx|OUT.xls", {}},
    {"calc", "calc KIND NAME=VALUE... [--part TEXT] | calc --list", {}},
    {"compare", "compare [--by-name] [--only-diff] SENT.Fac AUDITED.Fac [-o OUT.csv|.xlsx|.xls|.pdf]", {}},
};

static void printHelp(QTextStream &out)
{
    out << "calvex-cli — Calvex工程量计算稿 engine without windows\n\nUsage:\n";
    for (const Command &c : commands())
        out << "  calvex-cli " << c.usage << '\n';
    out << "\nExit status: 0 done, 1 the operation failed, 2 wrong usage or not available.\n"
           "Cell texts escape backslash, TAB, CR and LF as \\\\ \\t \\r \\n. \"--\" ends the options.\n";
}

// Qt's own diagnostics (a missing XDG_RUNTIME_DIR, a painter that could not start) are not for the
// user's terminal: every failure reaches it as the command's own message. CALVEX_QT_DEBUG shows them.
static void quietQtMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg || qEnvironmentVariableIsSet("CALVEX_QT_DEBUG")) {
        std::fprintf(stderr, "%s\n", message.toUtf8().constData());
        if (type == QtFatalMsg)
            std::abort();
    }
}

#ifdef Q_OS_WIN
// The streams carry the same bytes as on Linux: UTF-8, LF line ends (no text-mode CR insertion or
// removal). A console shows them through its output code page, set to UTF-8 for as long as the
// command runs and restored afterwards, whatever it was.
class Utf8Console {
public:
    Utf8Console()
    {
        _setmode(_fileno(stdin), _O_BINARY);
        _setmode(_fileno(stdout), _O_BINARY);
        _setmode(_fileno(stderr), _O_BINARY);
        m_previous = GetConsoleOutputCP();
        if (m_previous != 0 && m_previous != CP_UTF8)
            SetConsoleOutputCP(CP_UTF8);
    }
    ~Utf8Console()
    {
        if (m_previous != 0 && m_previous != CP_UTF8)
            SetConsoleOutputCP(m_previous);
    }

private:
    UINT m_previous = 0;
};
#endif

int main(int argc, char **argv)
{
#ifdef Q_OS_WIN
    const Utf8Console console;
#endif
    calvex::HeapPages::useHugePages();
    qInstallMessageHandler(quietQtMessages);
    // The PDF output draws, so export and compare run in a GUI application; they need no display.
    const bool drawing = argc > 1 && (std::strcmp(argv[1], "export") == 0 || std::strcmp(argv[1], "compare") == 0);
    if (drawing && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> application = drawing
        ? std::unique_ptr<QCoreApplication>(new QGuiApplication(argc, argv))
        : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication &app = *application;
    QTextStream out(stdout), err(stderr), in(stdin);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
    in.setEncoding(QStringConverter::Utf8);
    Io io{out, err, in};

    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        printHelp(args.isEmpty() ? err : out);
        return args.isEmpty() ? Usage : Done;
    }
    const QString name = args.takeFirst();
    for (const Command &c : commands()) {
        if (c.name != name)
            continue;
        if (args.contains(QLatin1String("--help"))) {
            out << "Usage: calvex-cli " << c.usage << '\n';
            return Done;
        }
        if (!c.run) {
            err << name << ": not available yet\n";
            return Usage;
        }
        const int rc = c.run(args, io);
        out.flush();
        err.flush();
        return rc;
    }
    err << "unknown command: " << name << "\nRun calvex-cli --help for the commands.\n";
    return Usage;
}
