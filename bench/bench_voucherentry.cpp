// The voucher entry window on a voucher of 200 lines:
// 1. a key typed into an amount cell until the view is painted again,
//    against a hand-written QPainter that changes the same cell text in a
//    list of rows and paints the same rules and texts at precomputed
//    positions;
// 2. saving the voucher (it replaces the stored one: lines checked,
//    header and lines deleted and written in one transaction), against the
//    same statements on raw SQLite with kept prepared statements: the
//    account of every line looked up, the old header and lines deleted, the
//    new ones inserted, in one transaction.
// Both files are encrypted.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "core/DatabaseAccess.h"
#include "forms/CLxDocTemplate.h"
#include "ledger/CZwDataType.h"
#include "platform/RegistryStore.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "shell/CLxApp.h"
#include "shell/CLxMainFrm.h"
#include "shell/COperEnv.h"
#include "shell/YearFiles.h"
#include "vouchers/CLxzwpzChild.h"
#include "vouchers/CLxzwpzDoc.h"
#include "vouchers/CLxzwpzView.h"
#include "vouchers/VoucherStore.h"

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kLines = 200;
constexpr int kWidth = 1200;
constexpr int kHeight = 800;
const char* const kRawKey = "bench-key";

class BenchApp : public CLxApp {
public:
    void SetIdentity() override
    {
        CLxApp::SetIdentity();
        Identity().productId = 18;
        Identity().dataFileExt = QStringLiteral("qkd");
        Identity().internalName = QStringLiteral("Lxqk");
    }
    void CreateDataTypes() override { (new CZwDataType(QStringLiteral("qkd")))->Create(); }
};

QString LineSummary(int i)
{
    return QStringLiteral("第%1行摘要").arg(i);
}

QString LineAccount(int i)
{
    return i % 2 ? QStringLiteral("102") : QStringLiteral("101");
}

// The voucher window open on a stored voucher of 200 lines, made by the
// logged-in operator, who may change it.
struct Session {
    QTemporaryDir folder;
    BenchApp app;
    CDaoDatabase db;
    CLxMainFrm* frame = nullptr;
    CLxzwpzDoc* doc = nullptr;
    CLxzwpzView* view = nullptr;

    Session()
    {
        RegisterProgramResources();
        RegistryStore::SetFilePath(folder.path() + QStringLiteral("/registry.reg"));
        app.SetIdentity();
        app.CreateDataTypes();
        const QString year = folder.path() + QStringLiteral("/单位账套/");
        QDir().mkpath(year);
        const NewYearFileResult made = CreateYearFile(app, year, QStringLiteral("2017"), QStringLiteral("qkd"), {});
        if (made.status != NewYearFileResult::Created || !OpenDatabase(&db, made.path)) {
            std::abort();
        }
        app.SetYearDatabase(&db);
        db.Execute(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ) VALUES('101','现金',1,'0','0')"));
        db.Execute(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ) VALUES('102','银行',1,'0','0')"));
        db.Execute(QStringLiteral("INSERT INTO OPR(OPNO,NA,PSD) VALUES('102','会计','')"));
        db.Execute(QStringLiteral("INSERT INTO PWR(OPNO,PWR) VALUES('102','0114')"));
        db.Execute(QStringLiteral("INSERT INTO PWR(OPNO,PWR) VALUES('102','0116')"));
        COperEnv& env = app.GetOperEnv();
        if (!env.Open(made.path, QStringLiteral("102"), false, QStringLiteral("qkd"))) {
            std::abort();
        }
        env.SetOperator(QStringLiteral("102"), QStringLiteral("会计"));
        env.LoadRights();
        env.Close();
        VoucherRecord header;
        header.T = QStringLiteral("20170315");
        header.TT = QStringLiteral("03");
        header.CER = QStringLiteral("0001");
        header.OPP = QStringLiteral("102");
        VoucherEntryArray lines;
        for (int i = 0; i < kLines; ++i) {
            VoucherEntry line;
            line.summary = LineSummary(i);
            line.account = LineAccount(i);
            line.direction = i % 2 ? -1 : 1;
            line.amount = 100 + i;
            lines << line;
        }
        if (InsertVoucher(header, lines, &db) != 1) {
            std::abort();
        }
        frame = new CLxMainFrm;
        app.SetMainWnd(frame);
        if (!frame->LoadFrame(IDR_MAINFRAME)) {
            std::abort();
        }
        frame->resize(kWidth, kHeight);
        CLxDocTemplate* voucher = CLxzwpzView::CreateTemplate(1);
        app.AddDocTemplate(voucher);
        CLxDocTemplate* t = voucher;
        doc = qobject_cast<CLxzwpzDoc*>(t->OpenFormWithArguments(t->m_forms.first(), {QStringLiteral("03_0001")}, 1));
        QApplication::processEvents();
        view = doc ? qobject_cast<CLxzwpzView*>(doc->Views().value(0)) : nullptr;
        if (!view || doc->GetRowCount() != kLines || !view->bEditable) {
            std::abort();
        }
        view->resize(kWidth, kHeight);
        view->SetCurrentCell(kLines / 2, doc->FindShownColumn(CLxzwpzDoc::kDebit), 0, QStringLiteral("TEXT"));
        view->EnsureCurrentCellVisible();
    }
    ~Session()
    {
        app.CloseAllDocuments(true);
        QApplication::processEvents();
        app.SetYearDatabase(nullptr);
        RegistryStore::SetFilePath(QString());
    }
};

std::unique_ptr<Session> g_session;

Session& TheSession()
{
    if (!g_session) {
        g_session = std::make_unique<Session>();
    }
    return *g_session;
}

void Press(QWidget* view, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(view, &press);
}

// A digit typed, then taken back, into the debit cell of line 100; each
// key followed by a full paint of the view.
void BM_KeyToRepaint(benchmark::State& state)
{
    Session& s = TheSession();
    QImage image(s.view->size(), QImage::Format_RGB32);
    s.view->SetCurrentCell(kLines / 2, s.doc->FindShownColumn(CLxzwpzDoc::kDebit), 0, QStringLiteral("TEXT"));
    bool typed = false;
    for (auto _ : state) {
        if (typed) {
            Press(s.view, Qt::Key_Backspace, QString());
        } else {
            Press(s.view, 0, QStringLiteral("5"));
        }
        typed = !typed;
        s.view->RenderScreen(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_KeyToRepaint)->Unit(benchmark::kMicrosecond);

// The same screen by hand: the cell's text changed in a list of rows, the
// rules and texts of the visible rows painted at positions worked out before.
void BM_KeyToRepaintRaw(benchmark::State& state)
{
    Session& s = TheSession();
    const QString text = QStringLiteral("TEXT");
    QList<QStringList> rows = s.doc->m_rows;
    const int first = s.view->GetScrollRow();
    const int visible = std::min(s.view->GetVisibleRowCount(false), kLines - first);
    QList<int> xs, ys;
    for (int c = 0; c <= s.view->nColumns; ++c) {
        xs << s.view->GetColumnX(c, false, text, 0);
    }
    for (int r = first; r <= first + visible; ++r) {
        ys << s.view->GetRowRuleY(r, nullptr, text);
    }
    const int debit = s.doc->FindShownColumn(CLxzwpzDoc::kDebit);
    const QFont font(QStringLiteral("AR PL UMing CN"));
    QImage image(s.view->size(), QImage::Format_RGB32);
    bool typed = false;
    for (auto _ : state) {
        QString& cell = rows[kLines / 2][debit];
        if (typed) {
            cell.chop(1);
        } else {
            cell += QLatin1Char('5');
        }
        typed = !typed;
        QPainter p(&image);
        p.fillRect(image.rect(), Qt::white);
        p.setPen(Qt::black);
        p.setFont(font);
        for (int y : ys) {
            p.drawLine(xs.first(), y, xs.last(), y);
        }
        for (int x : xs) {
            p.drawLine(x, ys.first(), x, ys.last());
        }
        for (int i = 0; i < visible; ++i) {
            for (int c = 0; c < s.view->nColumns; ++c) {
                p.drawText(xs[c] + 4, ys[i] + 14, rows[first + i][c]);
            }
        }
        p.end();
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_KeyToRepaintRaw)->Unit(benchmark::kMicrosecond);

void BM_Save(benchmark::State& state)
{
    Session& s = TheSession();
    for (auto _ : state) {
        if (!s.doc->SaveVoucher(0)) {
            state.SkipWithError("the save was refused");
            break;
        }
    }
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

// The same save on raw SQLite: every line's account looked up, the old
// header and lines deleted, the new ones written, one transaction; the
// kept totals follow by triggers as in the year file.
void BM_SaveRaw(benchmark::State& state)
{
    QTemporaryDir folder;
    sqlite3* db = bench::OpenRawSqlite(folder.path() + QStringLiteral("/raw.db"), kRawKey, bench::kRawLayerPragmas);
    bench::CheckSqlite(db, sqlite3_exec(db, bench::kRawVoucherTables, nullptr, nullptr, nullptr));
    bench::CheckSqlite(db, sqlite3_exec(db,
                                        "CREATE TABLE SUBT(KNO TEXT,NA TEXT,CLAS INTEGER); CREATE INDEX SUBTa ON SUBT(KNO);"
                                        "CREATE INDEX SUBT1 ON SUBT(CLAS,KNO);"
                                        "INSERT INTO SUBT VALUES('101','现金',1),('102','银行',1);",
                                        nullptr, nullptr, nullptr));
    bench::AddRawJournalTotals(db);
    sqlite3_stmt* account = bench::PrepareRaw(db, "SELECT COUNT(*) FROM SUBT WHERE KNO=?1");
    sqlite3_stmt* dropLines = bench::PrepareRaw(db, "DELETE FROM P0 WHERE TT='03' AND CER='0001'");
    sqlite3_stmt* dropHeader = bench::PrepareRaw(db, "DELETE FROM CERDIR WHERE TT='03' AND CER='0001'");
    sqlite3_stmt* header = bench::PrepareRaw(db, "INSERT INTO CERDIR VALUES('20170315','0001','102','',0,'0','0','03','0')");
    sqlite3_stmt* line =
        bench::PrepareRaw(db, "INSERT INTO P0 VALUES('20170315','0001',?1,'',?2,?3,?4,?5,0,'0','03','102','0','0')");
    sqlite3_stmt* begin = bench::PrepareRaw(db, "BEGIN");
    sqlite3_stmt* commit = bench::PrepareRaw(db, "COMMIT");
    QList<QByteArray> summaries, accounts;
    for (int i = 0; i < kLines; ++i) {
        summaries << LineSummary(i).toUtf8();
        accounts << LineAccount(i).toUtf8();
    }
    const auto run = [&](sqlite3_stmt* stmt) {
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
            bench::CheckSqlite(db, rc);
        }
        sqlite3_reset(stmt);
    };
    for (auto _ : state) {
        // The lookups under the transaction's one lock of the file.
        run(begin);
        for (int i = 0; i < kLines; ++i) {
            sqlite3_bind_text(account, 1, accounts[i].constData(), int(accounts[i].size()), SQLITE_STATIC);
            if (bench::StepOneValue(account) < 1) {
                state.SkipWithError("an account is missing");
            }
        }
        run(dropLines);
        run(dropHeader);
        run(header);
        for (int i = 0; i < kLines; ++i) {
            sqlite3_bind_int(line, 1, i + 1);
            sqlite3_bind_text(line, 2, summaries[i].constData(), int(summaries[i].size()), SQLITE_STATIC);
            sqlite3_bind_text(line, 3, accounts[i].constData(), int(accounts[i].size()), SQLITE_STATIC);
            sqlite3_bind_int(line, 4, i % 2 ? -1 : 1);
            sqlite3_bind_double(line, 5, 100 + i);
            run(line);
        }
        run(commit);
    }
    for (sqlite3_stmt* stmt : {account, dropLines, dropHeader, header, line, begin, commit}) {
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
}
BENCHMARK(BM_SaveRaw)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const int result = bench::RunAndReport(argc, argv, [] {
        bench::Compare("voucher of 200 lines: key to repainted view", "BM_KeyToRepaint",
                       "QPainter, same cell change and screen", "BM_KeyToRepaintRaw");
        bench::Value("voucher of 200 lines: key to repainted view", bench::Seconds("BM_KeyToRepaint") * 1000, "ms",
                     "goal < 16 ms");
        bench::Compare("voucher of 200 lines: save", "BM_Save", "raw SQLite, same statements, totals kept", "BM_SaveRaw", 1.5);
        bench::Value("voucher of 200 lines: save", bench::Seconds("BM_Save") * 1000, "ms", "goal < 20 ms");
    });
    // The windows go before the application object.
    g_session.reset();
    return result;
}
