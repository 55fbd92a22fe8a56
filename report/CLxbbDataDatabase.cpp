#include "report/CLxbbDataDatabase.h"

#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/RecordRows.h"
#include "core/ResultColumns.h"
#include "core/SortOrder.h"
#include "core/TableDeclaration.h"
#include "platform/GbkText.h"
#include "platform/jet/CDaoBulkLoad.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoGroupWriter.h"
#include "platform/jet/CDaoRecordset.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoRowReader.h"
#include "platform/jet/CDaoTableDef.h"
#include "platform/jet/CDaoWholeUnit.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/JetValue.h"
#include "report/CLxbbData.h"
#include "report/ReportTables.h"
#include "report/ReportVariables.h"

#include <QByteArrayView>
#include <QStringList>
#include <QStringView>
#include <QUtf8StringView>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

constexpr QChar kPartSeparator(0x01);
constexpr QChar kQuoteStandIn(0x0F);
// Ends each long-text chunk so that the reader's right-trim keeps its spaces.
const QString kChunkEnd = QStringLiteral(" \x0F");

constexpr IntPair kDefaultLineStyle{1, 1};
constexpr IntPair kDefaultLineColor{0, 0};
constexpr qint32 kDefaultCellColor = 0xFFFFFF;
constexpr IntPair kDefaultPair{0, 0};
constexpr IntPair kDefaultNumFormat{2, 2};

QString SubNoKey(const QString& sSubNo)
{
    QString key = sSubNo;
    key.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return key;
}

// Decimal integers separated by white space into values[0..count); missing
// ones, and fields that are no integer, read as 0. Read in place: the
// attribute rows of a large report run through here by the hundred thousand.
void ParseInts(QStringView text, int* values, int count)
{
    qsizetype at = 0;
    for (int i = 0; i < count; ++i) {
        while (at < text.size() && text[at].isSpace()) {
            ++at;
        }
        const qsizetype start = at;
        while (at < text.size() && !text[at].isSpace()) {
            ++at;
        }
        values[i] = start < at ? text.mid(start, at - start).toInt() : 0;
    }
}

IntPair ParsePair(const QString& text)
{
    int v[2];
    ParseInts(text, v, 2);
    return IntPair{v[0], v[1]};
}

GridRect ParseRect(const QString& text)
{
    int v[4];
    ParseInts(text, v, 4);
    return GridRect{v[0], v[1], v[2], v[3]};
}

QString RectText(const GridRect& r)
{
    return QStringLiteral("%1 %2 %3 %4").arg(r.left).arg(r.top).arg(r.right).arg(r.bottom);
}

// Part n of a cell text split at its 0x01 bytes: n 0 to 2 stop at the next
// separator, n 3 is everything after the third.
QString CellPart(const QString& text, int n)
{
    qsizetype start = 0;
    for (int i = 0; i < n; ++i) {
        const qsizetype sep = text.indexOf(kPartSeparator, start);
        if (sep < 0) {
            return {};
        }
        start = sep + 1;
    }
    if (n >= 3) {
        return text.mid(start);
    }
    const qsizetype end = text.indexOf(kPartSeparator, start);
    return end < 0 ? text.mid(start) : text.mid(start, end - start);
}

// Where a column of the table's declaration stands in its rows as read.
int Column(int table, const char* name)
{
    return ReportTable(table).ColumnIndex(QLatin1String(name));
}

// "Select a,b From table[ Where …][ Order By …]" over the named columns of
// one of the report tables, the condition's values bound, the order's
// columns checked against the table's declaration.
QString SelectOf(int table, std::initializer_list<const char*> columns, const Condition& where,
                 const SortOrder& order = {}, bool firstOnly = false)
{
    const TableDeclaration& declared = ReportTable(table);
    QStringList names;
    for (const char* column : columns) {
        names << declared.Columns().at(declared.ColumnIndex(QLatin1String(column))).name;
    }
    QString sql = (firstOnly ? QStringLiteral("Select Top 1 ") : QStringLiteral("Select ")) + names.join(QLatin1Char(',')) + QStringLiteral(" From ") + declared.Name();
    if (!where.IsEmpty()) {
        sql += QLatin1Char(' ') + where.BoundWhere();
    }
    return sql + declared.OrderBySql(order);
}

// Rows of the named columns of one of the report tables, each value in the
// place of its column in the declaration. Texts lose only their trailing
// spaces, as the engine's RTrim cut them (a cell text keeps its tabs and
// line ends), unless the trim of every fetch is asked for.
class ReportRowsOf : public DeclaredRows {
public:
    ReportRowsOf(int table, std::initializer_list<const char*> columns, CDaoDatabase* db, const Condition& where,
                 const SortOrder& order = {}, TextTrim trim = TextTrim::Spaces, bool firstOnly = false)
        : DeclaredRows(ReportTable(table), db, SelectOf(table, columns, where, order, firstOnly), where.Params(), trim)
    {
    }
    // A NULL reads as the pseudo-null, as a bound field reads it.
    int Int(int column) const { return Row().at(column).toInt(); }
    // A NULL reads as 0, for the rows' positions and sizes.
    int Number(int column) const
    {
        const int value = Int(column);
        return value == AFX_RFX_LONG_PSEUDO_NULL ? 0 : value;
    }
    QString Text(int column) const { return Row().at(column).toString(); }
};

// The cell rows of a report (attributes, texts, sub-table values), read by
// the hundred thousand as they stream: the declaration's select, each
// column found by its name once, its values taken straight from the row
// without a row of variants. Texts lose only their trailing spaces, as the
// engine's RTrim cut them.
class ReportCellRows {
public:
    ReportCellRows(int table, std::initializer_list<const char*> columns, CDaoDatabase* db, const Condition& where,
                   const SortOrder& order = {})
        : m_rows(db, SelectOf(table, columns, where, order), where.Params()), m_columns(m_rows)
    {
    }
    // Where the declared column stands in the result; -1 when the select lacks it.
    int At(const char* name) const { return m_columns.Find(QLatin1String(name)); }
    bool Next() { return m_rows.MoveNext(); }
    // A NULL reads as 0.
    int Number(int at) const { return at < 0 ? 0 : int(m_rows.GetInt(at)); }
    QByteArrayView Utf8(int at) const
    {
        if (at < 0) {
            return {};
        }
        QByteArrayView bytes = m_rows.GetUtf8(at);
        while (!bytes.isEmpty() && bytes.back() == ' ') {
            bytes.chop(1);
        }
        return bytes;
    }
    QString Text(int at) const { return QString::fromUtf8(Utf8(at)); }
    // The value as stored, its kind and its bytes untrimmed (a NULL for a
    // column the select lacks).
    CDaoRowReader::Kind StoredKind(int at) const { return at < 0 ? CDaoRowReader::Null : m_rows.GetKind(at); }
    qint64 StoredInt(int at) const { return at < 0 ? 0 : m_rows.GetInt(at); }
    QByteArrayView StoredUtf8(int at) const { return at < 0 ? QByteArrayView() : m_rows.GetUtf8(at); }

private:
    CDaoRowReader m_rows;
    ResultColumns m_columns;
};

// Deletes the report's rows of one of its tables.
void DeleteRows(int table, int nNo, CDaoDatabase* db)
{
    ReportTable(table).Delete(db, ReportRows(nNo));
}

// A group's rows go in many to a statement. The table holds every other
// report's rows too, so its indexes are kept and filled as the rows arrive.
constexpr CDaoBulkLoad::Indexes kGroupIndexes = CDaoBulkLoad::KeepIndexes;

// The cell rows of bbInfo4, bbInfo5 and bbInfo6 are rewritten by their
// differences: a resave writes only the cells that changed.
CDaoGroupWriter CellRows(CDaoDatabase* db, int table, int nNo)
{
    return CDaoGroupWriter(db, ReportTable(table).Name(), {QStringLiteral("nNo")}, {nNo}, QStringLiteral("sFlg"),
                           {QStringLiteral("nx"), QStringLiteral("ny")}, QStringLiteral("sValue"));
}

} // namespace

const QList<TableDeclaration>& CLxbbDataDatabase::Tables()
{
    return ReportTables();
}

void CLxbbDataDatabase::CreateTables(CDaoDatabase* db)
{
    RunInTransaction(db, [&] {
        for (const TableDeclaration& table : Tables()) {
            table.Create(db);
        }
    });
}

void CLxbbDataDatabase::CreateSubTableValues(CDaoDatabase* db)
{
    ReportTable(kReportSubTableValues).Create(db);
}

void CLxbbDataDatabase::CreateSubTableCatalogue(CDaoDatabase* db)
{
    ReportTable(kReportCatalogue).Create(db);
}

void CLxbbDataDatabase::UpgradeTables(CDaoDatabase* db)
{
    RunInTransaction(db, [&] {
        for (const TableDeclaration& table : Tables()) {
            table.Upgrade(db);
        }
    });
}

// ---- Whole reports ------------------------------------------------------

bool CLxbbDataDatabase::LoadFromDatabase(CLxbbData& grid, int nNo, const QString& sSubNo, bool valuesOnly,
                                         CDaoDatabase* db)
{
    // Read into a copy so that a missing report or a failing read leaves the
    // caller's grid as it was.
    CLxbbData work(grid);
    work.varSet = grid.varSet;
    if (!ReadInfo(work, nNo, db)) {
        return false;
    }
    if (!valuesOnly) {
        ReadPage(work, nNo, db);
        ReadBreaks(work, nNo, db);
        ReadSizes(work, nNo, db);
        ReadAttributes(work, nNo, db);
        ReadTexts(work, nNo, db);
    }
    if (!sSubNo.isEmpty()) {
        if (!ReadTableName(work, nNo, sSubNo, db)) {
            return false;
        }
        ReadSubTable(work, nNo, sSubNo, valuesOnly, db);
    }
    ReadVariables(work, nNo, !valuesOnly, db);
    grid = work;
    grid.varSet = work.varSet;
    return true;
}

bool CLxbbDataDatabase::LoadHead(CLxbbData& grid, int nNo, CDaoDatabase* db)
{
    CLxbbData work(grid);
    work.varSet = grid.varSet;
    if (!ReadInfo(work, nNo, db)) {
        return false;
    }
    ReadPage(work, nNo, db);
    ReadBreaks(work, nNo, db);
    ReadVariables(work, nNo, true, db);
    grid = work;
    grid.varSet = work.varSet;
    return true;
}

bool CLxbbDataDatabase::Storable(const CLxbbData& grid, UserMessage* why)
{
    // The counts as WriteInfo stores them and ReadInfo takes them back.
    if (CLxbbData::FitsEditor(std::abs(qint64(grid.nRowNum)), std::abs(qint64(grid.nColNum)))) {
        return true;
    }
    if (why != nullptr) {
        *why = UserMessage{QStringLiteral("报表的行、栏数超出范围（最多900行、60栏），不予存盘"), fw::MB_ICONSTOP};
    }
    return false;
}

bool CLxbbDataDatabase::SaveHead(const CLxbbData& grid, int nNo, CDaoDatabase* db, UserMessage* why)
{
    if (!Storable(grid, why)) {
        return false;
    }
    RunInTransaction(db, [&] {
        WriteInfo(grid, nNo, db);
        WritePage(grid, nNo, db);
        WriteBreaks(grid, nNo, db);
        VarSet vars = grid.varSet;
        vars.nSoft = 3;
        vars.nNo = nNo;
        vars.Save(db);
    });
    return true;
}

void CLxbbDataDatabase::ReadVariables(CLxbbData& grid, int nNo, bool stored, CDaoDatabase* db)
{
    grid.varSet.Clear();
    grid.varSet.nSoft = 3;
    grid.varSet.nNo = nNo;
    if (stored) {
        grid.varSet.Load(db);
        // None stored: the report module's own, as it names them for this file.
        if (grid.varSet.GetSize() == 0) {
            AddReportVariables(grid.varSet, db);
        }
    }
}

bool CLxbbDataDatabase::SaveToDatabase(const CLxbbData& grid, const CLxbbData& reference, bool compare, int nNo,
                                       const QString& sSubNo, CDaoDatabase* db, UserMessage* why)
{
    if (!Storable(grid, why)) {
        return false;
    }
    RunInTransaction(db, [&] {
        if (!compare || !EqualInfo(grid, reference)) {
            WriteInfo(grid, nNo, db);
        }
        if (!compare || !EqualPage(grid, reference)) {
            WritePage(grid, nNo, db);
        }
        if (!compare || !EqualBreaks(grid, reference)) {
            WriteBreaks(grid, nNo, db);
        }
        if (!compare || !EqualSizes(grid, reference)) {
            WriteSizes(grid, nNo, db);
        }
        if (!compare || !EqualAttributes(grid, reference)) {
            WriteAttributes(grid, nNo, db);
        }
        if (!compare || !(WriteChangedTexts(grid, reference, nNo, db) || EqualTexts(grid, reference))) {
            WriteTexts(grid, nNo, db);
        }
        if (!sSubNo.isEmpty()) {
            WriteSubTable(grid, nNo, sSubNo, false, db);
        }
        if (!compare || !EqualVariables(grid, reference)) {
            VarSet vars = grid.varSet;
            vars.nSoft = 3;
            vars.nNo = nNo;
            vars.Save(db);
        }
    });
    return true;
}

bool CLxbbDataDatabase::SaveNewToDatabase(const CLxbbData& grid, int nNo, const QString& sSubNo, int replaces,
                                          CDaoDatabase* db, UserMessage* why)
{
    return RunInTransactionIf(db, [&] {
        if (nNo != replaces && HasReport(nNo, db)) {
            if (why) {
                *why = {QStringLiteral("该报表已存在！"), fw::MB_ICONERROR};
            }
            return false;
        }
        return SaveToDatabase(grid, grid, false, nNo, sSubNo, db, why);
    });
}

bool CLxbbDataDatabase::SaveAllToDatabase(const CLxbbData& grid, int nNo, const QString& sSubNo, bool valuesOnly,
                                          CDaoDatabase* db, bool writeTexts, UserMessage* why)
{
    if (!Storable(grid, why)) {
        return false;
    }
    RunInTransaction(db, [&] {
        WriteInfo(grid, nNo, db);
        WritePage(grid, nNo, db);
        WriteBreaks(grid, nNo, db);
        WriteSizes(grid, nNo, db);
        WriteAttributes(grid, nNo, db);
        if (writeTexts) {
            WriteTexts(grid, nNo, db);
        }
        if (!sSubNo.isEmpty()) {
            WriteSubTable(grid, nNo, sSubNo, valuesOnly, db);
        }
        VarSet vars = grid.varSet;
        vars.nSoft = 3;
        vars.nNo = nNo;
        vars.Save(db);
    });
    return true;
}

bool CLxbbDataDatabase::LoadSubTableByPath(CLxbbData& grid, const QString& path, CDaoDatabase* db)
{
    QString file;
    QString rel;
    int nNo = 0;
    if (grid.m_fileTool.ParseReportPath(path, file, nNo, rel) != 1) {
        return false;
    }
    // Paths join the levels with '/', the tables with '\'.
    const QString sSubNo = SubNoKey(rel);
    std::unique_ptr<CDaoDatabase> own;
    CDaoDatabase* source = db;
    if (!file.isEmpty()) {
        own = std::make_unique<CDaoDatabase>();
        if (!OpenDatabase(own.get(), file)) {
            return false;
        }
        source = own.get();
    } else if (source == nullptr || !source->IsOpen()) {
        return false;
    }
    CLxbbData work(grid);
    if (!ReadInfo(work, nNo, source)) {
        return false;
    }
    if (!sSubNo.isEmpty() && !ReadTableName(work, nNo, sSubNo, source)) {
        return false;
    }
    ReadSubTable(work, nNo, sSubNo, true, source);
    const VarSet vars = grid.varSet;
    grid = work;
    grid.varSet = vars;
    return true;
}

// ---- Info and table names -----------------------------------------------

bool CLxbbDataDatabase::ReadInfo(CLxbbData& grid, int nNo, CDaoDatabase* db)
{
    // Texts trimmed as every fetch trims them, as the head row always read.
    ReportRowsOf rows(kReportInfo, {"sNa", "sCopyRight", "sWritePsd", "sReadPsd", "nRowNum", "nColNum"}, db,
                      ReportRows(nNo), {}, TextTrim::Fetched);
    const bool any = rows.Next();
    // Counts are stored negative; one beyond the editor's limits makes the
    // report unreadable rather than a grid nothing can walk.
    const qint64 nRows = any ? std::abs(qint64(rows.Int(Column(kReportInfo, "nRowNum")))) : -1;
    const qint64 nCols = any ? std::abs(qint64(rows.Int(Column(kReportInfo, "nColNum")))) : -1;
    const bool found = CLxbbData::FitsEditor(nRows, nCols);
    if (found) {
        grid.sNa = rows.Text(Column(kReportInfo, "sNa"));
        grid.sCopyRight = rows.Text(Column(kReportInfo, "sCopyRight"));
        grid.sWritePsd = rows.Text(Column(kReportInfo, "sWritePsd"));
        grid.sReadPsd = rows.Text(Column(kReportInfo, "sReadPsd"));
        grid.sTableNa = grid.sNa;
        grid.nRowNum = qint32(nRows);
        grid.nColNum = qint32(nCols);
    }
    return found;
}

bool CLxbbDataDatabase::ReadWritePassword(int nNo, CDaoDatabase* db, QString& name, QString& writePassword)
{
    ReportRowsOf rows(kReportInfo, {"sNa", "sWritePsd"}, db, ReportRows(nNo));
    if (!rows.Next()) {
        return false;
    }
    name = rows.Text(Column(kReportInfo, "sNa"));
    writePassword = rows.Text(Column(kReportInfo, "sWritePsd"));
    return true;
}

bool CLxbbDataDatabase::HasReport(int nNo, CDaoDatabase* db)
{
    return ReportTable(kReportInfo).Count(db, ReportRows(nNo)) > 0;
}

void CLxbbDataDatabase::WriteInfo(const CLxbbData& grid, int nNo, CDaoDatabase* db)
{
    DeleteRows(kReportInfo, nNo, db);
    // In the declaration's order: nNo, sNa, sCopyRight, sWritePsd, sReadPsd, nRowNum, nColNum.
    db->Execute(ReportTable(kReportInfo).InsertSql(), dbFailOnError,
                JetParams{nNo, grid.sNa, grid.sCopyRight, grid.sWritePsd, grid.sReadPsd, -std::abs(grid.nRowNum),
                          -std::abs(grid.nColNum)});
    WriteTableName(grid, nNo, QString(), db);
}

bool CLxbbDataDatabase::ReadTableName(CLxbbData& grid, int nNo, const QString& sSubNo, CDaoDatabase* db)
{
    // Trimmed as every fetch trims, as the grid's names always read.
    ReportRowsOf rows(kReportCatalogue, {"sNa", "srptNo"}, db, SubTableRows(nNo, sSubNo), {}, TextTrim::Fetched);
    const bool found = rows.Next();
    if (found) {
        grid.sTableNa = sSubNo.isEmpty() ? grid.sNa : rows.Text(Column(kReportCatalogue, "sNa"));
        grid.srptNo = rows.Text(Column(kReportCatalogue, "srptNo"));
    }
    return found;
}

void CLxbbDataDatabase::WriteTableName(const CLxbbData& grid, int nNo, const QString& sSubNo, CDaoDatabase* db)
{
    const QString key = SubNoKey(sSubNo);
    const RecordTable<ReportCatalogEntry>& catalogue = ReportCatalogTable();
    catalogue.Delete(db, SubTableRows(nNo, key));
    catalogue.Insert(db, ReportCatalogEntry{nNo, key, key.isEmpty() ? grid.sNa : grid.sTableNa, grid.srptNo});
}

// ---- Page and breaks ----------------------------------------------------

bool CLxbbDataDatabase::ReadPage(CLxbbData& grid, int nNo, CDaoDatabase* db)
{
    ReportRowsOf rows(kReportPage, {"rectBound", "rectStatic", "sizePaper", "bIsRowFirst", "nScrFact", "nLpFact"}, db,
                      ReportRows(nNo), {}, TextTrim::Fetched);
    const bool found = rows.Next();
    if (found) {
        grid.rectBound = ParseRect(rows.Text(Column(kReportPage, "rectBound")));
        grid.rectStatic = ParseRect(rows.Text(Column(kReportPage, "rectStatic")));
        const IntPair paper = ParsePair(rows.Text(Column(kReportPage, "sizePaper")));
        grid.bIsRowFirst = rows.Int(Column(kReportPage, "bIsRowFirst"));
        grid.nScrFact = rows.Int(Column(kReportPage, "nScrFact"));
        grid.nLpFact = rows.Int(Column(kReportPage, "nLpFact"));
        grid.sizePaper = grid.bIsRowFirst / 2 != 0 ? QSize(paper.second, paper.first) : QSize(paper.first, paper.second);
        // The year file keeps no editing position.
        grid.nCurCol = grid.nCurRow = 0;
        grid.nFirstChar = grid.nCaret = grid.nSelMode = 0;
        grid.rectSel = GridRect{};
        grid.nTextSelStart = grid.nTextSelEnd = 0;
    }
    return found;
}

void CLxbbDataDatabase::WritePage(const CLxbbData& grid, int nNo, CDaoDatabase* db)
{
    const bool swapped = grid.bIsRowFirst / 2 != 0;
    const int first = swapped ? grid.sizePaper.height() : grid.sizePaper.width();
    const int second = swapped ? grid.sizePaper.width() : grid.sizePaper.height();
    DeleteRows(kReportPage, nNo, db);
    // In the declaration's order: nNo, rectBound, rectStatic, sizePaper, bIsRowFirst, nScrFact, nLpFact.
    db->Execute(ReportTable(kReportPage).InsertSql(), dbFailOnError,
                JetParams{nNo, RectText(grid.rectBound), RectText(grid.rectStatic),
                          QStringLiteral("%1 %2").arg(first).arg(second), grid.bIsRowFirst, grid.nScrFact,
                          grid.nLpFact});
}

void CLxbbDataDatabase::ReadBreaks(CLxbbData& grid, int nNo, CDaoDatabase* db)
{
    grid.arrColBreak.clear();
    grid.arrRowBreak.clear();
    grid.arrSelRects.clear();
    const int flag = Column(kReportBreaks, "sFlg");
    const int value = Column(kReportBreaks, "sValue");
    ReportRowsOf rows(kReportBreaks, {"sFlg", "sValue"}, db, ReportRows(nNo), {}, TextTrim::Fetched);
    while (rows.Next()) {
        (rows.Text(flag) == QLatin1String("0") ? grid.arrColBreak : grid.arrRowBreak).append(rows.Text(value).toInt());
    }
}

void CLxbbDataDatabase::WriteBreaks(const CLxbbData& grid, int nNo, CDaoDatabase* db)
{
    DeleteRows(kReportBreaks, nNo, db);
    CDaoBulkLoad load(db, ReportTable(kReportBreaks).Name(), {"nNo", "sFlg", "sValue"}, kGroupIndexes);
    for (const char* flag : {"0", "1"}) {
        for (qint32 b : *flag == '0' ? grid.arrColBreak : grid.arrRowBreak) {
            load.AddInt(nNo);
            load.AddUtf8(flag);
            load.AddUtf8(QByteArray::number(b));
            load.EndRow();
        }
    }
    load.Finish();
}

// ---- Sizes and attributes -----------------------------------------------

void CLxbbDataDatabase::ReadSizes(CLxbbData& grid, int nNo, CDaoDatabase* db)
{
    grid.arrRowHeight.resize(grid.nRowNum, 0);
    grid.arrColWidth.resize(grid.nColNum, 0);
    const int flag = Column(kReportSizes, "sFlg");
    const int at = Column(kReportSizes, "nxy");
    const int size = Column(kReportSizes, "nValue");
    ReportRowsOf rows(kReportSizes, {"sFlg", "nxy", "nValue"}, db, ReportRows(nNo));
    while (rows.Next()) {
        const int xy = rows.Number(at);
        if (xy > 0) {
            if (rows.Text(flag) == QLatin1String("1")) {
                if (xy <= grid.nRowNum) {
                    grid.arrRowHeight[xy - 1] = qint32(rows.Number(size));
                }
            } else if (xy <= grid.nColNum) {
                grid.arrColWidth[xy - 1] = qint32(rows.Number(size));
            }
        }
    }
}

void CLxbbDataDatabase::WriteSizes(const CLxbbData& grid, int nNo, CDaoDatabase* db)
{
    DeleteRows(kReportSizes, nNo, db);
    CDaoBulkLoad load(db, ReportTable(kReportSizes).Name(), {"nNo", "sFlg", "nxy", "nValue"}, kGroupIndexes);
    auto put = [&](const char* flag, int nxy, qint32 value) {
        load.AddInt(nNo);
        load.AddUtf8(flag);
        load.AddInt(nxy);
        load.AddInt(value);
        load.EndRow();
    };
    for (int i = 0; i < grid.nRowNum; ++i) {
        put("1", i + 1, grid.arrRowHeight.value(i));
    }
    for (int j = 0; j < grid.nColNum; ++j) {
        put("0", j + 1, grid.arrColWidth.value(j));
    }
    load.Finish();
}

void CLxbbDataDatabase::ReadAttributes(CLxbbData& grid, int nNo, CDaoDatabase* db)
{
    const int cells = grid.nRowNum * grid.nColNum;
    const int points = (grid.nRowNum + 1) * (grid.nColNum + 1);
    grid.arrLineStyle = QList<IntPair>(points, kDefaultLineStyle);
    grid.arrLineColor = QList<IntPair>(points, kDefaultLineColor);
    grid.arrCellColor = QList<qint32>(cells, kDefaultCellColor);
    grid.arrAlign = QList<IntPair>(cells, kDefaultPair);
    grid.arrSpanStart = QList<IntPair>(cells, kDefaultPair);
    grid.arrSpanEnd = QList<IntPair>(cells, kDefaultPair);
    grid.arrNumFormat = QList<IntPair>(cells, kDefaultNumFormat);
    grid.sLongText.clear();

    // Read as they stream: a large report has a row per cell and attribute.
    ReportCellRows rows(kReportAttributes, {"sFlg", "sValue", "nx", "ny"}, db, ReportRows(nNo),
                        SortOrder::ByColumns({QStringLiteral("nx"), QStringLiteral("ny")}));
    const int flagAt = rows.At("sFlg");
    const int valueAt = rows.At("sValue");
    const int xAt = rows.At("nx");
    const int yAt = rows.At("ny");
    while (rows.Next()) {
        const QByteArrayView flag = rows.Utf8(flagAt);
        const QString value = rows.Text(valueAt);
        const int nx = rows.Number(xAt);
        const int ny = rows.Number(yAt);
        const QChar kind = flag.isEmpty() ? QChar() : QChar(QLatin1Char(flag.at(0)));
        if (kind == QLatin1Char('7')) {
            grid.sLongText += QString(value).remove(kChunkEnd);
        } else if (kind == QLatin1Char('0') || kind == QLatin1Char('1')) {
            const qint64 at = qint64(ny - 1) * (grid.nColNum + 1) + nx - 1;
            if (at >= 0 && at < points) {
                (kind == QLatin1Char('0') ? grid.arrLineStyle : grid.arrLineColor)[at] = ParsePair(value);
            }
        } else if (kind >= QLatin1Char('2') && kind <= QLatin1Char('6')) {
            const qint64 at = qint64(ny - 1) * grid.nColNum + nx - 1;
            if (at >= 0 && at < cells) {
                switch (kind.unicode()) {
                case '2':
                    ParseInts(value, &grid.arrCellColor[at], 1);
                    break;
                case '3':
                    grid.arrAlign[at] = ParsePair(value);
                    break;
                case '4':
                    grid.arrSpanStart[at] = ParsePair(value);
                    break;
                case '5':
                    grid.arrSpanEnd[at] = ParsePair(value);
                    break;
                default:
                    grid.arrNumFormat[at] = ParsePair(value);
                    break;
                }
            }
        }
    }
}

QStringList CLxbbDataDatabase::LongTextChunks(const QString& text)
{
    QStringList chunks;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype pos = start;
        int bytes = 0;
        while (pos < text.size() && bytes <= 26) {
            bytes += GbkCharBytes(text, pos);
            pos += GbkCharUnits(text, pos);
        }
        chunks.append(text.mid(start, pos - start));
        start = pos;
    }
    return chunks;
}

void CLxbbDataDatabase::WriteAttributes(const CLxbbData& grid, int nNo, CDaoDatabase* db)
{
    CDaoGroupWriter load = CellRows(db, kReportAttributes, nNo);
    QByteArray value;
    auto put = [&](char flag, int nx, int ny, const IntPair& pair) {
        value.setNum(pair.first);
        value += ' ';
        value += QByteArray::number(pair.second);
        load.Put(QByteArrayView(&flag, 1), nx, ny, value);
    };
    // In the order of the table's index (attribute, column, row): the writer
    // then meets the stored rows as they stream.
    for (char flag = '0'; flag <= '1'; ++flag) {
        const QList<IntPair>& points = flag == '0' ? grid.arrLineStyle : grid.arrLineColor;
        const IntPair fallback = flag == '0' ? kDefaultLineStyle : kDefaultLineColor;
        for (int c = 0; c <= grid.nColNum; ++c) {
            for (int r = 0; r <= grid.nRowNum; ++r) {
                const IntPair pair = points.value(grid.PointIndex(c, r), fallback);
                if (pair != fallback) {
                    put(flag, c + 1, r + 1, pair);
                }
            }
        }
    }
    for (int c = 0; c < grid.nColNum; ++c) {
        for (int r = 0; r < grid.nRowNum; ++r) {
            const qint32 back = grid.arrCellColor.value(grid.CellIndex(c, r), kDefaultCellColor);
            if (back != kDefaultCellColor) {
                const char flag = '2';
                load.Put(QByteArrayView(&flag, 1), c + 1, r + 1, QByteArray::number(back));
            }
        }
    }
    const QList<IntPair>* pairs[] = {&grid.arrAlign, &grid.arrSpanStart, &grid.arrSpanEnd, &grid.arrNumFormat};
    for (int k = 0; k < 4; ++k) {
        const IntPair fallback = k == 3 ? kDefaultNumFormat : kDefaultPair;
        for (int c = 0; c < grid.nColNum; ++c) {
            for (int r = 0; r < grid.nRowNum; ++r) {
                const IntPair pair = pairs[k]->value(grid.CellIndex(c, r), fallback);
                if (pair != fallback) {
                    put(char('3' + k), c + 1, r + 1, pair);
                }
            }
        }
    }
    const QStringList chunks = LongTextChunks(grid.sLongText);
    for (qsizetype i = 0; i < chunks.size(); ++i) {
        const char flag = '7';
        load.Put(QByteArrayView(&flag, 1), 0, int(i), (chunks[i] + kChunkEnd).toUtf8());
    }
    load.Finish();
}

// ---- Texts and sub-table values -----------------------------------------

void CLxbbDataDatabase::ReadTexts(CLxbbData& grid, int nNo, CDaoDatabase* db)
{
    // The three parts of every cell are gathered apart and joined once: a
    // large report has a row per cell and part, read as they stream.
    const int cells = grid.nRowNum * grid.nColNum;
    QStringList parts[3];
    for (int part = 0; part < 3; ++part) {
        parts[part] = QStringList(cells, QString());
        ReportCellRows rows(kReportTexts, {"sValue", "nx", "ny"}, db,
                            ReportRows(nNo) && Condition::Equals(QStringLiteral("sFlg"), QString::number(part)));
        const int valueAt = rows.At("sValue");
        const int xAt = rows.At("nx");
        const int yAt = rows.At("ny");
        while (rows.Next()) {
            const int nx = rows.Number(xAt);
            const int ny = rows.Number(yAt);
            if (nx >= 1 && ny >= 1 && nx <= grid.nColNum && ny <= grid.nRowNum) {
                parts[part][grid.CellIndex(nx - 1, ny - 1)] += rows.Text(valueAt).replace(kQuoteStandIn, QLatin1Char('\''));
            }
        }
    }
    grid.arrCellText = QStringList(cells, QString());
    for (int i = 0; i < cells; ++i) {
        grid.arrCellText[i] = parts[0][i] + kPartSeparator + parts[1][i] + kPartSeparator + parts[2][i];
    }
}

namespace {

// Chunk 0, 1 or 2 of a cell text as its bbInfo5 row stores it; empty for none.
QByteArray StoredTextPart(const QString& text, int part)
{
    if (text.isEmpty()) {
        return {};
    }
    QString value = CellPart(text, part);
    value.replace(QLatin1Char('\''), kQuoteStandIn);
    return value.toUtf8();
}

const char kTextFlags[] = {'0', '1', '2'};

} // namespace

void CLxbbDataDatabase::WriteTexts(const CLxbbData& grid, int nNo, CDaoDatabase* db)
{
    CDaoGroupWriter load = CellRows(db, kReportTexts, nNo);
    // In the order of the table's index (part, column, row).
    for (int part = 0; part < 3; ++part) {
        for (int c = 0; c < grid.nColNum; ++c) {
            for (int r = 0; r < grid.nRowNum; ++r) {
                const QByteArray value = StoredTextPart(grid.arrCellText.value(grid.CellIndex(c, r)), part);
                if (!value.isEmpty()) {
                    load.Put(QByteArrayView(&kTextFlags[part], 1), c + 1, r + 1, value);
                }
            }
        }
    }
    load.Finish();
}

bool CLxbbDataDatabase::WriteChangedTexts(const CLxbbData& grid, const CLxbbData& reference, int nNo,
                                          CDaoDatabase* db)
{
    const qsizetype cells = qsizetype(grid.nRowNum) * grid.nColNum;
    if (grid.nRowNum != reference.nRowNum || grid.nColNum != reference.nColNum || grid.arrCellText.size() != cells
        || reference.arrCellText.size() != cells) {
        return false;
    }
    // A cell costs a few statements, a rewrite by differences a read of the
    // whole group: past a cell in sixteen the rewrite wins. An edited grid
    // shares most texts with its reference: a run of texts that share their
    // data (the same bytes of the lists) is passed at once.
    std::vector<int> changed;
    constexpr qsizetype kRun = 64;
    const QString* now = grid.arrCellText.constData();
    const QString* was = reference.arrCellText.constData();
    for (qsizetype start = 0; start < cells; start += kRun) {
        const qsizetype end = std::min(cells, start + kRun);
        if (std::memcmp(static_cast<const void*>(now + start), static_cast<const void*>(was + start),
                        size_t(end - start) * sizeof(QString))
            == 0) {
            continue;
        }
        for (qsizetype i = start; i < end; ++i) {
            if (now[i].size() != was[i].size() || (now[i].constData() != was[i].constData() && now[i] != was[i])) {
                if ((qsizetype(changed.size()) + 1) * 16 > cells) {
                    return false;
                }
                changed.push_back(int(i));
            }
        }
    }
    if (changed.empty()) {
        return true;
    }
    RunInTransaction(db, [&] {
        // Undone only whole, as the save around it.
        const CDaoWholeUnit whole(db);
        // Each part's row is rewritten where it lies, made when the file
        // lacks it and deleted when the part is gone.
        // One text each, the values bound: the statements are kept and run again for every cell.
        const TableDeclaration& texts = ReportTable(kReportTexts);
        auto cell = [nNo](const QString& flag, int nx, int ny) {
            return ReportRows(nNo) && Condition::Equals(QStringLiteral("sFlg"), flag) &&
                   Condition::Equals(QStringLiteral("nx"), nx) && Condition::Equals(QStringLiteral("ny"), ny);
        };
        const Condition someCell = cell(QString(), 0, 0);
        const QString update = texts.UpdateSql({QStringLiteral("sValue")}, someCell);
        for (int i : changed) {
            const int nx = i % grid.nColNum + 1;
            const int ny = i / grid.nColNum + 1;
            for (int part = 0; part < 3; ++part) {
                const QString flag = QString(QLatin1Char(kTextFlags[part]));
                const QByteArray value = StoredTextPart(grid.arrCellText.at(i), part);
                if (value.isEmpty()) {
                    if (!StoredTextPart(reference.arrCellText.at(i), part).isEmpty()) {
                        texts.Delete(db, cell(flag, nx, ny));
                    }
                    continue;
                }
                const QString text = QString::fromUtf8(value);
                db->Execute(update, dbFailOnError, JetParams{text} + cell(flag, nx, ny).Params());
                const int rows = db->GetRecordsAffected();
                if (rows > 1) {
                    // A part stored twice would read twice: one row stays.
                    texts.Delete(db, cell(flag, nx, ny));
                }
                if (rows != 1) {
                    // In the declaration's order: nNo, sFlg, nx, ny, sValue.
                    db->Execute(texts.InsertSql(), dbFailOnError, JetParams{nNo, flag, nx, ny, text});
                }
            }
        }
    });
    return true;
}

void CLxbbDataDatabase::ReadSubTable(CLxbbData& grid, int nNo, const QString& sSubNo, bool valuesOnly,
                                     CDaoDatabase* db)
{
    const int cells = grid.nRowNum * grid.nColNum;
    grid.arrCellText.resize(cells);
    for (QString& text : grid.arrCellText) {
        if (valuesOnly) {
            text.clear();
        } else {
            text += kPartSeparator;
        }
    }
    ReportCellRows rows(kReportSubTableValues, {"sValue", "nx", "ny"}, db, SubTableRows(nNo, sSubNo));
    const int valueAt = rows.At("sValue");
    const int xAt = rows.At("nx");
    const int yAt = rows.At("ny");
    while (rows.Next()) {
        const int nx = rows.Number(xAt);
        const int ny = rows.Number(yAt);
        if (nx >= 1 && ny >= 1 && nx <= grid.nColNum && ny <= grid.nRowNum) {
            grid.arrCellText[grid.CellIndex(nx - 1, ny - 1)] += rows.Text(valueAt);
        }
    }
    ReadTableName(grid, nNo, sSubNo, db);
}

void CLxbbDataDatabase::WriteSubTable(const CLxbbData& grid, int nNo, const QString& sSubNo, bool valuesOnly,
                                      CDaoDatabase* db)
{
    const QString key = SubNoKey(sSubNo);
    CDaoGroupWriter load(db, ReportTable(kReportSubTableValues).Name(), {QStringLiteral("nNo"), QStringLiteral("sSubNo")}, {nNo, key},
                         QString(), {QStringLiteral("nx"), QStringLiteral("ny")}, QStringLiteral("sValue"));
    // In the order of the table's index (column, row).
    for (int c = 0; c < grid.nColNum; ++c) {
        for (int r = 0; r < grid.nRowNum; ++r) {
            const QString text = grid.arrCellText.value(grid.CellIndex(c, r));
            const QString value = valuesOnly ? text : CellPart(text, 3);
            if (!value.isEmpty()) {
                load.Put({}, c + 1, r + 1, value.toUtf8());
            }
        }
    }
    load.Finish();
    WriteTableName(grid, nNo, key, db);
}

QStringList CLxbbDataDatabase::SubTableNumbers(int nNo, CDaoDatabase* db)
{
    // One step of the index per number, rather than a walk through every
    // value of every sub-table.
    const TableDeclaration& values = ReportTable(kReportSubTableValues);
    const QString subNo = QStringLiteral("sSubNo");
    const int subNoAt = Column(kReportSubTableValues, "sSubNo");
    QStringList numbers;
    if (values.Count(db, ReportRows(nNo) && Condition::IsNull(QStringLiteral("sSubNo"))) > 0) {
        numbers.append(QString());
    }
    QString from;
    bool first = true;
    for (;;) {
        const Condition after = ReportRows(nNo) && (first ? Condition::Between(subNo, from, QVariant())
                                                          : Condition::Greater(subNo, from));
        ReportRowsOf next(kReportSubTableValues, {"sSubNo"}, db, after, SortOrder::By(subNo),
                          TextTrim::Spaces, true);
        if (!next.Next()) {
            break;
        }
        // The engine compares texts without their trailing blanks, so the
        // number read serves as the start of the next step.
        from = next.Text(subNoAt);
        numbers.append(from);
        first = false;
    }
    return numbers;
}

bool CLxbbDataDatabase::SubTableStoredAsWritten(int nNo, const QString& sSubNo, int cols, int rows, CDaoDatabase* db)
{
    CDaoTableDef table(db);
    table.Open(ReportTable(kReportSubTableValues).Name());
    CDaoFieldInfo value;
    if (!table.GetFieldInfo(QStringLiteral("sValue"), value)) {
        return false;
    }
    // The stored values as they are, their kinds and bytes untrimmed: what
    // is checked is how they are stored, so the row reader reads them.
    ReportCellRows stored(kReportSubTableValues, {"nx", "ny", "sValue"}, db, SubTableRows(nNo, sSubNo),
                          SortOrder::ByColumns({QStringLiteral("nx"), QStringLiteral("ny")}));
    const int xAt = stored.At("nx");
    const int yAt = stored.At("ny");
    const int valueAt = stored.At("sValue");
    qint64 lastX = 0;
    qint64 lastY = 0;
    while (stored.Next()) {
        if (stored.StoredKind(xAt) != CDaoRowReader::Integer || stored.StoredKind(yAt) != CDaoRowReader::Integer
            || stored.StoredKind(valueAt) != CDaoRowReader::Text) {
            return false;
        }
        const qint64 x = stored.StoredInt(xAt);
        const qint64 y = stored.StoredInt(yAt);
        // Inside the grid, and a cell's only value.
        if (x < 1 || y < 1 || x > cols || y > rows || x < lastX || (x == lastX && y <= lastY)) {
            return false;
        }
        lastX = x;
        lastY = y;
        const QByteArrayView text = stored.StoredUtf8(valueAt);
        if (text.isEmpty() || text.back() == ' ' || !QUtf8StringView(text).isValidUtf8()) {
            return false;
        }
        try {
            if (StoredTextLength(text.data(), int(text.size()), value.m_nType, value.m_lSize) != text.size()) {
                return false;
            }
        } catch (const CDaoException&) {
            return false;
        }
    }
    return true;
}

void CLxbbDataDatabase::MoveCells(int nNo, const QString& sSubNo, bool columns, int at, int count, CDaoDatabase* db)
{
    if (count == 0 || at < 0) {
        return;
    }
    const TableDeclaration& table = ReportTable(sSubNo.isEmpty() ? kReportTexts : kReportSubTableValues);
    const Condition group = sSubNo.isEmpty() ? ReportRows(nNo) : SubTableRows(nNo, SubNoKey(sSubNo));
    const QString axis = columns ? QStringLiteral("nx") : QStringLiteral("ny");
    const int n = std::abs(count);
    if (count < 0) {
        table.Delete(db, group && Condition::Between(axis, at + 1, at + n));
    }
    const Condition after = group && Condition::Greater(axis, count > 0 ? at : at + n);
    db->Execute(QStringLiteral("Update ") + table.Name() + QStringLiteral(" Set ") + axis + QLatin1Char('=') + axis +
                    (count > 0 ? QStringLiteral("+? ") : QStringLiteral("-? ")) + after.BoundWhere(),
                dbFailOnError, JetParams{n} + after.Params());
}

// ---- Comparisons --------------------------------------------------------

bool CLxbbDataDatabase::EqualInfo(const CLxbbData& a, const CLxbbData& b)
{
    return a.sNa == b.sNa && a.srptNo == b.srptNo && a.sCopyRight == b.sCopyRight && a.sWritePsd == b.sWritePsd
        && a.sReadPsd == b.sReadPsd && a.nRowNum == b.nRowNum && a.nColNum == b.nColNum;
}

bool CLxbbDataDatabase::EqualPage(const CLxbbData& a, const CLxbbData& b)
{
    return a.bIsRowFirst == b.bIsRowFirst && a.nScrFact == b.nScrFact && a.nLpFact == b.nLpFact
        && a.rectBound == b.rectBound && a.rectStatic == b.rectStatic && a.sizePaper == b.sizePaper;
}

bool CLxbbDataDatabase::EqualBreaks(const CLxbbData& a, const CLxbbData& b)
{
    return a.arrColBreak == b.arrColBreak && a.arrRowBreak == b.arrRowBreak;
}

bool CLxbbDataDatabase::EqualSizes(const CLxbbData& a, const CLxbbData& b)
{
    return a.arrRowHeight == b.arrRowHeight && a.arrColWidth == b.arrColWidth;
}

bool CLxbbDataDatabase::EqualAttributes(const CLxbbData& a, const CLxbbData& b)
{
    return a.nRowNum == b.nRowNum && a.nColNum == b.nColNum && a.arrLineStyle == b.arrLineStyle
        && a.arrLineColor == b.arrLineColor && a.arrCellColor == b.arrCellColor && a.arrAlign == b.arrAlign
        && a.arrSpanStart == b.arrSpanStart && a.arrSpanEnd == b.arrSpanEnd && a.arrNumFormat == b.arrNumFormat
        && a.sLongText == b.sLongText;
}

bool CLxbbDataDatabase::EqualTexts(const CLxbbData& a, const CLxbbData& b)
{
    return a.nRowNum == b.nRowNum && a.nColNum == b.nColNum && a.arrCellText == b.arrCellText;
}

bool CLxbbDataDatabase::EqualVariables(const CLxbbData& a, const CLxbbData& b)
{
    return a.varSet.Equals(b.varSet);
}

// ---- The grid's own entry points ----------------------------------------

bool CLxbbData::LoadFromDatabase(int nNo, const QString& sSubNo, bool valuesOnly, CDaoDatabase* db)
{
    return CLxbbDataDatabase::LoadFromDatabase(*this, nNo, sSubNo, valuesOnly, db);
}

bool CLxbbData::SaveToDatabase(const CLxbbData& reference, bool compare, int nNo, const QString& sSubNo,
                               CDaoDatabase* db, UserMessage* why) const
{
    return CLxbbDataDatabase::SaveToDatabase(*this, reference, compare, nNo, sSubNo, db, why);
}

bool CLxbbData::SaveAllToDatabase(int nNo, const QString& sSubNo, bool valuesOnly, CDaoDatabase* db,
                                  UserMessage* why) const
{
    return CLxbbDataDatabase::SaveAllToDatabase(*this, nNo, sSubNo, valuesOnly, db, true, why);
}

bool CLxbbData::LoadSubTableByPath(const QString& path, CDaoDatabase* db)
{
    return CLxbbDataDatabase::LoadSubTableByPath(*this, path, db);
}
