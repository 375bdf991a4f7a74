#include "engine/config/IniFile.h"

#include "engine/util/FileReplacer.h"
#include "engine/util/CodePage.h"

#include <QFile>

namespace calvex {

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

enum class LineKind { Other, Section, Key };

// One line as the reader sees it.
struct Line {
    LineKind kind = LineKind::Other;
    QString name;          // section or key name, trimmed
    QString value;         // key value, trimmed
    bool valueOk = true;   // the line's bytes were valid text
};

Line parseLine(const QString &raw, bool ok)
{
    Line line;
    const QString text = raw.trimmed();
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        line.kind = LineKind::Section;
        line.name = (close < 0 ? text.mid(1) : text.mid(1, close - 1)).trimmed();
        return line;
    }
    if (text.startsWith(QLatin1Char(';')) || text.startsWith(QLatin1Char('#')))
        return line;
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return line;
    line.name = text.left(eq).trimmed();
    if (line.name.isEmpty())
        return line;
    line.kind = LineKind::Key;
    line.value = text.mid(eq + 1).trimmed();
    line.valueOk = ok;
    return line;
}

// The file as lines of raw bytes, and each line parsed. Lines keep a trailing '\r' when the file has
// CR LF line ends, so that joining them with '\n' reproduces the file exactly.
struct Content {
    bool utf8 = false;          // started with a UTF-8 byte-order mark
    bool crlf = true;           // line end used for new lines
    bool finalNewline = true;   // the last line ended with a line break
    QList<QByteArray> lines;
    QList<Line> parsed;

    void parseAll()
    {
        const int codePage = utf8 ? 65001 : CodePage::Gbk;
        parsed.clear();
        parsed.reserve(lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QByteArrayView bytes = lines.at(i);
            if (bytes.endsWith('\r'))
                bytes.chop(1);
            if (i == 0 && utf8)
                bytes = bytes.sliced(kUtf8Bom.size());
            bool decoded = false;
            const QString text = CodePage::decode(codePage, bytes, &decoded);
            parsed.append(parseLine(text, decoded && !text.contains(QChar::ReplacementCharacter)));
        }
    }

    bool encode(const QString &text, QByteArray *out) const
    {
        bool ok = false;
        *out = CodePage::encode(utf8 ? 65001 : CodePage::Gbk, text, &ok);
        return ok;
    }

    QByteArray join() const
    {
        QByteArray out;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            out += lines.at(i);
            if (i + 1 < lines.size() || finalNewline)
                out += '\n';
        }
        return out;
    }
};

Content load(const QString &path)
{
    Content content;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return content;
    const QByteArray raw = file.readAll();
    if (raw.isEmpty())
        return content;
    content.utf8 = raw.startsWith(kUtf8Bom);
    content.lines = raw.split('\n');
    content.finalNewline = raw.endsWith('\n');
    if (content.finalNewline)
        content.lines.removeLast();
    content.crlf = content.lines.isEmpty() || content.lines.first().endsWith('\r')
        || (content.lines.size() == 1 && !content.finalNewline);
    content.parseAll();
    return content;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where a section and a key of it are in the file.
struct Place {
    int section = -1;      // line of the section header
    int lastEntry = -1;    // last key line of the section (or its header)
    int key = -1;
    Line keyLine;
};

Place find(const Content &content, const QString &section, const QString &key)
{
    Place place;
    for (int i = 0; i < content.parsed.size(); ++i) {
        const Line &line = content.parsed.at(i);
        if (line.kind == LineKind::Section) {
            if (place.section >= 0)
                break;
            if (sameName(line.name, section))
                place.section = place.lastEntry = i;
            continue;
        }
        if (place.section < 0 || line.kind != LineKind::Key)
            continue;
        place.lastEntry = i;
        if (place.key < 0 && !key.isEmpty() && sameName(line.name, key)) {
            place.key = i;
            place.keyLine = line;
        }
    }
    return place;
}

QString unquote(const QString &value)
{
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

bool hasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

bool IniFile::exists() const
{
    return QFile::exists(m_path);
}

QString IniFile::readString(const QString &section, const QString &key, const QString &fallback) const
{
    const Content content = load(m_path);
    const Place place = find(content, section, key);
    if (place.key < 0 || !place.keyLine.valueOk)
        return fallback;
    return unquote(place.keyLine.value);
}

bool IniFile::parseInteger(const QString &text, int *value)
{
    bool ok = false;
    const QString t = text.trimmed();
    // Digits only after an optional sign: no hexadecimal, no blanks inside, no decimals.
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (!(c.isDigit() && c.unicode() < 128) && !(i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+'))))
            return false;
    }
    const int v = t.toInt(&ok, 10);
    if (ok && value)
        *value = v;
    return ok;
}

int IniFile::readInteger(const QString &section, const QString &key, int fallback) const
{
    const Content content = load(m_path);
    const Place place = find(content, section, key);
    int value = fallback;
    if (place.key < 0 || !place.keyLine.valueOk || !parseInteger(unquote(place.keyLine.value), &value))
        return fallback;
    return value;
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    const Content content = load(m_path);
    return find(content, section, key).key >= 0;
}

bool IniFile::hasSection(const QString &section) const
{
    const Content content = load(m_path);
    return find(content, section, QString()).section >= 0;
}

QStringList IniFile::readSectionKeys(const QString &section) const
{
    const Content content = load(m_path);
    QStringList keys;
    bool inside = false;
    for (const Line &line : content.parsed) {
        if (line.kind == LineKind::Section) {
            if (inside)
                break;
            inside = sameName(line.name, section);
        } else if (inside && line.kind == LineKind::Key && !keys.contains(line.name, Qt::CaseInsensitive)) {
            keys.append(line.name);
        }
    }
    return keys;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    if (section.isEmpty() || key.isEmpty() || hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value)
        || key.contains(QLatin1Char('=')) || section.contains(QLatin1Char(']')))
        return false;
    Content content = load(m_path);
    const QByteArray eol = content.crlf ? QByteArray("\r") : QByteArray();
    const Place place = find(content, section, key);
    // Lines may follow the last one now, so it needs its own line end.
    if (!content.finalNewline && !content.lines.isEmpty() && !content.lines.last().endsWith('\r'))
        content.lines.last() += eol;

    QByteArray entry;
    const QString keyName = place.key >= 0 ? place.keyLine.name : key;
    if (!content.encode(keyName + QLatin1Char('=') + value, &entry))
        return false;
    entry += eol;

    if (place.key >= 0) {
        if (content.lines.at(place.key) == entry)
            return true;
        content.lines[place.key] = entry;
    } else if (place.section >= 0) {
        content.lines.insert(place.lastEntry + 1, entry);
    } else {
        QByteArray header;
        if (!content.encode(QLatin1Char('[') + section + QLatin1Char(']'), &header))
            return false;
        content.lines.append(header + eol);
        content.lines.append(entry);
    }
    content.finalNewline = true;

    return FileReplacer::replace(m_path, content.join()).ok();
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

} // namespace calvex
