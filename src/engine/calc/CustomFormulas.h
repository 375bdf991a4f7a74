#pragma once
// The user's formula library Formula.dat as the 自定义变量 editor keeps it: entries of 变量名, 项目名称,
// 计算公式 and 说明, written in GBK one entry a line with the fields separated by "\" — the form the
// "=" panel reads — and checked before they are written, each problem naming its entry.
#include "engine/calc/FormulaLibrary.h"

#include <QVector>

namespace calvex::CustomFormulas {

using FormulaLibrary::Entry;

// The five entries the panel offers while there is no Formula.dat.
QVector<Entry> builtIn();
// The entries of the file at path; the built-in ones when it does not exist (*exists false).
QVector<Entry> read(const QString &path, bool *exists = nullptr);
// Why entry number `index` (from 0) cannot be written, or an empty text: a variable name the sheet
// would refuse, a formula the diagnosis finds fault with (its message), a "\" or a line break in a
// field, or characters GBK cannot hold (named).
QString problem(const QVector<Entry> &entries, int index);
// The first problem of all entries, or an empty text.
QString firstProblem(const QVector<Entry> &entries);
// The file's bytes: "code \ name \ formula \ legend" lines in GBK, CRLF line ends.
QByteArray encode(const QVector<Entry> &entries);
// Writes the entries over path through a temporary file (the old file stays when anything fails);
// false with *error set when an entry has a problem or the file cannot be written.
bool write(const QString &path, const QVector<Entry> &entries, QString *error);

} // namespace calvex::CustomFormulas
