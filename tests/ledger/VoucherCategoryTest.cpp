// Voucher categories: the code and name records, the typed voucher number
// brought into its stored form, and adding and renaming categories.
#include "ledger/VoucherCategory.h"
#include "ledger/VoucherEntry.h"
#include "platform/jet/CDaoException.h"
#include "tests/ledger/LedgerFixture.h"

#include <gmock/gmock.h>

namespace {

using namespace ledgertest;
using ::testing::ElementsAre;

// Fixture for calling the category functions directly, without a dialog. Each test prepares CerCls
// and the voucher tables through SQL and reads them back the same way.
class VoucherCategories : public LedgerYear {
protected:
    // The single argument fills both places of %1, so code 1 is named 类1 and a test can tell from
    // the name which row it got.
    void AddCategories(const QStringList& codes)
    {
        for (const QString& code : codes) {
            Exec({QStringLiteral("INSERT INTO CerCls(CNO,NA) VALUES('%1','类%1')").arg(code)});
        }
    }
    // Writes the same number to CerDir, P0 and PM, the three tables a renumbering has to keep in
    // step. The month needs two digits, as it becomes part of the date: "03" gives 20170302. The
    // category does not have to exist.
    void AddVoucher(const QString& month, const QString& number)
    {
        const QString t = QStringLiteral("2017") + month + QStringLiteral("02");
        Exec({QStringLiteral("INSERT INTO CerDir(T,TT,CER,OPP,OPN,PN,LY,MK,bz) VALUES('%1','%2','%3','102','',0,'0','0','0')")
                  .arg(t, month, number),
              QStringLiteral("INSERT INTO P0(T,TT,CER,RN,MRY,KNO,F,MY,NU,MK,OPNO,LY,bz,DZ) "
                             "VALUES('%1','%2','%3',1,'a','101',1,5,0,'0','102','0','0','')")
                  .arg(t, month, number),
              QStringLiteral("INSERT INTO PM(T,TT,CER,RN,MRY,KNO,F,MY,NU,MK,OPNO,LY,bz,JC) "
                             "VALUES('%1','%2','%3',1,'a','101',1,5,0,'0','102','0','0','0')")
                  .arg(t, month, number)});
    }
    QStringList Categories() { return Texts(QStringLiteral("Select RTrim(CNO)+'='+RTrim(NA) From CerCls Order By CNO"), 1); }
    // Gives items such as 03/1001, ordered by month and then by number. Rows without a number are
    // left out.
    QStringList Numbers(const QString& table)
    {
        return Texts(QStringLiteral("Select TT+'/'+CER From %1 Where CER<>'' Order By TT,CER").arg(table), 1);
    }
};

// With categories, the text must begin with a known code and the rest is the serial, filled with
// zeros to four characters in all: "15" is code 1 and serial 5, hence 1005, and "017" is code 01
// and serial 7, hence 0107. Without categories the whole text is the serial, so "7" becomes 0007,
// and anything that is no positive number becomes 0001.
TEST_F(VoucherCategories, TypedNumbersTakeTheirStoredForm)
{
    struct Case {
        QStringList categories;
        const char* typed;
        const char* stored;
        bool refused;
    };
    const QStringList oneTwo = {QStringLiteral("1"), QStringLiteral("2")};
    const QStringList zeroOne = {QStringLiteral("01")};
    const Case cases[] = {
        {oneTwo, "15", "1005", false},
        {oneTwo, "1", "1001", false},
        {oneTwo, "2001", "2001", false},
        {oneTwo, "1x", "1001", false},    // a serial that is no number is 1
        {oneTwo, "112345", "1345", false}, // a long serial keeps its last digits
        {oneTwo, "3001", "", true},
        {oneTwo, "", "", true},
        {zeroOne, "01", "0101", false},
        {zeroOne, "017", "0107", false},
        {zeroOne, "0", "", true},
        {zeroOne, "02", "", true},
        {{}, "7", "0007", false},
        {{}, "abc", "0001", false},
        {{}, "-3", "0001", false},
        {{}, "", "0001", false},
        {{}, "123456", "3456", false},
    };
    for (const Case& c : cases) {
        // The categories decide how a text is divided, so each case starts with its own set.
        Exec({QStringLiteral("DELETE FROM CerCls")});
        AddCategories(c.categories);
        QString number = QString::fromLatin1(c.typed);
        const QString message = NormalizeVoucherNumber(number, &db);
        // The number is changed in place. A refused one comes back empty and not as typed, and the
        // returned message is empty on success.
        EXPECT_EQ(number, QString::fromLatin1(c.stored)) << c.typed;
        EXPECT_EQ(message, c.refused ? QStringLiteral("未录入有效分类号！") : QString()) << c.typed;
    }
}

TEST_F(VoucherCategories, CategoriesAreFoundByCodeAndByTheNumbersTheyBegin)
{
    AddCategories({QStringLiteral("2"), QStringLiteral("1")});
    CodeNamePairArray list;
    // An entry already in the array shows that loading appends to it and does not clear it first.
    list.Add({QStringLiteral("x"), QStringLiteral("已有")});
    // The result counts the categories loaded, 2, not the 3 entries the array then holds.
    EXPECT_EQ(LoadVoucherCategories(list, &db), 2);
    EXPECT_THAT(list, ElementsAre(CodeNamePair{QStringLiteral("x"), QStringLiteral("已有")},
                                  CodeNamePair{QStringLiteral("1"), QStringLiteral("类1")},
                                  CodeNamePair{QStringLiteral("2"), QStringLiteral("类2")}));
    EXPECT_EQ(FindCodeIndex(QStringLiteral("2"), list), 2);
    // An unknown code gives 0, which is also the index of the first entry, so a caller has to
    // compare the code found there to tell the two apart.
    EXPECT_EQ(FindCodeIndex(QStringLiteral("9"), list), 0);

    CodeNamePair pair{QString(), QStringLiteral("旧")};
    EXPECT_TRUE(LoadVoucherCategory(QStringLiteral("2"), pair, &db));
    EXPECT_EQ(pair, (CodeNamePair{QStringLiteral("2"), QStringLiteral("类2")}));
    pair.name = QStringLiteral("旧");
    // When nothing is found the pair still takes the code asked for but keeps its old name, so the
    // result has to be checked before the name is used.
    EXPECT_FALSE(LoadVoucherCategory(QStringLiteral("5"), pair, &db));
    EXPECT_EQ(pair, (CodeNamePair{QStringLiteral("5"), QStringLiteral("旧")}));

    EXPECT_EQ(VoucherCategoryOrFirst(QStringLiteral("2"), &db), QStringLiteral("2"));
    // An unknown or empty code falls back to the first category by code. That is 1, although 2 was
    // inserted before it.
    EXPECT_EQ(VoucherCategoryOrFirst(QStringLiteral("5"), &db), QStringLiteral("1"));
    EXPECT_EQ(VoucherCategoryOrFirst(QString(), &db), QStringLiteral("1"));
    EXPECT_EQ(CategoryOfVoucherNumber(QStringLiteral("2005"), &db), QStringLiteral("2"));
    EXPECT_EQ(CategoryOfVoucherNumber(QStringLiteral("3001"), &db), QString());
    // The text is compared as a plain value. It begins with 1, so category 1 is found, while the
    // lookup of a name below needs the whole text to match and finds nothing.
    EXPECT_EQ(CategoryOfVoucherNumber(QStringLiteral("1' Or '1'='1"), &db), QStringLiteral("1"));
    EXPECT_EQ(VoucherCategoryName(QStringLiteral("1"), &db), QStringLiteral("类1"));
    EXPECT_EQ(VoucherCategoryName(QStringLiteral("1' Or '1'='1"), &db), QString());

    Exec({QStringLiteral("DELETE FROM CerCls")});
    // With no categories there is no first one to fall back to, and the result is empty even for a
    // code that existed before.
    EXPECT_EQ(VoucherCategoryOrFirst(QStringLiteral("1"), &db), QString());
}

TEST_F(VoucherCategories, PairsCompareExactlyAndGrowWhenSetPastTheEnd)
{
    EXPECT_EQ(CodeNamePair(), (CodeNamePair{QString(), QString()}));
    EXPECT_NE((CodeNamePair{QStringLiteral("a"), QStringLiteral("n")}), (CodeNamePair{QStringLiteral("A"), QStringLiteral("n")}));
    CodeNamePairArray list;
    EXPECT_EQ(list.Add({QStringLiteral("1"), QStringLiteral("收")}), 0);
    // Setting index 3 in an array of one entry fills 1 and 2 with empty pairs.
    list.SetAtGrow(3, {QStringLiteral("4"), QStringLiteral("付")});
    EXPECT_THAT(list, ElementsAre(CodeNamePair{QStringLiteral("1"), QStringLiteral("收")}, CodeNamePair(), CodeNamePair(),
                                  CodeNamePair{QStringLiteral("4"), QStringLiteral("付")}));
}

TEST_F(VoucherCategories, ACategoryIsAddedOnceAndOnlyBeforeTheFirstVoucher)
{
    // The result is the number of categories written: 1 when added, 0 when the code is taken or a
    // voucher exists. The 0 does not say which of the two it was.
    EXPECT_EQ(InsertVoucherCategory({QStringLiteral("1"), QStringLiteral("收款")}, &db), 1);
    EXPECT_EQ(InsertVoucherCategory({QStringLiteral("1"), QStringLiteral("又一个")}, &db), 0);
    // Codes and names from another file or the clipboard are stored as they are.
    EXPECT_EQ(InsertVoucherCategory({QStringLiteral("2'"), QStringLiteral("x','y')--")}, &db), 1);
    EXPECT_THAT(Categories(), ElementsAre(QStringLiteral("1=收款"), QStringLiteral("2'=x','y')--")));
    EXPECT_EQ(VoucherCategoryName(QStringLiteral("2'"), &db), QStringLiteral("x','y')--"));

    AddVoucher(QStringLiteral("03"), QStringLiteral("1001"));
    // Code 3 is free, so the voucher alone prevents the adding.
    EXPECT_EQ(InsertVoucherCategory({QStringLiteral("3"), QStringLiteral("转账")}, &db), 0);
    EXPECT_THAT(Categories(), ElementsAre(QStringLiteral("1=收款"), QStringLiteral("2'=x','y')--")));
}

// Vouchers of two categories and two months show the extent of the renumbering: 1001 in March and
// 1002 in April become 3001 and 3002, while 2001 of the other category keeps its number.
TEST_F(VoucherCategories, ANewCodeRenumbersTheCategorysVouchers)
{
    AddCategories({QStringLiteral("1"), QStringLiteral("2")});
    AddVoucher(QStringLiteral("03"), QStringLiteral("1001"));
    AddVoucher(QStringLiteral("03"), QStringLiteral("2001"));
    AddVoucher(QStringLiteral("04"), QStringLiteral("1002"));

    EXPECT_EQ(UpdateVoucherCategory(QStringLiteral("1"), {QStringLiteral("3"), QStringLiteral("收款")}, &db, app.ledger->Modules()), 1);
    EXPECT_THAT(Categories(), ElementsAre(QStringLiteral("2=类2"), QStringLiteral("3=收款")));
    // All three tables have to agree, or the lines of a voucher would part from their header.
    for (const char* table : {"CerDir", "P0", "PM"}) {
        EXPECT_THAT(Numbers(QString::fromLatin1(table)),
                    ElementsAre(QStringLiteral("03/2001"), QStringLiteral("03/3001"), QStringLiteral("04/3002")))
            << table;
    }

    // A code taken by another category is refused and changes nothing.
    EXPECT_EQ(UpdateVoucherCategory(QStringLiteral("3"), {QStringLiteral("2"), QStringLiteral("重")}, &db, app.ledger->Modules()), 0);
    EXPECT_THAT(Categories(), ElementsAre(QStringLiteral("2=类2"), QStringLiteral("3=收款")));
    EXPECT_THAT(Numbers(QStringLiteral("CerDir")),
                ElementsAre(QStringLiteral("03/2001"), QStringLiteral("03/3001"), QStringLiteral("04/3002")));

    // A new name alone keeps the numbers.
    EXPECT_EQ(UpdateVoucherCategory(QStringLiteral("3"), {QStringLiteral("3"), QStringLiteral("现收")}, &db, app.ledger->Modules()), 1);
    EXPECT_THAT(Categories(), ElementsAre(QStringLiteral("2=类2"), QStringLiteral("3=现收")));
    EXPECT_THAT(Numbers(QStringLiteral("P0")),
                ElementsAre(QStringLiteral("03/2001"), QStringLiteral("03/3001"), QStringLiteral("04/3002")));
}

// The number 1001 would become 11001. When the engine refuses it, the category and the voucher
// numbers must both be as before, since a new code with old numbers would leave the vouchers
// without a category.
TEST_F(VoucherCategories, ARenumberingTheEngineRefusesHalfWayChangesNothing)
{
    AddCategories({QStringLiteral("1"), QStringLiteral("2")});
    AddVoucher(QStringLiteral("03"), QStringLiteral("1001"));
    // A longer code makes five-character numbers, which CER cannot hold.
    EXPECT_THROW(UpdateVoucherCategory(QStringLiteral("1"), {QStringLiteral("11"), QStringLiteral("收款")}, &db, app.ledger->Modules()),
                 CDaoException);
    EXPECT_THAT(Categories(), ElementsAre(QStringLiteral("1=类1"), QStringLiteral("2=类2")));
    EXPECT_THAT(Numbers(QStringLiteral("CerDir")), ElementsAre(QStringLiteral("03/1001")));
    EXPECT_THAT(Numbers(QStringLiteral("P0")), ElementsAre(QStringLiteral("03/1001")));
}

// Builds a voucher line from the fields the comparison test varies; the others keep the values of
// a new VoucherEntry.
VoucherEntry Entry(const QString& summary, const QString& account, int direction, double amount, double quantity)
{
    VoucherEntry line;
    line.summary = summary;
    line.account = account;
    line.direction = direction;
    line.amount = amount;
    line.quantity = quantity;
    return line;
}

TEST(VoucherLines, AreEqualWithinAMillionth)
{
    const VoucherEntry a = Entry(QStringLiteral("a"), QStringLiteral("101"), 1, 10, 1);
    VoucherEntry b = a;
    // A tenth of the tolerance, up for the amount and down for the quantity, so the difference
    // must be ignored in both directions.
    b.amount += 1e-7;
    b.quantity -= 1e-7;
    EXPECT_TRUE(a == b);
    // Ten times the tolerance is a real difference, and one differing field is enough to make the
    // lines unequal.
    b.amount += 1e-5;
    EXPECT_TRUE(a != b);
    b = a;
    // All numbers are equal again here, so the text alone makes the difference.
    b.extra = QStringLiteral("x");
    EXPECT_TRUE(a != b);
    // Clearing must also remove the extra text and the direction 1 copied from a, which goes back
    // to 0.
    b.Clear();
    EXPECT_TRUE(b == VoucherEntry());
    EXPECT_EQ(b.direction, 0);
}

} // namespace
