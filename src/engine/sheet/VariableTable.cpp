#include "engine/sheet/VariableTable.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/RowShift.h"
#include "engine/sheet/Sheet.h"
#include "engine/util/NumberText.h"

#include <algorithm>

namespace calvex {

void VariableTable::build(const Sheet &sheet)
{
    names.clear();
    values.clear();
    rows.clear();
    m_byName.clear();
    m_byNameBuilt = false;
    names << QStringLiteral("0");
    values.push_back(0.0L);
    rows.push_back(0);
    for (int r = 1; r < sheet.rowCount(); ++r) {
        const Cell *c = sheet.cell(Col::Variable, r);
        if (!c || c->text.isEmpty())
            continue;
        names << c->text;
        values.push_back(numberOr(sheet.text(Col::Quantity, r), 0.0L));
        rows.push_back(r);
    }
}

void VariableTable::update(const Sheet &sheet, std::vector<int> &changedRows)
{
    std::sort(changedRows.begin(), changedRows.end());
    changedRows.erase(std::unique(changedRows.begin(), changedRows.end()), changedRows.end());
    for (const int r : changedRows) {
        if (r < 1)
            continue;
        const auto at = std::lower_bound(rows.begin() + 1, rows.end(), r);
        const qsizetype k = at - rows.begin();
        const bool listed = at != rows.end() && *at == r;
        const Cell *c = r < sheet.rowCount() ? sheet.cell(Col::Variable, r) : nullptr;
        const bool defines = c && !c->text.isEmpty();
        if (listed && defines) {
            if (names[k] != c->text) {
                removeName(names[k], r);
                names[k] = c->text;
                addName(c->text, r);
            }
            values[size_t(k)] = numberOr(sheet.text(Col::Quantity, r), 0.0L);
        } else if (listed) {
            removeName(names[k], r);
            names.removeAt(k);
            values.erase(values.begin() + k);
            rows.erase(at);
        } else if (defines) {
            names.insert(k, c->text);
            values.insert(values.begin() + k, numberOr(sheet.text(Col::Quantity, r), 0.0L));
            rows.insert(at, r);
            addName(c->text, r);
        }
    }
    changedRows.clear();
}

void VariableTable::rowsInserted(int at, int count)
{
    shiftRows(RowShift::inserted(at, count));
}

void VariableTable::rowsRemoved(int at, int count)
{
    const auto first = std::lower_bound(rows.begin() + 1, rows.end(), at);
    const auto last = std::lower_bound(first, rows.end(), at + count);
    const qsizetype from = first - rows.begin();
    const qsizetype n = last - first;
    for (qsizetype k = from; k < from + n; ++k)
        removeName(names[k], rows[size_t(k)]);
    names.remove(from, n);
    values.erase(values.begin() + from, values.begin() + from + n);
    rows.erase(first, last);
    shiftRows(RowShift::removed(at, count));
}

void VariableTable::shiftRows(const RowShift &shift)
{
    shift.apply(rows); // the placeholder's row 0 is before any data row
    if (m_byNameBuilt)
        shift.apply(m_byName);
}

int VariableTable::indexOf(const QString &name) const
{
    for (int i = 1; i < names.size(); ++i)
        if (names[i] == name)
            return i;
    return -1;
}

QByteArray VariableTable::lowerKey(const QString &name)
{
    QByteArray key = name.toUtf8();
    for (char &ch : key)
        if (ch >= 'A' && ch <= 'Z')
            ch = char(ch - 'A' + 'a');
    return key;
}

void VariableTable::addName(const QString &name, int row)
{
    if (!m_byNameBuilt)
        return;
    std::vector<int> &list = m_byName[lowerKey(name)];
    list.insert(std::lower_bound(list.begin(), list.end(), row), row);
}

void VariableTable::removeName(const QString &name, int row)
{
    if (!m_byNameBuilt)
        return;
    const auto it = m_byName.find(lowerKey(name));
    if (it == m_byName.end())
        return;
    std::vector<int> &list = *it;
    const auto at = std::lower_bound(list.begin(), list.end(), row);
    if (at != list.end() && *at == row)
        list.erase(at);
    if (list.empty())
        m_byName.erase(it);
}

int VariableTable::firstIndexOfLower(QByteArrayView lowerName) const
{
    if (!m_byNameBuilt) {
        m_byNameBuilt = true;
        m_byName.reserve(names.size());
        for (qsizetype i = 1; i < names.size(); ++i)
            m_byName[lowerKey(names[i])].push_back(rows[size_t(i)]); // rows ascend: lists stay sorted
    }
    const auto it = m_byName.constFind(QByteArray::fromRawData(lowerName.data(), lowerName.size()));
    if (it == m_byName.cend() || it->empty())
        return -1;
    const auto at = std::lower_bound(rows.begin() + 1, rows.end(), it->front());
    return int(at - rows.begin());
}

} // namespace calvex
