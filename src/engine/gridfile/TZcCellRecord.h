#pragma once
// TZcCellRecord: one cell value record (blank, number, shared-string label, inline label, formula,
// integer, boolean; the id says which).
//
// Header by sheet version: below 0x0700 u16 row, u16 column, u16 style, value at 6; 0x0700-0x07FF
// i32 row, i32 column, u16 style, value at 10; 0x0800 and above also the u16 cell type, value at 12
// (the layout written). Numbers are 10-byte extended values; a formula keeps its cached result (kind,
// then 14 bytes) before its text.
#include "engine/gridfile/TZcByteWriter.h"
#include "engine/gridfile/TZcDataRecord.h"

#include <QString>

namespace calvex {

struct TZcCellRecord {
    enum ResultKind : quint16 { NoResult = 0, NumberResult = 1, TextResult = 2, BooleanResult = 3 };

    quint16 id = TZcId::Blank;
    quint16 version = TZcId::CreatedVersion;
    qint32 row = 0, col = 0;
    quint16 style = 0;
    quint16 cellType = 0;
    quint16 resultKind = NoResult;  // formula
    qint32 index = 0;               // LabelSST text, Integer value, formula text result (string index)
    bool boolean = false;           // Boolean value, formula boolean result
    long double number = 0;         // Number value, formula number result
    QString text;                   // Label text, formula text

    // Value kind as the grid knows it: 0 empty, 1 number, 2 text, 3 formula, 4 integer, 5 boolean.
    int valueKind() const;
    void write(TZcByteWriter &w) const;
    // Bytes that write() gives.
    qsizetype size() const;
    static TZcCellRecord read(const TZcDataRecord &r, quint16 sheetVersion);

private:
    quint32 payloadSize() const;
};

} // namespace calvex
