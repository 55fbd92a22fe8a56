// The commands of the modules' settings menus that the product application
// handles: each is enabled by its right and opens its dialog on the
// session's year file; the variable table of the entry templates and the
// copy of the open data file, reached through the real program's menus.
#include "app/CLxqkApp.h"
#include "app/DataFileCopy.h"
#include "app/PendingDialog.h"
#include "budget/DocNumberWordDialog.h"
#include "budget/IndicatorDocPageSetupDialog.h"
#include "core/DatabaseAccess.h"
#include "core/DateText.h"
#include "core/ParamRec.h"
#include "core/SystemFolders.h"
#include "ledger/AccountEditDialog.h"
#include "ledger/AccountListDialog.h"
#include "ledger/MonthCloseDialog.h"
#include "ledger/VoucherCategoryDialog.h"
#include "assets/DepreciationVoucherDialog.h"
#include "treasury/AccountKindListDialog.h"
#include "treasury/BankAccountListDialog.h"
#include "fiscal/DimItemListDialog.h"
#include "multidim/CCkDataFileDlg.h"
#include "multidim/CCkType.h"
#include "multidim/DimBookOpenDialog.h"
#include "multidim/DimConvertDialog.h"
#include "multidim/DimStructListDialog.h"
#include "multidim/UnitExchange.h"
#include "vouchers/EntryTemplateDialog.h"
#include "platform/RegistryStore.h"
#include "platform/fw/CmdTarget.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/SqlQuote.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "platform/PasswordHash.h"
#include "platform/jet/CDaoRecordset.h"
#include "platform/jet/DaoTypes.h"
#include "platform/jet/DatabaseFiles.h"
#include "shell/CLxMainFrm.h"
#include "shell/CLxTemplateBox.h"
#include "shell/COperEnv.h"
#include "shell/VariableDialog.h"
#include "shell/VariableTableDialog.h"
#include "tests/app/MenuDriver.h"
#include "tests/app/ProductFixture.h"
#include "tests/common/Controls.h"
#include "tests/common/FixedClock.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestFiles.h"
#include "tests/common/UiScript.h"
#include "tests/shell/LogEntries.h"
#include "tests/shell/SessionTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

namespace {

class SettingsCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterProgramResources();
        const QString folder = lxtest::MakeTempDir(QStringLiteral("settings"));
        RegistryStore::SetFilePath(folder + QStringLiteral("/registry.reg"));
        app.SetIdentity();
        app.CreateDataTypes();
        const QString path = folder + QStringLiteral("/2016.qkd");
        ASSERT_TRUE(CreateDatabase(&year, path));
        app.CreateSystemTables(&year);
        app.InsertInitialRows(&year, 2016);
        // A new file is left open exclusively; the session opens it shared.
        year.Close();
        ASSERT_TRUE(OpenDatabase(&year, path));
        app.GetOperEnv().SetFilePath(path);
        app.GetOperEnv().SetYear(2016);
    }
    void TearDown() override
    {
        year.Close();
        RegistryStore::SetFilePath(QString());
    }

    void Grant(const QStringList& rights)
    {
        year.Execute(QStringLiteral("Delete From PWR Where OPNO='102'"));
        for (const QString& right : rights) {
            year.Execute(QStringLiteral("Insert Into PWR(OPNO,PWR) Values('102',%1)").arg(SqlQuote(right)));
        }
        app.GetOperEnv().SetOperator(QStringLiteral("102"), QStringLiteral("张三"));
        app.GetOperEnv().LoadRights();
    }

    CLxqkApp app;
    CDaoDatabase& year = *app.GetOperEnv().GetDatabase();
};

TEST_F(SettingsCommands, EachCommandNeedsItsRightAndOpensItsDialog)
{
    const struct {
        int command;
        const char* right;
        int dialog;
    } cases[] = {
        {ID_VOUCHER_CATEGORIES, "0120", VoucherCategoryDialog::IDD},
        {ID_MONTH_CLOSE, "0119", MonthCloseDialog::IDD},
        {ID_ENTRY_TEMPLATES, "0121", EntryTemplateDialog::IDD},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        Grant({QStringLiteral("0101")});
        EXPECT_FALSE(fw::QueryCommand(&app, c.command).enabled);
        Grant({QString::fromLatin1(c.right)});
        EXPECT_TRUE(fw::QueryCommand(&app, c.command).enabled);
        lxtest::UiScript ui;
        ui.ExpectDialog(c.dialog, [](QDialog& d) { d.reject(); });
        EXPECT_TRUE(fw::ExecuteCommand(&app, c.command));
    }
}

// Every row of every table of a database file, table by table, each row
// as its values joined by "|", in a fixed order.
QStringList DumpTables(CDaoDatabase* db)
{
    QStringList names;
    for (int i = 0; i < db->GetTableDefCount(); ++i) {
        CDaoTableDefInfo info;
        db->GetTableDefInfo(i, info);
        names << info.m_strName;
    }
    names.sort(Qt::CaseInsensitive);
    QStringList out;
    for (const QString& name : names) {
        CDaoRecordset set(db);
        set.Open(dbOpenSnapshot, QStringLiteral("Select * From [%1]").arg(name));
        QStringList rows;
        while (!set.IsEOF()) {
            QStringList values;
            for (int c = 0; c < set.GetFieldCount(); ++c) {
                const QVariant v = set.GetFieldValue(c);
                values << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            }
            rows << values.join(QLatin1Char('|'));
            set.MoveNext();
        }
        rows.sort();
        out << name + QStringLiteral(": ") + QString::number(rows.size());
        out << rows;
    }
    return out;
}

// The files of a folder other than the ones named.
QStringList OtherFiles(const QString& folder, const QStringList& known)
{
    QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : known) {
        files.removeAll(name);
    }
    return files;
}

const QString kSettings = QStringLiteral("设置(&S)");
const QString kCopyFilter = QStringLiteral("Quorel预算外资金管理数据文件(*.qkd)|*.qkd||");
const QString kUnit = QStringLiteral("××单位");

// The real program logged in as operator 102 on a new year file, the
// treasury tab chosen so that its settings menu is the main menu's second.
class SettingsMenus : public producttest::ProductFixture {
protected:
    SettingsMenus() : ProductFixture(QStringLiteral("设置单位"), true) {}

    void SetUp() override
    {
        ProductFixture::SetUp();
        PendingDialog::ClearLast();
        app = std::make_unique<CLxqkApp>();
        {
            lxtest::UiScript ui;
            sessiontest::ExpectLogin(ui, yearFile, QStringLiteral("102"));
            ASSERT_TRUE(app->InitInstance());
        }
        frame = dynamic_cast<CLxMainFrm*>(app->GetMainWnd());
        ASSERT_TRUE(frame);
        frame->resize(1000, 760);
        frame->TemplateBox()->Tabs()->setCurrentIndex(0);
    }
    void TearDown() override
    {
        producttest::CloseRunningProduct(app, frame);
        ProductFixture::TearDown();
    }

    CDaoDatabase* Year() { return app->GetOperEnv().GetDatabase(); }

    // Operator 102 holds exactly these rights. The commands of every
    // configuration are tried in this one program, whose session therefore
    // offers whatever is granted.
    void Grant(const QStringList& rights)
    {
        Year()->Execute(QStringLiteral("Delete From PWR Where OPNO='102'"));
        for (const QString& right : rights) {
            Year()->Execute(QStringLiteral("Insert Into PWR(OPNO,PWR) Values('102',%1)").arg(SqlQuote(right)));
        }
        app->GetOperEnv().SetOfferedRights(rights);
        app->GetOperEnv().LoadRights();
    }
    bool Choose(const QString& caption) { return menutest::Choose(frame->menuBar(), {kSettings, caption}); }
    bool Enabled(const QString& caption)
    {
        QAction* action = menutest::FindItem(frame->menuBar(), {kSettings, caption});
        EXPECT_TRUE(action) << caption.toStdString();
        return action && action->isEnabled();
    }
    QString StoredTarget() { return ParamRec(Year()).GetValue(9006, 60); }

    std::unique_ptr<CLxqkApp> app;
    CLxMainFrm* frame = nullptr;
};

const QStringList kAllRights = {"0112", "0119", "0120", "0121", "0123", "0131", "0116", "0140", "0141", "1271"};

TEST_F(SettingsMenus, EachCommandOpensItsDialogWithItsArguments)
{
    Grant(kAllRights);
    // Dialogs of this build: the check sees the dialog the command runs.
    // Commands of menus this product does not show (empty caption) are sent
    // as their menus send them.
    struct Built {
        QString caption;
        int dialog;
        std::function<void(QDialog&)> check;
        int id = 0;
    };
    auto accountMode = [](bool opening) {
        return [opening](QDialog& d) {
            auto* list = dynamic_cast<AccountListDialog*>(&d);
            ASSERT_TRUE(list);
            EXPECT_EQ(list->OpeningMode(), opening);
            EXPECT_FALSE(list->QueryMode());
        };
    };
    const Built built[] = {
        {QStringLiteral("会计科目 ..."), AccountListDialog::IDD, accountMode(false)},
        {QStringLiteral("年初科目余额..."), AccountListDialog::IDD, accountMode(true)},
        {QStringLiteral("凭证分类设置..."), VoucherCategoryDialog::IDD, [](QDialog& d) {
             EXPECT_TRUE(dynamic_cast<VoucherCategoryDialog*>(&d));
         }},
        {QStringLiteral("分录模板..."), EntryTemplateDialog::IDD, [](QDialog& d) {
             EXPECT_TRUE(dynamic_cast<EntryTemplateDialog*>(&d));
         }},
        {QStringLiteral("分录模板变量表..."), IDD_VARIABLE_TABLE, [](QDialog& d) {
             EXPECT_TRUE(dynamic_cast<VariableTableDialog*>(&d));
         }},
        {QStringLiteral("结账..."), MonthCloseDialog::IDD, [](QDialog& d) {
             EXPECT_TRUE(dynamic_cast<MonthCloseDialog*>(&d));
             // The month shown is one of the logged-in year file's.
             EXPECT_EQ(lxtest::Control<QLabel>(d, MonthCloseDialog::IDC_CLOSE_MONTH)->text(),
                       QStringLiteral("2016 年 01 月"));
         }},
        {QStringLiteral("设置银行账户 ..."), BankAccountListDialog::IDD, [](QDialog& d) {
             EXPECT_TRUE(dynamic_cast<BankAccountListDialog*>(&d));
         }},
        {QStringLiteral("设置子目结构 ..."), AccountKindListDialog::IDD, [](QDialog& d) {
             EXPECT_TRUE(dynamic_cast<AccountKindListDialog*>(&d));
         }},
        {QString(), VoucherDialog::IDD, [](QDialog& d) {
             EXPECT_TRUE(dynamic_cast<DepreciationVoucherDialog*>(&d));
         }, ID_DEPRECIATION},
        {QString(), DocNumberWordDialog::IDD, [](QDialog& d) {
             EXPECT_TRUE(dynamic_cast<DocNumberWordDialog*>(&d));
         }, ID_DOC_NUMBER_WORDS},
        {QString(), IndicatorDocPageSetupDialog::IDD, [](QDialog& d) {
             EXPECT_TRUE(dynamic_cast<IndicatorDocPageSetupDialog*>(&d));
         }, ID_INDICATOR_PAGE_SETUP},
        {QStringLiteral("子目 ..."), DimItemListDialog::IDD, [](QDialog& d) {
             auto* list = dynamic_cast<DimItemListDialog*>(&d);
             ASSERT_TRUE(list);
             EXPECT_EQ(list->Group(), 0);
             EXPECT_EQ(list->SelectionModeValue(), 0);
             EXPECT_FALSE(list->UnitMode());
             EXPECT_TRUE(lxtest::Control<QComboBox>(d, DimItemListDialog::IDC_GROUP)->isEnabled());
         }},
        {QStringLiteral("数据汇总 ..."), DimItemListDialog::IDD, [](QDialog& d) {
             auto* list = dynamic_cast<DimItemListDialog*>(&d);
             ASSERT_TRUE(list);
             EXPECT_EQ(list->Group(), 9);
             EXPECT_EQ(list->SelectionModeValue(), 0);
             EXPECT_TRUE(list->UnitMode());
             EXPECT_FALSE(lxtest::Control<QComboBox>(d, DimItemListDialog::IDC_GROUP)->isEnabled());
         }},
    };
    for (const Built& c : built) {
        SCOPED_TRACE(c.caption.toStdString());
        lxtest::UiScript ui;
        ui.ExpectDialog(c.dialog, [&](QDialog& d) {
            c.check(d);
            d.reject();
        });
        if (c.caption.isEmpty()) {
            EXPECT_TRUE(app->QueryCommand(c.id).enabled);
            EXPECT_TRUE(app->ExecuteCommand(c.id));
        } else {
            EXPECT_TRUE(Choose(c.caption));
        }
    }
    // Built dialogs of commands this product's menus do not show: sent as their menus send them.
    struct BuiltSent {
        int id;
        int dialog;
        std::function<void(QDialog&)> check;
    };
    auto convertMode = [](int mode, const char* title) {
        return [mode, title](QDialog& d) {
            ASSERT_TRUE(dynamic_cast<DimConvertDialog*>(&d));
            EXPECT_EQ(d.windowTitle(), QString::fromUtf8(title)) << mode;
        };
    };
    const BuiltSent builtSent[] = {
        {ID_DIM_STRUCTURE, DimStructListDialog::IDD, [](QDialog& d) {
             auto* list = dynamic_cast<DimStructListDialog*>(&d);
             ASSERT_TRUE(list);
             EXPECT_TRUE(list->ChosenCode().isEmpty());
         }},
        {ID_DIM_CONVERT, DimConvertDialog::IDD, convertMode(0, "将会计科目的子目多维子目化")},
        {ID_DIM_UNDO, DimConvertDialog::IDD, convertMode(1, "撤销多维子目核算模式")},
    };
    for (const BuiltSent& c : builtSent) {
        SCOPED_TRACE(c.id);
        lxtest::UiScript ui;
        ui.ExpectDialog(c.dialog, [&](QDialog& d) {
            c.check(d);
            d.reject();
        });
        EXPECT_TRUE(app->QueryCommand(c.id).enabled);
        EXPECT_TRUE(app->ExecuteCommand(c.id));
    }

    // The income file a higher unit provides (menu 321 of the other
    // editions): this edition's roles hold none of the accounts the wizard
    // books to, and it names them all before it asks for a file (the file
    // dialog of a treasury edition: TreasuryConfigurationScenario).
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("未设置预算与上级往来会计科目！\n未设置基金与上级往来会计科目！\n"
                                        "未设置一般预算收入会计科目！\n未设置基金预算收入会计科目！"),
                         fw::IDOK);
        EXPECT_TRUE(app->QueryCommand(ID_LOAD_INCOME_DATA).enabled);
        EXPECT_TRUE(app->ExecuteCommand(ID_LOAD_INCOME_DATA));
        EXPECT_TRUE(ui.Done());
    }
    EXPECT_EQ(NowText(QStringLiteral("%m")).size(), 2);
}

TEST_F(SettingsMenus, TheSubAccountDataCommandsOpenTheirDialogs)
{
    Grant(kAllRights);
    // Opening balances by item: the book-open dialog in its entry mode; Cancel ends the loop.
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(DimBookOpenDialog::IDD, [](QDialog& d) {
            EXPECT_TRUE(dynamic_cast<DimOpeningBalanceDialog*>(&d));
            d.reject();
        });
        EXPECT_TRUE(Choose(QStringLiteral("录入子目期初余额 ...")));
    }
    // A load starts with no file named.
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(CCkDataFileDlg::IDD, [this](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), app->LedgerModule()->GetExchangeTitle(true));
            EXPECT_TRUE(lxtest::Control<QLineEdit>(d, CCkDataFileDlg::IDC_FILE)->text().isEmpty());
            d.reject();
        });
        EXPECT_TRUE(Choose(QStringLiteral("载入报表 ...")));
    }
    // An export without the unit's own code asks first: No ends it, Yes
    // opens the dialog with the unit's file of this month proposed.
    app->GetOperEnv().SetIdentCode(QString());
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDNO);
        EXPECT_TRUE(Choose(QStringLiteral("报出报表 ...")));
    }
    {
        QString description;
        QString extension;
        app->LedgerModule()->GetExchangeFileType(description, extension);
        lxtest::FixedClock clock(QDate(2017, 9, 30));
        const QString name = ExchangeFileDefaultName(app->GetOperEnv().GetUnitName(), QStringLiteral("09"), extension);
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDYES);
        ui.ExpectDialog(CCkDataFileDlg::IDD, [&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), app->LedgerModule()->GetExchangeTitle(false));
            EXPECT_TRUE(lxtest::Control<QLineEdit>(d, CCkDataFileDlg::IDC_FILE)->text().endsWith(name));
            d.reject();
        });
        EXPECT_TRUE(Choose(QStringLiteral("报出报表 ...")));
    }
}

TEST_F(SettingsMenus, EachCommandIsEnabledByItsRight)
{
    // Without 0112 the opening balances are grey, the chart of accounts is not.
    QStringList rights = kAllRights;
    rights.removeAll(QStringLiteral("0112"));
    Grant(rights);
    EXPECT_FALSE(Enabled(QStringLiteral("年初科目余额...")));
    EXPECT_FALSE(Enabled(QStringLiteral("录入子目期初余额 ...")));
    EXPECT_TRUE(Enabled(QStringLiteral("会计科目 ...")));
    EXPECT_TRUE(Enabled(QStringLiteral("子目 ...")));

    // Each right enables its commands and no other right does.
    const struct {
        int id;
        const char* right;
    } cases[] = {
        {ID_OPENING_BALANCES, "0112"},   {ID_VOUCHER_CATEGORIES, "0120"}, {ID_ENTRY_TEMPLATES, "0121"},
        {ID_VARIABLE_TABLE, "0123"},     {ID_MONTH_CLOSE, "0119"},        {ID_DEPRECIATION, "0131"},
        {ID_DIM_OPENING_BALANCES, "0112"}, {ID_DIM_CONVERT, "0140"},      {ID_DIM_UNDO, "0140"},
        {ID_EXPORT_REPORT_DATA, "0141"}, {ID_LOAD_REPORT_DATA, "0141"},   {ID_DATA_SUMMATION, "0141"},
        {ID_LOAD_INCOME_DATA, "0116"},   {ID_COPY_DATA_FILE, "1271"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        QStringList others = kAllRights;
        others.removeAll(QString::fromLatin1(c.right));
        Grant(others);
        EXPECT_FALSE(app->QueryCommand(c.id).enabled);
        lxtest::UiScript ui;
        EXPECT_FALSE(app->ExecuteCommand(c.id));
        Grant({QString::fromLatin1(c.right)});
        EXPECT_TRUE(app->QueryCommand(c.id).enabled);
    }
    Grant({});
    for (const int id : {ID_ACCOUNTS, ID_DIM_ITEMS, ID_DIM_STRUCTURE, ID_DOC_NUMBER_WORDS, ID_ACCOUNT_KINDS,
                         ID_BANK_ACCOUNTS, ID_INDICATOR_PAGE_SETUP}) {
        EXPECT_TRUE(app->QueryCommand(id).enabled) << id;
    }
}

TEST_F(SettingsMenus, TheUnitExchangeCommandsWaitTillNoDocumentWindowIsOpen)
{
    Grant(kAllRights);
    for (const QString& caption : {QStringLiteral("报出报表 ..."), QStringLiteral("载入报表 ..."), QStringLiteral("数据汇总 ...")}) {
        EXPECT_TRUE(Enabled(caption)) << caption.toStdString();
    }
    // A new report opens a document window.
    frame->TemplateBox()->Tabs()->setCurrentIndex(1);
    ASSERT_TRUE(menutest::Choose(frame->menuBar(), {QStringLiteral("文件(&F)"), QStringLiteral("新建(&N)")}));
    ASSERT_TRUE(frame->MDIGetActive());
    frame->TemplateBox()->Tabs()->setCurrentIndex(0);
    {
        // Sent as by a key: nothing happens, no dialog and no message.
        lxtest::UiScript ui;
        for (const int id : {ID_EXPORT_REPORT_DATA, ID_LOAD_REPORT_DATA, ID_DATA_SUMMATION}) {
            EXPECT_FALSE(app->QueryCommand(id).enabled) << id;
            EXPECT_FALSE(app->ExecuteCommand(id)) << id;
        }
        EXPECT_TRUE(ui.Messages().isEmpty());
    }
    // The other settings commands stay as they were.
    EXPECT_TRUE(app->QueryCommand(ID_DIM_ITEMS).enabled);
    app->CloseAllDocuments(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    ASSERT_FALSE(frame->MDIGetActive());
    EXPECT_TRUE(Enabled(QStringLiteral("报出报表 ...")));
}

// The unit's name is the user's text: a proposed file named after it keeps
// no path of it, so the dialog never proposes a file in another folder.
TEST_F(SettingsMenus, AFileNamedAfterTheUnitKeepsNoPathOfItsName)
{
    Grant(kAllRights);
    // As the year-file information dialog stores them.
    Year()->Execute(QStringLiteral("Update SYSTAB Set NA=?,AN='01'"), dbFailOnError, {QStringLiteral("教育局/财务科")});
    app->GetOperEnv().GetUnitName(true);
    QString description;
    QString extension;
    app->LedgerModule()->GetExchangeFileType(description, extension);
    lxtest::FixedClock clock(QDate(2017, 9, 30));
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(CCkDataFileDlg::IDD, [&](QDialog& d) {
            EXPECT_EQ(lxtest::Control<QLineEdit>(d, CCkDataFileDlg::IDC_FILE)->text(),
                      QStringLiteral("教育局_财务科_09.%1").arg(extension));
            d.reject();
        });
        EXPECT_TRUE(Choose(QStringLiteral("报出报表 ...")));
        EXPECT_TRUE(ui.Done());
    }
    {
        lxtest::UiScript ui;
        ui.ExpectFileDialog([&](fw::FileDialogRequest& r) {
            EXPECT_EQ(r.fileName, QStringLiteral("教育局_财务科.qkd"));
            return false;
        });
        ASSERT_TRUE(app->ExecuteCommand(ID_COPY_DATA_FILE));
        EXPECT_TRUE(ui.Done());
    }
}

// The variables of the entry templates as stored.
QStringList EntryVariables(CDaoDatabase* db)
{
    VarSet set;
    set.nSoft = 1;
    set.Load(db);
    QStringList out;
    for (int i = 0; i < set.GetSize(); ++i) {
        out << set.GetAt(i).m_name + QLatin1Char('=') + set.GetAt(i).m_expression;
    }
    return out;
}

TEST_F(SettingsMenus, TheVariableTableIsSavedAndLoggedOnlyWhenItChanged)
{
    Grant(kAllRights);
    const QStringList before = EntryVariables(Year());
    const auto logBefore = lxtest::LogEntries(*app);
    const QString choice = QStringLiteral("分录模板变量表...");
    {
        // OK without a change, and Cancel after one.
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_VARIABLE_TABLE, [](QDialog& d) { lxtest::Click(d, fw::IDOK); });
        ASSERT_TRUE(Choose(choice));
        ui.ExpectDialog(IDD_VARIABLE_TABLE, [](QDialog& d) { lxtest::Click(d, VariableTableDialog::IDC_VARIABLE_NEW); d.reject(); })
            .ExpectDialog(IDD_VARIABLE, [](QDialog& v) {
                lxtest::Edit(v, VariableDialog::IDC_NAME)->setText(QStringLiteral("#k"));
                lxtest::Edit(v, VariableDialog::IDC_EXPRESSION)->setText(QStringLiteral("1"));
                lxtest::Click(v, VariableDialog::IDC_CONFIRM);
            });
        ASSERT_TRUE(Choose(choice));
    }
    EXPECT_EQ(EntryVariables(Year()), before);
    EXPECT_EQ(lxtest::LogEntries(*app), logBefore);

    {
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_VARIABLE_TABLE, [](QDialog& d) {
              lxtest::Click(d, VariableTableDialog::IDC_VARIABLE_NEW);
              lxtest::Click(d, fw::IDOK);
          })
            .ExpectDialog(IDD_VARIABLE, [](QDialog& v) {
                lxtest::Edit(v, VariableDialog::IDC_NAME)->setText(QStringLiteral("#rate"));
                lxtest::Edit(v, VariableDialog::IDC_EXPRESSION)->setText(QStringLiteral("0.05"));
                lxtest::Control<QRadioButton>(v, VariableDialog::IDC_NUMBER)->setChecked(true);
                lxtest::Click(v, VariableDialog::IDC_CONFIRM);
            });
        ASSERT_TRUE(Choose(choice));
    }
    EXPECT_EQ(EntryVariables(Year()), QStringList(before) << QStringLiteral("#rate=0.05"));
    auto logAfter = lxtest::LogEntries(*app);
    ASSERT_EQ(logAfter.size(), logBefore.size() + 1);
    EXPECT_EQ(logAfter.last(), qMakePair(107, QStringLiteral("修改分录模板变量表")));
}


// A new unit's first day: accounts and balances set up through the menus,
// the variable table changed, the data file copied twice, the copy opened
// as an account set by the same operator, and a copy declined on an
// existing target.
TEST_F(SettingsMenus, ANewUnitSetsUpItsBooksAndCopiesItsDataFile)
{
    // The unit's book-keeper: the accounts to maintain besides the settings.
    Grant(QStringList(kAllRights) << QStringLiteral("0111"));
    Year()->Execute(QStringLiteral("Update OPR Set PSD=%1 Where OPNO='102'").arg(SqlQuote(HashPassword(QStringLiteral("abc123")))));
    {
        lxtest::UiScript ui;
        // The chart: two accounts.
        ui.ExpectDialog(AccountListDialog::IDD, [&ui](QDialog& d) {
            ui.ExpectDialog(AccountEditDialog::IDD, [](QDialog& e) {
                  lxtest::Edit(e, AccountEditDialog::IDC_CODE)->setText(QStringLiteral("101"));
                  lxtest::Edit(e, AccountEditDialog::IDC_NAME)->setText(QStringLiteral("现金"));
                  lxtest::Click(e, fw::IDOK);
              })
                .ExpectDialog(AccountEditDialog::IDD, [](QDialog& e) {
                    lxtest::Edit(e, AccountEditDialog::IDC_CODE)->setText(QStringLiteral("102"));
                    lxtest::Edit(e, AccountEditDialog::IDC_NAME)->setText(QStringLiteral("银行存款"));
                    lxtest::Click(e, fw::IDOK);
                })
                .ExpectDialog(AccountEditDialog::IDD, [](QDialog& e) { e.reject(); });
            lxtest::Click(d, AccountListDialog::IDC_NEW);
            d.reject();
        });
        ASSERT_TRUE(Choose(QStringLiteral("会计科目 ...")));
        // The opening balance of the cash account.
        ui.ExpectDialog(AccountListDialog::IDD, [&ui](QDialog& d) {
            auto& list = static_cast<AccountListDialog&>(d);
            list.CodeList().SelectItemsByText({QStringLiteral("101")});
            ui.ExpectDialog(AccountEditDialog::IDD, [](QDialog& e) {
                lxtest::Edit(e, AccountEditDialog::IDC_AMOUNT)->setText(QStringLiteral("1500"));
                lxtest::Click(e, fw::IDOK);
            });
            list.OnOK();
            d.reject();
        });
        ASSERT_TRUE(Choose(QStringLiteral("年初科目余额...")));
        // A variable of the entry templates.
        ui.ExpectDialog(IDD_VARIABLE_TABLE, [](QDialog& d) {
              lxtest::Click(d, VariableTableDialog::IDC_VARIABLE_NEW);
              lxtest::Click(d, fw::IDOK);
          })
            .ExpectDialog(IDD_VARIABLE, [](QDialog& v) {
                lxtest::Edit(v, VariableDialog::IDC_NAME)->setText(QStringLiteral("#rate"));
                lxtest::Edit(v, VariableDialog::IDC_EXPRESSION)->setText(QStringLiteral("0.05"));
                lxtest::Click(v, VariableDialog::IDC_CONFIRM);
            });
        ASSERT_TRUE(Choose(QStringLiteral("分录模板变量表...")));
    }
    ASSERT_EQ(SelectLong(Year(), QStringLiteral("Select Count(*) From Subt")), 2);
    ASSERT_EQ(SelectLong(Year(), QStringLiteral("Select Count(*) From P0 Where KNO='101'")), 1);

    // The first copy proposes the unit's name with nothing stored; the
    // folder's name holds an apostrophe.
    const QString away = root + QStringLiteral("/外存 o'k");
    QDir().mkpath(away);
    const QString first = away + QStringLiteral("/2016.qkd");
    const QString workingFolder = QDir::currentPath();
    {
        lxtest::UiScript ui;
        ui.ExpectFileDialog([&](fw::FileDialogRequest& r) {
            EXPECT_FALSE(r.open);
            EXPECT_EQ(r.fileName, kUnit + QStringLiteral(".qkd"));
            EXPECT_EQ(r.defaultExt, QStringLiteral("qkd"));
            EXPECT_EQ(r.filter, kCopyFilter);
            EXPECT_EQ(r.flags, unsigned(fw::OFN_HIDEREADONLY | fw::OFN_OVERWRITEPROMPT));
            r.fileName = first;
            return true;
        });
        // It ends telling where the copy went.
        ui.ExpectMessage(QStringLiteral("数据文件已拷贝到“%1”。").arg(first), fw::IDOK);
        ASSERT_TRUE(app->ExecuteCommand(ID_COPY_DATA_FILE));
    }
    EXPECT_EQ(StoredTarget(), first);
    EXPECT_TRUE(QFileInfo::exists(first));
    EXPECT_EQ(OtherFiles(away, {QStringLiteral("2016.qkd")}), QStringList());

    EXPECT_EQ(QDir::currentPath(), workingFolder) << "the process's folder never changes";

    // The second proposes the first target's folder; this copy is an
    // account set of the data root.
    const QString copy = DefaultDataFolder() + QStringLiteral("/拷贝单位/2016.qkd");
    QDir().mkpath(QFileInfo(copy).path());
    {
        lxtest::UiScript ui;
        ui.ExpectFileDialog([&](fw::FileDialogRequest& r) {
            EXPECT_EQ(r.fileName, away + QStringLiteral("/") + kUnit + QStringLiteral(".qkd"));
            EXPECT_EQ(r.initialDir, away + QStringLiteral("/"));
            r.fileName = copy;
            return true;
        });
        ui.ExpectMessage(QStringLiteral("数据文件已拷贝到“%1”。").arg(copy), fw::IDOK);
        ASSERT_TRUE(app->ExecuteCommand(ID_COPY_DATA_FILE));
    }
    EXPECT_EQ(StoredTarget(), copy);
    const QStringList original = DumpTables(Year());
    {
        CDaoDatabase copied;
        ASSERT_TRUE(OpenDatabase(&copied, copy));
        EXPECT_EQ(DumpTables(&copied), original);
    }

    // A copy declined at the overwrite question leaves the target as it was.
    const QByteArray firstBytes = lxtest::FileDigest(first);
    {
        lxtest::UiScript ui;
        ui.ExpectFileDialog([&](fw::FileDialogRequest& r) {
            EXPECT_TRUE(r.flags & fw::OFN_OVERWRITEPROMPT);
            EXPECT_EQ(r.fileName, QFileInfo(copy).path() + QStringLiteral("/") + kUnit + QStringLiteral(".qkd"));
            // The user picks the first target, answers No and closes the dialog.
            return false;
        });
        ASSERT_TRUE(app->ExecuteCommand(ID_COPY_DATA_FILE));
    }
    EXPECT_EQ(lxtest::FileDigest(first), firstBytes);
    EXPECT_EQ(StoredTarget(), copy);

    // The copy opens as an account set for the same operator and password.
    {
        lxtest::UiScript ui;
        sessiontest::ExpectLogin(ui, copy, QStringLiteral("102"), QStringLiteral("abc123"));
        ASSERT_TRUE(menutest::Choose(frame->menuBar(), {QStringLiteral("文件(&F)"), QStringLiteral("操作环境注册 ...")}));
    }
    EXPECT_EQ(QFileInfo(app->GetOperEnv().GetFilePath()).canonicalFilePath(), QFileInfo(copy).canonicalFilePath());
    EXPECT_EQ(app->GetOperEnv().GetOperatorNo(), QStringLiteral("102"));
    EXPECT_EQ(EntryVariables(Year()), QStringList{QStringLiteral("#rate=0.05")});
}

TEST_F(SettingsMenus, ACopyOntoAnExistingTargetReplacesItAfterYes)
{
    Grant(kAllRights);
    const QString target = root + QStringLiteral("/2016.qkd");
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older copy");
    }
    {
        lxtest::UiScript ui;
        ui.ExpectFileDialog([&](fw::FileDialogRequest& r) {
            r.fileName = target;   // Yes to the overwrite question
            return true;
        });
        ui.ExpectMessage(QStringLiteral("数据文件已拷贝到“%1”。").arg(target), fw::IDOK);
        ASSERT_TRUE(app->ExecuteCommand(ID_COPY_DATA_FILE));
    }
    CDaoDatabase copied;
    ASSERT_TRUE(OpenDatabase(&copied, target));
    EXPECT_EQ(DumpTables(&copied), DumpTables(Year()));
}

// A target that cannot be written, or the open file itself, is refused with
// its reason: the open file, the remembered target and the target folder
// stay as they were. Cancel changes nothing.
TEST_F(SettingsMenus, ARefusedCopyLeavesEverythingAsItWas)
{
    Grant(kAllRights);
    DataFileCopy::StoreTarget(Year(), QStringLiteral("/somewhere/earlier.qkd"));
    const QStringList before = DumpTables(Year());

    const QString shut = root + QStringLiteral("/只读");
    QDir().mkpath(shut);
    QFile::setPermissions(shut, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Permissions do not bind the superuser: a system folder does.
    const QString unwritable = geteuid() == 0 ? QStringLiteral("/sys/拷贝.qkd") : shut + QStringLiteral("/拷贝.qkd");
    const QString full = root + QStringLiteral("/满盘");
    QDir().mkpath(full);

    const struct {
        const char* name;
        QString target;
        QString reason;   // the reason shown
        rlim_t sizeLimit;
    } cases[] = {
        {"a folder without write rights", unwritable, QStringLiteral("不能打开文件“%1”。").arg(unwritable), 0},
        {"a full disk", full + QStringLiteral("/拷贝.qkd"), QStringLiteral("磁盘或网络错误。"), 48 * 1024},
        {"the open file itself", yearFile, QStringLiteral("不能拷贝到当前打开的数据文件本身。"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray yearBytes = lxtest::FileDigest(yearFile);
        lxtest::UiScript ui;
        ui.ExpectFileDialog([&](fw::FileDialogRequest& r) {
            r.fileName = c.target;
            return true;
        });
        ui.ExpectMessage(fw::IDOK);
        {
            std::unique_ptr<lxtest::FileSizeLimit> limit;
            if (c.sizeLimit > 0) {
                // The log of the open file starts again from its beginning:
                // the file's own writes stay under the limit.
                ASSERT_TRUE(CheckpointDatabase(Year()));
                ASSERT_GT(QFileInfo(yearFile).size(), qint64(c.sizeLimit));
                limit = std::make_unique<lxtest::FileSizeLimit>(c.sizeLimit);
            }
            ASSERT_TRUE(app->ExecuteCommand(ID_COPY_DATA_FILE));
        }
        ASSERT_EQ(ui.Messages().size(), 1);
        EXPECT_TRUE(ui.Messages().first().contains(QStringLiteral("数据文件拷贝失败！"))) << ui.Messages().first().toStdString();
        EXPECT_TRUE(ui.Messages().first().endsWith(QLatin1Char('\n') + c.reason)) << ui.Messages().first().toStdString();
        if (c.target != yearFile) {
            EXPECT_FALSE(QFileInfo::exists(c.target));
            EXPECT_EQ(OtherFiles(QFileInfo(c.target).path(), {}), QStringList()) << "no partial file";
        }
        EXPECT_EQ(StoredTarget(), QStringLiteral("/somewhere/earlier.qkd"));
        EXPECT_EQ(DumpTables(Year()), before);
        if (c.target == yearFile) {
            EXPECT_EQ(lxtest::FileDigest(yearFile), yearBytes);
        }
    }
    {
        lxtest::UiScript ui;
        ui.ExpectFileDialog([](fw::FileDialogRequest&) { return false; });
        ASSERT_TRUE(app->ExecuteCommand(ID_COPY_DATA_FILE));
    }
    EXPECT_EQ(DumpTables(Year()), before);
    QFile::setPermissions(shut, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace
