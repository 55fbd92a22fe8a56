// Dimension items: code levels, the record's where clauses and parents,
// adding, renaming and deleting items with what their codes carry into the
// journal and the other modules' columns, and refused input.
#include "multidim/DimLevels.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/StatementHook.h"
#include "tests/multidim/MultidimFixture.h"
#include "ui/UserMessageBox.h"

#include <gmock/gmock.h>

namespace {

using multidimtest::MultidimYear;
using ::testing::ElementsAre;

// As the item dialogs do: what a refusal says is shown.
bool Shown(bool done, const UserMessage& why)
{
    ShowUserMessage(why);
    return done;
}

class Items : public MultidimYear {
protected:
    void SetUp() override
    {
        MultidimYear::SetUp();
        Exec(QStringLiteral("CREATE TABLE bbInfo7(nNo Long,sSubNo char(15),sNa Char(60),srptNo Char(20))"));
    }
    void TearDown() override
    {
        SetStatementHook({});
        MultidimYear::TearDown();
    }
    QStringList PmItems()
    {
        return Texts(QStringLiteral("Select Rtrim(KNO0),Rtrim(KNO1) From PM Order By KNO0,KNO1"), 2);
    }
    QStringList Holders() { return Texts(QStringLiteral("Select Rtrim(XM) From Holder Order By XM")); }
};

TEST(DimLevels, CodeLevelsFollowTheDefaultLengths)
{
    const struct {
        const char* code;
        int level;
    } cases[] = {{"", -2}, {"1", -1}, {"101", 0}, {"10101", 1}, {"1010101", 2}, {"1001", -3}, {"10", -3}};
    for (const auto& c : cases) {
        EXPECT_EQ(DimCodeLevel(QString::fromLatin1(c.code)), c.level) << c.code;
    }
    EXPECT_EQ(DimCodeLength(1, 2), 6);
    EXPECT_EQ(DimCodeLength(1, -1), 0);
    EXPECT_EQ(DimLevelLength(3, 4), 0);
}

TEST_F(Items, LevelsFollowTheStoredTableOfTheFile)
{
    Exec(QStringLiteral("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9150,6,'','3')"));
    GetLedgerDataType()->LoadLevelLengths(&db);
    EXPECT_EQ(DimCodeLevel(QStringLiteral("1001")), 0);
    EXPECT_EQ(DimCodeLevel(QStringLiteral("101")), -3);
    EXPECT_EQ(DimCodeLevel(QStringLiteral("201")), 0);
}

TEST_F(Items, WhereClausesAndParents)
{
    const struct {
        const char* code;
        int mode;
        const char* where;
    } cases[] = {
        {"101", CCkKm::kExact, "Where KNO='101'"},
        {"1", CCkKm::kSubtree, "Where KNO LIKE '1*'"},
        {"10101", CCkKm::kSubtree, "Where KNO LIKE '10101*'"},
        {"1001", CCkKm::kSubtree, "Where 1<>1"},
        {"", CCkKm::kSubtree, ""},
        {"1", CCkKm::kChildren, "Where KNO LIKE '1*' And KNO<>'1' And Len(Rtrim(KNO))=3"},
        {"101", CCkKm::kChildren, "Where KNO LIKE '101*' And KNO<>'101' And Len(Rtrim(KNO))=5"},
        {"1001", CCkKm::kChildren, "Where 1<>1"},
        {"", CCkKm::kChildren, "Where 1<>1"},
        {"1'", CCkKm::kExact, "Where KNO='1'''"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CCkKm(QString::fromLatin1(c.code)).WhereClause(c.mode), QString::fromLatin1(c.where)) << c.code;
    }
    EXPECT_EQ(CCkKm::ParentCode(QStringLiteral("10101")), QStringLiteral("101"));
    EXPECT_EQ(CCkKm::ParentCode(QStringLiteral("101")), QStringLiteral("1"));
    EXPECT_EQ(CCkKm::ParentCode(QStringLiteral("1")), QString());
    EXPECT_EQ(CCkKm::ParentCode(QStringLiteral("1001")), QString());
}

TEST_F(Items, ChildrenOfAGroupAreItsFirstLevel)
{
    AddItem(QStringLiteral("101"), QStringLiteral("甲"));
    AddItem(QStringLiteral("102"), QStringLiteral("乙"));
    AddItem(QStringLiteral("10101"), QStringLiteral("甲一"));
    CCkKmArray items;
    CCkKm(QStringLiteral("1")).LoadArray(&db, items, CCkKm::kChildren);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].KNO, QStringLiteral("101"));
    EXPECT_EQ(items[1].NA, QStringLiteral("乙"));
}

TEST_F(Items, TheFirstChildTakesItsParentsPostingsTheSecondNone)
{
    AddItem(QStringLiteral("101"), QStringLiteral("甲"));
    AddItem(QStringLiteral("201"), QStringLiteral("部门"));
    AddPmRow(QStringLiteral("03"), QStringLiteral("0001"), QStringLiteral("501"), {"201", "101"}, 1, 10);
    Exec(QStringLiteral("Insert Into Holder(XM,Kind) Values('101',1)"));
    Exec(QStringLiteral("Insert Into Holder(XM,Kind) Values('101',2)"));
    AddItem(QStringLiteral("10101"), QStringLiteral("甲一"));
    EXPECT_THAT(PmItems(), ElementsAre(QStringLiteral("201|10101")));
    // Only the rows the module's condition names are its item codes.
    EXPECT_THAT(Holders(), ElementsAre(QStringLiteral("101"), QStringLiteral("10101")));
    AddItem(QStringLiteral("10102"), QStringLiteral("甲二"));
    EXPECT_THAT(PmItems(), ElementsAre(QStringLiteral("201|10101")));
}

TEST_F(Items, RenamingCarriesTheSubtreeAndEveryHolder)
{
    AddItem(QStringLiteral("101"), QStringLiteral("甲"));
    AddItem(QStringLiteral("10101"), QStringLiteral("甲一"));
    AddItem(QStringLiteral("10102"), QStringLiteral("甲二"));
    AddPmRow(QStringLiteral("03"), QStringLiteral("0001"), QStringLiteral("501"), {"10101", "10102"}, 1, 10);
    Exec(QStringLiteral("Insert Into Holder(XM,Kind) Values('10102',1)"));
    CCkKm renamed(QStringLiteral("102"));
    renamed.NA = QStringLiteral("乙");
    ASSERT_TRUE(renamed.Rename(&db, CCkKm(QStringLiteral("101"))));
    EXPECT_THAT(Codes(), ElementsAre(QStringLiteral("102"), QStringLiteral("10201"), QStringLiteral("10202")));
    EXPECT_THAT(PmItems(), ElementsAre(QStringLiteral("10201|10202")));
    EXPECT_THAT(Holders(), ElementsAre(QStringLiteral("10202")));
}

TEST_F(Items, ARenameOntoAnExistingCodeIsRefusedAndTheOldItemStays)
{
    AddItem(QStringLiteral("101"), QStringLiteral("甲"));
    AddItem(QStringLiteral("102"), QStringLiteral("乙"));
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("目标代码“102”产生重码，不能修改！"), fw::IDOK);
    CCkKm renamed(QStringLiteral("102"));
    renamed.NA = QStringLiteral("丙");
    UserMessage why;
    EXPECT_FALSE(Shown(renamed.Rename(&db, CCkKm(QStringLiteral("101")), &why), why));
    EXPECT_THAT(Texts(QStringLiteral("Select Rtrim(KNO),Rtrim(NA) From PRG Order By KNO"), 2),
                ElementsAre(QStringLiteral("101|甲"), QStringLiteral("102|乙")));
}

TEST_F(Items, DeletingFollowsWhatTheItemCarries)
{
    AddItem(QStringLiteral("101"), QStringLiteral("甲"));
    AddItem(QStringLiteral("10101"), QStringLiteral("甲一"));
    AddItem(QStringLiteral("10102"), QStringLiteral("甲二"));
    AddItem(QStringLiteral("102"), QStringLiteral("乙"));
    AddItem(QStringLiteral("10201"), QStringLiteral("乙一"));
    AddItem(QStringLiteral("103"), QStringLiteral("丙"));
    AddItem(QStringLiteral("10301"), QStringLiteral("丙一"));
    AddPmRow(QStringLiteral("03"), QStringLiteral("0001"), QStringLiteral("501"), {"10101"}, 1, 10);
    AddPmRow(QStringLiteral("03"), QStringLiteral("0001"), QStringLiteral("501"), {"10201"}, -1, 10);
    lxtest::UiScript ui;

    // A referenced item with children is refused.
    ui.ExpectMessage(QStringLiteral("“101”已被引用，不能删除！"), fw::IDOK);
    UserMessage why;
    EXPECT_FALSE(Shown(CCkKm(QStringLiteral("101")).Remove(&db, &why), why));

    // A referenced only child takes its parent's code and name.
    why = {};
    EXPECT_TRUE(Shown(CCkKm(QStringLiteral("10201")).Remove(&db, &why), why));
    EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(NA) From PRG Where KNO='102'")), QStringList{QStringLiteral("乙")});
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PRG Where KNO Like '102*'")), 1);
    EXPECT_THAT(Texts(QStringLiteral("Select Rtrim(KNO0) From PM Order By KNO0")),
                ElementsAre(QStringLiteral("10101"), QStringLiteral("102")));

    // An item nothing refers to goes with its subtree.
    why = {};
    EXPECT_TRUE(Shown(CCkKm(QStringLiteral("103")).Remove(&db, &why), why));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PRG Where KNO Like '103*'")), 0);
}

TEST_F(Items, ADeleteWhoseRenameFailsLeavesEverythingAsItWas)
{
    AddItem(QStringLiteral("102"), QStringLiteral("乙"));
    AddItem(QStringLiteral("10201"), QStringLiteral("乙一"));
    AddPmRow(QStringLiteral("03"), QStringLiteral("0001"), QStringLiteral("501"), {"10201"}, -1, 10);
    Exec(QStringLiteral("Insert Into Holder(XM,Kind) Values('10201',1)"));
    const QStringList codes = Codes();
    const QStringList pm = PmItems();
    SetStatementHook([](const QString& sql) {
        if (sql.startsWith(QLatin1String("Update Holder"))) {
            throw CDaoException(3022);
        }
    });
    EXPECT_THROW(CCkKm(QStringLiteral("10201")).Remove(&db), CDaoException);
    SetStatementHook({});
    EXPECT_EQ(Codes(), codes);
    EXPECT_EQ(PmItems(), pm);
    EXPECT_THAT(Holders(), ElementsAre(QStringLiteral("10201")));
}

TEST_F(Items, ARenameThatTheEngineRefusesHalfWayChangesNothing)
{
    AddItem(QStringLiteral("101"), QStringLiteral("甲"));
    AddItem(QStringLiteral("10101"), QStringLiteral("甲一"));
    AddPmRow(QStringLiteral("03"), QStringLiteral("0001"), QStringLiteral("501"), {"10101"}, 1, 10);
    Exec(QStringLiteral("Insert Into Holder(XM,Kind) Values('10101',1)"));
    SetStatementHook([](const QString& sql) {
        if (sql.startsWith(QLatin1String("Update Holder"))) {
            throw CDaoException(3022);
        }
    });
    CCkKm renamed(QStringLiteral("102"));
    renamed.NA = QStringLiteral("乙");
    EXPECT_THROW(renamed.Rename(&db, CCkKm(QStringLiteral("101"))), CDaoException);
    SetStatementHook({});
    EXPECT_THAT(Codes(), ElementsAre(QStringLiteral("101"), QStringLiteral("10101")));
    EXPECT_THAT(PmItems(), ElementsAre(QStringLiteral("10101|")));
}

TEST_F(Items, BadInputIsRefusedWithTheFieldsMessage)
{
    AddItem(QStringLiteral("101"), QStringLiteral("甲"));
    const struct {
        const char* code;
        QString name;
        const char* message;
    } cases[] = {
        {"1001", QStringLiteral("乙"), "科目代码 ：“1001”不合适！"},
        {"10a", QStringLiteral("乙"), "科目代码 ：“10a”不合适！"},
        {"1'1", QStringLiteral("乙"), "科目代码 ：“1'1”不合适！"},
        {"102", QString(), "“科目名称”不能为空！"},
        {"102", QString(21, QChar(0x4E59)), nullptr},
        {"102", QStringLiteral("a'b"), "科目名称 ：“a'b”不合适！"},
        {"101", QStringLiteral("乙"), "产生重码，不能插入！"},
    };
    for (const auto& c : cases) {
        lxtest::UiScript ui;
        const QString name = c.name;
        const QString expected =
            c.message ? QString::fromUtf8(c.message) : QStringLiteral("科目名称 ：“") + name + QStringLiteral("”不合适！");
        ui.ExpectMessage(expected, fw::IDOK);
        CCkKm item(QString::fromLatin1(c.code));
        item.NA = name;
        UserMessage why;
        EXPECT_FALSE(Shown(item.Add(&db, &why), why)) << c.code;
    }
    // Forty bytes are twenty Chinese characters: the longest name.
    CCkKm longest(QStringLiteral("103"));
    longest.NA = QString(20, QChar(0x4E59));
    EXPECT_TRUE(longest.Add(&db));
    EXPECT_THAT(Codes(), ElementsAre(QStringLiteral("101"), QStringLiteral("103")));
    CCkKm quoted(QStringLiteral("1'1"));
    EXPECT_EQ(quoted.Select(&db, CCkKm::kExact), 0);
}

TEST_F(Items, GroupDefinitionsAndTheUnitGroup)
{
    int flag = -1;
    QString name;
    LoadDimGroupDefinition(9, flag, name, &db);
    EXPECT_EQ(name, QStringLiteral("单位"));
    EXPECT_EQ(flag, 0);
    LoadDimGroupDefinition(2, flag, name, &db);
    EXPECT_EQ(name, QString());
    SaveDimGroupDefinition(&db, 2, 1, QStringLiteral("材料"));
    SaveDimGroupDefinition(&db, 2, 1, QStringLiteral("物资"));
    LoadDimGroupDefinition(2, flag, name, &db);
    EXPECT_EQ(name, QStringLiteral("物资"));
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From SysCsTab Where Cs=9011 And CsN=2")), 1);
}

TEST_F(Items, UnitSubTablesOfAReportFollowTheUnitTree)
{
    AddItem(QStringLiteral("901"), QStringLiteral("东城"));
    AddItem(QStringLiteral("90101"), QStringLiteral("东城一所"));
    AddItem(QStringLiteral("902"), QStringLiteral("西城"));
    app.NotifyModules(1, QStringLiteral("12"));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From bbInfo7")), 0);
    app.NotifyModules(1, QStringLiteral("12 3"));
    EXPECT_THAT(Texts(QStringLiteral("Select CStr(nNo),Rtrim(sSubNo),Rtrim(sNa) From bbInfo7 Order By sSubNo"), 3),
                ElementsAre(QStringLiteral("12|3\\1|东城"), QStringLiteral("12|3\\1\\1|东城一所"),
                            QStringLiteral("12|3\\2|西城")));
}

} // namespace
