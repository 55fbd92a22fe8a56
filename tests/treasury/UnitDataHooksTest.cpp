// How the treasury module answers the sub-account layer: level lengths of a
// new file, the fixed unit nodes, and the indicator rows that go with a
// unit's data in every edition but qkd.
#include "budget/CZbDataType.h"
#include "fiscal/CCkKm.h"
#include "tests/common/UiScript.h"
#include "tests/multidim/UnitExchangeShown.h"
#include "tests/treasury/TreasuryYear.h"

#include <gmock/gmock.h>

namespace treasurytest {
namespace {

using ::testing::ElementsAre;

// Fixture for the hooks the treasury module offers the sub-account layer. Open builds the app, the
// module and, unless told not to, the year file in db; the helpers then put in rows or read back
// what the module holds. The tests speak to the module through Module() or as a plain CCkType, so
// they see what the layer above would get.
class UnitHooks : public TreasuryYear {
protected:
    void AddIndicators(CDaoDatabase* on)
    {
        CZbDataType::CreateYsZbTable(CZbDataType::kWordWidth, QStringLiteral("YsZb"), on);
    }
    void AddItem(const QString& code, const QString& name)
    {
        CCkKm item(LedgerItems());
        item.KNO = code;
        item.NA = name;
        item.Insert(dbFailOnError, &db);
    }
    // The level lengths of one group. The module keeps all groups in a single flat list, kLevels
    // entries apiece, so with six levels group 4 starts at index 24. The lengths must have been
    // loaded from the database first.
    QStringList Lengths(int group)
    {
        QStringList out;
        for (int level = 0; level < CCkType::kLevels; ++level) {
            out << Module().LevelLengths().at(group * CCkType::kLevels + level).CsVal;
        }
        return out;
    }
    // Expected messages have to be announced here before the call that shows them.
    lxtest::UiScript ui;
};

TEST_F(UnitHooks, ANewFileHasTheTreasuryLevelLengthsInEveryEdition)
{
    for (const char* edition : {"qkd", "tvd"}) {
        Open(QString::fromLatin1(edition));
        Module().LoadLevelLengths(&db);
        EXPECT_THAT(Lengths(0), ElementsAre("3", "2", "2", "2", "0", "0")) << edition;
        EXPECT_THAT(Lengths(4), ElementsAre("3", "2", "2", "2", "0", "0")) << edition;
        EXPECT_THAT(Lengths(5), ElementsAre("2", "2", "2", "0", "0", "0")) << edition;
        EXPECT_THAT(Lengths(6), ElementsAre("1", "2", "2", "0", "0", "0")) << edition;
        EXPECT_THAT(Lengths(8), ElementsAre("2", "2", "2", "0", "0", "0")) << edition;
        EXPECT_THAT(Lengths(9), ElementsAre("1", "2", "2", "0", "0", "0")) << edition;
        EXPECT_EQ(Module().DefaultLevelLength(0), QStringLiteral("3"));
        // Open reuses the same app and db for the next edition, so the app lets go of the database
        // before it is closed.
        app.SetYearDatabase(nullptr);
        db.Close();
    }
}

TEST_F(UnitHooks, TheUnitNodesAreFixedAndRefusalsAreTold)
{
    // No year file is made: these answers come without a database, which is why CanEditItem gets a
    // null one.
    Open(QStringLiteral("qkd"), false);
    CCkType* type = &Module();
    ASSERT_EQ(FindDataType(1), type);
    const struct {
        int operation;
        const char* code;
        const char* message;
    } cases[] = {{1, "9", "不能在此处新增科目！"},   {1, "801", "不能在此处新增科目！"}, {1, "8", ""},
                 {2, "92", "不能修改此科目！"},      {3, "91", "不能删除此科目！"},      {3, "9101", ""},
                 {4, "90", "不能修改该组科目的本级次代码长度！"}, {4, "91", ""}};
    // An empty message means the operation is allowed. Adding below "8" returns true and shows
    // nothing, while adding below "801" returns false and shows one message.
    for (const auto& c : cases) {
        const QString message = QString::fromUtf8(c.message);
        if (!message.isEmpty()) {
            ui.ExpectMessage(message, fw::IDOK);
        }
        EXPECT_EQ(type->CanEditItem(c.operation, QString::fromLatin1(c.code), nullptr), message.isEmpty())
            << c.operation << " " << c.code;
    }
    // Operations the list does not know are refused silently.
    EXPECT_FALSE(type->CanEditItem(10, QStringLiteral("0101"), nullptr));
    // Starts as true so that the false below can only come from the call.
    bool checkAccounts = true;
    QString groups;
    type->GetImportCheckOptions(checkAccounts, groups);
    EXPECT_FALSE(checkAccounts);
    EXPECT_EQ(groups, QStringLiteral("543210"));
    EXPECT_TRUE(type->CheckUnitOperation(UnitListState{}));
    QString caption;
    QString input;
    ASSERT_TRUE(type->GetItemPathField(9, QStringLiteral("101"), caption, input));
    EXPECT_EQ(caption, QStringLiteral("统筹比％"));
    EXPECT_EQ(input, QStringLiteral("NUMBER 0"));
    // Group 9 has the extra field; group 8 has none, and the return value says so.
    EXPECT_FALSE(type->GetItemPathField(8, QStringLiteral("01"), caption, input));
}

TEST_F(UnitHooks, EachEditionNamesItsExchangeFile)
{
    const struct {
        const char* edition;
        const char* description;
        const char* extension;
    } cases[] = {{"qkd", "预算外报表数据", "ybb"}, {"tvd", "指标与总会计报表数据", "zbb"}, {"dpx", "指标与总会计报表数据", "zbb"}};
    for (const auto& c : cases) {
        Open(QString::fromLatin1(c.edition), false);
        QString description;
        QString extension;
        Module().GetExchangeFileType(description, extension);
        EXPECT_EQ(description, QString::fromUtf8(c.description));
        EXPECT_EQ(extension, QString::fromLatin1(c.extension));
        EXPECT_EQ(Module().GetExchangeTitle(true), QStringLiteral("载入报表数据"));
        EXPECT_EQ(Module().GetExchangeTitle(false), QStringLiteral("报出报表数据"));
    }
}

TEST_F(UnitHooks, DeletingAUnitsDataTakesItsLoadedIndicatorsOutsideQkd)
{
    for (const char* edition : {"tvd", "qkd"}) {
        Open(QString::fromLatin1(edition));
        AddIndicators(&db);
        // Four reviewed rows that differ in unit and in JC: three with JC '1' count as loaded, the
        // last, for unit 92 with JC '0', is the unit's own.
        ExecAll({"INSERT INTO YsZb(KNO0,KNO4,TT,MK,JC) VALUES('3101','92','03','4','1')",
                 "INSERT INTO YsZb(KNO0,KNO4,TT,MK,JC) VALUES('3101','9201','03','4','1')",
                 "INSERT INTO YsZb(KNO0,KNO4,TT,MK,JC) VALUES('3101','9101','03','4','1')",
                 "INSERT INTO YsZb(KNO0,KNO4,TT,MK,JC) VALUES('3101','92','03','4','0')"});
        // The third mark goes in already true and must come back true although unit 7 has no rows:
        // the call adds marks and clears none. Unit 201 is found through KNO4 '9201', the unit
        // code behind the group digit 9.
        QList<bool> marks = {false, false, true};
        Module().ListLoadedUnits(&db, QStringLiteral("03"), {"201", "301", "7"}, marks);
        const bool qkd = QLatin1String(edition) == QLatin1String("qkd");
        EXPECT_EQ(marks, (QList<bool>{!qkd, false, true})) << edition;
        EXPECT_EQ(Module().HasLoadedUnitData(QStringLiteral("201"), QStringLiteral("03"), &db), !qkd);
        // Deleting unit 2 reaches the units below it too, so outside qkd both 92 and 9201 go. The
        // JC '0' row of 92 and the row of the other unit, 9101, stay; in qkd all four do.
        Module().DeleteUnitData(&db, QStringLiteral("03"), {QStringLiteral("2")});
        const QStringList left = qkd ? QStringList{"92/0", "9101/1", "92/1", "9201/1"} : QStringList{"92/0", "9101/1"};
        EXPECT_EQ(Texts(QStringLiteral("Select RTrim(KNO4)+'/'+JC From YsZb Order By JC,KNO4")), left) << edition;
        app.SetYearDatabase(nullptr);
        db.Close();
    }
}

TEST_F(UnitHooks, NoExportWhileOwnIndicatorDocumentsAreUnreviewed)
{
    Open(QStringLiteral("tvd"));
    AddIndicators(&db);
    // The unreviewed row is of month 02 while the export is for 03, so earlier months block it as
    // well.
    Exec(QStringLiteral("INSERT INTO YsZb(KNO0,KNO4,TT,MK,JC) VALUES('3101','','02','0','0')"));
    const QString file = root + QStringLiteral("/本级_03.zbb");
    ui.ExpectMessage(QStringLiteral("本月以前还有未复核的指标文书，不能报出数据！"), fw::IDOK);
    EXPECT_FALSE(multidimtest::ExportUnitDataShown(Module(), file, QStringLiteral("03"), true, false, &db));
    // The refusal comes before the exchange file is created.
    EXPECT_FALSE(QFile::exists(file));
    // Reviewed, the rows pass the checks.
    Exec(QStringLiteral("UPDATE YsZb SET MK='4'"));
    QList<UserMessage> told;
    // CanExport hands its messages back in the list instead of showing them.
    EXPECT_TRUE(Module().CanExport(QStringLiteral("03"), &db, told));
    EXPECT_TRUE(told.isEmpty());
}

TEST_F(UnitHooks, AFileNamingUnknownOrParentSubjectsIsRefusedWithTheList)
{
    Open(QStringLiteral("tvd"));
    AddItem(QStringLiteral("0101"), QStringLiteral("税收收入"));
    // This child makes 0101 a parent: group digit 0, then 101, then 01 by the level lengths 3 and
    // 2. 3101 gets no child and stays at the lowest level.
    AddItem(QStringLiteral("010101"), QStringLiteral("增值税"));
    AddItem(QStringLiteral("3101"), QStringLiteral("一般公共服务"));
    CDaoDatabase exchange;
    ASSERT_TRUE(CreateDatabase(&exchange, root + QStringLiteral("/下级_03.zbb")));
    Module().CreateExchangeTables(&exchange);
    // A file without indicator rows is checked as the journal alone.
    QList<UserMessage> told;
    EXPECT_TRUE(Module().CheckImportCodes(&exchange, &db, told));
    // The code is set into the SQL as it stands, so each argument brings its own quotes, and a
    // quote inside the code is doubled.
    const QString insert = QStringLiteral("INSERT INTO YsZb(KNO0,KNO4,TT,MK,JC) VALUES(%1,'','03','4','1')");
    exchange.Execute(insert.arg(QStringLiteral("'3101'")));
    EXPECT_TRUE(Module().CheckImportCodes(&exchange, &db, told));
    exchange.Execute(insert.arg(QStringLiteral("'0101'")));
    exchange.Execute(insert.arg(QStringLiteral("'3''9'")));
    // Only the offending codes are listed, each as group digit, dash, rest and a tab: 0101 is a
    // parent and becomes 0-101, 3'9 is undefined and becomes 3-'9. The valid 3101 is in the file
    // too but is not named.
    ui.ExpectMessage(QStringLiteral("待载入数据中下列代码为：\n0-101\t3-'9\t\n的预算科目在本账套中未被定义或非最低级！"),
                     fw::IDOK);
    EXPECT_FALSE(Module().CheckImportCodes(&exchange, &db, told));
    // The check only collected the message; showing it here lets the script compare its text.
    ShowUserMessages(told);
}

} // namespace
} // namespace treasurytest
