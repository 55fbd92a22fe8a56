/*
 * Stores report grids in the two binary layouts and reads them back. SaveFile and LoadFile choose
 * the layout from the extension, open the file and turn an ArchiveException into a message; the
 * Write and Read methods handle the archive itself. The format has no field tags, so each reader
 * must take the values in exactly the order and width its writer used, and a change on one side
 * needs the same change on the other. Loading works on a copy of the grid that is taken over only
 * after success.
 */
#include "report/CLxbbDataFile.h"

#include "platform/Archive.h"
#include "platform/FileModes.h"
#include "platform/fw/ModalSeam.h"
#include "report/CLxbbData.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Bytes of the fixed block between the row heights and the variables: the
// two scales, the current cell, five editing ints, the selection rectangle,
// the list count, margins, fixed region, paper, two list counts, the page
// value and the variable count.
constexpr qint64 kFixedBlockBytes = 4 + 4 + 8 + 5 * 4 + 16 + 4 + 16 + 16 + 8 + 4 + 4 + 4 + 4;

// Report is the .QRL layout, Grid the .QRD layout; Other stands for an extension that has no
// layout.
enum class Layout { Report, Grid, Other };

Layout LayoutOf(const QString& path)
{
    // suffix() is the part after the last dot, so "a.b.qrl" counts as a report.
    const QString ext = QFileInfo(path).suffix();
    if (ext.compare(QLatin1String("QRL"), Qt::CaseInsensitive) == 0) {
        return Layout::Report;
    }
    if (ext.compare(QLatin1String("QRD"), Qt::CaseInsensitive) == 0) {
        return Layout::Grid;
    }
    return Layout::Other;
}

// Each keeps what to tell the operator for the caller, when it wants it, and
// gives false.
bool Refuse(UserMessage* why, const char* text)
{
    if (why != nullptr) {
        *why = {QString::fromUtf8(text), fw::MB_OK};
    }
    return false;
}

// Differs from Refuse in the exclamation icon it asks for.
bool FrameworkFailure(UserMessage* why, const char* text)
{
    if (why != nullptr) {
        *why = {QString::fromUtf8(text), fw::MB_ICONEXCLAMATION};
    }
    return false;
}

// A count the file claims is refused when what it counts cannot fit into
// the bytes that are left, each item taking at least itemBytes.
void CheckCount(Archive& ar, qint64 count, qint64 itemBytes)
{
    // Both factors are 64-bit, so a 32-bit count from the file cannot overflow the product. Five
    // rectangles of 16 bytes need 80 bytes: with 79 left this throws, with exactly 80 it passes. A
    // negative count is refused before it could become a list size.
    if (count < 0 || count * itemBytes > ar.BytesLeft()) {
        throw ArchiveException(ArchiveException::EndOfFile);
    }
}

// One value of each kind the layout holds: an int, a pair or a rectangle.
void Write(Archive& ar, qint32 v)
{
    ar.WriteInt32(v);
}

void Write(Archive& ar, const IntPair& p)
{
    ar.WriteInt32(p.first);
    ar.WriteInt32(p.second);
}

// The order left, top, right, bottom is part of the file format and must match the Read for
// rectangles.
void Write(Archive& ar, const GridRect& r)
{
    ar.WriteInt32(r.left);
    ar.WriteInt32(r.top);
    ar.WriteInt32(r.right);
    ar.WriteInt32(r.bottom);
}

void Read(Archive& ar, qint32& v)
{
    v = ar.ReadInt32();
}

void Read(Archive& ar, IntPair& p)
{
    p.first = ar.ReadInt32();
    p.second = ar.ReadInt32();
}

void Read(Archive& ar, GridRect& r)
{
    r.left = ar.ReadInt32();
    r.top = ar.ReadInt32();
    r.right = ar.ReadInt32();
    r.bottom = ar.ReadInt32();
}

// Returns the value instead of filling a reference. The caller has to name T, as nothing in the
// arguments tells it; the two-argument Read for that type does the work.
template <typename T>
T Read(Archive& ar)
{
    T value;
    Read(ar, value);
    return value;
}

// Writes no count. Where the reader cannot derive the number of items from the rows and columns,
// the caller writes it first.
template <typename T>
void WriteEach(Archive& ar, const QList<T>& values)
{
    for (const T& v : values) {
        Write(ar, v);
    }
}

// The count has been checked against the bytes left.
template <typename T>
QList<T> ReadEach(Archive& ar, qint64 count)
{
    QList<T> values(count);
    for (T& v : values) {
        Read(ar, v);
    }
    return values;
}

// Landscape pages keep the paper with height first.
bool IsLandscape(qint32 pageValue)
{
    // Whole-number division makes 0 and 1 portrait (1 / 2 = 0) and 2 and 3 landscape (2 / 2 = 1),
    // so the value is more than a yes or no despite its name.
    return pageValue / 2 != 0;
}

} // namespace

void CLxbbDataFile::WriteHeader(const CLxbbData& grid, Archive& ar)
{
    if (!ar.IsStoring()) {
        return;
    }
    // ReadHeader accepts a file only when this first string equals kSignature, so the grid must
    // hold that text here for the report to be read back.
    ar.WriteString(grid.sCopyRight);
    ar.WriteString(grid.sWritePsd);
    ar.WriteString(grid.sReadPsd);
}

bool CLxbbDataFile::WriteGrid(const CLxbbData& grid, Archive& ar, UserMessage* why)
{
    if (!ar.IsStoring()) {
        return false;
    }
    // A grid without cells would read back as "空文件！": it is not written.
    if (grid.nRowNum <= 0 || grid.nColNum <= 0) {
        return Refuse(why, "空文件，不予存盘");
    }
    // Checked before the first byte goes out: the reader takes exactly columns times rows texts,
    // and a different number would shift whatever follows.
    if (grid.arrCellText.size() != qsizetype(grid.CellCount())) {
        throw ArchiveException(ArchiveException::WriteFailed);
    }
    // Columns come before rows, and the reader relies on it.
    ar.WriteInt32(grid.nColNum);
    ar.WriteInt32(grid.nRowNum);
    for (const QString& text : grid.arrCellText) {
        ar.WriteString(text);
    }
    return true;
}

bool CLxbbDataFile::WriteReport(const CLxbbData& grid, Archive& ar, UserMessage* why)
{
    if (!ar.IsStoring()) {
        return false;
    }
    if (grid.nRowNum <= 0 || grid.nColNum <= 0) {
        return Refuse(why, "空文件，不予存盘");
    }
    // Arrays that disagree with the counts would make a file no reader can follow.
    if (!grid.HasConsistentSizes()) {
        throw ArchiveException(ArchiveException::WriteFailed);
    }
    WriteHeader(grid, ar);
    // The result and message can be ignored here: a grid without cells was already refused above.
    WriteGrid(grid, ar);
    const int cells = grid.CellCount();
    // These three pairs are interleaved cell by cell, 24 bytes for each cell, unlike the arrays
    // after them, which are written whole one after the other.
    for (int i = 0; i < cells; ++i) {
        Write(ar, grid.arrAlign[i]);
        Write(ar, grid.arrSpanStart[i]);
        Write(ar, grid.arrSpanEnd[i]);
    }
    // No counts go with these six arrays: the reader knows their lengths from the grid, with one
    // more line point than cells in each direction.
    WriteEach(ar, grid.arrCellColor);
    WriteEach(ar, grid.arrNumFormat);
    WriteEach(ar, grid.arrLineStyle);
    WriteEach(ar, grid.arrLineColor);
    WriteEach(ar, grid.arrColWidth);
    WriteEach(ar, grid.arrRowHeight);
    ar.WriteInt32(grid.nLpFact);
    ar.WriteInt32(grid.nScrFact);
    ar.WriteInt32(grid.nCurCol);
    ar.WriteInt32(grid.nCurRow);
    ar.WriteInt32(grid.nFirstChar);
    ar.WriteInt32(grid.nCaret);
    ar.WriteInt32(grid.nSelMode);
    ar.WriteInt32(grid.nTextSelStart);
    ar.WriteInt32(grid.nTextSelEnd);
    Write(ar, grid.rectSel);
    ar.WriteInt32(qint32(grid.arrSelRects.size()));
    WriteEach(ar, grid.arrSelRects);
    Write(ar, grid.rectBound);
    Write(ar, grid.rectStatic);
    // A landscape paper of 2970 by 2100 is written as 2100, 2970. The page value that tells the
    // order follows only after the break lists.
    if (IsLandscape(grid.bIsRowFirst)) {
        ar.WriteInt32(grid.sizePaper.height());
        ar.WriteInt32(grid.sizePaper.width());
    } else {
        ar.WriteInt32(grid.sizePaper.width());
        ar.WriteInt32(grid.sizePaper.height());
    }
    ar.WriteInt32(qint32(grid.arrColBreak.size()));
    WriteEach(ar, grid.arrColBreak);
    ar.WriteInt32(qint32(grid.arrRowBreak.size()));
    WriteEach(ar, grid.arrRowBreak);
    ar.WriteInt32(grid.bIsRowFirst);
    const int variables = grid.varSet.GetSize();
    ar.WriteInt32(variables);
    for (int i = 0; i < variables; ++i) {
        const VarItem item = grid.varSet.GetAt(i);
        ar.WriteString(item.m_name);
        ar.WriteString(item.m_expression);
        ar.WriteInt32(item.m_type);
        ar.WriteString(item.m_note);
    }
    return true;
}

bool CLxbbDataFile::ReadHeader(CLxbbData& grid, Archive& ar, UserMessage* why)
{
    if (!ar.IsLoading()) {
        return false;
    }
    const QString signature = ar.ReadString();
    // Compared before the grid is touched, so a foreign file changes nothing in it.
    if (signature != QLatin1String(CLxbbData::kSignature)) {
        return Refuse(why, "非Quorel报表软件！");
    }
    grid.sCopyRight = signature;
    grid.sWritePsd = ar.ReadString();
    grid.sReadPsd = ar.ReadString();
    return true;
}

bool CLxbbDataFile::ReadGrid(CLxbbData& grid, Archive& ar, UserMessage* why)
{
    if (!ar.IsLoading()) {
        return false;
    }
    const qint32 cols = ar.ReadInt32();
    if (cols <= 0) {
        return Refuse(why, "空文件！");
    }
    const qint32 rows = ar.ReadInt32();
    if (rows <= 0) {
        return Refuse(why, "空文件！");
    }
    // Limits the size before the product is used to reserve memory.
    if (!CLxbbData::FitsEditor(rows, cols)) {
        return Refuse(why, "报表的行、栏数超出范围（最多900行、60栏）！");
    }
    const qint64 cells = qint64(rows) * cols;
    CheckCount(ar, cells, 1); // a text takes at least its length byte
    // Texts are collected apart and handed over after the last one is read, so a file cut short
    // among them leaves the counts and texts of the grid matching.
    QStringList texts;
    texts.reserve(cells);
    for (qint64 i = 0; i < cells; ++i) {
        texts.append(ar.ReadString());
    }
    grid.nColNum = cols;
    grid.nRowNum = rows;
    grid.arrCellText = std::move(texts);
    return true;
}

// Fills the grid as it goes, so an exception midway leaves it partly read. Callers that need the
// old contents must pass a copy, as LoadFile does.
bool CLxbbDataFile::ReadReport(CLxbbData& grid, Archive& ar, UserMessage* why)
{
    if (!ar.IsLoading()) {
        return false;
    }
    if (!ReadHeader(grid, ar, why) || !ReadGrid(grid, ar, why)) {
        return false;
    }
    const qint64 rows = grid.nRowNum;
    const qint64 cols = grid.nColNum;
    const qint64 cells = rows * cols;
    const qint64 points = (rows + 1) * (cols + 1);
    // Tests the whole fixed part at once. A cell takes 36 bytes (three pairs, a colour, a number
    // format pair), a line point 16. For 2 rows and 3 columns that is 6 * 36 + 12 * 16 + 5 * 4 +
    // 112 = 540 bytes. The lists below have counts of their own and are checked one by one.
    CheckCount(ar, 1, cells * 36 + points * 16 + (cols + rows) * 4 + kFixedBlockBytes);

    QList<IntPair> align(cells);
    QList<IntPair> spanStart(cells);
    QList<IntPair> spanEnd(cells);
    for (qint64 i = 0; i < cells; ++i) {
        Read(ar, align[i]);
        Read(ar, spanStart[i]);
        Read(ar, spanEnd[i]);
    }
    grid.arrAlign = std::move(align);
    grid.arrSpanStart = std::move(spanStart);
    grid.arrSpanEnd = std::move(spanEnd);
    grid.arrCellColor = ReadEach<qint32>(ar, cells);
    grid.arrNumFormat = ReadEach<IntPair>(ar, cells);
    grid.arrLineStyle = ReadEach<IntPair>(ar, points);
    grid.arrLineColor = ReadEach<IntPair>(ar, points);
    grid.arrColWidth = ReadEach<qint32>(ar, cols);
    grid.arrRowHeight = ReadEach<qint32>(ar, rows);
    grid.nLpFact = ar.ReadInt32();
    grid.nScrFact = ar.ReadInt32();
    grid.nCurCol = ar.ReadInt32();
    grid.nCurRow = ar.ReadInt32();
    grid.nFirstChar = ar.ReadInt32();
    grid.nCaret = ar.ReadInt32();
    grid.nSelMode = ar.ReadInt32();
    grid.nTextSelStart = ar.ReadInt32();
    grid.nTextSelEnd = ar.ReadInt32();
    grid.rectSel = Read<GridRect>(ar);
    const qint32 selRects = ar.ReadInt32();
    CheckCount(ar, selRects, 16);
    grid.arrSelRects = ReadEach<GridRect>(ar, selRects);
    grid.rectBound = Read<GridRect>(ar);
    grid.rectStatic = Read<GridRect>(ar);
    // Kept aside because the page value that decides which is the width has not been read yet.
    const qint32 paperFirst = ar.ReadInt32();
    const qint32 paperSecond = ar.ReadInt32();
    const qint32 colBreaks = ar.ReadInt32();
    CheckCount(ar, colBreaks, 4);
    grid.arrColBreak = ReadEach<qint32>(ar, colBreaks);
    const qint32 rowBreaks = ar.ReadInt32();
    CheckCount(ar, rowBreaks, 4);
    grid.arrRowBreak = ReadEach<qint32>(ar, rowBreaks);
    grid.bIsRowFirst = ar.ReadInt32();
    const qint32 variables = ar.ReadInt32();
    // A variable takes at least 7 bytes: three texts of one length byte each and a 4-byte type.
    CheckCount(ar, variables, 1 + 1 + 4 + 1);
    // The grid may arrive with variables in it; the file's set replaces them instead of adding to
    // them.
    grid.varSet.Clear();
    for (qint32 i = 0; i < variables; ++i) {
        VarItem item;
        item.m_name = ar.ReadString();
        item.m_expression = ar.ReadString();
        item.m_type = ar.ReadInt32();
        item.m_note = ar.ReadString();
        grid.varSet.Add(item);
    }
    if (grid.varSet.GetSize() == 0) {
        grid.varSet.LoadDefaults(nullptr);   // the file's set is the system's (module 0)
    }
    // Undoes the swap made on writing: 2100, 2970 with page value 2 gives a width of 2970 and a
    // height of 2100.
    grid.sizePaper = IsLandscape(grid.bIsRowFirst) ? QSize(paperSecond, paperFirst) : QSize(paperFirst, paperSecond);
    return true;
}

bool CLxbbDataFile::SaveFile(const CLxbbData& grid, const QString& path, UserMessage* why)
{
    if (why != nullptr) {
        *why = {};
    }
    const Layout layout = LayoutOf(path);
    if (layout == Layout::Other) {
        // An empty file under the name would only replace what is there.
        return FrameworkFailure(why, "无效的文件名。");
    }
    if (grid.nRowNum <= 0 || grid.nColNum <= 0) {
        return Refuse(why, "空文件，不予存盘");
    }
    // The grid layout stores just the texts, so the attribute arrays need not agree with the
    // counts there.
    const bool consistent = layout == Layout::Report ? grid.HasConsistentSizes()
                                                     : grid.arrCellText.size() == qsizetype(grid.CellCount());
    if (!consistent) {
        return FrameworkFailure(why, "保存文档失败。");
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return FrameworkFailure(why, "无效的文件名。");
    }
    ApplyNewFileMode(int(file.handle()), path);  // the books: no more readable than the year file
    try {
        Archive ar(&file, Archive::Store);
        if (layout == Layout::Report) {
            // The conditions under which the writers return false were tested above, so their
            // results are not looked at; what can still go wrong comes as an exception.
            WriteReport(grid, ar);
        } else {
            WriteGrid(grid, ar);
        }
        // Has to come before commit(), so that what the archive still holds reaches the file, and
        // inside the try, so that a failure here is caught as well.
        ar.Flush();
    } catch (const ArchiveException&) {
        // Drops the temporary file, and the file already under that name stays.
        file.cancelWriting();
        return FrameworkFailure(why, "保存文档失败。");
    }
    if (!file.commit()) {
        return FrameworkFailure(why, "保存文档失败。");
    }
    return true;
}

bool CLxbbDataFile::LoadFile(CLxbbData& grid, const QString& path, bool headerOnly, UserMessage* why)
{
    if (why != nullptr) {
        *why = {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return FrameworkFailure(why, "打开文档失败。");
    }
    if (file.size() == 0) {
        return Refuse(why, "空文件！");
    }
    // Reading the header alone goes by the report layout whatever the extension; the signature
    // then decides.
    const Layout layout = headerOnly ? Layout::Report : LayoutOf(path);
    if (layout == Layout::Other) {
        return false;
    }
    // Read into a copy, so that a failure leaves the grid as it was.
    CLxbbData read(grid);
    bool ok = false;
    try {
        Archive ar(&file, Archive::Load);
        if (headerOnly) {
            ok = ReadHeader(read, ar, why);
        } else if (layout == Layout::Report) {
            ok = ReadReport(read, ar, why);
        } else {
            ok = ReadGrid(read, ar, why);
        }
    } catch (const ArchiveException&) {
        return FrameworkFailure(why, "打开文档失败。");
    }
    if (!ok) {
        return false;
    }
    // The rest of the copy was never read from the file, so just the three header texts are taken
    // over.
    if (headerOnly) {
        grid.sCopyRight = read.sCopyRight;
        grid.sWritePsd = read.sWritePsd;
        grid.sReadPsd = read.sReadPsd;
    } else {
        grid.Assign(read);
        // The .QRD layout holds no variables, so there are none from the file to take over.
        if (layout == Layout::Report) {
            grid.varSet = read.varSet;
        }
    }
    return true;
}

bool CLxbbData::SaveFile(const QString& path, UserMessage* why) const
{
    return CLxbbDataFile::SaveFile(*this, path, why);
}

bool CLxbbData::LoadFile(const QString& path, bool headerOnly, UserMessage* why)
{
    return CLxbbDataFile::LoadFile(*this, path, headerOnly, why);
}
