#pragma once
// Record ids of the document record stream (*.Fac, *.DEK), and the family of records that address a
// cell by row and column (those are refused when their payload is too short to hold both).
#include <QtGlobal>

namespace calvex::TZcId {

constexpr quint16 EndOfStream = 0x0000;
constexpr quint16 Integer = 0x0002;
constexpr quint16 Formula = 0x0006;
constexpr quint16 EndOfFile = 0x000A;
constexpr quint16 Font = 0x0031;
constexpr quint16 ColInfo = 0x007D;
constexpr quint16 BoundSheet = 0x0085;
constexpr quint16 XF = 0x00E0;
constexpr quint16 MergedCells = 0x00E5;
constexpr quint16 LabelSST = 0x00FD;
constexpr quint16 Dimensions = 0x0200;
constexpr quint16 Blank = 0x0201;
constexpr quint16 Number = 0x0203;
constexpr quint16 Label = 0x0204;
constexpr quint16 Row = 0x0208;
constexpr quint16 DefaultRowHeight = 0x0225; // kept by a sheet as read, never written
constexpr quint16 Format = 0x041E;
constexpr quint16 BOF = 0x0809;
constexpr quint16 Image = 0x2000;
constexpr quint16 CheckBoxCell = 0x2001;     // known, dropped when read, never written
constexpr quint16 Tag = 0x2002;
constexpr quint16 Hint = 0x2003;
constexpr quint16 Postil = 0x2004;
constexpr quint16 PageMargin = 0x2005;
constexpr quint16 ReportTitle = 0x2006;
constexpr quint16 PageHeader = 0x2007;
constexpr quint16 PageFooter = 0x2008;
constexpr quint16 PageSetup = 0x2009;
constexpr quint16 PrintRange = 0x200A;
constexpr quint16 ComboBoxData = 0x200B;
constexpr quint16 CheckBoxData = 0x200C;
constexpr quint16 RadioBoxData = 0x200D;
constexpr quint16 ShareString = 0x200F;
constexpr quint16 CellName = 0x2010;
constexpr quint16 ColName = 0x2011;
constexpr quint16 ColTag = 0x2022;
constexpr quint16 ColFormula = 0x2023;
constexpr quint16 ViewLock = 0x2024;
constexpr quint16 ShapeImage = 0x2025;
constexpr quint16 ImageShape = 0x2026;
constexpr quint16 CellFieldName = 0x2027;
constexpr quint16 SheetNote = 0x2028;
constexpr quint16 ColFieldName = 0x2029;
constexpr quint16 CellImageIndex = 0x2030;
constexpr quint16 SheetXF = 0x2031;
constexpr quint16 Boolean = 0x2032;

// Substream types of a BOF record.
constexpr quint16 GlobalsStream = 0x0005;
constexpr quint16 SheetStream = 0x0010;
constexpr quint16 ChartStream = 0x0020;

// The version the writer puts into both BOF records, and the version of a record as created.
constexpr quint16 WrittenVersion = 0x0A00;
constexpr quint16 CreatedVersion = 0x0900;

inline bool isCellRecord(quint16 id)
{
    switch (id) {
    case Integer: case Formula: case LabelSST: case Blank: case Number: case Label: case Boolean:
        return true;
    default:
        return false;
    }
}

// Records that begin with a row and a column: the cell records and every cell attachment.
inline bool isRowColumnRecord(quint16 id)
{
    switch (id) {
    case CheckBoxCell: case Tag: case Hint: case Postil: case CellName: case CellFieldName:
    case CellImageIndex: case ComboBoxData: case CheckBoxData: case RadioBoxData:
        return true;
    default:
        return isCellRecord(id);
    }
}

} // namespace calvex::TZcId
