#pragma once
// TZcGridFile: saves a Sheet as a document record stream (*.Fac, *.DEK, the in-memory print copy)
// and loads one back. One object per operation.
//
// Saving visits the whole sheet first (globals lists fill as a side effect, in the order the sheet
// is visited, and everything that could refuse the sheet is checked), then writes globals, the
// sheet and the end-of-stream record; the cell records are encoded as they are written, from the
// same cells. A failure is reported, never a partial success. Loading reads the whole stream into records, then applies the
// chosen sheet with the sheet's updates suspended, so no value change is reported. A damaged stream
// is applied as far as it was read and its message ("读取记录失败. 文件无效", "0x%x 记录无效") is
// handed to the caller, who shows it.
#include "engine/gridfile/TZcWorkbook.h"
#include "engine/util/FileReplacer.h"

#include <QString>

class QIODevice;

namespace calvex {

class Sheet;

struct TZcLoadResult {
    enum Status { Ok, Partial, Failed };
    Status status = Ok;
    // Partial: the reader's message (what was read is applied). Failed: why nothing was read.
    QString message;
    // The sheet asked for was found in the stream. A Partial result without it applied nothing of
    // the file (random bytes, a stream cut off before its sheet).
    bool sheetRead = false;
    bool ok() const { return status == Ok; }
};

class TZcGridFile {
public:
    explicit TZcGridFile(Sheet &sheet) : m_sheet(sheet) {}

    // includeFixed: the fixed rows and columns are saved like the others (the program always sets it).
    bool SaveToFile(const QString &fileName, bool includeFixed = true);
    bool SaveToStream(QIODevice &stream, bool includeFixed = true);
    // The stream as bytes; empty with errorString() set on failure.
    QByteArray SaveToBytes(bool includeFixed = true);
    QString errorString() const { return m_error; }
    // What the last SaveToFile ran into when writing the file (ok when it was written or never began).
    const WriteResult &writeResult() const { return m_writeResult; }

    // LoadFromFile clears the values of the non-fixed cells (styles, sizes and fixed cells stay
    // until the file overwrites them) and applies sheet `sheetIndex`. LoadFromStream resets the
    // whole grid and applies sheet 0; it reads from the stream's position and leaves the stream
    // after the last record read. `recalculate` asks for a recalculation of grid formulas; the
    // engine keeps no grid formulas of its own to recalculate, so the flag changes nothing.
    TZcLoadResult LoadFromFile(const QString &fileName, int sheetIndex = 0, bool recalculate = false);
    TZcLoadResult LoadFromStream(QIODevice &stream, bool recalculate = false);
    TZcLoadResult LoadFromBytes(const QByteArray &data, int sheetIndex = 0);
    // As LoadFromStream, from a stream already in memory (a sheet copied through the record
    // stream); `*end` receives the offset after the last record read.
    TZcLoadResult LoadFromStreamBytes(const QByteArray &data, qsizetype *end = nullptr);

    void setLimits(const TZcLimits &limits) { m_limits = limits; }

    // The pieces: fill a workbook from the sheet (throws TZcError), put a read sheet into the sheet.
    void buildSheet(TZcWorkbook &book, bool includeFixed) const;
    void applySheet(const TZcWorkbook &book, int sheetIndex);

    // The text a cell shows for a value of another kind than text (numbers, integers, booleans).
    static QString numberText(long double value);
    static QString booleanText(bool value);

private:
    // Fills `book` from the sheet; false with the reason in m_error when the sheet cannot be saved.
    bool build(TZcWorkbook &book, bool includeFixed);
    void clearValues();
    void resetGrid();

    Sheet &m_sheet;
    TZcLimits m_limits;
    QString m_error;
    WriteResult m_writeResult;
};

} // namespace calvex
