// The rules of codes typed into the indicator grid, run on the document
// alone, with no window: the group a code takes (typed prefix, the row's
// full code, the column, the document's kind), the names, the doubt marks
// and the beep the view is told to give.
#include "budget/CYsZbDoc2.h"
#include "forms/CLxDocTemplate.h"
#include "tests/budget/BudgetModuleYear.h"

#include <memory>

namespace budgettest {
namespace {

// The tests work on a bare document: they type into it with Type, then read the shown cell from
// m_rows, the hidden cells through Hidden and the doubt marks through Mark. Each test builds its
// own document, so text typed in one does not reach another.
class IndicatorCodeRules : public BudgetModuleYear {
protected:
    void SetUp() override
    {
        Open();
        // A fatal assertion in a called function ends only that function, so SetUp has to look for
        // one itself before it writes to the year file.
        if (HasFatalFailure()) {
            return;
        }
        // The first digit of KNO is the group and the rest is the code as typed, so 40101 is code
        // 0101 of group 4. 30101 lies below 301, which keeps 301 from being a lowest level. No row
        // is added for 30102, 40102 or 9999, and the tests use such codes as unknown ones.
        Exec({"INSERT INTO PRG(KNO,Na,UN,Path) VALUES('801','行政政法科','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('301','一般公共服务','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('30101','人大事务','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('401','基金支出','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('40101','文化事业','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9101','机关','','')"});
    }
    // A new expenditure document (template 222) as the template prepares
    // it, without its window.
    std::unique_ptr<CYsZbDoc> NewDocument()
    {
        // Without the template there is nothing to build from; the null result is caught by the
        // ASSERT_NE that follows each call in the tests.
        CLxDocTemplate* t = app.budget->FindTemplate(222);
        if (!t) {
            return nullptr;
        }
        auto doc = std::make_unique<CYsZbDoc2>(Config(), LedgerItems());
        doc->m_nModule = t->m_nModule;
        doc->m_nFlag = 222;
        for (const FormEntry& f : t->m_forms) {
            if (f.nForm == 0) {
                doc->m_formEntry = f;
            }
        }
        doc->m_nLoad = 0;
        // The definition and the column indexes are made before any row is added, and the tests
        // find their cells through ColumnIndex.
        doc->PrepareOpen();
        doc->BuildDefinition();
        doc->UpdateColumnIndexes();
        // The cases below type into rows 0 to 3, so four rows are the least that will do.
        for (int i = 0; i < 4; ++i) {
            doc->AddBlankRow();
        }
        return doc;
    }
    // Stores the text before reporting the change, so OnCodeCellChanged finds it in the row as
    // well as in its argument. It may then rewrite the cell, as when 4-0101 becomes 0101.
    static CYsZbDoc::CodeChange Type(CYsZbDoc& doc, int row, int id, const QString& text)
    {
        const int col = doc.ColumnIndex(id);
        doc.SetCellText(row, col, u"TEXT", text);
        return doc.OnCodeCellChanged(text, row, col);
    }
    // The hidden cells follow the m_nShown shown ones in the same row, so a hidden cell's index is
    // counted from there. A row or cell that does not exist reads as an empty string.
    static QString Hidden(const CYsZbDoc& doc, int row, int cell)
    {
        return doc.m_rows.value(row).value(doc.m_nShown + cell);
    }
    // A row's marks are one string with a character for each column. Outside it the result is a
    // null character, which equals neither 0 nor 1, so a missing mark fails the comparison.
    static QChar Mark(const CYsZbDoc& doc, int row, int col)
    {
        const QString marks = doc.m_rowMarks.value(row);
        return col >= 0 && col < marks.size() ? marks[col] : QChar();
    }
};

// All cases share one document and run in order, and some build on what an earlier one left in the
// same row.
TEST_F(IndicatorCodeRules, EachCodedColumnTakesItsGroupNameAndMark)
{
    auto doc = NewDocument();
    ASSERT_NE(doc, nullptr);
    // The kind supplies the group when neither a prefix nor the row does: 0101 typed into the
    // untouched row 1 has to become 30101.
    ASSERT_EQ(doc->kind, 3);
    const int subject = doc->ColumnIndex(CYsZbDoc::kSubjectColumn);
    const int nameColumn = doc->ColumnIndex(CYsZbDoc::kSubjectNameColumn);
    ASSERT_GE(subject, 0);
    // cell is the text expected to stay in the column once a prefix is taken off, hidden the index
    // handed to Hidden, and value what that hidden cell must hold. Mark 1 stands for a doubtful
    // code and goes with the beep, 0 for an accepted one.
    struct Case {
        const char* what;
        int row;
        int id;
        const char* typed;
        const char* cell;
        int hidden;
        const char* value;
        QChar mark;
        bool beep;
    };
    // The third case needs the first: row 0 already holds 40101, so 0102 without a prefix joins
    // group 4. The resulting 40102 is not in the table, yet it is kept, marked and beeped. In the
    // same way the fifth case clears the doubt that the fourth left in row 2.
    const Case cases[] = {
        {"subject with its group", 0, CYsZbDoc::kSubjectColumn, "4-0101", "0101", CYsZbDoc::kSubjectCodeCell, "40101",
         u'0', false},
        {"subject in the kind's group", 1, CYsZbDoc::kSubjectColumn, "0101", "0101", CYsZbDoc::kSubjectCodeCell,
         "30101", u'0', false},
        {"subject again in the row's group", 0, CYsZbDoc::kSubjectColumn, "0102", "0102", CYsZbDoc::kSubjectCodeCell,
         "40102", u'1', true},
        {"subject not of the lowest level", 2, CYsZbDoc::kSubjectColumn, "3-01", "01", CYsZbDoc::kSubjectColumn - 1,
         "一般公共服务", u'1', true},
        {"emptied subject", 2, CYsZbDoc::kSubjectColumn, "", "", CYsZbDoc::kSubjectCodeCell, "", u'0', false},
        {"unit in group 9", 3, CYsZbDoc::kUnitColumn, "101", "101", CYsZbDoc::kUnitColumn - 1, "机关", u'0', false},
        {"unit not found", 3, CYsZbDoc::kUnitColumn, "999", "999", CYsZbDoc::kUnitColumn - 1, "", u'1', true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int col = doc->ColumnIndex(c.id);
        ASSERT_GE(col, 0);
        const CYsZbDoc::CodeChange change = Type(*doc, c.row, c.id, QString::fromUtf8(c.typed));
        EXPECT_EQ(doc->m_rows[c.row][col], QString::fromUtf8(c.cell));
        EXPECT_EQ(Hidden(*doc, c.row, c.hidden), QString::fromUtf8(c.value));
        EXPECT_EQ(Mark(*doc, c.row, col), c.mark);
        EXPECT_EQ(change.beep, c.beep);
        // The subject's name column follows the subject, with its mark.
        if (c.id == CYsZbDoc::kSubjectColumn && nameColumn >= 0) {
            EXPECT_EQ(change.nameCell, nameColumn);
            // The hidden cell just before the subject's index holds the name, and the shown name
            // column must repeat it, even when it is empty.
            EXPECT_EQ(doc->m_rows[c.row][nameColumn], Hidden(*doc, c.row, CYsZbDoc::kSubjectColumn - 1));
            EXPECT_EQ(Mark(*doc, c.row, nameColumn), c.mark);
        } else {
            EXPECT_EQ(change.nameCell, -1);
        }
    }
    // An amount is no code: nothing changes.
    const CYsZbDoc::CodeChange none = Type(*doc, 1, CYsZbDoc::kAmountColumn, QStringLiteral("5"));
    EXPECT_FALSE(none.beep);
    // Row 1 has held 30101 since the second case, so a 5 wrongly taken for a code would show here.
    EXPECT_EQ(Hidden(*doc, 1, CYsZbDoc::kSubjectCodeCell), QStringLiteral("30101"));
}

TEST_F(IndicatorCodeRules, ThePickerSetsTheCodeAndTheSubjectsFullCode)
{
    auto doc = NewDocument();
    ASSERT_NE(doc, nullptr);
    const int subject = doc->ColumnIndex(CYsZbDoc::kSubjectColumn);
    // The picker passes the group separately, so the code comes without a prefix: group 4 and 0101
    // give 40101.
    doc->SetPickedCode(0, subject, QStringLiteral("0101"), 4);
    EXPECT_EQ(doc->m_rows[0][subject], QStringLiteral("0101"));
    EXPECT_EQ(Hidden(*doc, 0, CYsZbDoc::kSubjectCodeCell), QStringLiteral("40101"));
    // GroupOfCell takes the code by reference and removes a typed prefix from it, which is why a
    // variable is passed and set anew for each call.
    QString code = QStringLiteral("0102");
    EXPECT_EQ(doc->GroupOfCell(0, CYsZbDoc::kSubjectColumn, code), 4) << "the row's group";
    code = QStringLiteral("3-0102");
    // A typed prefix outranks the row: row 0 is still in group 4, but 3- gives group 3.
    EXPECT_EQ(doc->GroupOfCell(0, CYsZbDoc::kSubjectColumn, code), 3);
    EXPECT_EQ(code, QStringLiteral("0102"));
    code = QStringLiteral("01");
    // The unit column has a fixed group, whatever group the row's subject belongs to.
    EXPECT_EQ(doc->GroupOfCell(0, CYsZbDoc::kUnitColumn, code), CYsZbDoc::kUnitGroup);
}

TEST_F(IndicatorCodeRules, TheHeaderTakesItsNumbersAndGeneratedTexts)
{
    auto doc = NewDocument();
    ASSERT_NE(doc, nullptr);
    doc->NumberNewDocument();
    EXPECT_EQ(doc->header.DH.size(), 5);
    // The new number goes into both headers, so it does not count as a difference between them.
    EXPECT_EQ(doc->loadedHeader.DH, doc->header.DH);
    doc->header.WNZ = QStringLiteral("财预");
    doc->SuggestDocumentNumber();
    EXPECT_EQ(doc->header.WNO, 1);
    EXPECT_EQ(doc->numberText, QStringLiteral("1"));
    // No summary, no title; a long one is cut on a character within the width.
    doc->header.Mry.clear();
    doc->header.TP = QStringLiteral("手写标题");
    // A refused title must leave the handwritten one untouched, hence the text set just before.
    EXPECT_FALSE(doc->GenerateTitle());
    EXPECT_EQ(doc->header.TP, QStringLiteral("手写标题"));
    doc->header.Mry = QString(150, QChar(u'预'));
    EXPECT_TRUE(doc->GenerateTitle());
    EXPECT_EQ(doc->header.TP, QString(100, QChar(u'预')));
    // The generated texts are also kept apart from the header, the title in slot 0 and the note in
    // slot 2.
    EXPECT_EQ(doc->generatedTexts[0], doc->header.TP);
    doc->GenerateNote();
    EXPECT_EQ(doc->generatedTexts[2], doc->header.NT);
}

} // namespace
} // namespace budgettest
