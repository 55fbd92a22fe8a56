// Storing a large form from the document-properties sheet: 99 columns, a
// ten-row header of 990 blocks and 200 head and tail fields, rewritten in
// one transaction when one column changes. Against it, the same rows
// deleted and inserted by hand-written SQLite on kept prepared statements.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"

#include "core/DatabaseAccess.h"
#include "forms/CLxDoc.h"
#include "forms/CLxPublicSheet.h"
#include "platform/fw/ScriptedResponder.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/FormTables.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Both sides store the form under flag 801 and form number 0. One rewrite is 1 list row + 99
// columns + 99 * 10 header blocks + 200 notes = 1,290 rows; the title printed by main spells that
// number out, so it has to be changed by hand together with these counts.
constexpr int kFlag = 801;
constexpr int kColumns = 99;
constexpr int kTopRows = 10;
constexpr int kNotes = 200;


// Builds the form in memory only; nothing is stored until SaveForm is called on the result. The
// raw benchmark passes a null database because it just reads the fields.
FormDefinition BigForm(CDaoDatabase* db)
{
    FormDefinition def(db, kFlag, 0);
    def.SetTitle(QStringLiteral("大表"));
    def.nOpen = 1;
    def.nTopNum = kTopRows;
    // Columns count from 1 here, so the headings run from 栏1 to 栏99. The 1413 given to each column
    // is the value that both benchmarks switch to 1513 and back.
    for (int c = 1; c <= kColumns; ++c) {
        def.m_columns.append(FormColumn(100 + c, 1413, 2, 2, QStringLiteral("栏%1/NUMBER 13 2/RIGHT/10/0/").arg(c)));
        for (int r = 1; r <= kTopRows; ++r) {
            // Start and end cell are the same, so no block spans several cells and the header
            // reaches its full 99 * 10 = 990 blocks.
            def.m_headerBlocks.append(FormHeaderBlock(c, r, c, r, QStringLiteral("栏%1行%2").arg(c).arg(r)));
        }
    }
    // The first three values place a note, and no two notes share a place: n = 0 gives 0, 0, 0 and
    // n = 100 gives 0, 5, 0, since 100 / 2 % 15 = 5.
    for (int n = 0; n < kNotes; ++n) {
        def.m_notes.append(FormNote(n % 2, n / 2 % 15, n % 100, 1, 0, QStringLiteral("提示%1").arg(n),
                                    QStringLiteral("内容%1").arg(n)));
    }
    return def;
}

// The directory is declared first so that it is destroyed last, after both databases in it have
// been closed.
struct Files {
    QTemporaryDir dir;
    CDaoDatabase db;
    sqlite3* raw = nullptr;

    Files()
    {
        if (!CreateDatabase(&db, dir.path() + QStringLiteral("/2016.qkd"))) {
            std::fprintf(stderr, "cannot create the year file\n");
            std::exit(1);
        }
        // The tables have to exist before SaveForm writes to them. The form stored here is the one
        // the sheet opens later under the same keys.
        CreateFormTables(&db);
        BigForm(&db).SaveForm();

        // The raw tables start empty: the first Write deletes nothing and inserts 1,290 rows, and
        // each later one replaces as many. Their column order matters, because the inserts of
        // RawWriter name no columns.
        raw = bench::OpenRawSqlite(dir.path() + QStringLiteral("/raw.db"), "bench-key", bench::kRawLayerPragmas);
        bench::CheckSqlite(raw, sqlite3_exec(raw,
                                             "CREATE TABLE LxFormList(nFlag INTEGER,nForm INTEGER,sFna TEXT,nOpen "
                                             "INTEGER,nTopNum INTEGER);"
                                             "CREATE TABLE LxFormFormula(nFlag INTEGER,nForm INTEGER,nCol INTEGER,nType "
                                             "INTEGER,nFact INTEGER,nLess INTEGER,nMore INTEGER,sFormula TEXT);"
                                             "CREATE TABLE LxFormTopWord(nFlag INTEGER,nForm INTEGER,nCol1 INTEGER,nRow1 "
                                             "INTEGER,nCol2 INTEGER,nRow2 INTEGER,sWords TEXT);"
                                             "CREATE TABLE LxFormHeadNote(nFlag INTEGER,nForm INTEGER,bIsTail "
                                             "INTEGER,nRow INTEGER,nColPecent INTEGER,bIsUse INTEGER,bIsSystem "
                                             "INTEGER,sNote TEXT,sWords TEXT);",
                                             nullptr, nullptr, nullptr));
    }
    // sqlite3_close refuses a connection that still has statements. RawWriter lives inside its
    // benchmark and has finalized its own by the time this static object goes.
    ~Files() { sqlite3_close(raw); }
};

// Built on the first call, which main makes before the benchmarks run, so creating and filling the
// files is not timed.
Files& TheFiles()
{
    static Files files;
    return files;
}

void BindText(sqlite3_stmt* stmt, int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // The UTF-8 bytes die when this function returns, before the statement is stepped, so SQLite
    // has to take its own copy. The length is in bytes, not characters.
    sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Runs a statement that returns no rows and makes it ready for the next one. Without the reset
// SQLite would reject the following binds as misuse. A reset keeps the old bindings, so callers
// bind every parameter again for each row.
void StepReset(sqlite3* db, sqlite3_stmt* stmt)
{
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) {
        bench::CheckSqlite(db, rc);
    }
    sqlite3_reset(stmt);
}

// The best raw equivalent: the form's rows replaced in one transaction on
// statements prepared once.
struct RawWriter {
    // Borrowed from Files and not closed here; the statements below are owned and finalized by the
    // destructor.
    sqlite3* db;
    sqlite3_stmt* deletes[4];
    sqlite3_stmt* list;
    sqlite3_stmt* column;
    sqlite3_stmt* block;
    sqlite3_stmt* note;

    explicit RawWriter(sqlite3* raw)
        : db(raw)
    {
        const char* tables[] = {"LxFormList", "LxFormFormula", "LxFormTopWord", "LxFormHeadNote"};
        for (int i = 0; i < 4; ++i) {
            // A table name cannot be a bound parameter, so each table gets its own statement. Flag
            // and form number have the same positions in all four, which lets Write bind them in
            // one loop.
            deletes[i] = bench::PrepareRaw(
                db, QStringLiteral("DELETE FROM %1 WHERE nFlag=?1 AND nForm=?2").arg(QLatin1String(tables[i])).toUtf8().constData());
        }
        list = bench::PrepareRaw(db, "INSERT INTO LxFormList VALUES(?,?,?,?,?)");
        column = bench::PrepareRaw(db, "INSERT INTO LxFormFormula VALUES(?,?,?,?,?,?,?,?)");
        block = bench::PrepareRaw(db, "INSERT INTO LxFormTopWord VALUES(?,?,?,?,?,?,?)");
        note = bench::PrepareRaw(db, "INSERT INTO LxFormHeadNote VALUES(?,?,?,?,?,?,?,?,?)");
    }
    ~RawWriter()
    {
        for (sqlite3_stmt* s : deletes) {
            sqlite3_finalize(s);
        }
        for (sqlite3_stmt* s : {list, column, block, note}) {
            sqlite3_finalize(s);
        }
    }

    // Replaces the form instead of comparing it: the old rows of its keys go first, then every row
    // is inserted again. The single transaction makes SQLite commit once instead of once for each
    // of the 1,290 rows.
    void Write(const FormDefinition& def)
    {
        bench::CheckSqlite(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr));
        for (sqlite3_stmt* s : deletes) {
            sqlite3_bind_int(s, 1, def.nFlag);
            sqlite3_bind_int(s, 2, def.nForm);
            StepReset(db, s);
        }
        sqlite3_bind_int(list, 1, def.nFlag);
        sqlite3_bind_int(list, 2, def.nForm);
        BindText(list, 3, def.GetTitle());
        sqlite3_bind_int(list, 4, def.nOpen);
        sqlite3_bind_int(list, 5, def.nTopNum);
        StepReset(db, list);
        for (int i = 0; i < def.m_columns.size(); ++i) {
            const FormColumn& c = def.m_columns[i];
            // The stored column number is the list index and starts at 0, though the headings
            // start at 1. The array follows the column order of the table, and SQLite numbers
            // parameters from 1, hence v + 1; the formula text takes the eighth place.
            const int values[] = {def.nFlag, def.nForm, i, c.nType, c.nFact, c.nLess, c.nMore};
            for (int v = 0; v < 7; ++v) {
                sqlite3_bind_int(column, v + 1, values[v]);
            }
            BindText(column, 8, c.sFormula);
            StepReset(db, column);
        }
        for (const FormHeaderBlock& b : def.m_headerBlocks) {
            const int values[] = {def.nFlag, def.nForm, b.nCol1, b.nRow1, b.nCol2, b.nRow2};
            for (int v = 0; v < 6; ++v) {
                sqlite3_bind_int(block, v + 1, values[v]);
            }
            BindText(block, 7, b.sWords);
            StepReset(db, block);
        }
        for (const FormNote& n : def.m_notes) {
            // Seven integers fill parameters 1 to 7 and the two texts follow as 8 and 9, in the
            // order of the table's columns.
            const int values[] = {def.nFlag, def.nForm, n.bIsTail, n.nRow, n.nColPecent, n.bIsUse, n.bIsSystem};
            for (int v = 0; v < 7; ++v) {
                sqlite3_bind_int(note, v + 1, values[v]);
            }
            BindText(note, 8, n.sNote);
            BindText(note, 9, n.sWords);
            StepReset(db, note);
        }
        bench::CheckSqlite(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
    }
};

void BM_RawRewrite(benchmark::State& state)
{
    // Preparing the statements and building the form stay outside the loop, so only the rewrite is
    // timed.
    RawWriter writer(TheFiles().raw);
    FormDefinition def = BigForm(nullptr);
    int width = 1413;
    for (auto _ : state) {
        // The value goes 1513, 1413, 1513 and so on, so each pass writes a form that differs from
        // the one before it.
        def.m_columns[0].nFact = (width = width == 1413 ? 1513 : 1413);
        writer.Write(def);
    }
    state.SetItemsProcessed(state.iterations() * (1 + kColumns + kColumns * kTopRows + kNotes));
}
BENCHMARK(BM_RawRewrite)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The sheet opened on the stored form (not timed), one column widened, OK.
void BM_SheetStoresChangedForm(benchmark::State& state)
{
    CDaoDatabase* db = &TheFiles().db;
    CLxDoc doc;
    doc.m_pDatabase = db;
    // The same keys under which Files saved the form, so the document refers to the stored one.
    doc.m_definition.SetKeys(db, kFlag, 0);
    for (auto _ : state) {
        // The timer covers only OnOK and the check after it. Creating the sheet and loading the
        // form come before the resume.
        state.PauseTiming();
        {
            CLxPublicSheet sheet(&doc, QStringLiteral("文档属性"));
            sheet.Create();
            // Each run starts from what the last one stored.
            int& width = sheet.Working().m_columns[0].nFact;
            width = width == 1413 ? 1513 : 1413;
            state.ResumeTiming();
            sheet.OnOK();
            // Without this check an OK that wrote nothing would pass for a very fast rewrite.
            if (!sheet.Stored()) {
                state.SkipWithError("the sheet stored nothing");
                break;
            }
            // Paused again before the block closes, so that destroying the sheet is not timed; the
            // timer then runs again for the loop's own bookkeeping.
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (1 + kColumns + kColumns * kTopRows + kNotes));
}
BENCHMARK(BM_SheetStoresChangedForm)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform when the application object is built, so this has to come first. It
    // replaces any value already set, and the sheet never needs a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TheFiles();
    // A message box would wait for nobody: the script answers and records it.
    fw::ScriptedResponder responder;
    return bench::RunAndReport(argc, argv, [] {
        // The benchmark names are given as text and have to match the registered functions;
        // renaming one means changing it here too.
        bench::Compare("form rewrite from the properties sheet, 1,290 rows", "BM_SheetStoresChangedForm",
                       "the same rows replaced by raw SQLite", "BM_RawRewrite");
    });
}
