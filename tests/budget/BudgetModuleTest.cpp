// The budget module descriptor under an application object that registers
// it: the schema of new files, the upgrade steps of older ones, the
// conversion of the older layout, its rights, menus and template guards,
// the period check and the report function "bmys".
#include "budget/BudgetLegacyConversion.h"
#include "budget/IndicatorRow.h"
#include "core/Condition.h"
#include "core/ParamCodes.h"
#include "forms/CLxDocTemplate.h"
#include "forms/CLxTemplateList.h"
#include "ledger/LedgerSchema.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoTableDef.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "shell/CCaculateChild.h"
#include "tests/budget/BudgetModuleYear.h"
#include "tests/common/ParamRows.h"
#include "tests/common/UiScript.h"
#include "ui/UserMessageBox.h"
#include "shell/ModuleList.h"

#include <QHash>
#include <QWidget>

#include <gmock/gmock.h>

namespace budgettest {
namespace {

using ::testing::ElementsAre;

// Turns each index into its field names joined by commas, in the order the table definition lists
// them. A comparison with ElementsAre therefore fixes the order of the indexes and of the fields
// in each, but not the index names.
QStringList IndexesOf(CDaoDatabase* db, const QString& table)
{
    CDaoTableDef def(db);
    def.Open(table);
    QStringList indexes;
    for (int i = 0; i < def.GetIndexCount(); ++i) {
        CDaoIndexInfo x;
        def.GetIndexInfo(i, x);
        indexes << x.m_fields.join(QLatin1Char(','));
    }
    return indexes;
}

// Makes the engine refuse the statement that begins with the text.
class FailAt : public SchemaStatementObserver {
public:
    // Installs itself and remembers the observer it displaces; the destructor puts that one back.
    // The effect lasts as long as the object, so a test keeps it in an inner scope when a later
    // run is to succeed. Several such objects have to be nested, as each restores what it found.
    explicit FailAt(const QString& start) : m_start(start), m_previous(SetSchemaStatementObserver(this)) {}
    ~FailAt() override { SetSchemaStatementObserver(m_previous); }
    // The comparison respects case, so the start must be written just as the module writes its
    // statement. Statements that do not match pass, and none are handed on to the previous
    // observer.
    void OnStatement(const QString& sql) override
    {
        if (sql.startsWith(m_start)) {
            throw CDaoException(3000);
        }
    }

private:
    // Declared before m_previous, so it is filled before the constructor installs the observer.
    QString m_start;
    SchemaStatementObserver* m_previous;
};

// Opens a budget year with the application and its modules around it; the tests work through db
// and app. Resources are registered before Open, so that whatever the application loads from them
// while opening can be found.
class BudgetModule : public BudgetModuleYear {
protected:
    void SetUp() override
    {
        RegisterProgramResources();
        Open();
    }
};

TEST_F(BudgetModule, ANewFileGetsTheBudgetTablesWithTheirIndexesAndNothingElse)
{
    for (const char* t : {"YsZb", "YsZbDir", "YsZbFile0", "YsZbFile1", "YsZbFile2", "YsZbFile3", "BmYs"}) {
        EXPECT_TRUE(TableExists(&db, QString::fromLatin1(t))) << t;
    }
    EXPECT_THAT(IndexesOf(&db, QStringLiteral("YsZb")), ElementsAre(QStringLiteral("KNO0,KNO1"), QStringLiteral("DH")));
    EXPECT_THAT(IndexesOf(&db, QStringLiteral("BmYs")), ElementsAre(QStringLiteral("nFlag,nForm,DNO")));
    EXPECT_FALSE(FieldExists(&db, QStringLiteral("YsZbDir"), QStringLiteral("TXT0")));
    // The next open finds nothing to do and says nothing.
    lxtest::UiScript ui;
    app.budget->UpgradeData(&db, TalkInMessageBoxes());
    EXPECT_TRUE(ui.Messages().isEmpty());
}

// A file of the present layout before its later steps: no OPNO2/OPNO3, the
// body in YsZbDir, no OP and no DK.
class BudgetUpgrade : public BudgetModule {
protected:
    // Replaces the tables that Open made by older ones and fills them. BmYs is dropped and not
    // made again, so the upgrade has to create it. The rows are inserted without column names, so
    // their values must follow the column order of the two older declarations.
    void SetUp() override
    {
        BudgetModule::SetUp();
        for (const char* t : {"YsZb", "YsZbDir", "YsZbFile0", "YsZbFile1", "YsZbFile2", "YsZbFile3", "BmYs"}) {
            db.Execute(QStringLiteral("Drop Table ") + QString::fromLatin1(t));
        }
        YsZbDirBeforeLaterSteps().Create(&db);
        YsZbBeforeLaterSteps().Create(&db);
        Exec({// A superior document, an allocation from it, a reserve allocation
              // naming its subject in DM, and one whose rows name none.
              "INSERT INTO YsZbDir VALUES('20160301','03','03001','','财预',1,'上级','标题','正文一','正文二','',"
              "'101','102','11','3','')",
              "INSERT INTO YsZbDir VALUES('20160302','03','03002','03001','财预',2,'分配','','','','','102','','10',"
              "'3','801')",
              "INSERT INTO YsZbDir VALUES('20160303','03','03003','3201','财预',3,'预留分配','','','','','102','','20',"
              "'3','801')",
              "INSERT INTO YsZbDir VALUES('20160304','03','03004','','财预',4,'空分配','','说明','','','102','','20',"
              "'3','801')",
              "INSERT INTO YsZb VALUES('20160301','03','03001','','财预',1,'上级','4','11','3201','','','','9101','0',0,"
              "1000)",
              "INSERT INTO YsZb VALUES('20160302','03','03002','03001','财预',2,'分配','4','10','3201','801','','',"
              "'9101','0',0,400)",
              "INSERT INTO YsZb VALUES('20160303','03','03003','3201','财预',3,'预留分配','0','20','3201','801','',"
              "'','9101','0',0,50)",
              "INSERT INTO YsZb VALUES('20160304','03','03004','','财预',4,'空分配','0','20','3201','801','','',"
              "'9101','0',0,70)",
              "INSERT INTO PM(T,CER,RN,KNO,KNO4,F,MY,MK,TT,JC) VALUES('20160301','0000',0,'501','9101',1,5,'0','03','1')"});
    }
};

// The messages are scripted in the order of the steps. Documents 03003 and 03004 both have 20 as
// their kind, but 03003 names its subject 3201 in DM and 03004 names none, which is why the last
// message lists 03004 alone.
TEST_F(BudgetUpgrade, EachStepRunsWithItsMessageAndNamesTheDocumentsItRemoves)
{
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("数据升级：扩充指标文书功能"), fw::IDOK);
        ui.ExpectMessage(QStringLiteral("数据升级：支持更多的操作类别"), fw::IDOK);
        ui.ExpectMessage(QStringLiteral("数据升级：支持多科目指标分配"), fw::IDOK);
        ui.ExpectMessage(QStringLiteral("下列指标文书的指标行都没有分配科目，升级时将被删除：\n03004 财预4 空分配"), fw::IDOK);
        app.budget->UpgradeData(&db, TalkInMessageBoxes());
    }
    // The two older operator values are spread over four columns: 101 and 102 become 101, 101,
    // 102, 102, and a document with 102 and an empty second value gets 102, 102 and two empty
    // ones. 03002 keeps its superior document in DM, while 03003 loses the subject that stood
    // there.
    EXPECT_THAT(Texts(QStringLiteral("DH,OPNO0,OPNO1,OPNO2,OPNO3,OP,DM,TP"), QStringLiteral("From YsZbDir Order By DH")),
                ElementsAre(QStringLiteral("03001|101|101|102|102|1||标题"), QStringLiteral("03002|102|102|||1|03001|"),
                            QStringLiteral("03003|102|102|||1||")));
    // Documents with an empty body get no row here. 03004 did have the text 说明 in its body, and
    // that is gone with the document.
    EXPECT_THAT(Texts(QStringLiteral("DH,TXT0,TXT1"), QStringLiteral("From YsZbFile0 Order By DH")),
                ElementsAre(QStringLiteral("03001|正文一|正文二")));
    EXPECT_TRUE(TableExists(&db, QStringLiteral("BmYs")));
    // Rows keep their review state; the reserve allocation's subject moved
    // from DM to DK; OP is set from the kinds.
    EXPECT_THAT(Texts(QStringLiteral("DH,DK,DM,MK,OP,Str(MY)"), QStringLiteral("From YsZb Where OP<>'9' Order By DH")),
                ElementsAre(QStringLiteral("03001|||4|1|1000"), QStringLiteral("03002|3201|03001|4|1|400"),
                            QStringLiteral("03003|3201||0|1|50")));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PM Where MK='4'")), 1);
    // The next open has nothing left to do.
    lxtest::UiScript quiet;
    app.budget->UpgradeData(&db, TalkInMessageBoxes());
    EXPECT_TRUE(quiet.Messages().isEmpty());
}

// Shows where a retry picks up. What the first step did stays, while the work of the later two is
// taken back when a statement in them fails, and the next run repeats just those.
TEST_F(BudgetUpgrade, AFailureBeforeTheOperationClassesAreSetLeavesOpToBeAddedAgain)
{
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("数据升级：扩充指标文书功能"), fw::IDOK);
        ui.ExpectMessage(QStringLiteral("数据升级：支持更多的操作类别"), fw::IDOK);
        ui.ExpectMessage(QStringLiteral("数据升级：支持多科目指标分配"), fw::IDOK);
        // No text is given for this one, the notice about the document to be removed. It comes
        // before the statement that fails, so the user gets it again in the second run.
        ui.ExpectMessage(fw::IDOK);
        FailAt fail(QStringLiteral("Update YsZb Set OP='9'"));
        EXPECT_THROW(app.budget->UpgradeData(&db, TalkInMessageBoxes()), CDaoException);
    }
    // YsZbFile0 comes from the first step and remains. OP and DK are absent again, and the second
    // run below accordingly repeats two of the step messages and not the first.
    EXPECT_TRUE(TableExists(&db, QStringLiteral("YsZbFile0")));
    EXPECT_FALSE(FieldExists(&db, QStringLiteral("YsZb"), QStringLiteral("OP")));
    EXPECT_FALSE(FieldExists(&db, QStringLiteral("YsZb"), QStringLiteral("DK")));
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("数据升级：支持更多的操作类别"), fw::IDOK);
        ui.ExpectMessage(QStringLiteral("数据升级：支持多科目指标分配"), fw::IDOK);
        ui.ExpectMessage(fw::IDOK);
        app.budget->UpgradeData(&db, TalkInMessageBoxes());
    }
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsZbDir Where OP='1'")), 3);
}

// The upgrade's notices go to the caller's informer, in order, and none to
// the screen; the older-layout conversion asks through the same talk.
TEST_F(BudgetUpgrade, NoticesGoToTheCallersInformerNotToTheScreen)
{
    lxtest::UiScript ui;
    QList<UserMessage> told;
    UserTalk talk;
    // Each notice is copied into the list, and a box that still reached the screen would be found
    // in ui at the end.
    talk.tell = [&](const UserMessage& notice) { told << notice; };
    app.budget->UpgradeData(&db, talk);
    QStringList texts;
    for (const UserMessage& m : told) {
        texts << m.text;
    }
    EXPECT_THAT(texts, ElementsAre(QStringLiteral("数据升级：扩充指标文书功能"), QStringLiteral("数据升级：支持更多的操作类别"),
                                   QStringLiteral("数据升级：支持多科目指标分配"),
                                   QStringLiteral("下列指标文书的指标行都没有分配科目，升级时将被删除：\n03004 财预4 空分配")));
    // Stops the test before told[3] is read from a shorter list.
    ASSERT_EQ(told.size(), 4);
    EXPECT_EQ(told[0].style, unsigned(fw::MB_OK | fw::MB_ICONQUESTION));
    EXPECT_EQ(told[3].style, unsigned(fw::MB_OK | fw::MB_ICONINFORMATION));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsZbDir Where OP='1'")), 3);
    EXPECT_TRUE(ui.Messages().isEmpty());
}

class LegacyConversion : public BudgetModule {
protected:
    void SetUp() override
    {
        BudgetModule::SetUp();
        // The row goes in with OP 0 and empty K0 to K4, so what the conversion writes there can be
        // told apart later: a in OP, and 3, 8, 7 and 9 in K0, K1, K2 and K4.
        Exec({"INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,DLF,K0,K1,K2,K3,K4) VALUES('501','支出',1,'0','0',1,'','','','','')"});
        MakeLegacyLayout();
    }
    // Answers the one question with yes and runs the upgrade. The question must warn that table
    // formats and print settings go back to their defaults. The script lives only inside this
    // method, so a later run in the same test needs one of its own.
    void Convert()
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDYES);
        app.budget->UpgradeData(&db, TalkInMessageBoxes());
        EXPECT_TRUE(ui.Messages().first().contains(QStringLiteral("表格格式和打印设置将恢复为默认设置")));
    }
};

// A refusal and the lack of an asker have the same result: YsXm is still there after both runs,
// and no message box takes the asker's place.
TEST_F(LegacyConversion, ThroughTheModuleTheQuestionGoesToTheCallersAsker)
{
    lxtest::UiScript ui;
    QList<UserMessage> asked;
    UserTalk talk;
    talk.ask = [&](const UserMessage& question) {
        asked << question;
        return false;
    };
    app.budget->UpgradeData(&db, talk);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].text.contains(QStringLiteral("表格格式和打印设置将恢复为默认设置")));
    EXPECT_TRUE(TableExists(&db, QStringLiteral("YsXm")));
    app.budget->UpgradeData(&db, {});
    EXPECT_TRUE(TableExists(&db, QStringLiteral("YsXm")));
    EXPECT_TRUE(ui.Messages().isEmpty());
}

TEST_F(LegacyConversion, TheOlderLayoutBecomesThePresentOneAndNoOtherStepRuns)
{
    Convert();
    EXPECT_FALSE(TableExists(&db, QStringLiteral("YsXm")));
    EXPECT_FALSE(TableExists(&db, QStringLiteral("YsSheet")));
    // BmYs is missing because the conversion ends this run of the upgrade; it comes with the next
    // open, at the end of the test.
    EXPECT_FALSE(TableExists(&db, QStringLiteral("BmYs")));
    // The later steps did not run: the header table came from the builder.
    EXPECT_TRUE(FieldExists(&db, QStringLiteral("YsZbDir"), QStringLiteral("OPNO3")));
    EXPECT_THAT(Texts(QStringLiteral("DH,WNZ,Str(WNO),LB,KNO0,KNO1,OPNO0,OPNO1,OPNO2"), QStringLiteral("From YsZbDir Order By DH")),
                ElementsAre(QStringLiteral("01002||0|00|0||102|102|"),
                            QStringLiteral("03001|财预|12|11|3|801|102|102|103")));
    EXPECT_THAT(Texts(QStringLiteral("DH,KNO0,KNO1,KNO2,KNO4,LB,MK,Str(MY)"), QStringLiteral("From YsZb Order By DH,RN")),
                ElementsAre(QStringLiteral("01002|001||||00|0|800"), QStringLiteral("03001|3201|801|||11|4|1000"),
                            QStringLiteral("03001|320101|801|||11|4|250")));
    // Unit codes: 91… moved to 92… before 90… moved to 91…; 90 and 91 stay.
    const Condition units = Condition::BeginsWith(QStringLiteral("KNO"), QStringLiteral("9")) &&
                            Condition::NotEquals(QStringLiteral("KNO"), QStringLiteral("92"));
    EXPECT_THAT(Texts(QStringLiteral("KNO"), QStringLiteral("From PRG ") + units.Where() + QStringLiteral(" Order By KNO")),
                ElementsAre(QStringLiteral("90"), QStringLiteral("91"), QStringLiteral("91"), QStringLiteral("9101"),
                            QStringLiteral("9201")));
    EXPECT_THAT(Texts(QStringLiteral("KNO,KNO0,KNO4,Cer,MK"), QStringLiteral("From PM Order By Cer")),
                ElementsAre(QStringLiteral("501||9101||4"), QStringLiteral("501|3201|9101|0001|4")));
    EXPECT_THAT(Texts(QStringLiteral("DH,KNO,KNO0,KNO4"), QStringLiteral("From YsMoney")),
                ElementsAre(QStringLiteral("03001|501|3201|9101")));
    EXPECT_THAT(Texts(QStringLiteral("KNO,DNO"), QStringLiteral("From YsBank")), ElementsAre(QStringLiteral("0001|9101")));
    EXPECT_THAT(Texts(QStringLiteral("OP,K0,K1,K2,K4"), QStringLiteral("From Subt Where KNO='501'")),
                ElementsAre(QStringLiteral("a|3|8|7|9")));
    EXPECT_EQ(lxtest::ParamCount(&db, lxtest::ParamsOf(ParamCode::KeySubjectBindings) &&
                                  lxtest::ParamNumber(100) && lxtest::ParamValue(QStringLiteral("410"))),
              1);
    EXPECT_EQ(lxtest::ParamCount(&db, lxtest::ParamsOf(ParamCode::ItemLevelLengths) &&
                                  lxtest::ParamNumber(9) && lxtest::ParamValue(QStringLiteral("3"))),
              1);
    EXPECT_EQ(lxtest::ParamCount(&db, lxtest::ParamsOf(ParamCode::FirstSlipLayout)), 0);
    // The documents load through the store.
    IndicatorRow doc;
    // A failed load ends the test here, as the field checks below would mean nothing. Reading
    // through IndicatorRow shows that the converted header and body fit together the way the
    // program reads them.
    ASSERT_TRUE(doc.LoadIndicatorDocument(QStringLiteral("03001"), &db));
    EXPECT_EQ(doc.TXT, QStringLiteral("正文"));
    EXPECT_EQ(doc.TP, QStringLiteral("关于下达指标"));
    // The next open creates only BmYs, silently.
    lxtest::UiScript quiet;
    app.budget->UpgradeData(&db, TalkInMessageBoxes());
    EXPECT_TRUE(quiet.Messages().isEmpty());
    EXPECT_TRUE(TableExists(&db, QStringLiteral("BmYs")));
}

// The refused statement comes after the yes and late in the conversion, when much has been changed
// already. Comparing bytes is stricter than looking for tables: no leftover table, row or changed
// setting may remain in the file.
TEST_F(LegacyConversion, AFailureAtTheLastStepLeavesTheFileAsItWasAndTheNextOpenConverts)
{
    const QByteArray before = FileBytes();
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDYES);
        FailAt fail(QStringLiteral("Delete From LXPAGESET"));
        EXPECT_THROW(app.budget->UpgradeData(&db, TalkInMessageBoxes()), CDaoException);
    }
    EXPECT_EQ(FileBytes(), before);
    Convert();
    EXPECT_FALSE(TableExists(&db, QStringLiteral("YsXm")));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsZb")), 3);
}

// Here the failure is a real one: a table the conversion needs is missing. The bytes are taken
// after the drop, since the damaged state is what has to be kept.
TEST_F(LegacyConversion, ADamagedFileStopsWithTheEnginesErrorAndStaysAsItWas)
{
    db.Execute(QStringLiteral("Drop Table YsDwMy"));
    const QByteArray before = FileBytes();
    lxtest::UiScript ui;
    ui.ExpectMessage(fw::IDYES);
    EXPECT_THROW(app.budget->UpgradeData(&db, TalkInMessageBoxes()), CDaoException);
    EXPECT_EQ(FileBytes(), before);
}

TEST_F(LegacyConversion, AStillOlderFileGetsTheColumnsItLacksAndConvertsAsTheOlderLayoutDoes)
{
    // A file from before departments on documents and journal rows, row
    // origins, slip print flags and appropriation categories: the older
    // tables without the columns the conversion adds, and no YsBkCl.
    const QHash<QString, QStringList> lacking = {
        {QStringLiteral("YsZbDir"), {"Dep", "TP", "Dwa", "TXT0", "TXT1", "TXT2"}},
        {QStringLiteral("YsZb"), {"Dep", "JC"}},
        {QStringLiteral("YsDep"), {"WNO"}},
        {QStringLiteral("YsSheet"), {"JC", "Dep", "bkcl"}},
        {QStringLiteral("YsMoney"), {"PR", "bkcl"}},
    };
    // Drops each older table together with the rows MakeLegacyLayout may have put in, so the
    // conversion works on the rows inserted below. YsBkCl is dropped and not made again.
    for (const TableDeclaration& table : LegacyBudgetTables()) {
        db.Execute(QStringLiteral("Drop Table ") + table.Name());
        if (table.Name() == QLatin1String("YsBkCl")) {
            continue;
        }
        QList<ColumnDeclaration> columns;
        // Names are compared without regard to case, since the engine does not tell column names
        // apart by case either.
        for (const ColumnDeclaration& column : table.Columns()) {
            if (!lacking.value(table.Name()).contains(column.name, Qt::CaseInsensitive)) {
                columns << column;
            }
        }
        TableDeclaration(table.Name(), columns).Create(&db);
    }
    // Tables that kept their columns are filled by position; those that lost some name the columns
    // they still have. Document 00001 of month 03 comes out as 03001, and 财预〖2016〗12号 is parted
    // into 财预 and 12.
    Exec({"INSERT INTO YsXm VALUES('501','501')", "INSERT INTO YsSubt VALUES('201','一般公共服务','501')",
          "INSERT INTO YsDep(KNO,Na) VALUES('01','预算科')", "INSERT INTO YsDw VALUES('001','机关')",
          "INSERT INTO YsSheet(T,Cer,RN,Mry,Xm,KNO,DNO,F,My,Mk,TT) "
          "VALUES('20160315','0001',0,'拨款','501','201','001',1,300,'4','03')",
          "INSERT INTO YsMoney(Fs,DH,T,TT,Mry,Xm,XmK,KNO,Dep,DNO,My,MNO0,MNO1,OPNO,KTT,Cer) "
          "VALUES('0','00001','20160320','03','拨款','501','501','201','01','001',300,'0001','0002','102','03','0001')",
          "INSERT INTO YsZbDir(T,TT,DH,WNO,Mry,OPNO0,OPNO1,Zb,Xm) "
          "VALUES('20160310','03','00001','财预〖2016〗12号','下达','102','103','10','501')",
          "INSERT INTO YsZb(T,TT,DH,WNO,Mry,Mk,zb,KNO,DNO,RN,My,Xm) "
          "VALUES('20160310','03','00001','财预〖2016〗12号','下达','4','10','201','001',0,1000,'501')"});
    Convert();
    EXPECT_FALSE(TableExists(&db, QStringLiteral("YsXm")));
    EXPECT_FALSE(TableExists(&db, QStringLiteral("YsBkCl")));
    // The added department is the first, as the older layout had only one.
    EXPECT_THAT(Texts(QStringLiteral("DH,WNZ,Str(WNO),LB,KNO0,KNO1"), QStringLiteral("From YsZbDir")),
                ElementsAre(QStringLiteral("03001|财预|12|11|3|801")));
    // Subject 201 arrives as 3201, department 01 as 801 and unit 001 as 9101. The inserted row
    // could not name a department, as its table had no Dep column, so 801 is the department that
    // was filled in.
    EXPECT_THAT(Texts(QStringLiteral("DH,KNO0,KNO1,KNO2,KNO4,LB,MK,Str(MY)"), QStringLiteral("From YsZb")),
                ElementsAre(QStringLiteral("03001|3201|801|||11|4|1000")));
    EXPECT_THAT(Texts(QStringLiteral("KNO,KNO0,KNO1,KNO4,JC"), QStringLiteral("From PM Where Cer='0001'")),
                ElementsAre(QStringLiteral("501|3201|801|9101|0")));
    // Here 801 comes from the row's own Dep of 01, while PR, which the older table lacked, arrives
    // as 0.
    EXPECT_THAT(Texts(QStringLiteral("DH,KNO,KNO0,KNO1,KNO4,Str(PR)"), QStringLiteral("From YsMoney")),
                ElementsAre(QStringLiteral("03001|501|3201|801|9101|0")));
    EXPECT_THAT(Texts(QStringLiteral("Na"), QStringLiteral("From PRG Where KNO='801'")),
                ElementsAre(QStringLiteral("预算科")));
}

TEST_F(LegacyConversion, ANoKeepsTheOlderLayoutForTheNextOpen)
{
    lxtest::UiScript ui;
    ui.ExpectMessage(fw::IDNO);
    app.budget->UpgradeData(&db, TalkInMessageBoxes());
    EXPECT_TRUE(TableExists(&db, QStringLiteral("YsXm")));
    EXPECT_TRUE(TableExists(&db, QStringLiteral("YsSheet")));
}

// Calls the conversion directly rather than through the module, so the asker is the last argument.
// The run without one comes first and must leave the file convertible, since the second run works
// on the same file.
TEST_F(LegacyConversion, TheQuestionIsTheCallersToAskAndNobodyToAskConvertsNothing)
{
    // No asker: no box, and the file keeps the older layout.
    {
        lxtest::UiScript ui;
        ConvertLegacyBudgetData(&db, app.ledger);
        EXPECT_TRUE(ui.Messages().isEmpty());
        EXPECT_TRUE(TableExists(&db, QStringLiteral("YsXm")));
    }
    // The caller's asker gets the question once, with its buttons; a yes converts.
    QList<UserMessage> asked;
    lxtest::UiScript ui;
    ConvertLegacyBudgetData(&db, app.ledger, [&](const UserMessage& question) {
        asked.append(question);
        return true;
    });
    EXPECT_TRUE(ui.Messages().isEmpty());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().text.startsWith(QStringLiteral("数据升级：本年度数据是旧格式的预算数据")));
    EXPECT_EQ(asked.first().style, unsigned(fw::MB_YESNO | fw::MB_ICONQUESTION));
    EXPECT_FALSE(TableExists(&db, QStringLiteral("YsXm")));
}

// ---- descriptor answers -------------------------------------------------

TEST_F(BudgetModule, RightsReferencesAndTemplatesOfTheFullEdition)
{
    QStringList codes, names;
    app.budget->GetRights(codes, names);
    EXPECT_EQ(codes.join(QLatin1Char(',')), QStringLiteral("70,71,01,02,50,51,52,53,54,55,60,62,63"));
    EXPECT_EQ(names[2], QStringLiteral("注册文号字"));
    KeyHolders holders;
    app.budget->GetReferenceColumns(QStringLiteral("PRG"), holders);
    ASSERT_EQ(holders.size(), 10);
    // DM does not hold such a code on every row: with 10 as the kind it names a superior document,
    // as in the upgrade data above, so the condition limits the holder to LB 20 with DM filled.
    EXPECT_EQ(holders[7].condition.Sql(), QStringLiteral("LB='20' And DM<>''"));
    EXPECT_EQ(holders.last().table + QLatin1Char('.') + holders.last().Column(), QStringLiteral("BmYs.DNO"));
    holders.clear();
    app.budget->GetReferenceColumns(QStringLiteral("SUBT"), holders);
    EXPECT_TRUE(holders.isEmpty());
    QList<int> numbers;
    for (CLxDocTemplate* t : app.budget->Templates()) {
        numbers << t->m_nFlag;
    }
    EXPECT_EQ(numbers, (QList<int>{235, 220, 221, 222, 223, 224, 225, 226, 229, 228, 234}));
    EXPECT_EQ(FindDataType(CZbDataType::kModuleNumber), app.budget);
    fw::MenuPtr menu = app.budget->GetModuleMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->GetMenuItemCount(), 8);
    EXPECT_EQ(menu->GetMenuItemID(2), ID_DOC_NUMBER_WORDS);
}

TEST_F(BudgetModule, APeriodChangeOverAnAppropriationSlipIsRefused)
{
    // YsMoney is not among the tables checked in a new file, so the ledger side creates it before
    // the slip of 5 March is added.
    app.ledger->CreateYsMoneyTable(QStringLiteral("YsMoney"), &db);
    Exec({"INSERT INTO YsMoney(Fs,DH,T,TT,RN,My) VALUES('0','03001','20160305','03',0,10)"});
    // The slip is dated the 5th. Moving the start from the 1st to the 6th is refused, and so is
    // moving it from the 5th to the 1st, so the later end counts as part of the range; between the
    // 6th and the 10th there is no slip. For period 13 the direction decides: from the 1st to the
    // 10th is allowed, from the 10th to the 1st is not.
    struct Case {
        int period;
        const char* newStart;
        const char* oldStart;
        bool allowed;
    } cases[] = {
        {3, "20160306", "20160301", false}, {3, "20160301", "20160305", false}, {3, "20160306", "20160310", true},
        {13, "20160310", "20160301", true}, {13, "20160301", "20160310", false},
    };
    for (const Case& c : cases) {
        lxtest::UiScript ui;
        if (!c.allowed) {
            ui.ExpectMessage(QStringLiteral("在修改的范围内已有拨款单，修改失败!"), fw::IDOK);
        }
        UserMessage why;
        const bool allowed = app.budget->CheckPeriodChange(c.period, QString::fromLatin1(c.newStart),
                                                           QString::fromLatin1(c.oldStart), &why);
        // For an allowed change why stays empty, and ShowUserMessage must then show nothing, as
        // the script expects no box.
        ShowUserMessage(why);
        EXPECT_EQ(allowed, c.allowed) << c.period << c.newStart;
    }
}

TEST_F(BudgetModule, APeriodChangeRefusalGoesToTheCallerNotToTheScreen)
{
    app.ledger->CreateYsMoneyTable(QStringLiteral("YsMoney"), &db);
    Exec({"INSERT INTO YsMoney(Fs,DH,T,TT,RN,My) VALUES('0','03001','20160305','03',0,10)"});
    lxtest::UiScript ui;
    UserMessage why;
    EXPECT_FALSE(app.budget->CheckPeriodChange(3, QStringLiteral("20160306"), QStringLiteral("20160301"), &why));
    EXPECT_EQ(why.text, QStringLiteral("在修改的范围内已有拨款单，修改失败!"));
    EXPECT_EQ(why.style, 0u);
    // The message is optional: with null there is nowhere to put the reason, and the change is
    // still refused.
    EXPECT_FALSE(app.budget->CheckPeriodChange(3, QStringLiteral("20160306"), QStringLiteral("20160301"), nullptr));
    UserMessage none;
    EXPECT_TRUE(app.budget->CheckPeriodChange(3, QStringLiteral("20160306"), QStringLiteral("20160310"), &none));
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_TRUE(ui.Messages().isEmpty());
}

TEST_F(BudgetModule, TheReportFunctionCountsTheRowsOfEveryTemplateNumber)
{
    // The empty text for the subject sets no limit, and 91* takes the units that begin with 91.
    // The lambda runs the same formula three times while rows are added in between; with no rows
    // it gives an empty text, not 0.
    auto sum = [] {
        CCaculateChild calc;
        QString result;
        int type = 0;
        EXPECT_TRUE(calc.Evaluate(result, type, QStringLiteral("bmys(3,\"1\",\"\",\"91*\")")));
        return result;
    };
    EXPECT_EQ(sum(), QString());
    // The amounts fill different digits, so the sum tells which rows it holds: 1 + 20 + 300 = 321
    // from template numbers 235, 7 and -4. The 5000 belongs to form 4 and stays out.
    Exec({"INSERT INTO BmYs(nFlag,nForm,DNO,nr,bs0,bd1) VALUES(235,3,'9101',0,'3201',1)",
          "INSERT INTO BmYs(nFlag,nForm,DNO,nr,bs0,bd1) VALUES(7,3,'9102',0,'3201',20)",
          "INSERT INTO BmYs(nFlag,nForm,DNO,nr,bs0,bd1) VALUES(-4,3,'9102',0,'3201',300)",
          "INSERT INTO BmYs(nFlag,nForm,DNO,nr,bs0,bd1) VALUES(236,4,'9101',0,'3201',5000)"});
    EXPECT_EQ(sum(), QStringLiteral("321"));
    // A row without a template number counts as well and raises the sum to 4321.
    Exec({"INSERT INTO BmYs(nFlag,nForm,DNO,nr,bs0,bd1) VALUES(NULL,3,'9103',0,'3201',4000)"});
    EXPECT_EQ(sum(), QStringLiteral("4321"));
}

TEST_F(BudgetModule, TheReportFunctionSumsTheColumnsOfAForm)
{
    // Columns 1 and 2 of form 3 add up to 10 + 5 + 1.25 + 0 = 16.25. A stray third column would
    // show by its 100 in both rows, and the 7s belong to form 4.
    Exec({"INSERT INTO BmYs(nFlag,nForm,DNO,nr,bs0,bd1,bd2,bd3) VALUES(235,3,'9101',0,'3201',10,5,100)",
          "INSERT INTO BmYs(nFlag,nForm,DNO,nr,bs0,bd1,bd2,bd3) VALUES(236,3,'9102',1,'3202',1.25,0,100)",
          "INSERT INTO BmYs(nFlag,nForm,DNO,nr,bs0,bd1,bd2,bd3) VALUES(235,4,'9101',0,'3201',7,7,7)"});
    // The result is compared on success only. An error of 0 next to a failure means that its code
    // is not looked at; the call without arguments must give -11 and the one with five -12. A sum
    // of zero reads as an empty text, just like no row: column 2 for unit 9102 holds 0, and form 5
    // has no rows.
    struct Case {
        const char* formula;
        bool ok;
        const char* result;
        int error;
    } cases[] = {
        {"bmys(3,\"1;2\")", true, "16.25", 0},
        {"bmys(3,\"1;2\",\"\",\"\")", true, "16.25", 0},
        {"bmys(3,\"1\",\"3201\")", true, "10", 0},
        {"bmys(3,\"2\",\"\",\"9102\")", true, "", 0},
        {"bmys(5,\"1\")", true, "", 0},
        // A form number is a number, whatever zeros lead it.
        {"bmys(\"003\",\"1;2\")", true, "16.25", 0},
        {"bmys(\"3a\",\"1\")", false, "", 0},
        {"bmys(3,\"1a\")", false, "", 0},
        {"bmys(3,\"1) From Subt Union Select sum(bd1\")", false, "", 0},
        {"bmys()", false, "", -11},
        {"bmys(3,\"1\",\"\",\"\",\"\")", false, "", -12},
    };
    for (const Case& c : cases) {
        CCaculateChild calc;
        QString result;
        int type = 0;
        const bool ok = calc.Evaluate(result, type, QString::fromUtf8(c.formula));
        EXPECT_EQ(ok, c.ok) << c.formula;
        if (c.ok) {
            EXPECT_EQ(result, QString::fromUtf8(c.result)) << c.formula;
            EXPECT_EQ(type, 4) << c.formula;
        } else if (c.error != 0) {
            EXPECT_EQ(calc.GetErrorCode(), c.error) << c.formula;
        }
    }
}

// Opens the year under the edition dpx, for which the module answers with fewer rights, templates
// and menu items.
class DpxEdition : public BudgetModuleYear {
protected:
    void SetUp() override
    {
        RegisterProgramResources();
        Open(QStringLiteral("dpx"));
    }
};

TEST_F(DpxEdition, OnlyTheDepartmentBudgetTableItsRightsAndAReducedMenu)
{
    QStringList codes, names;
    app.budget->GetRights(codes, names);
    EXPECT_EQ(codes, (QStringList{QStringLiteral("70"), QStringLiteral("71")}));
    ASSERT_EQ(app.budget->Templates().size(), 1);
    EXPECT_EQ(app.budget->Templates().first()->m_nFlag, 235);
    fw::MenuPtr menu = app.budget->GetModuleMenu();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->GetMenuItemCount(), 2);
    EXPECT_EQ(menu->GetMenuString(0), QStringLiteral("科目 ..."));
    EXPECT_EQ(menu->GetMenuItemID(1), ID_COPY_DATA_FILE);
    EXPECT_EQ(menu->GetMenuString(1), QStringLiteral("拷贝当前数据文件 ..."));
}

TEST_F(DpxEdition, TheTemplateListRefusesEveryChangeOfTheDepartmentBudgetTable)
{
    QWidget box;
    // The template list is fetched after the module window has been made. It is then refilled and
    // row 0 selected, so that the commands checked below have a selected template to act on.
    ASSERT_TRUE(app.budget->CreateModuleWindow(&box));
    CLxTemplateList* list = app.budget->TemplateList();
    ASSERT_TRUE(list);
    list->Refill();
    list->SelectRow(0, false);
    ASSERT_EQ(list->GetSelectedCount(), 1);
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (int id : {int(ID_ITEM_DELETE), 43407, 43411, int(fw::ID_EDIT_PASTE)}) {
        EXPECT_FALSE(app.budget->CheckTemplateCommand(id)) << id;
    }
    EXPECT_TRUE(app.budget->CheckTemplateCommand(ID_ITEM_OPEN));
}

TEST_F(BudgetModule, OtherEditionsRefusePasteAndImportOnceTheTableHasRows)
{
    QWidget box;
    ASSERT_TRUE(app.budget->CreateModuleWindow(&box));
    CLxTemplateList* list = app.budget->TemplateList();
    ASSERT_TRUE(list);
    list->Refill();
    list->SelectRow(0, false);
    ASSERT_EQ(list->GetSelectedCount(), 1);
    EXPECT_TRUE(app.budget->CheckTemplateCommand(fw::ID_EDIT_PASTE));
    EXPECT_TRUE(app.budget->CheckTemplateCommand(43411));
    EXPECT_TRUE(app.budget->CheckTemplateCommand(ID_ITEM_DELETE));
    // One row for template 235, here of form 7, is enough to refuse paste and 43411, while delete
    // stays allowed. The answers change without a new selection or refill, so the table's content
    // has to be looked at when the command is checked.
    Exec({"INSERT INTO BmYs(nFlag,nForm,DNO,nr,bd0) VALUES(235,7,'9101',0,1)"});
    EXPECT_FALSE(app.budget->CheckTemplateCommand(fw::ID_EDIT_PASTE));
    EXPECT_FALSE(app.budget->CheckTemplateCommand(43411));
    EXPECT_TRUE(app.budget->CheckTemplateCommand(ID_ITEM_DELETE));
    // A row of form 0 is what stops delete, which the row of form 7 did not; 43407 is still
    // allowed with both rows present.
    Exec({"INSERT INTO BmYs(nFlag,nForm,DNO,nr,bd0) VALUES(235,0,'9101',0,1)"});
    EXPECT_FALSE(app.budget->CheckTemplateCommand(ID_ITEM_DELETE));
    EXPECT_TRUE(app.budget->CheckTemplateCommand(43407));
}

} // namespace
} // namespace budgettest
