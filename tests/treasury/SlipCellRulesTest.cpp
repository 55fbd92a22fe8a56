// The rules of typed cells of the multi-line slip document, run on the
// document alone, with no window: what a code, an account, an amount or a
// head field completes besides itself, the doubt marks, and what the view
// is told to do (beep, totals row, sizes).
#include "tests/treasury/SlipFormFixture.h"

namespace treasurytest {
namespace {

// Each test opens a year in the qkd edition, takes a document from NewDoc, enters text through
// Type or TypeField, and then compares three things: the hidden cells, the doubt marks and the
// flags of the returned CellChange. The expected codes, names and accounts are those of the year
// that OpenSlipYear prepares, so a change to that data shifts the expected values here.
class SlipCellRules : public SlipFormYear {
protected:
    void SetUp() override { OpenSlipYear(QStringLiteral("qkd")); }

    // Returns null when the form did not open, so each test asserts on the pointer before using
    // it. The new slip matters as much as the open form: it gives the head its starting values,
    // which the head field tests then overwrite.
    std::unique_ptr<CBkDoc> NewDoc(int form)
    {
        auto doc = OpenDoc(form);
        if (doc) {
            NewSlip(*doc);
        }
        return doc;
    }
    // The cell's text as the view puts it, then the document's rules.
    static CBkDoc::CellChange Type(CBkDoc& doc, int row, int kind, const QString& text)
    {
        // Blank rows are added until the wanted row exists, so a test may type into row 2 without
        // filling the rows before it by hand.
        while (doc.GetRowCount() <= row) {
            doc.AddBlankRow();
        }
        const int col = doc.FindShownColumn(kind);
        // The text must be in the cell before the rules run, because a rule may rewrite that cell:
        // "4-20101" is stored first and OnCellChanged then leaves "20101" in it.
        doc.SetCellText(row, col, u"TEXT", text);
        return doc.OnCellChanged(text, row, col, QStringLiteral("TEXT"));
    }
    // The head and tail counterpart of Type. The field is looked up by its name, and the tail flag
    // from FindNote picks the area, since the same row and cell numbers can occur in both.
    static CBkDoc::CellChange TypeField(CBkDoc& doc, const QString& name, const QString& text)
    {
        int row = 0;
        int cell = 0;
        int tail = 0;
        EXPECT_TRUE(doc.FindNote(name, row, cell, tail)) << name.toStdString();
        const QString area = tail ? QStringLiteral("FOOT") : QStringLiteral("HEAD");
        doc.SetCellText(row, cell, area, text);
        return doc.OnCellChanged(text, row, cell, area);
    }
    static QChar Mark(const CBkDoc& doc, int row, int kind)
    {
        const QString marks = doc.m_rowMarks.value(row);
        const int col = doc.FindShownColumn(kind);
        // A missing column or mark gives a null QChar, which equals neither '0' (sound) nor '1'
        // (doubtful), so a mark that was never set fails the comparison instead of passing as
        // sound.
        return col >= 0 && col < marks.size() ? marks[col] : QChar();
    }
    static QChar FieldMark(const CBkDoc& doc, const QString& name)
    {
        int row = 0;
        int cell = 0;
        int tail = 0;
        doc.FindNote(name, row, cell, tail);
        // Head and tail marks are separate lists with one string per row. A row without marks
        // yields an empty string, and the size check then returns the null QChar.
        const QString marks = (tail ? doc.m_tailMarks : doc.m_headMarks).value(row);
        return cell < marks.size() ? marks[cell] : QChar();
    }
};

// One typed code and the whole state expected after it. The texts are UTF-8 literals because some
// names are Chinese, so they are converted with fromUtf8 before they are compared.
struct CodeCase {
    const char* what;
    int kind;
    const char* preset;  // the line's account code before the cell is typed
    const char* typed;
    const char* cell;    // the shown cell afterwards
    int hidden;          // the hidden cell checked
    const char* value;   // its value
    const char* account; // the line's account afterwards
    QChar mark;
    bool beep;
};

TEST_F(SlipCellRules, EachKindOfCodeCompletesTheLine)
{
    // The hidden budget code is the group digit followed by the subject. A bare 20101 on a line
    // without an account gives 320101 and account 501; with account 502 already there it gives
    // 420101, and the typed prefix "4-" leads to the same code and sets 502 itself. A subject
    // above the lowest level still gets its code, 3201, but is marked and beeps. An emptied cell
    // counts as sound.
    const CodeCase cases[] = {
        {"subject with its group", CBkDoc::kBudgetSubject, "", "4-20101", "20101", CBkDoc::kBudgetCode, "420101", "502",
         u'0', false},
        {"subject in the general group", CBkDoc::kBudgetSubject, "", "20101", "20101", CBkDoc::kBudgetCode, "320101",
         "501", u'0', false},
        {"subject of a fund account", CBkDoc::kBudgetSubject, "502", "20101", "20101", CBkDoc::kBudgetCode, "420101",
         "502", u'0', false},
        {"subject not of the lowest level", CBkDoc::kBudgetSubject, "", "201", "201", CBkDoc::kBudgetCode, "3201",
         "501", u'1', true},
        {"subject not found", CBkDoc::kBudgetSubject, "", "29999", "29999", CBkDoc::kBudgetName, "", "501", u'1', true},
        {"unit", CBkDoc::kUnit, "", "101", "101", CBkDoc::kUnitName, "甲单位", "", u'0', false},
        {"unit with units below", CBkDoc::kUnit, "", "1", "1", CBkDoc::kUnitCode, "1", "", u'1', true},
        {"unit not found", CBkDoc::kUnit, "", "999", "999", CBkDoc::kUnitName, "", "", u'1', true},
        {"emptied unit", CBkDoc::kUnit, "", "", "", CBkDoc::kUnitName, "", "", u'0', false},
    };
    auto doc = NewDoc(0);
    ASSERT_NE(doc, nullptr);
    // The row counter runs across the cases, so each case gets its own line and cannot inherit the
    // account or the marks of the one before.
    int row = 0;
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        while (doc->GetRowCount() <= row) {
            doc->AddBlankRow();
        }
        // The preset has to be in place before typing, because the subject rule reads the line's
        // account to choose the group.
        doc->Hidden(row, CBkDoc::kAccountCode) = QString::fromUtf8(c.preset);
        const CBkDoc::CellChange change = Type(*doc, row, c.kind, QString::fromUtf8(c.typed));
        EXPECT_EQ(doc->CellOfKind(row, c.kind), QString::fromUtf8(c.cell));
        EXPECT_EQ(doc->HiddenText(row, c.hidden), QString::fromUtf8(c.value));
        EXPECT_EQ(doc->HiddenText(row, CBkDoc::kAccountCode), QString::fromUtf8(c.account));
        EXPECT_EQ(Mark(*doc, row, c.kind), c.mark);
        EXPECT_EQ(change.beep, c.beep);
        // Codes change no amount and no field size, so neither a totals redraw nor a resize may be
        // asked for in any of these cases.
        EXPECT_FALSE(change.totals);
        EXPECT_FALSE(change.resize);
        ++row;
    }
}

// Runs the check from the other side: the subject is typed first and the account afterwards, so
// the account rule has to go back over a cell that was already accepted.
TEST_F(SlipCellRules, AnAccountSetsItsNameAndChecksTheSubjectInItsGroup)
{
    auto doc = NewDoc(0);
    ASSERT_NE(doc, nullptr);
    Type(*doc, 0, CBkDoc::kBudgetSubject, QStringLiteral("20101"));
    // Asserted first so that the later 420101 is known to come from the account and not from
    // typing the subject.
    ASSERT_EQ(doc->HiddenText(0, CBkDoc::kBudgetCode), QStringLiteral("320101"));
    // The fund account moves the subject into group 4, where it exists.
    CBkDoc::CellChange change = Type(*doc, 0, CBkDoc::kAccount, QStringLiteral("502"));
    EXPECT_FALSE(change.beep);
    EXPECT_EQ(doc->HiddenText(0, CBkDoc::kBudgetCode), QStringLiteral("420101"));
    EXPECT_EQ(Mark(*doc, 0, CBkDoc::kAccount), u'0');
    EXPECT_EQ(Mark(*doc, 0, CBkDoc::kBudgetSubject), u'0');
    // In group 4 a subject of group 3 only is doubtful: the beep of the subject.
    Type(*doc, 1, CBkDoc::kBudgetSubject, QStringLiteral("20102"));
    change = Type(*doc, 1, CBkDoc::kAccount, QStringLiteral("502"));
    EXPECT_TRUE(change.beep);
    // The code moves to group 4 even though 420102 does not exist there. The line keeps the
    // doubtful code, and only the mark on the subject tells the user; the account itself stays
    // sound.
    EXPECT_EQ(doc->HiddenText(1, CBkDoc::kBudgetCode), QStringLiteral("420102"));
    EXPECT_EQ(Mark(*doc, 1, CBkDoc::kAccount), u'0');
    EXPECT_EQ(Mark(*doc, 1, CBkDoc::kBudgetSubject), u'1');
    // An account bound to no role is doubtful and has no name.
    change = Type(*doc, 2, CBkDoc::kAccount, QStringLiteral("999"));
    EXPECT_TRUE(change.beep);
    // An unknown account is kept as typed, not dropped, so the user can correct it. The empty name
    // and the mark are what set it apart from a good one.
    EXPECT_EQ(doc->HiddenText(2, CBkDoc::kAccountCode), QStringLiteral("999"));
    EXPECT_EQ(doc->HiddenText(2, CBkDoc::kAccountName), QString());
    EXPECT_EQ(Mark(*doc, 2, CBkDoc::kAccount), u'1');
}

TEST_F(SlipCellRules, AnAmountRedrawsTheTotalsAndASummaryNothing)
{
    auto doc = NewDoc(0);
    ASSERT_NE(doc, nullptr);
    // The amount goes into a line that has neither account nor subject, which shows that the
    // totals flag depends on the column alone.
    CBkDoc::CellChange change = Type(*doc, 0, CBkDoc::kAmount, QStringLiteral("12"));
    EXPECT_TRUE(change.totals);
    EXPECT_FALSE(change.beep);
    change = Type(*doc, 0, CBkDoc::kSummary, QStringLiteral("经费"));
    EXPECT_FALSE(change.totals);
    EXPECT_FALSE(change.beep);
    // Neither entry brings in an account, whereas a subject typed on an empty line would have set
    // 501.
    EXPECT_EQ(doc->HiddenText(0, CBkDoc::kAccountCode), QString());
}

TEST_F(SlipCellRules, HeadFieldsSetTheirNamesMarksAndSizes)
{
    auto doc = NewDoc(0);
    ASSERT_NE(doc, nullptr);
    CBkDoc::CellChange change = TypeField(*doc, QStringLiteral("付款"), QStringLiteral("0009"));
    EXPECT_TRUE(change.beep);
    EXPECT_TRUE(change.resize);
    // NewSlip had already filled in a payer, so an unknown code must also clear the old name;
    // otherwise the form would show the name of one account beside the code of another.
    EXPECT_EQ(doc->payerName, QString());
    EXPECT_EQ(FieldMark(*doc, QStringLiteral("付款")), u'1');
    change = TypeField(*doc, QStringLiteral("付款"), QStringLiteral("0001"));
    EXPECT_FALSE(change.beep);
    EXPECT_EQ(doc->payerName, QStringLiteral("财政"));
    EXPECT_EQ(FieldMark(*doc, QStringLiteral("付款")), u'0');
    change = TypeField(*doc, QStringLiteral("收款"), QStringLiteral("0003"));
    EXPECT_FALSE(change.beep);
    EXPECT_EQ(doc->payeeName, QStringLiteral("乙基本户"));
    change = TypeField(*doc, QStringLiteral("凭证号"), QStringLiteral("7"));
    EXPECT_FALSE(change.beep);
    EXPECT_TRUE(change.resize);
    // The slip number is padded with zeros to five digits in the field itself, so 7 becomes 00007.
    EXPECT_EQ(Note(*doc, QStringLiteral("凭证号")), QStringLiteral("00007"));
}

TEST_F(SlipCellRules, FormEightTakesItsUnitFromTheHeadBeforeTheAccount)
{
    auto doc = NewDoc(8);
    ASSERT_NE(doc, nullptr);
    // Unit 1 has units below it, so it is as doubtful in the head as it is in a line's unit cell.
    CBkDoc::CellChange change = TypeField(*doc, QStringLiteral("单位"), QStringLiteral("1"));
    EXPECT_TRUE(change.beep);
    EXPECT_EQ(FieldMark(*doc, QStringLiteral("单位")), u'1');
    change = TypeField(*doc, QStringLiteral("单位"), QStringLiteral("101"));
    EXPECT_FALSE(change.beep);
    EXPECT_EQ(doc->unitName, QStringLiteral("甲单位"));
    EXPECT_EQ(FieldMark(*doc, QStringLiteral("单位")), u'0');
    // The subject's account comes from the roles after the head is checked:
    // the head's unit is in the header then, and the slip's kind.
    doc->header.KNO4.clear();
    // Both header values are spoiled on purpose. If the subject rule looked up the account without
    // first moving the head into the header, KNO4 would stay empty and Fs would stay -1. Head unit
    // 101 becomes KNO4 9101.
    doc->header.Fs = -1;
    change = Type(*doc, 0, CBkDoc::kBudgetSubject, QStringLiteral("20101"));
    EXPECT_FALSE(change.beep);
    EXPECT_EQ(doc->header.KNO4, QStringLiteral("9101"));
    EXPECT_EQ(doc->header.Fs, 8);
    EXPECT_EQ(doc->HiddenText(0, CBkDoc::kAccountCode), QStringLiteral("501"));
    // The derived account must reach the shown cell as well as the hidden one.
    EXPECT_EQ(doc->CellOfKind(0, CBkDoc::kAccount), QStringLiteral("501"));
}

struct AssistCase {
    const char* what;
    int kind;
    const char* cell;
    bool assist;
};

TEST_F(SlipCellRules, EnterOpensTheAssistOnEntriesNotYetSound)
{
    // The assist opens for a zero amount, an empty or unknown account, a subject that still has
    // lower levels and an unknown unit. An empty summary does not open it, because there is
    // nothing to look up.
    const AssistCase cases[] = {
        {"zero amount", CBkDoc::kAmount, "0", true},
        {"amount", CBkDoc::kAmount, "12", false},
        {"empty account", CBkDoc::kAccount, "", true},
        {"unknown account", CBkDoc::kAccount, "999", true},
        {"account", CBkDoc::kAccount, "501", false},
        {"subject not of the lowest level", CBkDoc::kBudgetSubject, "201", true},
        {"subject", CBkDoc::kBudgetSubject, "20101", false},
        {"unit", CBkDoc::kUnit, "101", false},
        {"unit not found", CBkDoc::kUnit, "999", true},
        {"summary", CBkDoc::kSummary, "", false},
    };
    auto doc = NewDoc(0);
    ASSERT_NE(doc, nullptr);
    int row = 0;
    for (const AssistCase& c : cases) {
        SCOPED_TRACE(c.what);
        while (doc->GetRowCount() <= row) {
            doc->AddBlankRow();
        }
        const int col = doc->FindShownColumn(c.kind);
        // Written straight into the grid without OnCellChanged, so NeedsAssist has to judge the
        // text itself and cannot lean on marks left by typing.
        doc->m_rows[row][col] = QString::fromUtf8(c.cell);
        EXPECT_EQ(doc->NeedsAssist(row, col, QStringLiteral("TEXT")), c.assist);
        ++row;
    }
    // A subject typed with its group is split on Enter: the cell keeps the
    // code, the hidden code takes the group.
    const int col = doc->FindShownColumn(CBkDoc::kBudgetSubject);
    // Row 0 is reused, and only its subject cell matters now. The call is not a pure query: it
    // rewrites the cell and fills the hidden code as it checks.
    doc->m_rows[0][col] = QStringLiteral("4-20101");
    EXPECT_FALSE(doc->NeedsAssist(0, col, QStringLiteral("TEXT")));
    EXPECT_EQ(doc->m_rows[0][col], QStringLiteral("20101"));
    EXPECT_EQ(doc->HiddenText(0, CBkDoc::kBudgetCode), QStringLiteral("420101"));
    // The picker of a subject starts from its group.
    doc->m_rows[1][col] = QStringLiteral("4-201");
    // With the hidden code cleared, group 4 can only come from the typed prefix "4-". AssistGroup
    // returns the group, hands back 201 through its last argument and strips the prefix from the
    // cell.
    doc->Hidden(1, CBkDoc::kBudgetCode).clear();
    QString code;
    EXPECT_EQ(doc->AssistGroup(CBkDoc::kBudgetSubject, 1, col, code), 4);
    EXPECT_EQ(code, QStringLiteral("201"));
    EXPECT_EQ(doc->m_rows[1][col], QStringLiteral("201"));
}

TEST_F(SlipCellRules, TheListChoosesANewSlipOneSlipOrNone)
{
    auto doc = NewDoc(0);
    ASSERT_NE(doc, nullptr);
    // Units are filled in beforehand so that the check below can see the choice of a new slip
    // empty them.
    doc->units = {QStringLiteral("9101")};
    doc->unitIndex = 0;
    // The result is true only for the entry that equals the text for a new slip, which also sets
    // m_nLoad to 0.
    EXPECT_TRUE(doc->ChooseSlip({QStringLiteral("新单")}, QStringLiteral("新单")));
    EXPECT_EQ(doc->m_nLoad, 0);
    EXPECT_TRUE(doc->units.isEmpty());
    // The list's text carries a trailing blank, which must not end up in the number to load.
    EXPECT_FALSE(doc->ChooseSlip({QStringLiteral("00003 ")}, QStringLiteral("新单")));
    EXPECT_EQ(doc->slipToLoad, QStringLiteral("00003"));
    // Two selected slips count as none: the number left by the previous call is cleared, so a
    // stale slip is not loaded.
    EXPECT_FALSE(doc->ChooseSlip({QStringLiteral("00001"), QStringLiteral("00002")}, QStringLiteral("新单")));
    EXPECT_EQ(doc->m_nLoad, 1);
    EXPECT_EQ(doc->slipToLoad, QString());
    // The unit steps stop at either end.
    doc->units = {QStringLiteral("9101"), QStringLiteral("9102")};
    doc->unitIndex = 0;
    // StepUnit reports whether the index moved. With two units, stepping back from 0 and forward
    // from 1 both return false and leave the index alone.
    EXPECT_FALSE(doc->StepUnit(-1));
    EXPECT_TRUE(doc->StepUnit(1));
    EXPECT_EQ(doc->unitIndex, 1);
    EXPECT_FALSE(doc->StepUnit(1));
    EXPECT_EQ(doc->unitIndex, 1);
}

} // namespace
} // namespace treasurytest
