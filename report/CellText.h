#pragma once
// Report cell texts: the four layers of a cell and the in-line format codes
// of its shown text, as the report document offers them over its edited grid.
//
// A cell text is made of parts separated by 0x01: 0 the shown text (with
// format codes), 1 the fetch formula, 2 the audit formula, 3 the loaded
// sub-table's value; a missing part is empty. The document's edit state
// (0 to 3) names the part a cell shows and edits.
//
// A format code starts with ESC: ESC "A"/"B" italic on/off, "C"/"D"
// underline, "E"/"F" strike-out, "G"/"H" weight 700/400, "I" a distribution
// gap; ESC "O" face FS, ESC "P" height FS and ESC "Q" colour FS carry their
// argument up to FS. Positions in a text count visible GBK bytes: codes count
// nothing, a character of GBK's upper half counts 2 and is never split. Raw
// positions returned here are indexes into the QString.
#include "core/LOGFONT.h"
#include "platform/COLORREF.h"

#include <QString>
#include <QStringList>
#include <QStringView>

class CLxbbData;

namespace CellText {

inline constexpr char16_t kPartSeparator = 0x01;
inline constexpr char16_t kEsc = 0x1B;
inline constexpr char16_t kFs = 0x1C;

// The colour of text that carries no colour code. Fixed rather than taken
// from the desktop theme, so that the codes kept in stored texts do not
// depend on the machine that last edited them.
COLORREF DefaultTextColour();

// A text holding a plain number with at least one digit ("-" or "." alone
// are labels, not numbers).
bool IsCellNumber(QStringView text);

// ---- Parts --------------------------------------------------------------

// The cell's part n: part 0 as stored; for another n, the codes that open
// part 0 followed by part n, so formulas show in the cell's own font.
QString GetCellPart(const CLxbbData& grid, int col, int row, int n);
// A text's part n (empty when missing). With keepCodes: part 0 as stored
// for n 0 or an empty part n, else part 0's opening codes and part n.
// Without: a non-empty part n (n > 0) as it is, else part 0's visible text.
QString ExtractCellPart(const QString& text, int n, bool keepCodes);
// ExtractCellPart of the cell for the edit state; with formatNumbers a
// number behind the opening codes is shown in the cell's number format
// (unless its least decimals are negative).
QString GetCellDisplayText(const CLxbbData& grid, int editState, int col, int row, bool keepCodes,
                           bool formatNumbers);
QString GetVisibleText(QStringView text);
// The opening codes of text followed by newText.
QString ReplaceVisibleText(const QString& text, const QString& newText);
// The visible text of part n; empty when the text has no part n.
QString GetPartVisibleText(const QString& text, int n);
// The text with part n replaced by newPart (parts 1 to 3 keep no codes). A
// cell that shows a label or value holds no sub-table value: setting part 3
// there stores an empty one, and replacing part 0 drops a fourth part.
QString ReplaceCellPart(const QString& text, const QString& newPart, int n);
// ReplaceCellPart of the cell for the edit state, stored back.
void SetCellPart(CLxbbData& grid, int editState, int col, int row, const QString& newText);
// Every cell's visible part n, row by row.
void CollectCellParts(const CLxbbData& grid, QStringList& parts, int n);
// Writes parts[i] into part n of cell i; does nothing unless the list holds
// exactly one entry per cell. New shown texts keep the cells' opening codes.
void StoreCellParts(CLxbbData& grid, const QStringList& parts, int n);

// The most GBK bytes one part of a cell can hold in the year file (format
// codes included), and the bytes part n of a text takes there.
inline constexpr int kMaxStoredPartBytes = 250;
int StoredPartBytes(const QString& text, int n);
// Whether a cell may go from oldText to newText in part n: the part fits,
// or it does not grow (a longer part read from a file can still be cut).
bool PartFitsStorage(const QString& oldText, const QString& newText, int n);

// ---- Positions and caret editing ----------------------------------------

// Visible bytes of the text.
int VisibleLength(QStringView text);
// The raw index after pos visible bytes, with the codes before each passed
// byte passed too (pos 0: after the opening codes) and the codes that follow
// the last one left behind. pos becomes the visible count reached: clamped
// to 0 and to the text's end, one more when it fell inside a character.
int VisibleToRawIndex(QStringView text, int& pos);
// Inserts at the caret and moves the caret past the insert.
void InsertTextAtCaret(QString& text, const QString& insert, int& pos);
// Deletes count visible bytes after the caret (count < 0: before it), whole
// characters at a time, stopping at either end; the caret stays at the start
// of what was removed. The text's codes are then compacted.
void DeleteCharsAtCaret(QString& text, int count, int& pos);
// The codes rewritten in their shortest form against the default format; a
// group of codes after the last visible byte goes.
QString CompactFormatCodes(const QString& text);
// Cuts the visible piece between two positions out of text and returns it
// without codes; the text after the piece keeps the format it had.
QString GetTextRange(QString& text, int start, int end);

// ---- Formats ------------------------------------------------------------

// The format in force at visible position n: the base (or the default font
// and colour) with every code before that position applied.
void ParseFormatCodes(QStringView text, int n, LOGFONT& font, COLORREF& colour, const LOGFONT* baseFont = nullptr,
                      const COLORREF* baseColour = nullptr);
// Applies one code (ESC, its letter and any argument up to FS) to a running format.
void ApplyFormatCode(QStringView code, LOGFONT& font, COLORREF& colour);
// The codes that change the first format into the second.
QString EncodeCellFormat(const LOGFONT& oldFont, const LOGFONT& newFont, COLORREF oldColour, COLORREF newColour);
// Completes every bare ESC "O", "P" and "Q" with the font's face, its height
// or the colour, and FS.
QString FillCodeArguments(const LOGFONT& font, COLORREF colour, const QString& codes);
// Whether the set names the code's attribute: the same head, or for "A" to
// "N" its on/off partner.
bool IsCodeCovered(QStringView code, QStringView set);
QString RemoveCoveredCodes(QStringView text, QStringView set);
// The visible range takes the attributes the code heads of codeSet name
// (completed from font and colour); the text after it keeps its format.
QString ApplyFontToText(const QString& text, int start, int end, const LOGFONT& font, COLORREF colour,
                        const QString& codeSet);

// What a font change needs to be undone, in the undo record's terms: kind 2
// with the range text of every selected cell at the bounding rectangle's
// top-left cell, or kind 0 with the caret and the current cell's text.
struct FontUndoRecord {
    int kind = 0;
    int col = 0;
    int row = 0;
    int caret = 0;
    QString text;
};
FontUndoRecord RecordFontUndo(const CLxbbData& grid);
// Formats every selected cell (selection mode 2, result true) or the current
// cell's text selection (false), in the edit state's part. undo, when given,
// receives what undoes it.
bool ApplyFontToSelection(CLxbbData& grid, int editState, const LOGFONT& font, COLORREF colour,
                          const QString& codeSet, FontUndoRecord* undo = nullptr);
// The format at the caret (the first selected character; the first cell of
// the current rectangle) and, when a text or cell range is selected, every
// code head the selection passes through.
void GetSelectionFormat(const CLxbbData& grid, int editState, LOGFONT& font, COLORREF& colour, QString& codes);
// Appends each code head of more (ESC and its letter) that codes lacks.
void AppendDistinctCodes(QString& codes, QStringView more);
// Rewrites the text for distributed alignment with gaps (ESC "I") around
// double-byte characters and in place of spaces; returns the gap count.
int InsertSpacingCodes(QString& text);

} // namespace CellText
