/*
 * Streams a worksheet's XML part from a QIODevice and reports each cell without building a
 * document tree. Input keeps a window of UTF-8 bytes, refilled 64 KB at a time and converted first
 * when the part uses another encoding. Scanner finds tags in that window, checks that each end tag
 * matches the open element, and decodes texts and attributes only when asked. walk drives the
 * Scanner: it tracks row and column, fills one WorksheetXmlCell from each c element's children,
 * expands shared formulas from the cell that defined them, and passes every cell to the callback.
 */
#include "engine/excel/WorksheetXml.h"

#include "engine/excel/WorksheetFormula.h"
#include "engine/excel/WorksheetTexts.h"

#include <QHash>
#include <QIODevice>
#include <QStringConverter>

#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace calvex {

namespace {

constexpr qint64 kChunkBytes = 64 * 1024;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// Accepts blanks around the value and one leading '+'; the rest must parse whole as an int. " +12
// " gives 12, while "12a" and "" fail.
bool toInt(std::string_view s, int *value)
{
    s = trimmed(s);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *value);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

// "BC12" → column 54, row 11 (from 0). False for anything else.
bool parseRef(std::string_view ref, int *col, int *row)
{
    size_t i = 0;
    qint64 c = 0, r = 0;
    while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z' && i < 3)
        c = c * 26 + (ref[i++] - 'A' + 1);
    // Only letters, or no letters before the digits, fail here.
    if (i == 0 || i == ref.size())
        return false;
    const size_t digitsStart = i;
    while (i < ref.size() && ref[i] >= '0' && ref[i] <= '9' && i - digitsStart < 8)
        r = r * 10 + (ref[i++] - '0');
    if (i != ref.size() || r == 0)
        return false;
    *col = int(c - 1);
    *row = int(r - 1);
    return true;
}

// Writes one code point as 1 to 4 bytes chosen by its range; U+00E9 becomes C3 A9.
void appendUtf8(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// "lt", "#x41" … (between & and ;) appended as UTF-8; false for anything XML does not define.
bool appendEntity(std::string_view name, std::string &out)
{
    // Only the five predefined names are known, so HTML names such as nbsp fail. A numeric
    // reference must be all digits of its base and name a character XML allows, so "#0" and
    // "#xD800" fail, while "#x41" appends 'A'.
    static const std::pair<std::string_view, char> named[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto &[n, c] : named)
        if (name == n) {
            out += c;
            return true;
        }
    if (name.size() < 2 || name[0] != '#')
        return false;
    const bool hex = name[1] == 'x';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    quint32 cp = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
    if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty())
        return false;
    const bool allowed = cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF)
        || (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
    if (!allowed)
        return false;
    appendUtf8(out, char32_t(cp));
    return true;
}

// Text with entities and line ends as XML reads them.
bool decodeText(std::string_view raw, std::string &out)
{
    while (!raw.empty()) {
        const size_t stop = raw.find_first_of("&\r");
        out.append(raw.substr(0, stop));
        if (stop == std::string_view::npos)
            return true;
        if (raw[stop] == '\r') {
            out += '\n';
            raw.remove_prefix(stop + (stop + 1 < raw.size() && raw[stop + 1] == '\n' ? 2 : 1));
            continue;
        }
        const size_t semi = raw.find(';', stop);
        if (semi == std::string_view::npos || !appendEntity(raw.substr(stop + 1, semi - stop - 1), out))
            return false;
        raw.remove_prefix(semi + 1);
    }
    return true;
}

// The worksheet's bytes as UTF-8, read in chunks; what is not yet consumed stays in the window.
class Input {
public:
    explicit Input(QIODevice *device) : m_device(device) {}

    // data() points at the first unconsumed byte. Views taken from it stay valid only until the
    // next more(), which may move the buffer.
    const char *data() const { return m_buf.constData() + m_pos; }
    qsizetype available() const { return m_buf.size() - m_pos; }
    void consume(qsizetype n) { m_pos += n; }
    bool failed() const { return m_failed; }

    // Appends the next chunk to the window (dropping what was consumed); false at the end or on a
    // failure.
    bool more()
    {
        // Consumed bytes are dropped first, so the window holds only pending data. If that alone
        // is larger than kMaxTokenBytes, a single tag or text has run too long and reading stops
        // as failed. At the end of input, a decoder that has reported an error also fails.
        if (m_end)
            return false;
        if (m_pos > 0) {
            m_buf.remove(0, m_pos);
            m_pos = 0;
        }
        if (m_buf.size() > kMaxTokenBytes)
            return fail();
        QByteArray chunk(kChunkBytes, Qt::Uninitialized);
        const qint64 n = m_device->read(chunk.data(), kChunkBytes);
        if (n < 0)
            return fail();
        if (n == 0) {
            m_end = true;
            if (m_decoder && m_decoder->hasError())
                return fail();
            return false;
        }
        chunk.truncate(qsizetype(n));
        // The encoding is chosen from the first chunk only, so a declaration must lie within its
        // first 64 KB.
        if (m_first) {
            m_first = false;
            if (!chooseDecoder(chunk))
                return fail();
        }
        if (m_decoder) {
            // Converted text is turned back into UTF-8, so the scanner sees UTF-8 bytes in every
            // case. A stateful QStringDecoder carries a sequence split between chunks over to the
            // next one.
            const QString text = (*m_decoder)(chunk);
            if (m_decoder->hasError())
                return fail();
            m_buf += text.toUtf8();
        } else {
            m_buf += chunk;
        }
        return true;
    }

private:
    static constexpr qsizetype kMaxTokenBytes = WorksheetXml::kMaxTokenBytes;

    // Also marks the end, so later more() calls return false at once.
    bool fail()
    {
        m_failed = m_end = true;
        return false;
    }

    // UTF-8 (with or without its mark) is read as it is; a UTF-16 mark or a declared encoding other
    // than UTF-8 is converted.
    bool chooseDecoder(QByteArray &first)
    {
        // A UTF-8 mark is removed and no decoder is set. encodingForData detects other marks,
        // guessing from the '<' expected first. A declaration is examined only when the data
        // starts with "<?xml". Its encoding value, in either kind of quote, picks a decoder by
        // name; an unclosed quote or a name Qt does not know fails.
        if (first.startsWith("\xEF\xBB\xBF")) {
            first.remove(0, 3);
            return true;
        }
        if (const auto bom = QStringConverter::encodingForData(first, u'<'); bom && *bom != QStringConverter::Utf8) {
            m_decoder.emplace(*bom);
            return true;
        }
        if (!first.startsWith("<?xml"))
            return true;
        const qsizetype declEnd = first.indexOf("?>");
        // Without "?>" the declaration is treated as empty, so no encoding is read from it.
        const QByteArray decl = first.left(declEnd < 0 ? 0 : declEnd);
        const qsizetype at = decl.indexOf("encoding");
        if (at < 0)
            return true;
        const qsizetype quote = decl.indexOf('"', at) >= 0 ? decl.indexOf('"', at) : decl.indexOf('\'', at);
        if (quote < 0)
            return false;
        const qsizetype close = decl.indexOf(decl[quote], quote + 1);
        if (close < 0)
            return false;
        const QByteArray name = decl.mid(quote + 1, close - quote - 1).trimmed();
        if (name.compare("UTF-8", Qt::CaseInsensitive) == 0 || name.compare("UTF8", Qt::CaseInsensitive) == 0)
            return true;
        m_decoder.emplace(name.constData());
        return m_decoder->isValid();
    }

    QIODevice *m_device;
    QByteArray m_buf;
    qsizetype m_pos = 0;
    bool m_end = false, m_failed = false, m_first = true;
    std::optional<QStringDecoder> m_decoder;
};

// Tags one after another, with the element stack checked; texts only where asked for.
class Scanner {
public:
    // Finished from next() means the document ended properly: one root seen, every element closed,
    // and only blanks after it.
    enum Token { Start, End, Finished, Failed };

    explicit Scanner(QIODevice *device) : m_in(device) {}

    // The next start or end tag; texts, comments and processing instructions between are skipped.
    Token next()
    {
        while (true) {
            const qsizetype lt = findChar('<');
            if (lt < 0)
                return finish();
            m_in.consume(lt);
            const Token t = tag();
            if (t != Finished) // Finished here: a comment, PI or CDATA, nothing to report
                return t;
        }
    }

    // Of the last start tag.
    std::string_view localName() const
    {
        // The namespace prefix is dropped, so "x:c" and "c" both read "c".
        const size_t colon = m_name.rfind(':');
        return colon == std::string::npos ? std::string_view(m_name) : std::string_view(m_name).substr(colon + 1);
    }
    bool selfClosing() const { return m_selfClosing; }
    // An attribute of the last start tag by its name as written; false when it has none.
    bool attribute(std::string_view name, std::string &value) const
    {
        // The name must match exactly as written, prefix included, and a repeated name yields its
        // first value. The value is decoded again on each call. A bad entity in it returns false,
        // which callers cannot tell apart from a missing attribute.
        for (const auto &[n, v] : m_attrs)
            if (std::string_view(m_attrText).substr(n.first, n.second) == name) {
                value.clear();
                return decodeText(std::string_view(m_attrText).substr(v.first, v.second), value);
            }
        return false;
    }

    // The text of the element whose start tag was just read, up to its end tag (consumed); a child
    // element is an error.
    bool text(std::string &out)
    {
        out.clear();
        if (m_selfClosing)
            return true;
        while (true) {
            const qsizetype lt = findChar('<');
            if (lt < 0)
                return false;
            if (qsizetype(out.size()) + lt > WorksheetXml::kMaxTokenBytes
                || !decodeText(std::string_view(m_in.data(), size_t(lt)), out))
                return false;
            m_in.consume(lt);
            if (!ensure(9))
                return false;
            if (std::memcmp(m_in.data(), "<![CDATA[", 9) == 0) {
                const qsizetype end = find("]]>", 9);
                if (end < 0)
                    return false;
                std::string_view raw(m_in.data() + 9, size_t(end - 9));
                // Line ends only: CDATA knows no entities.
                for (size_t cr; (cr = raw.find('\r')) != std::string_view::npos;) {
                    out.append(raw.substr(0, cr));
                    out += '\n';
                    raw.remove_prefix(cr + (cr + 1 < raw.size() && raw[cr + 1] == '\n' ? 2 : 1));
                }
                out.append(raw);
                m_in.consume(end + 3);
                continue;
            }
            const Token t = tag();
            if (t == End)
                return true;
            if (t != Finished)
                return false; // a child element, or damage
        }
    }

    // Skips what is left of the element whose start tag was just read.
    bool skipElement()
    {
        // Counts depth over the element's contents: each start that is not self-closing adds one
        // and each end removes one, so the end that reaches zero is the element's own.
        if (m_selfClosing)
            return true;
        for (int depth = 1; depth > 0;) {
            const Token t = next();
            if (t == Failed || t == Finished)
                return false;
            if (t == End)
                --depth;
            else if (!m_selfClosing)
                ++depth;
        }
        return true;
    }

private:
    Token fail() { return Failed; }

    // Called when no '<' is left. A read or decoding failure, no root, or elements still open fail
    // the document; otherwise only blanks may remain.
    Token finish()
    {
        if (m_in.failed() || !m_sawRoot || !m_stack.empty())
            return Failed;
        // Only white space may follow the root.
        for (qsizetype i = 0; i < m_in.available(); ++i)
            if (!isSpace(m_in.data()[i]))
                return Failed;
        return Finished;
    }

    // At least n bytes in the window (false when the input ends first).
    bool ensure(qsizetype n)
    {
        while (m_in.available() < n)
            if (!m_in.more())
                return false;
        return true;
    }

    // Offset of the next c in the window, reading on as needed; -1 at the end of the input.
    qsizetype findChar(char c)
    {
        qsizetype from = 0;
        while (true) {
            if (const void *hit = std::memchr(m_in.data() + from, c, size_t(m_in.available() - from)))
                return static_cast<const char *>(hit) - m_in.data();
            from = m_in.available();
            if (!m_in.more())
                return -1;
        }
    }

    // After a miss, the search restarts len-1 bytes before the old end, so a match split across
    // two chunks is still found. For "]]>", the last two bytes are searched again.
    qsizetype find(std::string_view what, qsizetype from)
    {
        while (true) {
            const std::string_view window(m_in.data(), size_t(m_in.available()));
            const size_t hit = window.find(what, size_t(from));
            if (hit != std::string_view::npos)
                return qsizetype(hit);
            from = std::max<qsizetype>(from, m_in.available() - qsizetype(what.size()) + 1);
            if (!m_in.more())
                return -1;
        }
    }

    // The markup at '<': a start or end tag (reported), or a comment, processing instruction or
    // CDATA section outside any text (skipped: Finished). A document type is refused.
    Token tag()
    {
        // A start or end tag is scanned to the first '>' outside quotes, so a '>' inside an
        // attribute value does not end it. Once the tag grows past kMaxTokenBytes without a '>',
        // reading stops with a failure.
        if (!ensure(2))
            return fail();
        const char second = m_in.data()[1];
        if (second == '?') {
            const qsizetype end = find("?>", 2);
            if (end < 0)
                return fail();
            m_in.consume(end + 2);
            return Finished;
        }
        if (second == '!') {
            if (ensure(4) && std::memcmp(m_in.data(), "<!--", 4) == 0) {
                const qsizetype end = find("-->", 4);
                if (end < 0)
                    return fail();
                m_in.consume(end + 3);
                return Finished;
            }
            if (ensure(9) && std::memcmp(m_in.data(), "<![CDATA[", 9) == 0) {
                const qsizetype end = find("]]>", 9);
                if (end < 0)
                    return fail();
                m_in.consume(end + 3);
                return Finished;
            }
            return fail(); // <!DOCTYPE and everything else
        }
        // The tag up to its '>', quotes respected.
        qsizetype i = 1;
        char quote = 0;
        while (true) {
            if (i >= m_in.available()) {
                if (i > WorksheetXml::kMaxTokenBytes || !m_in.more())
                    return fail();
                continue;
            }
            const char c = m_in.data()[i];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
            ++i;
        }
        // body excludes '<' and '>', and for an end tag the '/' is dropped as well. It is a view
        // into the window, so startTag copies what it keeps before consume() moves on.
        const std::string_view body(m_in.data() + 1, size_t(i - 1));
        const Token t = second == '/' ? endTag(body.substr(1)) : startTag(body);
        m_in.consume(i + 1);
        return t;
    }

    // The name, with blanks around it allowed, must equal the innermost open element's name as
    // written; any other end tag fails the document.
    Token endTag(std::string_view body)
    {
        const std::string_view name = trimmed(body);
        if (m_stack.empty())
            return fail();
        const auto [start, length] = m_stack.back();
        if (std::string_view(m_names).substr(start, length) != name)
            return fail();
        m_names.resize(start);
        m_stack.pop_back();
        return End;
    }

    // A start tag after the root has closed fails. A trailing '/' marks an empty element, which is
    // reported as Start but never pushed, so no End follows it. Attribute values must be quoted,
    // and names and values are kept as offsets into m_attrText.
    Token startTag(std::string_view body)
    {
        if (m_sawRoot && m_stack.empty())
            return fail(); // a second root
        m_selfClosing = !body.empty() && body.back() == '/';
        if (m_selfClosing)
            body.remove_suffix(1);
        size_t i = 0;
        while (i < body.size() && !isSpace(body[i]))
            ++i;
        if (i == 0)
            return fail();
        m_name.assign(body.substr(0, i));
        // Attributes: name = "value"; offsets into m_attrText, which keeps them past the window.
        m_attrs.clear();
        m_attrText.assign(body.substr(i));
        const std::string_view rest(m_attrText);
        size_t p = 0;
        while (true) {
            while (p < rest.size() && isSpace(rest[p]))
                ++p;
            if (p >= rest.size())
                break;
            const size_t nameStart = p;
            while (p < rest.size() && rest[p] != '=' && !isSpace(rest[p]))
                ++p;
            const size_t nameLength = p - nameStart;
            while (p < rest.size() && isSpace(rest[p]))
                ++p;
            if (nameLength == 0 || p >= rest.size() || rest[p] != '=')
                return fail();
            ++p;
            while (p < rest.size() && isSpace(rest[p]))
                ++p;
            if (p >= rest.size() || (rest[p] != '"' && rest[p] != '\''))
                return fail();
            const size_t close = rest.find(rest[p], p + 1);
            if (close == std::string_view::npos)
                return fail();
            // Values are kept raw, and attribute() decodes them only when asked.
            m_attrs.push_back({{nameStart, nameLength}, {p + 1, close - p - 1}});
            p = close + 1;
        }
        m_sawRoot = true;
        if (!m_selfClosing) {
            m_stack.push_back({m_names.size(), m_name.size()});
            m_names += m_name;
        }
        return Start;
    }

    Input m_in;
    std::string m_names;                        // names of the open elements, one after another
    std::vector<std::pair<size_t, size_t>> m_stack; // offset and length of each in m_names
    std::string m_name, m_attrText;
    // Each attribute's name and value, as offset and length pairs into m_attrText.
    std::vector<std::pair<std::pair<size_t, size_t>, std::pair<size_t, size_t>>> m_attrs;
    bool m_selfClosing = false;
    bool m_sawRoot = false;
};

// Maps the c element's t attribute: an empty value or "n" is a number, and any value not listed is
// Other.
WorksheetXmlCell::Type typeOf(std::string_view t)
{
    using C = WorksheetXmlCell;
    if (t.empty() || t == "n")
        return C::Number;
    if (t == "s")
        return C::SharedString;
    if (t == "inlineStr")
        return C::InlineString;
    if (t == "str")
        return C::FormulaString;
    if (t == "e")
        return C::Error;
    if (t == "b")
        return C::Boolean;
    if (t == "d")
        return C::Date;
    return C::Other;
}

// The <t> texts inside the current element (<is>), phonetic runs left out; ends on its end tag.
bool runText(Scanner &x, std::string &scratch, QString &text)
{
    // depth counts the elements open below <is>. phonetic holds the depth of the rPh being skipped
    // and is reset when the end tag closing it arrives. All other <t> texts are joined in order,
    // so rich-text runs read as one string.
    int depth = 1, phonetic = 0;
    std::string all;
    while (depth > 0) {
        const Scanner::Token t = x.next();
        if (t == Scanner::Failed || t == Scanner::Finished)
            return false;
        if (t == Scanner::End) {
            --depth;
            if (phonetic > 0 && depth < phonetic)
                phonetic = 0;
            continue;
        }
        const std::string_view name = x.localName();
        // x.text consumes the <t> end tag, so depth is not raised for it.
        if (name == "t" && phonetic == 0) {
            if (!x.text(scratch))
                return false;
            all += scratch;
            continue;
        }
        if (x.selfClosing())
            continue;
        ++depth;
        if (name == "rPh" && phonetic == 0)
            phonetic = depth; // inside a phonetic run until its end
    }
    text = QString::fromUtf8(all.data(), qsizetype(all.size()));
    return true;
}

} // namespace

// Row and column come from r attributes when present. A row without r is the one after the
// previous row, and a cell without r is the one after the previous cell of its row, starting at
// column 0. Every c element is reported, even one with no value, and a callback returning false
// ends the walk with false.
bool WorksheetXml::walk(QIODevice *xml, int lastRow, const std::function<bool(const WorksheetXmlCell &)> &onCell)
{
    Scanner x(xml);
    struct Shared {
        int row, col;
        QString text;
    };
    // Shared formulas by si: the defining cell's place and text, so later cells of the group get
    // that text shifted by their distance. "A1+B1" defined in C1 reads "A3+B3" in C3.
    QHash<QString, Shared> shared;
    std::string attr, scratch;
    WorksheetXmlCell c;
    int row = -1, col = -1;
    while (true) {
        const Scanner::Token t = x.next();
        if (t == Scanner::Finished)
            return true;
        if (t == Scanner::Failed)
            return false;
        if (t != Scanner::Start)
            continue;
        const std::string_view name = x.localName();
        if (name == "row") {
            // An r attribute must be a whole number from 1 to kMaxRows; anything else fails the
            // whole walk.
            if (!x.attribute("r", attr) || attr.empty()) {
                ++row;
            } else {
                int r = 0;
                if (!toInt(attr, &r) || r < 1 || r > WorksheetTexts::kMaxRows)
                    return false;
                row = r - 1;
            }
            if (lastRow >= 0 && row > lastRow)
                return true; // rows come in order: nothing wanted follows
            // Cells without r count from column 0 in each row.
            col = -1;
            continue;
        }
        if (name != "c")
            continue;
        if (!x.attribute("r", attr) || attr.empty()) {
            ++col;
            row = std::max(row, 0);
        } else if (!parseRef(attr, &col, &row)) {
            return false;
        }
        c.row = row;
        c.col = col;
        // A missing t means a number. A missing s, or one that is not an integer, means style 0.
        c.type = x.attribute("t", attr) ? typeOf(attr) : WorksheetXmlCell::Number;
        if (!x.attribute("s", attr) || !toInt(attr, &c.style))
            c.style = 0;
        // c is reused for every cell, so each field is reset here, and the callback must copy
        // whatever it keeps past the call.
        c.value.clear();
        c.inlineText.clear();
        c.formula.clear();
        c.hasValue = c.hasFormula = false;
        if (!x.selfClosing()) {
            while (true) {
                const Scanner::Token ct = x.next();
                if (ct == Scanner::Failed || ct == Scanner::Finished)
                    return false;
                if (ct == Scanner::End)
                    break; // the cell's own end: its children were read whole
                const std::string_view child = x.localName();
                if (child == "v") {
                    if (!x.text(c.value))
                        return false;
                    c.hasValue = true;
                } else if (child == "is") {
                    // A self-closing <is/> leaves the inline text empty.
                    if (!x.selfClosing() && !runText(x, scratch, c.inlineText))
                        return false;
                } else if (child == "f") {
                    // A shared formula with text defines group si, and a later definition with the
                    // same si replaces it. An empty one takes the group's text, shifted from the
                    // defining cell. When its group was never defined, the formula stays empty
                    // while hasFormula is set.
                    const bool isShared = x.attribute("t", attr) && attr == "shared";
                    QString si;
                    if (x.attribute("si", attr))
                        si = QString::fromUtf8(attr.data(), qsizetype(attr.size()));
                    if (!x.text(scratch))
                        return false;
                    c.formula = QString::fromUtf8(scratch.data(), qsizetype(scratch.size()));
                    c.hasFormula = true;
                    if (isShared && !c.formula.isEmpty()) {
                        shared.insert(si, {row, col, c.formula});
                    } else if (isShared) {
                        const auto it = shared.constFind(si);
                        if (it != shared.cend())
                            c.formula = WorksheetFormula::shifted(it->text, row - it->row, col - it->col);
                    }
                } else if (!x.skipElement()) {
                    return false;
                }
            }
        }
        // Checked again because a cell's own r may name a row past lastRow even when its row
        // element did not.
        if (lastRow >= 0 && row > lastRow)
            return true;
        if (!onCell(c))
            return false;
    }
}

} // namespace calvex
