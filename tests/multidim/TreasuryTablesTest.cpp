// The treasury's tables and dimension groups as the ledger module descriptor
// builds them for the layers above, and the slip lines read back.
#include "core/Condition.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "core/RecordTable.h"
#include "core/SortOrder.h"
#include "fiscal/ClassificationGroup.h"
#include "fiscal/PaymentSlipRow.h"
#include "fiscal/TreasuryTables.h"
#include "platform/jet/CDaoTableDef.h"
#include "tests/common/NarrowedTables.h"
#include "tests/common/ParamRows.h"
#include "tests/common/TableShape.h"
#include "tests/multidim/EditionYear.h"

#include <functional>

#include <gmock/gmock.h>

namespace editiontest {
namespace {

using ::testing::ElementsAre;

// Checks the bank account and payment slip tables as they are created, upgraded and read back, and
// the dimension groups the ledger writes. ColumnsOf and IndexesOf turn a table's DAO definition
// into text for comparison with literals, while the upgrade test compares whole layouts with
// kStoredTreasuryTables. Slip lines go in by plain SQL or through the declaration and come out
// through LoadPaymentSlipRows, so writer and reader are also tested apart. A test has to create
// the slip or account table before it inserts or loads.
QString ColumnsOf(CDaoDatabase* db, const QString& table)
{
    CDaoTableDef def(db);
    def.Open(table);
    QStringList columns;
    for (int i = 0; i < def.GetFieldCount(); ++i) {
        CDaoFieldInfo f;
        def.GetFieldInfo(i, f);
        // A text column shows its size and another column its DAO type number: KNO of 4 characters
        // gives KNO/4, a long RN gives RN: and the value of dbLong.
        columns << f.m_strName + (f.m_nType == dbText ? QStringLiteral("/%1").arg(f.m_lSize)
                                                      : QStringLiteral(":%1").arg(f.m_nType));
    }
    return columns.join(QLatin1Char(','));
}

// Writes each index as its name and its fields in index order, such as YsMoney(Fs,DH), so swapped
// fields show up. Other properties of the index, such as uniqueness, are not part of the text.
QStringList IndexesOf(CDaoDatabase* db, const QString& table)
{
    CDaoTableDef def(db);
    def.Open(table);
    QStringList indexes;
    for (int i = 0; i < def.GetIndexCount(); ++i) {
        CDaoIndexInfo x;
        def.GetIndexInfo(i, x);
        indexes << x.m_strName + QLatin1Char('(') + x.m_fields.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return indexes;
}

class TreasuryTables : public EditionYear {
protected:
    void SetUp() override { Open(QStringLiteral("qkd")); }
};

TEST_F(TreasuryTables, TheTablesHaveTheirLayoutAndTheIndexOnlyUnderTheirOwnName)
{
    app.ledger->CreateYsBankTable(QStringLiteral("YsBank"), &db);
    // The lower-case name still counts as the table's own: both indexes are expected below, where
    // it is opened as YsMoney.
    app.ledger->CreateYsMoneyTable(QStringLiteral("ysmoney"), &db);
    app.ledger->CreateYsBankTable(QStringLiteral("YsBank1"), &db);
    app.ledger->CreateYsMoneyTable(QStringLiteral("YsMoney1"), &db);
    const QString text = QString::number(dbText);
    EXPECT_EQ(ColumnsOf(&db, QStringLiteral("YsBank")),
              QStringLiteral("KNO/4,DNO/16,Na/80,BkNo/30,BkHa/80,BkNa/80,BkAdr/80,T0/8,T1/8,jb/1,Fs/1,KKO/25"));
    // QString::arg fills every occurrence of the lowest placeholder, so the first call sets both
    // RN and PR to dbLong and the second sets My to dbDouble.
    EXPECT_EQ(ColumnsOf(&db, QStringLiteral("YsMoney")),
              QStringLiteral("Fs/1,DH/5,T/8,TT/2,RN:%1,Mry/40,KNO/25,KNO0/16,KNO1/16,KNO2/16,KNO3/16,KNO4/16,My:%2,"
                             "MNO0/4,MNO1/4,OPNO0/3,OPNO1/3,KTT/2,Cer/4,PR:%1")
                  .arg(dbLong)
                  .arg(dbDouble));
    EXPECT_THAT(IndexesOf(&db, QStringLiteral("YsBank")), ElementsAre(QStringLiteral("YsBank(KNO)")));
    EXPECT_THAT(IndexesOf(&db, QStringLiteral("YsMoney")),
                ElementsAre(QStringLiteral("YsMoney(Fs,DH)"), QStringLiteral("YsMoneyUnit(KNO4,KNO,KNO0)")));
    EXPECT_TRUE(IndexesOf(&db, QStringLiteral("YsBank1")).isEmpty());
    EXPECT_TRUE(IndexesOf(&db, QStringLiteral("YsMoney1")).isEmpty());
}

TEST_F(TreasuryTables, SlipLinesReadBackInTheCallersOrder)
{
    app.ledger->CreateYsMoneyTable(QStringLiteral("YsMoney"), &db);
    // Without a column list the values go by position, so these inserts must be changed along with
    // the table's columns. The doubled quote is stored as a single one, as the check of Mry
    // expects.
    Exec(QStringLiteral("INSERT INTO YsMoney VALUES('8','00002','20170301','03',1,'额度''单','501','3101','801','',"
                        "'','9101',12.5,'0001','0002','102','103','03','0007',2)"));
    Exec(QStringLiteral("INSERT INTO YsMoney VALUES('0','00001','20170302','03',2,'拨款','501','3102','','','','9101',"
                        "40,'0001','0003','102','','','',0)"));
    Exec(QStringLiteral("INSERT INTO YsMoney VALUES('0','00001','20170302','03',1,'拨款','501','3101','','','','9102',"
                        "60,'0001','0003','102','','','',0)"));
    QList<PaymentSlipRow> rows;
    // A row already in the list must stay. The loader appends and returns the list's new size, not
    // the number of lines read: 1 row here and 3 from the table give 4.
    rows.append(PaymentSlipRow{});
    EXPECT_EQ(LoadPaymentSlipRows(Condition::Equals(QStringLiteral("KNO"), QStringLiteral("501")), SortOrder::ByColumns({QStringLiteral("Fs"), QStringLiteral("DH"), QStringLiteral("RN")}), rows, &db), 4);
    ASSERT_EQ(rows.size(), 4);
    // Sorted by Fs, DH and RN, the two lines with Fs 0 take places 1 and 2, and the quota line
    // with Fs 8 comes last, at 3.
    const PaymentSlipRow& quota = rows[3];
    EXPECT_EQ(quota.Fs, 8);
    EXPECT_EQ(quota.DH + quota.T + quota.TT, QStringLiteral("0000220170301") + QStringLiteral("03"));
    EXPECT_EQ(quota.Mry, QStringLiteral("额度'单"));
    EXPECT_EQ(quota.KNO0 + QLatin1Char('|') + quota.KNO1 + QLatin1Char('|') + quota.KNO4,
              QStringLiteral("3101|801|9101"));
    EXPECT_DOUBLE_EQ(quota.My, 12.5);
    EXPECT_EQ(quota.MNO0 + quota.MNO1 + quota.OPNO0 + quota.OPNO1 + quota.KTT + quota.Cer,
              QStringLiteral("00010002102103030007"));
    EXPECT_EQ(quota.PR, 2);
    EXPECT_EQ(rows[1].RN, 1);
    EXPECT_EQ(rows[2].KNO0, QStringLiteral("3102"));
    EXPECT_EQ(ClassificationGroup(2), 8);
}

// The two tables as stored files hold them: what the declarations must still make.
const lxtest::StoredTable kStoredTreasuryTables[] = {
    {"YsBank",
     {"KNO CHAR(4)", "DNO CHAR(16)", "Na CHAR(80)", "BkNo CHAR(30)", "BkHa CHAR(80)", "BkNa CHAR(80)", "BkAdr CHAR(80)",
      "T0 CHAR(8)", "T1 CHAR(8)", "jb CHAR(1)", "Fs CHAR(1)", "KKO CHAR(25)"},
     {"YsBank(KNO)"}},
    {"YsMoney",
     {"Fs CHAR(1)", "DH CHAR(5)", "T CHAR(8)", "TT CHAR(2)", "RN LONG", "Mry CHAR(40)", "KNO CHAR(25)", "KNO0 CHAR(16)",
      "KNO1 CHAR(16)", "KNO2 CHAR(16)", "KNO3 CHAR(16)", "KNO4 CHAR(16)", "My DOUBLE", "MNO0 CHAR(4)", "MNO1 CHAR(4)",
      "OPNO0 CHAR(3)", "OPNO1 CHAR(3)", "KTT CHAR(2)", "Cer CHAR(4)", "PR LONG"},
     {"YsMoney(Fs,DH)", "YsMoneyUnit(KNO4,KNO,KNO0)"}},
};

TEST_F(TreasuryTables, NewAndUpgradedFilesHoldTheSlipAndAccountTablesStoredFilesHold)
{
    const QString folder = lxtest::MakeTempDir(QStringLiteral("treasuryshape"));
    app.ledger->CreateYsBankTable(QStringLiteral("YsBank"), &db);
    app.ledger->CreateYsMoneyTable(QStringLiteral("YsMoney"), &db);
    for (const lxtest::StoredTable& table : kStoredTreasuryTables) {
        SCOPED_TRACE(table.name.toStdString());
        // New tables are compared as they stand, order included. Upgraded ones below go through
        // InAnyOrder, since a column or index added later can end up in another place.
        EXPECT_EQ(lxtest::LayoutOf(db, table.name), table);
    }

    // Older files: the slips without the quota sums' index, tables lacking
    // a column, a file without slips. Their rows stay.
    using lxtest::narrowed::WithoutIndex;
    using lxtest::narrowed::WithoutLastColumns;
    const TableDeclaration& slips = PaymentSlipTable().Declaration();
    const TableDeclaration& accounts = BankAccountTable();
    const auto make = [](const TableDeclaration& a, const TableDeclaration& b) {
        // The declarations are captured by value because the narrowed ones are temporaries that
        // are gone once the array below is built, before the function is called.
        return [a, b](CDaoDatabase* f) {
            a.Create(f);
            b.Create(f);
        };
    };
    // The first two cases leave one table behind and the other complete. The third drops the last
    // column of each, KKO and PR, and the last case starts with both complete and loses its slips
    // in the loop.
    const struct {
        const char* name;
        std::function<void(CDaoDatabase*)> make;
    } older[] = {
        {"slips without the unit index", make(accounts, WithoutIndex(slips, QStringLiteral("YsMoneyUnit")))},
        {"accounts without their index", make(WithoutIndex(accounts, QStringLiteral("YsBank")), slips)},
        {"columns missing", make(WithoutLastColumns(accounts, 1), WithoutLastColumns(slips, 1))},
        {"no slips", make(accounts, slips)},
    };
    int n = 0;
    for (const auto& c : older) {
        SCOPED_TRACE(c.name);
        CDaoDatabase old;
        ASSERT_TRUE(CreateDatabase(&old, folder + QStringLiteral("/old%1.qkd").arg(n++)));
        c.make(&old);
        if (QLatin1String(c.name) == QLatin1String("no slips")) {
            old.Execute(QStringLiteral("DROP TABLE YsMoney"));
        } else {
            // Names its columns because the narrowed slips have no PR, so one statement fits each
            // case that has the table.
            old.Execute(QStringLiteral("INSERT INTO YsMoney(Fs,DH,KNO,My) VALUES('8','00001','501',12.5)"));
        }
        old.Execute(QStringLiteral("INSERT INTO YsBank(KNO,Na,jb) VALUES('0001','机关','1')"));
        // The two lists are joined before the check because in three of the four cases just one
        // table is out of date and the other has nothing to run.
        const QStringList ran = BankAccountTable().Upgrade(&old) + PaymentSlipTable()->Upgrade(&old);
        EXPECT_FALSE(ran.isEmpty());
        for (const lxtest::StoredTable& table : kStoredTreasuryTables) {
            SCOPED_TRACE(table.name.toStdString());
            EXPECT_EQ(lxtest::InAnyOrder(lxtest::LayoutOf(old, table.name)), lxtest::InAnyOrder(table));
        }
        // The account row was inserted before the upgrade, so this shows that a table brought up
        // to date keeps its content.
        EXPECT_EQ(SelectText(&old, QStringLiteral("Select Rtrim(KNO)+Rtrim(Na)+Rtrim(jb) From YsBank")),
                  QStringLiteral("0001机关1"));
        if (QLatin1String(c.name) != QLatin1String("no slips")) {
            QList<PaymentSlipRow> rows;
            // An empty condition and sort order load the whole table, so the result 1 also shows
            // that the upgrade neither lost nor doubled the line.
            ASSERT_EQ(LoadPaymentSlipRows(Condition(), SortOrder(), rows, &old), 1);
            EXPECT_EQ(rows[0].Fs, 8);
            EXPECT_EQ(rows[0].DH + rows[0].KNO, QStringLiteral("00001501"));
            EXPECT_DOUBLE_EQ(rows[0].My, 12.5);
        }
        // An up-to-date file runs nothing.
        EXPECT_TRUE(BankAccountTable().Upgrade(&old).isEmpty());
        EXPECT_TRUE(PaymentSlipTable()->Upgrade(&old).isEmpty());
    }
}

// A slip line written through the declaration reads back field for field.
TEST_F(TreasuryTables, ASlipLineWrittenThroughTheDeclarationReadsBackAsItWas)
{
    app.ledger->CreateYsMoneyTable(QStringLiteral("YsMoney"), &db);
    PaymentSlipRow line;
    // Fs is a number in the row but a one-character text in the table, so 9 is the largest value
    // that fits. The last check reads the stored text.
    line.Fs = 9;
    line.DH = QStringLiteral("00007");
    line.T = QStringLiteral("20170315");
    line.TT = QStringLiteral("03");
    line.RN = 3;
    // The quote would end an SQL literal and the other characters are Like wildcards, so the text
    // comes back whole only if it is written as plain data.
    line.Mry = QStringLiteral("清算'*_%");
    line.KNO = QStringLiteral("501");
    line.KNO0 = QStringLiteral("3101");
    line.KNO1 = QStringLiteral("801");
    line.KNO2 = QStringLiteral("7");
    line.KNO3 = QStringLiteral("5");
    line.KNO4 = QStringLiteral("9101");
    line.My = -1234.56;
    line.MNO0 = QStringLiteral("0001");
    line.MNO1 = QStringLiteral("0002");
    line.OPNO0 = QStringLiteral("102");
    line.OPNO1 = QStringLiteral("103");
    line.KTT = QStringLiteral("04");
    line.Cer = QStringLiteral("0012");
    line.PR = 4;
    PaymentSlipTable().Insert(&db, line);
    QList<PaymentSlipRow> rows;
    ASSERT_EQ(LoadPaymentSlipRows(Condition::Equals(QStringLiteral("DH"), line.DH), SortOrder(), rows, &db), 1);
    EXPECT_TRUE(rows[0].Equals(line));
    EXPECT_EQ(rows[0].RN, 3);
    EXPECT_EQ(SelectText(&db, QStringLiteral("Select Rtrim(Fs) From YsMoney")), QStringLiteral("9"));
}

// Older files pad their texts and leave columns NULL: lines read trimmed,
// a NULL as an empty text or 0.
TEST_F(TreasuryTables, PaddedAndNullSlipColumnsReadTrimmedAndEmpty)
{
    app.ledger->CreateYsMoneyTable(QStringLiteral("YsMoney"), &db);
    // The columns left out of the list, among them KNO3, Cer and PR, stay NULL. Mry ends in a
    // space and a tab, so trimming spaces alone is not enough.
    Exec(QStringLiteral("INSERT INTO YsMoney(Fs,DH,T,TT,RN,Mry,KNO,KNO0,KNO4,My,MNO0) "
                        "VALUES('9 ','00003  ','20170305','03',0,'清算 \t','501  ','3101 ','9101  ',7.25,'0001 ')"));
    QList<PaymentSlipRow> rows;
    // Matches by prefix because the stored DH may carry its padding, which an exact comparison
    // with 00003 could miss.
    ASSERT_EQ(LoadPaymentSlipRows(Condition::BeginsWith(QStringLiteral("DH"), QStringLiteral("00003")), SortOrder(), rows, &db), 1);
    const PaymentSlipRow& line = rows[0];
    EXPECT_EQ(line.Fs, 9);
    EXPECT_EQ(QStringList({line.DH, line.Mry, line.KNO, line.KNO0, line.KNO4, line.MNO0}).join(QLatin1Char('|')),
              QStringLiteral("00003|清算|501|3101|9101|0001"));
    // Joining the five texts tests them at once, as one that is not empty would show. Qt treats a
    // null and an empty string as equal, so either passes.
    EXPECT_EQ(line.KNO3 + line.MNO1 + line.OPNO1 + line.KTT + line.Cer, QString());
    EXPECT_EQ(line.PR, 0);
    EXPECT_DOUBLE_EQ(line.My, 7.25);
}

// The group names of each edition and the two unit nodes, written once.
TEST_F(TreasuryTables, DimensionGroupsAreNamedByEditionAndTheUnitNodesAddedOnce)
{
    struct Case {
        const char* edition;
        QStringList names;
    } cases[] = {
        {"qkd", {"0=预算收入", "3=预算支出", "5=其他项目", "8=业务部门"}},
        {"tvd",
         {"0=一般预算收入", "1=基金预算收入", "2=上划收入", "3=一般预算支出", "4=基金预算支出", "5=其他项目",
          "6=指标类别", "7=支出类别", "8=业务部门"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edition);
        // The ledger is built for the case's edition while db stays the qkd year opened in SetUp,
        // so the names must come from the configuration and not from the file.
        CCkType ledger{Configuration(QString::fromLatin1(c.edition))};
        // Clears what the previous edition wrote: qkd has 4 groups and tvd 9, and leftovers would
        // blur what this ledger added.
        ParamRec(&db).DeleteAll(ParamCode::ItemGroupNames);
        Exec(QStringLiteral("Delete From PRG"));
        // Plants group 3 with an old name and the value 1. The checks below want the edition's
        // name and no value other than 0, so an existing group row has to be overwritten.
        lxtest::PutParam(&db, ParamCode::ItemGroupNames, 3, QStringLiteral("旧名"), QStringLiteral("1"));
        ledger.InitDimensionGroups(&db);
        // The repeated call must change nothing: a second set of groups or unit nodes would make
        // the lists below too long.
        ledger.InitDimensionGroups(&db);
        EXPECT_EQ(lxtest::ParamTexts(&db, lxtest::ParamsOf(ParamCode::ItemGroupNames),
                                     [](const ParamRec& r) { return QString::number(r.CsN) + '=' + r.CsNa; }),
                  c.names);
        EXPECT_EQ(lxtest::ParamCount(&db, lxtest::ParamsOf(ParamCode::ItemGroupNames) &&
                                      Condition::NotEquals(QStringLiteral("CSVAL"), QStringLiteral("0"))),
                  0);
        EXPECT_THAT(Texts(QStringLiteral("Select RTrim(KNO)+'='+RTrim(Na) From PRG Order By KNO"), 1),
                    ElementsAre(QStringLiteral("91=本级"), QStringLiteral("92=下级")));
    }
    // An existing unit node keeps its name.
    Exec(QStringLiteral("Update PRG Set Na='本级单位' Where KNO='91'"));
    // Unlike the group names, which are overwritten, a unit node already in PRG is left alone, so
    // a name the user gave it survives.
    app.ledger->InitDimensionGroups(&db);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PRG Where Na='本级单位'")), 1);
}

} // namespace
} // namespace editiontest
