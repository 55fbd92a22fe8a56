#include "report/ReportExchange.h"

#include "core/Condition.h"
#include "core/DbTransaction.h"
#include "core/NumberFormat.h"
#include "core/ParamRec.h"
#include "core/SortOrder.h"
#include "core/TableDeclaration.h"
#include "core/DatabaseAccess.h"
#include "platform/PrivateFileCopy.h"
#include "platform/ScratchFolder.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoBulkLoad.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoFreedPages.h"
#include "platform/jet/CDaoRowReader.h"
#include "platform/jet/CDaoStoredRow.h"
#include "platform/jet/CDaoTableDef.h"
#include "platform/jet/DatabaseFiles.h"
#include "platform/jet/PlainDatabaseFile.h"
#include "platform/jet/SqlQuote.h"
#include "report/CLxbbData.h"
#include "report/CLxbbDataDatabase.h"
#include "report/ReportCatalog.h"
#include "report/ReportTables.h"
#include "shell/BackupRestore.h"
#include "shell/CLxMDBBak.h"
#include "ui/AskExportFile.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMultiHash>
#include <QPair>
#include <QSet>
#include <QSize>

#include <algorithm>
#include <optional>

namespace {

// The settings code of the report data files and the reporting unit.
constexpr int kSettingsCode = 9010;
const QString kSettingName = QStringLiteral("报表数据文件");
const QString kUnitName = QStringLiteral("上报表单位名称");
const QString kNotUsable = QStringLiteral("所选择源文件，不是可用备份件！");

// Widths of the catalogue's sub-table number and 上报表号.
constexpr int kSubNoWidth = 15;
constexpr int kRptNoWidth = 20;
// Each level fits an int.
constexpr int kMostDigits = 9;

// The tables holding a report's rows per row, column and cell; bbInfo6
// holds the sub-tables' values per cell.
const QStringList& CellTables()
{
    static const QStringList tables{QStringLiteral("bbInfo3"), QStringLiteral("bbInfo4"), QStringLiteral("bbInfo5")};
    return tables;
}

// An opened file's scratch database is read table by table in one pass each:
// the indexes of its cell tables would only cost the restore their building.
void DropCellIndexes(CDaoDatabase* db)
{
    for (const QString& table : CellTables() + QStringList{QStringLiteral("bbInfo6")}) {
        CDaoTableDef def(db);
        def.Open(table);
        QStringList names;
        for (int i = 0; i < def.GetIndexCount(); ++i) {
            CDaoIndexInfo info;
            def.GetIndexInfo(i, info);
            names << info.m_strName;
        }
        def.Close();
        for (const QString& name : names) {
            db->Execute(QStringLiteral("Drop Index %1 On %2").arg(SqlName(name), table), dbFailOnError);
        }
    }
}

// The tables whose rows an opened file keeps in the file until a load
// (or a look into the file's database) reads them: the cell tables and the
// sub-tables' values.
const QStringList& HeldTables()
{
    static const QStringList tables = CellTables() + QStringList{QStringLiteral("bbInfo6")};
    return tables;
}

// The declaration of one of the report tables.
const TableDeclaration& ReportTable(const QString& name)
{
    const QList<TableDeclaration>& tables = CLxbbDataDatabase::Tables();
    const auto found = std::find_if(tables.begin(), tables.end(), [&](const TableDeclaration& t) {
        return t.Name().compare(name, Qt::CaseInsensitive) == 0;
    });
    Q_ASSERT(found != tables.end());
    return *found;
}

// The columns each held table's rows are read and written under: all of its own.
const QStringList& HeldColumns(int table)
{
    static const QList<QStringList> columns = [] {
        QList<QStringList> all;
        for (const QString& name : HeldTables()) {
            QStringList names;
            for (const ColumnDeclaration& c : ReportTable(name).Columns()) {
                names << c.name;
            }
            all << names;
        }
        return all;
    }();
    return columns[table];
}

// A stored row's values into the named columns' checker, as they are stored.
void AddReadValues(const CDaoRowReader& rows, CDaoStoredRow& row)
{
    for (int c = 0; c < row.ColumnCount(); ++c) {
        switch (rows.GetKind(c)) {
        case CDaoRowReader::Null:
            row.AddNull();
            break;
        case CDaoRowReader::Integer:
            row.AddInt(rows.GetInt(c));
            break;
        case CDaoRowReader::Real:
            row.AddReal(rows.GetReal(c));
            break;
        case CDaoRowReader::Blob:
            row.AddUtf8(rows.GetBlob(c));
            break;
        default:
            row.AddUtf8(rows.GetUtf8(c));
            break;
        }
    }
    row.EndRow();
}

// A text as the engine's rtrim gives it: without trailing spaces; empty for no text.
QByteArrayView TrimmedText(const CDaoStoredRow::Value& value)
{
    if (value.kind != CDaoStoredRow::Value::Text) {
        return {};
    }
    QByteArrayView text = value.text;
    while (!text.isEmpty() && text.back() == ' ') {
        text.chop(1);
    }
    return text;
}

qint64 IntOf(const CDaoStoredRow::Value& value)
{
    return value.kind == CDaoStoredRow::Value::Int ? value.i : 0;
}

// Rows that replace much of a table go in faster with its indexes built
// again afterwards; a few among many are better filed as they come. The
// file's whole table stands for what arrives: counting is cheap that way.
CDaoBulkLoad::Indexes IndexHandling(qint64 arriving, CDaoDatabase* year, const QString& table)
{
    const qint64 held = ReportTable(table).Count(year, Condition());
    return arriving * 2 >= held ? CDaoBulkLoad::RebuildIndexes : CDaoBulkLoad::KeepIndexes;
}

// Whether every row of the table belongs to one of the report numbers: its
// numbers are walked through the index that leads with nNo, one look-up
// each. Such a table is emptied whole, which frees its pages without
// visiting its rows.
bool HoldsOnly(CDaoDatabase* db, const QString& table, const QList<int>& numbers)
{
    const TableDeclaration& declared = ReportTable(table);
    if (declared.Count(db, Condition::IsNull(QStringLiteral("nNo"))) > 0) {
        return false;
    }
    Condition above;
    for (;;) {
        const QString sql = QStringLiteral("Select Min(nNo) From ") + declared.Name() + QLatin1Char(' ');
        CDaoRowReader row(db, sql + above.BoundWhere(), above.Params());
        if (!row.MoveNext() || row.GetKind(0) == CDaoRowReader::Null) {
            return true;
        }
        const qint64 number = row.GetInt(0);
        if (!numbers.contains(int(number))) {
            return false;
        }
        above = Condition::Greater(QStringLiteral("nNo"), number);
    }
}

int IndexOf(int number, const QString& subNo, const QList<ReportCatalogEntry>& list)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].nNo == number && list[i].sSubNo == subNo) {
            return int(i);
        }
    }
    return -1;
}

// Whether the entry lies below row: a report's sub-tables, a sub-table's deeper ones.
bool LiesBelow(const ReportCatalogEntry& entry, const ReportCatalogEntry& row)
{
    if (entry.nNo != row.nNo || entry.sSubNo.isEmpty()) {
        return false;
    }
    return row.sSubNo.isEmpty() || entry.sSubNo.startsWith(row.sSubNo + QLatin1Char('\\'));
}

QString MakeKey(int number, const QString& subNo)
{
    return subNo.isEmpty() ? QString::number(number) : QString::number(number) + QLatin1Char('\\') + subNo;
}

// The key's number and sub-table number when it is a valid key.
bool ParseValidKey(const QString& key, int& number, QString& subNo)
{
    if (key.trimmed().isEmpty() || !ReportExchange::IsValidKey(key)) {
        return false;
    }
    ParseReportKey(key.trimmed(), number, subNo);
    return number >= 0 && subNo.size() <= kSubNoWidth;
}

// A crafted file's cell row that no grid of its report's size has: the
// load stops and the year file stays as it was.
struct RowOutsideReport {
    int source = 0;
};

// Whether a row of CellTables()[table] (its kind, then one or two positions)
// lies in a report of size (columns, rows) as its kind places it: row
// heights and column widths at 1 to the count, lines at the grid points,
// other attributes and the three text parts at the cells, the long text's
// chunks at column 0.
bool LiesInReport(int table, const CDaoStoredRow::Value& flag, const CDaoStoredRow::Value& first,
                  const CDaoStoredRow::Value& second, QSize size)
{
    const QByteArrayView kind = TrimmedText(flag);
    const int positions = table == 0 ? 1 : 2;
    if (kind.size() != 1 || first.kind != CDaoStoredRow::Value::Int
        || (positions == 2 && second.kind != CDaoStoredRow::Value::Int)) {
        return false;
    }
    const qint64 x = first.i;
    const qint64 y = positions == 2 ? second.i : 0;
    const qint64 cols = size.width();
    const qint64 lines = size.height();
    auto within = [](qint64 v, qint64 most) { return v >= 1 && v <= most; };
    const char k = kind.at(0);
    switch (table) {
    case 0: // bbInfo3
        return (k == '1' && within(x, lines)) || (k == '0' && within(x, cols));
    case 1: // bbInfo4
        if (k == '0' || k == '1') {
            return within(x, cols + 1) && within(y, lines + 1);
        }
        if (k >= '2' && k <= '6') {
            return within(x, cols) && within(y, lines);
        }
        return k == '7' && x == 0 && y >= 0;
    default: // bbInfo5
        return k >= '0' && k <= '2' && within(x, cols) && within(y, lines);
    }
}

} // namespace

struct ReportExchange::Scratch {
    ::ScratchFolder dir{QStringLiteral("lxbbdata")};
    CDaoDatabase db;
    // An opened file's held tables are still in its private copy, not in db.
    bool cellsInFile = false;
    // The digest of the copy's content as it was checked.
    QByteArray content;
    QString Path() const { return dir.FilePath(QStringLiteral("BbDataMDB.bbdata")); }
    QString FileCopy() const { return dir.FilePath(QStringLiteral("BbDataFile.bbdata")); }
    ~Scratch() { db.Close(); }
};

namespace {

// A file that was opened could not be read again.
struct FileUnread {
    UserMessage message;
};

// The held tables' rows written into the open file's own database.
class RowsIntoDatabase : public HeldRows {
public:
    explicit RowsIntoDatabase(CDaoDatabase* db) : m_db(db) {}
    void BeginTable(const QString& table, const QStringList& columns, qint64) override
    {
        ReportTable(table).Delete(m_db, Condition());
        if (!columns.isEmpty()) {
            m_load.emplace(m_db, table, columns);
        }
    }
    void Row(const CDaoStoredRow& row) override
    {
        for (int c = 0; c < row.ColumnCount(); ++c) {
            m_load->AddFrom(row, c);
        }
        m_load->EndRow();
    }
    void EndTable() override
    {
        if (m_load) {
            m_load->Finish();
            m_load.reset();
        }
    }

private:
    CDaoDatabase* m_db;
    std::optional<CDaoBulkLoad> m_load;
};

} // namespace

ReportExchange::ReportExchange(CDaoDatabase* yearDb, BackupSession session)
    : m_yearDb(yearDb)
    , m_session(std::move(session))
{
}

BackupIdentity ReportExchange::SessionIdentity(const QString& unit) const
{
    BackupIdentity identity = m_session.identity;
    identity.unitName = unit;
    return identity;
}

ReportExchange::~ReportExchange() = default;

QString ReportExchange::DefaultFileName(const QString& folder, const QString& unit)
{
    return QDir(folder).filePath(QStringLiteral("%1报表数据.bbdata").arg(FileNameFromTitle(unit)));
}

QString ReportExchange::LoadSetting(CDaoDatabase* settings, int number)
{
    if (!settings || !settings->IsOpen()) {
        return {};
    }
    try {
        return ParamRec(settings).GetValue(kSettingsCode, number);
    } catch (const CDaoException&) {
        return {};
    }
}

void ReportExchange::SaveSetting(CDaoDatabase* settings, int number, const QString& value)
{
    if (!settings || !settings->IsOpen()) {
        return;
    }
    try {
        RunInTransaction(settings, [&] {
            ParamRec rec(settings);
            rec.Delete(kSettingsCode, number);
            ParamRec row;
            row.Set(kSettingsCode, number, number == 2 ? kUnitName : kSettingName, value);
            rec.Insert(row);
        });
    } catch (const CDaoException&) {
        // A setting that cannot be kept only costs the next proposal.
    }
}

bool ReportExchange::IsValidKey(const QString& key)
{
    const QString text = key.trimmed();
    if (!IsValidSeparatedNumber(text, -1, QLatin1Char('\\'))) {
        return false;
    }
    const QStringList parts = text.split(QLatin1Char('\\'));
    return std::all_of(parts.begin(), parts.end(), [](const QString& p) { return p.size() <= kMostDigits; });
}

bool ReportExchange::Tell(const UserMessage& message)
{
    if (!message.IsEmpty()) {
        m_messages.append(message);
    }
    return false;
}

bool ReportExchange::MayChange(int number) const
{
    QString name;
    QString password;
    CLxbbDataDatabase::ReadWritePassword(number, m_yearDb, name, password);
    return password.isEmpty() || (m_askPassword && m_askPassword(name, password));
}

std::unique_ptr<ReportExchange::Scratch> ReportExchange::MakeScratch(ScratchUse use)
{
    auto scratch = std::make_unique<Scratch>();
    const QString path = scratch->dir.IsValid() ? scratch->Path() : QDir::tempPath() + QStringLiteral("/BbDataMDB.bbdata");
    // The scratch file takes the tables of the session's modules.
    bool made = scratch->dir.IsValid() && m_session.createTables;
    if (made && use == ForExport) {
        made = CreateDatabase(&scratch->db, path);
        if (made) {
            try {
                m_session.createTables(&scratch->db);
            } catch (const CDaoException&) {
                made = false;
            }
        }
    }
    if (!made) {
        Tell({QStringLiteral("建立临时数据库“%1”失败！").arg(path), fw::MB_ICONERROR});
        return nullptr;
    }
    return scratch;
}

bool ReportExchange::RestoreFile(Scratch& scratch, const UserQuestion& ask, UserMessage& failure) const
{
    const QString path = scratch.Path();
    if (!m_session.createTables) {
        failure = {QStringLiteral("建立临时数据库“%1”失败！").arg(path), fw::MB_ICONERROR};
        return false;
    }
    try {
        // What is restored arrived in the clear in the report data file
        // itself and is thrown away when a load is done: its pages need no
        // cipher, its writes no journal or syncs.
        CreatePlainDatabaseFile(path);
        scratch.db.Open(path, true);
        MarkScratchDatabase(&scratch.db);
        m_session.createTables(&scratch.db);
    } catch (const CDaoException&) {
        ReleaseDatabase(scratch);
        failure = {QStringLiteral("建立临时数据库“%1”失败！").arg(path), fw::MB_ICONERROR};
        return false;
    }
    try {
        DropCellIndexes(&scratch.db);
    } catch (const CDaoException& e) {
        ReleaseDatabase(scratch);
        failure = {e.GetErrorMessage(), fw::MB_ICONERROR};
        return false;
    }
    CLxMDBBak restore(&scratch.db, SessionIdentity(QString()));
    restore.m_ask = ask;
    restore.HoldBack(HeldTables());
    const bool restored = restore.RestoreIntoOpen(scratch.FileCopy());
    // Made again, it holds what was checked when the file was opened.
    if (!restored || (!scratch.content.isEmpty() && restore.ContentRead() != scratch.content)) {
        ReleaseDatabase(scratch);
        failure = restored ? UserMessage{kNotUsable, fw::MB_ICONWARNING} : restore.Message();
        return false;
    }
    scratch.cellsInFile = true;
    scratch.content = restore.ContentRead();
    return true;
}

void ReportExchange::ReleaseDatabase(Scratch& scratch)
{
    scratch.db.Close();
    RemoveDatabaseFile(scratch.Path());
    scratch.cellsInFile = false;
}

CDaoDatabase* ReportExchange::FileDatabase(UserMessage* failure) const
{
    if (!m_file) {
        return nullptr;
    }
    if (!m_file->db.IsOpen()) {
        // Its questions were answered when the file was opened, and the
        // copy's digest shows the content is the same.
        UserMessage why;
        if (!RestoreFile(*m_file, [](const UserMessage&) { return true; }, why)) {
            if (failure) {
                *failure = why;
            }
            return nullptr;
        }
    }
    return &m_file->db;
}

// ---- export -----------------------------------------------------------------------------

void ReportExchange::CopyReportsToScratch(const QList<ExchangeRow>& rows, const QString& unit, CDaoDatabase* scratch,
                                          CLxMDBBak& backup)
{
    // The heads and catalogue rows go into the scratch database; the cell
    // rows go from the year file straight into the file as the backup
    // writes it, as they are stored.
    CLxMDBBak::RowSource cells{m_yearDb, {}};
    CLxMDBBak::RowSource values{m_yearDb, {}};
    QSet<QString> taken;
    QList<int> reportNumbers;
    DbTransaction transaction(scratch);
    for (const ExchangeRow& row : rows) {
        int number = -1;
        QString subNo;
        ParseReportKey(row.source.trimmed(), number, subNo);
        const QString rptNo = row.target.trimmed();
        ReportCatalogEntry stored;
        if (number < 0 || !stored.Load(number, subNo, m_yearDb)) {
            continue;
        }
        if (stored.srptNo != rptNo) {
            ReportCatalogEntry renumbered = stored;
            renumbered.srptNo = rptNo;
            // The same key with another 上报表号: nothing to refuse.
            UserMessage refusal;
            RenumberReport(renumbered, stored, m_yearDb, refusal);
        }
        CLxbbData grid;
        if (!CLxbbDataDatabase::ReadInfo(grid, number, m_yearDb)) {
            continue;
        }
        const bool twice = taken.contains(MakeKey(number, subNo));
        taken.insert(MakeKey(number, subNo));
        if (subNo.isEmpty()) {
            if (!CLxbbDataDatabase::LoadHead(grid, number, m_yearDb)) {
                continue;
            }
            grid.srptNo = rptNo;
            // The passwords guard the report in this year file only: a file
            // that any installation can open carries none.
            grid.sWritePsd.clear();
            grid.sReadPsd.clear();
            CLxbbDataDatabase::SaveHead(grid, number, scratch);
            if (!twice) {
                reportNumbers.append(number);
            }
        } else {
            // A sub-table travels under its report's name.
            grid.sTableNa = grid.sNa;
            grid.srptNo = rptNo;
            CLxbbDataDatabase::WriteTableName(grid, number, subNo, scratch);
            if (!twice) {
                values.selections.append(SubTableRows(number, subNo));
            }
        }
    }
    ParamRec unitRow;
    unitRow.Set(kSettingsCode, 2, kUnitName, unit);
    ParamRec(scratch).Insert(unitRow, scratch);
    transaction.Commit();
    // Most of the year file's reports are read faster in the table's own
    // order ("+0" keeps the engine off the index) than found one by one.
    const int held = ReportTable(QStringLiteral("bbInfo")).Count(m_yearDb, Condition());
    if (!reportNumbers.isEmpty() && reportNumbers.size() * 3 >= held) {
        cells.selections.append(Condition::InNumbers(QStringLiteral("nNo+0"), {reportNumbers.begin(), reportNumbers.end()}));
    } else {
        for (int number : reportNumbers) {
            cells.selections.append(ReportRows(number));
        }
    }
    for (const QString& table : CellTables()) {
        backup.SetRowSource(table, cells);
    }
    backup.SetRowSource(QStringLiteral("bbInfo6"), values);
}

bool ReportExchange::Export(const QList<ExchangeRow>& rows, const QString& unit, const QString& path)
{
    m_messages.clear();
    if (rows.isEmpty()) {
        return Tell({QStringLiteral("未选择源报表！"), fw::MB_ICONERROR});
    }
    for (const ExchangeRow& row : rows) {
        if (!IsValidKey(row.target) || row.target.trimmed().size() > kRptNoWidth) {
            return Tell({QStringLiteral("上报表号中有非法字符！"), fw::MB_ICONERROR});
        }
    }
    std::unique_ptr<Scratch> scratch = MakeScratch(ForExport);
    if (!scratch) {
        return false;
    }
    CLxMDBBak backup(&scratch->db, SessionIdentity(unit));
    try {
        CopyReportsToScratch(rows, unit, &scratch->db, backup);
    } catch (const CDaoException& e) {
        return Tell({e.GetErrorMessage(), fw::MB_ICONERROR});
    }
    if (!backup.SaveToFile(path)) {
        return Tell(backup.Message());
    }
    SaveSetting(m_session.settingsDb, 2, unit);
    return true;
}

// ---- opening a file ---------------------------------------------------------------------

bool ReportExchange::OpenFile(const QString& path, QString& unit)
{
    m_messages.clear();
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            return Tell({QStringLiteral("打开文档失败。"), fw::MB_ICONEXCLAMATION});
        }
    }
    const BackupIdentity identity = SessionIdentity(QString());
    CLxMDBBak probe(nullptr, identity);
    if (!probe.LoadFromFile(path, CLxMDBBak::Describe)) {
        Tell(probe.Message());
        return Tell({kNotUsable, fw::MB_ICONWARNING});
    }
    std::unique_ptr<Scratch> scratch = MakeScratch(ForLoad);
    if (!scratch) {
        return false;
    }
    // The cell rows are most of a file: they are checked now and go into the
    // year file straight from a private copy when loaded, so the copy is
    // what was checked whatever becomes of the file itself.
    if (!CopyToPrivateFile(path, scratch->FileCopy())) {
        return Tell({QStringLiteral("建立临时数据库“%1”失败！").arg(scratch->FileCopy()), fw::MB_ICONERROR});
    }
    UserMessage failure;
    if (!RestoreFile(*scratch, m_ask, failure)) {
        return Tell(failure);
    }
    try {
        unit = ParamRec(&scratch->db).GetValue(kSettingsCode, 2);
    } catch (const CDaoException&) {
        unit.clear();
    }
    m_file = std::move(scratch);
    return true;
}

bool ReportExchange::HasOpenFile() const
{
    return m_file != nullptr;
}

void ReportExchange::CloseFile()
{
    m_file.reset();
}

CDaoDatabase* ReportExchange::ExchangeDatabase() const
{
    if (FileDatabase() == nullptr) {
        return nullptr;
    }
    if (m_file->cellsInFile) {
        CLxMDBBak reader(&m_file->db, SessionIdentity(QString()));
        reader.HoldBack(HeldTables());
        try {
            DbTransaction transaction(&m_file->db);
            RowsIntoDatabase into(&m_file->db);
            if (reader.ReadHeldTables(m_file->FileCopy(), m_file->content, into)) {
                transaction.Commit();
                m_file->cellsInFile = false;
            }
        } catch (const CDaoException&) {
            // The database stays without them.
        }
    }
    return &m_file->db;
}

QString ReportExchange::ScratchFolder() const
{
    return m_file ? m_file->dir.Path() : QString();
}

QList<ExchangeRow> ReportExchange::RowsFromFile() const
{
    QList<ExchangeRow> rows;
    CDaoDatabase* file = FileDatabase();
    if (file == nullptr) {
        return rows;
    }
    QList<ReportCatalogEntry> entries;
    try {
        ReportCatalogEntry::LoadList(Condition(), SortOrder(), entries, file);
    } catch (const CDaoException&) {
        return rows;
    }
    for (const ReportCatalogEntry& e : entries) {
        rows.append(ExchangeRow{e.srptNo, MakeKey(e.nNo, e.sSubNo), e.sNa});
    }
    return rows;
}

// ---- checking and planning --------------------------------------------------------------

bool ReportExchange::SourceFits(const ReportCatalogEntry& source) const
{
    if (!HasOpenFile()) {
        return true;
    }
    CDaoDatabase* file = FileDatabase();
    if (file == nullptr) {
        return false;
    }
    try {
        ReportCatalogEntry row;
        if (!row.Load(source.nNo, source.sSubNo, file)) {
            return false;
        }
        if (!source.sSubNo.isEmpty()) {
            return true;
        }
        // A head beyond the editor's limits is not read at all.
        CLxbbData header;
        return CLxbbDataDatabase::ReadInfo(header, source.nNo, file) && header.nRowNum >= 1 && header.nColNum >= 1;
    } catch (const CDaoException&) {
        return false;
    }
}

bool ReportExchange::CheckTarget(const QString& sourceKey, const QString& targetKey) const
{
    ReportCatalogEntry source;
    ReportCatalogEntry target;
    if (!ParseValidKey(sourceKey, source.nNo, source.sSubNo) || !ParseValidKey(targetKey, target.nNo, target.sSubNo) ||
        source.sSubNo.isEmpty() != target.sSubNo.isEmpty()) {
        return false;
    }
    if (!target.sSubNo.isEmpty()) {
        ReportCatalogEntry master;
        try {
            if (!master.Load(target.nNo, QString(), m_yearDb)) {
                return false;
            }
        } catch (const CDaoException&) {
            return false;
        }
    }
    return SourceFits(source);
}

void ReportExchange::BuildLoadPlan(const QList<ExchangeRow>& rows, const QString& unit, QList<ExchangeLoadPair>& pairs,
                                   QList<ReportCatalogEntry>& display) const
{
    pairs.clear();
    display.clear();
    QList<ReportCatalogEntry> catalogue;
    try {
        ReportCatalogEntry::LoadList(Condition(), SortOrder(), catalogue, m_yearDb);
    } catch (const CDaoException&) {
        catalogue.clear();
    }

    // The rows whose target is usable, in list order.
    for (const ExchangeRow& row : rows) {
        if (!CheckTarget(row.source, row.target)) {
            continue;
        }
        ExchangeLoadPair pair;
        ParseValidKey(row.source, pair.source.nNo, pair.source.sSubNo);
        ParseValidKey(row.target, pair.target.nNo, pair.target.sSubNo);
        if (pair.target.sSubNo.isEmpty()) {
            pair.target.sNa = row.name;
        } else {
            const int here = IndexOf(pair.target.nNo, pair.target.sSubNo, catalogue);
            pair.target.sNa = here >= 0 ? catalogue[here].sNa : unit;
        }
        pairs.append(pair);
    }

    // Every parent level of a sub-table target: a missing one is made empty.
    QList<ReportCatalogEntry> targets;
    for (const ExchangeLoadPair& p : pairs) {
        targets.append(p.target);
    }
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        QString subNo = pairs[i].target.sSubNo;
        const int number = pairs[i].target.nNo;
        for (qsizetype cut = subNo.lastIndexOf(QLatin1Char('\\')); cut > 0; cut = subNo.lastIndexOf(QLatin1Char('\\'))) {
            subNo = subNo.left(cut);
            const int here = IndexOf(number, subNo, catalogue);
            const int planned = IndexOf(number, subNo, targets);
            if (here < 0 && planned < 0) {
                ExchangeLoadPair parent;
                parent.target.nNo = number;
                parent.target.sSubNo = subNo;
                parent.target.sNa = QStringLiteral("?");
                parent.placeholder = true;
                pairs.append(parent);
                targets.append(parent.target);
            } else if (here >= 0 && planned >= 0) {
                pairs[planned].target.sNa = catalogue[here].sNa;
                pairs[planned].target.srptNo = catalogue[here].srptNo;
                targets[planned] = pairs[planned].target;
            }
        }
    }

    for (const ReportCatalogEntry& row : catalogue) {
        const bool below = std::any_of(targets.begin(), targets.end(),
                                       [&](const ReportCatalogEntry& t) { return LiesBelow(t, row); });
        if (below && IndexOf(row.nNo, row.sSubNo, targets) < 0) {
            display.append(row);
        }
    }
    display.append(targets);
}

// ---- loading ----------------------------------------------------------------------------

void ReportExchange::WritePairs(const QList<ExchangeLoadPair>& pairs, CDaoDatabase* file)
{
    // A whole report: its head as read from the file, under its target.
    struct ReportLoad {
        int source = 0;
        int target = 0;
        CLxbbData head;
        VarSet vars; // a grid's copy leaves its variables behind
    };
    // A sub-table: its values fill the target report's grid.
    struct SubTableLoad {
        ReportCatalogEntry source;
        ReportCatalogEntry target;
        bool placeholder = false;
        int columns = 0;
        int rows = 0;
        QByteArray targetSubNo; // as the load stores it, made once
    };
    QList<ReportLoad> reports;
    for (const ExchangeLoadPair& pair : pairs) {
        if (!pair.target.sSubNo.isEmpty()) {
            continue;
        }
        ReportLoad load{pair.source.nNo, pair.target.nNo, {}, {}};
        if (!CLxbbDataDatabase::LoadHead(load.head, pair.source.nNo, file)) {
            continue;
        }
        load.vars = load.head.varSet;
        load.head.sNa = pair.target.sNa;
        load.head.sTableNa = load.head.sNa;
        load.head.srptNo.clear();
        // A target planned twice takes the later table, as writing them in turn would.
        const auto same = std::find_if(reports.begin(), reports.end(),
                                       [&](const ReportLoad& r) { return r.target == load.target; });
        if (same != reports.end()) {
            *same = load;
        } else {
            reports.append(load);
        }
    }
    QList<SubTableLoad> subTables;
    for (const ExchangeLoadPair& pair : pairs) {
        if (pair.target.sSubNo.isEmpty()) {
            continue;
        }
        SubTableLoad load{pair.source, pair.target, pair.placeholder, 0, 0, {}};
        // The size the target report has once the load is through.
        const auto report = std::find_if(reports.begin(), reports.end(),
                                         [&](const ReportLoad& r) { return r.target == pair.target.nNo; });
        CLxbbData size;
        if (report != reports.end()) {
            size = report->head;
        } else if (!CLxbbDataDatabase::ReadInfo(size, pair.target.nNo, m_yearDb)) {
            continue;
        }
        load.columns = size.nColNum;
        load.rows = size.nRowNum;
        load.targetSubNo = load.target.sSubNo.toUtf8();
        const auto same = std::find_if(subTables.begin(), subTables.end(), [&](const SubTableLoad& s) {
            return s.target.nNo == load.target.nNo && s.target.sSubNo == load.target.sSubNo;
        });
        if (same != subTables.end()) {
            *same = load;
        } else {
            subTables.append(load);
        }
    }

    // The cell rows and the sub-tables' values, table by table as the file
    // holds them, each row of a chosen source once for each of its targets;
    // the targets' rows give way first.
    QMultiHash<int, int> targets;
    QHash<int, QSize> sizes; // each source report's columns and rows
    QList<int> replaced;
    for (const ReportLoad& r : reports) {
        targets.insert(r.source, r.target);
        sizes.insert(r.source, QSize(r.head.nColNum, r.head.nRowNum));
        replaced.append(r.target);
    }
    QSet<int> valueSources;
    QHash<QPair<int, QString>, QList<qsizetype>> bySource;
    for (qsizetype i = 0; i < subTables.size(); ++i) {
        const SubTableLoad& s = subTables[i];
        if (!s.placeholder) {
            bySource[{s.source.nNo, s.source.sSubNo}].append(i);
            valueSources.insert(s.source.nNo);
        }
    }

    class Writer : public HeldRows {
    public:
        Writer(CDaoDatabase* year, const QMultiHash<int, int>& targets, const QHash<int, QSize>& sizes,
               const QList<int>& replaced, const QList<SubTableLoad>& subTables, const QSet<int>& valueSources,
               const QHash<QPair<int, QString>, QList<qsizetype>>& bySource)
            : m_year(year), m_targets(targets), m_sizes(sizes), m_replaced(replaced), m_subTables(subTables),
              m_valueSources(valueSources), m_bySource(bySource)
        {
        }
        void BeginTable(const QString& table, const QStringList& columns, qint64 arriving) override
        {
            m_table = -1;
            for (int t = 0; t < HeldTables().size(); ++t) {
                if (HeldTables()[t].compare(table, Qt::CaseInsensitive) == 0) {
                    m_table = t;
                }
            }
            if (m_table < 0 || m_begun[m_table] || (m_table < 3 && m_replaced.isEmpty())
                || (m_table == 3 && m_subTables.isEmpty())) {
                m_table = -1;
                return;
            }
            m_begun[m_table] = true;
            const QStringList& names = HeldColumns(m_table);
            m_at.clear();
            for (const QString& name : names) {
                const auto found = std::find_if(columns.begin(), columns.end(), [&](const QString& c) {
                    return c.compare(name, Qt::CaseInsensitive) == 0;
                });
                m_at.append(found == columns.end() ? -1 : int(found - columns.begin()));
            }
            const QString& name = HeldTables()[m_table];
            const TableDeclaration& declared = ReportTable(name);
            if (m_table < 3) {
                const bool whole = HoldsOnly(m_year, name, m_replaced);
                if (whole) {
                    declared.Delete(m_year, Condition());
                }
                m_load.emplace(m_year, name, names,
                               whole ? CDaoBulkLoad::RebuildIndexes : IndexHandling(arriving, m_year, name));
                if (!whole) {
                    QList<Condition> ofTargets;
                    for (int n : m_replaced) {
                        ofTargets << Condition::Equals(QStringLiteral("nNo"), n);
                    }
                    declared.Delete(m_year, Condition::AnyOf(ofTargets));
                }
                return;
            }
            // Each sub-table's old values are found through the index; when
            // they are all the table holds it is emptied whole.
            auto ofSubTable = [](const SubTableLoad& s) {
                return Condition::Equals(QStringLiteral("nNo"), s.target.nNo) &&
                       Condition::Equals(QStringLiteral("sSubNo"), s.target.sSubNo);
            };
            qint64 replacedValues = 0;
            for (const SubTableLoad& s : m_subTables) {
                replacedValues += declared.Count(m_year, ofSubTable(s));
            }
            const bool whole = replacedValues == declared.Count(m_year, Condition());
            const CDaoBulkLoad::Indexes indexes =
                whole ? CDaoBulkLoad::RebuildIndexes : IndexHandling(arriving, m_year, name);
            if (whole) {
                declared.Delete(m_year, Condition());
            } else {
                for (const SubTableLoad& s : m_subTables) {
                    declared.Delete(m_year, ofSubTable(s));
                }
            }
            m_load.emplace(m_year, name, names, indexes);
            m_into = nullptr;
        }
        void Row(const CDaoStoredRow& row) override
        {
            if (m_table < 0) {
                return;
            }
            auto at = [&](int c) -> const CDaoStoredRow::Value& { return m_at[c] < 0 ? m_null : row.At(m_at[c]); };
            const CDaoStoredRow::Value& no = at(0);
            if (no.kind != CDaoStoredRow::Value::Int) {
                return;
            }
            const int number = int(no.i);
            if (m_table < 3) {
                if (no.i != number) {
                    return;
                }
                // A report's rows come together: its size and targets are looked up once.
                if (!m_gridKnown || m_gridNumber != number) {
                    const auto size = m_sizes.constFind(number);
                    m_gridKnown = true;
                    m_gridNumber = number;
                    m_gridLoaded = size != m_sizes.constEnd();
                    m_gridSize = m_gridLoaded ? *size : QSize();
                    m_gridTargets.clear();
                    const auto [first, last] = m_targets.equal_range(number);
                    for (auto it = first; it != last; ++it) {
                        m_gridTargets.append(*it);
                    }
                }
                if (!m_gridLoaded) {
                    return;
                }
                if (!LiesInReport(m_table, at(1), at(2), at(3), m_gridSize)) {
                    throw RowOutsideReport{number};
                }
                for (int target : std::as_const(m_gridTargets)) {
                    m_load->AddInt(target);
                    for (int c = 1; c < m_at.size(); ++c) {
                        if (m_at[c] < 0) {
                            m_load->AddNull();
                        } else {
                            m_load->AddFrom(row, m_at[c]);
                        }
                    }
                    m_load->EndRow();
                }
                return;
            }
            if (!m_valueSources.contains(number) || no.i != number) {
                return;
            }
            const qint64 nx = IntOf(at(2));
            const qint64 ny = IntOf(at(3));
            const QByteArrayView value = TrimmedText(at(4));
            if (value.isEmpty()) {
                return;
            }
            // A sub-table's rows come together: its targets are looked up once.
            const QByteArrayView subNo = TrimmedText(at(1));
            if (!m_into || m_lastNumber != number || m_lastSubNo != subNo) {
                m_lastNumber = number;
                m_lastSubNo = subNo.toByteArray();
                const auto found = m_bySource.constFind({number, QString::fromUtf8(subNo)});
                m_into = found == m_bySource.constEnd() ? &m_none : &*found;
            }
            for (qsizetype i : *m_into) {
                const SubTableLoad& s = m_subTables[i];
                // What lies beyond the target report's grid is dropped.
                if (nx < 1 || ny < 1 || nx > s.columns || ny > s.rows) {
                    continue;
                }
                m_load->AddInt(s.target.nNo);
                m_load->AddUtf8(s.targetSubNo);
                m_load->AddInt(nx);
                m_load->AddInt(ny);
                m_load->AddFrom(row, m_at[4]);
                m_load->EndRow();
            }
        }
        void EndTable() override
        {
            if (m_load) {
                m_load->Finish();
                m_load.reset();
            }
            m_table = -1;
        }
        // A table the file lacks: its targets' rows give way all the same.
        void Complete()
        {
            for (int t = 0; t < HeldTables().size(); ++t) {
                if (!m_begun[t]) {
                    BeginTable(HeldTables()[t], HeldColumns(t), 0);
                    EndTable();
                }
            }
        }

    private:
        CDaoDatabase* m_year;
        const QMultiHash<int, int>& m_targets;
        const QHash<int, QSize>& m_sizes;
        const QList<int>& m_replaced;
        const QList<SubTableLoad>& m_subTables;
        const QSet<int>& m_valueSources;
        const QHash<QPair<int, QString>, QList<qsizetype>>& m_bySource;
        bool m_begun[4] = {false, false, false, false};
        int m_table = -1;
        QList<int> m_at;
        const CDaoStoredRow::Value m_null{};
        std::optional<CDaoBulkLoad> m_load;
        int m_lastNumber = 0;
        QByteArray m_lastSubNo;
        const QList<qsizetype>* m_into = nullptr;
        const QList<qsizetype> m_none;
        bool m_gridKnown = false;
        int m_gridNumber = 0;
        bool m_gridLoaded = false;
        QSize m_gridSize;
        QList<int> m_gridTargets;
    };

    Writer writer(m_yearDb, targets, sizes, replaced, subTables, valueSources, bySource);
    if (m_file->cellsInFile) {
        CLxMDBBak reader(file, SessionIdentity(QString()));
        reader.HoldBack(HeldTables());
        if (!reader.ReadHeldTables(m_file->FileCopy(), m_file->content, writer)) {
            throw FileUnread{reader.Message()};
        }
    } else {
        // The file's database holds them (someone looked into it).
        for (int t = 0; t < HeldTables().size(); ++t) {
            const TableDeclaration& declared = ReportTable(HeldTables()[t]);
            CDaoStoredRow row(file, declared.Name(), HeldColumns(t));
            writer.BeginTable(declared.Name(), row.Columns(), declared.Count(file, Condition()));
            CDaoRowReader rows(file, declared.SelectSql(Condition()));
            while (rows.MoveNext()) {
                AddReadValues(rows, row);
                writer.Row(row);
            }
            writer.EndTable();
        }
    }
    writer.Complete();

    // Heads and catalogue rows last.
    for (ReportLoad& r : reports) {
        r.head.varSet = r.vars;
        CLxbbDataDatabase::SaveHead(r.head, r.target, m_yearDb);
    }
    for (const SubTableLoad& s : subTables) {
        CLxbbData names;
        names.sTableNa = s.target.sNa;
        names.srptNo = s.target.srptNo;
        CLxbbDataDatabase::WriteTableName(names, s.target.nNo, s.target.sSubNo, m_yearDb);
    }
}

bool ReportExchange::Load(const QList<ExchangeRow>& rows, const QString& unit)
{
    m_messages.clear();
    if (!HasOpenFile()) {
        return Tell({QStringLiteral("未未打开指定备份件！"), fw::MB_ICONERROR});
    }
    UserMessage failure;
    CDaoDatabase* file = FileDatabase(&failure);
    if (file == nullptr) {
        return Tell(failure);
    }
    // The rows the database holds in the clear go when the load is done,
    // however it ends.
    struct Release {
        Scratch& scratch;
        ~Release() { ReleaseDatabase(scratch); }
    } release{*m_file};
    QList<ExchangeLoadPair> pairs;
    QList<ReportCatalogEntry> display;
    BuildLoadPlan(rows, unit, pairs, display);
    if (pairs.isEmpty()) {
        return Tell({QStringLiteral("没有可载入的报表！"), fw::MB_ICONERROR});
    }
    // Asked before anything is written, so no question waits inside the
    // transaction. A protected report of this year file is replaced, or gets
    // sub-tables, only with its modify password, asked once per report.
    QHash<int, bool> passwordGiven;
    auto mayChange = [&](int number) {
        const auto asked = passwordGiven.constFind(number);
        if (asked != passwordGiven.constEnd()) {
            return *asked;
        }
        const bool given = MayChange(number);
        passwordGiven.insert(number, given);
        return given;
    };
    QList<ExchangeLoadPair> taken;
    for (const ExchangeLoadPair& pair : pairs) {
        ReportCatalogEntry existing;
        if (pair.target.sSubNo.isEmpty() && existing.Load(pair.target.nNo, QString(), m_yearDb)) {
            const QString question = QStringLiteral("报表“(%1)%2”已存在，\n要用载入的报表替换它吗？")
                                         .arg(existing.nNo)
                                         .arg(existing.sNa);
            if (!m_ask || !m_ask({question, fw::MB_YESNO | fw::MB_ICONQUESTION | fw::MB_DEFBUTTON2})) {
                continue;
            }
        }
        if (!mayChange(pair.target.nNo)) {
            continue;
        }
        taken.append(pair);
    }
    if (taken.isEmpty()) {
        return false;
    }
    try {
        // Replaced rows are many: their pages are freed without being overwritten.
        CDaoFreedPages freed(m_yearDb);
        DbTransaction transaction(m_yearDb);
        WritePairs(taken, file);
        transaction.Commit();
    } catch (const CDaoException& e) {
        return Tell({QStringLiteral("数据载入失败！\n") + e.GetErrorMessage(), fw::MB_ICONERROR});
    } catch (const FileUnread& unread) {
        return Tell(unread.message);
    } catch (const RowOutsideReport& outside) {
        return Tell({QStringLiteral("报表数据文件中报表(%1)的数据超出其行、栏范围，未载入任何报表！").arg(outside.source),
                     fw::MB_ICONERROR});
    }
    return true;
}
