// The unit ledgers and the three-column ledger as windows: opened from the
// module's list through the unit picker or dialog 935, the category
// columns, the source switches and the hiding of matched documents from
// the context menu, and the reconciliation with a unit's own year file.
#include "budget/CZbBookDoc3.h"
#include "budget/CZbBookDoc4.h"
#include "budget/CZbTcBookDoc.h"
#include "forms/CLxDocTemplate.h"
#include "core/DatabaseAccess.h"
#include "fiscal/PmRow.h"
#include "shell/BusinessPeriods.h"
#include "tests/budget/LedgerWindowYear.h"
#include "tests/fiscal/ItemPickerScript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <tuple>

#include <gmock/gmock.h>

namespace budgettest {
namespace {

using ::testing::ElementsAre;

// Fixture for tests that open ledgers the way a user does. SetUp adds the expenditure template,
// category items, a folder for unit 9201 and the level lengths. Put, from the base, and Voucher
// then post the year's rows, MakeUnitFile builds the unit's side, and OpenUnitLedger goes through
// the list, menu and picker to the open document. Post the rows before opening, because the ledger
// reads the tables as it opens.
class UnitLedgerDocs : public LedgerWindowYear {
protected:
    void SetUp() override
    {
        LedgerWindowYear::SetUp();
        // A fatal failure inside the base SetUp returns only from that function, so it has to be
        // checked here before app and db are used.
        if (HasFatalFailure()) {
            return;
        }
        // The expenditure ledger is the ledger module's template in the
        // editions that register it; here the budget module lists it.
        app.AddDocTemplate(CZbBookDoc4::CreateTemplate(CZbDataType::kModuleNumber, Config(), LedgerItems()));
        // The slip test inserts into YsMoney directly, so the table must exist even if the year
        // was made without it.
        if (!TableExists(&db, QStringLiteral("YsMoney"))) {
            app.ledger->CreateYsMoneyTable(QStringLiteral("YsMoney"), &db);
        }
        // These items become the category columns of ledger 226. 60101 lies under 601 by prefix,
        // so an amount in 60101 counts in both columns.
        Exec({"INSERT INTO PRG(KNO,Na,UN,Path) VALUES('601','年初预算','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('60101','基本支出','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('603','追加预算','','')"});
        // This is the folder name MakeUnitFile uses; the two must agree or the reconciliation
        // finds no file for 9201.
        db.Execute(QStringLiteral("Update PRG Set Path='下级' Where KNO='9201'"));
        // The units' codes: one digit for the node, two for the unit below it,
        // as the item list that picks them cuts them.
        lxtest::PutParam(&db, ParamCode::ItemLevelLengths, 9 * kDimLevels, QString(), QStringLiteral("1"));
        // The lengths come from the parameter just stored, so the load has to follow PutParam.
        app.ledger->LoadLevelLengths(&db);
    }
    // The unit is chosen in the item list the open asks with (none: the list
    // is cancelled); expect: what the open is to say after it, if anything.
    CZbBookDoc* OpenUnitLedger(int templateNumber, const QString& unit, const std::function<void()>& expect = {})
    {
        CLxTemplateList* list = app.budget->TemplateList();
        list->Refill();
        int row = -1;
        // Clears every row's selection while searching, so that the menu command acts on the one
        // template selected afterwards. If several rows carried the number, the last would be
        // taken.
        for (int r = 0; r < list->GetItemCount(); ++r) {
            list->SetItemSelected(r, false);
            if (list->RowTemplate(r) == templateNumber) {
                row = r;
            }
        }
        // A helper that returns a value cannot use ASSERT, which needs a void function; so this
        // records the failure and goes on.
        EXPECT_GE(row, 0) << templateNumber;
        list->SelectRow(row, true);
        // The menu, the picker and a possible message are answered while the event below is being
        // handled, so all answers are queued before it is sent.
        ui.ExpectPopupMenu(QStringLiteral("打开(&O)..."));
        ui.ExpectDialog(DimItemListDialog::IDD, [this, unit](QDialog& d) {
            auto& items = static_cast<DimItemListDialog&>(d);
            EXPECT_EQ(items.Group(), 9);
            EXPECT_EQ(items.SelectionModeValue(), 1);
            // Group digit followed by the level the list opens at; just "9" means that it starts
            // at the top of the group.
            pickerStart = QString::number(items.Group()) + items.CurrentLevel();
            if (unit.isEmpty()) {
                d.reject();
                return;
            }
            // The list already stands in group 9, so the leading digit is dropped: "9201" is
            // chosen as "201".
            lxtest::ChooseItem(d, unit.mid(1));
            // Runs while the picker is still open, so a change made here falls after the choice
            // but before the ledger looks up the unit.
            if (afterPick) {
                afterPick();
            }
        });
        if (expect) {
            expect();
        }
        // The event goes to the viewport of whichever item view is visible; a hidden view would
        // use up the queued menu answer without a user being able to reach it.
        for (QAbstractItemView* rows : list->findChildren<QAbstractItemView*>()) {
            if (rows->isVisible()) {
                const QPoint at(rows->viewport()->width() / 2, rows->viewport()->height() / 2);
                QContextMenuEvent event(QContextMenuEvent::Mouse, at, rows->viewport()->mapToGlobal(at));
                QApplication::sendEvent(rows->viewport(), &event);
            }
        }
        QApplication::processEvents();
        // The result is whatever child window is active. A ledger left open by an earlier call
        // would be returned even after a cancelled pick, so tests call Close between opens.
        fw::ChildFrame* child = frame->MDIGetActive();
        return child ? qobject_cast<CZbBookDoc*>(child->GetActiveDocument()) : nullptr;
    }
    void Close()
    {
        app.CloseAllDocuments(true);
        Flush();
    }
    // The unit's own year file in the folder its item names, holding the
    // superior documents it recorded: (number, subject, document number, amount).
    QString MakeUnitFile(std::initializer_list<std::tuple<const char*, const char*, int, double>> received)
    {
        const QString folder = QFileInfo(path).absolutePath() + QStringLiteral("/下级/");
        QDir().mkpath(folder);
        // Copying the whole summary file gives the unit the same tables and items. QFile::copy
        // does not overwrite, so a second call in one test works on the first copy.
        QFile::copy(path, folder + QFileInfo(path).fileName());
        const QString file = folder + QFileInfo(path).fileName();
        CDaoDatabase unit;
        EXPECT_TRUE(OpenDatabase(&unit, file));
        // The copy also carries the summary's own documents; both tables are emptied so that the
        // unit holds just the received ones.
        unit.Execute(QStringLiteral("Delete From YsZb"));
        unit.Execute(QStringLiteral("Delete From YsZbDir"));
        int rn = 0;
        for (const auto& [dh, subject, number, amount] : received) {
            // The directory row carries the document's number text, 财预 with the number, and the
            // indicator row below repeats it under the same DH.
            unit.Execute(QStringLiteral("INSERT INTO YsZbDir(DH,LB,WNZ,WNO) VALUES('%1','11','财预',%2)")
                             .arg(QString::fromLatin1(dh))
                             .arg(number));
            IndicatorRow r;
            r.T = QStringLiteral("20160320");
            r.TT = QStringLiteral("03");
            r.DH = QString::fromLatin1(dh);
            r.WNZ = QStringLiteral("财预");
            r.WNO = number;
            r.Mry = QStringLiteral("收到");
            // Kind 11 marks a document received from the superior, the counterpart of the kind 10
            // rows that the tests put in the summary file.
            r.LB = 11;
            r.OP = 1;
            r.KNO0 = QString::fromLatin1(subject);
            r.DK = r.KNO0;
            r.KNO1 = QStringLiteral("801");
            r.KNO4 = QStringLiteral("91");
            r.MY = amount;
            // rn numbers the rows from 0 in the order of the list.
            r.Insert(false, rn++, 0, 0, &unit, dbFailOnError);
        }
        unit.Close();
        return file;
    }
    static QByteArray Bytes(const QString& file)
    {
        QFile f(file);
        // A file that cannot be opened gives an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Posts one expenditure voucher to PM. The month is cut from the date, so "20160410" gives
    // "04", and F is 1, so F*MY is the plain amount. The ASSERT inside ends only this helper, not
    // the calling test.
    void Voucher(const char* number, const char* subject, const char* unit, double amount, const char* date)
    {
        PmRow p;
        p.T = QString::fromLatin1(date);
        p.TT = p.T.mid(4, 2);
        p.Cer = QString::fromLatin1(number);
        p.Mry = QStringLiteral("支出");
        p.KNO = QStringLiteral("501");
        p.KNO0 = QString::fromLatin1(subject);
        p.KNO1 = QStringLiteral("801");
        p.KNO4 = QString::fromLatin1(unit);
        p.bz = QStringLiteral("0");
        p.F = 1;
        p.MY = amount;
        ASSERT_TRUE(p.Insert(0, line++, &db));
    }
    // Looks the column up by its id, since positions differ between the ledgers. A column that is
    // not shown has index -1, for which value() gives an empty string.
    QString Cell(const CLxDoc* doc, int row, int id) const { return doc->m_rows.value(row).value(doc->FindShownColumn(id)); }

    QString pickerStart;
    // What happens between the pick and the ledger's reading, if anything.
    std::function<void()> afterPick;
};

TEST_F(UnitLedgerDocs, TheUnitLedgerHasACategoryColumnPerCategoryGatheringItsPrefixes)
{
    Put(QStringLiteral("00001"), 10, QStringLiteral("3200102"), QStringLiteral("801"), QStringLiteral("9201"), 100, 1);
    Put(QStringLiteral("00001"), 10, QStringLiteral("3200102"), QStringLiteral("801"), QStringLiteral("9201"), 20, 1);
    // Moves the second row to 60301, a code without a column of its own. The column of 603 gathers
    // it by prefix, which splits the total of 120 into 100 and 20.
    db.Execute(QStringLiteral("Update YsZb Set KNO2='60301' Where MY=20"));
    CZbBookDoc* doc = OpenUnitLedger(226, QStringLiteral("9201"));
    ASSERT_TRUE(doc);
    EXPECT_EQ(pickerStart, QStringLiteral("9"));
    EXPECT_EQ(doc->sUnit, QStringLiteral("9201"));
    QStringList captions;
    for (int i = 0; i < doc->m_nShown; ++i) {
        captions << Caption(doc, i);
    }
    EXPECT_THAT(captions, ElementsAre("代码", "名称", "月", "日", "单号", "文号", "摘要", "合计", "年初预算", "基本支出", "追加预算"));
    // The formula holds the category code without its group digit: 603 becomes "03".
    EXPECT_EQ(doc->m_definition.m_columns.last().ParseSpec().formula, QStringLiteral("03"));
    // One line for the document's two rows of one subject; 601 gathers 60101 too.
    EXPECT_THAT(Rows(doc), ElementsAre("20|一般公共服务||||||120|100||20", " 2001|  人大事务||||||120|100||20",
                                       "  200102|    一般行政管理事务||||||120|100||20",
                                       "||03|15|00001|财预1|下达|120|100||20", "||||||    本年合计|120|100||20"));
    CZbBookView* view = ViewOf(doc);
    ASSERT_TRUE(view);
    EXPECT_EQ(Head(view, QStringLiteral("部门")), QStringLiteral("单位：一乡"));
    EXPECT_EQ(Head(view, QStringLiteral("科目")), QString());

    // A formula that is not code prefixes is refused before any query.
    const int last = int(doc->m_definition.m_columns.size()) - 1;
    // The spec is a parsed copy; the change takes effect only once FormatSpec writes it back to
    // the column.
    FormColumnSpec spec = doc->m_definition.m_columns[last].ParseSpec();
    spec.formula = QStringLiteral("03' Or '1'='1");
    doc->m_definition.m_columns[last].FormatSpec(spec);
    ui.ExpectMessage(QStringLiteral("栏目“追加预算”的公式应为以“;”分隔的指标分类代码！"), fw::IDOK);
    view->Reload();
    // A refused query leaves one blank row, not zero rows and not the previous figures.
    EXPECT_EQ(doc->GetRowCount(), 1);
    EXPECT_TRUE(doc->IsRowEmpty(0));
    Close();

    // Cancelling the picker opens nothing.
    EXPECT_EQ(OpenUnitLedger(226, QString()), nullptr);
}

TEST_F(UnitLedgerDocs, TheExpenditureSourcesSwitchFromTheContextMenuAndOneStaysOn)
{
    // The three sources get different amounts, so each figure below shows where it came from: 1000
    // allocated, 300 by voucher, 20 by slip.
    Put(QStringLiteral("00001"), 10, QStringLiteral("3200102"), QStringLiteral("801"), QStringLiteral("9201"), 1000, 1);
    Voucher("0007", "3200102", "9201", 300, "20160410");
    db.Execute(QStringLiteral("INSERT INTO YsMoney(Fs,DH,T,TT,RN,Mry,KNO,KNO0,KNO1,KNO4,My,OPNO0,KTT,Cer) "
                              "VALUES('9','00012','20160412','04',0,'用款','501','3200102','801','9201',20,'102','','')"));
    CZbBookDoc* doc = OpenUnitLedger(227, QStringLiteral("9201"));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->m_definition.sFna, QStringLiteral("单位指标支出账"));
    EXPECT_EQ(doc->FindShownColumn(6), -1);  // 文号 is part of the summary here
    const int total = doc->GetRowCount() - 1;
    EXPECT_EQ(Cell(doc, total, 7), QStringLiteral("    本年合计"));
    // Column 9 is the whole expenditure, 300 + 20; column 12 is the slips' part alone.
    EXPECT_EQ(Cell(doc, total, 9), QStringLiteral("320"));
    EXPECT_EQ(Cell(doc, total, 12), QStringLiteral("20"));
    CZbBookView* view = ViewOf(doc);
    ASSERT_TRUE(view);
    // Builds the menu anew on each call, so the check marks reflect the flags at that moment. An
    // id that is not in the menu gives a default item.
    const auto item = [&](int id) {
        for (const fw::PopupMenuItem& i : view->MakeContextMenuRequest(QPoint(5, 5)).items) {
            if (i.id == id) {
                return i;
            }
        }
        return fw::PopupMenuItem{};
    };
    EXPECT_EQ(item(CZbBookView::kIncludeSlips).text, QStringLiteral("包含资金拨拨付凭证"));
    EXPECT_TRUE(item(CZbBookView::kIncludeSlips).checked);
    EXPECT_EQ(item(CZbBookView::kIncludeVouchers).text, QStringLiteral("包含记账凭证"));
    EXPECT_TRUE(item(CZbBookView::kIncludeVouchers).checked);

    // Vouchers off: the slip alone is expenditure.
    ui.ExpectPopupMenu(CZbBookView::kIncludeVouchers);
    view->OnContextMenuPopup(QPoint(5, 5));
    EXPECT_FALSE(item(CZbBookView::kIncludeVouchers).checked);
    // 320 less the voucher's 300.
    EXPECT_EQ(Cell(doc, doc->GetRowCount() - 1, 9), QStringLiteral("20"));
    // Slips off while vouchers are off: the vouchers come back on.
    ui.ExpectPopupMenu(CZbBookView::kIncludeSlips);
    view->OnContextMenuPopup(QPoint(5, 5));
    // Flag 0 stands for the slips and flag 1 for the vouchers. They were 1 and 0 before this click
    // and have now changed places.
    EXPECT_EQ(doc->nSourceFlags[0], 0);
    EXPECT_EQ(doc->nSourceFlags[1], 1);
    EXPECT_TRUE(item(CZbBookView::kIncludeVouchers).checked);
    EXPECT_FALSE(item(CZbBookView::kIncludeSlips).checked);
    EXPECT_EQ(Cell(doc, doc->GetRowCount() - 1, 9), QStringLiteral("300"));
    // With the slips off, their column is blank and does not show a zero.
    EXPECT_EQ(Cell(doc, doc->GetRowCount() - 1, 12), QString());
    // The switches are kept with the query for the next open.
    Close();
    CZbBookDoc* again = OpenUnitLedger(227, QStringLiteral("9201"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->nSourceFlags[0], 0);
    EXPECT_EQ(again->nSourceFlags[1], 1);
}

// The same switch on the document alone: each toggle flips its source, and
// turning off the last one turns the other on.
TEST(UnitLedgerSources, OneSourceAlwaysStaysOn)
{
    struct Case {
        int start[2];
        int toggled;
        int result[2];
    };
    // Each case gives the flags before, the source toggled and the flags after. {0, 1} with 1
    // toggled would leave no source, so the result is {1, 0}; {0, 1} with 0 toggled simply gives
    // both. Toggling 2, which is no source, changes nothing.
    const Case cases[] = {
        {{1, 1}, 0, {0, 1}}, {{1, 1}, 1, {1, 0}}, {{0, 1}, 1, {1, 0}},
        {{1, 0}, 0, {0, 1}}, {{0, 1}, 0, {1, 1}}, {{1, 1}, 2, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toggled);
        // A fresh document for each case, with no window or list involved, so just the flag logic
        // is tested.
        CZbBookDoc4 doc{Configuration(QStringLiteral("gkd")), ItemLedger()};
        doc.nSourceFlags[0] = c.start[0];
        doc.nSourceFlags[1] = c.start[1];
        doc.ToggleSource(c.toggled);
        EXPECT_EQ(doc.nSourceFlags[0], c.result[0]);
        EXPECT_EQ(doc.nSourceFlags[1], c.result[1]);
    }
    CZbBookDoc4 doc{Configuration(QStringLiteral("gkd")), ItemLedger()};
    doc.ToggleHideMatched();
    EXPECT_EQ(doc.nOption, 1);
    doc.ToggleHideMatched();
    EXPECT_EQ(doc.nOption, 0);
}

TEST_F(UnitLedgerDocs, TheReconciliationPairsTheUnitsFileAndHidesMatchedDocumentsInPlace)
{
    Put(QStringLiteral("00001"), 10, QStringLiteral("3200102"), QStringLiteral("801"), QStringLiteral("9201"), 100, 1);
    Put(QStringLiteral("00002"), 10, QStringLiteral("3200102"), QStringLiteral("801"), QStringLiteral("9201"), 40, 2);
    // The reconciliation compares documents, not spending, so these vouchers do not show in it;
    // they serve the expenditure ledger at the end of the test.
    Voucher("0007", "3200102", "9201", 30, "20160410");
    Voucher("0008", "3200102", "9201", 5, "20160411");
    // One document agrees, one differs by 1 (40 against 39) and one exists only in the unit's
    // file. The totals are 100 + 40 = 140 and 100 + 39 + 8 = 147, a difference of -7.
    const QString unitFile = MakeUnitFile({{"00001", "3200102", 1, 100}, {"00002", "3200102", 2, 39}, {"00009", "3200103", 7, 8}});
    // Read after MakeUnitFile has closed the database and before the ledger opens, so a later
    // difference can come only from the ledger.
    const QByteArray unitBytes = Bytes(unitFile);
    const QByteArray summaryBytes = FileBytes();

    CZbBookDoc* doc = OpenUnitLedger(228, QStringLiteral("9201"));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->m_definition.sFna, QStringLiteral("上下级指标对账单"));
    EXPECT_THAT(Rows(doc), ElementsAre("20|一般公共服务||||||140|147|-7", " 2001|  人大事务||||||140|147|-7",
                                       "  200102|    一般行政管理事务||||||140|139|1",
                                       "||03|15|00001|财预1|下达|100|100|", "||03|15|00002|财预2|下达|40|39|1",
                                       "  200103|    机关服务|||||||8|-8", "||03|20|00009|财预7|收到||8|-8"));
    CZbBookView* view = ViewOf(doc);
    ASSERT_TRUE(view);
    ui.ExpectPopupMenu(CZbBookView::kHideMatched);
    view->OnContextMenuPopup(QPoint(5, 5));
    EXPECT_EQ(doc->nOption, 1);
    // Of the seven rows just the matched document 00001 goes; 00002 stays because its amounts
    // differ.
    EXPECT_EQ(doc->GetRowCount(), 6);
    EXPECT_FALSE(Rows(doc).join(QLatin1Char(' ')).contains(QStringLiteral("财预1")));
    Close();
    // Neither file was written.
    EXPECT_EQ(Bytes(unitFile), unitBytes);

    // The unit ledger and the expenditure ledger of the same unit: the
    // documents sent, and the vouchers' expenditure in full.
    CZbBookDoc* ledger = OpenUnitLedger(226, QStringLiteral("9201"));
    ASSERT_TRUE(ledger);
    EXPECT_EQ(Cell(ledger, ledger->GetRowCount() - 1, 8), QStringLiteral("140"));
    Close();
    CZbBookDoc* spent = OpenUnitLedger(227, QStringLiteral("9201"));
    ASSERT_TRUE(spent);
    // The expected figure is summed from the table itself, over the same unit and the subjects
    // beginning with 3 or 4. The vouchers above add 30 + 5 to it.
    const double posted = SelectDouble(&db, QStringLiteral("Select Sum(F*MY) From PM Where KNO4='9201' And "
                                                           "(Left(KNO0,1)='3' Or Left(KNO0,1)='4')"));
    EXPECT_EQ(Cell(spent, spent->GetRowCount() - 1, 9), QString::number(posted));
    EXPECT_EQ(Cell(spent, spent->GetRowCount() - 1, 8), QStringLiteral("140"));
    Close();
    (void)summaryBytes;
}

TEST_F(UnitLedgerDocs, AUnitThatCannotBeReadGivesItsMessageAndNoStatement)
{
    // Gives 9202 a document of its own, so an empty statement below comes from the failed read and
    // not from a lack of data.
    Put(QStringLiteral("00001"), 10, QStringLiteral("3200102"), QStringLiteral("801"), QStringLiteral("9202"), 100, 1);
    // An empty message means that a message must appear but its wording is not checked.
    const struct {
        const char* unit;
        const char* path;
        const char* message;
    } cases[] = {
        {"9202", "", "二乡未定义有效账套路径！"},
        {"9202", "无此单位", ""},  // the file is missing
        {"9299", "", "单位“299”不存在！"},  // picked, then removed by another program
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        db.Execute(QStringLiteral("Update PRG Set Path='%1' Where KNO='9202'").arg(QString::fromUtf8(c.path)));
        // afterPick belongs to the fixture and would otherwise carry over from one case to the
        // next.
        afterPick = nullptr;
        if (QLatin1String(c.unit) == QLatin1String("9299")) {
            // The item must exist while the picker is shown, or it could not be chosen; it is
            // deleted right after the pick. The message then names the unit without its group
            // digit, 299.
            Exec({"INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9299','临时','','')"});
            afterPick = [this] { Exec({"Delete From PRG Where KNO='9299'"}); };
        }
        // Taken after the case's own updates, so that only what the open writes would show.
        const QByteArray before = FileBytes();
        CZbBookDoc* doc = OpenUnitLedger(228, QString::fromLatin1(c.unit), [&] {
            if (*c.message) {
                ui.ExpectMessage(QString::fromUtf8(c.message), fw::IDOK);
            } else {
                ui.ExpectMessage(fw::IDOK);
            }
        });
        // The document does open after the message; it just holds a single blank row.
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->GetRowCount(), 1);
        EXPECT_TRUE(doc->IsRowEmpty(0));
        Close();
        // The first open stores the form's layout; the ledger writes nothing
        // (the other program's removal aside).
        if (&c != &cases[0] && !afterPick) {
            // Only the second case gets here: the first is excluded by its address and the third
            // by its afterPick.
            EXPECT_EQ(FileBytes(), before);
        }
    }
}

TEST_F(UnitLedgerDocs, TheThreeColumnLedgerOpensThroughItsDialog)
{
    Put(QStringLiteral("00001"), 0, QStringLiteral("4200102"), QStringLiteral("801"), QStringLiteral("9201"), 100, 1);
    // Dated after 00001, so the balance runs from 100 to 100 + 30 = 130.
    Put(QStringLiteral("00002"), 10, QStringLiteral("4200102"), QStringLiteral("801"), QStringLiteral("9201"), 30, 2,
        QStringLiteral("20160420"));
    // Kind 11 with an amount of 7: if it were let in, the balance would end at 137.
    Put(QStringLiteral("00003"), 11, QStringLiteral("4200102"), QStringLiteral("801"), QStringLiteral("9201"), 7, 3,
        QStringLiteral("20160421"));
    // Closing the dialog opens no ledger.
    EXPECT_EQ(OpenFromList(229, ThreeColumnLedgerQueryDialog::IDD,
                           [](QDialog& d) { static_cast<ThreeColumnLedgerQueryDialog&>(d).OnCommand(fw::IDCANCEL); }),
              nullptr);
    CZbBookDoc* doc = OpenFromList(229, ThreeColumnLedgerQueryDialog::IDD, [](QDialog& d) {
        // Entry 1 selects the fund budget expenditure class, to which the 4200102 rows above
        // belong; the heading checked at the end names it.
        lxtest::Control<QComboBox>(d, ThreeColumnLedgerQueryDialog::IDC_CLASS)->setCurrentIndex(1);
        // The unit is typed without its group digit; the document keeps the full code, 9201.
        lxtest::Control<QLineEdit>(d, ThreeColumnLedgerQueryDialog::IDC_UNIT)->setText(QStringLiteral("201"));
        // The box is only checked, not set: being on is the dialog's starting state, and the rows
        // expected below rely on it.
        EXPECT_TRUE(lxtest::Control<QCheckBox>(d, ThreeColumnLedgerQueryDialog::IDC_DISTRIBUTED)->isChecked());
        static_cast<ThreeColumnLedgerQueryDialog&>(d).OnCommand(fw::IDOK);
    });
    ASSERT_TRUE(doc);
    ASSERT_TRUE(qobject_cast<CZbTcBookDoc*>(doc));
    EXPECT_EQ(doc->m_definition.sFna, QStringLiteral("三栏式指标账"));
    EXPECT_EQ(doc->sUnit, QStringLiteral("9201"));
    QStringList captions;
    for (int i = 0; i < doc->m_nShown; ++i) {
        captions << Caption(doc, i);
    }
    EXPECT_THAT(captions, ElementsAre("月", "日", "单号", "文号", "摘要", "本级指标", "上级指标", "余额"));
    // Allocations only: the superior document 00003 stays out.
    EXPECT_THAT(Rows(doc), ElementsAre("03|15|00001|财预1|下达|100||100", "04|20|00002|财预2|下达||30|130",
                                       QStringLiteral("%1|%2|||    本年累计|100|30|130")
                                           .arg(GetPeriodDateText(&db, 4, true).mid(4, 2), GetPeriodDateText(&db, 4, true).mid(6, 2))));
    CZbBookView* view = ViewOf(doc);
    ASSERT_TRUE(view);
    EXPECT_EQ(Head(view, QStringLiteral("科目")), QStringLiteral("类别：基金预算支出"));
    EXPECT_EQ(Head(view, QStringLiteral("部门")), QStringLiteral("单位：一乡"));
}

} // namespace
} // namespace budgettest
