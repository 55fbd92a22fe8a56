#pragma once
// A year file made by the system's own code, with the budget tables built
// in it, and readers for indicator records.
#include "budget/BudgetTables.h"
#include "budget/CZbDataType.h"
#include "budget/IndicatorRow.h"
#include "core/Condition.h"
#include "core/ParamCodes.h"
#include "core/SortOrder.h"
#include "fiscal/Configuration.h"
#include "fiscal/ItemLedger.h"
#include "tests/common/ParamRows.h"
#include "tests/ledger/LedgerFixture.h"

namespace indicatortest {

class IndicatorYear : public ledgertest::LedgerYear {
protected:
    void SetUp() override
    {
        LedgerYear::SetUp();
        CreateBudgetTables(&db);
        app.GetOperEnv().SetOperator(QStringLiteral("102"), QStringLiteral("会计"));
        app.GetOperEnv().SetYear(2017);
        app.GetOperEnv().SetUnitName(QStringLiteral("某某县财政局"));
    }

    // The unit 91 carries this level's income: an income account bound to
    // key-subject role 0 and the treasury setting naming the unit.
    void MakeCarrierUnit(const QString& unit)
    {
        Exec({QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,DLF,K0,K1,K2,K3,K4) "
                             "VALUES('401','收入',1,'a','0',-1,'','','','','9')")});
        lxtest::PutParam(&db, ParamCode::KeySubjectBindings, 0, QStringLiteral("单位预外算收入"), QStringLiteral("401"));
        lxtest::PutParam(&db, ParamCode::TreasurySettings, 1, QStringLiteral("本级收入承载单位"), unit);
    }
    void SetClosedMonth(int month) { Exec({QStringLiteral("Update SYSTAB Set MM=%1").arg(month)}); }
    // The configuration of the ledger's year file, and no ledger module of
    // items beside it: the standard level table.
    const Configuration& Config() const { return configuration; }
    ItemLedger LedgerItems() const { return ItemLedger(); }
    const Configuration configuration{QStringLiteral("qkd")};

    static void CreateBudgetTables(CDaoDatabase* target)
    {
        CZbDataType::CreateYsZbDirTable(CZbDataType::kWordWidth, QStringLiteral("YsZbDir"), target);
        CZbDataType::CreateYsZbTable(CZbDataType::kWordWidth, QStringLiteral("YsZb"), target);
        CZbDataType::CreateBmYsTable(target);
    }

    // The records of a table the condition selects, in the order given, read
    // through the table's declaration apart from the store's own loads.
    IndicatorRowArray Load(bool header, const Condition& where = {}, const SortOrder& order = {},
                           CDaoDatabase* from = nullptr)
    {
        CDaoDatabase* source = from ? from : &db;
        IndicatorRowArray out;
        if (header) {
            out << BudgetTables::YsZbDirRecords().Select(source, where, order);
        } else {
            for (const StoredIndicatorRow& stored : BudgetTables::YsZbRecords().Select(source, where, order)) {
                out << stored.row;
            }
        }
        return out;
    }
};

inline IndicatorRow MakeHeader(const QString& dh, int kind)
{
    IndicatorRow h;
    h.T = QStringLiteral("20170315");
    h.TT = QStringLiteral("03");
    h.DH = dh;
    h.WNZ = QStringLiteral("财预");
    h.WNO = 12;
    h.Mry = QStringLiteral("下达");
    h.TP = QStringLiteral("关于下达预算指标的通知");
    h.LB = kind;
    h.OP = 1;
    h.OPNO0 = QStringLiteral("102");
    h.KNO0 = QStringLiteral("3");
    h.KNO1 = QStringLiteral("801");
    return h;
}

inline IndicatorRow MakeRow(const IndicatorRow& header, const QString& subject, const QString& unit, double amount)
{
    IndicatorRow r;
    r.T = header.T;
    r.TT = header.TT;
    r.DH = header.DH;
    r.DM = header.DM;
    r.WNZ = header.WNZ;
    r.WNO = header.WNO;
    r.Mry = header.Mry;
    r.LB = header.LB;
    r.OP = header.OP;
    r.KNO0 = subject;
    r.DK = subject;
    r.KNO1 = header.KNO1;
    r.KNO2 = QStringLiteral("601");
    r.KNO4 = unit;
    r.MY = amount;
    return r;
}

} // namespace indicatortest
