#include "cli/CliCommand.h"

namespace calvex::cli {

std::vector<Command> &commands()
{
    static std::vector<Command> list;
    return list;
}

Registrar::Registrar(const char *name, const char *usage, Handler run)
{
    auto &list = commands();
    const QString key = QString::fromUtf8(name);
    for (Command &c : list) {
        if (c.name == key) {
            c.usage = QString::fromUtf8(usage);
            if (run)
                c.run = std::move(run);
            return;
        }
    }
    list.push_back({key, QString::fromUtf8(usage), std::move(run)});
}

QString escapeText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        switch (ch.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\n': out += QLatin1String("\\n"); break;
        default: out += ch;
        }
    }
    return out;
}

QString unescapeText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch != u'\\' || i + 1 == text.size()) {
            out += ch;
            continue;
        }
        const QChar next = text[++i];
        switch (next.unicode()) {
        case '\\': out += u'\\'; break;
        case 't': out += u'\t'; break;
        case 'r': out += u'\r'; break;
        case 'n': out += u'\n'; break;
        default: out += ch; out += next; // unknown escapes stay as they stand
        }
    }
    return out;
}

void printMessage(Io &io, const QString &text)
{
    io.err << QStringLiteral("提示: ") << escapeText(text) << '\n';
    io.err.flush();
}

Args::Args(const QStringList &args, const QStringList &valueOptions, const QStringList &flags)
{
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (optionsEnded || !a.startsWith(u'-') || a == QLatin1String("-")) {
            m_positional << a;
            continue;
        }
        if (a == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        QString name = a, value;
        const qsizetype eq = a.indexOf(u'=');
        const bool inlineValue = a.startsWith(QLatin1String("--")) && eq > 0;
        if (inlineValue) {
            name = a.left(eq);
            value = a.mid(eq + 1);
        }
        if (valueOptions.contains(name)) {
            if (!inlineValue) {
                if (i + 1 >= args.size()) {
                    m_error = QStringLiteral("option %1 needs a value").arg(name);
                    return;
                }
                value = args[++i];
            }
            m_options.append({name, value});
        } else if (flags.contains(name) && !inlineValue) {
            m_options.append({name, QString()});
        } else {
            m_error = QStringLiteral("unknown option %1").arg(name);
            return;
        }
    }
}

QString Args::value(const QString &option, const QString &fallback) const
{
    for (auto it = m_options.crbegin(); it != m_options.crend(); ++it)
        if (it->first == option)
            return it->second;
    return fallback;
}

QStringList Args::values(const QString &option) const
{
    QStringList list;
    for (const auto &o : m_options)
        if (o.first == option)
            list << o.second;
    return list;
}

bool Args::has(const QString &option) const
{
    for (const auto &o : m_options)
        if (o.first == option)
            return true;
    return false;
}

} // namespace calvex::cli
