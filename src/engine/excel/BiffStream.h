#pragma once
// BiffStream: writes the records of an Excel 97-2003 (BIFF8) workbook stream into memory, one method
// per record. Every record is a 16-bit type, a 16-bit length and at most 8224 bytes of data; longer
// data (the shared string table, merged ranges) is continued in further records as BIFF8 requires.
// Strings are stored in the compressed (8-bit) form when every character is below U+0100, otherwise
// as UTF-16LE. The stream does not know the workbook's layout; XlsWriter decides the order.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace calvex {

struct CellRange;

// One XF (cell format) record. Colours are palette indexes (8-63; 64 = automatic).
struct BiffXf {
    quint16 font = 0;
    quint16 numberFormat = 0;
    bool styleXf = false;  // a style XF (parent of cell XFs) rather than a cell XF
    quint8 horz = 0;       // 0 general, 1 left, 2 centre, 3 right, 4 fill, 5 justify, 6 across selection
    quint8 vert = 2;       // 0 top, 1 centre, 2 bottom, 3 justify
    bool wrap = false;
    std::array<quint8, 4> border{};      // left, top, right, bottom line styles
    std::array<quint8, 4> borderColor{}; // palette indexes; 0 = automatic
    quint8 fillColor = 0;                // palette index of a solid fill; 0 = none
    quint8 usedAttributes = 0xFC;        // attribute groups this XF sets (cell XF) or leaves out (style XF)
};

class BiffStream {
public:
    enum : quint16 {
        BOF = 0x0809, EOF_ = 0x000A, CODEPAGE = 0x0042, WINDOW1 = 0x003D, DATEMODE = 0x0022, FONT = 0x0031,
        FORMAT = 0x041E, XF = 0x00E0, STYLE = 0x0293, PALETTE = 0x0092, BOUNDSHEET = 0x0085, SST = 0x00FC,
        EXTSST = 0x00FF, CONTINUE = 0x003C, DEFCOLWIDTH = 0x0055, DEFAULTROWHEIGHT = 0x0225,
        COLINFO = 0x007D, DIMENSIONS = 0x0200, ROW = 0x0208, LABELSST = 0x00FD, NUMBER = 0x0203,
        BLANK = 0x0201, WINDOW2 = 0x023E, MERGEDCELLS = 0x00E5, SUPBOOK = 0x01AE, EXTERNSHEET = 0x0017,
        NAME = 0x0018, WSBOOL = 0x0081, LEFTMARGIN = 0x0026, RIGHTMARGIN = 0x0027, TOPMARGIN = 0x0028,
        BOTTOMMARGIN = 0x0029, SETUP = 0x00A1
    };
    static constexpr int kMaxRecordData = 8224;
    static constexpr quint16 kAutoColor = 0x7FFF; // automatic font colour
    static constexpr int kMaxMergesPerRecord = 1026;

    const QByteArray &bytes() const { return m_bytes; }
    qsizetype size() const { return m_bytes.size(); }

    void record(quint16 type, const QByteArray &data);

    // Workbook globals
    void bof(quint16 substreamType);  // 0x0005 workbook globals, 0x0010 worksheet
    void eof();
    void codepage();                  // 1200: UTF-16
    void window1();
    void dateMode();                  // 1900 date system
    void font(int heightTwips, bool bold, bool italic, bool underline, bool strikeOut, quint16 colorIndex,
              quint8 charset, const QString &name);
    void format(quint16 index, const QString &code);
    void xf(const BiffXf &xf);
    void normalStyle();               // the built-in "Normal" style on XF 0
    void palette(const std::array<quint32, 56> &rgb);
    // Writes the sheet entry and returns the stream offset of its position field (see patchU32).
    qsizetype boundSheet(const QString &name);
    // Print titles of the first sheet: rows 0..rows-1 repeated on every page. Writes the reference
    // to the workbook's own sheets (SUPBOOK, EXTERNSHEET) and the built-in name Print_Titles.
    void printTitleRows(int sheetCount, int rows);
    // The shared string table (SST, continued as needed) followed by its index (EXTSST).
    void sharedStrings(const QStringList &strings, quint32 totalReferences);

    // Worksheet
    void defColWidth(quint16 characters);
    void defaultRowHeight(int heightTwips);
    void wsBool(bool fitToPage);
    // Page margins in inches (LEFTMARGIN … BOTTOMMARGIN), then SETUP: A4, orientation, fit to
    // fitWidth pages across (0: no fitting) and any number down, header and footer margins in inches.
    void pageSetup(bool landscape, double left, double right, double top, double bottom, double header,
                   double footer, int fitWidth);
    void colInfo(int firstCol, int lastCol, int width256, quint16 xf, bool hidden);
    void dimensions(int firstRow, int lastRowPlus1, int firstCol, int lastColPlus1);
    void row(int row, int firstCol, int lastColPlus1, int heightTwips, bool hidden);
    void labelSst(int row, int col, quint16 xf, quint32 stringIndex);
    void number(int row, int col, quint16 xf, double value);
    void blank(int row, int col, quint16 xf);
    void window2();
    void mergedCells(const std::vector<CellRange> &ranges);

    void patchU32(qsizetype at, quint32 value);
    // Zero bytes after the last record, up to a total size.
    void padTo(qsizetype size);

private:
    QByteArray m_bytes;
};

} // namespace calvex
