/*
 * Reads PDFs the program wrote so tests can check them: text, page count and page size come from
 * poppler's pdftotext and pdfinfo run as child processes, while stroked lines are parsed straight
 * from a page's content stream. PdfFile indexes the "N 0 obj" bodies, finds the page list and
 * reads a page's content stream, inflating Flate data. strokedLines walks that stream's operators,
 * tracks the transformation matrix, and returns rules flipped to a top-down y so they share
 * pdftotext's word-box coordinates. pdfTable, pdfLines, joinWords and wordsCrossingRules then
 * combine words and rules into cells, text lines and overlap reports.
 */
#include "support/PdfProbe.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <zlib.h>

#include <algorithm>

namespace calvex::test {

// Waits up to two minutes and returns standard output only; on timeout, or when the tool cannot
// start, the result is empty, so the callers' patterns fail to match.
QString runTool(const QString &tool, const QStringList &args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(120000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfText(const QString &pdf, int page, bool layout)
{
    QStringList args;
    if (layout)
        args << QStringLiteral("-layout");
    // A page above zero limits output to that one page by giving it as both first and last; zero
    // or less takes every page. The trailing "-" sends pdftotext's output to standard output.
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    return runTool(QStringLiteral("pdftotext"), args << QStringLiteral("-enc") << QStringLiteral("UTF-8") << pdf << QStringLiteral("-"));
}

int pdfPages(const QString &pdf)
{
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(runTool(QStringLiteral("pdfinfo"), {pdf}));
    // -1 when pdfinfo printed no "Pages:" line, for instance because it was missing or timed out.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QSizeF pdfPageSize(const QString &pdf)
{
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(runTool(QStringLiteral("pdfinfo"), {pdf}));
    // Width and height in points as pdfinfo reports them; an empty size when no line matched.
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

QList<PdfWord> pdfWords(const QString &pdf, int page)
{
    // With -bbox, pdftotext writes XHTML whose word elements carry xMin, yMin, xMax and yMax in
    // points, with y growing downward.
    const QString xml = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                                             QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    QList<PdfWord> words;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement || r.name() != QLatin1String("word"))
            continue;
        const auto a = r.attributes();
        const QRectF box(QPointF(a.value(QLatin1String("xMin")).toDouble(), a.value(QLatin1String("yMin")).toDouble()),
                         QPointF(a.value(QLatin1String("xMax")).toDouble(), a.value(QLatin1String("yMax")).toDouble()));
        // readElementText consumes the element through its end tag, so the loop resumes after it.
        words.append({r.readElementText(), box});
    }
    return words;
}

namespace {

// Each pass refills the 64 KiB buffer and appends whatever it produced; the loop stops at the end
// of the stream or on any error, keeping the output gathered so far. A failed init gives an empty
// array.
QByteArray inflate(const QByteArray &data)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return {};
    QByteArray out;
    char buffer[65536];
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef *>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
    }
    inflateEnd(&z);
    return out;
}

// The objects of a PDF written in the plain form QPdfEngine writes: "N 0 obj ... endobj".
struct PdfFile {
    QByteArray bytes;
    QHash<int, qsizetype> offsets; // object number -> offset of its body

    explicit PdfFile(const QString &path)
    {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
        // Only generation-0 objects whose number starts a line are indexed; the stored offset lies
        // just past "obj". A number seen twice keeps its last offset, because insert replaces.
        static const QRegularExpression objStart(QStringLiteral("(?:^|[\\r\\n])(\\d+) 0 obj"));
        const QString latin = QString::fromLatin1(bytes);
        for (auto it = objStart.globalMatch(latin); it.hasNext();) {
            const auto m = it.next();
            offsets.insert(m.captured(1).toInt(), m.capturedEnd());
        }
    }
    // The dictionary text of an object (up to "stream" or "endobj").
    QByteArray dictionary(int obj) const
    {
        const qsizetype at = offsets.value(obj, -1);
        if (at < 0)
            return {};
        // The body ends at "stream" or "endobj", whichever comes first, so a plain value object
        // such as "42" comes back whole; intValue relies on that.
        qsizetype end = bytes.indexOf("endobj", at);
        const qsizetype stream = bytes.indexOf("stream", at);
        if (stream >= 0 && stream < end)
            end = stream;
        return bytes.mid(at, end - at);
    }
    int intValue(int obj) const { return dictionary(obj).trimmed().toInt(); }
    QByteArray streamData(int obj) const
    {
        const QByteArray dict = dictionary(obj);
        // The dictionary stopped right at "stream", so the keyword must start here; the CR and/or
        // LF after it are skipped before the data.
        const qsizetype at = offsets.value(obj, -1) + dict.size();
        if (!bytes.mid(at, 6).startsWith("stream"))
            return {};
        qsizetype start = at + 6;
        if (bytes.at(start) == '\r')
            ++start;
        if (bytes.at(start) == '\n')
            ++start;
        static const QRegularExpression lengthRef(QStringLiteral("/Length (\\d+)( 0 R)?"));
        const auto m = lengthRef.match(QString::fromLatin1(dict));
        if (!m.hasMatch())
            return {};
        // /Length is either direct or a reference "N 0 R"; for "/Length 7 0 R" the length is read
        // as the integer body of object 7.
        const int length = m.captured(2).isEmpty() ? m.captured(1).toInt() : intValue(m.captured(1).toInt());
        const QByteArray raw = bytes.mid(start, length);
        // Only FlateDecode is undone; data under any other filter is returned as stored.
        return dict.contains("/FlateDecode") ? inflate(raw) : raw;
    }
    // Object numbers of the pages in order.
    QList<int> pages() const
    {
        QList<int> out;
        // Takes the Kids array of the first Pages dictionary in the file; the lazy [^>]*? keeps
        // the match inside that dictionary.
        static const QRegularExpression kids(QStringLiteral("/Type\\s*/Pages[^>]*?/Kids\\s*\\[([^\\]]*)\\]"));
        static const QRegularExpression ref(QStringLiteral("(\\d+) 0 R"));
        const auto m = kids.match(QString::fromLatin1(bytes));
        if (!m.hasMatch())
            return out;
        for (auto it = ref.globalMatch(m.captured(1)); it.hasNext();)
            out << it.next().captured(1).toInt();
        return out;
    }
};

// An affine matrix as PDF writes them: [a b c d e f] maps (x, y) to (ax + cy + e, bx + dy + f).
struct Matrix {
    qreal a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    QPointF map(QPointF p) const { return {a * p.x() + c * p.y() + e, b * p.x() + d * p.y() + f}; }
    // This matrix applied first, then `m`.
    Matrix then(const Matrix &m) const
    {
        // Row-vector product this × m, so this matrix acts first. Example: translate by (10, 0)
        // then scale by 2 gives a = d = 2, e = 20, mapping (1, 0) to (22, 0).
        return {a * m.a + b * m.c, a * m.b + b * m.d, c * m.a + d * m.c, c * m.b + d * m.d, e * m.a + f * m.c + m.e,
                e * m.b + f * m.d + m.f};
    }
    qreal determinant() const { return a * d - b * c; }
};

// Tokens of a content stream: numbers and operators matter; strings, names, arrays and dictionaries
// are skipped as operands.
QList<PdfRule> strokedLines(const QByteArray &content, qreal pageHeight)
{
    // Collects one rule per path segment at every stroke operator; clip, fill and n operators only
    // end or keep the path.
    QList<PdfRule> rules;
    QList<Matrix> stack;
    Matrix ctm;
    qreal lineWidth = 1;
    QList<qreal> operands;
    QList<QLineF> path;
    QPointF current, start;
    const qsizetype n = content.size();
    qsizetype i = 0;
    auto user = [&](qreal x, qreal y) { return ctm.map(QPointF(x, y)); };
    while (i < n) {
        const char c = content.at(i);
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            ++i;
        } else if (c == '(') {
            // Nested parentheses are counted and a backslash skips the next character; the loop
            // leaves i on the closing ")", which is then stepped over.
            int depth = 0;
            for (; i < n; ++i) {
                if (content.at(i) == '\\') {
                    ++i;
                    continue;
                }
                if (content.at(i) == '(')
                    ++depth;
                else if (content.at(i) == ')' && --depth == 0)
                    break;
            }
            ++i;
            // Numbers before a string belong to a text operator, so they are dropped rather than
            // left for the next operator.
            operands.clear();
        } else if (c == '<' || c == '>' || c == '[' || c == ']' || c == '/') {
            // Hex strings, dictionaries, arrays and names: skip to the next delimiter.
            ++i;
            // Only the delimiter and the token right after it are skipped. In "/F1 12 Tf" the name
            // is skipped, 12 is pushed, and Tf just clears it.
            while (i < n && !QByteArrayView(" \n\r\t[]<>()/").contains(content.at(i)))
                ++i;
        } else if ((c >= '0' && c <= '9') || c == '-' || c == '.' || c == '+') {
            const qsizetype s = i;
            while (i < n && QByteArrayView("0123456789.-+eE").contains(content.at(i)))
                ++i;
            operands << content.mid(s, i - s).toDouble();
        } else {
            const qsizetype s = i;
            while (i < n && !QByteArrayView(" \n\r\t[]<>()/").contains(content.at(i)))
                ++i;
            const QByteArray op = content.mid(s, i - s);
            // arg(0) is the last operand before the operator, arg(1) the one before it; a missing
            // operand reads as 0.
            auto arg = [&](int k) { return k < operands.size() ? operands[operands.size() - 1 - k] : 0.0; };
            if (op == "q") {
                stack << ctm;
            } else if (op == "Q") {
                if (!stack.isEmpty())
                    ctm = stack.takeLast();
            } else if (op == "cm" && operands.size() >= 6) {
                // The operand matrix goes first and the old one after, so "1 0 0 1 10 20 cm" moves
                // later points by (10, 20) in the outer space.
                ctm = Matrix{arg(5), arg(4), arg(3), arg(2), arg(1), arg(0)}.then(ctm);
            } else if (op == "w") {
                lineWidth = arg(0);
            } else if (op == "m") {
                // Sets both the current point and the subpath start that h closes back to.
                current = start = user(arg(1), arg(0));
            } else if (op == "l") {
                const QPointF p = user(arg(1), arg(0));
                path << QLineF(current, p);
                current = p;
            } else if (op == "h") {
                path << QLineF(current, start);
                current = start;
            } else if (op == "re") {
                const qreal x = arg(3), y = arg(2), w = arg(1), h = arg(0);
                // All four corners go through the matrix, so a rotated or scaled rectangle still
                // yields its true edges.
                const QPointF a = user(x, y), b = user(x + w, y), cc = user(x + w, y + h), d = user(x, y + h);
                path << QLineF(a, b) << QLineF(b, cc) << QLineF(cc, d) << QLineF(d, a);
            } else if (op == "S" || op == "s" || op == "B" || op == "b" || op == "B*" || op == "b*") {
                // sqrt|det| is the matrix's uniform scale: after "2 0 0 2 0 0 cm", a width of 0.5
                // is stored as 1.0. The y flip by page height matches pdftotext's top-down boxes.
                const qreal scale = std::sqrt(std::abs(ctm.determinant()));
                for (const QLineF &l : path)
                    rules.append({QLineF(l.x1(), pageHeight - l.y1(), l.x2(), pageHeight - l.y2()), lineWidth * scale});
                path.clear();
            } else if (op == "f" || op == "F" || op == "f*" || op == "n" || op == "W" || op == "W*") {
                // Fills and n end the path without any rule; W and W* only mark it as a clip, so
                // it stays for the painting operator that follows.
                if (op != "W" && op != "W*")
                    path.clear();
            }
            operands.clear();
        }
    }
    return rules;
}

} // namespace

QList<PdfRule> pdfRules(const QString &pdf, int page)
{
    const PdfFile file(pdf);
    const QList<int> pages = file.pages();
    // Pages are numbered from 1.
    if (page < 1 || page > pages.size())
        return {};
    const QByteArray dict = file.dictionary(pages[page - 1]);
    static const QRegularExpression contents(QStringLiteral("/Contents (\\d+) 0 R"));
    static const QRegularExpression mediaBox(QStringLiteral("/MediaBox \\[\\s*[\\d.]+ [\\d.]+ ([\\d.]+) ([\\d.]+)\\s*\\]"));
    const auto c = contents.match(QString::fromLatin1(dict));
    const auto box = mediaBox.match(QString::fromLatin1(file.bytes));
    if (!c.hasMatch() || !box.hasMatch())
        return {};
    // The page height is the upper-right y of the first MediaBox found anywhere in the file.
    return strokedLines(file.streamData(c.captured(1).toInt()), box.captured(2).toDouble());
}

int pdfDashPatterns(const QString &pdf, int page)
{
    const PdfFile file(pdf);
    const QList<int> pages = file.pages();
    if (page < 1 || page > pages.size())
        return -1;
    static const QRegularExpression contents(QStringLiteral("/Contents (\\d+) 0 R"));
    const auto c = contents.match(QString::fromLatin1(file.dictionary(pages[page - 1])));
    if (!c.hasMatch())
        return -1;
    // "[on off ...] phase d"; the empty array "[] 0 d" is a solid line again.
    static const QRegularExpression dash(QStringLiteral("\\[([^\\]]*\\d[^\\]]*)\\]\\s*[-\\d.]+\\s+d(?![A-Za-z])"));
    const QString stream = QString::fromLatin1(file.streamData(c.captured(1).toInt()));
    // Counts dash settings in the page's content stream; -1 when the page or its /Contents
    // reference is missing. The digit required inside the brackets keeps "[] 0 d" out of the
    // count.
    int count = 0;
    for (auto it = dash.globalMatch(stream); it.hasNext(); it.next())
        ++count;
    return count;
}

namespace {

// Each value is compared with the last one kept, not the last one seen: 10, 10.4, 11.2, 50 become
// 10, 11.2, 50.
QList<qreal> mergedPositions(QList<qreal> values)
{
    std::sort(values.begin(), values.end());
    QList<qreal> out;
    for (qreal v : values)
        if (out.isEmpty() || v - out.last() > 1.0)
            out << v;
    return out;
}

} // namespace

QString joinWords(QList<PdfWord> words)
{
    // Words are ordered by line, then left to right, and concatenated without spaces.
    std::sort(words.begin(), words.end(), [](const PdfWord &a, const PdfWord &b) {
        // Words of one line share their middle within a point; a smaller font on the line does too.
        if (qAbs(a.box.center().y() - b.box.center().y()) > 1.0)
            return a.box.center().y() < b.box.center().y();
        return a.box.left() < b.box.left();
    });
    QString text;
    for (const PdfWord &w : words)
        text += w.text;
    return text;
}

PdfTable pdfTable(const QList<PdfWord> &words, const QList<PdfRule> &rules)
{
    PdfTable t;
    QList<qreal> xs, ys;
    for (const PdfRule &r : rules) {
        // Vertical rules give column boundaries and horizontal ones give row boundaries; slanted
        // rules are ignored. With fewer than two of either there is no grid, and every word counts
        // as outside.
        if (qAbs(r.line.x1() - r.line.x2()) < 0.01)
            xs << r.line.x1();
        else if (qAbs(r.line.y1() - r.line.y2()) < 0.01)
            ys << r.line.y1();
    }
    t.xs = mergedPositions(xs);
    t.ys = mergedPositions(ys);
    if (t.xs.size() < 2 || t.ys.size() < 2) {
        t.outside = words;
        return t;
    }
    const int cols = int(t.xs.size()) - 1, rowCount = int(t.ys.size()) - 1;
    QList<QList<QList<PdfWord>>> cells(rowCount, QList<QList<PdfWord>>(cols));
    for (const PdfWord &w : words) {
        const QPointF c = w.box.center();
        if (c.x() < t.xs.first() || c.x() > t.xs.last() || c.y() < t.ys.first() || c.y() > t.ys.last()) {
            t.outside << w;
            continue;
        }
        // upper_bound minus one is the last boundary at or left of the centre. With xs = 10, 60,
        // 110, a centre at 60 is column 1, and a centre at exactly 110 gives 2, which min clamps
        // to column 1.
        const int col = int(std::upper_bound(t.xs.begin(), t.xs.end(), c.x()) - t.xs.begin()) - 1;
        const int row = int(std::upper_bound(t.ys.begin(), t.ys.end(), c.y()) - t.ys.begin()) - 1;
        cells[std::min(row, rowCount - 1)][std::min(col, cols - 1)] << w;
    }
    for (const auto &row : cells) {
        QStringList texts;
        for (const auto &cell : row)
            texts << joinWords(cell);
        t.rows << texts;
    }
    // Keeps the words of each cell, indexed by row and then by column, next to the joined texts in
    // rows.
    t.words = cells;
    return t;
}

QList<PdfLine> pdfLines(QList<PdfWord> words)
{
    std::sort(words.begin(), words.end(), [](const PdfWord &a, const PdfWord &b) {
        return a.box.center().y() < b.box.center().y();
    });
    QList<PdfLine> lines;
    QList<QList<PdfWord>> grouped;
    for (const PdfWord &w : words) {
        if (!grouped.isEmpty()) {
            const QRectF &last = grouped.last().first().box;
            const qreal overlap = std::min(last.bottom(), w.box.bottom()) - std::max(last.top(), w.box.top());
            // A word joins the current line when its vertical overlap with that line's first word
            // exceeds half the smaller height: with heights 10 and 6, an overlap of 4 beats 3 and
            // joins.
            if (overlap > 0.5 * std::min(last.height(), w.box.height())) {
                grouped.last() << w;
                continue;
            }
        }
        grouped << QList<PdfWord>{w};
    }
    for (QList<PdfWord> &line : grouped) {
        std::sort(line.begin(), line.end(), [](const PdfWord &a, const PdfWord &b) { return a.box.left() < b.box.left(); });
        // The line box starts at the leftmost word and grows to the union of all its words.
        PdfLine out{QString(), line.first().box};
        for (const PdfWord &w : line) {
            out.text += w.text;
            out.box |= w.box;
        }
        lines << out;
    }
    return lines;
}

QStringList wordsCrossingRules(const QList<PdfWord> &words, const QList<PdfRule> &rules, qreal slack)
{
    QStringList out;
    for (const PdfWord &w : words) {
        // Slack shrinks each word box on every side so a rule merely touching its edge does not
        // count; a word that shrinks to nothing is skipped.
        const QRectF inner = w.box.adjusted(slack, slack, -slack, -slack);
        if (inner.isEmpty())
            continue;
        for (const PdfRule &r : rules) {
            const QLineF &l = r.line;
            const qreal half = r.width / 2;
            bool crosses = false;
            if (qAbs(l.x1() - l.x2()) < 0.01) { // vertical
                const qreal top = std::min(l.y1(), l.y2()), bottom = std::max(l.y1(), l.y2());
                // The stroke occupies the line plus or minus half its width, and it must overlap
                // the inner box in both directions.
                crosses = l.x1() + half > inner.left() && l.x1() - half < inner.right() && bottom > inner.top() && top < inner.bottom();
            } else if (qAbs(l.y1() - l.y2()) < 0.01) { // horizontal
                const qreal left = std::min(l.x1(), l.x2()), right = std::max(l.x1(), l.x2());
                crosses = l.y1() + half > inner.top() && l.y1() - half < inner.bottom() && right > inner.left() && left < inner.right();
            }
            if (crosses) {
                out << QStringLiteral("\"%1\" at (%2,%3)-(%4,%5) crosses the line (%6,%7)-(%8,%9)")
                           .arg(w.text)
                           .arg(w.box.left(), 0, 'f', 1).arg(w.box.top(), 0, 'f', 1)
                           .arg(w.box.right(), 0, 'f', 1).arg(w.box.bottom(), 0, 'f', 1)
                           .arg(l.x1(), 0, 'f', 1).arg(l.y1(), 0, 'f', 1).arg(l.x2(), 0, 'f', 1).arg(l.y2(), 0, 'f', 1);
                // Each word is reported once, for the first rule it crosses; slanted rules never
                // count.
                break;
            }
        }
    }
    return out;
}

} // namespace calvex::test
