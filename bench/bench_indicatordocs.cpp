// The indicator documents as the finance office works with them, on a year
// of 10,000 documents (1,000 superior documents, 9,000 distributions drawing
// on them; 200,000 indicator rows, two documents of 500 rows) and 1,000,000
// journal rows, made by the system's own code under an application object
// that registers the budget module. Against it the same work written by hand
// on raw SQLite with kept prepared statements and the same indexes, on a
// file of the same rows, in the same run, warm and on a fresh connection:
// 1. the open dialog of the distributions (925) filled with its 9,000
//    documents, against the same query read into a list model;
// 2. a 500-row document opened in its window (stepping from one 500-row
//    document to the other: header, texts, rows, codes and names, grid),
//    against the header, texts and rows read and the grid rows built with
//    the codes' names and levels looked up once each;
// 3. a new 200-row distribution saved from its window (the header and row
//    checks, the balance check against its superior document and the
//    store's transaction), against the same checks and writes by hand.
// The files are encrypted and made by a child process, so that the growth
// of the resident set during each kind of run is the run's own.
#include "bench/BenchLedger.h"
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "bench/BudgetBenchApp.h"
#include "budget/CYsZbDoc.h"
#include "budget/CYsZbView.h"
#include "budget/CZbDataType.h"
#include "budget/IndicatorDocFilterDialog.h"
#include "budget/IndicatorDocListCtrl.h"
#include "core/DatabaseAccess.h"
#include "core/NumberFormat.h"
#include "core/ParamRec.h"
#include "forms/CLxDocTemplate.h"
#include "ledger/LedgerSchema.h"
#include "multidim/CCkType.h"
#include "platform/RegistryStore.h"
#include "platform/fw/App.h"
#include "platform/fw/Dialog.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoBulkLoad.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "shell/CLxApp.h"
#include "shell/CLxMainFrm.h"
#include "shell/COperEnv.h"
#include "shell/YearFiles.h"

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QHash>
#include <QStandardItemModel>
#include <QTreeView>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// These counts shape both files. FillYear numbers documents from 1 to kDocuments, the first
// kSuperior of them being superior documents, and kRowsEach is the row count of a document for
// which RowsOf makes no exception.
constexpr int kSuperior = 1000;
constexpr int kDocuments = 10000;
constexpr int kRowsEach = 20;
constexpr int kBigRows = 500;
constexpr int kJournalRows = 1000000;
constexpr int kSubjects = 2500;
constexpr int kUnits = 50;
// These must be the last two numbers that Number() writes for kDocuments, because RowsOf gives
// exactly those two documents kBigRows rows. A change of kDocuments needs a change here too.
const char* const kBigA = "09999";
const char* const kBigB = "10000";

using bench::BudgetApp;

// Set in main before the files are built, since every path below is put together from it.
QString g_folder;
// Found by Session::Open and used again by Reconnect to reopen the same file.
QString g_yearFile;
bench::GrowthLog g_growth;
// Empty until StartPeak; KeepPeak reads it without asking whether it is filled, so the two must be
// called as a pair.
std::optional<bench::MemoryWindow> g_window;

using bench::CheckSqlite;

QString YearFolder()
{
    return g_folder + QStringLiteral("/单位账套/");
}
QString RawFile()
{
    return g_folder + QStringLiteral("/2017.db");
}
sqlite3* OpenRaw(const QString& path)
{
    return bench::OpenRawSqlite(path, bench::kRawPageKey, bench::kRawLayerPragmas);
}

// Zero padding makes text order the same as number order up to 99999, which max(DH) and ORDER BY
// DH rely on: 7 gives "00007" and 10000 stays "10000".
QByteArray Number(int i)
{
    return QByteArray::number(i).rightJustified(5, '0');
}
// 2,500 expenditure subjects of three levels (10 × 10 × 25) below group 3.
QByteArray Subject(int r)
{
    // Each level takes two digits, so a parent's code is a prefix of its children's. For r = 1234
    // the parts are 20 + 4, 10 + 49 % 10 and 10 + 9, giving "3241919" below "32419" and "324".
    // From 2,500 on the codes repeat.
    const int n = r % kSubjects;
    return "3" + QByteArray::number(20 + n / 250) + QByteArray::number(10 + n / 25 % 10) +
           QByteArray::number(10 + n % 25);
}
QByteArray UnitOf(int i)
{
    // Fifty units, "9210" to "9259", taken in turn: 52 gives "9212" again.
    return "92" + QByteArray::number(10 + i % kUnits);
}
// Must not exceed the rows RowsOf gives document 1. A saved row beyond them would draw on a
// subject the source does not hold, and the balance check would refuse it.
constexpr int kSaveRows = 200;
constexpr int kSaves = 50;
// Document 1 as Number() writes it. It holds 1,000,000 for each of its subjects and a save takes 1
// from each, so repeated saves do not use it up.
const char* const kSource = "00001";

// Subjects of the source document's rows, which the distributions draw on.
QByteArray SourceSubject(int r)
{
    // The same formula as in FillYear for document 1, row r. Rows 0 to 199 give subjects 20 to
    // 219, all different, so each saved row draws on a balance of its own.
    return Subject(1 * kRowsEach + r);
}

// Document 1 is the source of the saved distributions and needs a row for each of theirs; the last
// two documents are the 500-row ones.
int RowsOf(int d)
{
    return d == 1 ? 200 : d >= kDocuments - 1 ? kBigRows : kRowsEach;
}

// The order of the columns is binding: TwoSides and RawSave insert by position without naming
// columns. The indexes here exist before the rows are loaded, unlike those of the journal.
const char* const kRawTables =
    "CREATE TABLE SysCsTab(Cs INTEGER,CsN INTEGER,CsNa TEXT,CsVal TEXT); CREATE INDEX SysCsTabI ON SysCsTab(Cs);"
    "INSERT INTO SysCsTab VALUES(9134,0,'','财预');"
    "CREATE TABLE PRG(KNO TEXT,Na TEXT,UN TEXT,Path TEXT); CREATE INDEX PRGa ON PRG(KNO);"
    "CREATE TABLE YsZbDir(T TEXT,TT TEXT,DH TEXT,DM TEXT,WNZ TEXT,WNO INTEGER,Mry TEXT,TP TEXT,OPNO0 TEXT,"
    "OPNO1 TEXT,OPNO2 TEXT,OPNO3 TEXT,LB TEXT,OP TEXT,KNO0 TEXT,KNO1 TEXT);"
    "CREATE INDEX YsZBDirA ON YsZbDir(KNO0,KNO1); CREATE INDEX YsZBDir0 ON YsZbDir(DH);"
    "CREATE TABLE YsZb(T TEXT,TT TEXT,DH TEXT,DM TEXT,DK TEXT,WNZ TEXT,WNO INTEGER,Mry TEXT,MK TEXT,LB TEXT,"
    "OP TEXT,KNO0 TEXT,KNO1 TEXT,KNO2 TEXT,KNO3 TEXT,KNO4 TEXT,JC TEXT,RN INTEGER,MY REAL);"
    "CREATE INDEX YsZBa ON YsZb(KNO0,KNO1); CREATE INDEX YsZB0 ON YsZb(DH);"
    "CREATE TABLE YsZbFile0(DH TEXT,TXT0 TEXT,TXT1 TEXT,TXT2 TEXT,TXT3 TEXT,TXT4 TEXT,NT0 TEXT,NT1 TEXT);"
    "CREATE INDEX YsZBFile0i ON YsZbFile0(DH);"
    "CREATE TABLE PM(T TEXT,CER TEXT,RN INTEGER,MRY TEXT,KNO TEXT,KNO0 TEXT,KNO1 TEXT,KNO2 TEXT,KNO3 TEXT,KNO4 TEXT,"
    "F INTEGER,MY REAL,NU REAL,MK TEXT,TT TEXT,OPNO TEXT,LY TEXT,bz TEXT,JC TEXT);";
// Built once after the million rows are in, which costs less than keeping nine indexes up to date
// at every insert.
const char* const kRawJournalIndexes =
    "CREATE INDEX PMa ON PM(TT,CER); CREATE INDEX PM0 ON PM(KNO); CREATE INDEX PM1 ON PM(KNO0);"
    "CREATE INDEX PM2 ON PM(KNO1); CREATE INDEX PM3 ON PM(KNO2); CREATE INDEX PM4 ON PM(KNO3);"
    "CREATE INDEX PM5 ON PM(KNO4); CREATE INDEX PM6 ON PM(KNO,KNO0,KNO1); CREATE INDEX PM7 ON PM(KNO4,KNO0);";

// Fills both sides with the same rows: one loader per table on each side.
class TwoSides {
public:
    // Only the bulk loader gets the column names. The raw insert uses just their number, "INSERT
    // INTO PRG VALUES(?,?,?,?)" for four, so the list must name every column in the order
    // kRawTables creates them.
    TwoSides(CDaoDatabase* db, sqlite3* raw, const char* table, const QStringList& columns)
        : m_load(db, QString::fromLatin1(table), columns), m_raw(raw)
    {
        QByteArray sql = QByteArray("INSERT INTO ") + table + " VALUES(";
        for (qsizetype i = 0; i < columns.size(); ++i) {
            sql += i ? ",?" : "?";
        }
        m_insert = bench::PrepareRaw(raw, (sql + ")").constData());
    }
    // Runs before BuildFiles commits and closes, because the loaders are locals of FillYear. A
    // statement still open would make sqlite3_close refuse to close the raw file.
    ~TwoSides()
    {
        m_load.Finish();
        sqlite3_finalize(m_insert);
    }
    // The calls of a row must follow the column order, since each one takes the next parameter on
    // the raw side. Parameters count from 1, hence the increment before use.
    TwoSides& Text(const QByteArray& v)
    {
        m_load.AddUtf8(v);
        // SQLite has to copy the bytes: many values are temporaries that are gone before End()
        // steps the insert.
        sqlite3_bind_text(m_insert, ++m_column, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    TwoSides& Int(int v)
    {
        m_load.AddInt(v);
        sqlite3_bind_int(m_insert, ++m_column, v);
        return *this;
    }
    TwoSides& Real(double v)
    {
        m_load.AddReal(v);
        sqlite3_bind_double(m_insert, ++m_column, v);
        return *this;
    }
    // Finishes the row on both sides and starts the next at the first column. A reset keeps the
    // bound values, so a row given too few values would silently repeat those of the row before.
    void End()
    {
        m_load.EndRow();
        CheckSqlite(m_raw, sqlite3_step(m_insert));
        sqlite3_reset(m_insert);
        m_column = 0;
    }

private:
    CDaoBulkLoad m_load;
    sqlite3* m_raw;
    sqlite3_stmt* m_insert = nullptr;
    int m_column = 0;
};

// Writes every table on both sides from the same values in the same order. It opens no transaction
// itself; the raw side's is opened and committed by BuildFiles.
void FillYear(CDaoDatabase& db, sqlite3* raw)
{
    {
        // The document-number word (the raw side's is in kRawTables).
        ParamRec word(&db);
        word.Set(9134, 0, QString(), QStringLiteral("财预"));
        word.Insert(word);
        TwoSides items(&db, raw, "PRG", {"KNO", "Na", "UN", "Path"});
        const auto item = [&](const QByteArray& code, const QByteArray& name) {
            items.Text(code).Text(name).Text("").Text("").End();
        };
        // Adds the upper two levels that Subject() builds on: a = 4 gives "324" and, with b = 9,
        // "32419". They have codes below them, so the leaf checks refuse them and accept only the
        // seven-digit subjects.
        for (int a = 0; a < 10; ++a) {
            item("3" + QByteArray::number(20 + a), "类" + QByteArray::number(a));
            for (int b = 0; b < 10; ++b) {
                item("3" + QByteArray::number(20 + a) + QByteArray::number(10 + b), "款" + QByteArray::number(b));
            }
        }
        for (int n = 0; n < kSubjects; ++n) {
            item(Subject(n), "项目支出" + QByteArray::number(n));
        }
        for (int u = 0; u < kUnits; ++u) {
            item(UnitOf(u), "预算单位" + QByteArray::number(u));
        }
        // The department and category codes that the rows carry in KNO1 and KNO2. No code lies
        // below them, so they pass as leaves.
        item("801", "行政政法科");
        item("802", "教育科");
        item("601", "年初预算");
    }
    TwoSides headers(&db, raw, "YsZbDir",
                     {"T", "TT", "DH", "DM", "WNZ", "WNO", "Mry", "TP", "OPNO0", "OPNO1", "OPNO2", "OPNO3", "LB", "OP",
                      "KNO0", "KNO1"});
    TwoSides rows(&db, raw, "YsZb",
                  {"T", "TT", "DH", "DM", "DK", "WNZ", "WNO", "Mry", "MK", "LB", "OP", "KNO0", "KNO1", "KNO2", "KNO3",
                   "KNO4", "JC", "RN", "MY"});
    TwoSides texts(&db, raw, "YsZbFile0", {"DH", "TXT0", "TXT1", "TXT2", "TXT3", "TXT4", "NT0", "NT1"});
    const QByteArray body = QString(90, QChar(0x6587)).toUtf8();
    for (int d = 1; d <= kDocuments; ++d) {
        const bool superior = d <= kSuperior;
        // Spreads the distributions evenly, nine to each superior document: 1001, 2001 and so on
        // to 9001 draw on document 1, and 10000 draws on 1000.
        const int source = (d - 1) % kSuperior + 1;
        const QByteArray dh = Number(d);
        const QByteArray dm = superior ? QByteArray() : Number(source);
        const QByteArray month = QByteArray::number(1 + d % 12).rightJustified(2, '0');
        const QByteArray t = "2017" + month + "15";
        // The second digit parts the two kinds: the list query's LIKE '_0%' takes the 9,000
        // documents with "10" and leaves out the 1,000 with "11".
        const QByteArray lb = superior ? "11" : "10";
        // Goes into OPNO2, so every second document has that list column filled and the others
        // have it empty.
        const QByteArray reviewer = d % 2 ? QByteArray("102") : QByteArray();
        headers.Text(t).Text(month).Text(dh).Text(dm).Text("财预").Int(d).Text("下达指标" + dh).Text("关于下达指标的通知");
        headers.Text("102").Text("102").Text(reviewer).Text("102").Text(lb).Text("1").Text("3").Text("801").End();
        texts.Text(dh).Text(body).Text("").Text("").Text("").Text("").Text("抄送：各单位").Text("").End();
        for (int r = 0; r < RowsOf(d); ++r) {
            // A distribution's row r names the subject of its source's row r: document 1001, row 3
            // gives Subject(23), as does document 1, row 3. The 500 rows of a big document run
            // past its source's 20 and have 500 different subjects.
            const QByteArray subject = Subject((superior ? d : source) * kRowsEach + r);
            const QByteArray unit = superior ? QByteArray() : UnitOf(d + r);
            rows.Text(t).Text(month).Text(dh).Text(dm).Text(subject).Text("财预").Int(d).Text("下达指标" + dh);
            rows.Text("0").Text(lb).Text("1").Text(subject).Text("801").Text("601").Text("").Text(unit).Text("0");
            // Nine distributions of 10 + r per row take little of a source's 1,000,000. Row 0 of
            // document 1 is left with 1,000,000 - 9 × 10 = 999,910 before the first save.
            rows.Int(r).Real(superior ? 1000000.0 : 10.0 + r).End();
        }
    }
    TwoSides journal(&db, raw, "PM",
                     {"T", "CER", "RN", "MRY", "KNO", "KNO0", "KNO1", "KNO2", "KNO3", "KNO4", "F", "MY", "NU", "MK",
                      "TT", "OPNO", "LY", "bz", "JC"});
    // Twelve rows in succession share a voucher number, one in each month, and the number moves on
    // after them: i = 25 falls in month "02" with number "0003". Numbers start again after 9999.
    for (int i = 0; i < kJournalRows; ++i) {
        const QByteArray tt = QByteArray::number(1 + i % 12).rightJustified(2, '0');
        journal.Text("2017" + tt + "15").Text(QByteArray::number(1 + i / 12 % 9999).rightJustified(4, '0')).Int(1);
        journal.Text("支出").Text("501").Text(Subject(i)).Text("801").Text("").Text("").Text(UnitOf(i / 7));
        journal.Int(1).Real(1 + i % 100).Real(0).Text("4").Text(tt).Text("102").Text("0").Text("0").Text("0").End();
    }
}

int BuildFiles()
{
    // Set before the application object is made, so that the registry store works on a file in the
    // benchmark's folder from the start.
    RegistryStore::SetFilePath(g_folder + QStringLiteral("/registry.reg"));
    BudgetApp app;
    app.GetOperEnv().SetDataRoot(g_folder + QLatin1Char('/'));
    app.SetIdentity();
    app.CreateDataTypes();
    QDir().mkpath(YearFolder());
    const NewYearFileResult made = CreateYearFile(app, YearFolder(), QStringLiteral("2017"), QStringLiteral("zbd"), {});
    CDaoDatabase db;
    if (made.status != NewYearFileResult::Created || !OpenDatabase(&db, made.path)) {
        return 1;
    }
    // The new year file may already hold the journal table, so it is created only where it is
    // missing.
    if (!TableExists(&db, QStringLiteral("PM"))) {
        CreateDimJournal(&db);
    }
    // The rights belong to operator 102, as whom Session::Open signs on and loads the rights; the
    // list dialog is given "54" as its delete right.
    for (const char* right : {"54", "55", "60"}) {
        db.Execute(QStringLiteral("INSERT INTO PWR(OPNO,PWR) VALUES('102',?)"), dbFailOnError,
                   {COperEnv::ModuleRightCode(12, QString::fromLatin1(right))});
    }
    sqlite3* raw = OpenRaw(RawFile());
    CheckSqlite(raw, sqlite3_exec(raw, kRawTables, nullptr, nullptr, nullptr));
    // One transaction around all rows and the journal's indexes; without it every insert would be
    // committed by itself.
    CheckSqlite(raw, sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr));
    FillYear(db, raw);
    CheckSqlite(raw, sqlite3_exec(raw, kRawJournalIndexes, nullptr, nullptr, nullptr));
    CheckSqlite(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr));
    // Possible only because FillYear has returned and its loaders have finalized their statements.
    sqlite3_close(raw);
    db.Close();
    RegistryStore::SetFilePath(QString());
    return 0;
}

// ---- the program's side: the budget module in a main window ----------------------------------

// Answers the open dialog with the two 500-row documents, every question with Yes.
class Responder : public fw::UiResponder {
public:
    int MessageBox(const fw::MessageBoxRequest&) override { return fw::IDYES; }
    // Drives the dialog without showing it: create its controls, select the two numbers, press OK.
    // Any other dialog counts as cancelled, so nothing waits for a user.
    int RunModal(QDialog& dialog) override
    {
        auto* list = dynamic_cast<IndicatorDocListDialog*>(&dialog);
        if (!list) {
            return fw::IDCANCEL;
        }
        list->Create();
        list->List()->SelectNumbers({QString::fromLatin1(kBigA), QString::fromLatin1(kBigB)});
        list->OnCommand(fw::IDOK);
        // A QDialog starts with the result Rejected, so an OK that the dialog did not accept comes
        // back as a cancel.
        return dialog.result() == QDialog::Rejected ? fw::IDCANCEL : dialog.result();
    }
    bool FileDialog(fw::FileDialogRequest&) override { return false; }
    int TrackPopupMenu(const fw::PopupMenuRequest&) override { return 0; }
};

// The signed-on program as the benchmarks share it. The application and the fw layer hold pointers
// to db and responder, so main must detach both before this object goes.
struct Session {
    BudgetApp app;
    CDaoDatabase db;
    CLxMainFrm* frame = nullptr;
    // The document and grid of the two 500-row documents. Both stay null until OpenBigDocuments,
    // and the document benchmarks skip themselves when view is null.
    CYsZbDoc* doc = nullptr;
    CYsZbView* view = nullptr;
    Responder responder;

    // Follows the program's start: resources and paths first, then identity and data types, the
    // databases, the operator with his rights, and the main window last. It stops with false at
    // the first step that fails.
    bool Open()
    {
        RegisterProgramResources();
        fw::App::SetProgramPath(g_folder + QStringLiteral("/bin/quorel"));
        QDir().mkpath(g_folder + QStringLiteral("/bin"));
        RegistryStore::SetFilePath(g_folder + QStringLiteral("/registry.reg"));
        app.GetOperEnv().SetDataRoot(g_folder + QLatin1Char('/'));
        app.SetIdentity();
        app.CreateDataTypes();
        // The files were made in a child process, so the name is found by its extension instead of
        // being handed over. The folder holds the one year file CreateYearFile made.
        g_yearFile = YearFolder() + QDir(YearFolder()).entryList({QStringLiteral("*.zbd")}).value(0);
        if (!OpenDatabase(&db, g_yearFile) || !app.OpenSettingsDatabase()) {
            return false;
        }
        app.SetYearDatabase(&db);
        COperEnv& env = app.GetOperEnv();
        env.SetFilePath(g_yearFile);
        if (!env.Open(g_yearFile, QStringLiteral("102"), false, QStringLiteral("zbd"))) {
            return false;
        }
        // The operator must be set before LoadRights, and both run between the environment's Open
        // and Close.
        env.SetOperator(QStringLiteral("102"), QStringLiteral("会计"));
        env.LoadRights();
        env.Close();
        env.SetYear(2017);
        frame = new CLxMainFrm;
        app.SetMainWnd(frame);
        if (!frame->LoadFrame(IDR_MAINFRAME)) {
            return false;
        }
        frame->resize(1000, 700);
        // The responder is in place before any document is opened, because OpenBigDocuments
        // depends on it to answer the open dialog.
        fw::InstallResponder(&responder);
        return true;
    }
    CLxDocTemplate* Template(int number) { return app.budget->FindTemplate(number); }
    // A new distribution's window (支出指标明细表, drawn from a superior
    // document) with its header and 200 rows typed.
    CYsZbDoc* NewDistribution(int number)
    {
        // Gives null if the template or its document is not the expected one. The document comes
        // back filled but not saved, and the caller has to end it with Close().
        CLxDocTemplate* t = Template(222);
        auto* d = t ? qobject_cast<CYsZbDoc*>(t->OpenForm(t->m_forms.first(), 0, 1, 0)) : nullptr;
        if (!d) {
            return nullptr;
        }
        d->header.T = QStringLiteral("20170315");
        // The same number serves as DH and as WNO, and both have to be new, since the raw side's
        // checks refuse a number already stored.
        d->header.DH = QString::fromLatin1(Number(number));
        d->header.Mry = QStringLiteral("下达分配指标");
        d->header.WNZ = QStringLiteral("财预");
        d->header.WNO = number;
        d->header.TP = QStringLiteral("通知");
        d->header.TXT = QStringLiteral("正文");
        d->header.NT = QStringLiteral("抄送");
        d->header.LB = 10;
        d->header.DM = QString::fromLatin1(kSource);
        // Runs after LB and DM are set and before any cell is filled; the positions of the columns
        // are asked for only after it.
        d->FollowHeaderClass();
        for (int r = 0; r < kSaveRows; ++r) {
            while (d->GetRowCount() <= r) {
                d->AddBlankRow();
            }
            // Taken only after the loop has added rows, because growing the list can move its
            // contents and leave an older reference dangling.
            QStringList& row = d->m_rows[r];
            const QString subject = QString::fromLatin1(SourceSubject(r));
            // The grid shows codes without their group digit, so "01" stands for "801" here and
            // for "601" in the category column, the codes the raw side writes.
            row[d->ColumnIndex(CYsZbDoc::kDepartmentColumn)] = QStringLiteral("01");
            row[d->ColumnIndex(CYsZbDoc::kUnitColumn)] = QString::fromLatin1(UnitOf(r).mid(1));
            row[d->ColumnIndex(CYsZbDoc::kSourceColumn)] = subject.mid(1);
            // The full code goes into a cell behind the m_nShown visible ones: row 0 shows
            // "201030" and keeps "3201030".
            row[d->m_nShown + CYsZbDoc::kSourceCodeCell] = subject;
            row[d->ColumnIndex(CYsZbDoc::kSubjectColumn)] = subject.mid(1);
            row[d->m_nShown + CYsZbDoc::kSubjectCodeCell] = subject;
            row[d->ColumnIndex(CYsZbDoc::kCategoryColumn)] = QStringLiteral("01");
            // One per row, the same amount RawSave requests and writes.
            row[d->ColumnIndex(CYsZbDoc::kAmountColumn)] = QStringLiteral("1");
        }
        return d;
    }
    void Close(CYsZbDoc* d)
    {
        d->OnCloseDocument();
        // Qt carries out deleteLater only from an event loop or when asked like this, and
        // processEvents alone does not. No event loop runs here, so closed windows could pile up
        // over the runs and distort the memory figures.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // The distributions' window on the two 500-row documents, chosen in dialog 925.
    bool OpenBigDocuments()
    {
        // OpenForm brings up the open dialog, which the installed responder answers with kBigA and
        // kBigB before the call returns.
        CLxDocTemplate* t = Template(222);
        doc = t ? qobject_cast<CYsZbDoc*>(t->OpenForm(t->m_forms.first(), 1, 1, 0)) : nullptr;
        QApplication::processEvents();
        for (fw::View* v : doc ? doc->Views() : QList<fw::View*>()) {
            if (auto* grid = qobject_cast<CYsZbView*>(v)) {
                view = grid;
            }
        }
        // Testing view first also covers a null doc, as a view is only found through one. Both
        // documents must be chosen and the one shown must have all its rows.
        return view && doc->docNumbers.size() == 2 && doc->GetRowCount() == kBigRows;
    }
};

// The benchmark functions receive only their State, so main hands them the session through this
// pointer.
Session* g_session = nullptr;

// The distributions' open dialog, as the document makes it.
int FillDialog(CDaoDatabase* db)
{
    // A new dialog for each call, so a timed run covers making, filling and destroying it, not
    // only the query.
    IndicatorDocFilterDialog dialog(bench::RegisteredLedger()->GetItemLedger(), db, QStringLiteral("支出指标明细表"), 0, {}, false, false, QString(), QString(),
                                    QString(), QStringLiteral("?0"), true);
    dialog.List()->m_deleteRight = QStringLiteral("54");
    dialog.List()->m_showOverlayPrint = true;
    // Called directly to fill the list; the dialog is never run or shown.
    dialog.OnInitDialog();
    return dialog.List()->GetItemCount();
}

// ---- the raw side ----------------------------------------------------------------------------

class RawDocs {
public:
    // Opens a connection of its own and prepares every statement once, so that a run only binds,
    // steps and resets.
    RawDocs() : m_db(OpenRaw(RawFile()))
    {
        // The inner query keeps documents that have an open row (JC '0') in the groups 3 to 5; the
        // subjects here all begin with 3. LB picks out the distributions.
        m_list = bench::PrepareRaw(
            m_db, "SELECT rtrim(DH),rtrim(WNZ),WNO,rtrim(Mry),rtrim(OPNO0),rtrim(OPNO1),rtrim(OPNO2) FROM YsZbDir "
                  "WHERE LB LIKE '_0%' AND DH IN (SELECT DH FROM YsZb WHERE JC='0' AND substr(KNO0,1,1)>='3' AND "
                  "substr(KNO0,1,1)<='5') ORDER BY WNZ,WNO,DH");
        // OpenDocument reads this by position: WNO is column 0, LB is column 3 and the last, KNO1,
        // is column 14.
        m_header = bench::PrepareRaw(m_db, "SELECT WNO,rtrim(T),rtrim(TT),rtrim(LB),rtrim(OP),rtrim(DM),rtrim(WNZ),"
                                           "rtrim(Mry),rtrim(TP),rtrim(OPNO0),rtrim(OPNO1),rtrim(OPNO2),rtrim(OPNO3),"
                                           "rtrim(KNO0),rtrim(KNO1) FROM YsZbDir WHERE DH=?1");
        m_texts = bench::PrepareRaw(m_db, "SELECT rtrim(TXT0),rtrim(TXT1),rtrim(TXT2),rtrim(TXT3),rtrim(TXT4),"
                                          "rtrim(NT0),rtrim(NT1) FROM YsZbFile0 WHERE DH=?1");
        m_rows = bench::PrepareRaw(m_db, "SELECT MY,rtrim(DK),rtrim(KNO0),rtrim(KNO1),rtrim(KNO2),rtrim(KNO4) FROM YsZb "
                                         "WHERE DH=?1 AND LB=?2 ORDER BY RN");
        m_name = bench::PrepareRaw(m_db, "SELECT rtrim(Na) FROM PRG WHERE KNO=?1");
        // The smallest greater code is enough to see whether a code has children, because in text
        // order they follow it directly.
        m_next = bench::PrepareRaw(m_db, "SELECT min(KNO) FROM PRG WHERE KNO>?1");
    }
    ~RawDocs()
    {
        // Statements go before the connection, as sqlite3_close refuses while any is left.
        for (sqlite3_stmt* s : {m_list, m_header, m_texts, m_rows, m_name, m_next}) {
            sqlite3_finalize(s);
        }
        sqlite3_close(m_db);
    }

    // The list's rows in a list model, as a list view shows them.
    int FillList()
    {
        QStandardItemModel model;
        QTreeView view;
        // The view is attached before the rows arrive, so it is told of each one as it is added.
        // Being declared after the model, it is also destroyed before it.
        view.setModel(&model);
        while (sqlite3_step(m_list) == SQLITE_ROW) {
            QList<QStandardItem*> items;
            items << new QStandardItem(Text(m_list, 0));
            // Word and number share one cell, "财预" and 1001 becoming "财预1001", so the seven query
            // columns give six items.
            items << new QStandardItem(Text(m_list, 1) + QString::number(sqlite3_column_int(m_list, 2)));
            for (int c = 3; c < 7; ++c) {
                items << new QStandardItem(Text(m_list, c));
            }
            model.appendRow(items);
        }
        // Without the reset the next call would not start again from the first row.
        sqlite3_reset(m_list);
        return model.rowCount();
    }

    // The document's header, texts and grid rows: codes shown without their
    // group digit, names beside them, each code looked up once.
    int OpenDocument(const QByteArray& dh)
    {
        // The header comes first because its LB is needed to select the rows. An unknown number
        // leaves lb empty, finds no rows and returns 0, which the benchmarks report as an error.
        sqlite3_bind_text(m_header, 1, dh.constData(), int(dh.size()), SQLITE_TRANSIENT);
        QStringList header;
        QByteArray lb;
        if (sqlite3_step(m_header) == SQLITE_ROW) {
            for (int c = 1; c < 15; ++c) {
                header << Text(m_header, c);
            }
            // The bytes are copied here, since the pointer from SQLite is no longer valid once the
            // statement is reset.
            lb = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(m_header, 3)));
        }
        sqlite3_reset(m_header);
        sqlite3_bind_text(m_texts, 1, dh.constData(), int(dh.size()), SQLITE_TRANSIENT);
        QString body;
        if (sqlite3_step(m_texts) == SQLITE_ROW) {
            for (int c = 0; c < 7; ++c) {
                body += Text(m_texts, c);
            }
        }
        sqlite3_reset(m_texts);
        benchmark::DoNotOptimize(body);
        sqlite3_bind_text(m_rows, 1, dh.constData(), int(dh.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(m_rows, 2, lb.constData(), int(lb.size()), SQLITE_TRANSIENT);
        m_grid.clear();
        while (sqlite3_step(m_rows) == SQLITE_ROW) {
            QStringList cells;
            // Five codes give three cells each (code, name, flag) and the amount follows, 16 cells
            // in all. Subject "3201030" becomes "201030", its name and "0"; a code with others
            // below it would get "1".
            for (int c = 1; c < 6; ++c) {
                const QString code = Text(m_rows, c);
                // The reference points into the hash, and the next lookup may move its entries, so
                // it is used up before the loop goes on.
                const Code& known = Look(code);
                cells << code.mid(1) << known.name << QString(known.leaf ? QStringLiteral("0") : QStringLiteral("1"));
            }
            cells << CLxDoc::StripSeparators(FormatNumber(sqlite3_column_double(m_rows, 0), 0, 2, 2));
            m_grid << cells;
        }
        sqlite3_reset(m_rows);
        // The codes are remembered for one document only. If they were kept, warm runs would soon
        // look up nothing and measure less than the job.
        m_codes.clear();
        return int(m_grid.size());
    }

private:
    struct Code {
        QString name;
        bool leaf = false;
    };
    static QString Text(sqlite3_stmt* s, int c)
    {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)));
    }
    // Asks the database only for a code not yet seen in this document. A code without an entry
    // gets an empty name, and that answer is remembered as well.
    const Code& Look(const QString& code)
    {
        const auto found = m_codes.constFind(code);
        if (found != m_codes.constEnd()) {
            return *found;
        }
        Code c;
        const QByteArray key = code.toUtf8();
        sqlite3_bind_text(m_name, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(m_name) == SQLITE_ROW) {
            c.name = Text(m_name, 0);
        }
        sqlite3_reset(m_name);
        sqlite3_bind_text(m_next, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        // min() returns a row even when nothing matches, holding NULL, so the type has to be
        // tested. "32419" is followed by "3241910" and is no leaf; "3241919" is followed by
        // "3241920" and is one; "9259", the last code, gets NULL and is one.
        c.leaf = !(sqlite3_step(m_next) == SQLITE_ROW && sqlite3_column_type(m_next, 0) != SQLITE_NULL &&
                   Text(m_next, 0).startsWith(code));
        sqlite3_reset(m_next);
        return *m_codes.insert(code, c);
    }

    sqlite3* m_db;
    sqlite3_stmt* m_list = nullptr;
    sqlite3_stmt* m_header = nullptr;
    sqlite3_stmt* m_texts = nullptr;
    sqlite3_stmt* m_rows = nullptr;
    sqlite3_stmt* m_name = nullptr;
    sqlite3_stmt* m_next = nullptr;
    QHash<QString, Code> m_codes;
    QList<QStringList> m_grid;
};

// The distribution's checks and writes by hand: the header's numbers, each
// code's existence and level (each distinct code once), what the source
// still holds per subject, then header, text and rows in one transaction.
class RawSave {
public:
    explicit RawSave(const QString& path) : m_db(OpenRaw(path))
    {
        m_otherMax = bench::PrepareRaw(m_db, "SELECT max(DH) FROM YsZbDir WHERE DH<>?1");
        m_countDh = bench::PrepareRaw(m_db, "SELECT count(*) FROM YsZbDir WHERE DH=?1");
        m_countWord = bench::PrepareRaw(m_db, "SELECT count(*) FROM YsZbDir WHERE WNZ='财预' AND WNO=?1");
        m_exists = bench::PrepareRaw(m_db, "SELECT count(*) FROM PRG WHERE KNO=?1");
        m_next = bench::PrepareRaw(m_db, "SELECT min(KNO) FROM PRG WHERE KNO>?1");
        // What the source document holds per subject, taken from its own rows.
        m_own = bench::PrepareRaw(m_db, "SELECT rtrim(KNO0),sum(MY) FROM YsZb WHERE DH=?1 AND LB='11' GROUP BY KNO0");
        // What all its distributions have already taken, including those saved by earlier runs.
        // YsZb has no index on DM, so this reads through the whole table.
        m_drawn = bench::PrepareRaw(m_db, "SELECT rtrim(DK),sum(MY) FROM YsZb WHERE DM=?1 AND LB='10' GROUP BY DK");
        // Takes the write lock at once instead of at the first insert.
        m_begin = bench::PrepareRaw(m_db, "BEGIN IMMEDIATE");
        m_commit = bench::PrepareRaw(m_db, "COMMIT");
        m_header = bench::PrepareRaw(m_db, "INSERT INTO YsZbDir VALUES('20170315','03',?1,?2,'财预',?3,'下达分配指标',"
                                           "'通知','102','','','','10','1','3','801')");
        m_text = bench::PrepareRaw(m_db, "INSERT INTO YsZbFile0 VALUES(?1,'正文','','','','','抄送','')");
        // ?3 is used twice, as DK and as KNO0: the row spends on the same subject it draws on.
        m_row = bench::PrepareRaw(m_db, "INSERT INTO YsZb VALUES('20170315','03',?1,?2,?3,'财预',?4,'下达分配指标','0',"
                                        "'10','1',?3,'801','601','',?5,'0',?6,?7)");
    }
    ~RawSave()
    {
        for (sqlite3_stmt* s : {m_otherMax, m_countDh, m_countWord, m_exists, m_next, m_own, m_drawn, m_begin, m_commit,
                                m_header, m_text, m_row}) {
            sqlite3_finalize(s);
        }
        sqlite3_close(m_db);
    }
    // All checks come before the transaction, so a refusal returns false with nothing written and
    // nothing to roll back.
    bool Save(const QByteArray& dh, int number)
    {
        // The value is not used; the query is run because it is part of the work being compared.
        Bind(m_otherMax, 1, dh);
        bench::StepOneValue(m_otherMax);
        Bind(m_countDh, 1, dh);
        bool ok = bench::StepOneValue(m_countDh) == 0;
        sqlite3_bind_int(m_countWord, 1, number);
        ok = ok && bench::StepOneValue(m_countWord) == 0;
        // 200 rows name 800 codes but only 252 different ones: one department, 50 units, 200
        // subjects and one category. Each is looked up once.
        QHash<QByteArray, bool> checked;
        QHash<QByteArray, double> requested;
        for (int r = 0; r < kSaveRows; ++r) {
            for (const QByteArray& code : {QByteArray("801"), UnitOf(r), SourceSubject(r), QByteArray("601")}) {
                if (!checked.contains(code)) {
                    checked.insert(code, Leaf(code));
                }
                ok = ok && checked.value(code);
            }
            requested[SourceSubject(r)] += 1.0;
        }
        // Holdings are added and drawings subtracted per subject. A drawing on a subject the
        // source does not hold leaves a negative amount.
        QHash<QByteArray, double> left;
        Bind(m_own, 1, kSource);
        while (sqlite3_step(m_own) == SQLITE_ROW) {
            left[QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(m_own, 0)))] += sqlite3_column_double(m_own, 1);
        }
        sqlite3_reset(m_own);
        Bind(m_drawn, 1, kSource);
        while (sqlite3_step(m_drawn) == SQLITE_ROW) {
            left[QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(m_drawn, 0)))] -=
                sqlite3_column_double(m_drawn, 1);
        }
        sqlite3_reset(m_drawn);
        // The 0.001 absorbs rounding in the summed amounts. A subject missing from left counts as
        // 0, so a request for 1 on it is refused.
        for (auto it = requested.constBegin(); it != requested.constEnd(); ++it) {
            ok = ok && left.value(it.key()) + 0.001 >= it.value();
        }
        if (!ok) {
            return false;
        }
        // Header, text and the 200 rows become visible together at the commit, and the commit's
        // cost is paid once instead of per row.
        Run(m_begin);
        Bind(m_header, 1, dh);
        Bind(m_header, 2, kSource);
        sqlite3_bind_int(m_header, 3, number);
        Run(m_header);
        Bind(m_text, 1, dh);
        Run(m_text);
        for (int r = 0; r < kSaveRows; ++r) {
            Bind(m_row, 1, dh);
            Bind(m_row, 2, kSource);
            Bind(m_row, 3, SourceSubject(r));
            sqlite3_bind_int(m_row, 4, number);
            Bind(m_row, 5, UnitOf(r));
            sqlite3_bind_int(m_row, 6, r);
            sqlite3_bind_double(m_row, 7, 1.0);
            Run(m_row);
        }
        Run(m_commit);
        return true;
    }

private:
    // Documents may only use codes that exist and have none below them, so an unknown code and a
    // parent code both give false.
    bool Leaf(const QByteArray& code)
    {
        Bind(m_exists, 1, code);
        if (bench::StepOneValue(m_exists) < 1) {
            return false;
        }
        Bind(m_next, 1, code);
        bool leaf = true;
        // NULL means that no greater code exists, which makes this one a leaf.
        if (sqlite3_step(m_next) == SQLITE_ROW && sqlite3_column_type(m_next, 0) != SQLITE_NULL) {
            leaf = !QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(m_next, 0))).startsWith(code);
        }
        sqlite3_reset(m_next);
        return leaf;
    }
    void Bind(sqlite3_stmt* s, int i, const QByteArray& v)
    {
        // Copied by SQLite, because callers pass temporaries such as UnitOf(r) that are gone
        // before the statement is stepped.
        sqlite3_bind_text(s, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    // For statements whose rows are not wanted. DONE and ROW both count as success and any other
    // code goes to CheckSqlite; the reset makes the statement ready for the next binding.
    void Run(sqlite3_stmt* s)
    {
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
            CheckSqlite(m_db, rc);
        }
        sqlite3_reset(s);
    }

    sqlite3* m_db;
    sqlite3_stmt* m_otherMax = nullptr;
    sqlite3_stmt* m_countDh = nullptr;
    sqlite3_stmt* m_countWord = nullptr;
    sqlite3_stmt* m_exists = nullptr;
    sqlite3_stmt* m_next = nullptr;
    sqlite3_stmt* m_own = nullptr;
    sqlite3_stmt* m_drawn = nullptr;
    sqlite3_stmt* m_begin = nullptr;
    sqlite3_stmt* m_commit = nullptr;
    sqlite3_stmt* m_header = nullptr;
    sqlite3_stmt* m_text = nullptr;
    sqlite3_stmt* m_row = nullptr;
};

void StartPeak()
{
    // Replaces the window of the run before, so the growth is counted from this moment. What a
    // benchmark sets up earlier is left out of its figure.
    g_window.emplace();
}
void KeepPeak(const char* name)
{
    g_growth.Keep(name, *g_window);
}

// Closes the session's year file and opens it again: the next call is the
// first on a fresh connection.
void Reconnect()
{
    // Closing discards SQLite's page cache and the connection's statements, but not the operating
    // system's file cache, so "fresh" does not mean a cold disk. The same object is reopened, so
    // the application's pointer to it stays valid.
    g_session->db.Close();
    if (!OpenDatabase(&g_session->db, g_yearFile)) {
        // Every later benchmark needs this database, so there is nothing sensible to go on with.
        std::abort();
    }
}

// ---- the list dialog ----

constexpr int kListed = kDocuments - kSuperior;

void BM_ListDialog(benchmark::State& state)
{
    StartPeak();
    for (auto _ : state) {
        // The count shows that each run did the whole job: 10,000 documents less the 1,000
        // superior ones.
        if (FillDialog(&g_session->db) != kListed) {
            state.SkipWithError("wrong count");
        }
    }
    KeepPeak("BM_ListDialog");
}
// Measured by the clock on the wall, so that waiting for the disk counts and not only processor
// time.
BENCHMARK(BM_ListDialog)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawListDialog(benchmark::State& state)
{
    // Made before StartPeak, so opening the connection does not count as growth, just as the
    // session's connection is already open on the program's side.
    RawDocs raw;
    StartPeak();
    for (auto _ : state) {
        if (raw.FillList() != kListed) {
            state.SkipWithError("wrong count");
        }
    }
    KeepPeak("BM_RawListDialog");
}
BENCHMARK(BM_RawListDialog)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ListDialogFresh(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // Reopening happens with the clock stopped; the timed part is the first filling of the
        // list on the new connection.
        Reconnect();
        state.ResumeTiming();
        benchmark::DoNotOptimize(FillDialog(&g_session->db));
    }
}
// The count is fixed because the library would otherwise go on until enough time was measured,
// with an untimed reopening before every run.
BENCHMARK(BM_ListDialogFresh)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawListDialogFresh(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // On the heap, so that closing the connection can be placed in the paused part too.
        auto* raw = new RawDocs;
        state.ResumeTiming();
        benchmark::DoNotOptimize(raw->FillList());
        state.PauseTiming();
        delete raw;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawListDialogFresh)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- a 500-row document opened in its window ----

void BM_OpenDocument(benchmark::State& state)
{
    if (!g_session->view) {
        state.SkipWithError("no window");
        return;
    }
    StartPeak();
    for (auto _ : state) {
        // Steps to the other of the two chosen documents. Both have 500 rows, so the check below
        // holds whichever is shown.
        g_session->view->OnNextDocument();
        if (g_session->doc->GetRowCount() != kBigRows) {
            state.SkipWithError("wrong rows");
        }
    }
    KeepPeak("BM_OpenDocument");
}
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawOpenDocument(benchmark::State& state)
{
    RawDocs raw;
    bool second = false;
    StartPeak();
    for (auto _ : state) {
        // Changes document at each run as the window does, so no run reads the one just read.
        second = !second;
        if (raw.OpenDocument(second ? kBigB : kBigA) != kBigRows) {
            state.SkipWithError("wrong rows");
        }
    }
    KeepPeak("BM_RawOpenDocument");
}
BENCHMARK(BM_RawOpenDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenDocumentFresh(benchmark::State& state)
{
    if (!g_session->view) {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // The window stays open over the reconnect, so what is timed is the step to the next
        // document and not the making of the window.
        Reconnect();
        state.ResumeTiming();
        g_session->view->OnNextDocument();
    }
}
BENCHMARK(BM_OpenDocumentFresh)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawOpenDocumentFresh(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto* raw = new RawDocs;
        state.ResumeTiming();
        // One document will do here, since each run has a new connection that has not read it.
        benchmark::DoNotOptimize(raw->OpenDocument(kBigA));
        state.PauseTiming();
        delete raw;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawOpenDocumentFresh)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- saving a 200-row distribution ----

// Each run of a save row takes numbers no earlier run took: repetitions of
// a row save new documents, never one stored before.
constexpr int kFirstSaved = 20001;
// Warm saves take 50 numbers a run from 20001 on, so 200 repetitions fit before this range begins.
// Both ranges lie above the 10,000 stored documents.
constexpr int kFirstSavedFresh = 30001;
int g_nextSaved = kFirstSaved;
// The raw side counts for itself from the same start: it writes to another file, so equal numbers
// do not collide.
int g_nextRawSaved = kFirstSaved;
int g_nextSavedFresh = kFirstSavedFresh;
int g_nextRawSavedFresh = kFirstSavedFresh;

void BM_SaveDistribution(benchmark::State& state)
{
    // A reference, so that the advance outlives this call and the next repetition goes on from
    // there.
    int& number = g_nextSaved;
    const QString rows = QStringLiteral("Select Count(*) From YsZb Where DH=?");
    StartPeak();
    for (auto _ : state) {
        state.PauseTiming();
        CYsZbDoc* doc = g_session->NewDistribution(number);
        state.ResumeTiming();
        // The only timed step. Filling the window before it and counting and closing after it run
        // with the clock stopped.
        if (!doc || !doc->SaveData(0)) {
            state.SkipWithError("refused");
            break;
        }
        state.PauseTiming();
        // Asks the table itself, so a save that reports success without storing all 200 rows is
        // still noticed.
        const bool stored = SelectLong(&g_session->db, rows, {QString::fromLatin1(Number(number))}) == kSaveRows;
        // Closed before the result is judged, so the window is gone even when the loop is left.
        g_session->Close(doc);
        if (!stored) {
            state.SkipWithError("rows not stored");
            break;
        }
        ++number;
        state.ResumeTiming();
    }
    KeepPeak("BM_SaveDistribution");
}
BENCHMARK(BM_SaveDistribution)->Iterations(kSaves)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawSaveDistribution(benchmark::State& state)
{
    // One connection for all runs; the first save warms it for those that follow.
    RawSave raw(RawFile());
    int& number = g_nextRawSaved;
    StartPeak();
    for (auto _ : state) {
        if (!raw.Save(Number(number), number)) {
            state.SkipWithError("refused");
        }
        ++number;
    }
    KeepPeak("BM_RawSaveDistribution");
}
BENCHMARK(BM_RawSaveDistribution)->Iterations(kSaves)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveDistributionFresh(benchmark::State& state)
{
    int& number = g_nextSavedFresh;
    for (auto _ : state) {
        state.PauseTiming();
        CYsZbDoc* doc = g_session->NewDistribution(number);
        // Done after the window is filled, since filling it might use the database; the save is
        // then what first works on the new connection.
        Reconnect();
        state.ResumeTiming();
        if (!doc || !doc->SaveData(0)) {
            state.SkipWithError("refused");
            break;
        }
        state.PauseTiming();
        g_session->Close(doc);
        ++number;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveDistributionFresh)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawSaveDistributionFresh(benchmark::State& state)
{
    int& number = g_nextRawSavedFresh;
    for (auto _ : state) {
        state.PauseTiming();
        auto* raw = new RawSave(RawFile());
        state.ResumeTiming();
        // The result is kept so that the connection can be closed before a refusal leaves the
        // loop.
        const bool saved = raw->Save(Number(number), number);
        state.PauseTiming();
        delete raw;
        if (!saved) {
            state.SkipWithError("refused");
            break;
        }
        ++number;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawSaveDistributionFresh)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Declared first and therefore destroyed last, after the session whose databases lie in the
    // folder.
    const bench::BenchFolder folder;
    g_folder = folder.Path();
    // Comes before QApplication and Session are made, so the parent has neither widgets nor open
    // databases while the files are built.
    if (!bench::BuildFilesInChild(argc, argv, [] { return BuildFiles(); })) {
        return 1;
    }
    // Must exist before the session, which creates widgets, and outlive it.
    QApplication qapp(argc, argv);
    Session session;
    g_session = &session;
    if (!session.Open()) {
        std::fprintf(stderr, "the year file did not open\n");
        return 1;
    }
    // Not fatal: the list and save benchmarks do not need this window, and the document ones skip
    // themselves if there is no view.
    if (!session.OpenBigDocuments()) {
        std::fprintf(stderr, "the 500-row documents did not open\n");
    }
    // The function prints the report from the collected results. It finds them by name, so the
    // strings must match the names of the benchmark functions.
    const int rc = bench::RunAndReport(argc, argv, [] {
        bench::Compare("dialog 925 filled with 9,000 distributions (10,000 documents, 200,000 rows)", "BM_ListDialog",
                       "the same query into a list model, raw SQLite", "BM_RawListDialog");
        bench::Compare("the same on a fresh connection", "BM_ListDialogFresh", "raw SQLite", "BM_RawListDialogFresh");
        bench::Compare("a 500-row document opened in its window", "BM_OpenDocument",
                       "header, texts, rows and grid cells by hand, raw SQLite", "BM_RawOpenDocument");
        bench::Compare("the same on a fresh connection", "BM_OpenDocumentFresh", "raw SQLite", "BM_RawOpenDocumentFresh");
        bench::Compare("a new 200-row distribution saved with its balance check", "BM_SaveDistribution",
                       "the same checks and writes, raw SQLite", "BM_RawSaveDistribution");
        bench::Compare("the same on a fresh connection", "BM_SaveDistributionFresh", "raw SQLite",
                       "BM_RawSaveDistributionFresh");
        for (const char* name : {"BM_SaveDistribution", "BM_SaveDistributionFresh"}) {
            const double s = bench::Seconds(name);
            // A negative value means there is no time for that name, and its line is left out.
            if (s >= 0) {
                bench::Value(name, s * 1000, "ms", "goal: under 150 ms");
            }
        }
        for (const char* name : {"BM_ListDialog", "BM_ListDialogFresh"}) {
            const double s = bench::Seconds(name);
            if (s >= 0) {
                bench::Value(name, s * 1000, "ms", "goal: under 300 ms");
            }
        }
        for (const char* name : {"BM_OpenDocument", "BM_OpenDocumentFresh"}) {
            const double s = bench::Seconds(name);
            if (s >= 0) {
                bench::Value(name, s * 1000, "ms", "goal: under 100 ms");
            }
        }
        for (const auto& [name, kib] : g_growth.KiB()) {
            // Kept in KiB and divided by 1024, so 204,800 would print as 200.0.
            std::printf("resident memory grew during %s by at most %.1f MB (goal: under 200 MB)\n", name.c_str(),
                        double(kib) / 1024.0);
        }
    });
    // The order matters: the responder is a member of the session and is removed while it still
    // exists, the documents are closed while the year database is still set, and only then is the
    // application parted from the database that goes with the session.
    fw::InstallResponder(nullptr);
    session.app.CloseAllDocuments(true);
    QApplication::processEvents();
    session.app.SetYearDatabase(nullptr);
    RegistryStore::SetFilePath(QString());
    return rc;
}
