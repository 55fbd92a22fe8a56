#pragma once
// The department budget tables in the budget module's window: a table
// defined with a formula column, opened from the module's list through
// the open dialog for a unit, cells typed as a user types them.
#include "budget/CBmYsDoc.h"
#include "budget/CBmYsView.h"
#include "budget/DeptBudgetDialogs.h"
#include "budget/DeptBudgetRow.h"
#include "core/Condition.h"
#include "core/SortOrder.h"
#include "tests/budget/LedgerWindowYear.h"

namespace budgettest {

class DeptBudgetTableWindow : public LedgerWindowYear {
protected:
    void SetUp() override
    {
        LedgerWindowYear::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // Units: 下级 (92) with 一乡 (9201) and 二乡 (9202); subjects 320,
        // 32001 and its leaves 3200102 and 3200103 (LedgerWindowYear).
        Exec({"INSERT INTO PWR(OPNO,PWR) VALUES('102','1271')"});
        COperEnv& env = app.GetOperEnv();
        ASSERT_TRUE(env.Open(path, QStringLiteral("102"), false, app.edition));
        env.SetOperator(QStringLiteral("102"), QStringLiteral("会计"));
        env.LoadRights();
        env.Close();
    }
    void TearDown() override
    {
        qDeleteAll(made);
        LedgerWindowYear::TearDown();
    }

    // Table 1 for the unit: three shown number columns, the third computed
    // from the first two by the formula given.
    CBmYsDoc* Table(const QString& unit, const QString& formula = QStringLiteral("#c3+#c4"))
    {
        auto* doc = new CBmYsDoc(Config(), LedgerItems());
        made.append(doc);
        doc->m_nFlag = CBmYsDoc::kTemplate;
        doc->m_nModule = 12;
        doc->m_formEntry.nForm = 1;
        doc->PrepareOpen();
        doc->QueryTexts() = QStringList{unit, QStringLiteral("0")};
        doc->InitQueryParameters();
        doc->BuildDefinition();
        QList<FormColumn>& columns = doc->m_definition.m_columns;
        columns[5].nType = 100;
        columns[6].nType = 100;
        columns[7].nType = 100;
        columns[7].sFormula = QStringLiteral("数值2/NUMBER/RIGHT/2/0/") + formula;
        doc->m_definition.SaveForm();
        doc->BuildDefinition();
        doc->LoadRows();
        return doc;
    }
    // Units 9201 and 9202 each store one row of 3200102 (1 and 2) in their
    // table 1; false when a save was refused.
    bool SaveTwoUnitTables()
    {
        for (const char* unit : {"9201", "9202"}) {
            CBmYsDoc* doc = Table(QString::fromLatin1(unit));
            Fill(doc, 0, QStringLiteral("3200102"), QStringLiteral("1"), QStringLiteral("2"), QString());
            if (!doc->SaveData(0)) {
                return false;
            }
        }
        return true;
    }
    static void Fill(CBmYsDoc* doc, int row, const QString& key, const QString& a, const QString& b, const QString& c)
    {
        while (doc->GetRowCount() <= row) {
            doc->AddBlankRow();
        }
        doc->SetRowKey(row, key);
        doc->m_rows[row][0] = key.mid(1);
        doc->m_rows[row][2] = a;
        doc->m_rows[row][3] = b;
        doc->m_rows[row][4] = c;
    }
    QStringList Stored()
    {
        DeptBudgetRowArray rows;
        DeptBudgetRow().LoadRows(false, Condition::Equals(QStringLiteral("nFlag"), 235),
                                 SortOrder::ByColumns({QStringLiteral("DNO"), QStringLiteral("nr")}), rows, &db);
        QStringList out;
        for (const DeptBudgetRow& r : rows) {
            out << QStringLiteral("%1|%2|%3|%4|%5").arg(r.m_unit, r.m_texts[0]).arg(r.m_values[0]).arg(r.m_values[1]).arg(r.m_values[2]);
        }
        return out;
    }

    QList<CBmYsDoc*> made;
};

// A table of the unit opened from the module's list through the open
// dialog, with the view of its window.
class DeptBudgetEntryWindow : public DeptBudgetTableWindow {
protected:
    void SetUp() override
    {
        DeptBudgetTableWindow::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        Exec({"INSERT INTO PRG(KNO,Na,UN,Path) VALUES('410','基金支出','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('4100101','文化事业','','')"});
        Table(QStringLiteral("9201"));
        Exec({"UPDATE LxFormList SET nOpen=1 WHERE nFlag=235 AND nForm=1"});
    }
    // The table of the unit (its code without the group digit); the open
    // may show that many messages (a failed check).
    bool OpenTable(const char* unit, int messages = 0)
    {
        const QString code = QString::fromLatin1(unit);
        doc = qobject_cast<CBmYsDoc*>(OpenFormFromList(
            CBmYsDoc::kTemplate, OpenDeptBudgetDialog::IDD,
            [code](QDialog& d) {
                lxtest::Edit(d, OpenDeptBudgetDialog::IDC_CODE)->setText(code);
                lxtest::Click(d, fw::IDOK);
            },
            messages));
        view = doc ? qobject_cast<CBmYsView*>(doc->Views().value(0)) : nullptr;
        return view != nullptr;
    }
    void Type(int row, int col, const QString& text)
    {
        while (doc->GetRowCount() <= row) {
            doc->AddBlankRow();
        }
        view->RefreshFromDocument();
        view->SetCurrentCell(row, col, 0, QStringLiteral("TEXT"));
        doc->SetCellText(row, col, QStringLiteral("TEXT"), text);
        view->OnCellChanged(text, row, col, QStringLiteral("TEXT"));
        view->LoadCurrentCell();
    }
    void Select(int row0, int col0, int row1, int col1)
    {
        view->Cursor().SetAnchorCell(row0, col0, QStringLiteral("TEXT"));
        view->Cursor().SetCell(row1, col1, QStringLiteral("TEXT"));
    }
    QChar Flag(int row, int col) const
    {
        const QString marks = doc->m_rowMarks.value(row);
        return col < marks.size() ? marks[col] : QChar();
    }

    CBmYsDoc* doc = nullptr;
    CBmYsView* view = nullptr;
};

} // namespace budgettest
