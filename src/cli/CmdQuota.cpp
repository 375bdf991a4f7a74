// calvex-cli quota FILE.DEK --tree | --code CODE | --find TEXT
#include "cli/CliCommand.h"
#include "engine/quota/QuotaTree.h"
#include "engine/sheet/SheetHost.h"

#include <QFileInfo>
#include <functional>

namespace calvex::cli {

namespace {
class CliHost : public SheetHost {
public:
    explicit CliHost(Io &io) : m_io(io) {}
    void message(const QString &text) override { printMessage(m_io, text); }
    bool question(const QString &) override { return true; }

private:
    Io &m_io;
};
} // namespace

static int quota(const QStringList &args, Io &io)
{
    Args a(args, {"--code", "--find"}, {"--tree"});
    const int modes = int(a.has("--tree")) + int(a.has("--code")) + int(a.has("--find"));
    if (!a.ok() || a.positional().size() != 1 || modes != 1) {
        io.err << "usage: calvex-cli quota FILE.DEK --tree | --code CODE | --find TEXT\n";
        return Usage;
    }
    const QString path = a.positional().first();
    if (!QFileInfo(path).isFile()) {
        printMessage(io, QStringLiteral("文件：") + path + QStringLiteral(" 不存在"));
        return Failed;
    }
    CliHost host(io);
    QuotaTree tree;
    if (!tree.loadLibrary(path, &host))
        return Failed;
    if (a.has("--tree")) {
        tree.expandAll();
        std::function<void(const QuotaNode &, int)> print = [&](const QuotaNode &node, int depth) {
            io.out << QString(depth * 2, u' ') << escapeText(node.text) << '\n';
            for (const auto &child : node.children)
                print(*child, depth + 1);
        };
        for (const auto &root : tree.roots())
            print(*root, 0);
        return Done;
    }
    if (a.has("--code")) {
        const int row = tree.findRowByCode(unescapeText(a.value("--code")));
        if (row < 0) {
            printMessage(io, QStringLiteral("你查找的定额： \"%1\" 没有找到？").arg(a.value("--code")));
            return Failed;
        }
        QStringList cells;
        for (int c = 1; c <= 4; ++c)
            cells << escapeText(tree.library().text(c, row));
        io.out << row << '\t' << cells.join(u'\t') << '\n';
        return Done;
    }
    const int hits = tree.search(unescapeText(a.value("--find")), &host);
    for (const auto &hit : tree.roots().front()->children)
        io.out << escapeText(hit->text) << '\n';
    return hits > 0 ? Done : Failed;
}

CALVEX_CLI_COMMAND("quota", "quota FILE.DEK --tree | --code CODE | --find TEXT", quota)

} // namespace calvex::cli
