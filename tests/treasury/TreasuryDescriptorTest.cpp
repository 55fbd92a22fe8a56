// The treasury module descriptor by edition: its templates, rights, code
// holders, print defaults, slip-printing layouts and year-file copy.
#include "core/ParamRec.h"
#include "core/RecordTable.h"
#include "forms/CLxDocTemplate.h"
#include "ledger/VoucherDependents.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoException.h"
#include "tests/common/UiScript.h"
#include "tests/treasury/TreasuryYear.h"
#include "ui/CPrintSettings.h"

#include <gmock/gmock.h>

namespace treasurytest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Each template as "number document forms", the forms as "n:name:right:icon".
QStringList Describe(const QList<TreasuryFormTemplate>& templates)
{
    // Flattening to text lets one matcher compare a whole list and print a readable difference. A
    // template with one form gives "101 CLxzwpzAllDoc 0:记账凭证汇总表:0115:637"; further forms follow
    // after a comma, as for template 231.
    QStringList out;
    for (const TreasuryFormTemplate& t : templates) {
        QStringList forms;
        for (const TreasuryForm& f : t.forms) {
            // Name and right go in through one arg call, which fills both markers in a single
            // pass, so a percent sign in a name cannot be taken for the marker of the right code.
            forms << QStringLiteral("%1:%2:%3:%4")
                         .arg(f.form)
                         .arg(QString::fromUtf8(f.name), QString::fromLatin1(f.rightCode))
                         .arg(f.icon);
        }
        out << QStringLiteral("%1 %2 %3").arg(t.templateNumber).arg(QString::fromLatin1(t.documentClass), forms.join(QLatin1Char(',')));
    }
    return out;
}

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class Descriptor : public TreasuryYear {};

TEST_F(Descriptor, EachEditionHasItsTemplatesInOrder)
{
    Open(QStringLiteral("qkd"), false);
    const QStringList common = {
        QStringLiteral("230 CYsBankDoc 0:银行账户:0109:644"),
        QStringLiteral("237 CYsBkDoc 0:拨款单:0160:635"),
        QStringLiteral("231 CBkDoc 0:拨款明细表:0160:668,1:拨款通知单:0160:662,8:支付额度单:0160:674,"
                       "18:额度单明细表:0160:642,9:额度支付清算单:0160:622"),
        QStringLiteral("236 CBkSheetDoc 0:财政支付业务清单:0101:632"),
    };
    const QStringList tail = {
        QStringLiteral("101 CLxzwpzAllDoc 0:记账凭证汇总表:0115:637"), QStringLiteral("102 CZwSanLDoc 0:分类账:0101:633"),
        QStringLiteral("260 CCkBookDoc 0:明细账:0101:671"),         QStringLiteral("107 CMarkyDoc 0:分类账记录搜索:0107:634"),
        QStringLiteral("106 CCkFseDoc 0:余额及发生额表:0106:630"),   QStringLiteral("233 CZbRptDoc 0:收支明细表:0163:669"),
    };
    // The voucher stands apart from the shared lists because its neighbours differ: in qkd it
    // comes between 227 and 238, in the two other editions it follows 232. The lists are compared
    // in exact order, so moving a template fails the test even when its content is unchanged.
    const QString voucher = QStringLiteral("100 CCkDoc 0:记账凭证:0114:636");
    EXPECT_THAT(Describe(Module().FormTemplates()),
                ElementsAreArray(common + QStringList{QStringLiteral("227 CQkBookDoc 0:支付业务明细账:0101:664"), voucher,
                                                      QStringLiteral("238 CQkTcDoc 0:计提统筹:0114:656")} +
                                 tail));
    // These descriptors are built from a configuration alone; no year file of their edition is
    // opened for them.
    for (const char* edition : {"tvd", "dpx"}) {
        const CZysDataType other{Configuration(QString::fromLatin1(edition))};
        EXPECT_THAT(Describe(other.FormTemplates()),
                    ElementsAreArray(common + QStringList{QStringLiteral("227 CZbBookDoc4 0:单位指标支出账:0101:664"),
                                                          QStringLiteral("232 CZbRptDataDoc 0:收入数据:0114:605"), voucher} +
                                     tail));
    }
    // The templates whose documents exist are registered, in that order.
    const QList<int> registered = {230, 100, 101, 102, 107};
    // Starts below index 0 so that the first template may sit at the head of the list. Each index
    // must exceed the one before, which fixes the order but lets other templates stand between
    // these five.
    int last = -1;
    for (int number : registered) {
        CLxDocTemplate* t = Module().FindTemplate(number);
        ASSERT_TRUE(t) << number;
        EXPECT_EQ(t->m_nModule, 1);
        EXPECT_GT(Module().Templates().indexOf(t), last);
        last = int(Module().Templates().indexOf(t));
    }
}

TEST_F(Descriptor, RightsOfEachEdition)
{
    Open(QStringLiteral("qkd"), false);
    // What the sub-account layer offers decides whether its exchange right is listed.
    QStringList baseCodes, baseNames;
    // Right 41 depends on the base class, so the test asks CCkType for its list and expects 41,
    // just before the closing 63, only when the base has it.
    CCkType(Configuration(QStringLiteral("qkd"))).GetRights(baseCodes, baseNames);
    QStringList expected = {"60", "61", "62", "09", "11", "12", "14", "15", "16", "17",
                            "18", "19", "21", "22", "23", "01", "06", "07"};
    if (baseCodes.contains(QStringLiteral("41"))) {
        expected << QStringLiteral("41");
    }
    expected << QStringLiteral("63");
    for (const char* edition : {"qkd", "tvd"}) {
        CZysDataType module{Configuration(QString::fromLatin1(edition))};
        QStringList codes, names;
        module.GetRights(codes, names);
        EXPECT_EQ(codes, expected) << edition;
        // Codes and names are parallel lists, entry i of one describing entry i of the other. With
        // equal sizes the first three names belong to 60, 61 and 62, and the last one to 63.
        ASSERT_EQ(names.size(), codes.size());
        EXPECT_EQ(names.mid(0, 3), (QStringList{"支出单据查询", "支出单据操作", "支出单据复核"}));
        EXPECT_EQ(names.last(), QStringLiteral("收支明细表"));
    }
    // This configuration, written in capitals here, gives the one account right and none of the
    // slip rights.
    CZysDataType dpx{Configuration(QStringLiteral("DPX"))};
    QStringList codes, names;
    dpx.GetRights(codes, names);
    EXPECT_THAT(codes, ElementsAre(QStringLiteral("09")));
    EXPECT_THAT(names, ElementsAre(QStringLiteral("会计科目查询、打印")));
}

TEST_F(Descriptor, TheTreasuryTablesHoldItemAccountAndOperatorCodes)
{
    Open(QStringLiteral("qkd"), false);
    // Returns only what the treasury module adds. The base class is asked separately, and the
    // length of its list is the index of the module's first own entry; this works as long as the
    // module appends after the inherited holders. A holder without a condition ends in a bare
    // colon, as in "YsBank:DNO:".
    auto rules = [&](const char* kind) {
        KeyHolders holders;
        Module().GetReferenceColumns(QString::fromLatin1(kind), holders);
        CCkType base{Configuration(QStringLiteral("qkd"))};
        KeyHolders inherited;
        base.GetReferenceColumns(QString::fromLatin1(kind), inherited);
        QStringList out;
        for (qsizetype i = inherited.size(); i < holders.size(); ++i) {
            const KeyHolder& h = holders[i];
            out << h.table + QLatin1Char(':') + h.columns.join(QLatin1Char(',')) + QLatin1Char(':') + h.condition.Sql();
        }
        return out;
    };
    // The parameter table under the name its declaration gives.
    const QString params = ParamRec::Table()->Name();
    // An item code can stand in five slip columns, in the unit column of a bank account and in the
    // value of parameter 9140/1. The condition on the last keeps other parameter rows from being
    // taken for holders.
    EXPECT_THAT(rules("PRG"), ElementsAre("YsMoney:KNO0:", "YsMoney:KNO1:", "YsMoney:KNO2:", "YsMoney:KNO3:",
                                          "YsMoney:KNO4:", "YsBank:DNO:", params + QLatin1String(":CsVal:Cs=9140 And CsN=1")));
    EXPECT_THAT(rules("SUBT"), ElementsAre("YsBank:KKO:", params + QLatin1String(":CsVal:Cs=9136"), "YsMoney:KNO:"));
    // The kind is compared with its case: "prg" finds none of the holders that "PRG" has.
    EXPECT_THAT(rules("prg"), IsEmpty());
    EXPECT_THAT(rules(kVoucherOperatorEvent), IsEmpty());
    EXPECT_THAT(rules(kVoucherStateEvent), IsEmpty());
}

TEST_F(Descriptor, TreasuryFormsPrintAcross)
{
    Open(QStringLiteral("qkd"), false);
    struct Case {
        int form;
        int text;   // 0: the sub-account layer's settings unchanged
    } cases[] = {{233, -14}, {220, -14}, {230, -12}, {236, -12}, {229, 0}, {232, 0}, {219, 0}, {237, 0}};
    // Both settings start from SetDefaults, so a difference can come only from the two
    // GetDefaultPrintSettings calls. For a form marked 0 the module must hand on the base result
    // untouched; the other four share the head and tail height and differ in the body text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        CPrintSettings base;
        base.SetDefaults();
        CCkType(Configuration(QStringLiteral("qkd"))).GetDefaultPrintSettings(c.form, QString(), base);
        CPrintSettings s;
        s.SetDefaults();
        Module().GetDefaultPrintSettings(c.form, QString(), s);
        if (c.text == 0) {
            EXPECT_TRUE(s.Equals(base));
            continue;
        }
        EXPECT_EQ(s.PageCopies, 0);
        // A negative lfHeight asks for a character height rather than a cell height, so -14 is
        // larger print than -12.
        EXPECT_EQ(s.m_fonts[CPrintSettings::Head].lfHeight, -14);
        EXPECT_EQ(s.m_fonts[CPrintSettings::Tail].lfHeight, -14);
        EXPECT_EQ(s.m_fonts[CPrintSettings::Text].lfHeight, c.text);
    }
}

TEST_F(Descriptor, SlipLayoutsAreListedAndRestoredWhole)
{
    Open(QStringLiteral("tvd"));
    QList<int> codes;
    QStringList names;
    // Code -1 only fills the two lists; the count of 0 below shows that listing writes no
    // parameter row.
    Module().DefaultParameters(0, -1, codes, names, &db);
    EXPECT_EQ(codes, (QList<int>{9601, 9602, 9603, 9604, 9609, 9610}));
    EXPECT_EQ(names, (QStringList{"拨款单", "信汇单", "电汇单", "转账单", "单位开户行额度通知单", "付款行额度通知单"}));
    EXPECT_EQ(lxtest::ParamCount(&db, Condition::Between("CS", 9601, 9610)), 0);

    // Restored twice: each item once, the user's change gone.
    lxtest::PutParam(&db, 9604, 1003, "#dh", "1 1 14 400 0 0 宋体");
    // The second pass tells replacing from appending: appended rows would make 30 instead of 15,
    // and the user's position "1 1" for #dh must give way to "1510 110".
    for (int i = 0; i < 2; ++i) {
        codes.clear();
        names.clear();
        Module().DefaultParameters(0, 9604, codes, names, &db);
    }
    const QStringList transfer = Params(9604);
    ASSERT_EQ(transfer.size(), 15);
    EXPECT_EQ(transfer[0], QStringLiteral("0|纸张尽寸|1900 1016"));
    EXPECT_EQ(transfer[1], QStringLiteral("1002|#yy     #mm     #dd|470 190 14 400 0 0 宋体"));
    EXPECT_EQ(transfer[2], QStringLiteral("1003|#dh|1510 110 14 400 0 0 宋体"));
    EXPECT_EQ(lxtest::ParamCount(&db, Condition::Between("CS", 9601, 9610) && Condition::NotEquals("CS", 9604)), 0);

    // The quota notices: no paper item, the unit bank by edition, six lines.
    Module().DefaultParameters(0, 9609, codes, names, &db);
    // Numbers 1001 to 1022 make the 22 rows; the transfer slip above has a row 0 ahead of its own
    // items.
    const QStringList notice = Params(9609);
    ASSERT_EQ(notice.size(), 22);
    EXPECT_EQ(notice[0], QStringLiteral("1001|#skhna|200 170 15 400 0 0 宋体"));
    EXPECT_EQ(notice[4], QStringLiteral("1005|#kmno000       #kmno001      #kmno002|140 550 15 400 0 0 宋体"));
    EXPECT_EQ(notice.last(), QStringLiteral("1022|#je05|1200 900 15 400 0 0 宋体"));

    // A code of another module writes nothing here.
    Module().DefaultParameters(0, 9605, codes, names, &db);
    EXPECT_EQ(lxtest::ParamCount(&db, lxtest::ParamsOf(9605)), 0);
    // The flag writes all six.
    Module().DefaultParameters(1, 0, codes, names, &db);
    // The sum is 107. Rows of 9604 and 9609 were already there, so the exact total also shows that
    // writing all six replaces them; appending would leave 15 and 22 rows too many.
    EXPECT_EQ(lxtest::ParamCount(&db, Condition::Between("CS", 9601, 9610)),
              15 + 16 + 16 + 15 + 22 + 23);
}

TEST_F(Descriptor, ALayoutThatFailsHalfWayKeepsItsRows)
{
    Open(QStringLiteral("qkd"));
    lxtest::PutParam(&db, 9610, 1000, "#fkhna", "1 1 15 400 0 0 宋体");
    // A value column too narrow for the items makes the engine refuse
    // them after the old rows were deleted.
    Exec(QStringLiteral("Alter Table ") + ParamRec::Table()->Name() + QStringLiteral(" Alter Column CsVal Char(20)"));
    QList<int> codes;
    QStringList names;
    // The exception alone would not show that the deletion was undone, so the user's row is read
    // back afterwards. That row survives the narrowing because its value has 17 characters, or 19
    // if the Chinese ones count double.
    EXPECT_THROW(Module().DefaultParameters(0, 9610, codes, names, &db), CDaoException);
    EXPECT_THAT(Params(9610), ElementsAre(QStringLiteral("1000|#fkhna|1 1 15 400 0 0 宋体")));
}

TEST_F(Descriptor, TheWizardsVoucherRegistersStayInTheOldYear)
{
    Open(QStringLiteral("qkd"));
    CDaoDatabase next;
    ASSERT_TRUE(CreateDatabase(&next, folder + QStringLiteral("/next.qkd")));
    ParamRec::CreateTable(&next);
    // The rows go straight into the new file, so the test shows that CopyYearTables takes 9137 and
    // 9141 out of the target. 9136 is the control: a call that emptied the whole table would fail
    // as well.
    for (int cs : {9137, 9141, 9136}) {
        ParamRec row;
        row.Set(cs, 1, QStringLiteral("03"), QStringLiteral("0001"));
        ParamRec(&next).Insert(row);
    }
    Module().CopyYearTables(&db, &next);
    QList<int> kept;
    for (const ParamRec& row : lxtest::ParamRows(&next, {})) {
        kept << row.Cs;
    }
    EXPECT_THAT(kept, ElementsAre(9136));
    next.Close();
}

} // namespace
} // namespace treasurytest
