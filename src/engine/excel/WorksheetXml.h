#pragma once
// WorksheetXml: walks the cells of an .xlsx worksheet part as it inflates, without building an XML
// tree or a token per character: a worksheet of half a million rows is mostly <row>, <c> and <v>,
// and only those are looked at closely.
//
// What it accepts is the XML a worksheet may hold: the declaration, comments, processing
// instructions, CDATA, the five named entities and character references, namespace prefixes on
// element names (compared by local name; attributes by their full name, as written). A document
// type declaration is refused, and so is anything not well formed that the walk meets (a misnested
// end tag, an unknown entity, a cut-off tag). Line ends in texts read as LF. Worksheets in UTF-16
// (by their byte-order mark) or declaring another encoding are converted as they are read.
#include <QByteArray>
#include <QString>
#include <functional>
#include <string>

class QIODevice;

namespace calvex {

// One <c> element as the file has it.
struct WorksheetXmlCell {
    enum Type : quint8 { Number, SharedString, InlineString, FormulaString, Error, Boolean, Date, Other };
    int row = 0, col = 0, style = 0;
    Type type = Number;
    std::string value;  // the <v> text, UTF-8
    QString inlineText; // the <t> texts of <is> (phonetic runs left out), escapes not yet decoded
    QString formula;    // the <f> text; a shared formula's text as this cell reads it
    bool hasValue = false;   // a <v> element (possibly empty)
    bool hasFormula = false;
};

class WorksheetXml {
public:
    // Hands each cell up to worksheet row lastRow (from 0; -1: all) to onCell in file order; false
    // from onCell stops the walk as a failure. False for a document that is not well formed, a cell
    // reference that is not one, a row beyond the spreadsheet's limits or a device that fails.
    static bool walk(QIODevice *xml, int lastRow, const std::function<bool(const WorksheetXmlCell &)> &onCell);

    // A single tag or text longer than this is taken for a damaged file (a cell holds 32 767
    // characters at most).
    static constexpr qsizetype kMaxTokenBytes = qsizetype(16) << 20;
};

} // namespace calvex
