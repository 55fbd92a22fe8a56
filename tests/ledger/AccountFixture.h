#pragma once
// A ledger year file 2017 opened as a session of the administrator 101 with
// the operation log on, and helpers to build a chart of accounts and read
// back the accounts, their opening rows and the log.
#include "ledger/AccountMaintenance.h"
#include "ledger/CZwSubt.h"
#include "shell/CLxLog.h"
#include "shell/COperEnv.h"
#include "tests/ledger/ChartRecord.h"
#include "tests/ledger/LedgerFixture.h"

#include <QStringList>

namespace ledgertest {

class AccountYear : public LedgerYear {
protected:
    void SetUp() override
    {
        LedgerYear::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // The session knows the file, its year and the operator; the tests
        // work on their own connection.
        for (const char* right : {"0111", "0112"}) {
            db.Execute(QStringLiteral("Insert Into PWR(OPNO,PWR) Values('101','%1')").arg(QLatin1String(right)));
        }
        COperEnv& env = app.GetOperEnv();
        ASSERT_TRUE(env.Open(path, QStringLiteral("101"), false, QStringLiteral("qkd")));
        env.LoadRights();
        env.Close();
        app.SetLogOn(true);
        app.GetLog().BeginWork(QString());
    }
    void TearDown() override
    {
        app.GetLog().EndWork(QString());
        app.GetLogDatabase().Close();
        app.SetLogOn(false);
        LedgerYear::TearDown();
    }

    // What the account list hands its records in this session: the chart's
    // right and operator 101 as the author, carrying when last year's file
    // is there.
    ChartAccess Access()
    {
        COperEnv& env = app.GetOperEnv();
        return {env.HasRightCode(QStringLiteral("0111")),
                {env.GetOperatorNo(), !env.GetAdjacentYearFile(true).isEmpty()}};
    }
    OpeningEntryAuthor Author() { return Access().author; }

    // code, name[, FZ, FZN, DL, DLF, DLW, OP]
    void AddAccount(const QString& code, const QString& name, const QString& fz = QStringLiteral("0"),
                    const QString& fzn = QString(), const QString& dl = QStringLiteral("0"), int dlf = 1, int dlw = 0,
                    const QString& op = QStringLiteral("0"))
    {
        CZwSubt account = ChartRecord(*app.ledger);
        account.Code() = code;
        account.Name() = name;
        account.AccountKind() = op;
        account.Auxiliary() = fz;
        account.UnitOrCurrency() = fzn;
        account.MultiColumn() = dl;
        account.ColumnDirection() = dlf;
        account.ColumnWidth() = dlw;
        ASSERT_TRUE(account.Insert(&db)) << account.LastMessage().toStdString();
    }
    void AddChart(const QStringList& codes)
    {
        for (const QString& code : codes) {
            AddAccount(code, QStringLiteral("科目") + code);
        }
    }
    // An opening row as the system writes it.
    void AddOpeningRow(const QString& code, int f, double my, double nu = 0)
    {
        db.Execute(QStringLiteral("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                                  "Values('20170101','',0,'','期 初 余 额','%1',%2,%3,%4,'4','01','101','0','0')")
                       .arg(code)
                       .arg(f)
                       .arg(my)
                       .arg(nu));
    }
    void AddVoucherRow(const QString& code)
    {
        db.Execute(QStringLiteral("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                                  "Values('20170105','0001',1,'','提现','%1',1,50,0,'0','01','101','0','0')")
                       .arg(code));
    }
    // The opening rows: "KNO|F|MY|NU" in code order.
    QStringList OpeningRows()
    {
        return Texts(QStringLiteral("Select RTrim(KNO),CStr(F),Format(MY,'0.00####'),Format(NU,'0.0000####') From P0 "
                                    "Where strcomp(CER,'    ',0)=0 Order By KNO"),
                     4);
    }
    // Every account as "KNO|NA|FZ|FZN|DL|DLF|DLW|OP".
    QStringList Chart()
    {
        return Texts(QStringLiteral("Select RTrim(KNO),RTrim(NA),RTrim(FZ),RTrim(FZN),RTrim(DL),CStr(DLF),CStr(DLW),"
                                    "RTrim(OP) From Subt Order By KNO"),
                     8);
    }
    // The operation log of the session: "code|text".
    QStringList LogEntries()
    {
        LX_Dbset set(1, 0, 1, &app.GetLogDatabase());
        set.m_longNames[0] = QStringLiteral("nTaskID");
        set.m_textNames[0] = QStringLiteral("Expr1001");
        set.Open(dbOpenDynaset, QStringLiteral("Select nTaskID,RTrim(sNote) From LxLog Where nTaskID>=100"));
        QStringList out;
        for (; !set.IsEOF(); set.MoveNext()) {
            out << QStringLiteral("%1|%2").arg(set.m_longs[0]).arg(set.m_texts[0]);
        }
        return out;
    }
};

} // namespace ledgertest
