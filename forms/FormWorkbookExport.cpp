/*
 * Builds an .xlsx sheet from a FormExportSource, streaming it row by row. A Layout first fixes the
 * row and column arithmetic; then column widths and merges are recorded, and after that rows go
 * out strictly downwards: title, head rows, column header, data, totals, tail rows. The data loop
 * also gathers the decimals it writes per column, which the totals row uses afterwards, so the two
 * steps cannot be swapped. A failed write stops the data loop and skips the totals, and the
 * outcome is returned through Finish and m_error.
 */
#include "forms/FormWorkbookExport.h"

#include "core/ExcelModel.h"
#include "core/LOGFONT.h"
#include "core/NumberFormat.h"
#include "forms/FormExportSource.h"
#include "platform/XlsxStreamWriter.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// The lower bound also keeps the sum of widths positive, which NoteTexts divides by: a column of
// width 0 becomes 4, one of 200 becomes 99.
constexpr int kMinColumnWidth = 4;
constexpr int kMaxColumnWidth = 99;

// The spreadsheet's text format: a string of digits in such a cell stays a string and keeps its
// leading zeros.
const QString kTextFormat = QStringLiteral("@");

// Notes with these captions are left out of the head and tail rows by NoteTexts. The test is on
// the beginning, so a caption with more text after it matches too.
bool IsPageNumberCaption(const QString& caption)
{
    return caption.startsWith(QStringLiteral("页码")) || caption.startsWith(QStringLiteral("套打页码"));
}

// The match is exact, including case; an empty or unknown alignment ends up centred.
XlsxHAlign ColumnAlign(const FormExportColumn& c)
{
    if (c.sAlign == QLatin1String("LEFT")) {
        return XlsxHAlign::Left;
    }
    if (c.sAlign == QLatin1String("RIGHT")) {
        return XlsxHAlign::Right;
    }
    return XlsxHAlign::Center;
}

// The decimals a figure is shown with: the digits after its point, and at
// least the column's own; a workbook shows the figure with as many.
int ShownDecimals(const QString& text, int least)
{
    // Counting stops at the first character that is not a digit: "12.50" with a least of 1 gives
    // 2, "12" with a least of 2 gives 2, and "1.25%" gives 2.
    int digits = 0;
    const qsizetype point = text.lastIndexOf(QLatin1Char('.'));
    if (point >= 0) {
        for (qsizetype i = point + 1; i < text.size() && text.at(i).isDigit(); ++i) {
            ++digits;
        }
    }
    return std::max(digits, least);
}

// Sets the face and size only; number format, alignment and borders are added by the callers on
// their copy.
XlsxFormat FontFormat(const LOGFONT& font)
{
    XlsxFormat f;
    f.fontName = font.lfFaceName;
    f.fontSize = FormWorkbookExport::FontSize(font);
    return f;
}

// Everything the layout needs, worked out before the first row is written:
// rows must reach the file in order and merges before their rows.
class Layout {
public:
    // Negative counts are raised to 0, so that the row sums below never move a section up into the
    // one before it.
    explicit Layout(const FormExportSource& source)
        : columns(source.Columns()), nc(int(columns.size())), h(source.HeadRowCount()),
          fh(source.FormHeadRowCount()), ff(source.FormFootRowCount()), n(source.TextRowCount()),
          tails(source.FootRowCount())
    {
        h = std::max(h, 0);
        fh = std::max(fh, 0);
        ff = std::max(ff, 0);
        n = std::max(n, 0);
        tails = std::max(tails, 0);
        for (const FormExportColumn& c : columns) {
            widths.push_back(std::clamp(c.nWidth, kMinColumnWidth, kMaxColumnWidth));
        }
    }

    // Sheet rows count from 0 and the title has row 0. With 2 head rows, 1 header row, 10 data
    // rows and 1 totals row, the table starts at row 3, data at 4, totals at 14, and the tail at
    // 15; the table's bottom is row 14.
    int TableTop() const { return h + 1; }
    int DataTop() const { return h + fh + 1; }
    int TotalsTop() const { return h + fh + n + 1; }
    int TailTop() const { return h + fh + ff + n + 1; }
    int TableBottom() const { return h + fh + ff + n; } // last row of the table

    // The texts of one head or tail row, one per column.
    QStringList NoteTexts(const QList<FormNote>& notes, bool tail, int row) const
    {
        // One empty string per column up front, so that the result can be indexed by column even
        // when no note lands in it.
        QStringList texts;
        for (int k = 0; k < nc; ++k) {
            texts << QString();
        }
        // The widths after clamping are used, the same ones the sheet gets, so a percentage falls
        // on the column seen at that place.
        long total = 0;
        for (int w : widths) {
            total += w;
        }
        if (nc == 0 || total <= 0) {
            return texts;
        }
        for (const FormNote& note : notes) {
            // The tail flag is compared as a truth value, since any nonzero number means tail. A
            // note with nothing to show must not claim a column either.
            if ((note.bIsTail != 0) != tail || note.nRow != row || IsPageNumberCaption(note.sNote)
                || note.sWords.isEmpty()) {
                continue;
            }
            const int position = note.Position();
            int k = 0;
            long sum = 0;
            // Finds the first column whose right edge, in whole percent of the total width, lies
            // beyond the position. Widths 10, 10 and 20 have edges at 25, 50 and 100, so position
            // 30 falls in the second column.
            for (; k < nc; ++k) {
                sum += widths[size_t(k)];
                if (position < sum * 100 / total) {
                    break;
                }
            }
            // Position 100 is below no edge and runs off the end of the loop, so it is pulled back
            // to the last column.
            k = std::min(k, nc - 1);
            QString& text = texts[k];
            // Several head notes in one column are joined with nothing between them; in the tail a
            // gap may be needed, decided below.
            if (!tail || text.isEmpty()) {
                text += note.sWords;
                continue;
            }
            // A caption ending in a colon runs straight into its value.
            const bool caption = text.endsWith(QLatin1Char(':')) || text.endsWith(QChar(0xFF1A));
            // A text without a colon of either width counts as a value. "Name:" then "Li" gives
            // "Name:Li", while "Name:" then "Date:" gets four spaces between.
            const bool value = !note.sWords.contains(QLatin1Char(':')) && !note.sWords.contains(QChar(0xFF1A));
            if (!(caption && value)) {
                text += QLatin1String("    ");
            }
            text += note.sWords;
        }
        return texts;
    }

    // Must stay declared before nc: members are initialised in declaration order, and nc is taken
    // from the size of this list.
    QList<FormExportColumn> columns;
    int nc;
    int h;
    int fh;
    int ff;
    int n;
    int tails;
    std::vector<int> widths;
};

// One header block placed on the sheet (rows and columns from 0).
struct PlacedBlock {
    XlsxRange range;
    QString text;
};

} // namespace

// Two thirds of the height, truncated, with the sign dropped: a height of -16 gives -32 / 3 = -10,
// so 10 points. Positive and negative heights therefore give the same size.
int FormWorkbookExport::FontSize(const LOGFONT& font)
{
    return std::abs(2 * font.lfHeight / 3);
}

// Returns false with m_error set when the file cannot be opened or finished. The error is cleared
// first, so LastError speaks of the latest call only.
bool FormWorkbookExport::Write(const QString& path)
{
    m_error.clear();
    const Layout L(m_source);
    const int nc = L.nc;

    XlsxStreamWriter out;
    if (!out.Open(path)) {
        m_error = out.LastError();
        return false;
    }

    const LOGFONT titleFont = m_source.TitleFont();
    const LOGFONT bodyFont = m_source.BodyFont();
    const LOGFONT footFont = m_source.FootFont();

    // Borders of a cell of the table: double outside, thin inside.
    auto withBorders = [&](XlsxFormat f, int row, int column) {
        // Rows outside the table, and columns outside it, keep the format as it came.
        if (row < L.TableTop() || row > L.TableBottom() || column < 0 || column >= nc) {
            return f;
        }
        // The tests are independent, so the only column of a one-column table is double on both
        // sides, and a one-row table is double above and below.
        f.left = column == 0 ? XlsxBorderStyle::Double : XlsxBorderStyle::Thin;
        f.right = column == nc - 1 ? XlsxBorderStyle::Double : XlsxBorderStyle::Thin;
        f.top = row == L.TableTop() ? XlsxBorderStyle::Double : XlsxBorderStyle::Thin;
        f.bottom = row == L.TableBottom() ? XlsxBorderStyle::Double : XlsxBorderStyle::Thin;
        return f;
    };

    // Column widths.
    for (int c = 0; c < nc; ++c) {
        out.SetColumnWidth(c, L.widths[size_t(c)]);
    }

    // Merges, all recorded before any row is written.
    QList<XlsxRange> merges;
    // Ranges read first row, first column, last row, last column. A single column needs no merge
    // for the title.
    if (nc > 1) {
        merges.append({0, 0, 0, nc - 1});
    }
    QList<PlacedBlock> blocks;
    if (nc > 0 && L.fh > 0) {
        for (const FormHeaderBlock& b : m_source.HeaderBlocks()) {
            // A block reaching beyond the header is cut to it.
            const int r1 = std::max(std::min(b.nRow1, b.nRow2), 1);
            // Block corners count from 1 within the header and may come in either order, hence the
            // inner min and max; the outer ones cut the block to rows 1 to fh and columns 1 to nc.
            const int r2 = std::min(std::max(b.nRow1, b.nRow2), L.fh);
            const int c1 = std::max(std::min(b.nCol1, b.nCol2), 1);
            const int c2 = std::min(std::max(b.nCol1, b.nCol2), nc);
            // A block lying wholly outside the header comes out of the cutting reversed and is
            // dropped.
            if (r1 > r2 || c1 > c2) {
                continue;
            }
            // Turns header coordinates into sheet ones: with 2 head rows, header row 1 becomes
            // sheet row 3, which is TableTop, and column 1 becomes 0.
            const XlsxRange range{r1 + L.h, c1 - 1, r2 + L.h, c2 - 1};
            // Overlapping merges make a file spreadsheets refuse; the earlier block keeps its place.
            if (std::any_of(blocks.begin(), blocks.end(),
                            [&](const PlacedBlock& p) { return p.range.Intersects(range); })) {
                continue;
            }
            QString text = b.sWords;
            // Backslashes in a block's words are not shown in the sheet.
            text.remove(QLatin1Char('\\'));
            blocks.append({range, text});
            // A block of one cell is kept in blocks for its text and the overlap test, but there
            // is nothing to merge.
            if (range.firstRow != range.lastRow || range.firstColumn != range.lastColumn) {
                merges.append(range);
            }
        }
    }
    // With several totals rows each column becomes one tall cell: 3 rows from TotalsTop 14 merge
    // rows 14 to 16.
    if (L.ff > 1) {
        for (int c = 0; c < nc; ++c) {
            merges.append({L.TotalsTop(), c, L.TotalsTop() + L.ff - 1, c});
        }
    }
    const QList<FormNote> notes = (L.h > 0 || L.tails > 0) ? m_source.Notes() : QList<FormNote>();
    // Head and tail rows: each text merged over the empty columns after it.
    struct NoteRow {
        int sheetRow;
        bool tail;
        QStringList texts;
        QList<std::pair<int, int>> spans; // each text's first and last column
    };
    QList<NoteRow> noteRows;
    // Head rows first, then tail rows, which leaves noteRows in sheet order for the two writing
    // passes later.
    for (int side = 0; side < 2; ++side) {
        const bool tail = side == 1;
        const int count = tail ? L.tails : L.h;
        for (int r = 0; r < count; ++r) {
            // Note rows count from 0 on both sides: head row 0 is sheet row 1, just under the
            // title, and tail row 0 is TailTop.
            NoteRow row{tail ? L.TailTop() + r : r + 1, tail, L.NoteTexts(notes, tail, r), {}};
            for (int c = 0; c < nc; ++c) {
                if (row.texts[c].isEmpty()) {
                    continue;
                }
                int last = c;
                // Texts "A", "", "", "B" give the spans 0 to 2 and 3 to 3. Empty columns before
                // the first text belong to no span and get no cell.
                while (last + 1 < nc && row.texts[last + 1].isEmpty()) {
                    ++last;
                }
                row.spans.append({c, last});
                if (last > c) {
                    merges.append({row.sheetRow, c, row.sheetRow, last});
                }
                // The loop's own increment then moves on to the next text, past the columns just
                // covered.
                c = last;
            }
            noteRows.append(std::move(row));
        }
    }
    for (const XlsxRange& m : merges) {
        out.Merge(m);
    }

    // Title.
    {
        XlsxFormat f = FontFormat(titleFont);
        f.numberFormat = kTextFormat;
        f.hAlign = XlsxHAlign::Center;
        f.vAlign = XlsxVAlign::Center;
        const int title = out.AddFormat(f);
        // Four points over the font size leave the title some room above and below.
        out.SetRowHeight(0, FontSize(titleFont) + 4);
        out.WriteString(0, 0, m_source.Title(), title);
        // The rest of the merged title gets blank cells in the same format.
        for (int c = 1; c < nc; ++c) {
            out.WriteBlank(0, c, title);
        }
    }

    auto writeNoteRow = [&](const NoteRow& row) {
        XlsxFormat base = FontFormat(footFont);
        base.numberFormat = kTextFormat;
        base.vAlign = XlsxVAlign::Center;
        for (const auto& [c, last] : row.spans) {
            XlsxFormat f = base;
            // A tail text whose span reaches the last column is set against the right edge, even
            // when it covers the whole row; head texts stay on the left.
            f.hAlign = row.tail && last == nc - 1 ? XlsxHAlign::Right : XlsxHAlign::Left;
            const int handle = out.AddFormat(f);
            out.WriteString(row.sheetRow, c, row.texts[c], handle);
            for (int k = c + 1; k <= last; ++k) {
                out.WriteBlank(row.sheetRow, k, handle);
            }
        }
    };
    // Tail rows must wait until the totals are out, since rows have to be written in order.
    for (const NoteRow& row : noteRows) {
        if (!row.tail) {
            writeNoteRow(row);
        }
    }

    // Column header.
    if (L.fh > 0) {
        XlsxFormat headerBase = FontFormat(bodyFont);
        headerBase.numberFormat = kTextFormat;
        headerBase.hAlign = XlsxHAlign::Center;
        headerBase.vAlign = XlsxVAlign::Center;
        headerBase.wrap = true;
        for (int row = L.TableTop(); row < L.DataTop(); ++row) {
            for (int c = 0; c < nc; ++c) {
                const PlacedBlock* in = nullptr;
                // Accepted blocks do not overlap, so the first one holding the cell is the only
                // one.
                for (const PlacedBlock& b : blocks) {
                    if (row >= b.range.firstRow && row <= b.range.lastRow && c >= b.range.firstColumn
                        && c <= b.range.lastColumn) {
                        in = &b;
                        break;
                    }
                }
                if (!in) {
                    // A header cell that no block covers is still part of the table and needs its
                    // borders.
                    out.WriteBlank(row, c, out.AddFormat(withBorders(XlsxFormat(), row, c)));
                    continue;
                }
                const int handle = out.AddFormat(withBorders(headerBase, row, c));
                // The text goes into the block's top left cell alone; the other cells are written
                // blank so that their borders are drawn around the merged area.
                if (row == in->range.firstRow && c == in->range.firstColumn && !in->text.isEmpty()) {
                    out.WriteString(row, c, in->text, handle);
                } else {
                    out.WriteBlank(row, c, handle);
                }
            }
        }
    }

    // Column formats of the data and totals rows.
    XlsxFormat body = FontFormat(bodyFont);
    body.vAlign = XlsxVAlign::Center;
    std::vector<XlsxFormat> dataFormats;
    std::vector<bool> numeric; // values that read as numbers become numbers
    for (const FormExportColumn& c : L.columns) {
        XlsxFormat f = body;
        f.hAlign = ColumnAlign(c);
        // Only the exact type NUMBER is written as numbers here; shownEmpty and the totals row go
        // by the prefix instead.
        const bool number = c.sType == QLatin1String("NUMBER");
        f.numberFormat = number ? ExcelNumberFormat(c.nMinDecimals) : kTextFormat;
        dataFormats.push_back(f);
        numeric.push_back(number);
    }
    // A data row's formats differ only where it touches the table's top or
    // bottom edge; the handles are made once per kind of row.
    auto rowHandles = [&](int row) {
        std::vector<int> handles;
        for (int c = 0; c < nc; ++c) {
            handles.push_back(out.AddFormat(withBorders(dataFormats[size_t(c)], row, c)));
        }
        return handles;
    };
    // Filled at the first row that touches neither edge and shared by the later ones, so the
    // number of formats does not grow with the data.
    std::vector<int> innerHandles;
    // A figure shown with more decimals than its column's least gets a
    // format of its own, made once per row kind, column and decimals.
    QHash<quint64, int> decimalHandles;
    auto decimalsHandle = [&](int row, bool edge, int c, int decimals) {
        // An edge row puts its number plus one in the high half, so even row 0 would differ from
        // the 0 of inner rows. The column starts at bit 8 and the decimals fill the low byte:
        // inner row, column 2, 3 decimals gives 2 * 256 + 3 = 515.
        const quint64 key = (quint64(edge ? row + 1 : 0) << 32) | (quint64(c) << 8) | quint64(std::min(decimals, 255));
        auto it = decimalHandles.constFind(key);
        if (it != decimalHandles.constEnd()) {
            return *it;
        }
        XlsxFormat f = dataFormats[size_t(c)];
        f.numberFormat = ExcelNumberFormat(decimals);
        return *decimalHandles.insert(key, out.AddFormat(withBorders(f, row, c)));
    };
    // The window draws a figure of nothing as an empty cell, and so does the
    // printed page: the workbook leaves it empty too.
    auto shownEmpty = [&](int c, const QString& text) {
        const FormExportColumn& col = L.columns[c];
        double value = 0;
        // Formats the figure with the column's own decimals and looks whether anything but blanks
        // is left. The max keeps the upper limit from falling under the lower one.
        return col.sType.startsWith(QLatin1String("NUMBER")) && ParseExcelNumberText(text, &value) &&
               FormatNumber(value, 0, col.nMinDecimals, std::max(col.nMaxDecimals, col.nMinDecimals), false)
                   .trimmed()
                   .isEmpty();
    };
    std::vector<int> columnDecimals; // the most decimals written per column
    for (const FormExportColumn& c : L.columns) {
        // Starts at the column's least, so a column without data rows still has decimals for its
        // total.
        columnDecimals.push_back(c.nMinDecimals);
    }
    QStringList texts;
    for (int i = 0; i < L.n; ++i) {
        const int row = L.DataTop() + i;
        // A data row is the top one only when there is no column header, and the bottom one only
        // when there are no totals rows.
        const bool edge = row == L.TableTop() || row == L.TableBottom();
        std::vector<int> edgeHandles;
        if (edge) {
            edgeHandles = rowHandles(row);
        } else if (innerHandles.empty()) {
            innerHandles = rowHandles(row);
        }
        const std::vector<int>& handles = edge ? edgeHandles : innerHandles;
        // One list is reused for the rows, so it must be emptied before the source fills it.
        texts.clear();
        m_source.ShownRowTexts(i, texts);
        for (int c = 0; c < nc; ++c) {
            // A row that brings fewer texts than there are columns is filled up with blank cells.
            const QString text = c < texts.size() ? texts.at(c) : QString();
            double value = 0;
            bool ok = true;
            if (text.isEmpty() || shownEmpty(c, text)) {
                ok = out.WriteBlank(row, c, handles[size_t(c)]);
            } else if (numeric[size_t(c)] && ParseExcelNumberText(text, &value)) {
                const int least = L.columns[c].nMinDecimals;
                const int decimals = ShownDecimals(text, least);
                // Remembered for the totals row, where a sum formula is shown with the most
                // decimals of the figures above it.
                columnDecimals[size_t(c)] = std::max(columnDecimals[size_t(c)], decimals);
                // ShownDecimals never goes below the least, so a difference here means more
                // decimals and calls for a separate format.
                ok = out.WriteNumber(row, c, value,
                                     decimals == least ? handles[size_t(c)] : decimalsHandle(row, edge, c, decimals));
            } else {
                ok = out.WriteString(row, c, text, handles[size_t(c)]);
            }
            if (!ok) {
                break;
            }
        }
        // The break above leaves only the column loop; this one ends the rows.
        if (!out.LastError().isEmpty()) {
            break;
        }
    }

    // Totals.
    if (L.ff > 0 && out.LastError().isEmpty()) {
        QList<double> totals;
        // When the source gives no totals, the cells below get a SUM formula instead of a figure.
        const bool computed = m_source.ComputeTotals(totals);
        const int label = m_source.TotalLabelColumn();
        const int row = L.TotalsTop();
        // DataTop counts from 0 and the formula from 1: data in sheet rows 4 to 13 is summed as 5
        // to 14, giving for the third column =SUM(C5:C14).
        const int firstData = L.DataTop() + 1; // 1-based rows of the formula
        const int lastData = L.DataTop() + L.n;
        // A total shows the decimals the window's totals row shows; a sum
        // formula those of the figures it adds.
        auto totalDecimals = [&](int c) {
            const FormExportColumn& col = L.columns[c];
            // A computed total is formatted as text first and its digits counted, so trailing
            // decimals the formatting drops are not shown here either.
            if (computed && col.nSumMode == 1) {
                const int most = std::max(col.nMaxDecimals, col.nMinDecimals);
                const double total = c < totals.size() ? totals.at(c) : 0.0;
                return ShownDecimals(FormatNumber(total, 0, col.nMinDecimals, most, false), col.nMinDecimals);
            }
            return c < int(columnDecimals.size()) ? columnDecimals[size_t(c)] : col.nMinDecimals;
        };
        auto totalsFormat = [&](int c) {
            const FormExportColumn& col = L.columns[c];
            XlsxFormat f = body;
            f.hAlign = ColumnAlign(col);
            const bool number = col.sType.startsWith(QLatin1String("NUMBER"));
            f.numberFormat = number ? ExcelNumberFormat(totalDecimals(c)) : kTextFormat;
            // The label is centred whatever its column's alignment, and only where the column
            // holds no figures.
            if (!number && c == label) {
                f.hAlign = XlsxHAlign::Center;
            }
            return f;
        };
        for (int c = 0; c < nc; ++c) {
            const FormExportColumn& col = L.columns[c];
            const bool number = col.sType.startsWith(QLatin1String("NUMBER"));
            const XlsxFormat f = totalsFormat(c);
            const int handle = out.AddFormat(withBorders(f, row, c));
            if (number && col.nSumMode == 1) {
                if (computed) {
                    double value = 0;
                    // The total passes through its plain text and is parsed like a data figure; a
                    // text that gives no number leaves the cell blank. A total missing from the
                    // list counts as 0.
                    const QString text = FormatNumberPlain(c < totals.size() ? totals.at(c) : 0.0);
                    if (ParseExcelNumberText(text, &value)) {
                        out.WriteNumber(row, c, value, handle);
                    } else {
                        out.WriteBlank(row, c, handle);
                    }
                } else if (L.n > 0) {
                    const QString letters = ColumnIndexToLetters(c);
                    out.WriteFormula(row, c,
                                     QStringLiteral("=SUM(%1%2:%1%3)").arg(letters).arg(firstData).arg(lastData),
                                     handle);
                } else {
                    // No data row: a reversed range would sum the header.
                    out.WriteNumber(row, c, 0, handle);
                }
            } else if (!number && c == label) {
                out.WriteString(row, c, QStringLiteral("合计"), handle);
            } else {
                out.WriteBlank(row, c, handle);
            }
        }
        // The rows under the first one only carry the merged cells' borders.
        for (int k = 1; k < L.ff; ++k) {
            // The borders are worked out for row + k, so only the last of these rows gets the
            // double bottom edge.
            for (int c = 0; c < nc; ++c) {
                out.WriteBlank(row + k, c, out.AddFormat(withBorders(totalsFormat(c), row + k, c)));
            }
        }
    }

    for (const NoteRow& row : noteRows) {
        if (row.tail) {
            writeNoteRow(row);
        }
    }

    // Decides the result even after an earlier write failed, since the loops above only stop and
    // do not return.
    if (!out.Finish()) {
        m_error = out.LastError();
        return false;
    }
    return true;
}
