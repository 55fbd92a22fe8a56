// The ledger form as a user opens it: the query dialog and its stored
// texts, the format the account calls for, the default layout of each
// format, titles, drill-down arguments and refused input.
#include "tests/books/LedgerDocFixture.h"

#include "platform/jet/CDaoException.h"
#include "platform/jet/StatementHook.h"

#include <gmock/gmock.h>

namespace bookstest {
namespace {

using ::testing::ElementsAre;

// Checks how a ledger document turns query texts, an account code and a form number into a format,
// columns, head fields, header blocks and a title. Some tests set fields on a bare CZwSanLDoc and
// call one step such as MakeDefaultColumns; others take a document from Prepared or go through the
// query dialog with Open. Tests whose result depends on the chart call AddChart first, since it
// decides between parent and leaf and between the formats. Stored texts are read back after
// OnCloseDocument and Flush, in that order.
class LedgerDoc : public LedgerDocYear {
protected:
    // 101 现金 (leaf); 102 银行 with 102-01 工行 and 102-02 农行 (credit
    // column); 103 材料 counted in 吨; 104 美元户 in foreign currency; 105
    // a parent whose own FZ says quantity.
    void AddChart()
    {
        Account("101", "现金");
        Account("102", "银行");
        Account("102-01", "工行");
        Account("102-02", "农行", -1);
        Account("103", "材料");
        Account("104", "美元户");
        Account("105", "往来");
        Account("105-01", "甲单位");
        // These updates must follow the Account calls, as an UPDATE changes nothing while the row
        // is absent. For 104 FZN holds the code USD, and the WBT row gives it the name 美元 that the
        // format test expects; for 103 the unit 吨 is shown as it stands in FZN.
        Exec({"UPDATE Subt SET FZ='1',FZN='吨' WHERE KNO='103'", "UPDATE Subt SET FZ='2',FZN='USD' WHERE KNO='104'",
              "UPDATE Subt SET FZ='1',FZN='件' WHERE KNO='105'", "INSERT INTO WBT(WNO,NA,HO) VALUES('USD','美元','')"});
    }
    // Flattens each column to one text, so a single list comparison covers type, nFact, the
    // nLess..nMore pair and the formula, and a mismatch prints the whole layout. The debit column
    // reads "120 1212 2..2 借方发生额/NUMBER/RIGHT".
    static QStringList Specs(const FormDefinition& def)
    {
        QStringList out;
        for (const FormColumn& c : def.m_columns) {
            out << QStringLiteral("%1 %2 %3..%4 %5").arg(c.nType).arg(c.nFact).arg(c.nLess).arg(c.nMore).arg(c.sFormula);
        }
        return out;
    }
};

TEST_F(LedgerDoc, TheAccountingModuleOffersTheLedgerForm)
{
    CLxDocTemplate* t = Template();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->m_nModule, 1);
    EXPECT_EQ(t->m_nUserForms, 0);
    // Must stop the test on failure, because first() on an empty list is undefined.
    ASSERT_EQ(t->m_forms.size(), 1);
    const FormEntry& form = t->m_forms.first();
    EXPECT_EQ(form.nForm, 0);
    EXPECT_EQ(form.sName, QStringLiteral("分类账"));
    EXPECT_EQ(form.sDescription, QStringLiteral("分类账"));
    EXPECT_EQ(form.sRightCode, QStringLiteral("0101"));
    EXPECT_EQ(form.nIconId, 633);
    EXPECT_EQ(form.nNoNew, 1);
}

// ---- query texts ---------------------------------------------------------------------------

TEST_F(LedgerDoc, StoredQueryTextsOfAnyOtherLengthGiveTheDefaults)
{
    // Thirteen texts, whose positions are the contract: months at 0 and 1, account at 2, first
    // page setting at 10, sub-account pages at 11 and the account list at 12.
    const QStringList defaults{"01", "12", "", "0", "1", "0", "1", "0", "1", "0", "5", "0", ""};
    EXPECT_EQ(CZwSanLDoc::DefaultQueryTexts(), defaults);
    // Each text differs from the default at its position, so a field that was not read from the
    // store shows up in the checks below.
    const QStringList kept{"03", "06", "101", "1", "0", "1", "0", "1", "0", "1", "7", "1", "101;102"};
    const struct {
        QStringList stored;
        QStringList seen;
    } cases[] = {
        {{}, defaults},
        {kept.mid(0, 12), defaults},
        {kept + QStringList{"x"}, defaults},
        {kept, kept},
    };
    // The stored lengths are 0, 12, 14 and 13. Only the list of exactly thirteen is taken over; a
    // shorter or longer one is dropped as a whole, not filled up or cut.
    for (const auto& c : cases) {
        StoreTexts(c.stored);
        CZwSanLDoc doc;
        doc.m_nModule = 1;
        doc.m_nFlag = CZwSanLDoc::kTemplate;
        doc.PrepareOpen();
        EXPECT_EQ(doc.QueryTexts(), c.seen) << c.stored.join(QLatin1Char(',')).toStdString();
    }
    // The kept list read into the query.
    CZwSanLDoc doc;
    // Relies on the last case above having left the kept list in the store, so the order of the
    // cases matters.
    doc.m_nModule = 1;
    doc.m_nFlag = CZwSanLDoc::kTemplate;
    doc.PrepareOpen();
    EXPECT_EQ(doc.m_startMonth, QStringLiteral("03"));
    EXPECT_EQ(doc.m_endMonth, QStringLiteral("06"));
    EXPECT_EQ(doc.m_accountCode, QStringLiteral("101"));
    EXPECT_EQ(doc.m_outputChoice, 1);
    EXPECT_EQ(doc.m_detailMode, 0);
    EXPECT_EQ(doc.m_includeUnreviewed, 1);
    EXPECT_EQ(doc.m_secondState, 0);
    EXPECT_EQ(doc.m_multiColumnOption, 1);
    EXPECT_EQ(doc.m_hideEmptyColumns, 0);
    EXPECT_EQ(doc.m_repeatDateSummary, 1);
    EXPECT_EQ(doc.m_firstPageSetting, 7);
    EXPECT_EQ(doc.m_withSubAccountPages, 1);
    // The thirteenth text is split at the semicolon: "101;102" gives two codes.
    EXPECT_EQ(doc.m_accountList, (QStringList{"101", "102"}));
    EXPECT_EQ(doc.m_nExtraCells, 4);
    // After PrepareOpen the caption still names the whole year, although the months read are 03
    // and 06. It follows the months once PrepareAccount runs, as the caption test below shows.
    EXPECT_EQ(doc.m_periodCaption, QStringLiteral("2017 年 01 月至 12 月"));
}

TEST_F(LedgerDoc, TheQueryDialogFillsTheTextsAndClosingStoresThemUnderFormZero)
{
    AddChart();
    Post({.date = "20170105", .voucher = "0001", .account = "102-01", .amount = 30});
    Post({.date = "20170106", .voucher = "0002", .account = "102-02", .side = -1, .amount = 10});
    // The months are typed without a leading zero and come back padded: "2" is stored as "02".
    CZwSanLDoc* doc = Open({.select = {"102"}, .code = "102", .first = "2", .last = "11", .multiColumn = true,
                            .hideEmpty = false, .repeat = true, .firstPageColumns = 6});
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->GetFormat(), CZwSanLDoc::kMultiColumn);
    // The form entry moves to 9 with the multi-column format, which is why the store is checked
    // under both numbers: the texts belong to form 0 whatever format the account led to.
    EXPECT_EQ(doc->m_formEntry.nForm, 9);
    EXPECT_EQ(doc->QueryTexts(),
              (QStringList{"02", "11", "102", "0", "1", "0", "1", "1", "0", "1", "6", "0", "102"}));
    doc->OnCloseDocument();
    Flush();
    EXPECT_EQ(StoredTexts(0), (QStringList{"02", "11", "102", "0", "1", "0", "1", "1", "0", "1", "6", "0", "102"}));
    EXPECT_TRUE(StoredTexts(9).isEmpty());

    // The next open starts from them.
    QStringList months;
    lxtest::UiScript ui;
    // The closure runs inside OpenForm, while the dialog is up. It copies the three edits out
    // before rejecting, since the dialog cannot be read once OpenForm has returned.
    ui.ExpectDialog(AccountListDialog::IDD, [&](QDialog& d) {
        months << lxtest::Edit(d, AccountListDialog::IDC_FIRST_MONTH)->text()
               << lxtest::Edit(d, AccountListDialog::IDC_LAST_MONTH)->text()
               << lxtest::Edit(d, AccountListDialog::IDC_CURRENT_ACCOUNT)->text();
        d.reject();
    });
    EXPECT_EQ(app.ledger->OpenForm(CZwSanLDoc::kTemplate, 0, {}), nullptr);
    EXPECT_EQ(months, (QStringList{"02", "11", "102"}));
}

// Storing the list must be all or nothing: a failure halfway may leave neither a mixture of old
// and new texts nor a shortened list, which the next open would replace by the defaults.
TEST_F(LedgerDoc, AFailedStoreOfTheQueryTextsKeepsTheOldList)
{
    AddChart();
    const QStringList old{"01", "12", "101", "0", "1", "0", "1", "0", "1", "0", "5", "0", "101"};
    StoreTexts(old);
    CZwSanLDoc* doc = Open({.select = {"103"}, .first = "03", .last = "04"});
    ASSERT_TRUE(doc);
    int inserts = 0;
    // Lets four INSERT statements pass and throws at the fifth, so the failure falls in the middle
    // of the thirteen texts.
    SetStatementHook([&](const QString& sql) {
        if (sql.startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive) && ++inserts == 5) {
            throw CDaoException(3026);
        }
    });
    lxtest::UiScript ui;
    // The failure is reported to the user in one message, and the close goes on after it is
    // confirmed.
    ui.ExpectMessage(fw::IDOK);
    doc->OnCloseDocument();
    Flush();
    // The hook holds a reference to the local counter, so it has to be removed before the test
    // returns.
    SetStatementHook({});
    // Proves that the store was really under way. Without this check, a close that wrote nothing
    // would also leave the old list and pass.
    EXPECT_GE(inserts, 5);
    EXPECT_EQ(StoredTexts(0), old);
}

TEST_F(LedgerDoc, CancelInTheQueryDialogOpensNoDocument)
{
    AddChart();
    lxtest::UiScript ui;
    ui.ExpectDialog(AccountListDialog::IDD, [](QDialog& d) { d.reject(); });
    EXPECT_EQ(app.ledger->OpenForm(CZwSanLDoc::kTemplate, 0, {}), nullptr);
    Flush();
    // Cancelling must leave neither a document in the template nor an empty child window in the
    // frame.
    EXPECT_TRUE(Template()->Documents().isEmpty());
    EXPECT_TRUE(frame->ChildFrames().isEmpty());
}

// ---- the account decides the format ------------------------------------------------------------

TEST_F(LedgerDoc, TheAccountDecidesFormatAuxiliaryNameAndAutomaticOutput)
{
    AddChart();
    const struct {
        const char* code;
        int multiColumn;
        int format;
        const char* auxiliary;
        int summary;
        int detail;
        const char* fullName;
    } cases[] = {
        {"101", 0, 0, "", 0, 1, "现金"},
        {"103", 0, 1, "吨", 0, 1, "材料"},
        {"104", 0, 2, "美元", 0, 1, "美元户"},
        // A parent shows month rows whatever its FZ; with the option it is multi-column.
        {"105", 0, 0, "", 1, 0, "往来"},
        {"105", 1, 9, "", 1, 1, "往来"},
        {"102", 0, 0, "", 1, 0, "银行"},
        {"102-01", 0, 0, "", 0, 1, "银行/工行"},
        {"10*", 0, 0, "", 1, 0, ""},
        {"101;102", 0, 0, "", 1, 0, ""},
        {"10*", 1, 9, "", 1, 1, ""},
        // Unknown accounts give an empty three-column ledger.
        {"999", 0, 0, "", 0, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        auto doc = Prepared(QString::fromUtf8(c.code), c.multiColumn);
        EXPECT_EQ(doc->GetFormat(), c.format);
        // The multi-column ledger is format 9 to the document, but its definition keeps number 0.
        EXPECT_EQ(doc->m_definition.nForm, c.format == 9 ? 0 : c.format);
        EXPECT_EQ(doc->m_auxiliaryName, QString::fromUtf8(c.auxiliary));
        EXPECT_EQ(doc->m_summaryAccount, c.summary);
        // Detail mode is the reverse of the summary flag, except in the multi-column format: 105
        // is a summary account in both its cases, with detail 0 at first and 1 with the option.
        EXPECT_EQ(doc->m_detailMode, c.detail);
        // A sub-account is named with its parent, as in 银行/工行. Patterns, lists and unknown codes
        // have no single account to name and give an empty text.
        EXPECT_EQ(doc->m_accountFullName, QString::fromUtf8(c.fullName));
    }
}

// Choice 0 leaves the decision to the account, 1 forces detail rows and 2 forces month rows.
// Parent 102 therefore gives 0, 1 and 0 for the choices 0, 1 and 2, while leaf 101 gives 1, 1 and
// 0.
TEST_F(LedgerDoc, TheOutputChoiceOverridesTheAutomaticMode)
{
    AddChart();
    const struct {
        const char* code;
        int choice;
        int detail;
    } cases[] = {{"101", 1, 1}, {"101", 2, 0}, {"102", 1, 1}, {"102", 2, 0}, {"102", 0, 0}, {"101", 0, 1}};
    for (const auto& c : cases) {
        auto doc = Prepared(QString::fromUtf8(c.code), 0, c.choice);
        EXPECT_EQ(doc->m_detailMode, c.detail) << c.code << " choice " << c.choice;
    }
}

TEST_F(LedgerDoc, PeriodCaptionNamesOneMonthOrTheRange)
{
    AddChart();
    auto doc = Prepared(QStringLiteral("101"));
    EXPECT_EQ(doc->m_periodCaption, QStringLiteral("2017 年 01 月至 12 月"));
    doc->m_startMonth = doc->m_endMonth = QStringLiteral("04");
    // The caption is worked out here, so months changed on a prepared document show after another
    // call. Equal months collapse to a single one.
    doc->PrepareAccount();
    EXPECT_EQ(doc->m_periodCaption, QStringLiteral("2017 年 04 月"));
}

// ---- layout ----------------------------------------------------------------------------------------

TEST_F(LedgerDoc, DefaultColumnsOfEachFormat)
{
    const struct {
        int format;
        int count;
        QStringList shown;
    } cases[] = {
        {0, 10, {"月", "日", "凭证\\号码", "摘        要", "借方发生额", "贷方发生额", "余额方向", "余      额"}},
        {1, 16, {"月", "日", "凭证\\号码", "摘        要", "数  量", "单  价", "借方发生额", "数  量", "单  价", "贷方发生额", "余额方向",
                 "数  量", "单  价", "余      额"}},
        {2, 16, {"月", "日", "凭证\\号码", "摘        要", "外币数", "汇  率", "借方发生额", "外币数", "汇  率", "贷方发生额", "余额方向",
                 "外币数", "汇  率", "余      额"}},
        {9, 8, {"月", "日", "凭证\\号码", "摘        要", "余额方向", "余      额"}},
    };
    CZwSanLDoc doc;
    for (const auto& c : cases) {
        FormDefinition def;
        // MakeDefaultColumns goes by the number in the definition passed in, so it has to be set
        // before the call. That also lets one document serve all four formats.
        def.nForm = c.format;
        doc.MakeDefaultColumns(def);
        EXPECT_EQ(def.m_columns.size(), c.count) << "format " << c.format;
        QStringList shown;
        for (const FormColumn& column : def.m_columns) {
            if (column.IsShown()) {
                shown << CLxDoc::ColumnCaption(column);
            }
        }
        EXPECT_EQ(shown, c.shown) << "format " << c.format;
    }

    FormDefinition three;
    three.nForm = 0;
    doc.MakeDefaultColumns(three);
    EXPECT_EQ(Specs(three),
              (QStringList{"2 404 0..0 年/STRING/MID", "103 202 0..0 月/STRING/MID", "104 202 0..0 日/STRING/MID",
                           "105 404 0..0 凭证\\号码/STRING/MID", "106 4040 0..0 摘        要/STRING/LEFT",
                           "120 1212 2..2 借方发生额/NUMBER/RIGHT", "122 1212 2..2 贷方发生额/NUMBER/RIGHT",
                           "123 303 0..0 余额方向/STRING/MID", "124 1212 2..2 余      额/NUMBER/RIGHT",
                           "50 303 0..0 操\\作\\员/STRING/MID"}));
    FormDefinition currency;
    currency.nForm = 2;
    doc.MakeDefaultColumns(currency);
    // Five columns, from year to summary, come first, so indexes 5 and 6 are the amount and rate
    // on the debit side. The pair for the balance sits at 12 and 13, after the credit group and
    // the direction.
    EXPECT_EQ(Specs(currency).mid(5, 2),
              (QStringList{"130 1010 0..4 外币数/NUMBER/RIGHT", "140 1010 2..4 汇  率/NUMBER/RIGHT"}));
    EXPECT_EQ(Specs(currency).mid(12, 2),
              (QStringList{"134 1010 0..4 外币数/NUMBER/RIGHT", "144 1010 2..4 汇  率/NUMBER/RIGHT"}));
}

// When the ledger is too wide for one page, direction and balance stay on page 0. Date, voucher
// and summary come back on later pages if repeating is on; with it off, none of the default
// columns is shown there.
TEST_F(LedgerDoc, LaterColumnPagesOfTheMultiColumnLedgerHideDateSummaryAndBalance)
{
    CZwSanLDoc doc;
    const struct {
        int page;
        int repeat;
        QStringList shown;
    } cases[] = {
        {0, 0, {"月", "日", "凭证\\号码", "摘        要", "余额方向", "余      额"}},
        {1, 0, {}},
        {1, 1, {"月", "日", "凭证\\号码", "摘        要"}},
    };
    for (const auto& c : cases) {
        // Both fields are read from the document while the columns are made, so they must be set
        // before MakeDefaultColumns.
        doc.m_currentColumnPage = c.page;
        doc.m_repeatDateSummary = c.repeat;
        FormDefinition def;
        def.nForm = 9;
        doc.MakeDefaultColumns(def);
        QStringList shown;
        for (const FormColumn& column : def.m_columns) {
            if (column.IsShown()) {
                shown << CLxDoc::ColumnCaption(column);
            }
        }
        EXPECT_EQ(shown, c.shown) << "page " << c.page << " repeat " << c.repeat;
    }
}

TEST_F(LedgerDoc, DefaultHeadAndTailFields)
{
    CZwSanLDoc doc;
    // Writes a field as "tail row column name=words", where a leading 1 marks a tail field. The
    // words 系统生成 stand for a value that is filled in later.
    const auto notes = [&](int format) {
        FormDefinition def;
        def.nForm = format;
        doc.MakeDefaultNotes(def);
        QStringList out;
        for (const FormNote& n : def.m_notes) {
            out << QStringLiteral("%1 %2 %3 %4=%5").arg(n.bIsTail).arg(n.nRow).arg(n.nColPecent).arg(n.sNote, n.sWords);
        }
        return out;
    };
    EXPECT_EQ(notes(0), (QStringList{"0 0 1 账户代码前导=账户代码：", "0 0 10 账户代码=系统生成",
                                     "0 1 1 账户名称前导=账户名称：", "0 1 10 账户名称=系统生成", "0 0 45 日期=系统生成",
                                     "0 1 88 页码=第 #pc#pp 页", "0 1 89 套打页码=#pc#pp", "1 0 0 主管前导=会计主管：",
                                     "1 0 10 主管名=系统生成", "1 0 80 制表员前导=制表：", "1 0 88 操作员(制表)="}));
    // The auxiliary pair is inserted at indexes 5 and 6, right behind the date. Its caption
    // depends on the format: 币种 for currency, 数量单位 for quantity.
    EXPECT_EQ(notes(2).mid(5, 2), (QStringList{"0 0 80 辅助核算类型名=币    种：", "0 0 88 辅助核算=系统生成"}));
    EXPECT_EQ(notes(1).mid(5, 2), (QStringList{"0 0 80 辅助核算类型名=数量单位：", "0 0 88 辅助核算=系统生成"}));
    // The multi-column ledger has no auxiliary pair, so its count equals the eleven fields of
    // format 0.
    EXPECT_EQ(notes(9).size(), 11);
}

TEST_F(LedgerDoc, HeaderBlocksOfTheFormatsAndTheYearInThem)
{
    AddChart();
    Post({.date = "20170105", .voucher = "0001", .account = "101", .amount = 30});
    CZwSanLDoc* doc = Open({.select = {"101"}});
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->m_definition.nTopNum, 3);
    // 月 日 凭证 摘要 借 贷 方向 余额 shown.
    EXPECT_EQ(Blocks(doc->m_definition),
              (QStringList{"1,1-2,1 2017年", "1,2-1,3 月", "2,2-2,3 日", "3,1-3,3 凭证\\号码", "4,1-4,3 摘        要",
                           "5,1-5,3 借方发生额", "6,1-6,3 贷方发生额", "7,1-8,3 余      额"}));
    doc->OnCloseDocument();
    Flush();

    // Nothing is posted to 103, so the header is built from the format alone and does not depend
    // on rows. Here the balance splits into four columns, 11 to 14, under one common heading.
    CZwSanLDoc* quantity = Open({.select = {"103"}});
    ASSERT_TRUE(quantity);
    EXPECT_EQ(Blocks(quantity->m_definition),
              (QStringList{"1,1-2,1 2017年", "1,2-1,3 月", "2,2-2,3 日", "3,1-3,3 凭证\\号码", "4,1-4,3 摘        要",
                           "5,1-7,1 借        方", "5,2-5,3 数  量", "6,2-6,3 单  价", "7,2-7,3 金  额",
                           "8,1-10,1 贷        方", "8,2-8,3 数  量", "9,2-9,3 单  价", "10,2-10,3 金  额",
                           "11,1-14,1 余      额", "11,2-11,3 方\\向", "12,2-12,3 数  量", "13,2-13,3 单  价",
                           "14,2-14,3 金  额"}));
}

// In module 1 a first-level account in format 0 gets 总分类账. A deeper level, another format or
// another module gives the detail title for its level. A stored title counts only if it begins
// with #userdefine, and #dyntopic in it is replaced by the computed title.
TEST_F(LedgerDoc, TitlesFollowFormatLevelsAndTheStoredTitle)
{
    AddChart();
    const struct {
        const char* stored;
        const char* code;
        int module;
        const char* title;
    } cases[] = {
        {"", "101", 1, "总分类账"},
        {"", "101;102", 1, "总分类账"},
        {"", "102-01", 1, "二级明细账"},
        {"", "103", 1, "一级明细账"},
        {"", "101", 2, "一级明细账"},
        {"#userdefine 本单位#dyntopic ", "101", 1, "本单位总分类账"},
        {"#userdefine 现金日记账", "101", 1, "现金日记账"},
        {"固定标题", "102-01", 1, "二级明细账"},
    };
    for (const auto& c : cases) {
        auto doc = Prepared(QString::fromUtf8(c.code));
        // Set after Prepared has looked the account up, so a changed module affects the title and
        // not the lookup.
        doc->m_nModule = c.module;
        doc->m_titleTemplate = QString::fromUtf8(c.stored);
        doc->SetLedgerTitle(doc->GetFormat());
        EXPECT_EQ(doc->m_definition.sFna, QString::fromUtf8(c.title)) << c.stored << " " << c.code;
    }
}

// The length is counted in bytes, two for a Chinese character. 办公用品及 has ten and stays whole;
// 办公用品及耗材 has fourteen and is cut after six, behind 办公用. The backslash marks the line break.
TEST_F(LedgerDoc, LongColumnHeadingsAreSplitInTwoLines)
{
    CZwSanLDoc doc;
    doc.m_definition.nTopNum = 3;
    const struct {
        const char* text;
        const char* split;
    } cases[] = {
        {"办公费", "办公费"},
        {"办公用品及", "办公用品及"},
        {"办公用品及耗材", "办公用\\品及耗材"},
        {"ABCDEFGHIJKL", "ABCDEF\\GHIJKL"},
        {"A办公用品", "A办公用品"},
        // Six bytes would cut 用 in two: the cut moves back.
        {"A办公用品及耗", "A办公\\用品及耗"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(doc.SplitHeaderText(QString::fromUtf8(c.text)), QString::fromUtf8(c.split)) << c.text;
    }
    // With two head rows a heading has no room for a second line, so the same text stays unsplit.
    doc.m_definition.nTopNum = 2;
    EXPECT_EQ(doc.SplitHeaderText(QStringLiteral("办公用品及耗材")), QStringLiteral("办公用品及耗材"));
}

// ---- drill-down arguments --------------------------------------------------------------------------

TEST_F(LedgerDoc, DrillDownArgumentsAreCheckedBeforeTheyReplaceTheQuery)
{
    const struct {
        QStringList arguments;
        bool accepted;
    } cases[] = {
        {{"01", "12", "101"}, true},
        {{"03", "03", "101-01"}, true},
        {{"12", "01", "101"}, false},
        {{"00", "12", "101"}, false},
        {{"01", "13", "101"}, false},
        {{"01", "12", ""}, false},
        {{"01", "12"}, false},
        {{"01", "12", "101", "x"}, false},
    };
    for (const auto& c : cases) {
        CZwSanLDoc doc;
        // These start values are the opposite of what accepted arguments set, so the checks below
        // can tell a field that was set from one left alone.
        doc.m_multiColumnOption = 1;
        doc.m_includeUnreviewed = 0;
        doc.m_secondState = 0;
        EXPECT_EQ(doc.AcceptArguments(c.arguments), c.accepted) << c.arguments.join(QLatin1Char(',')).toStdString();
        if (c.accepted) {
            EXPECT_EQ(doc.m_startMonth, c.arguments[0]);
            EXPECT_EQ(doc.m_endMonth, c.arguments[1]);
            EXPECT_EQ(doc.m_accountList, QStringList{c.arguments[2]});
            EXPECT_EQ(doc.m_includeUnreviewed, 1);
            EXPECT_EQ(doc.m_secondState, 1);
            EXPECT_EQ(doc.m_multiColumnOption, 0);
        }
    }
}

// The reversed months are no error to the user: the form opens as if no arguments had been given
// and asks for the query.
TEST_F(LedgerDoc, DeclinedDrillDownArgumentsFallBackToTheQueryDialog)
{
    AddChart();
    lxtest::UiScript ui;
    ui.ExpectDialog(AccountListDialog::IDD, [](QDialog& d) { d.reject(); });
    EXPECT_EQ(OpenWith({"12", "01", "101"}), nullptr);
}

// ---- bad input -------------------------------------------------------------------------------------

TEST_F(LedgerDoc, UnknownOrQuotedCodesGiveAnEmptyLedgerAndKeepTheStoredTexts)
{
    AddChart();
    Post({.date = "20170105", .voucher = "0001", .account = "101", .amount = 30});
    const QStringList stored{"01", "12", "101", "0", "1", "0", "1", "0", "1", "0", "5", "0", "101"};
    for (const char* code : {"999", "10'1", "10'1;101'", "1'*"}) {
        SCOPED_TRACE(code);
        // Stored afresh for each code, so one round cannot hide that another overwrote the texts.
        StoreTexts(stored);
        // The strict responder fails the test on any message, an SQL error included.
        CZwSanLDoc* doc = OpenWith({"01", "12", QString::fromUtf8(code)});
        ASSERT_TRUE(doc);
        // An empty ledger keeps one blank row, so the row count alone does not tell it from a
        // ledger with one entry.
        EXPECT_EQ(doc->GetRowCount(), 1);
        EXPECT_TRUE(doc->AreAllRowsEmpty());
        doc->OnCloseDocument();
        Flush();
        // A document opened with arguments does not save its query on closing: the store still
        // says 101 although the ledger ran on another code.
        EXPECT_EQ(StoredTexts(0), stored);
    }
}

TEST_F(LedgerDoc, TheDialogRefusesAQuoteInTheAccountCode)
{
    AddChart();
    Post({.date = "20170105", .voucher = "0001", .account = "101", .amount = 30});
    // Typed or pasted, the edit takes its last valid text back.
    CZwSanLDoc* doc = Open({.select = {"101"}, .code = "10'1"});
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->QueryTexts().value(2), QStringLiteral("101"));
    EXPECT_EQ(doc->m_accountList, QStringList{"101"});
    EXPECT_EQ(doc->GetRowCount(), 1);
    // The row of voucher 0001 shows that the ledger was really loaded for 101, not just that the
    // code reads so.
    EXPECT_EQ(doc->ExtraCell(0, CZwSanLDoc::kVoucherCell), QStringLiteral("0001"));
}

// ---- the account list ------------------------------------------------------------------------------

TEST_F(LedgerDoc, SubAccountPagesListTheAccountsThatHaveRows)
{
    AddChart();
    Account("102-01-01", "储蓄");
    Post({.date = "20170105", .voucher = "0001", .account = "101", .amount = 30});
    Post({.date = "20170105", .voucher = "0001", .account = "102-01-01", .side = -1, .amount = 30, .line = 2});
    // State 0 marks an entry not yet reviewed, so 103 appears only when unreviewed entries are
    // included.
    Post({.date = "20170107", .voucher = "0002", .account = "103", .amount = 5, .state = "0"});
    const struct {
        QStringList list;
        int multiColumn;
        int includeUnreviewed;
        QStringList expanded;
    } cases[] = {
        {{"101", "102", "103"}, 0, 0, {"101", "102", "102-01", "102-01-01"}},
        {{"101", "102", "103"}, 0, 1, {"101", "102", "102-01", "102-01-01", "103"}},
        {{"101", "102", "103"}, 1, 0, {"102", "102-01"}},
        // A pattern keeps the accounts below the codes it matches.
        {{"10*"}, 0, 0, {"102-01", "102-01-01"}},
        {{"104", "105"}, 0, 0, {}},
        // A stored list holding a quote reads as a literal code.
        {{"10'1", "101"}, 0, 0, {"101"}},
        {{"10'*"}, 0, 0, {}},
    };
    for (const auto& c : cases) {
        // A new document for each case, because ExpandAccountList replaces m_accountList in place.
        auto doc = Prepared(QStringLiteral("101"));
        doc->m_accountList = c.list;
        doc->m_multiColumnOption = c.multiColumn;
        doc->m_includeUnreviewed = c.includeUnreviewed;
        EXPECT_EQ(doc->ExpandAccountList(), c.expanded.size());
        EXPECT_EQ(doc->m_accountList, c.expanded) << c.list.join(QLatin1Char(';')).toStdString();
    }
}

// 104 has no rows, so the expansion comes back empty. The document then turns the option off for
// itself and shows the account asked for instead of an empty list.
TEST_F(LedgerDoc, SubAccountPagesThatFindNothingFallBackToTheAccount)
{
    AddChart();
    CZwSanLDoc* doc = Open({.select = {"104"}, .subPages = true});
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->m_withSubAccountPages, 0);
    EXPECT_EQ(doc->m_accountList, QStringList{"104"});
    EXPECT_EQ(doc->m_accountCount, 1);
    // The stored option is the one asked for.
    EXPECT_EQ(doc->QueryTexts().value(11), QStringLiteral("1"));
}

TEST_F(LedgerDoc, SeveralPickedAccountsAreShownOneAfterTheOther)
{
    AddChart();
    Post({.date = "20170105", .voucher = "0001", .account = "101", .amount = 30});
    Post({.date = "20170106", .voucher = "0002", .account = "103", .amount = 12, .quantity = 3});
    CZwSanLDoc* doc = Open({.select = {"101", "103"}});
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->m_accountList, (QStringList{"101", "103"}));
    // The picked codes are joined with semicolons into one text, the form in which PrepareOpen
    // splits them again.
    EXPECT_EQ(doc->QueryTexts().value(12), QStringLiteral("101;103"));
    EXPECT_EQ(doc->GetFormat(), 0);
    EXPECT_EQ(doc->m_definition.sFna, QStringLiteral("总分类账"));

    // The view steps to the next account and reloads.
    doc->m_currentAccount = 1;
    doc->LoadRows();
    EXPECT_EQ(doc->m_accountCode, QStringLiteral("103"));
    EXPECT_EQ(doc->GetFormat(), 1);
    EXPECT_EQ(doc->m_auxiliaryName, QStringLiteral("吨"));
    EXPECT_EQ(doc->m_definition.m_columns.size(), 16);
    EXPECT_EQ(doc->m_definition.sFna, QStringLiteral("一级明细账"));
    // An index past the end is kept within the list.
    doc->m_currentAccount = 5;
    doc->LoadRows();
    // The corrected index is written back: 5 in a list of two becomes 1, and -2 leads to the first
    // account.
    EXPECT_EQ(doc->m_currentAccount, 1);
    doc->m_currentAccount = -2;
    doc->LoadRows();
    EXPECT_EQ(doc->m_accountCode, QStringLiteral("101"));
    EXPECT_EQ(doc->GetFormat(), 0);
}

} // namespace
} // namespace bookstest
