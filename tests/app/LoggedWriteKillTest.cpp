// A write that logs is stored with its log entry or not at all: the program
// is killed as its entry is written to the log, or as the second of its two
// files commits, and the program started again on the file finds the change
// and its entry both there or both absent. The log is committed after the
// year file also in a session that was logged into again, where the log
// stayed open while the year file was opened anew. The operations users run
// through the menus and context menus (the voucher list's loops of one
// transaction per voucher, pastes, the year-end transfer, restores and
// compactions, which put a whole file in place) are cut off in the same way.
#include "app/CLxProductApp.h"
#include "app/Configurations.h"
#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/TableDeclaration.h"
#include "forms/CFormDataType.h"
#include "forms/CLxTemplateList.h"
#include "forms/FormEntry.h"
#include "ledger/AccountMaintenance.h"
#include "ledger/CZwSubt.h"
#include "ledger/MonthClosing.h"
#include "ledger/VoucherCategory.h"
#include "ledger/VoucherCategoryDialog.h"
#include "ledger/VoucherCategoryList.h"
#include "platform/RegistryStore.h"
#include "platform/fw/App.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoWorkspace.h"
#include "platform/jet/LockWait.h"
#include "platform/jet/StatementHook.h"
#include "resources/Resource.h"
#include "shell/BackupRestore.h"
#include "shell/BackupRestoreDialog.h"
#include "shell/CLxMDBBak.h"
#include "shell/CLxLog.h"
#include "shell/CLxMainFrm.h"
#include "shell/CLxTemplateBox.h"
#include "shell/NewYearFileDialog.h"
#include "shell/OperatorAdmin.h"
#include "shell/YearEndTransferDialog.h"
#include "tests/app/CashWithdrawal.h"
#include "tests/app/ConfigurationDriver.h"
#include "tests/app/MenuDriver.h"
#include "tests/app/ProductFixture.h"
#include "tests/common/ChildTest.h"
#include "tests/common/Controls.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"
#include "tests/shell/LogEntries.h"
#include "tests/shell/SessionTestSupport.h"
#include "ui/ClipboardRows.h"
#include "ui/FolderBrowseDialog.h"
#include "vouchers/EntryTemplateDialog.h"
#include "vouchers/TemplateEntryList.h"
#include "vouchers/TemplateEntryRecord.h"
#include "vouchers/TemplateDirRecord.h"
#include "vouchers/VoucherListDialog.h"
#include "vouchers/VoucherStore.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <functional>
#include <map>

namespace {

const char* const kFileVar = "LX_LOGGED_FILE";
const char* const kWriteVar = "LX_LOGGED_WRITE";
const char* const kReloginVar = "LX_LOGGED_RELOGIN";
const char* const kMomentVar = "LX_LOGGED_MOMENT";

// The writes: what each does to the session's year file, the entry it
// logs, and how the year file shows the change.
struct LoggedWrite {
    const char* name;
    std::function<void(CDaoDatabase*)> write;
    const char* entry;
    const char* changed;   // a count that is 1 once the change is stored
};

const LoggedWrite kWrites[] = {
    {"closing", [](CDaoDatabase* db) { CloseMonth(db, QStringLiteral("01")); }, "01 月份结账",
     "Select Count(*) From SysTab Where MM=1"},
    {"operator", [](CDaoDatabase* db) { AddOperator(db, QStringLiteral("103"), QStringLiteral("王五")); },
     "增加操作员：王五(103)", "Select Count(*) From OPR Where OPNO='103'"},
    {"account",
     [](CDaoDatabase* db) {
         AccountEntry entry;
         entry.codeText = QStringLiteral("109");
         entry.name = QStringLiteral("测试科目");
         QString code;
         AccountMaintenance(CZwSubt::kAccounts, db, ChartAccess{}).SaveAccount(entry, code);
     },
     "增加科目：测试科目(109)", "Select Count(*) From Subt Where KNO='109'"},
};

const LoggedWrite* FindWrite(const QString& name)
{
    for (const LoggedWrite& w : kWrites) {
        if (name == QLatin1String(w.name)) {
            return &w;
        }
    }
    return nullptr;
}

// The program of a child test: its own program folder and settings, and
// the year file on its command line.
void SetUpChildProgram(const QString& file)
{
    const QString base = lxtest::MakeTempDir(QStringLiteral("logged-child"));
    QDir().mkpath(base + QStringLiteral("/bin"));
    fw::App::SetProgramPath(base + QStringLiteral("/bin/quorel"));
    RegistryStore::SetFilePath(base + QStringLiteral("/registry.reg"));
    fw::App::SetCommandLineArguments(QStringList{file});
}

// Cuts the program off at the moment: as the first log entry is about to be
// written ("entry"), or as the n-th file of a transaction commits
// ("commit<n>").
void DieAt(const QString& moment)
{
    if (moment == QLatin1String("entry")) {
        SetStatementHook([](const QString& sql) {
            if (sql == CLxLog::LogTables()[1].InsertSql()) {
                std::raise(SIGKILL);
            }
        });
        return;
    }
    const int at = moment.mid(6).toInt();
    SetCommitHook([at, commits = 0](const QString&) mutable {
        if (++commits == at) {
            std::raise(SIGKILL);
        }
    });
}

// In a program of its own: logs in to the file as 102 (and again, when
// told), makes the write and is killed at the moment told: as the log's
// entry is about to be written ("entry"), or as the second file commits.
TEST(LoggedWriteChild, DISABLED_WriteAndDieBetweenTheCommits)
{
    const QString file = qEnvironmentVariable(kFileVar);
    const LoggedWrite* write = FindWrite(qEnvironmentVariable(kWriteVar));
    ASSERT_TRUE(write);
    SetUpChildProgram(file);
    std::unique_ptr<CLxProductApp> app = MakeProductApp(QStringLiteral("qkd"));
    {
        lxtest::UiScript ui;
        sessiontest::ExpectLogin(ui, QString(), QStringLiteral("102"));
        ASSERT_TRUE(app->InitInstance());
        if (qEnvironmentVariableIsSet(kReloginVar)) {
            // The same operator to the same file: the log stays open.
            sessiontest::ExpectLogin(ui, QString());
            ASSERT_TRUE(app->OpenDataFileSession(QString()));
        }
    }
    const QString moment = qEnvironmentVariable(kMomentVar);
    DieAt(moment == QLatin1String("entry") ? moment : QStringLiteral("commit2"));
    write->write(app->GetYearDatabase());
    ADD_FAILURE() << "the write was not cut off: fewer than two files committed in one transaction";
}

class LoggedWriteKill : public producttest::ProductFixture {
protected:
    LoggedWriteKill() : ProductFixture(QStringLiteral("日志单位"), true) {}
};

TEST_F(LoggedWriteKill, AChangeAndItsLogEntryAreBothThereOrBothAbsentAfterAKillBetweenTheirCommits)
{
    struct Case {
        const char* write;
        const char* moment;
        bool relogin;
    };
    const Case cases[] = {
        {"closing", "entry", false},  {"closing", "commit", false}, {"operator", "entry", false},
        {"operator", "commit", false}, {"account", "entry", false},  {"closing", "commit", true},
        {"operator", "commit", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString trace = QString::fromLatin1(c.write) + QStringLiteral(", ") + QString::fromLatin1(c.moment) +
                              (c.relogin ? QStringLiteral(", logged in again") : QString());
        SCOPED_TRACE(trace.toStdString());
        const LoggedWrite* write = FindWrite(QString::fromLatin1(c.write));
        ASSERT_TRUE(write);
        const QString file = QFileInfo(yearFile).absolutePath() + QStringLiteral("-%1/2016.qkd").arg(++n);
        QDir().mkpath(QFileInfo(file).absolutePath());
        ASSERT_TRUE(QFile::copy(yearFile, file));

        QMap<QString, QString> env{{QString::fromLatin1(kFileVar), file},
                                   {QString::fromLatin1(kWriteVar), QString::fromLatin1(c.write)},
                                   {QString::fromLatin1(kMomentVar), QString::fromLatin1(c.moment)}};
        if (c.relogin) {
            env.insert(QString::fromLatin1(kReloginVar), QStringLiteral("1"));
        }
        lxtest::ChildTest child(QStringLiteral("LoggedWriteChild.DISABLED_WriteAndDieBetweenTheCommits"), env);
        EXPECT_TRUE(child.Killed()) << child.Output();

        // The program started again on the file.
        fw::App::SetCommandLineArguments(QStringList{file});
        std::unique_ptr<CLxProductApp> app = MakeProductApp(QStringLiteral("qkd"));
        {
            lxtest::UiScript ui;
            sessiontest::ExpectLogin(ui, QString(), QStringLiteral("102"));
            ASSERT_TRUE(app->InitInstance());
        }
        const bool changed = SelectLong(app->GetYearDatabase(), QString::fromLatin1(write->changed)) == 1;
        int entries = 0;
        for (const auto& entry : lxtest::LogEntries(*app)) {
            entries += entry.second == QString::fromUtf8(write->entry) ? 1 : 0;
        }
        EXPECT_EQ(entries, changed ? 1 : 0) << (changed ? "stored without its entry" : "an entry without its change");
        producttest::CloseRunningProduct(app, dynamic_cast<CLxMainFrm*>(app->GetMainWnd()));
    }
}

// ---- operations run as users run them ----------------------------------------

const char* const kOperationVar = "LX_LOGGED_OPERATION";

void RunSql(const QString& file, const QStringList& statements)
{
    CDaoDatabase db;
    ASSERT_TRUE(OpenDatabase(&db, file));
    RunInTransaction(&db, [&] {
        for (const QString& sql : statements) {
            db.Execute(sql, dbFailOnError);
        }
    });
}

QString Folder(const QString& file)
{
    return QFileInfo(file).absolutePath();
}

QString LogFile(const QString& file)
{
    return Folder(file) + QStringLiteral("/2016_qkd.slg");
}

// The file's inode: a file put in place by a rename has another.
qulonglong Inode(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? qulonglong(info.st_ino) : 0;
}

// The keys ("01_0001") of the vouchers that the condition selects.
QStringList VoucherKeys(CDaoDatabase* db, const QString& where)
{
    QStringList keys;
    for (int number = 1; number <= 9; ++number) {
        const QString cer = QStringLiteral("000%1").arg(number);
        if (SelectLong(db, QStringLiteral("Select Count(*) From CerDir Where TT='01' And CER=? And ") + where, {cer}) > 0) {
            keys << QStringLiteral("01_") + cer;
        }
    }
    return keys;
}

// Every right of the ledger for the bookkeeper 102.
void GrantLedger(const QString& file)
{
    QStringList grants;
    for (int right = 0; right < 100; ++right) {
        grants << QStringLiteral("Insert Into PWR(OPNO,PWR) Values('102','01%1')").arg(right, 2, 10, QLatin1Char('0'));
    }
    RunSql(file, grants);
}

// Two vouchers of January by the maker, over the cash and bank accounts;
// every right of the ledger for the bookkeeper 102.
void TwoVouchers(const QString& file, const QString& maker)
{
    GrantLedger(file);
    CDaoDatabase db;
    ASSERT_TRUE(OpenDatabase(&db, file));
    ASSERT_TRUE(producttest::StoreCashWithdrawal(&db));
    VoucherRecord header;
    ASSERT_TRUE(LoadVoucherHeader(QStringLiteral("01"), QStringLiteral("0001"), header, &db));
    VoucherEntryArray lines;
    ReadVoucherLines(QStringLiteral("01"), QStringLiteral("0001"), lines, &db);
    header.CER = QStringLiteral("0002");
    ASSERT_EQ(InsertVoucher(header, lines, &db), 1);
    db.Execute(QStringLiteral("Update CerDir Set OPP=?"), dbFailOnError, {maker});
    db.Execute(QStringLiteral("Update P0 Set OPNO=?"), dbFailOnError, {maker});
}

// Rows written and deleted again: the file keeps their pages free, so
// that a compaction makes it smaller.
void FreePages(CDaoDatabase* db, const QString& table, const QString& insert)
{
    RunInTransaction(db, [&] {
        for (int i = 0; i < 3000; ++i) {
            db->Execute(insert, dbFailOnError, {i});
        }
    });
    db->Execute(QStringLiteral("Delete From ") + table, dbFailOnError);
}

void RightClickRows(QWidget* list)
{
    for (QAbstractItemView* rows : list->findChildren<QAbstractItemView*>()) {
        if (rows->isVisible()) {
            uitest::RightClick(rows->viewport(), rows->viewport()->rect().center());
            return;
        }
    }
    ADD_FAILURE() << "no rows to click";
}

// The ledger tab's 记账凭证 row of the template box, opened with its context
// menu: the voucher list shows every month and act runs in it; the list is
// cancelled then. expectInside adds what act's commands ask to the script.
void InVoucherList(CLxProductApp& app, CLxMainFrm& frame, lxtest::UiScript& ui,
                   const std::function<void(VoucherListDialog&)>& act, const std::function<void()>& expectInside)
{
    const producttest::FormRow vouchers = producttest::SelectFormRow(frame, app, 100);
    if (vouchers.list == nullptr) {
        ADD_FAILURE() << "no template box row opens the vouchers";
        return;
    }
    ui.ExpectPopupMenu(QStringLiteral("打开(&O)..."));
    ui.ExpectDialog(VoucherListDialog::IDD, [&](QDialog& d) {
        auto& list = static_cast<VoucherListDialog&>(d);
        QComboBox* month = list.Combo(VoucherListDialog::IDC_MONTH);
        month->setFocus();
        uitest::PressKey(month, Qt::Key_Home);
        act(list);
        list.OnCancel();
    });
    expectInside();
    RightClickRows(vouchers.list);
}

// Every voucher selected, the list's context menu opened.
void OnEveryVoucher(VoucherListDialog& d)
{
    d.List()->SelectAll();
    RightClickRows(d.List());
}

// The ledger's tab chosen, its settings menu item run.
void ChooseLedgerSetting(CLxProductApp& app, CLxMainFrm& frame, const QString& item)
{
    for (int i = 0; i < app.DataTypes().size(); ++i) {
        if (app.DataTypes().at(i)->GetModuleNumber() == 1) {
            frame.TemplateBox()->Tabs()->setCurrentIndex(i);
        }
    }
    ASSERT_TRUE(menutest::Choose(frame.menuBar(), {QStringLiteral("设置(&S)"), item}));
}

void ChooseSystem(CLxMainFrm& frame, const QString& item)
{
    ASSERT_TRUE(menutest::Choose(frame.menuBar(), {QStringLiteral("系统(&X)"), item}));
}

// A copy of the file beside it under another name, its year's number
// changed: a year file of the same unit or of another.
void CopyYearFile(const QString& file, const QString& copy, int year)
{
    QDir().mkpath(Folder(copy));
    ASSERT_TRUE(QFile::copy(file, copy));
    RunSql(copy, {QStringLiteral("Update SYSTAB Set PY=%1").arg(year)});
}

const QString kChangedUnit = QStringLiteral("改过的单位");

// The two vouchers of the maker, as the test's preparation.
std::function<QVariant(const QString&)> VouchersBy(const char* maker)
{
    return [maker](const QString& file) {
        TwoVouchers(file, QString::fromLatin1(maker));
        return QVariant();
    };
}

// The entry of a loop over vouchers: its start and the keys; none without keys.
QString LoopEntry(const char* start, const QStringList& keys)
{
    return keys.isEmpty() ? QString() : QString::fromUtf8(start) + keys.join(QLatin1Char(' '));
}

struct LoggedOperation {
    const char* name;
    const char* opno;         // who runs it
    const char* entryStart;   // the texts of its entries start so
    // In the test, on the file before the program starts on it; what it
    // returns is handed to expected.
    std::function<QVariant(const QString& file)> prepare;
    // In the program, logged in, before the moment is watched for.
    std::function<void(CLxProductApp&)> before;
    // In the program: the operation through the menus.
    std::function<void(CLxProductApp&, CLxMainFrm&, lxtest::UiScript&)> run;
    // The program started again on the file: the entry the state of the
    // files calls for ("" for none).
    std::function<QString(const QVariant& prepared, const QString& file, CDaoDatabase* year)> expected;
    // The configuration whose menus offer it.
    const char* configuration = "qkd";
};

const LoggedOperation kOperations[] = {
    {"voucher delete", "102", "删除凭证：",
     VouchersBy("102"),
     {},
     [](CLxProductApp& app, CLxMainFrm& frame, lxtest::UiScript& ui) {
         InVoucherList(app, frame, ui, [&](VoucherListDialog& d) { OnEveryVoucher(d); },
                       [&] {
                           ui.ExpectPopupMenu(QStringLiteral("删除(&R)"));
                           ui.ExpectMessage(QStringLiteral("真的要删除这 2 张凭证吗？"), fw::IDYES);
                       });
     },
     [](const QVariant&, const QString&, CDaoDatabase* year) {
         const QStringList kept = VoucherKeys(year, QStringLiteral("1=1"));
         QStringList deleted;
         for (const QString& key : {QStringLiteral("01_0001"), QStringLiteral("01_0002")}) {
             if (!kept.contains(key)) {
                 deleted << key;
             }
         }
         return LoopEntry("删除凭证：", deleted);
     }},
    {"voucher review", "102", "复核：",
     VouchersBy("101"),
     {},
     [](CLxProductApp& app, CLxMainFrm& frame, lxtest::UiScript& ui) {
         InVoucherList(app, frame, ui, [&](VoucherListDialog& d) { OnEveryVoucher(d); },
                       [&] { ui.ExpectPopupMenu(QStringLiteral("复核登账")); });
     },
     [](const QVariant&, const QString&, CDaoDatabase* year) {
         return LoopEntry("复核：", VoucherKeys(year, QStringLiteral("OPN='102'")));
     }},
    {"voucher paste", "102", "粘贴凭证：",
     VouchersBy("102"),
     {},
     [](CLxProductApp& app, CLxMainFrm& frame, lxtest::UiScript& ui) {
         // Copied and pasted again in the list: each copy takes the next number.
         InVoucherList(app, frame, ui,
                       [&](VoucherListDialog& d) {
                           OnEveryVoucher(d);
                           RightClickRows(d.List());
                       },
                       [&] {
                           ui.ExpectPopupMenu(QStringLiteral("复制(&C)"));
                           ui.ExpectPopupMenu(QStringLiteral("粘贴(&P)"));
                       });
     },
     [](const QVariant&, const QString&, CDaoDatabase* year) {
         // From the last copied to the first: 0002 becomes 0003, 0001 0004.
         return LoopEntry("粘贴凭证：", VoucherKeys(year, QStringLiteral("CER>'0002'")));
     }},
    {"template lines delete", "102", "删除凭证分录模板记录",
     [](const QString& file) {
         GrantLedger(file);
         CDaoDatabase db;
         EXPECT_TRUE(OpenDatabase(&db, file));
         EXPECT_TRUE(TemplateDirRecord::InsertEntryTemplate({QStringLiteral("1"), QStringLiteral("提现"), 0}, &db));
         for (int line = 1; line <= 3; ++line) {
             TemplateEntryRecord record;
             record.RN = QString::number(line);
             record.MRY = QStringLiteral("提现");
             record.KNO = QStringLiteral("101");
             record.FML = QStringLiteral("50");
             EXPECT_TRUE(TemplateEntryRecord::InsertTemplateEntry(QStringLiteral("1"), record, &db));
         }
         return QVariant();
     },
     {},
     [](CLxProductApp& app, CLxMainFrm& frame, lxtest::UiScript& ui) {
         // The first two of the template's three lines, from the lines' context menu.
         ui.ExpectDialog(EntryTemplateDialog::IDD, [&](QDialog& d) {
             TemplateEntryList* lines = static_cast<EntryTemplateDialog&>(d).EntryList();
             lines->SetItemSelected(0, true);
             lines->SetItemSelected(1, true);
             RightClickRows(lines);
             d.reject();
         });
         ui.ExpectPopupMenu(QStringLiteral("删除(&R)"));
         ui.ExpectMessage(QStringLiteral("真的要删除吗？"), fw::IDYES);
         ChooseLedgerSetting(app, frame, QStringLiteral("分录模板..."));
     },
     [](const QVariant&, const QString&, CDaoDatabase* year) {
         return SelectLong(year, QStringLiteral("Select Count(*) From AutCer")) < 3 ? QStringLiteral("删除凭证分录模板记录")
                                                                                  : QString();
     }},
    {"category paste", "102", "从",
     [](const QString& file) {
         GrantLedger(file);
         const QString other = Folder(file) + QStringLiteral("/其他单位/") + QFileInfo(file).fileName();
         CopyYearFile(file, other, 2016);
         CDaoDatabase db;
         EXPECT_TRUE(OpenDatabase(&db, other));
         EXPECT_EQ(InsertVoucherCategory({QStringLiteral("X"), QStringLiteral("现金")}, &db), 1);
         return QVariant(other);
     },
     [](CLxProductApp& app) {
         // As a copy in the other unit's list of categories leaves it.
         PutClipboardRows(VoucherCategoryList::kClipboardFormat, false,
                          QFileInfo(app.GetYearDatabase()->GetName()).absolutePath() + QStringLiteral("/其他单位/")
                              + QFileInfo(app.GetYearDatabase()->GetName()).fileName(),
                          {QStringLiteral("X")});
     },
     [](CLxProductApp& app, CLxMainFrm& frame, lxtest::UiScript& ui) {
         ui.ExpectDialog(VoucherCategoryDialog::IDD, [&](QDialog& d) {
             RightClickRows(static_cast<VoucherCategoryDialog&>(d).List());
             d.reject();
         });
         ui.ExpectPopupMenu(QStringLiteral("粘贴(&P)"));
         ChooseLedgerSetting(app, frame, QStringLiteral("凭证分类设置..."));
     },
     [](const QVariant& other, const QString&, CDaoDatabase* year) {
         return SelectLong(year, QStringLiteral("Select Count(*) From CerCls Where RTrim(CNO)='X'")) > 0
                    ? QStringLiteral("从") + other.toString() + QStringLiteral("粘贴凭证类别：X")
                    : QString();
     },
     // Voucher categories are the extended ledger's: the treasury
     // configurations offer no right to them.
     "tvd"},
    {"year-end transfer", "101", "转账：",
     [](const QString& file) {
         const QString previous = Folder(file) + QStringLiteral("/2015.qkd");
         CopyYearFile(file, previous, 2015);
         CDaoDatabase db;
         EXPECT_TRUE(OpenDatabase(&db, previous));
         EXPECT_EQ(InsertVoucherCategory({QStringLiteral("Y"), QStringLiteral("银行")}, &db), 1);
         EXPECT_TRUE(TemplateDirRecord::InsertEntryTemplate({QStringLiteral("1"), QStringLiteral("提现"), 0}, &db));
         return QVariant();
     },
     {},
     [](CLxProductApp&, CLxMainFrm& frame, lxtest::UiScript& ui) {
         // The categories and the entry templates carried, one group after the other.
         ui.ExpectDialog(IDD_YEAR_END_TRANSFER, [&](QDialog& d) {
             auto& transfer = static_cast<YearEndTransferDialog&>(d);
             transfer.Groups()->SelectItemsByText({QStringLiteral("会计凭证类别"), QStringLiteral("会计分录模板")});
             lxtest::Click(d, fw::IDOK);
             lxtest::Click(d, fw::IDCANCEL);
         });
         ui.ExpectMessage(QStringLiteral("结转完毕！\n已结转：会计凭证类别、会计分录模板"), fw::IDOK);
         ChooseSystem(frame, QStringLiteral("年末转账..."));
     },
     [](const QVariant&, const QString&, CDaoDatabase* year) {
         const bool carried = SelectLong(year, QStringLiteral("Select Count(*) From CerCls")) > 0
                              || SelectLong(year, QStringLiteral("Select Count(*) From AutDir")) > 0;
         return carried ? QStringLiteral("转账：2015到2016") : QString();
     }},
    {"restore", "101", "成功地进行了数据恢复",
     [](const QString&) { return QVariant(); },
     [](CLxProductApp& app) {
         // A backup, then a change the restore takes back.
         const QString folder = QFileInfo(app.GetYearDatabase()->GetName()).absolutePath() + QStringLiteral("/备份");
         QDir().mkpath(folder);
         ASSERT_TRUE(CLxMDBBak(app.GetYearDatabase(), AppBackupSession(app).identity)
                         .SaveToFile(folder + QStringLiteral("/2016_qkd.bak")));
         app.GetYearDatabase()->Execute(QStringLiteral("Update SYSTAB Set NA=?"), dbFailOnError, {kChangedUnit});
     },
     [](CLxProductApp& app, CLxMainFrm& frame, lxtest::UiScript& ui) {
         const QString folder = QFileInfo(app.GetYearDatabase()->GetName()).absolutePath() + QStringLiteral("/备份");
         sessiontest::ExpectRestoreFrom(ui, folder, fw::IDOK);   // then 重新注册
         ui.ExpectMessage(QStringLiteral("数据恢复成功！\n  请退出重新注册。"), fw::IDOK);
         sessiontest::ExpectLogin(ui, QString(), QStringLiteral("101"));
         ChooseSystem(frame, QStringLiteral("数据恢复 ..."));
     },
     [](const QVariant&, const QString&, CDaoDatabase* year) {
         return SelectText(year, QStringLiteral("Select RTrim(NA) From SYSTAB")) != kChangedUnit
                    ? QStringLiteral("成功地进行了数据恢复")
                    : QString();
     }},
    {"year file compaction", "101", "整理数据文件",
     [](const QString& file) {
         CDaoDatabase db;
         EXPECT_TRUE(OpenDatabase(&db, file));
         FreePages(&db, QStringLiteral("SysCsTab Where Cs=7777"),
                   QStringLiteral("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(7777,?,'x','") + QString(200, QLatin1Char('y'))
                       + QStringLiteral("')"));
         db.Close();
         return QVariant(Inode(file));
     },
     {},
     [](CLxProductApp&, CLxMainFrm& frame, lxtest::UiScript& ui) {
         ui.ExpectMessage(fw::IDOK);
         ChooseSystem(frame, QStringLiteral("整理当前年度数据文件"));
     },
     [](const QVariant& inode, const QString& file, CDaoDatabase*) {
         return Inode(file) != inode.toULongLong() ? QStringLiteral("整理数据文件") : QString();
     }},
    {"log file compaction", "101", "整理日志文件",
     [](const QString& file) {
         CDaoDatabase log;
         EXPECT_TRUE(CreateDatabase(&log, LogFile(file)));
         RunInTransaction(&log, [&] { CLxLog::CreateLogTables(&log); });
         FreePages(&log, QStringLiteral("LxLogOp"),
                   QStringLiteral("Insert Into LxLogOp(sOp) Values(Str(?))"));
         log.Close();
         return QVariant(Inode(LogFile(file)));
     },
     {},
     [](CLxProductApp&, CLxMainFrm& frame, lxtest::UiScript& ui) {
         ui.ExpectMessage(fw::IDOK);
         ChooseSystem(frame, QStringLiteral("整理当前年度日志文件"));
     },
     [](const QVariant& inode, const QString& file, CDaoDatabase*) {
         return Inode(LogFile(file)) != inode.toULongLong() ? QStringLiteral("整理日志文件") : QString();
     }},
};

const LoggedOperation* FindOperation(const QString& name)
{
    for (const LoggedOperation& op : kOperations) {
        if (name == QLatin1String(op.name)) {
            return &op;
        }
    }
    return nullptr;
}

TEST(LoggedOperationChild, DISABLED_RunAndDie)
{
    const QString file = qEnvironmentVariable(kFileVar);
    const LoggedOperation* op = FindOperation(qEnvironmentVariable(kOperationVar));
    ASSERT_TRUE(op);
    SetUpChildProgram(file);
    std::unique_ptr<CLxProductApp> app = MakeProductApp(QString::fromLatin1(op->configuration));
    {
        lxtest::UiScript ui;
        sessiontest::ExpectLogin(ui, QString(), QString::fromLatin1(op->opno));
        ASSERT_TRUE(app->InitInstance());
    }
    auto* frame = dynamic_cast<CLxMainFrm*>(app->GetMainWnd());
    ASSERT_TRUE(frame);
    frame->resize(1000, 760);
    frame->show();
    if (op->before) {
        op->before(*app);
    }
    lxtest::UiScript ui;
    DieAt(qEnvironmentVariable(kMomentVar));
    op->run(*app, *frame, ui);
    ADD_FAILURE() << "the operation was not cut off";
}

TEST_F(LoggedWriteKill, AnOperationAndItsLogEntryAreBothThereOrBothAbsentAfterAKill)
{
    struct Case {
        const char* operation;
        const char* moment;
    };
    const Case cases[] = {
        {"voucher delete", "entry"},        {"voucher delete", "commit2"},       {"voucher review", "commit2"},
        {"voucher paste", "commit2"},       {"template lines delete", "entry"},  {"category paste", "entry"},
        {"year-end transfer", "commit2"},   {"restore", "entry"},                {"year file compaction", "entry"},
        {"log file compaction", "entry"},
    };
    // A year file of each configuration, the modules' tables made in it
    // once, as the first login makes them.
    std::map<QString, QString> made{{QStringLiteral("qkd"), yearFile}};
    const QString ledgerFile = QFileInfo(yearFile).absolutePath() + QStringLiteral("-tvd/2016.tvd");
    QDir().mkpath(Folder(ledgerFile));
    QFile::remove(ledgerFile);
    {
        std::unique_ptr<CLxProductApp> maker = MakeProductApp(QStringLiteral("tvd"));
        maker->SetIdentity();
        maker->CreateDataTypes();
        sessiontest::MakeYearFile(*maker, ledgerFile, 2016);
    }
    made[QStringLiteral("tvd")] = ledgerFile;
    for (const auto& [configuration, file] : made) {
        std::unique_ptr<CLxProductApp> app = MakeProductApp(configuration);
        producttest::StartAsBookkeeper<CLxMainFrm>(*app, file);
        producttest::CloseRunningProduct(app, dynamic_cast<CLxMainFrm*>(app->GetMainWnd()));
    }
    ASSERT_FALSE(HasFailure());
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE((QString::fromUtf8(c.operation) + QStringLiteral(", ") + QString::fromLatin1(c.moment)).toStdString());
        const LoggedOperation* op = FindOperation(QString::fromUtf8(c.operation));
        ASSERT_TRUE(op);
        const QString configuration = QString::fromLatin1(op->configuration);
        const QString file =
            QFileInfo(yearFile).absolutePath() + QStringLiteral("-op%1/2016.%2").arg(++n).arg(configuration);
        QDir(Folder(file)).removeRecursively();
        QDir().mkpath(Folder(file));
        ASSERT_TRUE(QFile::copy(made.at(configuration), file));
        const QVariant prepared = op->prepare(file);
        ASSERT_FALSE(HasFatalFailure());

        lxtest::ChildTest child(QStringLiteral("LoggedOperationChild.DISABLED_RunAndDie"),
                                {{QString::fromLatin1(kFileVar), file},
                                 {QString::fromLatin1(kOperationVar), QString::fromUtf8(c.operation)},
                                 {QString::fromLatin1(kMomentVar), QString::fromLatin1(c.moment)}});
        const bool killed = child.Killed();
        if (!killed) {
            child.Passed();   // what it said, for the failure below
        }
        EXPECT_TRUE(killed) << child.Output();

        // The program started again on the file.
        fw::App::SetCommandLineArguments(QStringList{file});
        std::unique_ptr<CLxProductApp> app = MakeProductApp(configuration);
        {
            lxtest::UiScript ui;
            sessiontest::ExpectLogin(ui, QString(), QString::fromLatin1(op->opno));
            ASSERT_TRUE(app->InitInstance());
        }
        const QString expected = op->expected(prepared, file, app->GetYearDatabase());
        QStringList entries;
        for (const auto& entry : lxtest::LogEntries(*app)) {
            if (entry.second.startsWith(QString::fromUtf8(op->entryStart))) {
                entries << entry.second;
            }
        }
        EXPECT_EQ(entries, expected.isEmpty() ? QStringList() : QStringList{expected});
        producttest::CloseRunningProduct(app, dynamic_cast<CLxMainFrm*>(app->GetMainWnd()));
    }
}


void LogInAgain(CLxMainFrm& frame, const QString& file, const QString& opno)
{
    lxtest::UiScript ui;
    sessiontest::ExpectLogin(ui, file, opno);
    ASSERT_TRUE(menutest::Choose(frame.menuBar(), {QStringLiteral("文件(&F)"), QStringLiteral("操作环境注册 ...")}));
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
}

int Logged(CLxProductApp& app, const QString& text)
{
    int n = 0;
    for (const auto& entry : lxtest::LogEntries(app)) {
        n += entry.second == text ? 1 : 0;
    }
    return n;
}

// A log that another program holds beyond the lock wait never stops a
// login: the entries the year file keeps for it wait for the next one.
TEST_F(LoggedWriteKill, ALogHeldByAnotherProgramLeavesTheKeptEntriesForTheNextLogin)
{
    std::unique_ptr<CLxProductApp> app = MakeProductApp(QStringLiteral("qkd"));
    auto* frame = producttest::StartAsBookkeeper<CLxMainFrm>(*app, yearFile);
    ASSERT_TRUE(frame);
    // As a program cut off between its two commits leaves it.
    app->GetYearDatabase()->Execute(CLxLog::OwedTable().InsertSql(), dbFailOnError,
                                    {app->GetLog().m_nTask, app->GetOperEnv().GetOperatorText(), CLxLog::GetLogTime(), 2,
                                     QStringLiteral("等候的记录")});
    const auto kept = [&] { return CLxLog::OwedTable().Count(app->GetYearDatabase(), Condition()); };
    {
        // The other program has written to the log and not committed.
        CDaoWorkspace workspace;
        CDaoDatabase other;
        other.m_pWorkspace = &workspace;
        ASSERT_TRUE(OpenDatabase(&other, app->GetLogDatabase().GetName()));
        DbTransaction held(&other);
        other.Execute(QStringLiteral("Insert Into LxLogOp(sOp) Values('别的程序')"), dbFailOnError);
        const int wait = LockWaitLimit();
        SetLockWaitLimit(50);
        LogInAgain(*frame, QString(), QStringLiteral("102"));
        SetLockWaitLimit(wait);
        ASSERT_TRUE(app->GetYearDatabase() && app->GetYearDatabase()->IsOpen());
        EXPECT_EQ(kept(), 1);
    }
    LogInAgain(*frame, QString(), QStringLiteral("102"));
    EXPECT_EQ(kept(), 0);
    EXPECT_EQ(Logged(*app, QStringLiteral("等候的记录")), 1);
    producttest::CloseRunningProduct(app, frame);
}

// A new year file is put in place by a rename, which no transaction takes
// in: it keeps the entry of its making itself, and its own log gets it at
// the file's first login, under that session's task.
TEST_F(LoggedWriteKill, ANewYearFileBringsTheEntryOfItsMakingToItsOwnLog)
{
    const QString made = Folder(yearFile) + QStringLiteral("/2017.qkd");
    QFile::remove(made);
    QFile::remove(Folder(yearFile) + QStringLiteral("/2017_qkd.slg"));
    std::unique_ptr<CLxProductApp> app = MakeProductApp(QStringLiteral("qkd"));
    CLxMainFrm* frame = nullptr;
    {
        lxtest::UiScript login;
        sessiontest::ExpectLogin(login, yearFile, QStringLiteral("101"));
        ASSERT_TRUE(app->InitInstance());
        frame = dynamic_cast<CLxMainFrm*>(app->GetMainWnd());
        ASSERT_TRUE(frame);
    }
    {
        lxtest::UiScript ui;
        sessiontest::ExpectNewYearFile(ui, QStringLiteral("2017"));
        ui.ExpectMessage(fw::IDYES);
        ui.ExpectMessage(QStringLiteral("年度文件“%1” 创建成功！\n\n要执行2016─→2017年数据结转吗？").arg(made), fw::IDNO);
        ChooseSystem(*frame, QStringLiteral("建立新年度数据文件 ..."));
        EXPECT_TRUE(ui.Done());
    }
    ASSERT_TRUE(QFileInfo(made).isFile());
    LogInAgain(*frame, made, QStringLiteral("101"));
    ASSERT_EQ(QFileInfo(app->GetYearDatabase()->GetName()), QFileInfo(made));
    const QString text = QStringLiteral("建立年数据文件：2017");
    EXPECT_EQ(Logged(*app, text), 1);
    EXPECT_EQ(SelectLong(&app->GetLogDatabase(), QStringLiteral("Select Max(nTask) From LxLog Where RTrim(sNote)=?"), {text}),
              app->GetLog().m_nTask);
    EXPECT_EQ(SelectText(&app->GetLogDatabase(), QStringLiteral("Select RTrim(sOp) From LxLog Where RTrim(sNote)=?"),
                         {text}),
              app->GetOperEnv().GetOperatorText());
    producttest::CloseRunningProduct(app, frame);
}

} // namespace
