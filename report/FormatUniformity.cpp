#include "report/FormatUniformity.h"

#include "core/CFileTool.h"
#include "core/LOGFONT.h"
#include "platform/COLORREF.h"
#include "report/CLxbbData.h"
#include "report/CellText.h"
#include "report/GridSelection.h"

#include <QString>

#include <algorithm>
#include <optional>

namespace {

constexpr char16_t kEsc = 27;

// Compares every format seen with the first one.
class Collector {
public:
    void Add(const LOGFONT& f)
    {
        if (!m_first) {
            m_first = f;
            return;
        }
        const LOGFONT& a = *m_first;
        u.face = u.face && a.lfFaceName == f.lfFaceName;
        u.size = u.size && a.lfHeight == f.lfHeight;
        u.bold = u.bold && (a.lfWeight >= 700) == (f.lfWeight >= 700);
        u.italic = u.italic && (a.lfItalic != 0) == (f.lfItalic != 0);
        u.underline = u.underline && (a.lfUnderline != 0) == (f.lfUnderline != 0);
    }
    FormatUniformity u;

private:
    std::optional<LOGFONT> m_first;
};

// The format of each visible character of a cell part: the start format,
// then the running format after every code. Codes after the last character
// format nothing and are left out.
void AddPart(Collector& out, const QString& part)
{
    LOGFONT font;
    COLORREF colour = 0;
    CellText::ParseFormatCodes(part, 0, font, colour);
    bool pending = true;
    for (qsizetype i = 0; i < part.size();) {
        if (part[i] == QChar(kEsc)) {
            const qsizetype n = std::max<qsizetype>(1, CFileTool::FormatCodeLength(part, i));
            CellText::ApplyFormatCode(QStringView(part).mid(i, n), font, colour);
            pending = true;
            i += n;
            continue;
        }
        if (pending) {
            out.Add(font);
            pending = false;
        }
        ++i;
    }
}

} // namespace

FormatUniformity FormatUniformity::OfSelection(const CLxbbData& grid, int editState)
{
    Collector out;
    if (grid.nSelMode == 2) {
        for (const GridRect& rect : GridSelection::SelectionRects(grid)) {
            for (int r = rect.top; r <= rect.bottom; ++r) {
                for (int c = rect.left; c <= rect.right; ++c) {
                    AddPart(out, CellText::GetCellPart(grid, c, r, editState));
                }
            }
        }
    } else if (grid.nSelMode == 1 && grid.IsCell(grid.nCurCol, grid.nCurRow)) {
        const QString part = CellText::GetCellPart(grid, grid.nCurCol, grid.nCurRow, editState);
        int start = grid.nTextSelStart;
        int end = grid.nTextSelEnd;
        GridSelection::OrderPair(start, end);
        // The format of character k is the one in force after it.
        for (int k = start; k < end; ++k) {
            LOGFONT font;
            COLORREF colour = 0;
            CellText::ParseFormatCodes(part, k + 1, font, colour);
            out.Add(font);
        }
    }
    return out.u;
}
