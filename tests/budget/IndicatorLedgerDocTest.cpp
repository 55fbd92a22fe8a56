// The indicator ledgers as windows: opened from the module's list of forms
// through dialog 926, their columns, head fields and indented rows, the
// stored query texts, and the ledgers of documents saved through the store.
#include "budget/CZbBookDoc0.h"
#include "budget/IndicatorStore.h"
#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "fiscal/TreasuryEdition.h"
#include "tests/budget/LedgerWindowYear.h"

#include <gmock/gmock.h>

#include <memory>
#include <tuple>
#include <vector>

namespace budgettest {
namespace {

using ::testing::ElementsAre;

class IndicatorLedgerDocs : public LedgerWindowYear {};

// Follows one ledger from the list down to its cells. 1234567.5 is received and 600 + 100 = 700
// allocated, so the three headers and the year total show 1234567.5 - 700 = 1233867.5 as still to
// allocate.
TEST_F(IndicatorLedgerDocs, TheGeneralLedgerOpensFromTheListWithIndentedRowsAndPlainAmounts)
{
    Put(QStringLiteral("00001"), 11, QStringLiteral("3200102"), QStringLiteral("801"), QStringLiteral("91"), 1234567.5, 1);
    Put(QStringLiteral("00002"), 10, QStringLiteral("3200102"), QStringLiteral("801"), QStringLiteral("9201"), 600, 2);
    Put(QStringLiteral("00002"), 10, QStringLiteral("3200102"), QStringLiteral("801"), QStringLiteral("9201"), 100, 2);
    // The braces hold the dialog entries: class by its position in the list, subject without the
    // group digit, department by position, and the box for including distributions. Position 1
    // ends up as group 3, so the subjects stored as 320… belong to this ledger.
    CZbBookDoc* doc = OpenLedger(223, {1, "", 0, false});
    ASSERT_TRUE(doc);
    ASSERT_TRUE(qobject_cast<CZbBookDoc0*>(doc));
    EXPECT_EQ(doc->m_definition.sFna, QStringLiteral("指标总账"));
    EXPECT_EQ(doc->m_nShown, 14);
    QStringList captions;
    for (int i = 0; i < doc->m_nShown; ++i) {
        captions << Caption(doc, i);
    }
    EXPECT_THAT(captions, ElementsAre("代码", "名称", "月", "日", "单号", "文号", "摘要", "已分本级", "已分上级", "已分合计",
                                      "本级待分", "上级待分", "待分合计", "指标合计"));
    // Headers carry the subtotal columns, detail rows only their own; a
    // second-level header's code after one blank and name after two, the
    // units under it after four; zero is an empty cell, no separators.
    EXPECT_THAT(Rows(doc),
                ElementsAre("20|一般公共服务|||||||700|700||1233867.5|1233867.5|1234567.5",
                            " 2001|  人大事务|||||||700|700||1233867.5|1233867.5|1234567.5",
                            "  200102|    一般行政管理事务|||||||700|700||1233867.5|1233867.5|1234567.5",
                            "|      本级|03|15|00001|财预1|下达|||||1234567.5||",
                            "|      一乡|03|15|00002|财预2|下达||600|||-600||",
                            "||03|15|00002||下达||100|||-100||",
                            "||||||    本年合计||700|700||1233867.5|1233867.5|1234567.5"));
    CZbBookView* view = ViewOf(doc);
    ASSERT_TRUE(view);
    EXPECT_EQ(Head(view, QStringLiteral("科目")), QStringLiteral("类别：一般预算支出"));
    EXPECT_EQ(Head(view, QStringLiteral("部门")), QString());
    EXPECT_EQ(Head(view, QStringLiteral("页码")), QStringLiteral("?"));
    // Both amount groups side by side: a spanning title over 本级, 上级, 合计.
    QStringList blocks;
    for (const FormHeaderBlock& b : doc->m_definition.m_headerBlocks) {
        if (b.nCol1 != b.nCol2) {
            blocks << QStringLiteral("%1-%2:%3").arg(b.nCol1).arg(b.nCol2).arg(b.sWords);
        }
    }
    EXPECT_THAT(blocks, ElementsAre("8-10:已      分      指      标", "11-13:待      分      指      标"));
}

TEST_F(IndicatorLedgerDocs, OneShownAllocatedColumnGetsAPlainTwoRowBlock)
{
    CZbBookDoc0 doc(Config(), LedgerItems());
    doc.m_nFlag = 223;
    doc.InitQueryParameters();
    FormDefinition def;
    doc.MakeDefaultFormHeader(def);
    doc.MakeDefaultColumns(def);
    for (FormColumn& c : def.m_columns) {
        if (c.ColumnId() == 8 || c.ColumnId() == 10 || c.ColumnId() == 12) {
            // Lowering nType by 100 takes a column out of view while the others keep their ids.
            // Ids 9, 11, 13 and 14 then move up to the shown positions 8 to 11, and the block
            // coordinates below count those positions, not ids.
            c.nType -= 100;
        }
    }
    // Comes after the columns are hidden, because the blocks are computed from the columns still
    // shown.
    doc.MakeDefaultHeaderBlocks(def);
    QStringList blocks;
    for (const FormHeaderBlock& b : def.m_headerBlocks) {
        blocks << QStringLiteral("%1,%2-%3,%4:%5").arg(b.nCol1).arg(b.nRow1).arg(b.nCol2).arg(b.nRow2).arg(b.sWords);
    }
    // 已分上级 alone stands over both header rows; 本级待分 and 待分合计
    // still share their title.
    EXPECT_TRUE(blocks.contains(QStringLiteral("8,1-8,2:已分上级"))) << blocks.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(blocks.contains(QStringLiteral("9,1-10,1:待    分    指    标"))) << blocks.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(blocks.contains(QStringLiteral("9,2-9,2:本级")));
    EXPECT_TRUE(blocks.contains(QStringLiteral("10,2-10,2:合计")));
    EXPECT_TRUE(blocks.contains(QStringLiteral("11,1-11,2:指标合计")));
}

TEST_F(IndicatorLedgerDocs, QueryTextsOfTheWrongLengthGiveTheDefaultsAndAMissingNumberReadsZero)
{
    // One text fewer and one more than the ten a ledger keeps: the whole list is dropped, so no 7
    // gets through to a member.
    for (int count : {9, 11}) {
        SCOPED_TRACE(count);
        CZbBookDoc doc(Config(), LedgerItems());
        doc.m_nFlag = 224;
        doc.QueryTexts() = QStringList(count, QStringLiteral("7"));
        doc.InitQueryParameters();
        EXPECT_EQ(doc.QueryTexts(), (QStringList{"0", "", "", "", "", "1", "0", "0", "1", "1"}));
        EXPECT_EQ(doc.nGroup, 0);
        EXPECT_EQ(doc.nOption, 0);
        // nKind follows from the flag and not from the texts: 224 - 223 = 1, and 225 gives 2
        // further down.
        EXPECT_EQ(doc.nKind, 1);
        EXPECT_EQ(doc.nKindFlags[0], 1);
        EXPECT_EQ(doc.nSourceFlags[1], 1);
    }
    CZbBookDoc doc(Config(), LedgerItems());
    doc.m_nFlag = 225;
    // Ten entries, so the list is read by position: group, department, subject, option, unit,
    // three kind flags, two source flags. An empty text or a non-number such as the x for
    // nKindFlags[2] becomes 0; it does not fall back to the default, which is 1 for nKindFlags[0].
    doc.QueryTexts() = QStringList{"4", "801", "420", "", "9201", "", "1", "x", "0", ""};
    doc.InitQueryParameters();
    EXPECT_EQ(doc.nGroup, 4);
    EXPECT_EQ(doc.sDepartment, QStringLiteral("801"));
    EXPECT_EQ(doc.sSubject, QStringLiteral("420"));
    EXPECT_EQ(doc.nOption, 0);
    EXPECT_EQ(doc.sUnit, QStringLiteral("9201"));
    EXPECT_EQ(doc.nKindFlags[0], 0);
    EXPECT_EQ(doc.nKindFlags[1], 1);
    EXPECT_EQ(doc.nKindFlags[2], 0);
    EXPECT_EQ(doc.nSourceFlags[1], 0);
    EXPECT_EQ(doc.nKind, 2);
}

// Without a subject the head names the class; with one it shows code and name, the leading group
// digit cut off, so 32001 reads (2001). Groups without a class, here -1 and 5, and codes that are
// not found, here 3999 and 899, give empty texts.
TEST_F(IndicatorLedgerDocs, HeadTextsFollowGroupSubjectAndDepartment)
{
    const struct {
        int group;
        const char* subject;
        const char* department;
        const char* subjectHead;
        const char* departmentHead;
    } cases[] = {
        {-1, "", "", "", ""},
        {3, "", "", "类别：一般预算支出", ""},
        {4, "", "802", "类别：基金预算支出", "部门：教育科"},
        {5, "", "", "", ""},
        {3, "32001", "801", "科目：(2001)人大事务", "部门：行政政法科"},
        {3, "3999", "899", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subjectHead);
        CZbBookDoc doc(Config(), LedgerItems());
        doc.m_pDatabase = &db;
        doc.nGroup = c.group;
        doc.sSubject = QString::fromUtf8(c.subject);
        doc.sDepartment = QString::fromUtf8(c.department);
        doc.UpdateHeadTexts();
        EXPECT_EQ(doc.sSubjectHead, QString::fromUtf8(c.subjectHead));
        EXPECT_EQ(doc.sUnitHead, QString::fromUtf8(c.departmentHead));
    }
}

TEST_F(IndicatorLedgerDocs, UnknownCodesOrAGroupOutsideTheBudgetGiveTheYearTotalAndWriteNothing)
{
    Put(QStringLiteral("00001"), 11, QStringLiteral("3200102"), QStringLiteral("801"), QStringLiteral("91"), 10, 1);
    const struct {
        int kind;
        int group;
        const char* subject;
        const char* department;
    } cases[] = {{0, 3, "3999", ""}, {1, 3, "", "899"}, {2, 7, "", ""}, {0, 9, "'", "8'*"}};
    std::vector<std::unique_ptr<CZbBookDoc>> docs;
    for (const auto& c : cases) {
        docs.emplace_back(c.kind == 0 ? new CZbBookDoc0(Config(), LedgerItems()) : new CZbBookDoc(Config(), LedgerItems()));
        CZbBookDoc* doc = docs.back().get();
        doc->m_pDatabase = &db;
        doc->m_nFlag = 223 + c.kind;
        // Has to run before the filters are assigned: it refills the members from the query texts
        // and would otherwise overwrite group, subject and department.
        doc->InitQueryParameters();
        doc->nGroup = c.group;
        doc->sSubject = QString::fromUtf8(c.subject);
        doc->sDepartment = QString::fromUtf8(c.department);
        // The first open stores the form's layout; the ledger itself writes nothing.
        doc->BuildDefinition();
    }
    // Taken after every BuildDefinition and before the first LoadRows, so that the stored layouts
    // do not count as a change. This is why the documents are kept in a list and loaded in a
    // second loop.
    const QByteArray before = FileBytes();
    for (const std::unique_ptr<CZbBookDoc>& doc : docs) {
        SCOPED_TRACE(doc->nGroup);
        doc->LoadRows();
        ASSERT_EQ(doc->GetRowCount(), 1);
        EXPECT_EQ(doc->m_rows[0][doc->FindShownColumn(7)], QStringLiteral("    本年合计"));
        // Ids up to 7 are text columns and the amounts start at 8. A zero amount is an empty cell,
        // so a total without matching rows shows nothing in them.
        for (int id = 8; id <= doc->nFixedColumns; ++id) {
            EXPECT_EQ(doc->m_rows[0][doc->FindShownColumn(id)], QString()) << id;
        }
    }
    EXPECT_EQ(FileBytes(), before);
}

TEST_F(IndicatorLedgerDocs, ThePendingLedgersAddNoSwitchToTheContextMenu)
{
    Put(QStringLiteral("00001"), 22, QStringLiteral("3200102"), QStringLiteral("801"), QStringLiteral("91"), 80, 1);
    Put(QStringLiteral("00002"), 20, QStringLiteral("3200102"), QStringLiteral("801"), QStringLiteral("9202"), 30, 2);
    CZbBookDoc* doc = OpenLedger(225, {1, "", 0, false});
    ASSERT_TRUE(doc);
    CZbBookView* view = ViewOf(doc);
    ASSERT_TRUE(view);
    // Three subject headers, the kind 22 row and the year total. The kind 20 row would be a sixth,
    // but the distribution box is off.
    EXPECT_EQ(doc->GetRowCount(), 5);
    for (const fw::PopupMenuItem& item : view->MakeContextMenuRequest(QPoint(5, 5)).items) {
        EXPECT_NE(item.id, CZbBookView::kHideMatched);
        EXPECT_NE(item.id, CZbBookView::kIncludeSlips);
        EXPECT_NE(item.id, CZbBookView::kIncludeVouchers);
    }
}

TEST_F(IndicatorLedgerDocs, TheQueryIsKeptAtCloseAndProposedAtTheNextOpen)
{
    // Class position 2 gives group 4, whose digit goes in front of the subject: 20 becomes 420.
    // Department position 1 is 801, and the ticked box sets nOption to 1.
    CZbBookDoc* doc = OpenLedger(224, {2, "20", 1, true});
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->nGroup, 4);
    EXPECT_EQ(doc->sSubject, QStringLiteral("420"));
    EXPECT_EQ(doc->sDepartment, QStringLiteral("801"));
    EXPECT_EQ(doc->nOption, 1);
    app.CloseAllDocuments(true);
    Flush();
    // The callback works on the open dialog, where the subject is 20 again without its group
    // digit. Cancelling opens no document, hence the null pointer expected below.
    CZbBookDoc* again = OpenFromList(224, IndicatorLedgerQueryDialog::IDD, [](QDialog& d) {
        EXPECT_EQ(lxtest::Control<QComboBox>(d, IndicatorLedgerQueryDialog::IDC_CLASS)->currentText(), QStringLiteral("基金预算支出"));
        EXPECT_EQ(lxtest::Control<QLineEdit>(d, IndicatorLedgerQueryDialog::IDC_SUBJECT)->text(), QStringLiteral("20"));
        EXPECT_TRUE(lxtest::Control<QCheckBox>(d, IndicatorLedgerQueryDialog::IDC_INCLUDE_DISTRIBUTION)->isChecked());
        static_cast<IndicatorLedgerQueryDialog&>(d).OnCommand(fw::IDCANCEL);
    });
    EXPECT_EQ(again, nullptr);
}

// Saves four documents through the store and compares the total row of each ledger with sums taken
// straight from YsZb, so the loading code is held against the stored amounts.
TEST_F(IndicatorLedgerDocs, TheThreeLedgersOfSavedDocumentsAgreeWithTheStoredRows)
{
    // Saves one document. The header h carries number, kind and department; each tuple is one row
    // with its subject, the subject the amount is taken from, the unit and the amount. source is
    // the number of the document allocated from, or empty.
    const auto save = [&](const char* dh, int kind, int docClass, const QString& source,
                          std::initializer_list<std::tuple<const char*, const char*, const char*, double>> lines) {
        IndicatorRow h;
        h.T = QStringLiteral("20160410");
        h.TT = QStringLiteral("04");
        h.DH = QString::fromLatin1(dh);
        h.DM = source;
        h.WNZ = QStringLiteral("财预");
        h.WNO = QString::fromLatin1(dh).toInt();
        h.Mry = QStringLiteral("指标");
        h.LB = kind;
        h.OP = 1;
        h.OPNO0 = QStringLiteral("102");
        h.KNO0 = QStringLiteral("3");
        h.KNO1 = QStringLiteral("801");
        IndicatorRowArray rows;
        for (const auto& [subject, from, unit, amount] : lines) {
            IndicatorRow r;
            r.DM = source;
            r.Mry = h.Mry;
            r.OP = 1;
            r.KNO0 = QString::fromLatin1(subject);
            r.DK = QString::fromLatin1(from);
            r.KNO1 = QStringLiteral("801");
            r.KNO2 = QStringLiteral("601");
            r.KNO4 = QString::fromLatin1(unit);
            r.MY = amount;
            rows << r;
        }
        ASSERT_TRUE(h.SaveIndicatorDocument(&db, Config().Policies().roles, docClass, false, h.DH, rows));
    };
    // Saved first, as 00002 and 00003 name it as their source. Together they take 600 + 150 + 40 =
    // 790 of its 1000.
    save("00001", 11, IndicatorClass::Superior, QString(), {{"3200102", "3200102", "91", 1000}});
    save("00002", 10, IndicatorClass::Expenditure, QStringLiteral("00001"),
         {{"3200102", "3200102", "9201", 600}, {"3200102", "3200102", "9202", 150}});
    // Booked on 3200103 but taken from 3200102. Both codes lie below 32001, so a filter on that
    // code covers either side.
    save("00003", 10, IndicatorClass::Expenditure, QStringLiteral("00001"), {{"3200103", "3200102", "9201", 40}});
    save("00004", 22, IndicatorClass::Reserve, QString(), {{"3200103", "3200103", "91", 80}});
    // Amounts of the stored rows below 32001, by condition.
    const auto sum = [&](const char* where) {
        const Condition below = Condition::Equals(QStringLiteral("Jc"), QStringLiteral("0")) &&
                                Condition::BeginsWith(QStringLiteral("KNO0"), QStringLiteral("32001"));
        // Sum over no rows is Null, which the iif turns into 0. The condition is appended with
        // And, which binds tighter than Or, so a caller that lists kinds with Or must bring its
        // own parentheses.
        return SelectDouble(&db, QStringLiteral("Select iif(Count(*)>0,Sum(MY),0) From YsZb ") + below.Where() +
                                     QStringLiteral(" And ") + QString::fromLatin1(where));
    };
    const auto total = [](const CZbBookDoc* doc, int id) {
        return doc->m_rows.last()[doc->FindShownColumn(id)].toDouble();
    };

    CZbBookDoc* general = OpenLedger(223, {1, "2001", 0, false});
    ASSERT_TRUE(general);
    EXPECT_EQ(general->m_rows.last()[general->FindShownColumn(7)], QStringLiteral("    本年合计"));
    EXPECT_DOUBLE_EQ(total(general, 8), sum("(LB='00' Or LB='20')"));
    EXPECT_DOUBLE_EQ(total(general, 9), sum("LB='10'"));
    // Still to allocate at 本级 is kinds 21 and 22 less kind 20; the next line does the same for 上级
    // with kind 11 less kind 10.
    EXPECT_DOUBLE_EQ(total(general, 11), sum("(LB='21' Or LB='22')") - sum("LB='20'"));
    EXPECT_DOUBLE_EQ(total(general, 12), sum("LB='11'") - sum("LB='10'"));
    EXPECT_DOUBLE_EQ(total(general, 14), sum("(LB='00' Or LB='11' Or LB='21' Or LB='22')"));
    app.CloseAllDocuments(true);
    Flush();

    // The last value ticks the distribution box; without it the ledger leaves out the kind 10 rows
    // and column 9 would stay empty.
    CZbBookDoc* superior = OpenLedger(224, {1, "2001", 0, true});
    ASSERT_TRUE(superior);
    EXPECT_DOUBLE_EQ(total(superior, 8), sum("LB='11' And OP<>'9'"));
    EXPECT_DOUBLE_EQ(total(superior, 9), sum("LB='10'"));
    EXPECT_DOUBLE_EQ(total(superior, 10), sum("LB='11' And OP<>'9'") - sum("LB='10'"));
    // A fixed figure beside the comparisons, since two empty results would also agree with each
    // other.
    EXPECT_EQ(total(superior, 9), 790.0);
    app.CloseAllDocuments(true);
    Flush();

    CZbBookDoc* pending = OpenLedger(225, {1, "2001", 0, false});
    ASSERT_TRUE(pending);
    EXPECT_DOUBLE_EQ(total(pending, 8), sum("LB='22' And OP<>'9'"));
    EXPECT_EQ(total(pending, 8), 80.0);
    CZbBookView* view = ViewOf(pending);
    ASSERT_TRUE(view);
    EXPECT_EQ(Head(view, QStringLiteral("科目")), QStringLiteral("科目：(2001)人大事务"));
}

} // namespace
} // namespace budgettest
