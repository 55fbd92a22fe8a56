// The treasury edition (gkd) as a unit keeps its budget indicators: an
// expenditure indicator document entered in its window and numbered when
// saved, reviewed in the document list, printed and read back, and its
// amount found in the indicator general ledger.
#include "budget/CYsZbChildFrm.h"
#include "budget/CYsZbDoc.h"
#include "budget/CYsZbFormView.h"
#include "budget/CYsZbView.h"
#include "budget/CZbBookDoc.h"
#include "budget/DeptLedgerOpenDialog.h"
#include "budget/IndicatorDocFilterDialog.h"
#include "budget/IndicatorDocListCtrl.h"
#include "core/DatabaseAccess.h"
#include "platform/fw/FrameworkIds.h"
#include "resources/Resource.h"
#include "tests/app/ConfigurationDriver.h"
#include "tests/common/Controls.h"
#include "tests/common/PdfReader.h"
#include "tests/common/PrintFixtures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>

namespace {

class TreasuryConfigurationScenario : public producttest::ConfigurationScenario {
protected:
    TreasuryConfigurationScenario() : ConfigurationScenario(QStringLiteral("国库单位"), QStringLiteral("gkd")) {}

    void SetUp() override
    {
        ConfigurationScenario::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        for (const auto& [code, name] : {std::pair{"320", "一般公共服务"}, {"32001", "人大事务"},
                                         {"3200102", "一般行政管理事务"}, {"801", "行政政法科"}, {"601", "基本支出"},
                                         {"92", "下级"}, {"9201", "一乡"}}) {
            Year()->Execute(QStringLiteral("Insert Into PRG(KNO,Na,UN,Path) Values(?,?,'','')"), dbFailOnError,
                            {QString::fromLatin1(code), QString::fromUtf8(name)});
        }
        Year()->Execute(QStringLiteral("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9134,0,'','财预')"));
        GrantModule(12);
    }
    // The text typed into a cell as the grid's editor hands it over.
    void Type(CYsZbDoc* doc, CYsZbChildFrm* frm, int row, int id, const QString& text)
    {
        CYsZbView* grid = frm->GridView();
        while (doc->GetRowCount() <= row) {
            doc->AddBlankRow();
        }
        grid->RefreshFromDocument();
        const int col = doc->ColumnIndex(id);
        if (col < 0) {
            return;   // a column the form does not show
        }
        frm->SetActiveView(grid);
        grid->SetCurrentCell(row, col, 0, QStringLiteral("TEXT"));
        doc->SetCellText(row, col, QStringLiteral("TEXT"), text);
        grid->OnCellChanged(text, row, col, QStringLiteral("TEXT"));
        grid->LoadCurrentCell();
        grid->bModified = 1;
    }
};

TEST_F(TreasuryConfigurationScenario, AnIndicatorDocumentIsEnteredReviewedPrintedAndFoundInTheLedger)
{
    // A new 支出指标文书（一） from the budget tab's list.
    lxtest::UiScript ui;
    auto* doc = qobject_cast<CYsZbDoc*>(OpenForm(222, 0, ui));
    ASSERT_TRUE(doc);
    auto* frm = qobject_cast<CYsZbChildFrm*>(frame->MDIGetActive());
    ASSERT_TRUE(frm && frm->GridView() && frm->HeaderView());
    auto* words = lxtest::Control<QComboBox>(*frm->HeaderView(), CYsZbFormView::IDC_WORD);
    words->setCurrentIndex(words->findText(QStringLiteral("财预")));
    Q_EMIT words->activated(words->currentIndex());
    lxtest::Control<QComboBox>(*frm->HeaderView(), CYsZbFormView::IDC_SUMMARY)->setEditText(QStringLiteral("年初指标"));
    Type(doc, frm, 0, CYsZbDoc::kDepartmentColumn, QStringLiteral("01"));
    Type(doc, frm, 0, CYsZbDoc::kSubjectColumn, QStringLiteral("200102"));
    Type(doc, frm, 0, CYsZbDoc::kUnitColumn, QStringLiteral("201"));
    Type(doc, frm, 0, CYsZbDoc::kCategoryColumn, QStringLiteral("01"));
    Type(doc, frm, 0, CYsZbDoc::kAmountColumn, QStringLiteral("500"));
    ASSERT_TRUE(ChooseCommand(fw::ID_FILE_SAVE));
    EXPECT_TRUE(ui.Done());
    const QString number = doc->header.DH;
    ASSERT_FALSE(number.isEmpty()) << "the saved document has its processing number";
    EXPECT_EQ(SelectLong(Year(), QStringLiteral("Select Count(*) From YsZb Where DH=? And KNO0='3200102' And MY=500"),
                         {number}),
              1);
    CloseDocuments();

    // Reviewed from the document list's context menu, then opened.
    doc = qobject_cast<CYsZbDoc*>(OpenForm(222, 0, ui, [&](lxtest::UiScript& asked) {
        asked.ExpectDialog(IndicatorDocFilterDialog::IDD, [&](QDialog& d) {
            auto& list = static_cast<IndicatorDocListDialog&>(d);
            list.List()->SelectNumbers({number});
            EXPECT_TRUE(list.List()->IsCommandEnabled(ID_INDICATOR_REVIEW));
            list.List()->OnContextMenu(list.List()->mapToGlobal(QPoint(20, 20)));
            list.List()->SelectNumbers({number});
            list.OnCommand(fw::IDOK);
        });
        asked.ExpectPopupMenu(QStringLiteral("复核"));
    }, true));
    ASSERT_TRUE(doc);
    EXPECT_FALSE(doc->header.OPNO2.trimmed().isEmpty()) << "reviewed";
    EXPECT_TRUE(doc->IsReadOnly());

    // Printed into a PDF and read back.
    const QString pdf = QDir(lxtest::MakeTempDir(QStringLiteral("indicatorpdf"))).filePath(QStringLiteral("doc.pdf"));
    {
        lxtest::PdfPrintHost host(pdf);
        lxtest::UiScript printing;
        lxtest::ExpectPrintDialog(printing, {});
        ASSERT_TRUE(ChooseCommand(fw::ID_FILE_PRINT));
        EXPECT_TRUE(printing.Done());
    }
    const QString printed = lxtest::PdfText(pdf);
    for (const QString& word : {QStringLiteral("500.00"), QStringLiteral("一般行政管理事务"), QStringLiteral("支出指标明细表"),
                                QStringLiteral("复核")}) {
        EXPECT_TRUE(printed.contains(word)) << word.toStdString() << "\n" << printed.toStdString();
    }
    CloseDocuments();

    // 指标总账 of 一般预算支出: the year's total holds the 500.
    auto* ledger = qobject_cast<CZbBookDoc*>(OpenForm(223, 0, ui, [](lxtest::UiScript& asked) {
        asked.ExpectDialog(DeptLedgerOpenDialog::IDD, [](QDialog& d) {
            lxtest::Control<QComboBox>(d, DeptLedgerOpenDialog::IDC_CLASS)->setCurrentIndex(1);
            static_cast<DeptLedgerOpenDialog&>(d).OnCommand(fw::IDOK);
        });
    }));
    ASSERT_TRUE(ledger);
    ASSERT_FALSE(ledger->m_rows.isEmpty());
    EXPECT_EQ(ledger->m_rows.last()[ledger->FindShownColumn(7)], QStringLiteral("    本年合计"));
    EXPECT_DOUBLE_EQ(ledger->m_rows.last()[ledger->FindShownColumn(8)].toDouble(), 500.0);
    CloseDocuments();
    EXPECT_TRUE(ui.Done());
}

} // namespace
