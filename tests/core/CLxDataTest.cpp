// The code-table record: its layout, the statements it builds, and its
// operations on a small chart of codes with a journal that refers to them.
#include "core/CLxData.h"
#include "core/CLxDataArray.h"
#include "core/Condition.h"
#include "core/TableColumns.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoWorkspace.h"
#include "tests/common/CodeTableFixture.h"
#include "tests/common/UiScript.h"

#include <gtest/gtest.h>

#include <functional>

using lxtest::CodeTableTest;
using lxtest::TestAccount;

namespace {

// A table with two key columns and no level column.
class BranchItem : public CLxData {
public:
    BranchItem() { BindFields(); }
    std::unique_ptr<CLxData> CreateObject() const override { return std::make_unique<BranchItem>(); }
    // The sizes are given as longs, doubles and texts, and the descriptors must follow in that
    // same order: NBR is the long, RATE the double, CODE and NA the texts.
    void BindFields() override { SizeFields(1, 1, 2); }
    void GetFieldNames(QString& table, QStringList& descriptors) override
    {
        table = QStringLiteral("Item");
        // '#' marks a key, "#.#" the code together with its separator, and '?' the name. The
        // blanks around the first entry are trimmed. RATE carries a code mark on a double: it
        // becomes a key but not the code, which has to be a text.
        descriptors = {" #NBR ", "#.#RATE", "#.#CODE", "?NA"};
    }
};

// Marks in the wrong places: a level mark on a text, a name mark on a long,
// a second code mark.
class OddMarks : public CLxData {
public:
    OddMarks() { BindFields(); }
    std::unique_ptr<CLxData> CreateObject() const override { return std::make_unique<OddMarks>(); }
    void BindFields() override { SizeFields(2, 0, 4); }
    void GetFieldNames(QString& table, QStringList& descriptors) override
    {
        table = QStringLiteral("Odd");
        // The marks come off the names even where they have no effect. Once C1 is the code, the
        // second code mark counts as a plain key mark, so just its first '#' is removed and the
        // column name becomes "-#C2".
        descriptors = {"?N1", "|LV", "|TX", "#/#C1", "#-#C2", "?NA"};
    }
};

// A record with the statement parts its operations build in reach.
template <class Record>
class Statements : public Record {
public:
    using Record::Record;
    using CLxData::BuildOrderBy;
    using CLxData::BuildSetClause;
    using CLxData::BuildWhere;
    using CLxData::FormatValueList;
};

// GetFieldList turns the descriptors into names, key flags, separator and indexes, which the tests
// then compare or pass to the statement builders.
FieldLayout LayoutOf(CLxData& record)
{
    FieldLayout layout;
    record.GetFieldList(layout);
    return layout;
}

// Relies on the code being the first text field, as it is in TestAccount. The order of the array
// is kept, so the tests can check sorting with it.
QStringList CodesOf(const CLxDataArray& array)
{
    QStringList out;
    for (int i = 0; i < array.GetSize(); ++i) {
        out << array[i].m_texts[0];
    }
    return out;
}

// As the commands that run the record do: what it hands back is shown in a
// message box of its style.
template <class Result>
Result Shown(const CLxData& record, Result result)
{
    // The operation is an argument of the call, so it has finished by the time the message is read
    // here through the reference. Its result is handed on, which lets a test wrap the call in an
    // expectation.
    if (!record.Message().IsEmpty()) {
        fw::AfxMessageBox(record.Message().text, record.Message().style);
    }
    return result;
}

} // namespace

TEST(CLxDataLayout, DescriptorsGiveKeysCodeNameAndLevel)
{
    TestAccount account;
    const FieldLayout a = LayoutOf(account);
    EXPECT_EQ(a.table, "Subt");
    EXPECT_EQ(a.names, QStringList({"CLAS", "DLF", "DLW", "KNO", "NA"}));
    EXPECT_EQ(a.keyFlags, QList<int>({0, 0, 0, 1, 0}));
    EXPECT_EQ(a.separator, "-");
    EXPECT_EQ(a.CodeColumn(), "KNO");
    EXPECT_EQ(a.NameColumn(), "NA");
    EXPECT_EQ(a.LevelColumn(), "CLAS");
    // CLAS, DLF and DLW are the longs, KNO and NA the texts. These counts tell where each type
    // begins in the shared list of names.
    EXPECT_EQ(QList<int>({a.nLong, a.nDouble, a.nText}), QList<int>({3, 0, 2}));

    BranchItem item;
    const FieldLayout b = LayoutOf(item);
    EXPECT_EQ(b.names, QStringList({"NBR", "RATE", "CODE", "NA"}));
    EXPECT_EQ(b.keyFlags, QList<int>({1, 1, 1, 0}));
    EXPECT_EQ(b.separator, ".");
    // The index counts within the text fields: CODE is third among the names but first among the
    // texts, hence 0. Without a '|' mark the level index is -1.
    EXPECT_EQ(b.codeIndex, 0);
    EXPECT_EQ(b.levelIndex, -1);

    OddMarks odd;
    const FieldLayout c = LayoutOf(odd);
    EXPECT_EQ(c.names, QStringList({"N1", "LV", "TX", "C1", "-#C2", "NA"}));
    EXPECT_EQ(c.keyFlags, QList<int>({0, 0, 0, 1, 1, 0}));
    EXPECT_EQ(c.separator, "/");
    // LV is the second long, so its index is 1; the level mark on the text TX is ignored. NA is
    // the fourth text after TX, C1 and "-#C2", which gives the name index 3.
    EXPECT_EQ(c.levelIndex, 1);
    EXPECT_EQ(c.nameIndex, 3);
}

// The modes pick the row itself, the row with everything below it, or its direct children. With a
// level column, children are the codes below that lie one level deeper: "101-01" is on level 2, so
// its children need CLAS=3.
TEST(CLxDataStatements, WhereClausesOfTheThreeModes)
{
    struct Case {
        QString code;
        int mode;
        QString where;
    };
    // An empty code stands for the top of the table: its children are level 1 and its subtree
    // needs no clause. Quotes are doubled throughout, while a wildcard is bracketed in the Like
    // pattern but left plain after '='. The two blanks before CLAS are part of the compared text.
    const Case cases[] = {
        {"101", CLxData::kSelf, "Where KNO='101'"},
        {"101", CLxData::kSubtree, "Where (KNO='101' Or KNO Like '101-*')"},
        {"101", CLxData::kChildren, "Where KNO Like '101-*' And  CLAS=2"},
        {"101-01", CLxData::kChildren, "Where KNO Like '101-01-*' And  CLAS=3"},
        {"", CLxData::kChildren, "Where CLAS=1"},
        {"", CLxData::kSubtree, ""},
        {"1'1", CLxData::kSubtree, "Where (KNO='1''1' Or KNO Like '1''1-*')"},
        {"1*", CLxData::kSubtree, "Where (KNO='1*' Or KNO Like '1[*]-*')"},
    };
    for (const Case& c : cases) {
        Statements<TestAccount> account(c.code, "");
        EXPECT_EQ(account.BuildWhere(LayoutOf(account), c.mode), c.where) << c.code.toStdString() << " " << c.mode;
    }

    Statements<BranchItem> item;
    item.m_longs[0] = 7;
    item.m_doubles[0] = 0.5;
    item.m_texts[0] = "3.1";
    const FieldLayout layout = LayoutOf(item);
    EXPECT_EQ(item.BuildWhere(layout, CLxData::kChildren),
              "Where NBR=7 And RATE=0.500000 And CODE Like '3.1.*' And CODE Not Like '3.1.*.*'");
    item.m_texts[0].clear();
    // For an empty code the top level is found as the codes without a separator.
    EXPECT_EQ(item.BuildWhere(layout, CLxData::kChildren), "Where NBR=7 And RATE=0.500000 And CODE Not Like '*.*'");
}

TEST(CLxDataStatements, OrderValuesAndSetClause)
{
    Statements<TestAccount> account("101", "现金");
    const FieldLayout layout = LayoutOf(account);
    EXPECT_EQ(account.BuildOrderBy(layout, CLxData::kSelf), "");
    EXPECT_EQ(account.BuildOrderBy(layout, CLxData::kSubtree), "Order By KNO");
    // Sorts children by the number after the parent's code. "101-" takes four characters, so the
    // part begins at 5 and runs to the next separator, or for up to 999 characters if there is
    // none. "101-10" gives 10 and "101-2" gives 2, which puts 101-2 first; as text it would come
    // second.
    EXPECT_EQ(account.BuildOrderBy(layout, CLxData::kChildren),
              "Order By Val(Rtrim(Mid(Mid(KNO,5),1,iif(Instr(1,Mid(KNO,5),'-',0)>0,Instr(1,Mid(KNO,5),'-',0),1000)-1)))");

    account.m_longs = {1, 2, -3};
    account.m_texts[1] = "O'Neil";
    // The values follow the order of the field names, longs before texts, so this list fits the
    // column list checked below it. The quote in the name is doubled.
    EXPECT_EQ(account.FormatValueList(), "1,2,-3,'101','O''Neil'");
    EXPECT_EQ(JoinFieldNames(layout.names), "CLAS,DLF,DLW,KNO,NA");

    TestAccount old("102", "");
    Statements<TestAccount> moved("105-3", "");
    // The clause is relative, so one statement can serve a whole subtree. Going from 102 (level 1)
    // to 105-3 (level 2) adds 1 to each level, and the tail from position 4 is kept: "102-1"
    // becomes "105-3-1".
    EXPECT_EQ(moved.BuildSetClause(old, layout, layout.keyFlags), "Set CLAS=CLAS+(1),KNO='105-3'+Mid(KNO,4)");
    // The flags choose the fields to write, here DLF and NA. The level shift is included although
    // the flag of CLAS is 0.
    EXPECT_EQ(moved.BuildSetClause(old, layout, {0, 1, 0, 0, 1}), "Set CLAS=CLAS+(1),DLF=0,NA=''");
}

TEST(CLxDataStatements, AncestorsOfACode)
{
    // The stale entry shows that the list is emptied first, even for an empty code. The ancestors
    // come outermost first, and the code itself is the last entry and part of the count.
    QStringList out{"stale"};
    EXPECT_EQ(SplitCodeAncestors(out, "", QLatin1Char('-')), 0);
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(SplitCodeAncestors(out, "101-01-02", QLatin1Char('-')), 3);
    EXPECT_EQ(out, QStringList({"101", "101-01", "101-01-02"}));
    EXPECT_EQ(SplitCodeAncestors(out, "甲-乙", QLatin1Char('-')), 2);
    EXPECT_EQ(out, QStringList({"甲", "甲-乙"}));
}

TEST_F(CodeTableTest, SelectsCountMatchesAndListChildrenByNumber)
{
    AddCodes({{"101", "现金"}, {"101-10", "丙"}, {"101-2", "乙"}, {"101-1", "甲"}, {"1011", "丁"}, {"102", "银行"}});
    TestAccount account("101", "");
    // Counts 101 and its three children; "1011" starts with the same digits but has no separator
    // after them, so it is not below 101. The record itself receives the first row.
    EXPECT_EQ(account.SelectFirst(&db, CLxData::kSubtree), 4);
    EXPECT_EQ(account.Code(), "101");
    EXPECT_EQ(account.Name(), "现金");

    CLxDataArray children;
    TestAccount parent("101", "");
    EXPECT_EQ(parent.SelectAll(&db, children, CLxData::kChildren), 3);
    EXPECT_EQ(CodesOf(children), QStringList({"101-1", "101-2", "101-10"}));
    // The record serves as the buffer for the rows it reads, so afterwards it holds the last child
    // and no longer the code it was asked for. Take a new record to ask about the parent again.
    EXPECT_EQ(parent.Code(), "101-10");

    TestAccount top("", "");
    CLxDataArray tops;
    top.SelectAll(&db, tops, CLxData::kChildren);
    // The top level is sorted by number as well: as text, "1011" would come before "102".
    EXPECT_EQ(CodesOf(tops), QStringList({"101", "102", "1011"}));

    TestAccount missing("103", "");
    EXPECT_EQ(missing.SelectFirst(&db, CLxData::kSelf), 0);
    EXPECT_EQ(missing.Name(), "");
}

TEST_F(CodeTableTest, ACodeWithWildcardsMatchesOnlyItself)
{
    AddCodes({{"1*", "星"}, {"1*-1", "星一"}, {"12", "十二"}, {"12-1", "十二一"}});
    TestAccount starred("1*", "");
    // The two rows are "1*" and "1*-1". Read as a pattern the code would take in 12 and 12-1 too,
    // and the delete that follows would remove them.
    EXPECT_EQ(starred.SelectFirst(&db, CLxData::kSubtree), 2);
    ASSERT_TRUE(starred.Delete(&db));
    EXPECT_EQ(Table(), QStringList({"12|十二|1", "12-1|十二一|2"}));
}

TEST_F(CodeTableTest, CodesHoldingPatternCharactersListNameAndAreUsedOnlyThroughTheirOwnRows)
{
    // Each code beside codes its characters would match as a pattern; only
    // the near misses' sub-codes are used in the journal at first.
    const QStringList codes = {"1_", "1%", "1*", "1?", "1#", "1[", "1'"};
    const QStringList nearMisses = {"1A", "12", "15", "1AB", "1[]"};
    int rn = 0;
    const auto addCode = [&](const QString& code) {
        // Each code gets one sub-code, and the level is derived from the code because this insert
        // bypasses the record's own Insert.
        for (const QString& c : {code, code + "-1"}) {
            db.Execute("Insert Into Subt(CLAS,DLF,DLW,KNO,NA) Values(?,0,0,?,?)", dbFailOnError,
                       {CLxData::LevelOf(c), c, "名" + c});
        }
    };
    const auto use = [&](const QString& code) {
        db.Execute("Insert Into P0(RN,KNO,MY) Values(?,?,1)", dbFailOnError, {++rn, code});
    };
    for (const QString& code : codes + nearMisses) {
        addCode(code);
    }
    // The journal uses just the look-alikes at this point. A code whose characters were read as a
    // pattern, such as "1?" matching "1A", would wrongly count as used in the loop that follows.
    for (const QString& code : nearMisses) {
        use(code + "-1");
    }

    for (const QString& code : codes) {
        SCOPED_TRACE(code.toStdString());
        TestAccount account(code, "");
        EXPECT_FALSE(account.IsReferencedAnywhere(&db));

        QStringList children;
        account.ForEachRow(&db, CLxData::kChildren, [&](const CLxData& row) { children << row.m_texts[0]; });
        EXPECT_EQ(children, QStringList({code + "-1"}));

        TestAccount child(code + "-1", "");
        QString fullName;
        QStringList ancestors;
        QStringList names;
        // The return value counts the row and its descendants, so a sub-code without children
        // gives 1. The full name joins the names of the ancestors with '/', which requires the
        // parent to be found by its exact code.
        EXPECT_EQ(child.LoadFullName(&db, fullName, ancestors, names), 1);
        EXPECT_EQ(fullName, "名" + code + "/名" + code + "-1");
    }

    for (const QString& code : codes) {
        use(code + "-1");
    }
    for (const QString& code : codes) {
        SCOPED_TRACE(code.toStdString());
        TestAccount account(code, "");
        // The journal holds just the sub-code, yet the code above it counts as used. With "p0"
        // passed, the use in table P0 no longer counts.
        EXPECT_TRUE(account.IsReferencedAnywhere(&db));
        EXPECT_FALSE(account.IsReferenced(&db, {"p0"}));
    }
}

TEST_F(CodeTableTest, AnEngineErrorOfARowWalkReachesTheCaller)
{
    db.Execute("DROP TABLE Subt");
    TestAccount account("101", "");
    int rows = 0;
    // ForEachRow lets the engine's exception through, unlike SelectFirst, which turns it into a
    // message and returns 0. A caller of the walk has to be ready to catch it.
    EXPECT_THROW(account.ForEachRow(&db, CLxData::kChildren, [&](const CLxData&) { ++rows; }), CDaoException);
    EXPECT_EQ(rows, 0);
}

TEST_F(CodeTableTest, SelectErrorIsShownAndCountsNothing)
{
    db.Execute("DROP TABLE Subt");
    lxtest::UiScript ui;
    // The text quotes the failed statement in full, and the blank at its end is part of the
    // comparison.
    ui.ExpectMessage(QStringLiteral("错误1：\nSelect CLAS,DLF,DLW,KNO,NA From Subt Where KNO='101' "), fw::IDOK);
    TestAccount account("101", "");
    EXPECT_EQ(Shown(account, account.SelectFirst(&db, CLxData::kSelf)), 0);
}

TEST_F(CodeTableTest, RefusalsAndSelectErrorsGoToTheCallerWithTheirStyle)
{
    AddCodes({{"101", "现金"}, {"101-1", "甲"}, {"101-2", "乙"}});
    AddJournal({"101-1"});
    // No box is expected, and the list of messages is checked at the end. Records hand their text
    // and style back, and showing them is left to the caller.
    lxtest::UiScript ui;  // no box may show
    struct Case {
        QString code;
        std::function<bool(TestAccount&)> run;
        QString text;
        unsigned style;
    };
    // The refusal to delete names the record as the caller filled it, here "某"; tests that pass an
    // empty name get the name stored in the table. 101-1 has a sibling, so it cannot be folded
    // into its parent and is refused.
    const Case cases[] = {
        {"101", [&](TestAccount& a) { return a.Insert(&db); }, "产生重码，不能插入！", fw::MB_OK},
        {"101-1", [&](TestAccount& a) { return a.Delete(&db); }, "“101-1 某”已被引用，不能删除！", fw::MB_OK},
        {"101-2", [&](TestAccount& a) { return a.PasteSubtree(&db, &db, TestAccount("109", "")); },
         "源对象“109”已不存在，不能粘贴！", fw::MB_OK},
    };
    for (const Case& c : cases) {
        TestAccount account(c.code, "某");
        EXPECT_FALSE(c.run(account)) << c.code.toStdString();
        EXPECT_EQ(account.Message().text, c.text) << c.code.toStdString();
        EXPECT_EQ(account.Message().style, c.style) << c.code.toStdString();
    }
    db.Execute("DROP TABLE Subt");
    TestAccount missing("101", "");
    EXPECT_EQ(missing.SelectFirst(&db, CLxData::kSelf), 0);
    EXPECT_EQ(missing.Message().text, QStringLiteral("错误1：\nSelect CLAS,DLF,DLW,KNO,NA From Subt Where KNO='101' "));
    // An engine error carries the error icon, while the refusals above have a plain OK box. A
    // caller can tell the two apart by the style.
    EXPECT_EQ(missing.Message().style, unsigned(fw::MB_OK | fw::MB_ICONERROR));
    EXPECT_TRUE(ui.Messages().isEmpty());
}

TEST_F(CodeTableTest, EveryReadOfATableThatCannotBeReadHandsTheErrorBackWithoutABox)
{
    AddCodes({{"101", "现金"}, {"101-1", "甲"}});
    db.Execute("DROP TABLE Subt");
    lxtest::UiScript ui;  // no box may show
    struct Case {
        const char* read;
        std::function<void(TestAccount&)> run;
        // Just the start of the message is compared, since the rest depends on the statement. The
        // two tree listings report error 2 and the other reads error 1.
        QString start;
    };
    const Case cases[] = {
        {"full name",
         [&](TestAccount& a) {
             QString fullName;
             QStringList codes, names;
             EXPECT_EQ(a.LoadFullName(&db, fullName, codes, names), 0);
         },
         "错误1：\n"},
        {"tree",
         [&](TestAccount& a) {
             CLxDataArray rows;
             a.LoadTree(&db, rows);
             EXPECT_EQ(rows.GetSize(), 0);
         },
         "错误2：\n"},
        {"tree of columns",
         [&](TestAccount& a) {
             CLxDataArray rows;
             a.LoadTreeColumns(&db, rows, {"NA"}, true);
             EXPECT_EQ(rows.GetSize(), 0);
         },
         "错误2：\n"},
        {"common fields",
         [&](TestAccount& a) {
             CLxDataArray selection;
             selection.Add(TestAccount("101", ""));
             TestAccount flags, common;
             a.GetCommonFields(&db, flags, common, selection);
             // The selected row could not be read, so it is dropped from the selection instead of
             // staying with unknown values.
             EXPECT_EQ(selection.GetSize(), 0);
         },
         "错误1：\n"},
        {"multiple edit",
         [&](TestAccount& a) {
             CLxDataArray selection;
             selection.Add(TestAccount("101", ""));
             TestAccount flags;
             // "1" marks a field to be written, and the flags line up with the fields of the
             // record: here the name is to be changed, and the code and the longs are not.
             flags.m_texts = {"0", "1"};
             flags.m_longs = {0, 0, 0};
             a.UpdateSelected(&db, flags, TestAccount("", "统一"), selection);
         },
         "错误1：\n"},
    };
    for (const Case& c : cases) {
        TestAccount account("101-1", "");
        c.run(account);
        EXPECT_TRUE(account.Message().text.startsWith(c.start)) << c.read << ": " << account.Message().text.toStdString();
        EXPECT_EQ(account.Message().style, unsigned(fw::MB_OK | fw::MB_ICONERROR)) << c.read;
    }
    EXPECT_TRUE(ui.Messages().isEmpty());
}

TEST_F(CodeTableTest, AnOperationThatGoesThroughLeavesNoEarlierRefusalBehind)
{
    AddCodes({{"101", "现金"}});
    TestAccount account("101", "重");
    ASSERT_FALSE(account.Insert(&db));
    ASSERT_FALSE(account.LastMessage().isEmpty());
    // The same object is used again on purpose: its first insert left a refusal in it, and a
    // success has to clear that text so that a caller does not show an old message.
    account.m_texts[0] = "102";
    ASSERT_TRUE(account.Insert(&db));
    EXPECT_EQ(account.LastMessage(), QString());

    AddJournal({"101"});
    TestAccount gone("101", "");
    ASSERT_FALSE(gone.Delete(&db));
    // 101 was refused because the journal uses it. Switching the record to the unused 102 lets the
    // delete through, and the earlier message must be gone.
    gone.m_texts[0] = "102";
    ASSERT_TRUE(gone.Delete(&db));
    EXPECT_EQ(gone.LastMessage(), QString());

    TestAccount editor;
    CLxDataArray selection;
    selection.Add(TestAccount("101", ""));
    // The set of refused codes is shared by the TestAccount records, so the entry makes the edit
    // fail and clearing it lets the same edit succeed on the second try.
    TestAccount::RefusedCodes().insert("101");
    TestAccount flags;
    flags.m_texts = {"0", "1"};
    ASSERT_FALSE(editor.UpdateSelected(&db, flags, TestAccount("", "统一"), selection));
    TestAccount::RefusedCodes().clear();
    ASSERT_TRUE(editor.UpdateSelected(&db, flags, TestAccount("", "统一"), selection));
    EXPECT_EQ(editor.LastMessage(), QString());
}

TEST_F(CodeTableTest, InsertSetsTheLevelAndRefusesDuplicatesAndBadValues)
{
    AddCodes({{"101", "现金"}});
    TestAccount child("101-1", "甲");
    // The caller gives no level. Insert derives it from the code, which is why 101-1 stands in the
    // table with level 2 at the end of the test.
    ASSERT_TRUE(child.Insert(&db));

    TestAccount text("101-2", "O'Neil 的账户");
    ASSERT_TRUE(text.Insert(&db));

    struct Case {
        QString code;
        QString name;
        QString message;
    };
    // The length is counted in bytes: "101-" is 4 and the digits are 22, together 26, one more
    // than the column's 25. An empty code is refused by the field's name, since there is no value
    // to quote.
    const Case refusals[] = {
        {"101", "重", "产生重码，不能插入！"},
        {"", "空", "“账户代码”不能为空！"},
        {"10a", "字母", "账户代码 ：“10a”不合适！"},
        // Too long: the refusal says how long it may be.
        {"101-1234567890123456789012", "长",
         "账户代码 ：“101-1234567890123456789012”不合适！最多25个字节（一个汉字占两个），现在有26个。"},
    };
    for (const Case& c : refusals) {
        lxtest::UiScript ui;
        ui.ExpectMessage(c.message, fw::IDOK);
        TestAccount account(c.code, c.name);
        EXPECT_FALSE(Shown(account, account.Insert(&db))) << c.code.toStdString();
        EXPECT_EQ(account.LastMessage(), c.message);
    }
    TestAccount quiet("101", "重");
    EXPECT_FALSE(quiet.Insert(&db));
    EXPECT_EQ(quiet.LastMessage(), "产生重码，不能插入！");
    // Just the first row and the two good inserts are there, so none of the refused records left a
    // row. The quote in the name went through unchanged.
    EXPECT_EQ(Table(), QStringList({"101|现金|1", "101-1|甲|2", "101-2|O'Neil 的账户|2"}));

    TestAccount read("101-2", "");
    ASSERT_EQ(read.SelectFirst(&db, CLxData::kSelf), 1);
    EXPECT_EQ(read.Name(), "O'Neil 的账户");
}

TEST_F(CodeTableTest, AFirstChildTakesOverWhatReferredToItsParent)
{
    AddCodes({{"101", "现金"}, {"102", "银行"}, {"102-1", "工行"}});
    AddJournal({"101", "102-1", "101"});
    // 101 is used twice and has no child yet. Its first child inherits those uses, so journal rows
    // 1 and 3 change to 101-1, and the row on 102-1 is left alone.
    ASSERT_TRUE(TestAccount("101-1", "零用").Insert(&db));
    EXPECT_EQ(Journal(), QStringList({"1|101-1", "2|102-1", "3|101-1"}));
    // A second child leaves the references alone.
    ASSERT_TRUE(TestAccount("102-2", "建行").Insert(&db));
    EXPECT_EQ(Journal(), QStringList({"1|101-1", "2|102-1", "3|101-1"}));
}

// A record whose opener handed it no key holders cannot tell what holds its
// codes: every change that would leave a holder's rows behind (a delete, a
// code change, a first child taking over its parent's rows) is refused as
// an internal error, and the file stays as it was; a question of use
// answers "held".
TEST_F(CodeTableTest, WithoutKeyHoldersADeleteOrRecodeIsRefused)
{
    AddCodes({{"101", "现金"}, {"102", "银行"}});
    AddJournal({"101", "102"});
    // A null pointer stands for holders that were not handed over, which is not the same as
    // holders that name no tables; the end of the test covers the second case.
    TestAccount::FixtureHolders() = nullptr;
    const QString refusal = QStringLiteral("内部错误：没有交给这条记录引用其代码的模块，不能删除或修改代码！");
    const auto refused = [&](const CLxData& record) {
        EXPECT_EQ(record.Message().text, refusal);
        EXPECT_EQ(record.Message().style, unsigned(fw::MB_OK | fw::MB_ICONERROR));
    };

    TestAccount held("101", "");
    EXPECT_FALSE(held.Delete(&db));
    refused(held);
    TestAccount renamed("105", "现金");
    EXPECT_FALSE(renamed.ChangeCode(&db, TestAccount("101", "")));
    refused(renamed);
    // 102 is in use and has no child, so this would be a first child and would have to move the
    // journal row. Without holders that cannot be done, and the insert is refused.
    TestAccount child("102-1", "工行");
    EXPECT_FALSE(child.Insert(&db));
    refused(child);
    EXPECT_TRUE(TestAccount("102", "").IsReferencedAnywhere(&db));
    EXPECT_EQ(Table(), QStringList({"101|现金|1", "102|银行|1"}));
    EXPECT_EQ(Journal(), QStringList({"1|101", "2|102"}));

    // An empty module list is an answer: nothing holds the codes.
    lxtest::SubtReferences none;
    none.places.clear();
    TestAccount::FixtureHolders() = &none;
    EXPECT_TRUE(TestAccount("102-1", "工行").Insert(&db));
    // The journal still names 101, but with an empty list of places it is not asked, and the
    // delete goes through.
    EXPECT_TRUE(TestAccount("101", "").Delete(&db));
}

TEST_F(CodeTableTest, NextFreeCodeFollowsTheGreatestChildNumber)
{
    AddCodes({{"1", ""}, {"2", ""}, {"3", ""}, {"4", ""}, {"5", ""}, {"101", ""}, {"101-1", ""}, {"101-7", ""},
              {"101-7-3", ""}, {"102", ""}});
    // The next number is the greatest among the direct children plus one; gaps are not filled. 101
    // has 1 and 7 and gives 101-8, while 101-7-3 counts for 101-7 alone. At the top, 102 is the
    // greatest, so the answer is 103. A code without children starts at 1.
    const QPair<QString, QString> cases[] = {
        {"101", "101-8"}, {"", "103"}, {"102", "102-1"}, {"101-7", "101-7-4"}};
    for (const auto& c : cases) {
        TestAccount account(c.first, "");
        EXPECT_EQ(account.NextFreeCode(&db), c.second) << c.first.toStdString();
    }
}

TEST_F(CodeTableTest, NextFreeCodeAtTheTopOfNumberedCodes)
{
    AddCodes({{"1", ""}, {"2", ""}, {"3", ""}, {"4", ""}, {"5", ""}});
    TestAccount top("", "");
    EXPECT_EQ(top.NextFreeCode(&db), "6");
}

TEST_F(CodeTableTest, ChangeCodeMovesTheSubtreeAndEveryReference)
{
    AddCodes({{"101", "现金"}, {"101-3", "丙"}, {"102", "银行"}, {"102-1", "工行"}, {"102-2", "建行"},
              {"102-2-1", "支行"}, {"1021", "其他"}});
    AddJournal({"102", "102-1", "102-2-1", "1021", "101-3"});
    // The two rows differ just in JC. The one with '1' follows the code change and the one with
    // '0' does not, so a place that refers to codes can be limited to some of its rows.
    db.Execute("Insert Into PM(KNO0,JC) Values('102-1','1')");
    db.Execute("Insert Into PM(KNO0,JC) Values('102-1','0')");

    TestAccount old("102", "");
    TestAccount renamed("105", "银行存款");
    // The call is made on the record with the new values, and the old record is passed in. 102-2-1
    // becomes 105-2-1 along with its journal row, while 1021 stays, being no descendant of 102.
    ASSERT_TRUE(renamed.ChangeCode(&db, old));
    EXPECT_EQ(Table(), QStringList({"101|现金|1", "101-3|丙|2", "1021|其他|1", "105|银行存款|1", "105-1|工行|2",
                                    "105-2|建行|2", "105-2-1|支行|3"}));
    EXPECT_EQ(Journal(), QStringList({"1|105", "2|105-1", "3|105-2-1", "4|1021", "5|101-3"}));
    EXPECT_EQ(lxtest::ReadLines(db, "Select RTrim(KNO0),JC From PM Order By JC"),
              QStringList({"102-1|0", "105-1|1"}));

    // One level down: levels follow the codes.
    TestAccount down("101-4", "银行");
    // The record renamed before now serves as the old one. From level 1 to level 2 the shift is 1,
    // so 105-2-1 on level 3 becomes 101-4-2-1 on level 4.
    ASSERT_TRUE(down.ChangeCode(&db, renamed));
    EXPECT_EQ(Table(), QStringList({"101|现金|1", "101-3|丙|2", "101-4|银行|2", "101-4-1|工行|3", "101-4-2|建行|3",
                                    "101-4-2-1|支行|4", "1021|其他|1"}));
    EXPECT_EQ(Journal(), QStringList({"1|101-4", "2|101-4-1", "3|101-4-2-1", "4|1021", "5|101-3"}));
}

TEST_F(CodeTableTest, ChangeCodeBelowItselfMovesOnlyTheOldSubtree)
{
    AddCodes({{"102", "银行"}, {"102-1", "工行"}});
    AddJournal({"102", "102-1"});
    TestAccount old("102", "");
    TestAccount below("102-5", "银行");
    // The new code is itself a code below the old one. If the new row were taken for part of the
    // old subtree it would be moved again, from 102-5 to 102-5-5; the test expects it to stay and
    // 102-1 to become 102-5-1.
    ASSERT_TRUE(below.ChangeCode(&db, old));
    EXPECT_EQ(Table(), QStringList({"102-5|银行|2", "102-5-1|工行|3"}));
    EXPECT_EQ(Journal(), QStringList({"1|102-5", "2|102-5-1"}));
}

TEST_F(CodeTableTest, ChangeCodeOfOtherFieldsKeepsTheSubtree)
{
    AddCodes({{"102", "银行"}, {"102-1", "工行"}});
    AddJournal({"102-1"});
    TestAccount old("102", "");
    TestAccount same("102", "银行存款");
    // This is DLF, the second long. With the code unchanged the call acts as a plain edit: name
    // and DLF are written, and the child and the journal stay as they are.
    same.m_longs[1] = 9;
    ASSERT_TRUE(same.ChangeCode(&db, old));
    EXPECT_EQ(Table(), QStringList({"102|银行存款|1", "102-1|工行|2"}));
    EXPECT_EQ(lxtest::ReadLines(db, "Select DLF From Subt Where KNO='102'"), QStringList({"9"}));
    EXPECT_EQ(Journal(), QStringList({"1|102-1"}));
}

TEST_F(CodeTableTest, RefusedCodeChangesLeaveTheTableAsItWas)
{
    AddCodes({{"101", "现金"}, {"101-3", "丙"}, {"102", "银行"}, {"102-1", "工行"}, {"102-2", "建行"},
              {"2", "长"}, {"2-1234567890", "长"}, {"2-1234567890-1234567890", "长"}});
    AddJournal({"102", "102-1"});
    const QStringList before = Table();
    const QStringList journal = Journal();
    struct Case {
        QString from;
        QString to;
        QString message;
    };
    // The length check has to look at the whole subtree. "2222" itself fits, but the longest
    // descendant has 23 bytes and would grow by 3 to 26, beyond the 25 the column holds.
    const Case cases[] = {
        {"102", "101-3", "目标代码“101-3”产生重码，不能修改！"},
        {"103", "104", "源对象“103”已不存在，不能修改！"},
        {"2", "2222", "源对象“2”修改成“2222”后代码超长，不能修改！"},
        {"102", "", "“账户代码”不能为空！"},
    };
    for (const Case& c : cases) {
        lxtest::UiScript ui;
        ui.ExpectMessage(c.message, fw::IDOK);
        TestAccount old(c.from, "");
        TestAccount changed(c.to, "新");
        EXPECT_FALSE(Shown(changed, changed.ChangeCode(&db, old))) << c.to.toStdString();
        // Both the codes and the references are compared after each refusal, since a change that
        // stopped halfway could leave one of them altered.
        EXPECT_EQ(Table(), before);
        EXPECT_EQ(Journal(), journal);
    }
}

TEST_F(CodeTableTest, AFailureInTheMiddleOfASubtreeLeavesEveryRow)
{
    // Each case fails only after the old row is gone and part of the subtree
    // has moved: a descendant that collides under a unique code index, a
    // reference too wide for its column, and a record refused on insert.
    AddCodes({{"102", "银行"}, {"102-1", "工行"}, {"102-2", "建行"}, {"102-2-1", "支行"}, {"105-2", "孤行"}});
    AddJournal({"102", "102-1", "102-2-1"});
    // Six characters hold "102-1" but not "10666-1", which has seven. The column is narrow on
    // purpose so that the change of a reference fails late in the move.
    TableDeclaration(QStringLiteral("P1"), {CharColumn("KNO", 6)}).Create(&db);
    db.Execute("Insert Into P1(KNO) Values('102-1')");
    const QStringList before = Table();
    const QStringList journal = Journal();

    // The chart gets a unique index on its codes.
    TableDeclaration(QStringLiteral("Subt"), {CharColumn("KNO", 25)}, {{QStringLiteral("SubtKey"), {QStringLiteral("KNO")}, true}})
        .Upgrade(&db);
    TestAccount old("102", "");
    TestAccount collide("105", "银行");
    // 102-2 would become 105-2, which already exists as a stray row. The code 105 itself is free,
    // so the target passes as unused and the unique index stops the move further down.
    EXPECT_THROW(collide.ChangeCode(&db, old), CDaoException);
    EXPECT_EQ(Table(), before);
    EXPECT_EQ(Journal(), journal);
    // The index is removed so that the second failure comes from the narrow column alone.
    db.Execute("DROP INDEX SubtKey ON Subt");

    references.places = {{"P0", "KNO", {}}, {"P1", "KNO", {}}};
    TestAccount wide("10666", "银行");
    EXPECT_THROW(wide.ChangeCode(&db, old), CDaoException);
    EXPECT_EQ(Table(), before);
    EXPECT_EQ(Journal(), journal);
    EXPECT_EQ(lxtest::ReadLines(db, "Select RTrim(KNO) From P1"), QStringList({"102-1"}));
    // Level 0 shows that the failed changes closed their transactions. One left open would take in
    // later work on this workspace.
    EXPECT_EQ(db.m_pWorkspace->GetTransactionLevel(), 0);
}

TEST_F(CodeTableTest, DeleteRemovesTheSubtreeOrRefusesAReferencedCode)
{
    AddCodes({{"101", "现金"}, {"101-1", "甲"}, {"101-2", "乙"}, {"101-2-1", "乙一"}, {"102", "银行"},
              {"102-1", "工行"}, {"102-1-1", "支行"}, {"103", "其他"}});
    AddJournal({"101-1", "102-1-1"});
    // With JC '0' this row does not count as a use of 103, so the delete below is allowed.
    db.Execute("Insert Into PM(KNO0,JC) Values('103','0')");

    TestAccount unreferenced("101-2", "");
    // The delete takes the descendants with it: 101-2-1 is gone from the table as well.
    ASSERT_TRUE(unreferenced.Delete(&db));
    TestAccount notCounted("103", "");
    ASSERT_TRUE(notCounted.Delete(&db));
    EXPECT_EQ(Table(), QStringList({"101|现金|1", "101-1|甲|2", "102|银行|1", "102-1|工行|2", "102-1-1|支行|3"}));

    // 101-1 is referenced and now an only child; give it a sibling first.
    AddCodes({{"101-3", "丙"}});
    lxtest::UiScript ui;
    ui.ExpectMessage("“101-1 甲”已被引用，不能删除！", fw::IDOK);
    TestAccount referenced("101-1", "");
    EXPECT_FALSE(Shown(referenced, referenced.Delete(&db)));
    // A referenced descendant protects its ancestors too.
    TestAccount ancestor("102", "");
    QString message;
    // 0 means that the delete is refused, and the message is filled in. 102 itself is not in the
    // journal, but 102-1-1 is, and that is enough to protect the codes above it.
    EXPECT_EQ(ancestor.CanDelete(&db, message), 0);
    EXPECT_EQ(message, "“102 银行”已被引用，不能删除！");
    EXPECT_FALSE(ancestor.Delete(&db));
    EXPECT_EQ(Table(), QStringList({"101|现金|1", "101-1|甲|2", "101-3|丙|2", "102|银行|1", "102-1|工行|2",
                                    "102-1-1|支行|3"}));
}

TEST_F(CodeTableTest, AReferencedOnlyChildIsFoldedIntoItsParent)
{
    AddCodes({{"101", "现金"}, {"101-1", "甲"}, {"101-1-1", "甲一"}, {"102", "银行"}});
    AddJournal({"101-1", "101-1-1", "102"});
    TestAccount only("101-1", "");
    QString message;
    // 2 means that the code is in use but can be folded into its parent, because it is the
    // parent's sole child.
    EXPECT_EQ(only.CanDelete(&db, message), 2);
    ASSERT_TRUE(only.Delete(&db));
    // Folding removes one level: the row 101-1 disappears and its child 101-1-1 moves up to take
    // that code. The journal follows, so 101-1 becomes 101 and 101-1-1 becomes 101-1. The parent
    // keeps its own name.
    EXPECT_EQ(Table(), QStringList({"101|现金|1", "101-1|甲一|2", "102|银行|1"}));
    EXPECT_EQ(Journal(), QStringList({"1|101", "2|101-1", "3|102"}));

    // A referenced level-1 code alone on its level has nothing to fold into.
    TestAccount top("102", "");
    AddCodes({{"102-1", "x"}});
    // Leaves 102 as the single code on level 1. Being alone makes a sub-code foldable, but on this
    // level there is no parent to take over the references.
    db.Execute(QStringLiteral("Delete From Subt ") + Condition::CodeOrBelow(QStringLiteral("KNO"), QStringLiteral("101")).Where());
    EXPECT_EQ(top.CanDelete(&db, message), 0);
    EXPECT_EQ(message, "“102 银行”已被引用，不能删除！");
}

TEST_F(CodeTableTest, AFoldThatCannotSaveFailsAndRestoresTheParent)
{
    AddCodes({{"101", "现金"}, {"101-1", "甲"}, {"101-1-1", "甲一"}});
    AddJournal({"101-1-1"});
    // Folding has to save the parent again. Refusing 101 makes that step fail, so the message
    // names 101 although the delete was asked for 101-1.
    TestAccount::RefusedCodes().insert("101");
    const QStringList before = Table();
    lxtest::UiScript ui;
    ui.ExpectMessage("账户代码 ：“101”不合适！", fw::IDOK);
    TestAccount only("101-1", "");
    EXPECT_FALSE(Shown(only, only.Delete(&db)));
    EXPECT_EQ(only.LastMessage(), "账户代码 ：“101”不合适！");
    // The rows and the journal are as before, so the fold is undone as a whole and the child does
    // not disappear without its parent taking over.
    EXPECT_EQ(Table(), before);
    EXPECT_EQ(Journal(), QStringList({"1|101-1-1"}));
}

TEST_F(CodeTableTest, PasteCopiesASubtreeOntoAFreeCode)
{
    AddCodes({{"101", "现金"}, {"101-1", "甲"}, {"101-2", "乙"}, {"102", "银行"}});
    TestAccount target("103", "");
    // The first database is the target and the second the source. The calling record gives the
    // free code, and the source record names the top of the subtree to copy; names are copied
    // unchanged.
    ASSERT_TRUE(target.PasteSubtree(&db, &db, TestAccount("101", ""))) << target.LastMessage().toStdString();
    EXPECT_EQ(target.Code(), "103");
    EXPECT_EQ(Table(), QStringList({"101|现金|1", "101-1|甲|2", "101-2|乙|2", "102|银行|1", "103|现金|1",
                                    "103-1|甲|2", "103-2|乙|2"}));

    TestAccount below("102-4", "");
    ASSERT_TRUE(below.PasteSubtree(&db, &db, TestAccount("101", "")));
    // Pasted under 102 the copy sits one level deeper than its source, and the levels are set to
    // match: 102-4 is on level 2 and its children on level 3.
    EXPECT_EQ(lxtest::ReadLines(db, QStringLiteral("Select RTrim(KNO),CLAS From Subt ") +
                                        Condition::CodesBelow(QStringLiteral("KNO"), QStringLiteral("102")).Where() +
                                        QStringLiteral(" Order By KNO")),
              QStringList({"102-4|2", "102-4-1|3", "102-4-2|3"}));
}

TEST_F(CodeTableTest, PasteOntoItselfMakesOneCopyBeside)
{
    AddCodes({{"101", "现金"}, {"101-1", "甲"}, {"101-1-1", "甲一"}, {"101-2", "乙"}});
    TestAccount self("101-1", "");
    // Source and target are the same code in the same file, so the copy goes to the next free
    // sibling: after 101-1 and 101-2 that is 101-3, and the record takes over this code.
    ASSERT_TRUE(self.PasteSubtree(&db, &db, TestAccount("101-1", "")));
    EXPECT_EQ(self.Code(), "101-3");
    TestAccount copy("101-3", "");
    // The source is already a copy. Its name keeps a single "复件：" in front and does not get a
    // second one, and the names of descendants get none.
    ASSERT_TRUE(copy.PasteSubtree(&db, &db, TestAccount("101-3", "")));
    EXPECT_EQ(copy.Code(), "101-4");
    EXPECT_EQ(Table(), QStringList({"101|现金|1", "101-1|甲|2", "101-1-1|甲一|3", "101-2|乙|2", "101-3|复件：甲|2",
                                    "101-3-1|甲一|3", "101-4|复件：甲|2", "101-4-1|甲一|3"}));
}

TEST_F(CodeTableTest, PasteRefusalsAndAFailedDescendantLeaveNothingBehind)
{
    // 103-2 has no parent row. The target 103 is therefore free, and the clash shows up when the
    // second child is pasted, after 103 and 103-1.
    AddCodes({{"101", "现金"}, {"101-1", "甲"}, {"101-2", "乙"}, {"102", "银行"}, {"103-2", "孤"}});
    const QStringList before = Table();
    {
        lxtest::UiScript ui;
        ui.ExpectMessage("源对象“109”已不存在，不能粘贴！", fw::IDOK);
        TestAccount target("104", "");
        EXPECT_FALSE(Shown(target, target.PasteSubtree(&db, &db, TestAccount("109", ""))));
    }
    {
        lxtest::UiScript ui;
        ui.ExpectMessage("目标对象“102”已存在，不能覆盖！", fw::IDOK);
        TestAccount target("102", "");
        EXPECT_FALSE(Shown(target, target.PasteSubtree(&db, &db, TestAccount("101", ""))));
    }
    {
        // 101-2 would land on the stray 103-2: the whole paste is undone.
        lxtest::UiScript ui;
        ui.ExpectMessage("产生重码，不能插入！", fw::IDOK);
        TestAccount target("103", "");
        EXPECT_FALSE(Shown(target, target.PasteSubtree(&db, &db, TestAccount("101", ""))));
        EXPECT_EQ(target.LastMessage(), "产生重码，不能插入！");
    }
    // One comparison covers the three refusals: two stop before copying, and the third has to take
    // back the rows it had already inserted.
    EXPECT_EQ(Table(), before);
}

TEST_F(CodeTableTest, PasteFromAnotherFile)
{
    CDaoDatabase other;
    ASSERT_TRUE(CreateDatabase(&other, lxtest::MakeTempDir("other") + "/other.qkd"));
    CreateTables(other);
    AddCodes(other, {{"5", "外"}, {"5-1", "外一"}});
    AddCodes({{"5", "内"}});
    {
        lxtest::UiScript ui;
        ui.ExpectMessage("目标对象“5”已存在，不能覆盖！", fw::IDOK);
        TestAccount same("5", "");
        // The same code in another file is a different object, so no copy is made beside it; the
        // existing target is refused as for any other code.
        EXPECT_FALSE(Shown(same, same.PasteSubtree(&db, &other, TestAccount("5", ""))));
    }
    TestAccount target("6", "");
    // The children are read from the other file as well: "5-1" with its name "外一" arrives as
    // "6-1", though this file's own 5 has no child.
    ASSERT_TRUE(target.PasteSubtree(&db, &other, TestAccount("5", "")));
    EXPECT_EQ(Table(), QStringList({"5|内|1", "6|外|1", "6-1|外一|2"}));
}

TEST_F(CodeTableTest, TreesAndFullNames)
{
    AddCodes({{"101", "现金"}, {"101-01", "甲"}, {"101-01-02", "甲二"}, {"101-01-10", "甲十"}, {"101-02", "乙"},
              {"102", "银行"}});
    TestAccount root("", "");
    CLxDataArray plain;
    root.LoadTree(&db, plain);
    // Children follow directly after their parent, with siblings sorted by number, so 101-01 and
    // its children come before 101-02.
    EXPECT_EQ(CodesOf(plain), QStringList({"101", "101-01", "101-01-02", "101-01-10", "101-02", "102"}));

    CLxDataArray indented;
    TestAccount("", "").LoadIndentedTree(&db, indented);
    QStringList names;
    for (int i = 0; i < indented.GetSize(); ++i) {
        names << indented[i].m_texts[1];
    }
    // Two blanks go before a name for each level below the first: none on level 1, two on level 2,
    // four on level 3.
    EXPECT_EQ(names, QStringList({"现金", "  甲", "    甲二", "    甲十", "  乙", "银行"}));

    CLxDataArray below;
    TestAccount("101-01", "").LoadTree(&db, below);
    // The tree lists what lies below the code and leaves out the code itself.
    EXPECT_EQ(CodesOf(below), QStringList({"101-01-02", "101-01-10"}));

    QString fullName;
    QStringList codes, fullNames;
    TestAccount leaf("101-01-02", "");
    EXPECT_EQ(leaf.LoadFullName(&db, fullName, codes, fullNames), 1);
    EXPECT_EQ(fullName, "现金/甲/甲二");
    EXPECT_EQ(codes, QStringList({"101", "101-01", "101-01-02"}));
    EXPECT_EQ(fullNames, QStringList({"现金", "甲", "甲二"}));

    TestAccount mid("101-01", "");
    // The result counts 101-01 and its two descendants, so a caller can tell from a 1 that the
    // code has no children. A missing code gives 0.
    EXPECT_EQ(mid.LoadFullName(&db, fullName, codes, fullNames), 3);
    EXPECT_EQ(fullName, "现金/甲");
    TestAccount gone("109", "");
    EXPECT_EQ(gone.LoadFullName(&db, fullName, codes, fullNames), 0);
}

// The listing that reads a few columns gives the rows, order, names and
// indentation of the whole listing, codes differing only in case included,
// with the columns not asked for left at 0.
TEST_F(CodeTableTest, TreeOfFewColumnsListsAsTheWholeTree)
{
    AddCodes({{"101", "现金"}, {"101-10", "甲十"}, {"101-2", "乙二"}, {"101-2-1", "乙一"}, {"A", "大"}, {"a", "小"},
              {"a-1", "小一"}, {"102", "银行"}});
    db.Execute("Update Subt Set DLF=7,DLW=9");
    for (const bool indent : {false, true}) {
        SCOPED_TRACE(indent);
        TestAccount wholeRecord("", ""), leanRecord("", "");
        CLxDataArray whole, lean;
        if (indent) {
            wholeRecord.LoadIndentedTree(&db, whole);
        } else {
            wholeRecord.LoadTree(&db, whole);
        }
        // The column is asked for in lower case. The code and the level come along unasked, since
        // the listing needs them for order and indentation.
        leanRecord.LoadTreeColumns(&db, lean, {"na"}, indent);
        ASSERT_EQ(CodesOf(lean), CodesOf(whole));
        ASSERT_GT(whole.GetSize(), 8); // "a-1" is listed below "A" and below "a"
        for (int i = 0; i < lean.GetSize(); ++i) {
            EXPECT_EQ(lean[i].m_texts, whole[i].m_texts);
            // Of the longs just the level is filled. DLF and DLW hold 7 and 9 in the file, so the
            // zeros show that they were not read; do not save a row from this listing as a whole
            // record.
            EXPECT_EQ(lean[i].m_longs, QList<int>({whole[i].m_longs[0], 0, 0}));
            EXPECT_EQ(whole[i].m_longs.mid(1), QList<int>({7, 9}));
        }
        // The two records that ran the listings must end up with the same texts too, so a caller
        // can swap one method for the other.
        EXPECT_EQ(leanRecord.m_texts, wholeRecord.m_texts);
    }
    CLxDataArray below;
    TestAccount("101-2", "").LoadTreeColumns(&db, below, {"NA"}, true);
    ASSERT_EQ(CodesOf(below), QStringList({"101-2-1"}));
    // The indentation follows the level in the table and not the depth below the starting code:
    // 101-2-1 is on level 3 and gets four blanks even as the top of this list.
    EXPECT_EQ(below[0].m_texts[1], "    乙一");
}

TEST_F(CodeTableTest, CommonFieldsAndMultipleEdit)
{
    AddCodes({{"101", "现金"}, {"102", "银行"}, {"102-1", "工行"}, {"103", "其他"}});
    CLxDataArray selection;
    selection.Add(TestAccount("101", ""));
    selection.Add(TestAccount("102", ""));
    selection.Add(TestAccount("109", ""));
    TestAccount flags, common;
    TestAccount().GetCommonFields(&db, flags, common, selection);
    // 109 is not in the table, so it is taken out of the selection, and a later edit works on the
    // rows that exist.
    EXPECT_EQ(CodesOf(selection), QStringList({"101", "102"}));
    // 1 marks a field that has the same value in the selected rows. Level, DLF and DLW agree,
    // while codes and names differ and get "0"; for those the common record holds the value of the
    // first row.
    EXPECT_EQ(flags.m_longs, QList<int>({1, 1, 1}));
    EXPECT_EQ(flags.m_texts, QStringList({"0", "0"}));
    EXPECT_EQ(common.Name(), "现金");

    TestAccount values("", "统一");
    // DLF gets a value but its flag stays 0, so the edit must not write it; the result still shows
    // 0.
    values.m_longs[1] = 5;
    TestAccount onlyName;
    onlyName.m_texts = {"0", "1"};
    onlyName.m_longs = {0, 0, 0};
    TestAccount editor;
    ASSERT_TRUE(editor.UpdateSelected(&db, onlyName, values, selection));
    // 102-1 keeps its name: the edit changes the selected rows and does not go down to their
    // children.
    EXPECT_EQ(lxtest::ReadLines(db, "Select RTrim(KNO),RTrim(NA),DLF From Subt Order By KNO"),
              QStringList({"101|统一|0", "102|统一|0", "102-1|工行|0", "103|其他|0"}));
}

TEST_F(CodeTableTest, AMultipleEditWithOneRefusalSavesNothing)
{
    AddCodes({{"101", "现金"}, {"102", "银行"}, {"103", "其他"}});
    CLxDataArray selection;
    selection.Add(TestAccount("101", ""));
    selection.Add(TestAccount("102", ""));
    selection.Add(TestAccount("103", ""));
    // The refused code is the last one selected. If rows were saved one at a time without an undo,
    // 101 and 102 would keep the new name, which the comparison at the end would show.
    TestAccount::RefusedCodes().insert("103");
    const QStringList before = Table();
    TestAccount flags;
    flags.m_texts = {"0", "1"};
    lxtest::UiScript ui;
    ui.ExpectMessage("账户代码 ：“103”不合适！", fw::IDOK);
    TestAccount editor;
    EXPECT_FALSE(Shown(editor, editor.UpdateSelected(&db, flags, TestAccount("", "统一"), selection)));
    EXPECT_EQ(editor.LastMessage(), "账户代码 ：“103”不合适！");
    EXPECT_EQ(Table(), before);
}
