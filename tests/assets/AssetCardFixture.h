/*
 * Builds the surroundings that the asset card tests run in and writes ledger rows for them
 * straight into the year's database. The set-up goes from resources and program path through the
 * year, the main window and the operator's rights to the card template and the chart, and the
 * tear-down closes the documents before the environment they work in. Rows are written through the
 * shared db, while Card just fills a record that the caller inserts. ChooseAccount makes a handler
 * for a UI script, which runs it when the account chooser opens.
 */
#pragma once
// A year file (2017) with the main window, an operator holding the
// fixed-asset rights, a small chart with fixed-asset, depreciation and
// expense accounts, and the card template registered as the ledger
// module's own template list names it.
#include "core/DatabaseAccess.h"
#include "forms/CLxDocTemplate.h"
#include "ledger/AccountListDialog.h"
#include "assets/AssetCardRecord.h"
#include "assets/CAstCardDoc.h"
#include "platform/fw/App.h"
#include "platform/fw/ModalSeam.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "shell/CLxMainFrm.h"
#include "shell/COperEnv.h"
#include "tests/common/Controls.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "tests/ledger/LedgerFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QItemSelectionModel>

#include <functional>

namespace assettest {

// Answers the chart-of-accounts chooser by choosing the account.
inline std::function<void(QDialog&)> ChooseAccount(const QString& code)
{
    // The code is captured by value, because the handler runs later, when the caller's string may
    // be gone.
    return [code](QDialog& d) {
        auto& pick = static_cast<AccountListDialog&>(d);
        // The level is the code without its last part: "171-01" is listed under "171", while "171"
        // has no dash and is listed at the top, under an empty level.
        const QString level = code.contains(QLatin1Char('-')) ? code.section(QLatin1Char('-'), 0, -2) : QString();
        if (pick.CurrentLevel() != level) {
            pick.SetCurrentLevel(level);
            pick.LoadLevel();
        }
        // A row may already be selected when the dialog opens. Clearing first leaves the wanted
        // code as the single choice.
        pick.CodeList().CurrentView()->selectionModel()->clearSelection();
        pick.CodeList().SelectItemsByText({code});
        lxtest::Click(d, AccountListDialog::IDC_OPEN);
    };
}

class AssetYear : public ledgertest::LedgerYear {
protected:
    void SetUp() override
    {
        RegisterProgramResources();
        const QString bin = lxtest::MakeTempDir(QStringLiteral("assetcards"));
        // Set before the base set-up, so that whatever looks for the program's directory from then
        // on finds a fresh temporary one. TearDown empties it again.
        fw::App::SetProgramPath(bin + QStringLiteral("/quorel"));
        LedgerYear::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(app.OpenSettingsDatabase());
        frame = new CLxMainFrm;
        app.SetMainWnd(frame);
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
        frame->resize(1100, 760);
        // Earlier rights of the operator go first, so that the three inserted below are the
        // complete set. LoadRights comes after the inserts because it has to read them.
        Exec({"DELETE FROM PWR WHERE OPNO='102'"});
        for (const char* right : {"0129", "0130", "0131"}) {
            Exec({QStringLiteral("INSERT INTO PWR(OPNO,PWR) VALUES('102','%1')").arg(QString::fromLatin1(right))});
        }
        COperEnv& env = app.GetOperEnv();
        env.SetFilePath(path);
        env.SetYear(2017);
        ASSERT_TRUE(env.Open(path, QStringLiteral("102"), false, QStringLiteral("qkd")));
        env.SetOperator(QStringLiteral("102"), QStringLiteral("张三"));
        env.LoadRights();
        // The product leaves the cards out; the ledger module's own list has them.
        app.AddDocTemplate(CAstCardDoc::CreateTemplate(1));
        Chart();
    }
    void TearDown() override
    {
        // Documents close while the environment and the database are still open, and Flush then
        // finishes their deletion before both go away.
        app.CloseAllDocuments(true);
        Flush();
        app.GetOperEnv().Close();
        LedgerYear::TearDown();
        fw::App::SetProgramPath(QString());
    }
    static void Flush()
    {
        // processEvents does not by itself carry out every deleteLater, so deferred deletions are
        // sent explicitly first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    void Account(const QString& code, const QString& name)
    {
        // CLAS is the depth in the chart, counted from the dashes: "171" gives 1 and "171-01"
        // gives 2.
        db.Execute(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                                  "VALUES(?,?,?,'0','0','','0',1,0,'','','','','')"),
                   dbFailOnError, {code, name, int(code.count(QLatin1Char('-')) + 1)});
    }
    void Chart()
    {
        Exec({"DELETE FROM Subt"});
        Account(QStringLiteral("171"), QStringLiteral("固定资产"));
        Account(QStringLiteral("171-01"), QStringLiteral("房屋"));
        Account(QStringLiteral("171-02"), QStringLiteral("设备"));
        Account(QStringLiteral("171-03"), QStringLiteral("车辆"));
        Account(QStringLiteral("172"), QStringLiteral("累计折旧"));
        Account(QStringLiteral("172-01"), QStringLiteral("房屋折旧"));
        Account(QStringLiteral("172-02"), QStringLiteral("设备折旧"));
        Account(QStringLiteral("501"), QStringLiteral("管理费用"));
        Account(QStringLiteral("501-01"), QStringLiteral("折旧费"));
        Account(QStringLiteral("101"), QStringLiteral("现金"));
    }
    // One journal line of a voucher; reviewed unless said otherwise.
    void Post(const QString& month, const QString& voucher, int line, const QString& account, int side, double amount,
              const QString& state = QStringLiteral("4"), const QString& summary = QStringLiteral("购入"))
    {
        // The date is always the first of the month in 2017, so month "02" gives 20170201. Side is
        // 1 for debit and -1 for credit, and the voucher number goes into both CER and DZ.
        db.Execute(QStringLiteral("INSERT INTO P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                                  "VALUES(?,?,?,?,?,?,?,?,0,?,?,'102','0','0')"),
                   dbFailOnError,
                   {QStringLiteral("2017") + month + QStringLiteral("01"), voucher, line, voucher, summary, account,
                    side, amount, state, month});
    }
    // A reviewed purchase: the asset debited, cash credited.
    void Buy(const QString& asset, double amount, const QString& month = QStringLiteral("01"),
             const QString& voucher = QStringLiteral("0001"))
    {
        Post(month, voucher, 1, asset, 1, amount);
        Post(month, voucher, 2, QStringLiteral("101"), -1, amount);
    }
    static AssetCardRecord Card(const QString& code, int method, double life, const QString& bought,
                                const QString& depreciation = QStringLiteral("172-01"),
                                const QString& expense = QStringLiteral("501-01"))
    {
        // Nothing is stored here. The life is the total work when the method is 1, and that method
        // also gets a work unit, which the checks of the card window demand.
        AssetCardRecord c;
        c.KNO = code;
        c.method = method;
        c.uy = life;
        c.nu = 1;
        c.dw = QStringLiteral("台");
        c.BT = bought;
        c.MO = depreciation;
        c.ZO = expense;
        c.zt = 1;
        if (method == 1) {
            c.gb = QStringLiteral("小时");
        }
        return c;
    }
    void SetRights(const QStringList& codes)
    {
        // Replaces the rights instead of adding to them, then reloads them, since a change in the
        // table alone would not reach the running environment.
        Exec({"DELETE FROM PWR WHERE OPNO='102'"});
        for (const QString& code : codes) {
            Exec({QStringLiteral("INSERT INTO PWR(OPNO,PWR) VALUES('102','%1')").arg(code)});
        }
        app.GetOperEnv().LoadRights();
    }
    QStringList StoredCards()
    {
        // Trailing blanks are cut so that the codes compare equal to plain literals, and the order
        // by code makes lists comparable.
        return Texts(QStringLiteral("Select RTrim(KNO) From AST Order By KNO"), 1);
    }

    CLxMainFrm* frame = nullptr;
};

} // namespace assettest
