/*
 * Checks the account record CZwSubt against a real year file: adding, deleting and recoding
 * accounts, the dimension structure, and the listings built from the chart. A test usually loads a
 * record by its code, changes it in memory, calls the method that stores it, and then reads the
 * tables by SQL, so that what was stored is checked and not what the record holds. Accounts form a
 * tree through their codes, with "-" between levels, and the cases keep testing that an operation
 * on one code reaches its subtree and nothing else. Refusals come back as a result with a message,
 * while errors of the database engine are thrown.
 */
#include "core/CLxDataArray.h"
#include "core/DatabaseAccess.h"
#include "core/ParamCodes.h"
#include "ledger/CZwSubt.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/SqlQuote.h"
#include "tests/common/ParamRows.h"
#include "tests/common/UiScript.h"
#include "tests/ledger/LedgerFixture.h"
#include "ui/UserMessageBox.h"
#include "tests/ledger/ChartRecord.h"

#include <gmock/gmock.h>

namespace {

using namespace ledgertest;
using ::testing::ElementsAre;

// Starts each test with 101 and its sub-accounts 101-1 and 101-2, and with 1011, 102 and 103.
// Account 1011 begins with the digits of 101 but is not below it, so it exposes any comparison
// that takes the code as a mere prefix.
class Accounts : public LedgerYear {
protected:
    void SetUp() override
    {
        LedgerYear::SetUp();
        for (const char* code : {"101", "101-1", "101-2", "1011", "102", "103"}) {
            Add(QString::fromLatin1(code), QStringLiteral("科目") + QString::fromLatin1(code));
        }
    }

    void Add(const QString& code, const QString& name)
    {
        // `ChartRecord` gives a record that knows the ledger's modules, which it asks where its
        // codes are held. A record built from the kind alone knows only the chart.
        CZwSubt account = ledgertest::ChartRecord(*app.ledger);
        account.Code() = code;
        account.Name() = name;
        account.AccountKind() = QStringLiteral("0");
        account.Auxiliary() = QStringLiteral("0");
        account.MultiColumn() = QStringLiteral("0");
        account.ColumnDirection() = 1;
        // The account goes in through `Insert`, so it has to pass the same rules as any other. The
        // assertion ends only this helper; the calling test goes on.
        ASSERT_TRUE(account.Insert(&db)) << account.LastMessage().toStdString();
    }

    CZwSubt Load(const QString& code)
    {
        CZwSubt account = ledgertest::ChartRecord(*app.ledger);
        account.Code() = code;
        // Exactly one record must be found under the code. EXPECT is used because a gtest ASSERT
        // cannot stand in a function that returns a value.
        EXPECT_EQ(account.SelectFirst(&db, CLxData::kSelf), 1) << code.toStdString();
        return account;
    }

    void AddJournalRow(const char* table, const QString& code)
    {
        // The code is quoted because one test uses a code with an apostrophe. Both texts are
        // filled in by one `arg` call, so a percent sign in a code is not read as a place marker.
        Exec({QStringLiteral("INSERT INTO %1(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT) VALUES('20170105','0001',1,'摘要',%2,1,10,0,'0','01')")
                  .arg(QString::fromLatin1(table), SqlQuote(code))});
    }

    // Every place that holds an account code, as "table.column=code" sorted.
    QStringList Holders()
    {
        QStringList out;
        // AST holds codes in three columns and is read three times. Narrow belongs to a second
        // module, so the list shows whether a change reached beyond the ledger's own tables.
        for (const auto& [table, column] : {std::pair{"Subt", "KNO"}, {"P0", "KNO"}, {"PM", "KNO"}, {"AST", "KNO"},
                                            {"AST", "MO"}, {"AST", "ZO"}, {"WBT", "HO"}, {"Narrow", "KNO"}}) {
            const QString prefix = QStringLiteral("%1.%2=").arg(QString::fromLatin1(table), QString::fromLatin1(column));
            for (const QString& code :
                 Texts(QStringLiteral("Select RTrim(%1) From %2").arg(QString::fromLatin1(column), QString::fromLatin1(table)), 1)) {
                out << prefix + code;
            }
        }
        // Sorted as text, so the order of rows in the tables does not matter. In this order 1011
        // comes before 104, and 104 before 104-1.
        out.sort();
        return out;
    }
};

TEST_F(Accounts, DeleteIsRefusedWhileTheAccountOrOneBelowIsMultiDimensional)
{
    const struct {
        const char* dimensional; // the account given OP 'a', none: ""
        const char* deleted;
        bool refused;
    } cases[] = {
        {"103", "103", true},
        {"101-2", "101", true},
        {"101-2", "101-1", false}, // a sibling's structure does not hold it
        {"1011", "101", false},      // a code that only shares digits
        {"", "102", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deleted);
        // All accounts become ordinary first and then at most one is made dimensional, so no case
        // depends on the one before it.
        Exec({"UPDATE Subt SET OP='0'", QStringLiteral("UPDATE Subt SET OP='a' WHERE KNO=%1").arg(SqlQuote(QString::fromLatin1(c.dimensional)))});
        const QString code = QString::fromLatin1(c.deleted);
        // Counted before the attempt, so that a refusal can be shown to have removed nothing, not
        // even accounts below.
        const int before = Count(QStringLiteral("Select Count(*) From Subt"));
        CZwSubt account = Load(code);
        const QString name = account.Name().trimmed();
        const bool deleted = account.Delete(&db);
        EXPECT_EQ(deleted, !c.refused);
        if (c.refused) {
            // Named as the list shows it, and the account kept by items named as what holds it.
            EXPECT_EQ(account.LastMessage(), QStringLiteral("“") + code + QLatin1Char(' ') + name +
                                                 QStringLiteral("”已被引用，不能删除！\n引用它的有：子目结构“") +
                                                 QString::fromLatin1(c.dimensional) + QStringLiteral("”。"));
            EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Subt")), before);
        } else {
            EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Subt Where KNO=%1").arg(SqlQuote(code))), 0);
            Add(code, QStringLiteral("科目")); // back for the next case, subtree aside
            // Deleting 101 takes its sub-accounts with it, so they are put back as well. A later
            // case would otherwise run on a smaller chart.
            if (code == QLatin1String("101")) {
                Add(QStringLiteral("101-1"), QStringLiteral("科目"));
                Add(QStringLiteral("101-2"), QStringLiteral("科目"));
            }
        }
    }
}

TEST_F(Accounts, JournalRowsOfTheSubtreeHoldAnAccount)
{
    // The entry stands on 101-2 only. It holds the parent 101, whose deletion would remove 101-2,
    // but not 1011, which is outside that subtree.
    AddJournalRow("P0", QStringLiteral("101-2"));
    CZwSubt parent = Load(QStringLiteral("101"));
    EXPECT_FALSE(parent.Delete(&db));
    CZwSubt neighbour = Load(QStringLiteral("1011"));
    EXPECT_TRUE(neighbour.Delete(&db));
}

// An account asks the modules its opener handed it (the module list the
// ledger module joined) where its codes are held, and no other; a record
// handed none knows only its chart.
TEST_F(Accounts, TheHoldersAreThoseTheRecordWasHanded)
{
    AddJournalRow("P0", QStringLiteral("101-2"));
    // Takes the record by value and reduces its references to table names. A table with several
    // code columns can appear more than once, so duplicates are removed.
    const auto tables = [](CZwSubt account) {
        QList<ReferenceRows> entries;
        account.GetReferences(entries);
        QStringList out;
        for (const ReferenceRows& entry : entries) {
            out << entry.table;
        }
        out.removeDuplicates();
        return out;
    };
    CZwSubt handed = Load(QStringLiteral("101"));
    const QStringList held = tables(handed);
    // Built from the kind alone, without modules, so the chart itself is the only holder it can
    // name.
    CZwSubt bare(CZwSubt::kAccounts);
    bare.Code() = QStringLiteral("101");
    const QStringList chartOnly = tables(bare);
    // The journal entry on 101-2 is a holder the record was told about, so the deletion of 101 has
    // to be refused.
    const bool deleted = handed.Delete(&db);
    EXPECT_FALSE(deleted);
    EXPECT_TRUE(held.contains(QStringLiteral("P0")));
    EXPECT_TRUE(held.contains(QStringLiteral("Narrow")));
    EXPECT_FALSE(held.contains(QStringLiteral("Stranger")));
    EXPECT_EQ(chartOnly, QStringList{QStringLiteral("Subt")});
}

TEST_F(Accounts, RecodingRewritesTheSubtreeInEveryHolderButNotCodesSharingDigits)
{
    // The three entries stand on the account itself, on one below it and on one that only shares
    // its digits; the first two must change.
    AddJournalRow("P0", QStringLiteral("101"));
    AddJournalRow("P0", QStringLiteral("101-1"));
    AddJournalRow("P0", QStringLiteral("1011"));
    Exec({"INSERT INTO PM(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT) VALUES('20170105','0001',1,'摘要','101-2',1,10,0,'0','01')",
          "INSERT INTO AST(KNO,MO,ZO) VALUES('101-1','1011','101')", "INSERT INTO WBT(WNO,NA,HO) VALUES('USD','美元','101-2')",
          "INSERT INTO Narrow(KNO) VALUES('101')"});
    CZwSubt old = Load(QStringLiteral("101"));
    // `ChangeCode` needs both states: the copy carries the new code, and `old` says which code to
    // look for.
    CZwSubt renamed(old);
    renamed.Code() = QStringLiteral("104");
    ASSERT_TRUE(renamed.ChangeCode(&db, old)) << renamed.LastMessage().toStdString();
    // The first part of the code is replaced and the rest kept: 101 becomes 104 and 101-2 becomes
    // 104-2, while 1011 stays. The one AST row shows it column by column: KNO and ZO change, MO
    // with 1011 does not.
    EXPECT_THAT(Holders(), ElementsAre("AST.KNO=104-1", "AST.MO=1011", "AST.ZO=104", "Narrow.KNO=104", "P0.KNO=1011",
                                       "P0.KNO=104", "P0.KNO=104-1", "PM.KNO=104-2", "Subt.KNO=1011", "Subt.KNO=102",
                                       "Subt.KNO=103", "Subt.KNO=104", "Subt.KNO=104-1", "Subt.KNO=104-2", "WBT.HO=104-2"));
}

// The narrow column of the second module refuses the long code: every
// holder, the chart included, stays as it was.
TEST_F(Accounts, RecodingRefusedByTheEngineChangesNothing)
{
    AddJournalRow("P0", QStringLiteral("101-1"));
    Exec({"INSERT INTO AST(KNO,MO,ZO) VALUES('101-1','101','101')", "INSERT INTO Narrow(KNO) VALUES('101-1')"});
    const QStringList before = Holders();
    CZwSubt old = Load(QStringLiteral("101"));
    CZwSubt renamed(old);
    // The seven characters are too long for the Narrow column, where 101-1 would have to become
    // 1019999-1.
    renamed.Code() = QStringLiteral("1019999");
    // A refusal by the engine is thrown, unlike a broken rule, which gives false and a message.
    EXPECT_THROW(renamed.ChangeCode(&db, old), CDaoException);
    // The comparison covers the chart, the journal and AST as well, so anything written before the
    // failure must have been undone.
    EXPECT_EQ(Holders(), before);
}

TEST_F(Accounts, QuantityAccountingIsOnlySetOnAccountsWithoutSubAccounts)
{
    CZwSubt flags = ledgertest::ChartRecord(*app.ledger);
    // In the first record "1" marks a field to be changed and "0" one to be left. All are set to
    // "0" before two are marked, so only those two are taken from `values`.
    for (QString& text : flags.m_texts) {
        text = QStringLiteral("0");
    }
    flags.Auxiliary() = QStringLiteral("1");
    flags.UnitOrCurrency() = QStringLiteral("1");
    CZwSubt values = ledgertest::ChartRecord(*app.ledger);
    values.Auxiliary() = QStringLiteral("1");
    values.UnitOrCurrency() = QStringLiteral("吨");
    CLxDataArray selection;
    // 101 has sub-accounts and 102 has none; both are changed in one call so that the difference
    // shows.
    selection.Add(Load(QStringLiteral("101")));
    selection.Add(Load(QStringLiteral("102")));
    CZwSubt editor = ledgertest::ChartRecord(*app.ledger);
    ASSERT_TRUE(editor.UpdateSelected(&db, flags, values, selection)) << editor.LastMessage().toStdString();
    // The rule covers only the quantity flag FZ: 101 keeps "0" but still takes the unit, while 102
    // takes both. The update as a whole succeeds.
    EXPECT_THAT(Texts(QStringLiteral("Select RTrim(KNO),RTrim(FZ),RTrim(FZN) From Subt Where KNO In ('101','102') Order By KNO"), 3),
                ElementsAre("101|0|吨", "102|1|吨"));
}

TEST_F(Accounts, NamesAndCodesAreCheckedByTheirRules)
{
    // The length limit counts bytes, with two for a Chinese character: 16 characters make 32
    // bytes, over the 30 allowed. An apostrophe in a name is refused as well.
    const struct {
        const char* code;
        const char* name;
        const char* refusal;
    } cases[] = {
        {"104", "", "“账户名称”不能为空！"},
        {"", "现金", "“账户代码”不能为空！"},
        {"104", "O'Brien", "账户名称 ：“O'Brien”不合适！"},
        {"104", "一二三四五六七八九十一二三四五六",
         "账户名称 ：“一二三四五六七八九十一二三四五六”不合适！最多30个字节（一个汉字占两个），现在有32个。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        CZwSubt account = ledgertest::ChartRecord(*app.ledger);
        account.Code() = QString::fromUtf8(c.code);
        account.Name() = QString::fromUtf8(c.name);
        EXPECT_FALSE(account.Insert(&db));
        EXPECT_EQ(account.LastMessage(), QString::fromUtf8(c.refusal));
    }
    // None of the refused records may have left a row behind.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Subt Where KNO='104'")), 0);
}

TEST_F(Accounts, DimensionChecksAnswerInTheirOrder)
{
    // Each account is prepared to fail a different check: 103 is already dimensional, 105 has an
    // entry in P0 and 106 one in PM. 101 has accounts below it, 999 does not exist, and 102
    // passes.
    Exec({"UPDATE Subt SET OP='a' WHERE KNO='103'"});
    Add(QStringLiteral("105"), QStringLiteral("有余额"));
    Add(QStringLiteral("106"), QStringLiteral("有子目发生额"));
    AddJournalRow("P0", QStringLiteral("105"));
    // An entry in PM gives another message than one in P0, so the two tables need an account each.
    Exec({"INSERT INTO PM(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT) VALUES('20170105','0001',1,'摘要','106',1,10,0,'0','01')"});
    const struct {
        const char* code;
        int result;
        const char* message;
    } cases[] = {
        {"999", 0, "对应会计科目不存在！"},
        {"101", 0, "对应会计科目不是最低级明细科目！"},
        {"103", 0, "对应会计科目已被作它用或已按项目或单位核算！"},
        {"105", 0, "对应会计科目已有余额或发生额！"},
        {"106", 0, "此科目已有余额或发生额！"},
        {"102", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        CZwSubt account = ledgertest::ChartRecord(*app.ledger);
        account.Code() = QString::fromLatin1(c.code);
        QString message;
        // On success the result is 1 and the message stays empty.
        EXPECT_EQ(account.CheckDimAccount(message, &db), c.result);
        EXPECT_EQ(message, QString::fromUtf8(c.message));
    }
}

// Codes holding the wildcards of either dialect (_ % * ? # [) or an
// apostrophe answer the dimension checks, are deleted and are recoded by
// their own rows only: "21" and its sub-account stand where those wildcards
// would match, with an entry in the journal.
TEST_F(Accounts, CodesHoldingPatternCharactersAreCheckedAndRecodedByTheirOwnRows)
{
    // The code rule keeps such codes out of the chart's dialogs; older and imported charts hold them.
    const auto stored = [&](const QString& code) {
        // Written with parameters straight into the table, past the rules of `Insert`. The level
        // is the number of dashes plus one, so "21-01" gets 2.
        db.Execute(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                                  "VALUES(?,'科目',?,'0','0','','0',1,0,'','','','','')"),
                   dbFailOnError, {code, int(code.count(QLatin1Char('-'))) + 1});
    };
    // Taken as a pattern, "2?" or "2_" would match "21", and "2*" or "2%" would match "21-01" too.
    // The apostrophe would end a quoted text early.
    const QStringList codes{"2?", "2#", "2*", "2_", "2%", "2'", "2[1"};
    for (const QString& code : codes + QStringList{"21", "21-01"}) {
        stored(code);
    }
    AddJournalRow("P0", QStringLiteral("21-01"));
    for (const QString& code : codes) {
        SCOPED_TRACE(code.toStdString());
        CZwSubt account = ledgertest::ChartRecord(*app.ledger);
        account.Code() = code;
        QString message;
        // Were the code used as a pattern, "21-01" would count as an account below it or its entry
        // as its own, and the check would refuse.
        EXPECT_EQ(account.CheckDimAccount(message, &db), 1);
        EXPECT_EQ(message, QString());
        // The count takes in the account and those below it; at this point each of these codes
        // stands alone.
        EXPECT_EQ(CountChartAccounts(&db, CZwSubt::kAccounts, code), 1);
    }
    CZwSubt parent = ledgertest::ChartRecord(*app.ledger);
    parent.Code() = QStringLiteral("21");
    QString message;
    // The plain code 21 does have a sub-account, so the same check must still refuse it.
    EXPECT_EQ(parent.CheckDimAccount(message, &db), 0);
    EXPECT_EQ(message, QStringLiteral("对应会计科目不是最低级明细科目！"));

    // Each gets a sub-account with an entry and moves with it to a code of its own.
    for (int i = 0; i < codes.size(); ++i) {
        SCOPED_TRACE(codes[i].toStdString());
        const QString below = codes[i] + QStringLiteral("-1");
        stored(below);
        AddJournalRow("P0", below);
        // Now two: the account and the sub-account just stored.
        EXPECT_EQ(CountChartAccounts(&db, CZwSubt::kAccounts, codes[i]), 2);
        CZwSubt old = Load(codes[i]);
        CZwSubt renamed(old);
        // The new codes run from 30 to 36. In the first round "2?" becomes "30" and its
        // sub-account "2?-1" becomes "30-1".
        renamed.Code() = QStringLiteral("3%1").arg(i);
        ASSERT_TRUE(renamed.ChangeCode(&db, old)) << renamed.LastMessage().toStdString();
        // The entry on "21-01" must keep its code in every round; only the entry of the recoded
        // sub-account moves.
        EXPECT_THAT(Texts(QStringLiteral("Select RTrim(KNO) From P0 Order By KNO"), 1),
                    ElementsAre("21-01", QStringLiteral("3%1-1").arg(i)));
        // Removes this round's entry, so that the next round again finds just "21-01" and its own.
        db.Execute(QStringLiteral("Delete From P0 Where KNO=?"), dbFailOnError, {QStringLiteral("3%1-1").arg(i)});
        // Neither of the old codes may be left in the chart.
        EXPECT_EQ(SelectLong(&db, QStringLiteral("Select Count(*) From Subt Where KNO=? Or KNO=?"), {codes[i], below}), 0);
    }
    // After all seven changes 21 and its sub-account are still there.
    EXPECT_EQ(CountChartAccounts(&db, CZwSubt::kAccounts, QStringLiteral("21")), 2);
}

TEST_F(Accounts, DimensionStructureIsSavedChangedAndClearedAsOneAccount)
{
    CZwSubt account = Load(QStringLiteral("102"));
    // Groups 0 to 4 are stored in K0 to K4. The groups between these two stay empty, so the
    // columns joined together read "19".
    account.DimGroup(0) = QStringLiteral("1");
    account.DimGroup(4) = QStringLiteral("9");
    account.ColumnDirection() = -1;
    ASSERT_EQ(account.SaveDimStructure(&db), 1);
    // The same query is used after each step. It shows the structure mark OP, the joined groups
    // and the column direction.
    const QString row = QStringLiteral("Select RTrim(OP),K0+K1+K2+K3+K4,CStr(DLF) From Subt Where KNO='102'");
    EXPECT_THAT(Texts(row, 3), ElementsAre("a|19|-1"));

    // Only the direction changed.
    CZwSubt changed(account);
    changed.ColumnDirection() = 1;
    // The former record is passed along so that the method can tell what has changed.
    EXPECT_EQ(changed.UpdateDimStructure(account, &db), 1);
    EXPECT_THAT(Texts(row, 3), ElementsAre("a|19|1"));
    // A group changed: groups and direction together.
    CZwSubt regrouped(changed);
    // Group 1 lies between the two already set, so the joined text becomes "139".
    regrouped.DimGroup(1) = QStringLiteral("3");
    regrouped.ColumnDirection() = -1;
    EXPECT_EQ(regrouped.UpdateDimStructure(changed, &db), 1);
    EXPECT_THAT(Texts(row, 3), ElementsAre("a|139|-1"));

    Exec({"INSERT INTO PM(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT) VALUES('20170105','0001',1,'摘要','102',1,10,0,'0','01')"});
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("此科目已有余额或发生额！"), fw::IDOK);
        UserMessage refusal;
        // The refusal is only handed back here. The box appears because the test passes it on to
        // `ShowUserMessage`.
        EXPECT_EQ(regrouped.ClearDimStructure(&db, &refusal), 0);
        ShowUserMessage(refusal);   // as the structure list does
        EXPECT_EQ(ui.Transcript().at(0).icon, unsigned(fw::MB_ICONERROR));
    }
    EXPECT_THAT(Texts(row, 3), ElementsAre("a|139|-1"));
    // Once the entry is gone the same call succeeds.
    Exec({"DELETE FROM PM"});
    EXPECT_EQ(regrouped.ClearDimStructure(&db), 1);
    // Clearing sets OP back to "0" and empties the groups but keeps the direction at -1.
    EXPECT_THAT(Texts(row, 3), ElementsAre("0||-1"));
}

TEST_F(Accounts, RefusedStructureLeavesTheAccountAsItWas)
{
    // The entry is in P0, which is enough to refuse a structure for the account.
    AddJournalRow("P0", QStringLiteral("102"));
    CZwSubt account = Load(QStringLiteral("102"));
    account.DimGroup(0) = QStringLiteral("1");
    account.ColumnDirection() = -1;
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("对应会计科目已有余额或发生额！"), fw::IDOK);
    UserMessage refusal;
    EXPECT_EQ(account.SaveDimStructure(&db, &refusal), 0);
    ShowUserMessage(refusal);   // as the structure dialog does
    EXPECT_EQ(ui.Transcript().at(0).icon, unsigned(fw::MB_ICONERROR));
    // The record in memory already holds the group and the direction -1, but the stored account
    // keeps its former values.
    EXPECT_THAT(Texts(QStringLiteral("Select RTrim(OP),K0+K1+K2+K3+K4,CStr(DLF) From Subt Where KNO='102'"), 3),
                ElementsAre("0||1"));
}

TEST_F(Accounts, RefusalsGoToTheCallerNotToTheScreen)
{
    AddJournalRow("P0", QStringLiteral("102"));
    AddJournalRow("PM", QStringLiteral("103"));
    lxtest::UiScript ui;
    CZwSubt booked = Load(QStringLiteral("102"));
    booked.DimGroup(0) = QStringLiteral("1");
    // Starts with an old text and style, which the refusal has to replace.
    UserMessage why{QStringLiteral("old"), 0};
    EXPECT_EQ(booked.SaveDimStructure(&db, &why), 0);
    EXPECT_EQ(why.text, QStringLiteral("对应会计科目已有余额或发生额！"));
    EXPECT_EQ(why.style, unsigned(fw::MB_ICONERROR));
    CZwSubt withEntries = Load(QStringLiteral("103"));
    EXPECT_EQ(withEntries.ClearDimStructure(&db, &why), 0);
    EXPECT_EQ(why.text, QStringLiteral("此科目已有余额或发生额！"));
    EXPECT_EQ(why.style, unsigned(fw::MB_ICONERROR));
    // Without a place for it the refusal is silent.
    EXPECT_EQ(booked.SaveDimStructure(&db), 0);
    EXPECT_EQ(withEntries.ClearDimStructure(&db), 0);
    EXPECT_TRUE(ui.Messages().isEmpty());
    // Neither account may have become dimensional, whether or not the caller asked for the reason.
    EXPECT_THAT(Texts(QStringLiteral("Select RTrim(OP) From Subt Where KNO='102' Or KNO='103' Order By KNO"), 1),
                ElementsAre("0", "0"));
}

TEST_F(Accounts, DimensionalAccountsComeWithFullNamesAndTheirGroups)
{
    // Both "a" and "A" in OP mark a dimensional account.
    Exec({"UPDATE Subt SET OP='a',K0='1',K4='9' WHERE KNO='101-2'", "UPDATE Subt SET OP='A',K0='3',K1='1' WHERE KNO='103'",
          "UPDATE Subt SET K0='5' WHERE KNO='102'"}); // groups of an ordinary account do not count
    CZwSubt reader = ledgertest::ChartRecord(*app.ledger);
    QList<CZwSubt> accounts;
    // The result is the number of accounts found; 102 is left out because its OP is still "0".
    EXPECT_EQ(reader.LoadDimAccounts(&db, accounts), 2);
    ASSERT_EQ(accounts.size(), 2);
    EXPECT_EQ(accounts[0].Code(), QStringLiteral("101-2"));
    // The name is made full by putting the names of the accounts above in front, joined by "/". A
    // top-level account such as 103 keeps its own.
    EXPECT_EQ(accounts[0].Name(), QStringLiteral("科目101/科目101-2"));
    EXPECT_EQ(accounts[1].Name(), QStringLiteral("科目103"));
    std::array<bool, 10> used{};
    reader.UsedDimGroups(&db, used);
    // The index is the group digit. 101-2 uses 1 and 9, 103 uses 3 and 1, so 1, 3 and 9 are set.
    // The 5 of account 102 does not count.
    EXPECT_EQ(used, (std::array<bool, 10>{false, true, false, true, false, false, false, false, false, true}));
    CZwSubt single = ledgertest::ChartRecord(*app.ledger);
    // An ordinary account and one that does not exist both give false.
    EXPECT_FALSE(single.LoadDimAccount(QStringLiteral("102"), &db));
    EXPECT_FALSE(single.LoadDimAccount(QStringLiteral("999"), &db));
}

TEST_F(Accounts, JournalTellsWhichAccountAndGroupsItUses)
{
    CZwSubt collected = ledgertest::ChartRecord(*app.ledger);
    collected.CollectDimCodes(&db);
    // With no entries in PM the record has neither an account nor groups.
    EXPECT_EQ(collected.Code(), QString());
    EXPECT_EQ(collected.DimGroup(0), QString());

    const QString insert = QStringLiteral("INSERT INTO PM(T,CER,RN,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,MK,TT) "
                                          "VALUES('20170105','0001',%1,'%2','%3','%4','','','',1,5,'0','01')");
    // The group is the first digit of an item code. 1001 and 1002 agree on "1", while 2001 and
    // 3001 differ, so that group is reported as "=".
    Exec({insert.arg(1).arg("101-1", "1001", "2001"), insert.arg(2).arg("101-1", "1002", "3001")});
    collected.CollectDimCodes(&db);
    EXPECT_EQ(collected.Code(), QStringLiteral("101-1"));
    EXPECT_EQ(collected.DimGroup(0), QStringLiteral("1"));
    EXPECT_EQ(collected.DimGroup(1), QStringLiteral("="));
    EXPECT_EQ(collected.DimGroup(2), QString());
    // An entry on a second account makes the account itself ambiguous, and "=" takes the place of
    // its code.
    Exec({insert.arg(3).arg("102", "1003", "2002")});
    collected.CollectDimCodes(&db);
    EXPECT_EQ(collected.Code(), QStringLiteral("="));
}

TEST_F(Accounts, GroupLabelsNameEachDigit)
{
    lxtest::PutParam(&db, ParamCode::ItemGroupNames, 1, QStringLiteral("部门"), QStringLiteral("0"));
    lxtest::PutParam(&db, ParamCode::ItemGroupNames, 3, QStringLiteral("项目"), QStringLiteral("1"));
    std::array<QString, 10> labels;
    DimGroupNames(labels, &db);
    // A label is the digit followed by its name, or the digit alone when no name is stored. Digit
    // 9 is the exception, with a name of its own until one is stored.
    EXPECT_EQ(labels, (std::array<QString, 10>{"0", "1部门", "2", "3项目", "4", "5", "6", "7", "8", "9单位"}));
    lxtest::PutParam(&db, ParamCode::ItemGroupNames, 9, QStringLiteral("所属单位"), QStringLiteral("0"));
    DimGroupNames(labels, &db);
    EXPECT_EQ(labels[9], QStringLiteral("9所属单位"));
}

TEST_F(Accounts, CodeStructureTakesTheLongestSegmentOfEachLevel)
{
    Exec({"DELETE FROM Subt"});
    QList<int> lengths;
    // An empty chart has no levels, so the result is 0.
    EXPECT_EQ(AccountCodeStructure(lengths, &db), 0);
    Exec({"INSERT INTO Subt(KNO,NA,CLAS) VALUES('1','资产',1)", "INSERT INTO Subt(KNO,NA,CLAS) VALUES('1-01','现金',2)",
          "INSERT INTO Subt(KNO,NA,CLAS) VALUES('12-3','存款',2)"});
    EXPECT_EQ(AccountCodeStructure(lengths, &db), 2);
    // The longest part of each level counts, even from different accounts: "12" gives 2 for the
    // first level and "01" gives 2 for the second, although "12-3" has a second part of only one
    // character.
    EXPECT_EQ(lengths, (QList<int>{2, 2}));
    Exec({"INSERT INTO Subt(KNO,NA,CLAS) VALUES('1-01-0001','活期',3)"});
    EXPECT_EQ(AccountCodeStructure(lengths, &db), 3);
    // The part "0001" adds a third level of length 4 and leaves the first two as they were.
    EXPECT_EQ(lengths, (QList<int>{2, 2, 4}));
}

TEST_F(Accounts, CurrencyNamesComeFromTheCurrencyTable)
{
    Exec({"INSERT INTO WBT(WNO,NA,HO) VALUES('USD','美元','')"});
    EXPECT_EQ(CurrencyName(QStringLiteral("USD"), &db), QStringLiteral("美元"));
    EXPECT_EQ(CurrencyName(QStringLiteral("EUR"), &db), QString());
    // The whole text has to be looked up as one code. Put into the statement unquoted, its
    // condition would be true for every row and give the name of USD.
    EXPECT_EQ(CurrencyName(QStringLiteral("U' Or '1'='1"), &db), QString());
}

TEST_F(Accounts, RecordsForCodesCopyTheRestOfTheRecord)
{
    CZwSubt pattern = Load(QStringLiteral("102"));
    QList<CZwSubt> records;
    // One record is made per code, in the order given; everything but the code comes from the
    // pattern.
    pattern.MakeRecordsForCodes({QStringLiteral("201"), QStringLiteral("202")}, records);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[1].Code(), QStringLiteral("202"));
    EXPECT_EQ(records[1].Name(), pattern.Name());
    EXPECT_EQ(records[1].Kind(), CZwSubt::kAccounts);
}

} // namespace

namespace {

// The figure tree's codes and names as "code name".
QStringList FigureTree(CDaoDatabase* db)
{
    // A record with an empty code lists from the top, so the whole chart is returned.
    CZwSubt top(CZwSubt::kAccounts);
    CLxDataArray rows;
    top.LoadFigureTree(db, rows, false);
    QStringList out;
    for (int i = 0; i < rows.GetSize(); ++i) {
        CZwSubt a(CZwSubt::kAccounts);
        // The rows come back in a general array, so each is copied into an account record before
        // its code and name are read.
        a.Assign(rows[i]);
        out << a.Code() + QLatin1Char(' ') + a.Name();
    }
    return out;
}

TEST_F(Accounts, FigureTreeShowsEveryChangeOfTheChartWhereverItWasMade)
{
    const QStringList before = FigureTree(&db);
    ASSERT_TRUE(before.contains(QStringLiteral("102 科目102")));
    // A second reading with no change in between must give the same list.
    EXPECT_EQ(FigureTree(&db), before);

    // Changed on this connection.
    Add(QStringLiteral("104"), QStringLiteral("新科目"));
    // One change goes through the record and the next by plain SQL; the listing has to notice
    // both.
    EXPECT_TRUE(FigureTree(&db).contains(QStringLiteral("104 新科目")));
    Exec({QStringLiteral("UPDATE Subt SET NA='改名' WHERE KNO='102'")});
    EXPECT_TRUE(FigureTree(&db).contains(QStringLiteral("102 改名")));

    // Changed by another user of the file, then read here with nothing changed on this connection.
    {
        // A second connection to the same file stands for the other user. It is closed before the
        // next reading, so its change is complete by then.
        CDaoDatabase other;
        ASSERT_TRUE(OpenDatabase(&other, path));
        ExecAll(&other, {QStringLiteral("UPDATE Subt SET NA='他人改名' WHERE KNO='103'")});
        other.Close();
    }
    EXPECT_TRUE(FigureTree(&db).contains(QStringLiteral("103 他人改名")));

    // Listed inside a transaction that is then undone: the undone account is gone again.
    FigureTree(&db);
    // The chart is listed just before the transaction starts, so a listing from outside it exists
    // when the account is added.
    db.BeginTrans();
    Exec({QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,DL,DLF) VALUES('105','暂时',1,'0','0','0',1)")});
    EXPECT_TRUE(FigureTree(&db).contains(QStringLiteral("105 暂时")));
    db.Rollback();
    // The list read inside the transaction held 105. After the rollback that list must not be
    // given out again.
    EXPECT_FALSE(FigureTree(&db).contains(QStringLiteral("105 暂时")));

    // The listing of a subtree is kept apart from the whole chart's.
    CZwSubt below = ledgertest::ChartRecord(*app.ledger);
    below.Code() = QStringLiteral("101");
    CLxDataArray rows;
    // Starting from 101 with the last argument true lists only 101-1 and 101-2, not 101 itself.
    below.LoadFigureTree(&db, rows, true);
    ASSERT_EQ(rows.GetSize(), 2); // the accounts below it
    EXPECT_EQ(below.Code(), QStringLiteral("101-2")); // the record ends as the last one listed
    CZwSubt again = ledgertest::ChartRecord(*app.ledger);
    again.Code() = QStringLiteral("101");
    CLxDataArray kept;
    // The same listing is asked for a second time with nothing changed. The record must again end
    // as 101-2, just as after the first reading, because callers can see that effect.
    again.LoadFigureTree(&db, kept, true);
    ASSERT_EQ(kept.GetSize(), 2);
    EXPECT_EQ(again.Code(), QStringLiteral("101-2"));
    EXPECT_EQ(CZwSubt(again).Name(), below.Name());
}

} // namespace
