/*
 * Adapts the multi-dimensional ledger to the treasury module: which forms an edition has, which
 * rights, defaults and menus it shows, and how its slips, bank accounts and indicator rows follow
 * the ledger's data. Many of the hooks run the ledger's own step first and then add the treasury's
 * part, and where the ledger refuses, the added part is not reached. The configuration's policies
 * choose between editions, so one flag often has to be tested alike in several methods. Opening a
 * file goes through UpgradeData, which converts, creates or completes tables and then repairs unit
 * codes; the exchange hooks carry the indicator table YsZb only where policy and file both have
 * it.
 */
#include "treasury/CZysDataType.h"

#include "books/CMarkyDoc.h"
#include "books/CZwSanLDoc.h"
#include "budget/CZbBookDoc4.h"
#include "budget/CZbDataType.h"
#include "budget/IndicatorStore.h"
#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/LX_Dbset.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "core/RecordTable.h"
#include "core/SchemaStatement.h"
#include "forms/CLxDocTemplate.h"
#include "ledger/VoucherDependents.h"
#include "multidim/CCkBookView.h"
#include "multidim/CCkFseView.h"
#include "fiscal/ClassificationGroup.h"
#include "fiscal/DimLevels.h"
#include "fiscal/LegacyBudgetLayout.h"
#include "fiscal/PaymentSlipRow.h"
#include "fiscal/TreasuryEdition.h"
#include "fiscal/TreasurySettings.h"
#include "fiscal/TreasuryTables.h"
#include "platform/fw/App.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoRowReader.h"
#include "resources/Resource.h"
#include "shell/SchemaCheckMark.h"
#include "shell/Session.h"
#include "treasury/CBkChildFrm.h"
#include "treasury/CBkSheetView.h"
#include "treasury/CQkBookView.h"
#include "treasury/CQkChild.h"
#include "treasury/CQkTcDoc.h"
#include "treasury/CYsBankView.h"
#include "treasury/CYsBkChildFrm.h"
#include "treasury/CZbRptDataView.h"
#include "treasury/CZbRptDoc.h"
#include "treasury/CZbRptView.h"
#include "treasury/DimensionGroupRules.h"
#include "treasury/IncomeDataStore.h"
#include "treasury/LoadedIndicators.h"
#include "treasury/LowerUnitIncomeExport.h"
#include "ui/CPrintSettings.h"
#include "ui/FolderBrowseDialog.h"
#include "ui/UserMessageBox.h"
#include "vouchers/CLxzwpzAllDoc.h"

#include <functional>
#include <map>

namespace {

// The registrations of the module's templates, each made in the module's
// configuration with the module as the ledger beside it; template 100 is
// the multi-dimensional voucher window with the pooling flag.
using TemplateMaker =
    std::function<CLxDocTemplate*(int module, const Configuration& configuration, const ItemLedger& itemLedger)>;

// Wraps a maker that needs only the module number in the three-argument form of the table below,
// dropping the configuration and the item ledger.
TemplateMaker Plain(CLxDocTemplate* (*make)(int))
{
    return [make](int module, const Configuration&, const ItemLedger&) { return make(module); };
}

const std::map<int, TemplateMaker>& BuiltTemplates()
{
    // Built on the first call and kept. An entry here registers nothing by itself:
    // RegisterTemplates looks up only the numbers FormTemplates lists, so 232 and 238 stay unused
    // in editions that do not list them.
    static const std::map<int, TemplateMaker> built = {
        {100, &CQkChild::CreateTemplate},
        {101, Plain(&CLxzwpzAllDoc::CreateTemplate)},
        {102, Plain(&CZwSanLDoc::CreateTemplate)},
        {106, &CCkFseView::CreateTemplate},
        {107, Plain(&CMarkyDoc::CreateTemplate)},
        // The extra-budgetary edition's payment ledger; elsewhere the unit expenditure ledger.
        {227, [](int module, const Configuration& configuration, const ItemLedger& itemLedger) {
             // FormTemplates tests the same flag for its entry 227. The two tests must stay alike,
             // or the listed class names and the template made would belong to different
             // documents.
             return configuration.Policies().treasury.paymentLedger
                        ? CQkBookView::CreateTemplate(module, configuration, itemLedger)
                        : CZbBookDoc4::CreateTemplate(module, configuration, itemLedger);
         }},
        {230, &CYsBankView::CreateTemplate},
        {231, &CBkChildFrm::CreateTemplate},
        {233, &CZbRptView::CreateTemplate},
        {236, &CBkSheetView::CreateTemplate},
        {237, &CYsBkChildFrm::CreateTemplate},
        {260, &CCkBookView::CreateTemplate},
        {238, &CQkTcDoc::CreateTemplate},
        {232, &CZbRptDataView::CreateTemplate},
    };
    return built;
}

// SysCsTab codes of the voucher registers of the slip and income wizards.
constexpr int kSlipVoucherRegister = ParamCode::SlipVoucherRegister;
constexpr int kPoolingVoucherRegister = ParamCode::PooledMonths;

// Rights the editions other than dpx do not use.

struct Layout {
    int code;
    const char* name;
};
// DefaultParameters offers these in this order, and each code needs its own case in LayoutItems.
// The names are plain char literals read back with fromUtf8, so the source has to stay UTF-8.
const Layout kLayouts[] = {{9601, "拨款单"},         {9602, "信汇单"}, {9603, "电汇单"}, {9604, "转账单"},
                           {9609, "单位开户行额度通知单"}, {9610, "付款行额度通知单"}};

// The default items of a slip-printing layout, each a parameter row of the
// layout's code (number, name, value: x y height weight italic
// underline+10*width face).
// One row of a slip layout: its number, the text it prints and where and how.
struct LayoutItem {
    int number;
    QString name;
    QString value;
};

// Gives the rows WriteLayout stores for one layout. The four slip layouts start with the paper
// size as row 0 and number their texts from 1000 up; the two quota notices have no paper row.
QList<LayoutItem> LayoutItems(int code, const SlipPrintPolicy& print)
{
    const QList<LayoutItem> paper = {{0, QStringLiteral("纸张尽寸"), QStringLiteral("1900 1016")}};
    switch (code) {
    case 9601:
        return paper + QList<LayoutItem>{
            {1000, QStringLiteral("#djlb"), QStringLiteral("420 0 22 400 0 0 宋体")},
            {1001, QStringLiteral("开单：#czyna"), QStringLiteral("15 95 16 400 0 0 宋体")},
            {1002, QStringLiteral("#yy年#mm月#dd日"), QStringLiteral("485 95 14 400 0 0 宋体")},
            {1003, QStringLiteral("#dh"), QStringLiteral("1310 95 14 400 0 0 宋体")},
            {1004, QStringLiteral("#fhmna"), QStringLiteral("210 205 17 400 0 0 宋体")},
            {1005, QStringLiteral("#fzhho"), QStringLiteral("210 310 17 400 0 0 宋体")},
            {1006, QStringLiteral("#fkhna"), QStringLiteral("210 410 17 400 0 0 宋体")},
            {1007, QStringLiteral("#shmna"), QStringLiteral("1000 210 17 400 0 0 宋体")},
            {1008, QStringLiteral("#szhho"), QStringLiteral("1000 310 17 400 0 0 宋体")},
            {1009, QStringLiteral("#skhna"), QStringLiteral("1000 410 17 400 0 0 宋体")},
            {1010, QStringLiteral("#dxje"), QStringLiteral("210 505 20 400 0 0 宋体")},
            {1011, QStringLiteral("#xxje"), QStringLiteral("1145 505 17 400 0 0 宋体")},
            {1012, QStringLiteral("#zyao"), QStringLiteral("80 605 16 400 0 0 宋体")},
            {1013, QStringLiteral("(#zkmno)#zkmna"), QStringLiteral("870 600 16 400 0 0 宋体")},
        };
    // Both codes share one set of rows, so a change of position here moves the text in both
    // layouts. Give one its own case if they are to differ.
    case 9602:
    case 9603:
        return paper + QList<LayoutItem>{
            {1000, QStringLiteral("#fkhna"), QStringLiteral("360 40 18 400 0 0 宋体")},
            {1001, QStringLiteral("开单：#czyna"), QStringLiteral("15 150 14 400 0 0 宋体")},
            {1002, QStringLiteral("#yy年#mm月#dd日"), QStringLiteral("485 150 14 400 0 0 宋体")},
            {1003, QStringLiteral("#dh"), QStringLiteral("1310 150 14 400 0 0 宋体")},
            {1004, QStringLiteral("#fhmna"), QStringLiteral("210 235 17 400 0 0 宋体")},
            {1005, QStringLiteral("#fzhho"), QStringLiteral("210 340 17 400 0 0 宋体")},
            {1006, QStringLiteral("#fhzna"), QStringLiteral("210 440 15 400 0 100 宋体")},
            {1007, QStringLiteral("#fkhna"), QStringLiteral("580 440 15 400 0 100 宋体")},
            {1008, QStringLiteral("#shmna"), QStringLiteral("1000 240 17 400 0 0 宋体")},
            {1009, QStringLiteral("#szhho"), QStringLiteral("1000 340 17 400 0 0 宋体")},
            {1010, QStringLiteral("#shzna"), QStringLiteral("1000 440 15 400 0 100 宋体")},
            {1011, QStringLiteral("#skhna"), QStringLiteral("1370 440 15 400 0 100 宋体")},
            {1012, QStringLiteral("#dxje"), QStringLiteral("210 535 22 400 0 0 宋体")},
            {1013, QStringLiteral("#xxje"), QStringLiteral("1145 535 17 400 0 0 宋体")},
            {1014, QStringLiteral("#zyao"), QStringLiteral("180 635 16 400 0 0 宋体")},
        };
    case 9604:
        return paper + QList<LayoutItem>{
            {1002, QStringLiteral("#yy     #mm     #dd"), QStringLiteral("470 190 14 400 0 0 宋体")},
            {1003, QStringLiteral("#dh"), QStringLiteral("1510 110 14 400 0 0 宋体")},
            {1004, QStringLiteral("#fhmna"), QStringLiteral("420 250 17 400 0 0 宋体")},
            {1005, QStringLiteral("#fzhho"), QStringLiteral("420 310 17 400 0 0 宋体")},
            {1006, QStringLiteral("#fkhna"), QStringLiteral("420 380 17 400 0 0 宋体")},
            {1007, QStringLiteral("#shmna"), QStringLiteral("1155 250 17 400 0 0 宋体")},
            {1008, QStringLiteral("#szhho"), QStringLiteral("1000 310 17 400 0 0 宋体")},
            {1009, QStringLiteral("#skhna"), QStringLiteral("1000 380 17 400 0 0 宋体")},
            {1010, QStringLiteral("#dxje"), QStringLiteral("360 475 20 400 0 0 宋体")},
            {1011, QStringLiteral("#xxje"), QStringLiteral("1280 480 17 400 0 0 宋体")},
            {1012, QStringLiteral("#ysdw1"), QStringLiteral("420 545 14 400 0 0 宋体")},
            {1013, QStringLiteral("#sdwna"), QStringLiteral("420 1280 14 400 0 0 宋体")},
            {1014, QStringLiteral("#zyao"), QStringLiteral("200 610 16 400 0 0 宋体")},
            {1015, QStringLiteral("#kmno0        #kmno1        #kmno2        #kmno3"), QStringLiteral("1100 610 16 400 0 0 宋体")},
        };
    case 9609:
    case 9610: {
        QList<LayoutItem> items;
        // The notices differ only in their head. Both heads end at row 1004, and the detail lines
        // below count on from 1005, so a head row numbered higher would clash with them.
        if (code == 9609) {
            items << LayoutItem{1001, print.quotaNoticeBank, QStringLiteral("200 170 15 400 0 0 宋体")}
                  << LayoutItem{1002, QStringLiteral("#shmna"), QStringLiteral("265 270 15 400 0 0 宋体")}
                  << LayoutItem{1003, QStringLiteral("#yy"), QStringLiteral("820 270 14 400 0 0 宋体")}
                  << LayoutItem{1004, QStringLiteral("#mm"), QStringLiteral("970 270 14 400 0 0 宋体")};
        } else {
            items << LayoutItem{1000, QStringLiteral("#fkhna"), QStringLiteral("270 190 15 400 0 0 宋体")}
                  << LayoutItem{1001, QStringLiteral("#skhna"), QStringLiteral("1250 190 15 400 0 0 宋体")}
                  << LayoutItem{1002, QStringLiteral("#shmna"), QStringLiteral("265 270 15 400 0 0 宋体")}
                  << LayoutItem{1003, QStringLiteral("#yy"), QStringLiteral("950 270 14 400 0 0 宋体")}
                  << LayoutItem{1004, QStringLiteral("#mm"), QStringLiteral("1100 270 14 400 0 0 宋体")};
        }
        // Six detail lines: subject codes, subject name, amount.
        for (int k = 0; k < 6; ++k) {
            const int y = 550 + 70 * k;
            const int n = 1006 + 3 * k;
            const QString line = QStringLiteral("#kmno0") + QString::number(k);
            // The three codes go in with a single arg call, which replaces all its markers at
            // once, so an inserted text is not searched for markers again.
            items << LayoutItem{n - 1,
                                QStringLiteral("%1       %2      %3")
                                    .arg(line + QLatin1Char('0'), line + QLatin1Char('1'), line + QLatin1Char('2')),
                                QStringLiteral("140 %1 15 400 0 0 宋体").arg(y)}
                  << LayoutItem{n, QStringLiteral("#kmna0%1").arg(k), QStringLiteral("650 %1 15 400 0 0 宋体").arg(y)}
                  << LayoutItem{n + 1, QStringLiteral("#je0%1").arg(k), QStringLiteral("1200 %1 15 400 0 0 宋体").arg(y)};
        }
        return items;
    }
    // An unknown code yields no rows. WriteLayout would then delete that code's parameters and
    // store nothing in their place, so a layout added to kLayouts needs a case above as well.
    default:
        return {};
    }
}

// Whether a row of the table, among those meeting the condition, names its
// unit by a short code (Len at most two, so at most two characters). Unit
// codes are few and the journal's unit column is indexed, so instead of
// reading every row the walk hops through the index from one two-character
// start to the next: each longer code sends it past all codes that begin
// like it, each short one is looked up once with the condition.
bool HasShortUnitCode(CDaoDatabase* db, const QString& table, const Condition& condition)
{
    QString bound;
    bool inclusive = true;
    // Suppose the codes are 91001, 91002, 92 and 92001. The first read finds 91001 and jumps to >=
    // 92, so 91002 is never read; 92 is short and is looked up with the condition; if no row meets
    // it, the walk goes on with > 92, finds 92001 and jumps to >= 93. The bound rises on every
    // pass, so the loop ends when no code is left.
    for (;;) {
        QString code;
        {
            // The bound starts as the empty text with >=, so the first pass gets the smallest code
            // and also sees an empty one. Only the first row is fetched; the order by KNO4 makes
            // it the next code.
            CDaoRowReader next(db,
                               QStringLiteral("Select KNO4 From %1 Where KNO4%2? Order By KNO4")
                                   .arg(table, inclusive ? QStringLiteral(">=") : QStringLiteral(">")),
                               {bound});
            if (!next.MoveNext()) {
                return false;
            }
            code = QString::fromUtf8(next.GetUtf8(0));
        }
        // Texts compare without their trailing blanks.
        QString start = code;
        // Without this a short code padded with blanks would count as a long one, and the jump
        // below would pass over the codes that start like it.
        while (start.endsWith(QLatin1Char(' '))) {
            start.chop(1);
        }
        if (start.size() <= 2) {
            // The index walk ignores the caller's condition, so a short code proves nothing until
            // a row with this code also meets it. Len is tested again because the trimmed text may
            // be shorter than the stored one.
            const Condition shortCode =
                Condition::Equals(QStringLiteral("KNO4"), code) && Condition::Between(QStringLiteral("Len(KNO4)"), QVariant(), 2)
                && condition;
            CDaoRowReader match(db, QStringLiteral("Select KNO4 From %1 ").arg(table) + shortCode.BoundWhere(),
                                shortCode.Params());
            if (match.MoveNext()) {
                return true;
            }
            // No row with this short code qualifies. The next read must use > here, since >= would
            // return the same code for ever.
            bound = code;
            inclusive = false;
            continue;
        }
        // Past every code that begins with the same two characters: the
        // second one up where neither it nor the next is a letter (letters
        // compare without case), else just past this code.
        const char16_t second = start.at(1).unicode();
        auto letter = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
        // For 91001 the second character is 1, so the bound becomes 92. An @ is refused because
        // the character after it is the letter A. The range keeps the raised character within
        // printable ASCII.
        if (second >= 0x20 && second < 0x7E && !letter(second) && !letter(char16_t(second + 1))) {
            bound = start.left(1) + QChar(char16_t(second + 1));
            inclusive = true;
        } else {
            bound = code;
            inclusive = false;
        }
    }
}

// Replaces all rows of the code, including any the user has changed. Deleting and inserting are
// separate steps with no transaction of their own, so the caller must supply one, as
// DefaultParameters does.
void WriteLayout(int code, const SlipPrintPolicy& print, CDaoDatabase* db)
{
    ParamRec params(db);
    params.DeleteAll(code);
    for (const LayoutItem& item : LayoutItems(code, print)) {
        ParamRec row;
        row.Set(code, item.number, item.name, item.value);
        params.Insert(row);
    }
}

} // namespace

CZysDataType::CZysDataType(const Configuration& configuration) : CCkType(configuration)
{
    // The base's constructor could only reach its own defaults.
    ResetLevelLengths();
}

CZysDataType::~CZysDataType() = default;

// The order here is the order of registration. Entry 227 is always present, as one of two
// documents; 232 and 238 come only with income data and pooling. A number listed here takes effect
// only if BuiltTemplates has a maker for it.
QList<TreasuryFormTemplate> CZysDataType::FormTemplates() const
{
    const TreasuryModulePolicy& edition = m_configuration.Policies().treasury;
    QList<TreasuryFormTemplate> list = {
        {230, "CYsBankDoc", "CFormChildFrm", "CYsBankView", 0, {{0, "银行账户", "", 1, "0109", 644}}},
        {237, "CYsBkDoc", "CYsBkChildFrm", "CYsBkListView", 0, {{0, "拨款单", "", 1, "0160", 635}}},
        {231, "CBkDoc", "CBkChildFrm", "CBkListView", 0,
         {{0, "拨款明细表", "", 1, "0160", 668},
          {1, "拨款通知单", "", 1, "0160", 662},
          {8, "支付额度单", "", 1, "0160", 674},
          {18, "额度单明细表", "", 1, "0160", 642},
          {9, "额度支付清算单", "", 1, "0160", 622}}},
        {236, "CBkSheetDoc", "CFormChildFrm", "CBkSheetView", 1, {{0, "财政支付业务清单", "", 1, "0101", 632}}},
    };
    if (edition.paymentLedger) {
        list.append({227, "CQkBookDoc", "CFormChildFrm", "CQkBookView", 1, {{0, "支付业务明细账", "", 1, "0101", 664}}});
    } else {
        list.append({227, "CZbBookDoc4", "CFormChildFrm", "CZbBookView", 1, {{0, "单位指标支出账", "", 1, "0101", 664}}});
    }
    if (edition.incomeData) {
        list.append({232, "CZbRptDataDoc", "CFormChildFrm", "CZbRptDataView", 0, {{0, "收入数据", "", 1, "0114", 605}}});
    }
    list.append({100, "CCkDoc", "CQkChild", "CQkView", 0, {{0, "记账凭证", "记账凭证", 0, "0114", 636}}});
    if (edition.pooling) {
        list.append({238, "CQkTcDoc", "CCkpzChild", "CCkView", 0, {{0, "计提统筹", "", 1, "0114", 656}}});
    }
    list.append({101, "CLxzwpzAllDoc", "CFormChildFrm", "CLxzwpzAllView", 1, {{0, "记账凭证汇总表", "", 1, "0115", 637}}});
    list.append({102, "CZwSanLDoc", "CFormChildFrm", "CZwSanLView", 0, {{0, "分类账", "", 1, "0101", 633}}});
    list.append({260, "CCkBookDoc", "CFormChildFrm", "CCkBookView", 0, {{0, "明细账", "", 1, "0101", 671}}});
    list.append({107, "CMarkyDoc", "CFormChildFrm", "CMarkyView", 1,
                 {{0, "分类账记录搜索", "搜索分类账记录", 1, "0107", 634}}});
    list.append({106, "CCkFseDoc", "CFormChildFrm", "CCkFseView", 0, {{0, "余额及发生额表", "", 1, "0106", 630}}});
    list.append({233, "CZbRptDoc", "CFormChildFrm", "CZbRptView", 1, {{0, "收支明细表", "", 1, "0163", 669}}});
    return list;
}

// The module number is set first because the makers below receive it. Without an application
// object no templates are made, but the descriptor is still entered and the form layer's
// registration still runs.
void CZysDataType::RegisterTemplates()
{
    m_moduleNumber = 1;
    m_resourceId = IDR_LEDGER;
    m_tabLabel = m_configuration.Policies().treasury.tabLabel;
    // The descriptor enters the module list here, once; its own template
    // set takes the place of the ledger's.
    AddDocTemplate(nullptr);
    if (fw::App* app = fw::App::Instance()) {
        for (const TreasuryFormTemplate& t : FormTemplates()) {
            const auto built = BuiltTemplates().find(t.templateNumber);
            if (built != BuiltTemplates().end()) {
                // A number may stand for another document in this edition.
                if (CLxDocTemplate* made = built->second(m_moduleNumber, m_configuration, GetItemLedger())) {
                    app->AddDocTemplate(made);
                }
            }
        }
    }
    // Names CFormDataType outright and so passes over CCkType, whose ledger templates this module
    // replaces with its own list.
    CFormDataType::RegisterTemplates();
}

// Lends the statement to the budget module under number 234. The configuration and ledger are
// handed in when the document is made, so the budget module supplies its own and nothing of this
// object is captured.
BudgetTemplateClasses CZysDataType::IndicatorTableClasses()
{
    return {CZbRptDoc::kBudgetTemplate, [](const Configuration& configuration, const ItemLedger& itemLedger) {
                return new CZbRptDoc(configuration, itemLedger);
            },
            [] { return new CZbRptView; }};
}

// The ledger's defaults go in first; the dimension groups are then set up on top of them.
void CZysDataType::InitDefaults(CDaoDatabase* db, int year)
{
    CCkType::InitDefaults(db, year);
    InitDimensionGroups(db);
}

// Collects into local lists first, so that the edition's policy filters the ledger's rights
// together with the treasury's, while entries the caller already holds stay untouched. The outcome
// is 60, 61, 62, the ledger's codes, then 63, less those the policy drops.
void CZysDataType::GetRights(QStringList& codes, QStringList& names)
{
    QStringList c;
    QStringList n;
    CCkType::GetRights(c, n);
    // Each insert into the codes is paired with one at the same index in the names. The two lists
    // are read by a common index below, so a missed pair would shift the names of all later
    // rights.
    c.insert(0, QStringLiteral("60"));
    n.insert(0, QStringLiteral("支出单据查询"));
    c.insert(1, QStringLiteral("61"));
    n.insert(1, QStringLiteral("支出单据操作"));
    c.insert(2, QStringLiteral("62"));
    n.insert(2, QStringLiteral("支出单据复核"));
    c.append(QStringLiteral("63"));
    n.append(QStringLiteral("收支明细表"));
    const TreasuryRightsPolicy rights = m_configuration.Policies().rights;
    for (int i = 0; i < c.size(); ++i) {
        if (rights.Keeps(c[i].toInt())) {
            codes.append(c[i]);
            names.append(n[i]);
        }
    }
}

// Tells which treasury columns hold a key of the given kind, adding to the holders the ledger has
// already listed. A new column that stores an operator, item, subject or voucher needs an entry
// here, or its rows will not be found when that key is in use.
void CZysDataType::GetReferenceColumns(const QString& keyKind, KeyHolders& holders)
{
    CCkType::GetReferenceColumns(keyKind, holders);
    auto add = [&](const QString& table, const QStringList& columns, const Condition& condition = {},
                   const HolderName& name = {}) { holders.append({table, columns, condition, name}); };
    const QString slips = QStringLiteral("YsMoney");
    const QString accounts = QStringLiteral("YsBank");
    const QString params = ParamRec::Table()->Name();
    const auto code = [](int cs) { return Condition::Equals(QStringLiteral("Cs"), cs); };
    // How refusals name the rows: slips by month and number, bank accounts
    // by code and nature, the settings by what they set.
    const HolderName slip{QStringLiteral("拨款单据"), {QStringLiteral("TT"), QStringLiteral("DH")},
                          {QStringLiteral("%1月"), QStringLiteral("第%1号")}};
    const HolderName account{QStringLiteral("银行账户"), {QStringLiteral("KNO"), QStringLiteral("NA")},
                             {QStringLiteral("%1"), QStringLiteral(" %1")}};
    // Both wizards keep their vouchers in the parameter table, so the rows are picked out by
    // either register code.
    const Condition slipLists = code(kSlipVoucherRegister) || code(kPoolingVoucherRegister);
    // The voucher's month and number in the slip-list rows.
    const QStringList listedVoucher = {QStringLiteral("CsNa"), QStringLiteral("CsVal")};
    if (keyKind == QLatin1String("OPR")) {
        // The two operator columns are separate holders, so a slip is found when either one names
        // the operator.
        add(slips, {QStringLiteral("OPNO0")}, {}, slip);
        add(slips, {QStringLiteral("OPNO1")}, {}, slip);
    } else if (keyKind == QLatin1String("PRG")) {
        // A slip has five dimension columns, KNO0 to KNO4, and an item may stand in any of them.
        // The plain KNO column is not among them: it holds the subject and is listed under SUBT.
        for (int d = 0; d < 5; ++d) {
            add(slips, {QStringLiteral("KNO%1").arg(d)}, {}, slip);
        }
        add(accounts, {QStringLiteral("DNO")}, {}, account);
        // Just the row numbered 1 of this code holds a unit. The extra condition keeps the other
        // treasury settings from being taken for item codes.
        add(params, {QStringLiteral("CsVal")}, code(TreasurySettings::kCode) && Condition::Equals(QStringLiteral("CsN"), 1),
            {QStringLiteral("本级收入承载单位设置"), {}, {}});
    } else if (keyKind == QLatin1String("SUBT")) {
        add(accounts, {QStringLiteral("KKO")}, {}, account);
        add(params, {QStringLiteral("CsVal")}, code(ParamCode::KeySubjectBindings), {QStringLiteral("科目角色设置"), {}, {}});
        add(slips, {QStringLiteral("KNO")}, {}, slip);
    } else if (keyKind == QLatin1String(kVoucherDeleteEvent)) {
        add(params, listedVoucher, slipLists);
    } else if (keyKind == QLatin1String(kVoucherNumberEvent)) {
        // Month and number are given as one holder because only the pair names a voucher; the
        // number alone may occur in several months.
        add(slips, {QStringLiteral("KTT"), QStringLiteral("Cer")});
        add(params, listedVoucher, slipLists);
    }
}

// Applies to flags 220 to 236 except 229 and 232; the others, such as 237 and 238, keep the
// ledger's settings. Flag 231 gets head and tail at 14 and text at 12, while the statements, such
// as 233, have 14 throughout.
void CZysDataType::GetDefaultPrintSettings(int formFlag, const QString& fieldMode, CPrintSettings& settings)
{
    CCkType::GetDefaultPrintSettings(formFlag, fieldMode, settings);
    if (formFlag < 220 || formFlag > 236 || formFlag == 229 || formFlag == 232) {
        return;
    }
    // Printed across: the stored orientation swaps width and length on load.
    settings.PageCopies = 0;
    // A negative lfHeight asks for the height of the characters themselves, a positive one for
    // that of the whole line cell. The sign has to stay when a size is changed.
    settings.m_fonts[CPrintSettings::Head].lfHeight = -14;
    settings.m_fonts[CPrintSettings::Tail].lfHeight = -14;
    const bool statement = formFlag == 220 || formFlag == 221 || formFlag == 233 || formFlag == 234;
    settings.m_fonts[CPrintSettings::Text].lfHeight = statement ? -14 : -12;
}

// The register rows name vouchers of the source year by month and number, and in the new year the
// same pair would point to other vouchers. The deletion follows the ledger's copy so that it also
// removes rows that copy brought along.
void CZysDataType::CopyYearTables(CDaoDatabase* source, CDaoDatabase* destination)
{
    CCkType::CopyYearTables(source, destination);
    RunInTransaction(destination, [&] {
        ParamRec(destination).DeleteAll(kSlipVoucherRegister);
        ParamRec(destination).DeleteAll(kPoolingVoucherRegister);
    });
}

// The resource's outer menu is only a holder; the first popup in it is what the module shows. The
// result is null when the edition's menu cannot be loaded.
fw::MenuPtr CZysDataType::GetModuleMenu()
{
    fw::MenuPtr menu = fw::Menu::Load(m_configuration.Policies().treasury.settingsMenu);
    return menu ? menu->GetSubMenu(0) : nullptr;
}

// Always lists all six layouts, but writes only on request: a flag other than 0 resets each of
// them, and flag 0 only the one whose code is layoutCode. With flag 0 and 9602, for example, the
// rows of 9602 alone are replaced. A null database gives the list without writing.
void CZysDataType::DefaultParameters(int flag, int layoutCode, QList<int>& codes, QStringList& names,
                                     CDaoDatabase* db)
{
    CCkType::DefaultParameters(flag, layoutCode, codes, names, db);
    QList<int> toWrite;
    for (const Layout& layout : kLayouts) {
        codes.append(layout.code);
        names.append(QString::fromUtf8(layout.name));
        if (flag != 0 || layout.code == layoutCode) {
            toWrite.append(layout.code);
        }
    }
    if (!db || toWrite.isEmpty()) {
        return;
    }
    // A failure leaves the layouts as they were rather than cut.
    const SlipPrintPolicy print = m_configuration.Policies().slipPrint;
    RunInTransaction(db, [&] {
        for (int code : toWrite) {
            WriteLayout(code, print, db);
        }
    });
}

// The slips are asked only when the ledger has agreed, so the reason returned is that of the first
// check to refuse.
bool CZysDataType::CheckPeriodChange(int period, const QString& newStart, const QString& oldStart, UserMessage* why)
{
    return CCkType::CheckPeriodChange(period, newStart, oldStart, why)
           && SlipsAllowPeriodChange(period, newStart, oldStart, GetYearDatabase(), why);
}

// Bank accounts travel with the very first step, kind 0 and item 0, and only after the ledger's
// part of it has succeeded. A source without the table counts as copied, not as a failure.
bool CZysDataType::CopyDataStep(int kind, int item, CDaoDatabase* source, CDaoDatabase* destination, QWidget* progress,
                                const UserTalk& talk)
{
    if (!CCkType::CopyDataStep(kind, item, source, destination, progress, talk)) {
        return false;
    }
    if (kind == 0 && item == 0 && TableExists(source, QStringLiteral("YsBank"))) {
        return CopyTableRows(source, destination, QStringLiteral("YsBank"), nullptr, 1, {QStringLiteral("KNO")});
    }
    return true;
}

namespace {

// The treasury's own tables, beside the ledger's: what its check mark
// stands for and what its upgrade brings a file to.
QList<TableDeclaration> TreasuryTables()
{
    return {BankAccountTable(), PaymentSlipTable().Declaration()};
}

} // namespace

// UpgradeData uses this one list both for the check mark and for the upgrade loop, so a table
// added to it is covered by both.
QList<TableDeclaration> CZysDataType::DeclaredTables() const
{
    return CCkType::DeclaredTables() + TreasuryTables();
}

// Brings a file up to date in two parts. The table part runs until the check mark is current and
// leaves early when it has converted or created tables; the income part asks on each open that
// reaches it, in editions that repair units.
void CZysDataType::UpgradeData(CDaoDatabase* db, const UserTalk& talk)
{
    CCkType::UpgradeData(db, talk);
    const TreasuryUpgradePolicy upgrade = m_configuration.Policies().upgrade;
    const QList<TableDeclaration> tables = DeclaredTables();
    SchemaCheckMark checked(db, ParamCode::TreasuryTablesChecked, tables);
    if (!checked.IsCurrent()) {
        // YsXm exists only in files still in the 4.2 layout, and the conversion drops it, so this
        // branch is not taken twice. The mark stays unset here, and the next open takes the
        // converted file through the table loop.
        if (upgrade.convertsRelease42 && TableExists(db, QStringLiteral("YsXm"))) {
            Upgrade42To46(db, talk);
            return;
        }
        // A file without bank accounts has not been used by the treasury yet. Slips are tested
        // separately, since an existing slip table must not be created again, and one transaction
        // keeps the pair together.
        if (!TableExists(db, QStringLiteral("YsBank"))) {
            RunInTransaction(db, [&] {
                CreateYsBankTable(QStringLiteral("YsBank"), db);
                if (!TableExists(db, QStringLiteral("YsMoney"))) {
                    CreateYsMoneyTable(QStringLiteral("YsMoney"), db);
                }
            });
            return;
        }
        // Slip tables of earlier releases lack the index the quota sums need;
        // a file copied in part may lack more. The ledger's tables are there
        // already: its own check ran above.
        for (const TableDeclaration& table : tables) {
            table.Upgrade(db);
        }
        // Set after the loop and not before, so an upgrade that is broken off runs again at the
        // next open.
        checked.Set();
    }
    if (!upgrade.repairsIncomeUnits) {
        return;
    }
    // Income rows of earlier releases name the unit by its group node
    // ("92" or nothing); they belong to the unit that carries the income.
    UserMessage chart;
    const QString unit = GetIncomeCarrierUnit(m_configuration.Policies().roles, db, &chart);
    talk.Tell(chart);
    // Without a carrier unit there is no code to write, and putting in an empty one would only
    // make another short code.
    if (unit.isEmpty()) {
        return;
    }
    // Every open asks; a file already repaired must answer without reading
    // the journal through.
    const Condition incomeRows = Condition::Equals(QStringLiteral("Left(KNO0,1)"), QStringLiteral("2"));
    // An unset lower limit leaves just Len(KNO4) <= 2. These are the same rows the probe below
    // searches for, so a positive answer means that the update has something to change.
    const Condition shortUnits = incomeRows && Condition::Between(QStringLiteral("Len(KNO4)"), QVariant(), 2);
    const bool journal = HasShortUnitCode(db, QStringLiteral("PM"), incomeRows);
    // The indicators' unit column has no index: one pass, ended by the first short code.
    const bool indicators = TableExists(db, QStringLiteral("YsZb")) &&
                            CDaoRowReader(db, QStringLiteral("Select KNO4 From YsZb Where Len(KNO4)<=2")).MoveNext();
    // The usual end for a repaired file: both probes come back empty and no transaction is opened.
    if (!journal && !indicators) {
        return;
    }
    RunInTransaction(db, [&] {
        if (journal) {
            // Parameters are bound by position. The unit fills the marker in the Set part, so it
            // must come before those of the condition; in the other order the condition's first
            // value would be written as the unit.
            db->Execute(QStringLiteral("Update PM Set KNO4=? ") + shortUnits.BoundWhere(), dbFailOnError,
                        JetParams{unit} + shortUnits.Params());
        }
        if (indicators) {
            db->Execute(QStringLiteral("Update YsZb Set KNO4=? Where Len(KNO4)<=2"), dbFailOnError, {unit});
        }
    });
}

namespace {

// The key-subject role of a 4.2 item, or -1.
int OldItemRole(const QString& code)
{
    static const struct {
        const char* code;
        int role;
    } roles[] = {{"402", 0}, {"403", 1}, {"502", 2}, {"521", 3}, {"302", 4}, {"303", 5}};
    for (const auto& r : roles) {
        if (code == QLatin1String(r.code)) {
            return r.role;
        }
    }
    return -1;
}

} // namespace

// Converts a whole 4.2 file in one transaction. The steps depend on their order: items are read
// and copied before their tables are dropped, the dimension groups follow the new items, and
// accounts, slips and the income sheet are then recoded by the same prefixes the items received.
void CZysDataType::Upgrade42To46(CDaoDatabase* db, const UserTalk& talk)
{
    using namespace LegacyBudgetLayout;
    talk.Tell({QStringLiteral("数据数据升级4.2 ---> 4.6！"), fw::MB_OK | fw::MB_ICONINFORMATION});
    const QString departments = QString::number(ClassificationGroup(2));
    // Whole or not at all: an interrupted or failed conversion leaves the
    // 4.2 tables in place, and the next open converts again.
    RunInTransaction(db, [&] {
        // Level lengths: budget subjects take the old lengths, the unit
        // group's second level three digits.
        ConvertLevelLengths(db, {{55, "3"}});
        ParamRec params(db);
        auto param = [&params](int cs, int csn, const QString& csna, const QString& csval) {
            ParamRec row;
            row.Set(cs, csn, csna, csval);
            params.Insert(row);
        };

        // Some files lack this column although the unit declaration has it. It is added and
        // blanked first because the unit copies below work from that declaration.
        if (!FieldExists(db, QStringLiteral("YsDw"), QStringLiteral("Path"))) {
            AddColumns(db, Release42Units(), {"Path"});
            Run(db, "Update YsDw Set Path=''");
        }

        // Items bound to accounts make those accounts multi-dimensional and
        // give the key-subject bindings.
        const QList<ItemType> items = LoadItemTypes(db, true);
        for (const ItemType& item : items) {
            const bool expenditure = item.code.startsWith(QLatin1Char('5'));
            const bool budget = item.bk == QLatin1String("1");
            const bool byUnit = item.bd == QLatin1String("1");
            if (!item.account.isEmpty() && (budget || byUnit)) {
                // An expenditure item kept by budget and by unit sets DLF to 1, K0 to 3, K1 to the
                // department group and K4 to 9. An income item kept by budget alone sets DLF to -1
                // and K0 to 0, and leaves K1 and K4 empty.
                Run(db, SchemaStatement("Update Subt Set OP='a',DLF=?,K0=?,K1=?,K4=? Where KNO=?",
                                        {expenditure ? 1 : -1,
                                         budget ? (expenditure ? QStringLiteral("3") : QStringLiteral("0")) : QString(),
                                         byUnit ? departments : QString(), byUnit ? QStringLiteral("9") : QString(),
                                         item.account}));
            }
            const int role = OldItemRole(item.code);
            if (role >= 0) {
                param(ParamCode::KeySubjectBindings, role, QString(), item.account);
            } else if (!item.account.isEmpty() && item.code.startsWith(QLatin1Char('6')) && byUnit) {
                param(ParamCode::KeySubjectBindings, 100, item.account, item.account);
            }
        }

        // The old item hierarchy becomes dimension items. A pooling ratio
        // is kept as a plain number, without the blank Str puts before it.
        const TableDeclaration& subjects = LegacyBudgetTable(QStringLiteral("YsSubt"));
        const QString xm = QStringLiteral("XM");
        const QString level = QStringLiteral("Left(KNO,1)");
        // The prefix puts each old code into its new group. Subject 101 becomes 0101 under item
        // 402 and 3101 under 502; unit 0001 loses its first digit and becomes 91001, and 1001
        // becomes 92001. The drops stand last in the list, since the copies read those tables.
        RunAll(db, {ItemCopy(subjects, QStringLiteral("'0'+KNO")).Where(Condition::Equals(xm, QStringLiteral("402"))),
                    ItemCopy(subjects, QStringLiteral("'3'+KNO")).Where(Condition::Equals(xm, QStringLiteral("502"))),
                    ItemCopy(LegacyBudgetTable(QStringLiteral("YsDep")), QLatin1Char('\'') + departments + QStringLiteral("'+KNO")),
                    ItemCopy(Release42Units(), QStringLiteral("'91'+Mid(KNO,2)"), QStringLiteral("LTrim(str(tcbl))"))
                        .Where(Condition::Equals(level, QStringLiteral("0"))),
                    ItemCopy(Release42Units(), QStringLiteral("'92'+Mid(KNO,2)"))
                        .Where(Condition::Equals(level, QStringLiteral("1"))),
                    "Drop Table YsXm", "Drop Table YsSubt", "Drop Table YsDep", "Drop Table YsDw"});
        InitDimensionGroups(db);

        // Bank accounts; own units below "91", lower units below "92".
        ConvertBankAccounts(db, this, {"Update YsBank Set DNO='91'+Mid(DNO,2) Where Left(DNO,1)='0'",
                                       "Update YsBank Set DNO='92'+Mid(DNO,2) Where Left(DNO,1)='1'"});

        // Slips: the item moves into KNO0, the bound account into KNO.
        const QList<ColumnSource> dimensions = {{QStringLiteral("KNO1"), QLatin1Char('\'') + departments + QStringLiteral("'+Dep")},
                                                {QStringLiteral("KNO2"), QStringLiteral("''")},
                                                {QStringLiteral("KNO4"), QStringLiteral("DNO")}};
        // The subject gets its prefix while it is still in KNO, before it moves to KNO0. The two
        // statements split the rows by XmK, which neither changes, so no code is prefixed twice.
        ConvertSlips(db, this,
                     {"Update YsMoney Set KNO='0'+KNO Where XmK<>'' And Left(XmK,1)<>'5'",
                      "Update YsMoney Set KNO='3'+KNO Where Left(XmK,1)='5'"},
                     dimensions, items,
                     {"Update YsMoney Set KNO4='91'+Mid(KNO4,2) Where Left(KNO4,1)='0'",
                      "Update YsMoney Set KNO4='92'+Mid(KNO4,2) Where Left(KNO4,1)='1'"});

        // The income sheet joins the sub-account journal.
        ConvertSheet(db,
                     {"Update YsSheet Set KNO='0'+KNO Where Xm<>'' And KNO<>'' And Left(Xm,1)<>'5'",
                      "Update YsSheet Set KNO='3'+KNO Where Left(Xm,1)='5' And KNO<>''"},
                     dimensions, items,
                     {"Update PM Set KNO4='91'+Mid(KNO4,2) Where Left(KNO4,1)='0'",
                      "Update PM Set KNO4='92'+Mid(KNO4,2) Where Left(KNO4,1)='1'", "Drop Table YsDwLkx"});
    });
}

// ---- The sub-account layer's dimension groups and unit data ----

namespace {

// The indicator rows travel with the unit data in every edition but qkd, in
// files that hold them (the budget module makes the table).
// The text width of the exchange file's indicator table.
constexpr int kExchangeWordWidth = 12;

// The gate for nearly all indicator steps below. It is false for a null database and for a file
// without YsZb, and the callers then do no more than the ledger's part.
bool CarriesIndicators(const ExchangeFilePolicy& files, CDaoDatabase* db)
{
    return files.carriesIndicators && db &&
           TableExists(db, QStringLiteral("YsZb"));
}

} // namespace

QList<ParamRec> CZysDataType::DefaultLevelLengths() const
{
    QList<ParamRec> rows = CCkType::DefaultLevelLengths();
    for (ParamRec& row : rows) {
        // CsN packs group and level as group * kLevels + level, so the division gives back the
        // group and the remainder the level, counted from 0. The ledger's rows and their numbers
        // stay; only the lengths are replaced.
        row.CsVal = QString::number(TreasuryLevelLength(row.CsN / kLevels, row.CsN % kLevels));
    }
    return rows;
}

// The rule answers in three ways: an empty text allows the edit, a lone "-" refuses it silently,
// and any other text is shown to the user as the reason.
bool CZysDataType::CanEditItem(int operation, const QString& code, CDaoDatabase*)
{
    const QString refusal = TreasuryItemEditRefusal(operation, code, ItemLevels().CodeLevel(code));
    if (refusal.isEmpty()) {
        return true;
    }
    if (refusal != QLatin1String("-")) {
        fw::AfxMessageBox(refusal, fw::MB_ICONERROR);
    }
    return false;
}

void CZysDataType::DeleteUnitData(CDaoDatabase* db, const QString& month, const QStringList& unitCodes)
{
    CCkType::DeleteUnitData(db, month, unitCodes);
    if (CarriesIndicators(m_configuration.Policies().exchange, db)) {
        DeleteLoadedIndicatorRows(db, month, unitCodes);
    }
}

// The marks go in as well as out: they are handed over as numbers and copied back at the same
// positions. Units beyond the end of the shorter list are left out, so the indexes always agree.
void CZysDataType::ListLoadedUnits(CDaoDatabase* db, const QString& month, const QStringList& unitCodes,
                                   QList<bool>& marks)
{
    if (!CarriesIndicators(m_configuration.Policies().exchange, db)) {
        return;
    }
    QStringList items;
    QList<int> flags;
    for (int i = 0; i < unitCodes.size() && i < marks.size(); ++i) {
        // The list holds unit codes without their group digit, while the indicator rows use full
        // item codes: 1001 is looked up as 91001.
        items << QStringLiteral("9") + unitCodes[i];
        flags << (marks[i] ? 1 : 0);
    }
    ListUnitsWithLoadedIndicators(db, month, items, flags);
    for (int i = 0; i < flags.size(); ++i) {
        marks[i] = flags[i] != 0;
    }
}

void CZysDataType::GetImportCheckOptions(bool& checkAccounts, QString& groups)
{
    checkAccounts = false;
    groups = QStringLiteral("543210");
}

bool CZysDataType::CheckUnitOperation(const UnitListState&)
{
    return true;
}

namespace {

constexpr int kExportLowerIncome = 44415;

} // namespace

// An empty condition keeps all rows. Once lower units' rows are present in the income data, only
// items whose first digit is 3 or higher are consolidated: 2101 is left out and 3101 stays.
Condition CZysDataType::GetConsolidationFilter(CDaoDatabase* db, const QString&)
{
    if (!m_configuration.Policies().exchange.carriesIndicators || !db ||
        !IncomeDataStore::HasLowerUnitRows(true, db)) {
        return Condition();
    }
    return Condition::Between(QStringLiteral("Left(KNO0,1)"), QStringLiteral("3"), QVariant());
}

void CZysDataType::AddUnitMenuItems(const UnitListState& list, UnitMenuEntries& entries)
{
    // IsUnitCommandEnabled asks the same question with the same right. Change both together, or
    // the entry could be shown but stay disabled.
    if (!OffersLowerUnitIncomeExport(m_configuration.Policies().treasury, list,
                                     HasModuleRight(1, QStringLiteral("41")))) {
        return;
    }
    entries << UnitMenuEntry{kUnitListDeleteMonth, kExportLowerIncome, QStringLiteral("卸出下级单位收入数据 ...")};
}

bool CZysDataType::IsUnitCommandEnabled(const UnitListState& list, int command)
{
    if (command != kExportLowerIncome) {
        return CCkType::IsUnitCommandEnabled(list, command);
    }
    return OffersLowerUnitIncomeExport(m_configuration.Policies().treasury, list,
                                       HasModuleRight(1, QStringLiteral("41")));
}

// Handles the one export command and hands any other to the ledger, as it does this one too in an
// edition without income data. Cancelling the folder dialog leaves the stored folder as it was and
// exports nothing.
bool CZysDataType::OnUnitCommand(const UnitListState& list, int command)
{
    if (!m_configuration.Policies().treasury.incomeData || command != kExportLowerIncome) {
        return CCkType::OnUnitCommand(list, command);
    }
    CDaoDatabase* db = list.db;
    FolderBrowseDialog chooser(LowerUnitIncomeFolder(db), list.window);
    if (chooser.DoModal() != fw::IDOK) {
        return false;
    }
    // Stored before the export because the folder is read back from the settings there, not taken
    // from the dialog.
    StoreLowerUnitIncomeFolder(db, chooser.GetFolder());
    QStringList codes = list.selectedCodes;
    ShowUserMessages(
        ExportLowerUnitsIncome(ItemLevels(), list.month, LowerUnitIncomeFolder(db), codes, db));
    return false;
}

// The caption and input type are written only on success; when the rule has no field for this
// item, the caller's texts stay as they were.
bool CZysDataType::GetItemPathField(int group, const QString& parentCode, QString& caption, QString& inputType)
{
    ItemPathField field;
    if (!TreasuryItemPathField(m_configuration.Policies().treasury, group, parentCode, field)) {
        return false;
    }
    caption = field.caption;
    inputType = field.inputType;
    return true;
}

void CZysDataType::GetExchangeFileType(QString& description, QString& extension)
{
    const ExchangeFilePolicy files = m_configuration.Policies().exchange;
    description = files.description;
    extension = files.extension;
}

QString CZysDataType::GetExchangeTitle(bool load)
{
    return load ? QStringLiteral("载入报表数据") : QStringLiteral("报出报表数据");
}

// Asks the policy alone, since the table is only now being made. Afterwards CarriesIndicators
// finds it in the exchange file, which is how the import knows that indicators were sent.
void CZysDataType::CreateExchangeTables(CDaoDatabase* db)
{
    CCkType::CreateExchangeTables(db);
    if (m_configuration.Policies().exchange.carriesIndicators) {
        CZbDataType::CreateYsZbTable(kExchangeWordWidth, QStringLiteral("YsZb"), db);
    }
}

void CZysDataType::ExportData(int origin, const QString& month, CDaoDatabase* yearDb, CDaoDatabase* exchangeDb)
{
    CCkType::ExportData(origin, month, yearDb, exchangeDb);
    // The year's file decides. If it has no indicator table, the exchange file's YsZb is left as
    // CreateExchangeTables made it.
    if (CarriesIndicators(m_configuration.Policies().exchange, yearDb)) {
        ExportIndicatorTotals(origin, month, yearDb, exchangeDb);
    }
}

// Runs in three steps: the indicator rows are read and checked, the ledger's data are imported,
// and the prepared rows are inserted last. Refused indicators therefore stop the import before the
// ledger has written anything, and a refused ledger import leaves the indicators out.
bool CZysDataType::ImportData(const QString& month, const CCkKm& unit, CDaoDatabase* exchangeDb, CDaoDatabase* yearDb,
                              QList<UserMessage>& told)
{
    IndicatorRowArray rows;
    // Both ends must have the table: the exchange file to read from and the year's file to write
    // to. If either lacks it, the row list stays empty and only the ledger's data come in.
    const bool indicators = CarriesIndicators(m_configuration.Policies().exchange, exchangeDb) && CarriesIndicators(m_configuration.Policies().exchange, yearDb);
    if (indicators && !PrepareImportedIndicatorRows(unit, exchangeDb, yearDb, rows, &told)) {
        return false;
    }
    if (!CCkType::ImportData(month, unit, exchangeDb, yearDb, told)) {
        return false;
    }
    InsertIndicatorRows(4, 1, rows, yearDb);
    return true;
}

QString CZysDataType::RefuseUnitExtras(CDaoDatabase* unitDb)
{
    // An empty text means no objection, which is also the answer for a unit file without
    // indicators.
    return CarriesIndicators(m_configuration.Policies().exchange, unitDb) ? RefuseUnitIndicatorAmounts(unitDb) : QString();
}

void CZysDataType::ImportUnitExtras(const QString& unitCode, CDaoDatabase* unitDb, CDaoDatabase* summaryDb)
{
    if (CarriesIndicators(m_configuration.Policies().exchange, summaryDb)) {
        ImportUnitIndicatorTotals(ItemLevels(), unitCode, unitDb, summaryDb);
    }
}

bool CZysDataType::CanExport(const QString& month, CDaoDatabase* yearDb, QList<UserMessage>& told)
{
    if (!CCkType::CanExport(month, yearDb, told)) {
        return false;
    }
    // A file without indicators has nothing more to check and passes on the ledger's word.
    return !CarriesIndicators(m_configuration.Policies().exchange, yearDb) || CanExportIndicators(yearDb, month, &told);
}

bool CZysDataType::HasExportData(bool ownRows, bool loadedRows, const QString& month, CDaoDatabase* db,
                                 QList<UserMessage>& told)
{
    if (!CCkType::HasExportData(ownRows, loadedRows, month, db, told)) {
        return false;
    }
    // The third argument picks the rows: only loaded ones give 1, only own ones give 0, and -1
    // stands for no choice, when both flags are set or neither is. Where the policy carries
    // indicators, both the ledger and the indicators must have data.
    return !m_configuration.Policies().exchange.carriesIndicators ||
           HasIndicatorExportData(db, month, ownRows != loadedRows ? (loadedRows ? 1 : 0) : -1, &told);
}

// One find is enough here, unlike in the export checks: a unit counts as loaded if either the
// ledger or the indicators hold rows of it for the month.
bool CZysDataType::HasLoadedUnitData(const QString& unitCode, const QString& month, CDaoDatabase* yearDb)
{
    if (CCkType::HasLoadedUnitData(unitCode, month, yearDb)) {
        return true;
    }
    return CarriesIndicators(m_configuration.Policies().exchange, yearDb) && HasLoadedUnitIndicators(yearDb, unitCode, month);
}

bool CZysDataType::CheckImportCodes(CDaoDatabase* exchangeDb, CDaoDatabase* yearDb, QList<UserMessage>& told)
{
    if (!CCkType::CheckImportCodes(exchangeDb, yearDb, told)) {
        return false;
    }
    // The exchange file decides whether there are indicator codes to check; one without the table
    // passes once the ledger's codes have.
    return !CarriesIndicators(m_configuration.Policies().exchange, exchangeDb) || CheckIndicatorImportCodes(exchangeDb, yearDb, &told);
}
