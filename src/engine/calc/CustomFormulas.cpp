#include "engine/calc/CustomFormulas.h"

#include "engine/calc/FormulaDiagnosis.h"
#include "engine/calculators/DraftRow.h"
#include "engine/util/FileErrorText.h"
#include "engine/util/FileReplacer.h"
#include "engine/util/CodePage.h"

#include <QFile>
#include <QRegularExpression>

namespace calvex::CustomFormulas {

namespace {
// The characters of text that GBK cannot hold, each once, in order.
QString unencodable(const QString &text)
{
    QString bad;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character beyond U+FFFF is two UTF-16 units: tried and named as one.
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString ch = text.mid(i, n);
        bool ok = false;
        const QByteArray bytes = CodePage::encode(CodePage::Gbk, ch, &ok);
        if ((!ok || bytes.contains('?')) && ch != QLatin1String("?") && !bad.contains(ch))
            bad += ch;
        i += n - 1;
    }
    return bad;
}
} // namespace

QVector<Entry> builtIn()
{
    QVector<Entry> out;
    const QStringList items = FormulaLibrary::customItems(QString());
    for (const QString &item : items)
        if (!FormulaLibrary::isHeading(item))
            out.append(FormulaLibrary::parseEntry(item));
    return out;
}

QVector<Entry> read(const QString &path, bool *exists)
{
    const bool there = !path.isEmpty() && QFile::exists(path);
    if (exists)
        *exists = there;
    if (!there)
        return builtIn();
    QVector<Entry> out;
    for (const QString &item : FormulaLibrary::customItems(path))
        if (!FormulaLibrary::isHeading(item))
            out.append(FormulaLibrary::parseEntry(item));
    return out;
}

QString problem(const QVector<Entry> &entries, int index)
{
    const Entry &e = entries[index];
    const QString at = QStringLiteral("第%1条（%2）：").arg(index + 1).arg(e.code);
    const QString fields[4] = {e.code, e.name, e.formula, e.legend};
    for (const QString &f : fields)
        if (f.contains(u'\\') || f.contains(u'\n') || f.contains(u'\r'))
            return at + QStringLiteral("内容中不能有“\\”或换行");
    // A name the sheet takes as a variable: not empty, not digits alone, no operator, bracket or blank.
    static const QRegularExpression notName(QStringLiteral("[-+*/×÷=()\\[\\]{}（）【】｛｝,，;；:：\\s\"'%^&|<>]"));
    static const QRegularExpression digits(QStringLiteral("^[0-9.]+$"));
    if (e.code.isEmpty())
        return at + QStringLiteral("变量名不能为空");
    if (digits.match(e.code).hasMatch() || notName.match(e.code).hasMatch())
        return at + QStringLiteral("“%1”不是有效的变量名").arg(e.code);
    for (int i = 0; i < index; ++i)
        if (entries[i].code.compare(e.code, Qt::CaseInsensitive) == 0)
            return at + QStringLiteral("变量名“%1”重复").arg(e.code);
    if (e.formula.isEmpty())
        return at + QStringLiteral("计算公式不能为空");
    // The letters of a library formula are the variables it will be used with: the formula must
    // compute with figures in their place (different ones, so that a - b is no division by zero).
    // When it does not, the diagnosis says why.
    static const QRegularExpression letters(QStringLiteral("[A-Za-z][A-Za-z0-9_]*+(?!\\s*\\()"));
    QString figures;
    QStringList names;
    qsizetype last = 0;
    for (QRegularExpressionMatchIterator it = letters.globalMatch(e.formula); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!names.contains(m.captured()))
            names << m.captured();
        figures += e.formula.mid(last, m.capturedStart() - last)
                 + QString::number(1.37 + 0.61 * double(names.indexOf(m.captured())));
        last = m.capturedEnd();
    }
    figures += e.formula.mid(last);
    long double value = 0;
    if (!DraftFormula::evaluate(figures, &value)) {
        const Diagnosis d = diagnoseFormula(figures);
        return at + QStringLiteral("计算公式有错误：") + d.message;
    }
    for (const QString &f : fields) {
        const QString bad = unencodable(f);
        if (!bad.isEmpty())
            return at + QStringLiteral("字符“%1”无法保存（Formula.dat 使用 GBK 编码）").arg(bad);
    }
    return QString();
}

QString firstProblem(const QVector<Entry> &entries)
{
    for (int i = 0; i < entries.size(); ++i) {
        const QString p = problem(entries, i);
        if (!p.isEmpty())
            return p;
    }
    return QString();
}

QByteArray encode(const QVector<Entry> &entries)
{
    QString text;
    for (const Entry &e : entries)
        text += QStringLiteral("%1 \\ %2 \\ %3 \\%4\r\n").arg(e.code, e.name, e.formula, e.legend);
    return CodePage::encode(CodePage::Gbk, text);
}

bool write(const QString &path, const QVector<Entry> &entries, QString *error)
{
    const QString p = firstProblem(entries);
    if (!p.isEmpty()) {
        *error = p;
        return false;
    }
    const QByteArray bytes = encode(entries);
    if (const WriteResult written = FileReplacer::replace(path, bytes); !written.ok()) {
        *error = FileErrorText::writeFailed(path, written);
        return false;
    }
    return true;
}

} // namespace calvex::CustomFormulas
