/*
 * Checks what the ledger module reports about itself and how the program acts on it: its menu,
 * rights, operation names, key columns, print defaults and period rules. The tests share the
 * LedgerYear fixture, with `app` as the program and `db` as an open year file. Some tests question
 * `app.ledger` directly, while others go through `app`, which is where refusals become message
 * boxes and keys are counted or renamed. Several tests are tables of cases run in one loop on the
 * same file, so a case that writes rows has to clear those of the case before it.
 */
#include "core/VarSet.h"
#include "platform/fw/Menu.h"
#include "resources/Resource.h"
#include "shell/CLxLog.h"
#include "tests/common/UiScript.h"
#include "tests/ledger/LedgerFixture.h"
#include "ui/CPrintSettings.h"

#include <gmock/gmock.h>

namespace {

using namespace ledgertest;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

using LedgerModule = LedgerYear;

TEST_F(LedgerModule, RegistersAsModuleOneWithItsSettingsMenu)
{
    // The lookup must give the very object `app.ledger` points to, not an equal one. A failure
    // stops here, before the module is used further.
    ASSERT_EQ(FindDataType(1), app.ledger);
    EXPECT_EQ(app.DataTypes().first(), app.ledger);
    EXPECT_EQ(app.ledger->GetResourceId(), 309);
    EXPECT_EQ(app.ledger->GetTabLabel(), QStringLiteral("复式账"));

    // The menu is read by position, so the order of its items is fixed as well as their presence.
    const fw::MenuPtr menu = app.ledger->GetModuleMenu();
    ASSERT_TRUE(menu);
    QList<int> ids;
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
        ids << menu->GetMenuItemID(i);
    }
    // Zeros are the ids of separators and take up positions too: index 11 is 43701 and index 18,
    // the last, is 43704. The texts checked below use these same positions, so a new item or
    // separator shifts them.
    EXPECT_THAT(ids, ElementsAre(43502, 43503, 0, 43501, 0, 43504, 43505, 43119, 0, 43506, 0, 43701, 43702, 0, 43706,
                                 43714, 0, 43202, 43704));
    EXPECT_EQ(menu->GetMenuString(0), QStringLiteral("会计科目(&S)..."));
    EXPECT_EQ(menu->GetMenuString(11), QStringLiteral("凭证复核登账\tF11"));
    EXPECT_EQ(menu->GetMenuString(18), QStringLiteral("产生连续凭证号"));
}

// What the template registration will hand to the form framework: every
// form's right is one of the module's own rights.
TEST_F(LedgerModule, FormTemplatesAreGuardedByTheModulesRights)
{
    QList<int> numbers;
    QStringList rights;
    QStringList names;
    // Both lists are filled side by side. Only the codes are needed here, to look up each form's
    // right among them.
    app.GetSystemRights(rights, names);
    QStringList formRights;
    for (const LedgerFormTemplate& t : CZwDataType::FormTemplates()) {
        numbers << t.templateNumber;
        formRights << QString::fromLatin1(t.rightCode);
    }
    // The order counts: the form name checked at index 2 below belongs to template 102.
    EXPECT_THAT(numbers, ElementsAre(100, 101, 102, 107, 106, 108, 109, 111));
    for (const QString& right : formRights) {
        EXPECT_TRUE(rights.contains(right)) << right.toStdString();
    }
    EXPECT_STREQ(CZwDataType::FormTemplates().at(2).formName, "会计账簿");
}

// Fixes the order of the list of rights but not its absolute positions: "0002" stands somewhere,
// "0109" comes later, and the 21 module rights follow "0109" without a gap.
TEST_F(LedgerModule, RightsAreModuleCodesAfterTheSystemsOwn)
{
    QStringList codes;
    QStringList names;
    app.GetSystemRights(codes, names);
    // `indexOf` gives -1 for a missing code, so the assertion after it must come before
    // `names[extra]` is read.
    const qsizetype extra = codes.indexOf(QStringLiteral("0002"));
    ASSERT_GE(extra, 0);
    EXPECT_EQ(names[extra], QStringLiteral("外币账户设置"));
    const qsizetype first = codes.indexOf(QStringLiteral("0109"));
    ASSERT_GT(first, extra);
    // The rights are not in numeric order: "0101" comes after "0124". A sorted list would fail
    // here.
    const QStringList expected = {
        "0109|会计科目查询、打印", "0111|会计科目设置",   "0112|年初会计科目余额", "0114|凭证查询",
        "0115|凭证汇总",           "0116|凭证制作",       "0117|凭证复核登账",     "0118|取消凭证复核",
        "0119|结账",               "0120|凭证分类设置",   "0121|凭证分录模板引用", "0122|凭证分录模板设置",
        "0123|分录模板变量表",     "0124|结转汇兑损益",   "0101|会计账簿",         "0106|账簿余额及发生额表",
        "0107|分类账记录搜索",     "0108|利息表计算",     "0129|固定资产卡片查询", "0130|固定资产卡片编辑",
        "0131|计提固定资产折旧",
    };
    QStringList module;
    // The second bound keeps the loop inside a list that is too short. Such a list then fails at
    // the comparison, which prints what was found.
    for (qsizetype i = first; i < first + expected.size() && i < codes.size(); ++i) {
        module << codes[i] + QLatin1Char('|') + names[i];
    }
    EXPECT_EQ(module, expected);
}

TEST_F(LedgerModule, LogNamesTheModulesOperations)
{
    // Codes 20 and 21 are answered by the same function as 100 to 107. A code without a name, such
    // as 108, gives an empty text.
    const struct {
        int code;
        const char* name;
    } cases[] = {
        {100, "会计科目设置"}, {101, "会计科目年初余额"}, {102, "凭证分类设置"}, {103, "分录模板"},
        {104, "结账"},         {105, "记账凭证操作"},     {106, "结转汇兑损益"}, {107, "分录模板变量表"},
        {108, ""},             {20, "外币账户设置"},      {21, "变量表"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CLxLog::GetOperationName(c.code), QString::fromUtf8(c.name)) << c.code;
    }
}

TEST_F(LedgerModule, ReferenceColumnsByKind)
{
    // `holders` lists, in order, the "table.column" places where a key of this kind is stored. An
    // empty list means the module names none for it.
    const struct {
        const char* kind;
        QStringList holders;
    } cases[] = {
        {"OPR", {"cerdir.opp", "cerdir.opn", "P0.opno"}},
        {"SUBT", {"P0.KNO", "PM.KNO", "AST.KNO", "AST.MO", "AST.ZO", "WBT.HO"}},
        {"subt", {}}, // kinds compare exactly
        {"XM", {}},
        {"CERDIR_DELETE", {}},
        {"CERDIR_UPDATE_MK", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // A fresh list for each case keeps the holders of one kind out of the next.
        KeyHolders found;
        app.ledger->GetReferenceColumns(QString::fromLatin1(c.kind), found);
        QStringList holders;
        QStringList conditions;
        for (const KeyHolder& h : found) {
            // Columns of one holder are joined by commas, so a key made of two columns would show
            // as "table.a,b". The expected lists hold one column per entry, which makes AST appear
            // three times for "SUBT".
            holders << h.table + QLatin1Char('.') + h.columns.join(QLatin1Char(','));
            conditions << h.condition.Sql();
        }
        EXPECT_EQ(holders, c.holders);
        // No holder may limit its rows by a condition. `Each` also holds for an empty list, so the
        // kinds without holders pass.
        EXPECT_THAT(conditions, ::testing::Each(QString()));
    }
}

TEST_F(LedgerModule, OperatorsInVouchersAreCountedAndRenumbered)
{
    // Operator 103 stands once in each of the three columns: OPP of voucher 0001, OPN of voucher
    // 0002 and OPNO of the journal row.
    Exec({"INSERT INTO OPR(OPNO,NA,PSD) VALUES('103','出纳','')",
          "INSERT INTO CERDIR(T,CER,OPP,OPN,PN,LY,MK,TT,bz) VALUES('20170105','0001','103','102',0,'0','4','01','0')",
          "INSERT INTO CERDIR(T,CER,OPP,OPN,PN,LY,MK,TT,bz) VALUES('20170106','0002','102','103',0,'0','4','01','0')",
          "INSERT INTO P0(T,CER,RN,KNO,F,MY,MK,TT,OPNO) VALUES('20170105','0001',1,'101',1,5,'4','01','103')"});
    // The result is true when the key is free: 103 is in use and gives false, 104 is nowhere and
    // gives true.
    EXPECT_FALSE(app.CountKeyUses(&db, QStringLiteral("OPR"), QStringLiteral("103"), nullptr));
    EXPECT_TRUE(app.CountKeyUses(&db, QStringLiteral("OPR"), QStringLiteral("104"), nullptr));
    app.RenameKeyEverywhere(&db, QStringLiteral("OPR"), QStringLiteral("103"), QStringLiteral("105"), nullptr, nullptr);
    // Only the cells that held 103 change. Voucher 0001 goes from 103|102 to 105|102, and 0002
    // from 102|103 to 102|105.
    EXPECT_THAT(Texts(QStringLiteral("Select RTrim(CER),RTrim(OPP),RTrim(OPN) From CERDIR Order By CER"), 3),
                ElementsAre("0001|105|102", "0002|102|105"));
    EXPECT_THAT(Texts(QStringLiteral("Select RTrim(OPNO) From P0"), 1), ElementsAre("105"));
}

TEST_F(LedgerModule, DefaultPrintSettingsByFormAndLayout)
{
    // The short layout has 8 columns and the wide one 14. The mode text decides between them, and
    // the wide layout comes with smaller fonts.
    const QList<int> shortWidths = {3, 3, 4, 40, 12, 12, 2, 12};
    const QList<int> wideWidths = {3, 3, 4, 36, 12, 12, 12, 12, 12, 12, 2, 12, 12, 12};
    // For form 102, the modes "0", "", "100" and "109" give the short layout, and "1", "99" and
    // "110" the wide one. For form 105 the change lies between "3" and "4". Form 103 has no widths
    // of its own and gets an empty list.
    const struct {
        int flag;
        const char* mode;
        QList<int> widths;
        bool landscape;
        int row;
        int bottom;
        int headFont;
        int textFont;
    } cases[] = {
        {100, "0", {30, 40, 12, 12}, true, 22, 450, -14, -14},
        {101, "0", {20, 40, 12, 12}, true, 25, 200, -14, -14},
        {102, "0", shortWidths, true, 22, 150, -14, -14},
        {102, "", shortWidths, true, 22, 150, -14, -14},
        {102, "100", shortWidths, true, 22, 150, -14, -14},
        {102, "109", shortWidths, true, 22, 150, -14, -14},
        {102, "1", wideWidths, true, 22, 150, -12, -10},
        {102, "99", wideWidths, true, 22, 150, -12, -10},
        {102, "110", wideWidths, true, 22, 150, -12, -10},
        {260, "5", wideWidths, true, 22, 150, -12, -10},
        {105, "3", shortWidths, true, 22, 150, -14, -14},
        {105, "4", wideWidths, true, 22, 150, -12, -10},
        {106, "7", wideWidths, true, 22, 150, -12, -10},
        {107, "0", {3, 3, 4, 30, 35, 2, 12}, false, 25, 200, -14, -14},
        {109, "0", {14, 42, 4, 4, 8, 10}, false, 25, 200, -14, -14},
        {103, "0", {}, false, 25, 200, -14, -14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 '%2'").arg(c.flag).arg(QString::fromLatin1(c.mode)).toStdString());
        CPrintSettings settings;
        settings.InitDefaults(c.flag, QString::fromLatin1(c.mode));
        EXPECT_EQ(settings.m_fieldWidths, c.widths);
        // PageCopies serves as the mark of orientation: 0 for landscape, 1 for portrait.
        EXPECT_EQ(settings.PageCopies, c.landscape ? 0 : 1);
        // Width and length stay 2100 by 2970 for landscape forms too; `InitDefaults` sets only the
        // mark and does not swap them.
        EXPECT_EQ(settings.PageWidth, 2100);
        EXPECT_EQ(settings.PageLength, 2970);
        EXPECT_EQ(settings.PageRow, c.row);
        EXPECT_EQ(settings.PageBottom, c.bottom);
        // A negative `lfHeight` gives the height of the characters, not of the whole cell, as in a
        // Windows LOGFONT. The tail uses the same height as the head.
        EXPECT_EQ(settings.m_fonts[CPrintSettings::Head].lfHeight, c.headFont);
        EXPECT_EQ(settings.m_fonts[CPrintSettings::Text].lfHeight, c.textFont);
        EXPECT_EQ(settings.m_fonts[CPrintSettings::Tail].lfHeight, c.headFont);
    }
    CPrintSettings voucher;
    voucher.InitDefaults(100, QStringLiteral("0"));
    EXPECT_EQ(QList<int>({voucher.PageLeft, voucher.PageTop, voucher.PageRight}), QList<int>({600, 500, 200}));
}

TEST_F(LedgerModule, NewYearFileHoldsTheModulesVariablesAndPrintSettings)
{
    VarSet variables;
    variables.nSoft = 1;
    variables.Load(&db);
    // The size is asserted first, so a missing variable stops the test before the items are
    // compared.
    ASSERT_EQ(variables.GetSize(), 3);
    QStringList items;
    for (int i = 0; i < variables.GetSize(); ++i) {
        const VarItem v = variables.GetAt(i);
        // Each item reads "name=expression type note".
        items << QStringLiteral("%1=%2 %3 %4").arg(v.m_name, v.m_expression).arg(v.m_type).arg(v.m_note);
    }
    EXPECT_THAT(items, ElementsAre("#n=pzt(0) 4 凭证年", "#y=pzt(1) 4 凭证月", "#z=zw() 5 当前账务数据文件名"));

    // The flag is turned into text for the comparison but sorted as a number. The condition leaves
    // out rows stored for other modes.
    EXPECT_THAT(Texts(QStringLiteral("Select CStr(nFlag) From LXPAGESET Where RTrim(sFieldMode)='0' Order By nFlag"), 1),
                ElementsAre("100", "101", "102", "103", "104", "105", "106", "107", "108", "109"));
    // Stored as listed: A4 with the landscape mark.
    EXPECT_THAT(Texts(QStringLiteral("Select CStr(PageWidth),CStr(PageLength),CStr(PageCopies),CStr(PageRow) From LXPAGESET "
                                     "Where nFlag=100"),
                      4),
                ElementsAre("2100|2970|0|22"));
    // `Load` turns a landscape page: the width comes back as 2970, while `InitDefaults` leaves it
    // at 2100.
    CPrintSettings loaded;
    loaded.Load(&db, 102, QStringLiteral("0"));
    EXPECT_EQ(loaded.PageWidth, 2970); // held as printed, across
    EXPECT_EQ(loaded.m_fieldWidths, (QList<int>{3, 3, 4, 40, 12, 12, 2, 12}));
}

TEST_F(LedgerModule, PeriodStartMovesAcrossAVoucherAreRefused)
{
    // A move is refused when a voucher's date lies between the old and the new start, in either
    // direction. From 20170201 to 20170205, vouchers of the 1st and the 5th refuse it and one of
    // the 6th does not; moving back to 20170125, one of the 26th refuses it.
    const struct {
        int period;
        const char* newStart;
        const char* oldStart;
        const char* voucher;
        bool allowed;
    } cases[] = {
        {13, "20180110", "20171231", "20180105", true}, // the year end later: never refused
        {13, "20171220", "20171231", "20171220", false},
        {13, "20171220", "20171231", "20171219", true},
        {2, "20170205", "20170201", "20170201", false}, // both ends included
        {2, "20170205", "20170201", "20170205", false},
        {2, "20170125", "20170201", "20170126", false},
        {2, "20170205", "20170201", "20170206", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.period).arg(QString::fromLatin1(c.voucher)).toStdString());
        // Earlier vouchers are removed first, so each case is decided by its own voucher alone.
        Exec({"DELETE FROM CERDIR", QStringLiteral("INSERT INTO CERDIR(T,CER,TT) VALUES('%1','0001','01')").arg(
                                        QString::fromLatin1(c.voucher))});
        lxtest::UiScript ui;
        // Through `app` a refusal appears as a message box, so the box is expected for the refused
        // cases alone.
        if (!c.allowed) {
            ui.ExpectMessage(QStringLiteral("在修改的范围内已有会计记录，修改失败!"), fw::IDOK);
        }
        EXPECT_EQ(app.CanChangePeriod(c.period, QString::fromLatin1(c.newStart), QString::fromLatin1(c.oldStart)),
                  c.allowed);
    }
}

// The hook hands its refusal to the caller; nothing shows on the screen.
TEST_F(LedgerModule, APeriodChangeRefusalGoesToTheCallerNotToTheScreen)
{
    Exec({"DELETE FROM CERDIR", "INSERT INTO CERDIR(T,CER,TT) VALUES('20170203','0001','02')"});
    lxtest::UiScript ui;
    UserMessage why;
    EXPECT_FALSE(app.ledger->CheckPeriodChange(2, QStringLiteral("20170205"), QStringLiteral("20170201"), &why));
    EXPECT_EQ(why.text, QStringLiteral("在修改的范围内已有会计记录，修改失败!"));
    EXPECT_EQ(why.style, 0u);
    // A caller may pass no place for the message; the move is refused all the same.
    EXPECT_FALSE(app.ledger->CheckPeriodChange(2, QStringLiteral("20170205"), QStringLiteral("20170201"), nullptr));
    UserMessage none;
    // The voucher of 20170203 lies one day beyond the range 20170201 to 20170202, so the move is
    // allowed and the message stays empty.
    EXPECT_TRUE(app.ledger->CheckPeriodChange(2, QStringLiteral("20170202"), QStringLiteral("20170201"), &none));
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_TRUE(ui.Messages().isEmpty());
}

TEST_F(LedgerModule, MovingPeriodOneMovesOnlyTheOpeningRows)
{
    // An opening row is one with a blank voucher number in CER. P0 gets one opening row and one
    // voucher row, PM one opening row.
    Exec({"INSERT INTO P0(T,CER,RN,KNO,F,MY,TT) VALUES('20170101','',1,'101',1,5,'01')",
          "INSERT INTO P0(T,CER,RN,KNO,F,MY,TT) VALUES('20170103','0001',1,'101',1,5,'01')",
          "INSERT INTO PM(T,CER,RN,KNO,F,MY,TT) VALUES('20170101','',1,'102',1,5,'01')"});
    // A change of period 2 must leave these rows alone. Only the change of period 1 after it moves
    // the opening rows, in both P0 and PM, from 20170101 to 20170102.
    app.ApplyPeriodChange(2, QStringLiteral("20170203"), QStringLiteral("20170201"));
    app.ApplyPeriodChange(1, QStringLiteral("20170102"), QStringLiteral("20170101"));
    EXPECT_THAT(Texts(QStringLiteral("Select RTrim(T),RTrim(CER) From P0 Order By CER"), 2),
                ElementsAre("20170102|", "20170103|0001"));
    EXPECT_THAT(Texts(QStringLiteral("Select RTrim(T) From PM"), 1), ElementsAre("20170102"));
}

} // namespace
