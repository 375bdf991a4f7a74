#pragma once
// QuotaCatalogue: a quota library (*.DEK) as 定额库维护 edits it: books ("#"), chapters ("*"), sections
// ("**") and items (code, name, unit, base price) in catalogue order, written as the library sheet the
// quota panel reads (row 0 headings; column 1 marker or code, 2 title or name, 3 unit, 4 price), and
// read from it. Quota books circulate as workbooks: a worksheet with mapped columns imports — rows
// with a code are items, rows without are titles whose level is read from their wording — and the
// library exports back to a workbook with the same columns.
#include "engine/sheet/Sheet.h"

#include <QHash>
#include <QString>
#include <QVector>

namespace calvex {

struct QuotaLine {
    enum Kind { Book, Chapter, Section, Item };
    Kind kind = Item;
    QString code;  // items only
    QString name;  // title or item name
    QString unit;  // items only
    QString price; // items only, as typed
};

class QuotaCatalogue
{
public:
    QVector<QuotaLine> lines;

    static QString marker(QuotaLine::Kind kind); // "#", "*", "**"; empty for items
    // The level a title's wording gives: 第…册 / 第…部分 a book, 第…章 a chapter, 第…节 or 一、二、… a
    // section; any other title a section.
    static QuotaLine::Kind levelOf(const QString &title);
    // Whether the wording names its level (第…册/部分/章/节, 一、…); a title without is a section by guess.
    static bool namesLevel(const QString &title);

    // Moving in the tree. A line's block is the line and everything under it (a book up to the next
    // book, a section with its items, an item alone). The parent of a line is the nearest title above
    // it of a higher level. Into puts the block as the target's last child of its kind (a section
    // dropped into a book goes before the book's chapters, where the reader still finds it under the
    // book); Before and After put it beside a target of its own kind. Refused (-1): a move into a title
    // that cannot hold the kind (an item into a book or chapter, anything into an item, a book into
    // anything), beside a target of another kind, or into its own block. Returns the moved line's new
    // index.
    enum class Place { Before, After, Into };
    int blockEnd(int line) const;
    int parentOf(int line) const; // -1 for a top-level line
    int move(int line, int target, Place place);
    // Among the siblings of its own kind: the new index, -1 when it is already first (last).
    int moveUp(int line);
    int moveDown(int line);

    static QuotaCatalogue fromSheet(const Sheet &sheet);
    Sheet toSheet() const;
    // Reads a library file; false with *error when it cannot be read whole.
    static bool load(const QString &path, QuotaCatalogue *catalogue, QString *error);
    // Writes the library file safely; false with *error.
    bool save(const QString &path, QString *error) const;

    struct Problem {
        int line;     // index into lines
        QString text; // "第n行：…"
        bool warning; // the user may accept it (a duplicate code)
    };
    // Before saving: an item before any section, an empty code, a price that is not a number (errors),
    // a code used twice (a warning).
    QVector<Problem> check() const;

    // Import from a worksheet as WorkbookFile reads it (A1 at column 1, row 1): the columns of 编号,
    // 名称, 单位 and 基价 (1 = A; 0 = not mapped), the first data row, and the book title put first
    // unless the worksheet's first title is a book of its own.
    struct ExcelMap {
        int code = 1, name = 2, unit = 3, price = 4;
        int startRow = 1;
        QString bookTitle;
        // Worksheet row → the level the user chose for a title row instead of the one its wording gives.
        QHash<int, QuotaLine::Kind> levels;
    };
    static QuotaCatalogue fromWorksheet(const Sheet &worksheet, const ExcelMap &map);
    // The workbook sheet of the export: 编号 名称 单位 基价, titles as rows without a code.
    Sheet worksheet() const;
};

} // namespace calvex
