// The treasury edition (gkd) as a unit keeps its budget indicators: an
// expenditure indicator document entered in its window and numbered when
// saved, reviewed in the document list, printed and read back, and its
// amount found in the indicator general ledger.
#include "budget/CYsZbChildFrm.h"
#include "budget/CYsZbDoc.h"
#include "budget/CYsZbFormView.h"
#include "budget/CYsZbView.h"
#include "budget/CZbBookDoc.h"
#include "budget/IndicatorDocFilterDialog.h"
#include "budget/IndicatorDocListCtrl.h"
#include "budget/IndicatorLedgerQueryDialog.h"
#include "core/DatabaseAccess.h"
#include "core/ParamCodes.h"
#include "core/SystemFolders.h"
#include "platform/fw/FrameworkIds.h"
#include "resources/Resource.h"
#include "tests/app/ConfigurationDriver.h"
#include "tests/common/Controls.h"
#include "tests/common/ParamRows.h"
#include "tests/common/PdfReader.h"
#include "tests/common/PrintFixtures.h"
#include "tests/common/UiTestHelpers.h"
#include "ui/ShellFolderTree.h"
#include "vouchers/VoucherDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTreeWidgetItem>

namespace {

// The fixture opens the gkd configuration on a year file and seeds the codes that the indicator
// document needs; the other helpers add what the income tests need on top. The first test carries
// one document number through saving, review, printing and the ledger. The other two send a lower
// unit's income out through the summary dialog, and one of them loads it into a second year file.
// Dialogs, menus and messages are queued in a UiScript before the command that raises them, and
// Done() then tells whether the queue was used up.
class TreasuryConfigurationScenario : public producttest::ConfigurationScenario {
protected:
    TreasuryConfigurationScenario() : ConfigurationScenario(QStringLiteral("国库单位"), QStringLiteral("gkd")) {}

    void SetUp() override
    {
        ConfigurationScenario::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so it has to be asked
        // about here before Year() is used.
        if (HasFatalFailure()) {
            return;
        }
        // The codes nest by prefix: 3200102 lies under 32001, which lies under 320, and 9201 lies
        // under 92. The first entry alone names std::pair, which fixes the element type for the
        // rest.
        for (const auto& [code, name] : {std::pair{"320", "一般公共服务"}, {"32001", "人大事务"},
                                         {"3200102", "一般行政管理事务"}, {"801", "行政政法科"}, {"601", "基本支出"},
                                         {"92", "下级"}, {"9201", "一乡"}}) {
            Year()->Execute(QStringLiteral("Insert Into PRG(KNO,Na,UN,Path) Values(?,?,'','')"), dbFailOnError,
                            {QString::fromLatin1(code), QString::fromUtf8(name)});
        }
        // The first test looks this word up in the header's word list; without it findText gives
        // -1 and no word would be chosen.
        lxtest::PutParam(Year(), ParamCode::NumberWords, 0, QString(), QStringLiteral("财预"));
        GrantModule(12);
    }
    void Account(const QString& code, const QString& name, const QString& k4)
    {
        // K0 to K3 stay empty; only K4 differs between callers.
        Year()->Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,FZ,DLF,K0,K1,K2,K3,K4) "
                                       "Values(?,?,1,'a','0',1,'','','','',?)"),
                        dbFailOnError, {code, name, k4});
    }
    // Income accounts (kept by unit or not), the accounts with the lower
    // and the higher units, each bound to its key-subject role.
    void Roles(bool byUnit)
    {
        // The 9 is the leading digit of the unit codes, such as 9201. The upper unit's file passes
        // true because its income rows carry a unit in KNO4; the lower unit's file passes false.
        const QString unit = byUnit ? QStringLiteral("9") : QString();
        // The rows are inserted without looking for existing ones, so this is called once for each
        // year file.
        for (const auto& [role, code, name, k4] :
             {std::tuple{0, "401", "一般预算收入", unit}, {1, "402", "基金预算收入", unit},
              {6, "211", "预算与下级往来", QString()}, {7, "212", "基金与下级往来", QString()},
              {10, "213", "预算与上级往来", QString()}, {11, "214", "基金与上级往来", QString()}}) {
            Account(QString::fromLatin1(code), QString::fromUtf8(name), k4);
            lxtest::PutParam(Year(), ParamCode::KeySubjectBindings, role, QStringLiteral("r"), QString::fromLatin1(code));
        }
        // 9101 is a code that IncomeItems adds, so a test calling Roles calls IncomeItems as well.
        lxtest::PutParam(Year(), ParamCode::TreasurySettings, 1, QStringLiteral("本级收入承载单位"), QStringLiteral("9101"));
    }
    void IncomeItems()
    {
        // 00101 is booked with account 401 and 10102 with account 402 in the income rows of the
        // tests; 9101 is the unit that Roles names in its setting.
        for (const auto& [code, name] : {std::pair{"00101", "税收"}, {"10102", "基金"}, {"9101", "本级"}}) {
            Year()->Execute(QStringLiteral("Insert Into PRG(KNO,Na,UN,Path) Values(?,?,'','')"), dbFailOnError,
                            {QString::fromLatin1(code), QString::fromUtf8(name)});
        }
    }
    // The text typed into a cell as the grid's editor hands it over.
    void Type(CYsZbDoc* doc, CYsZbChildFrm* frm, int row, int id, const QString& text)
    {
        CYsZbView* grid = frm->GridView();
        // Row is an index from zero, so row 0 of an empty document needs one blank row added. The
        // grid is refreshed afterwards so that the new row exists there before it is made current.
        while (doc->GetRowCount() <= row) {
            doc->AddBlankRow();
        }
        grid->RefreshFromDocument();
        // The id stays the same while the position depends on which columns the form shows; a
        // negative position means the column is not shown.
        const int col = doc->ColumnIndex(id);
        if (col < 0) {
            return;   // a column the form does not show
        }
        frm->SetActiveView(grid);
        grid->SetCurrentCell(row, col, 0, QStringLiteral("TEXT"));
        // The document gets the text first, then the grid is told of the change and loads the cell
        // again, so the grid works from what the document holds.
        doc->SetCellText(row, col, QStringLiteral("TEXT"), text);
        grid->OnCellChanged(text, row, col, QStringLiteral("TEXT"));
        grid->LoadCurrentCell();
        // No keystroke passed through an editor here, so the modified mark is set directly.
        grid->bModified = 1;
    }
};

// Each stage finds the document by the number it received when saved, and the amount 500 is
// followed from the grid to the table, the printed page and the ledger's total.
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
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so
    // the signal is sent by hand for the form to take the word.
    Q_EMIT words->activated(words->currentIndex());
    lxtest::Control<QComboBox>(*frm->HeaderView(), CYsZbFormView::IDC_SUMMARY)->setEditText(QStringLiteral("年初指标"));
    // Codes are typed without the leading digit they are stored with: 200102 is looked for below
    // as 3200102, and 201 ends the seeded 9201.
    Type(doc, frm, 0, CYsZbDoc::kDepartmentColumn, QStringLiteral("01"));
    Type(doc, frm, 0, CYsZbDoc::kSubjectColumn, QStringLiteral("200102"));
    Type(doc, frm, 0, CYsZbDoc::kUnitColumn, QStringLiteral("201"));
    Type(doc, frm, 0, CYsZbDoc::kCategoryColumn, QStringLiteral("01"));
    Type(doc, frm, 0, CYsZbDoc::kAmountColumn, QStringLiteral("500"));
    ASSERT_TRUE(ChooseCommand(fw::ID_FILE_SAVE));
    EXPECT_TRUE(ui.Done());
    // The number is copied out because the document is closed before the next stage, which looks
    // it up in the list by this number.
    const QString number = doc->header.DH;
    ASSERT_FALSE(number.isEmpty()) << "the saved document has its processing number";
    EXPECT_EQ(SelectLong(Year(), QStringLiteral("Select Count(*) From YsZb Where DH=? And KNO0='3200102' And MY=500"),
                         {number}),
              1);
    CloseDocuments();

    // Reviewed from the document list's context menu, then opened.
    doc = qobject_cast<CYsZbDoc*>(OpenForm(222, 0, ui, [&](lxtest::UiScript& asked) {
        // The menu is opened from inside this callback, so its expectation, queued after the
        // dialog's, is already waiting when the menu appears.
        asked.ExpectDialog(IndicatorDocFilterDialog::IDD, [&](QDialog& d) {
            auto& list = static_cast<IndicatorDocListDialog&>(d);
            list.List()->SelectNumbers({number});
            EXPECT_TRUE(list.List()->IsCommandEnabled(ID_INDICATOR_REVIEW));
            list.List()->OnContextMenu(list.List()->mapToGlobal(QPoint(20, 20)));
            // Selected once more so that OK opens this document whatever the review did to the
            // list's selection.
            list.List()->SelectNumbers({number});
            list.OnCommand(fw::IDOK);
        });
        asked.ExpectPopupMenu(QStringLiteral("复核"));
    }, true));
    ASSERT_TRUE(doc);
    // Trimmed, so that a field holding only blanks counts as not reviewed.
    EXPECT_FALSE(doc->header.OPNO2.trimmed().isEmpty()) << "reviewed";
    EXPECT_TRUE(doc->IsReadOnly());

    // Printed into a PDF and read back.
    const QString pdf = QDir(lxtest::MakeTempDir(QStringLiteral("indicatorpdf"))).filePath(QStringLiteral("doc.pdf"));
    {
        // The block ends the print host before the PDF is read back.
        lxtest::PdfPrintHost host(pdf);
        lxtest::UiScript printing;
        lxtest::ExpectPrintDialog(printing, {});
        ASSERT_TRUE(ChooseCommand(fw::ID_FILE_PRINT));
        EXPECT_TRUE(printing.Done());
    }
    const QString printed = lxtest::PdfText(pdf);
    // Only the code was typed for the subject, so finding 一般行政管理事务 shows that the page prints the
    // name belonging to it; 500 is expected with two decimals.
    for (const QString& word : {QStringLiteral("500.00"), QStringLiteral("一般行政管理事务"), QStringLiteral("支出指标明细表"),
                                QStringLiteral("复核")}) {
        EXPECT_TRUE(printed.contains(word)) << word.toStdString() << "\n" << printed.toStdString();
    }
    CloseDocuments();

    // 指标总账 of 一般预算支出: the year's total holds the 500.
    auto* ledger = qobject_cast<CZbBookDoc*>(OpenForm(223, 0, ui, [](lxtest::UiScript& asked) {
        asked.ExpectDialog(IndicatorLedgerQueryDialog::IDD, [](QDialog& d) {
            lxtest::Control<QComboBox>(d, IndicatorLedgerQueryDialog::IDC_CLASS)->setCurrentIndex(1);
            static_cast<IndicatorLedgerQueryDialog&>(d).OnCommand(fw::IDOK);
        });
    }));
    ASSERT_TRUE(ledger);
    // last() may not be called on an empty list, so this check must stop the test first.
    ASSERT_FALSE(ledger->m_rows.isEmpty());
    // The four leading blanks are part of the text compared. The total is the last row, and one
    // document of 500 is all that was entered.
    EXPECT_EQ(ledger->m_rows.last()[ledger->FindShownColumn(7)], QStringLiteral("    本年合计"));
    EXPECT_DOUBLE_EQ(ledger->m_rows.last()[ledger->FindShownColumn(8)].toDouble(), 500.0);
    CloseDocuments();
    EXPECT_TRUE(ui.Done());
}

// Two year files are used in one session: the upper unit's writes the file, then the program logs
// into the lower unit's and loads it. The amounts 100 and 40 must arrive there as 140.
TEST_F(TreasuryConfigurationScenario, ALowerUnitsIncomeFileIsExportedByOneYearFileAndLoadedByAnother)
{
    // The upper unit: May's income of its lower unit 一乡, taken in from its data.
    IncomeItems();
    Roles(true);
    // The period 05 and the unit 9201 are what the export is asked for below, so both rows belong
    // to the one unit it reports.
    for (const auto& [item, account, amount] : {std::tuple{"00101", "401", 100.0}, {"10102", "402", 40.0}}) {
        Year()->Execute(QStringLiteral("Insert Into PM(T,TT,CER,RN,KNO,KNO0,KNO4,F,MY,NU,JC,LY,MK,OPNO,bz) "
                                       "Values('20160531','05','0 00',1,?,?,'9201',-1,?,0,'1','0','4','102','0')"),
                        dbFailOnError, {QString::fromLatin1(account), QString::fromLatin1(item), amount});
    }
    GrantModule(1);
    ShowModule(1);
    const QString out = lxtest::MakeTempDir(QStringLiteral("lowerincome"));
    lxtest::UiScript ui;
    // 数据汇总: May, the lower units' node, 卸出下级单位收入数据 from its context menu.
    ExpectLowerIncomeExport(ui, QStringLiteral("05"), out);
    ui.ExpectMessage(QStringLiteral("已成功卸出1个单位的数据！\n"), fw::IDOK);
    ASSERT_TRUE(ChooseCommand(ID_DATA_SUMMATION));
    EXPECT_TRUE(ui.Done());
    // The name is made of the month, the unit's code without its leading 9 (9201 gives 201) and
    // the unit's name.
    const QString file = out + QStringLiteral("/05_201_一乡.xjsr");
    ASSERT_TRUE(QFileInfo::exists(file)) << QDir(out).entryList().join(' ').toStdString();

    // 一乡's own year file, logged into again from the 文件 menu.
    const QString lower = DefaultDataFolder() + QStringLiteral("/一乡账套/2016.gkd");
    // A file left by an earlier run is removed so that the lower unit starts from a new one.
    QFile::remove(lower);
    sessiontest::MakeYearFile(*app, lower, 2016);
    sessiontest::ExpectLogin(ui, lower, QStringLiteral("102"));
    ASSERT_TRUE(ChooseCommand(ID_LOGIN_AGAIN));
    EXPECT_TRUE(ui.Done());
    // The seeding and the final queries below must reach the lower unit's file, so the test stops
    // if the login did not switch to it.
    ASSERT_EQ(app->GetOperEnv().GetFilePath(), lower);
    // This year file is new and has none of the items and accounts added to the upper unit's, so
    // they are added again.
    IncomeItems();
    Roles(false);
    GrantModule(1);
    ShowModule(1);

    // 载入上级提供的收入数据: the file, then May's income voucher.
    ui.ExpectFileDialog([&](fw::FileDialogRequest& request) {
        // The callback answers as the user would: it sets the file name, and returning true
        // accepts the dialog.
        EXPECT_EQ(request.filter, QStringLiteral("收入文件(*.xjsr)|*.xjsr||"));
        request.fileName = file;
        return true;
    });
    ui.ExpectDialog(VoucherDialog::IDD, [](QDialog& d) {
        lxtest::Edit(d, VoucherDialog::IDC_YEAR)->setText(QStringLiteral("2016"));
        lxtest::Edit(d, VoucherDialog::IDC_MONTH)->setText(QStringLiteral("05"));
        lxtest::Edit(d, VoucherDialog::IDC_DAY)->setText(QStringLiteral("31"));
        // The queries on P0 find the generated voucher by this number.
        lxtest::Edit(d, VoucherDialog::IDC_NUMBER)->setText(QStringLiteral("0008"));
        lxtest::Edit(d, VoucherDialog::IDC_ATTACHMENTS)->setText(QStringLiteral("0"));
        lxtest::Click(d, fw::IDOK);
    });
    ui.ExpectMessage(QStringLiteral("凭证生成完毕！"), fw::IDOK);
    ASSERT_TRUE(ChooseCommand(ID_LOAD_INCOME_DATA));
    EXPECT_TRUE(ui.Done());
    // The side with F=1 holds both amounts, 100 + 40 = 140, while 401 on the other side holds only
    // its own 100, so the two kinds of income were not merged into one account.
    EXPECT_DOUBLE_EQ(SelectDouble(Year(), QStringLiteral("Select Sum(MY) From P0 Where Cer='0008' And F=1")), 140.0);
    EXPECT_DOUBLE_EQ(SelectDouble(Year(), QStringLiteral("Select Sum(MY) From P0 Where Cer='0008' And KNO='401' "
                                                         "And F=-1")),
                     100.0);
}

// The folder chooser of 卸出下级单位收入数据 opens on the data root,
// highlighted: its field names it, S.确认 takes it, and a click on the
// highlighted row puts it back after the field was typed over.
TEST_F(TreasuryConfigurationScenario, TheFolderChooserTakesTheFolderItHighlights)
{
    IncomeItems();
    Roles(true);
    Year()->Execute(QStringLiteral("Insert Into PM(T,TT,CER,RN,KNO,KNO0,KNO4,F,MY,NU,JC,LY,MK,OPNO,bz) "
                                   "Values('20160531','05','0 00',1,'401','00101','9201',-1,100,0,'1','0','4','102','0')"));
    GrantModule(1);
    ShowModule(1);
    // The path is compared as text with the tree's and the field's, so it is taken in absolute
    // form.
    const QString root = QDir(DefaultDataFolder()).absolutePath();
    const QString file = root + QStringLiteral("/05_201_一乡.xjsr");
    // Removed beforehand so that finding it at the end proves that this run wrote it.
    QFile::remove(file);
    lxtest::UiScript ui;
    // 数据汇总: May chosen with the keys, the row 2 reached and right-clicked.
    ui.ExpectDialog(0, [](QDialog& d) {
        // The cast to a reference throws if some other dialog came up.
        auto& units = dynamic_cast<DimItemListDialog&>(d);
        auto* month = lxtest::Control<QComboBox>(d, DimItemListDialog::IDC_MONTH);
        month->setFocus();
        // The texts begin with two-digit months, so comparing them as strings gives the order of
        // the months: from 01 the key is Down, four times, and from 07 it is Up, twice. Twelve
        // steps are enough for any month and keep the loop from running on.
        for (int i = 0; i < 12 && !month->currentText().startsWith(QStringLiteral("05")); ++i) {
            uitest::PressKey(month, month->currentText() < QStringLiteral("05") ? Qt::Key_Down : Qt::Key_Up);
        }
        ASSERT_TRUE(month->currentText().startsWith(QStringLiteral("05")));
        QAbstractItemView* rows = units.CodeList().CurrentView();
        rows->setFocus();
        uitest::PressKey(rows, Qt::Key_Home);
        // Column 0 shows codes without the leading digit, so 2 is the seeded 92, the node above
        // 9201. The row count bounds the walk from the top, and the assertion after it catches a
        // node that was not found.
        for (int i = 0; i < rows->model()->rowCount() && rows->currentIndex().siblingAtColumn(0).data().toString() != QStringLiteral("2"); ++i) {
            uitest::PressKey(rows, Qt::Key_Down);
        }
        ASSERT_EQ(rows->currentIndex().siblingAtColumn(0).data().toString(), QStringLiteral("2"));
        uitest::RightClick(rows->viewport(), rows->visualRect(rows->currentIndex()).center());
        // Escape leaves the summary dialog once the export started from its menu is over.
        uitest::PressKey(&d, Qt::Key_Escape);
    });
    ui.ExpectPopupMenu(QStringLiteral("卸出下级单位收入数据 ..."));
    ui.ExpectDialog(IDD_FOLDER_BROWSE, [&](QDialog& d) {
        QLineEdit* field = lxtest::Edit(d, FolderBrowseDialog::IDC_FOLDER);
        auto* tree = lxtest::Control<ShellFolderTree>(d, FolderBrowseDialog::IDC_TREE);
        ASSERT_TRUE(field && tree && tree->currentItem());
        EXPECT_EQ(ShellFolderTree::PathOf(tree->currentItem()), root);
        EXPECT_EQ(field->text(), root);
        // Typed over, then the highlighted row clicked: the field names it again.
        field->setFocus();
        // Ctrl+A selects the whole path so that the typed text replaces it.
        uitest::PressKey(field, Qt::Key_A, QString(), Qt::ControlModifier);
        uitest::Type(field, QStringLiteral("别处"));
        // The row clicked is already the current one, so the click brings no change of current
        // item; the field has to be filled by the click itself.
        const QPoint at = tree->visualItemRect(tree->currentItem()).center();
        // Item views take mouse events on their viewport, in its coordinates. At the release the
        // left button is what caused the event but is no longer held, hence NoButton.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent click(type, QPointF(at), QPointF(tree->viewport()->mapToGlobal(at)), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(tree->viewport(), &click);
        }
        EXPECT_EQ(field->text(), root);
        lxtest::Click(d, fw::IDOK);
    });
    ui.ExpectMessage(QStringLiteral("已成功卸出1个单位的数据！\n"), fw::IDOK);
    ASSERT_TRUE(ChooseCommand(ID_DATA_SUMMATION));
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    // The file stands directly in the root, which shows that the folder confirmed was the
    // highlighted one.
    EXPECT_TRUE(QFileInfo::exists(file)) << QDir(root).entryList().join(' ').toStdString();
    QFile::remove(file);
}

} // namespace
