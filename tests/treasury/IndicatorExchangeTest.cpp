// Outside qkd the reviewed indicator totals travel with a unit's journal:
// in the exchange file a lower unit exports and the unit above loads, and
// when the summary set takes a unit's totals from its own year file.
#include "budget/CZbDataType.h"
#include "core/FileAmount.h"
#include "fiscal/CCkKm.h"
#include "tests/common/UiScript.h"
#include "tests/multidim/UnitExchangeShown.h"
#include "tests/treasury/TreasuryYear.h"

#include <QFile>

#include <gmock/gmock.h>

namespace treasurytest {
namespace {

using ::testing::ElementsAre;

// Checks how a lower unit's reviewed indicator amounts are summed by month and arrive in db. SetUp
// fills lower, the year file of unit 201, and the tests bring its rows across by two routes:
// Export followed by a load of the file at exchangePath, or ImportUnits straight from the year
// file. Loaded then reads back what arrived, the rows of db with JC '1', while Indicator writes
// its rows into lower with JC '0'. The refusal tests spoil rows on the way and expect db to keep
// what it had.
class IndicatorExchange : public TreasuryYear {
protected:
    // The order matters: Chart creates YsZb, so it has to run on lower before Indicator inserts
    // there. A failed ASSERT ends SetUp, and googletest then skips the test body, so no test works
    // on a half-built pair of databases.
    void SetUp() override
    {
        Open(QStringLiteral("tvd"));
        Chart(&db);
        // Unit 201 is the item 9201, its code with a 9 in front, and arriving rows bear that code
        // in KNO4. The item's path names the same subfolder in which the lower year file is made
        // below, so the two have to be changed together.
        AddItem(QStringLiteral("9201"), QStringLiteral("东城"), QStringLiteral("201/"), &db);
        const QString lowerFolder = folder + QStringLiteral("201/");
        QDir().mkpath(lowerFolder);
        const NewYearFileResult made = CreateYearFile(app, lowerFolder, QStringLiteral("2017"), QStringLiteral("tvd"), {});
        ASSERT_EQ(made.status, NewYearFileResult::Created);
        ASSERT_TRUE(OpenDatabase(&lower, made.path));
        Chart(&lower);
        AddItem(QStringLiteral("801"), QStringLiteral("办公室"), QString(), &lower);
        // The journal the base exports, and the indicator rows: reviewed
        // ones of February and March, one after the month, one unreviewed
        // after the month.
        lower.Execute(QStringLiteral("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
                                     "Values('20170310','0001',1,'x','999','3101','801','','','',1,5,0,'4','03','102','0',"
                                     "'0','0')"));
        // For February this gives 100 and for March 50 + 25 = 75, the 25 booked on department 801.
        // April's 7 lies beyond the exported month 03 but still within the year ImportUnits takes.
        // May's 9 has MK '0' and arrives by neither route.
        Indicator("02", 100, "4");
        Indicator("03", 50, "4");
        Indicator("03", 25, "4", "801");
        Indicator("04", 7, "4");
        Indicator("05", 9, "0");
        exchangePath = root + QStringLiteral("/东城_03.zbb");
    }
    // Runs on db and on lower, so that subject 999 and item 3101, which the test rows refer to,
    // exist on both sides.
    void Chart(CDaoDatabase* in)
    {
        in->Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                                   "Values('999','项目支出',1,'a','0','','0',1,0,'3','','','','')"));
        AddItem(QStringLiteral("3101"), QStringLiteral("一般公共服务"), QString(), in);
        CZbDataType::CreateYsZbTable(CZbDataType::kWordWidth, QStringLiteral("YsZb"), in);
    }
    void AddItem(const QString& code, const QString& name, const QString& itemPath, CDaoDatabase* in)
    {
        CCkKm item(LedgerItems(), code);
        item.NA = name;
        item.Path = itemPath;
        item.Insert(dbFailOnError, in);
    }
    // The first arg call fills %1 to %3 in one pass and leaves %4 for the amount. T gets year and
    // month without a day, such as 201703, whereas an arriving total is expected with the month's
    // last day, 20170331. A test that wants a loaded row has to change JC afterwards.
    void Indicator(const char* month, double amount, const char* mk, const char* department = "")
    {
        lower.Execute(QStringLiteral("Insert Into YsZb(T,TT,DH,DM,DK,WNZ,WNO,Mry,MK,LB,OP,KNO0,KNO1,KNO2,KNO3,KNO4,JC,RN,MY) "
                                     "Values('2017%1','%1','00001','','','财',1,'拨款','%2','11','0','3101','%3','','','',"
                                     "'0',0,%4)")
                          .arg(QLatin1String(month), QLatin1String(mk), QLatin1String(department))
                          .arg(amount));
    }
    // Exports month 03 out of lower, not db. The script is local, so its expected message ends
    // with this call and a test can script the load separately.
    bool Export()
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("已成功地卸出数据！"), fw::IDOK);
        return multidimtest::ExportUnitDataShown(Module(), exchangePath, QStringLiteral("03"), true, false, &lower);
    }
    // Joins the columns to one string per row, so that a comparison covers content and order
    // together. An empty KNO1 leaves two blanks side by side, as in "3101  9201", which is how the
    // expected rows show that the department is gone.
    QStringList Loaded()
    {
        return Texts(QStringLiteral("Select Rtrim(TT)+' '+Rtrim(KNO0)+' '+Rtrim(KNO1)+' '+Rtrim(KNO4)+' '+CStr(MY)+' '+"
                                    "Rtrim(MK)+Rtrim(JC)+' '+Rtrim(LB)+' '+Rtrim(DH)+' '+Rtrim(T)+' '+Rtrim(Mry) "
                                    "From YsZb Where JC='1' Order By TT,MY"));
    }

    // Stays open throughout a test, so that rows can be changed between two imports.
    CDaoDatabase lower;
    // Just a path until Export has written the file; the refusal tests then put altered copies in
    // its place.
    QString exchangePath;
};

TEST_F(IndicatorExchange, AnExportedFileLoadsTheReviewedTotalsUnderTheUnit)
{
    // Rows the unit loaded itself stay out of an export of its own rows.
    Indicator("03", 1000, "4");
    // Were this row counted, March would come to 1075 instead of 75.
    lower.Execute(QStringLiteral("Update YsZb Set JC='1' Where MY=1000"));
    ASSERT_TRUE(Export());
    {
        // The block ends the life of file before the load opens the same path.
        CDaoDatabase file;
        ASSERT_TRUE(OpenDatabase(&file, exchangePath));
        // The exchange table's word is 12 wide.
        EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(TT)+' '+CStr(MY)+' '+Rtrim(MK)+Rtrim(JC)+' '+Rtrim(DH) From YsZb "
                                       "Order By TT"),
                        1, &file),
                  (QStringList{"02 100 41 00000", "03 75 41 00000"}));
    }
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("已成功地载入数据！"), fw::IDOK);
    ASSERT_TRUE(multidimtest::LoadUnitDataShown(Module(), exchangePath, QStringLiteral("201"), &db));
    // Mry names the month of the row, 02 for February's total, and not the month 03 of the export.
    EXPECT_THAT(Loaded(), ElementsAre("02 3101  9201 100 41 11 00000 20170228 东城02月报表数据",
                                      "03 3101  9201 75 41 11 00000 20170331 东城03月报表数据"));
}

TEST_F(IndicatorExchange, CraftedIndicatorRowsAreRefusedBeforeAnythingIsWritten)
{
    ASSERT_TRUE(Export());
    // Every round starts from this untouched copy, so the changes do not add up.
    const QString original = exchangePath + QStringLiteral(".orig");
    ASSERT_TRUE(QFile::copy(exchangePath, original));
    // A month beyond 12, a quote inside a code (the doubled quote stores 8'01), an LB of 77 and a
    // missing column are each refused as an invalid file.
    const QStringList crafts = {
        QStringLiteral("Update YsZb Set TT='13' Where TT='03'"),
        QStringLiteral("Update YsZb Set KNO1='8''01' Where TT='03'"),
        QStringLiteral("Update YsZb Set LB='77' Where TT='03'"),
        QStringLiteral("Alter Table YsZb Drop Column MY"),
    };
    for (const QString& craft : crafts) {
        // QFile::copy does not overwrite an existing file, so the previous round's file has to go
        // first.
        QFile::remove(exchangePath);
        ASSERT_TRUE(QFile::copy(original, exchangePath));
        {
            CDaoDatabase file;
            ASSERT_TRUE(OpenDatabase(&file, exchangePath));
            file.Execute(craft);
        }
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("不是有效的数据文件！"), fw::IDOK);
        EXPECT_FALSE(multidimtest::LoadUnitDataShown(Module(), exchangePath, QStringLiteral("201"), &db)) << craft.toStdString();
        EXPECT_TRUE(Loaded().isEmpty()) << craft.toStdString();
        // The journal travels in the same file and is itself unchanged here, yet it must not come
        // in when the indicator rows are refused.
        EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PM Where JC='1'")), 0) << craft.toStdString();
    }
}

TEST_F(IndicatorExchange, IndicatorAmountsThatAreNoNumbersOrBeyondTheVoucherBoundRefuseTheFile)
{
    ASSERT_TRUE(Export());
    const QString original = exchangePath + QStringLiteral(".orig");
    ASSERT_TRUE(QFile::copy(exchangePath, original));
    // The exported rows are February's and March's, in that order.
    const struct {
        const char* craft;
        // The value as the message shows it. The last one is minus 2 to the 46th, so the bound
        // holds for negative amounts too; 70368744177663, one less in size, still counts as a
        // sound amount in the consolidation test below.
        const char* value;
    } cases[] = {{"Update YsZb Set MY=Null Where TT='03'", "空值"},
                 {"Update YsZb Set MY=1e308 Where TT='03'", "1e+308"},
                 {"Update YsZb Set MY=-70368744177664 Where TT='03'", "-70368744177664"}};
    for (const auto& c : cases) {
        QFile::remove(exchangePath);
        ASSERT_TRUE(QFile::copy(original, exchangePath));
        {
            CDaoDatabase file;
            ASSERT_TRUE(OpenDatabase(&file, exchangePath));
            file.Execute(QString::fromLatin1(c.craft));
        }
        lxtest::UiScript ui;
        ui.ExpectMessage(FileAmountRefusal(exchangePath, QStringLiteral("指标数据第2行"), QString::fromUtf8(c.value)),
                         fw::IDOK);
        EXPECT_FALSE(multidimtest::LoadUnitDataShown(Module(), exchangePath, QStringLiteral("201"), &db)) << c.craft;
        EXPECT_TRUE(Loaded().isEmpty()) << c.craft;
        EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PM Where JC='1'")), 0) << c.craft;
    }
}

TEST_F(IndicatorExchange, ConsolidationRefusesAUnitWhoseIndicatorAmountsAreNoNumbersOrSumBeyondTheBound)
{
    // An earlier import of the same unit, there to show that a refused import does not clear it.
    ExecAll({"Insert Into YsZb(T,TT,KNO0,KNO1,KNO4,MY,MK,JC,LB,OP,DH,Mry) Values('20170131','01','3101','','9201',1,'4','1','11','0','x','旧')"});
    const struct {
        const char* craft;
        // Where the message places the fault: a row counted in the order of insertion, or item and
        // month when the sum is at fault. The row with 50 is the second one inserted.
        QString row;
        const char* value;
    } cases[] = {{"Update YsZb Set MY=Null Where TT='03' And MY=50", QStringLiteral("指标数据第2行"), "空值"},
                 {"Update YsZb Set MY=1e308 Where TT='02'", QStringLiteral("指标数据第1行"), "1e+308"},
                 // Two sound amounts whose month total is beyond the bound.
                 {"Update YsZb Set MY=70368744177663 Where TT='03'",
                  QStringLiteral("预算科目3101的03月指标合计"), "140737488355326"}};
    for (const auto& c : cases) {
        // Removes the previous round's change together with SetUp's rows, so that the row numbers
        // start again from February's 100.
        lower.Execute(QStringLiteral("Delete From YsZb"));
        Indicator("02", 100, "4");
        Indicator("03", 50, "4");
        Indicator("03", 25, "4", "801");
        lower.Execute(QString::fromLatin1(c.craft));
        lxtest::UiScript ui;
        // Two messages are expected in this order: the first names the year file, the place and
        // the value, the second lists the unit that was left out. For the month total the value is
        // 2 x 70368744177663 = 140737488355326.
        ui.ExpectMessage(FileAmountRefusal(lower.GetName(), c.row, QString::fromUtf8(c.value)), fw::IDOK);
        ui.ExpectMessage(QStringLiteral("下列单位的数据未能汇入：\n    东城：数据文件中有不合适的金额"), fw::IDOK);
        EXPECT_FALSE(Module().ImportUnits({QStringLiteral("201")}, &db)) << c.craft;
        // The earlier import stays as it was, and no journal row came in.
        EXPECT_THAT(Loaded(), ElementsAre("01 3101  9201 1 41 11 x 20170131 旧")) << c.craft;
        EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PM Where JC='1'")), 0) << c.craft;
    }
}

TEST_F(IndicatorExchange, ConsolidationReplacesTheUnitsIndicatorRowsAndDropsItsDepartments)
{
    // An earlier import, and another unit's rows that stay.
    ExecAll({"Insert Into YsZb(T,TT,KNO0,KNO1,KNO4,MY,MK,JC,LB,OP,DH,Mry) Values('20170131','01','3101','','9201',1,'4','1','11','0','x','旧')",
             "Insert Into YsZb(T,TT,KNO0,KNO1,KNO4,MY,MK,JC,LB,OP,DH,Mry) Values('20170131','01','3101','','9202',2,'4','1','11','0','x','旧')"});
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("数据汇入完毕！"), fw::IDOK);
    // January's row of 9201 goes although the year file has nothing for January: the unit's
    // earlier rows are replaced as a whole, not month by month. Unit 9202 was not asked for and
    // keeps its row.
    ASSERT_TRUE(Module().ImportUnits({QStringLiteral("201")}, &db));
    // The whole year's reviewed totals (but the unreviewed one), ended in
    // their month; the lower unit's department is gone.
    EXPECT_THAT(Loaded(), ElementsAre("01 3101  9202 2 41 11 x 20170131 旧", "02 3101  9201 100 41 11 00000 20170228",
                                      "03 3101  9201 75 41 11 00000 20170331", "04 3101  9201 7 41 11 00000 20170430"));
    // The journal row was booked on department 801 in lower; it arrives with KNO1 empty and the
    // unit in KNO4, just like the indicators.
    EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(KNO0)+'/'+Rtrim(KNO1)+'/'+Rtrim(KNO4) From PM Where JC='1'")),
              (QStringList{"3101//9201"}));
}

TEST_F(IndicatorExchange, QkdCarriesNoIndicatorTable)
{
    // Takes its own configuration, independent of the tvd year SetUp has opened. The PM check
    // shows that the exchange tables were created, so the missing YsZb is not just the result of
    // an empty database.
    CZysDataType qkd{Configuration(QStringLiteral("qkd"))};
    CDaoDatabase exchange;
    ASSERT_TRUE(CreateDatabase(&exchange, root + QStringLiteral("/x.ybb")));
    qkd.CreateExchangeTables(&exchange);
    EXPECT_TRUE(TableExists(&exchange, QStringLiteral("PM")));
    EXPECT_FALSE(TableExists(&exchange, QStringLiteral("YsZb")));
}

} // namespace
} // namespace treasurytest
