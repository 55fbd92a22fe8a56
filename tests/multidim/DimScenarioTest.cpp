// A unit sets up items, gives an account a dimension structure, posts and
// reviews vouchers with item rows, renames an item and a voucher category
// and deletes a voucher: after each step the journal of items agrees with
// the account journal and no row is left without its voucher or item.
#include "core/Condition.h"
#include "ledger/CZwSubt.h"
#include "ledger/CodeNamePair.h"
#include "ledger/LedgerSchema.h"
#include "ledger/VoucherCategory.h"
#include "tests/multidim/MultidimFixture.h"
#include "tests/vouchers/SessionVoucherMaker.h"
#include "vouchers/VoucherReview.h"
#include "vouchers/VoucherStore.h"

#include <gmock/gmock.h>

namespace {

using multidimtest::MultidimYear;

class Scenario : public MultidimYear {
protected:
    // A voucher of one debit line on 501 split over items and a credit line
    // on 101, stored with its item rows as one unit.
    void Post(const QString& number, const QList<QPair<QString, double>>& parts)
    {
        VoucherRecord header;
        header.T = QStringLiteral("20170315");
        header.TT = QStringLiteral("03");
        header.CER = number;
        header.OPP = QStringLiteral("102");
        double total = 0;
        PmRowArray rows;
        for (const auto& part : parts) {
            PmRow row;
            row.T = header.T;
            row.TT = header.TT;
            row.Cer = number;
            row.Mry = QStringLiteral("付项目款");
            row.KNO = QStringLiteral("501");
            row.KNO0 = part.first;
            row.KNO1 = QStringLiteral("201");
            row.F = 1;
            row.MY = part.second;
            row.Opno = QStringLiteral("102");
            row.LY = QStringLiteral("0");
            row.bz = QStringLiteral("0");
            rows << row;
            total += part.second;
        }
        VoucherEntryArray lines;
        lines << VoucherEntry{QStringLiteral("付项目款"), QStringLiteral("501"), 1, total, 0, QStringLiteral("102"), {}};
        lines << VoucherEntry{QStringLiteral("付项目款"), QStringLiteral("101"), -1, total, 0, QStringLiteral("102"), {}};
        db.BeginTrans();
        ASSERT_EQ(InsertVoucher(header, lines, &db), 1);
        InsertPmRows(0, rows, &db);
        db.CommitTrans();
    }
    // The sums of the item journal equal the account journal per voucher,
    // every item row has its voucher, and every item code exists.
    void ExpectConsistent()
    {
        EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(TT)+Rtrim(Cer)+':'+CStr(Sum(F*MY)) From PM Where Cer<>'' Group By "
                                       "TT,Cer Order By TT,Cer")),
                  Texts(QStringLiteral("Select Rtrim(TT)+Rtrim(Cer)+':'+CStr(Sum(F*MY)) From P0 Where KNO='501' And "
                                       "Cer<>'' Group By TT,Cer Order By TT,Cer")));
        EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PM Where Cer<>'' And Rtrim(TT)+Rtrim(Cer) Not In (Select "
                                       "Rtrim(TT)+Rtrim(CER) From CerDir)")),
                  0);
        EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PM Where KNO0 Not In (Select KNO From PRG) Or KNO1 Not In "
                                       "(Select KNO From PRG)")),
                  0);
        EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PM P Where P.Mk<>(Select Max(C.MK) From CerDir C Where "
                                       "C.TT=P.TT And C.CER=P.Cer)")),
                  0);
    }
};

TEST_F(Scenario, ItemsVouchersRenamesAndDeletesKeepTheJournalsInStep)
{
    Exec(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                        "Values('101','现金',1,'0','0','','0',1,0,'','','','','')"));
    Exec(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                        "Values('501','项目支出',1,'0','0','','0',1,0,'','','','','')"));
    SaveDimGroupDefinition(&db, 1, 0, QStringLiteral("项目"));
    SaveDimGroupDefinition(&db, 2, 0, QStringLiteral("部门"));
    AddItem(QStringLiteral("101"), QStringLiteral("道路"));
    AddItem(QStringLiteral("10101"), QStringLiteral("东路"));
    AddItem(QStringLiteral("10102"), QStringLiteral("西路"));
    AddItem(QStringLiteral("201"), QStringLiteral("办公室"));
    CZwSubt account(CZwSubt::kAccounts);
    account.Code() = QStringLiteral("501");
    account.DimGroup(0) = QStringLiteral("1");
    account.DimGroup(1) = QStringLiteral("2");
    account.ColumnDirection() = 1;
    ASSERT_EQ(account.SaveDimStructure(&db), 1);

    Exec(QStringLiteral("Insert Into CerCls(CNO,NA) Values('1','收款')"));
    Exec(QStringLiteral("Insert Into CerCls(CNO,NA) Values('2','付款')"));
    Post(QStringLiteral("2001"), {{QStringLiteral("10101"), 30}, {QStringLiteral("10102"), 20}});
    Post(QStringLiteral("2002"), {{QStringLiteral("10102"), 7}});
    ExpectConsistent();
    QString message;
    app.GetOperEnv().SetOperator(QStringLiteral("103"), QStringLiteral("复核"));
    ASSERT_EQ(ReviewVoucher(message, QStringLiteral("03"), QStringLiteral("2001"), &db, lxtest::SessionOperatorNo(), app.ledger->Modules()),
              1) << message.toStdString();
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PM Where Cer='2001' And Mk='4'")), 2);
    app.GetOperEnv().SetOperator(QStringLiteral("102"), QStringLiteral("会计"));
    ExpectConsistent();

    // A renamed item takes its postings along.
    CCkKm renamed(LedgerItems(), QStringLiteral("10105"));
    renamed.NA = QStringLiteral("西环路");
    ASSERT_TRUE(renamed.Rename(&db, CCkKm(LedgerItems(), QStringLiteral("10102"))));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PM Where KNO0='10105'")), 2);
    ExpectConsistent();

    // A renamed category renumbers the item rows with the vouchers.
    ASSERT_EQ(UpdateVoucherCategory(QStringLiteral("2"), CodeNamePair{QStringLiteral("3"), QStringLiteral("付款")}, &db, app.ledger->Modules()),
              1);
    EXPECT_EQ(LedgerTable::ItemJournal().Count(&db, Condition::BeginsWith(QStringLiteral("CER"), QStringLiteral("3"))), 3);
    ExpectConsistent();

    // A deleted voucher takes its item rows.
    ASSERT_EQ(DeleteVoucher(QStringLiteral("03"), QStringLiteral("3002"), &db, false, lxtest::SessionOperatorNo(), app.ledger->Modules()), 1);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PM")), 2);
    ExpectConsistent();
}

} // namespace
