// The grid of the indicator documents in its window: codes typed with and
// without their group digit, the flag colour of unknown codes, block copies
// that keep the subject groups, stepping through the chosen documents with
// the context menu and Ctrl+PageUp/PageDown, all opened through the budget
// module's templates.
#include "budget/CYsZbChildFrm.h"
#include "budget/CYsZbDoc.h"
#include "budget/CYsZbFormView2.h"
#include "budget/CYsZbView.h"
#include "budget/IndicatorDocFilterDialog.h"
#include "budget/IndicatorDocListCtrl.h"
#include "budget/IndicatorDocListDialog.h"
#include "budget/IndicatorStore.h"
#include "core/DatabaseAccess.h"
#include "core/ParamCodes.h"
#include "forms/CLxDocTemplate.h"
#include "platform/fw/App.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/ModalSeam.h"
#include "platform/fw/View.h"
#include "resources/FormResource.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "shell/CLxApp.h"
#include "shell/CLxMainFrm.h"
#include "tests/budget/BudgetModuleYear.h"
#include "tests/common/Controls.h"
#include "tests/common/ParamRows.h"
#include "tests/common/UiScript.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QSplitter>

namespace budgettest {
namespace {

// Counts the beeps as well.
class BeepingScript : public lxtest::UiScript {
public:
    void Beep() override { ++beeps; }
    int beeps = 0;
};

// Each test opens a document through a budget template and then works on doc, frm and view, which
// TakeWindow fills in. SetUp builds the year file, main frame and operator rights first.
class IndicatorGridWindow : public BudgetModuleYear {
protected:
    void SetUp() override
    {
        RegisterProgramResources();
        fw::App::SetProgramPath(lxtest::MakeTempDir(QStringLiteral("indicatorgrid")) + QStringLiteral("/quorel"));
        Open();
        // A fatal assertion inside Open() returns from Open() alone, so the failure is asked for
        // here; going on would work on a year file that is not there.
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(app.OpenSettingsDatabase());
        frame = new CLxMainFrm;
        app.SetMainWnd(frame);
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
        frame->resize(1000, 700);
        frame->show();
        app.GetOperEnv().SetFilePath(path);
        // The first digit of a code is its group and the rest is what a cell shows: 30101 is group
        // 3, code 0101. 301 has codes beneath it, so it is known but not of the lowest level.
        // 40102 and 30199 are left out, and tests below use them as unknown codes.
        Exec({"INSERT INTO PRG(KNO,Na,UN,Path) VALUES('801','行政政法科','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('301','一般公共服务','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('30101','人大事务','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('30102','政协事务','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('401','基金支出','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('40101','文化事业','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9101','机关','','')"});
        lxtest::PutParam(&db, ParamCode::NumberWords, 0, QString(), QStringLiteral("财预"));
        // The operator's rights are cleared first, so that the six of module 12 inserted next are
        // exactly what he holds.
        db.Execute(QStringLiteral("Delete From PWR Where OPNO='102'"), dbFailOnError);
        for (const char* right : {"51", "52", "53", "54", "55", "60"}) {
            db.Execute(QStringLiteral("INSERT INTO PWR(OPNO,PWR) VALUES('102',?)"), dbFailOnError,
                       {COperEnv::ModuleRightCode(12, QString::fromLatin1(right))});
        }
        COperEnv& env = app.GetOperEnv();
        // The rights are loaded after the inserts above and after the operator is set, because the
        // rows are found by his number; loaded earlier, they would lack the new rows.
        ASSERT_TRUE(env.Open(path, QStringLiteral("102"), false, app.edition));
        env.SetOperator(QStringLiteral("102"), QStringLiteral("员102"));
        env.LoadRights();
        env.Close();
    }
    void TearDown() override
    {
        // The documents close and their windows are deleted while the year and the application
        // still stand; the base class takes those down afterwards.
        app.CloseAllDocuments(true);
        Flush();
        BudgetModuleYear::TearDown();
        fw::App::SetProgramPath(QString());
    }
    static void Flush()
    {
        // Deferred deletes are sent by hand because processEvents does not deliver them. Without
        // this line a window closed with deleteLater would live on into the next step of the test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // A stored 上级指标文书 with one row on the subject.
    void Store(const QString& dh, const char* subject, double amount)
    {
        IndicatorRow h;
        h.T = QStringLiteral("20160315");
        h.TT = QStringLiteral("03");
        h.DH = dh;
        h.WNZ = QStringLiteral("财预");
        // The number is read from the document number, so "00002" gives 2.
        h.WNO = dh.toInt();
        h.Mry = QStringLiteral("摘要") + dh;
        h.LB = 11;
        h.OP = 1;
        h.OPNO0 = QStringLiteral("102");
        // The header is saved before its row. A failed assertion leaves this helper and not the
        // test that called it.
        ASSERT_TRUE(h.SaveIndicatorDocument(&db, IndicatorClass::Superior, false, QString()));
        // The row starts as a copy of the saved header, so it carries the same DH, date and kind
        // and belongs to that document; then only subject, department and amount are set.
        IndicatorRow r = h;
        r.KNO0 = QString::fromUtf8(subject);
        r.KNO1 = QStringLiteral("801");
        r.MY = amount;
        r.Insert(false, 0, 0, 0, &db, dbFailOnError);
    }
    FormEntry Entry(CLxDocTemplate* t, int form)
    {
        // The entry is found by its form number and not by its place in the list. Without a match
        // a default entry comes back, and of several matches the last one wins.
        FormEntry entry;
        for (const FormEntry& f : t->m_forms) {
            if (f.nForm == form) {
                entry = f;
            }
        }
        return entry;
    }
    // The window of the document: its frame and grid.
    bool TakeWindow(CLxDoc* opened)
    {
        // A null document or one of another class gives a null doc and false. On that early return
        // frm and view keep their former values, which is why the tests assert the result before
        // they touch the window.
        doc = qobject_cast<CYsZbDoc*>(opened);
        if (!doc || doc->Views().isEmpty()) {
            return false;
        }
        frm = qobject_cast<CYsZbChildFrm*>(doc->Views().first()->GetParentFrame());
        view = frm ? frm->GridView() : nullptr;
        return view != nullptr;
    }
    bool OpenNew(int templateNumber, int form)
    {
        // An unknown template number ends as a null document, which TakeWindow reports as false.
        // The first number after the entry is 0 here and 1 in OpenSuperior, which opens stored
        // documents.
        CLxDocTemplate* t = app.budget->FindTemplate(templateNumber);
        CLxDoc* opened = t ? t->OpenForm(Entry(t, form), 0, 1, 0) : nullptr;
        // Pending events run before the window is taken, so the tests see it as it stands after
        // its opening.
        Flush();
        return TakeWindow(opened);
    }
    // 上级指标文书 opened on the documents chosen in the list.
    bool OpenSuperior(const QStringList& numbers)
    {
        // The answer is queued before OpenForm is called, because the list dialog is modal and
        // runs inside that call.
        ui.ExpectDialog(int(IndicatorDocFilterDialog::IDD), [numbers](QDialog& d) {
            auto& dialog = static_cast<IndicatorDocListDialog&>(d);
            dialog.List()->SelectNumbers(numbers);
            dialog.OnCommand(fw::IDOK);
        });
        CLxDocTemplate* t = app.budget->FindTemplate(221);
        CLxDoc* opened = t ? t->OpenForm(Entry(t, 0), 1, 1, 0) : nullptr;
        Flush();
        return TakeWindow(opened);
    }
    // Stands in for a finished edit without sending keys: the text goes into the document, then
    // the view is told of the change and does the checking, and last the current cell is loaded
    // again, since the check may have rewritten it ("4-0101" becomes "0101").
    void TypeCell(int row, int id, const QString& text)
    {
        // Rows are added until the index exists: for row 1 in a document of one row, one blank row
        // is appended.
        while (doc->GetRowCount() <= row) {
            doc->AddBlankRow();
        }
        view->RefreshFromDocument();
        const int col = doc->ColumnIndex(id);
        // The grid is made the active view and the cell the current one before the change is
        // reported, as they would be for a user typing there.
        frm->SetActiveView(view);
        view->SetCurrentCell(row, col, 0, QStringLiteral("TEXT"));
        doc->SetCellText(row, col, QStringLiteral("TEXT"), text);
        view->OnCellChanged(text, row, col, QStringLiteral("TEXT"));
        view->LoadCurrentCell();
    }
    // A row holds its shown cells first and the hidden ones from index m_nShown on. The tests read
    // the full subject code at kSubjectCodeCell and the name belonging to a coded column at the
    // column's id minus 1. QList's value() gives an empty string for a row or cell that does not
    // exist.
    QString Hidden(int row, int cell) const { return doc->m_rows.value(row).value(doc->m_nShown + cell); }
    QChar Flag(int row, int id) const
    {
        // The marks of a row are one string with a character per column: '1' for a refused code,
        // '0' for an accepted or empty one. A column that is not shown, or marks too short, give a
        // null character, which equals neither.
        const QString marks = doc->m_rowMarks.value(row);
        const int col = doc->ColumnIndex(id);
        return col >= 0 && col < marks.size() ? marks[col] : QChar();
    }
    // Opens the grid's context menu and chooses the command. A question is expected only when its
    // text is given, and Done() then requires that the menu, and the question if any, really came
    // up.
    void GridMenu(int command, const QString& question = QString(), int answer = fw::IDCANCEL)
    {
        lxtest::UiScript menu;
        menu.ExpectPopupMenu(command);
        if (!question.isEmpty()) {
            menu.ExpectMessage(question, answer);
        }
        view->OnContextMenuPopup(view->mapToGlobal(QPoint(10, 10)));
        EXPECT_TRUE(menu.Done());
    }
    // Sends the key the way accelerators travel, through the main frame. The result tells whether
    // the frame took the key; nothing is passed on to a control.
    bool Key(int key, Qt::KeyboardModifiers mods)
    {
        QKeyEvent press(QEvent::KeyPress, key, mods);
        return frame->PreTranslateKey(&press);
    }

    lxtest::UiScript ui;
    CLxMainFrm* frame = nullptr;
    // The three pointers belong to the window opened last and are not owned here. After
    // CloseAllDocuments they must not be used until another opening has filled them again.
    CYsZbDoc* doc = nullptr;
    CYsZbChildFrm* frm = nullptr;
    CYsZbView* view = nullptr;
};

TEST_F(IndicatorGridWindow, TheWindowSplitsItsClientWithTheGridBelow)
{
    ASSERT_TRUE(OpenNew(222, 0));
    ASSERT_TRUE(frm->Splitter());
    EXPECT_EQ(frm->Splitter()->orientation(), Qt::Vertical);
    // The grid is compared with the last widget of the splitter, so the check holds however many
    // panes stand above it.
    EXPECT_EQ(frm->Splitter()->widget(frm->Splitter()->count() - 1), view);
    // The template decides the frame class and the kind: 222 gives CYsZbChildFrm2 and kind 3,
    // while 220, used further below, gives CYsZbChildFrm0 and kind 0.
    EXPECT_TRUE(qobject_cast<CYsZbChildFrm2*>(frm));
    // The header form of the expenditure documents stands above the grid, on the same document.
    auto* header = qobject_cast<CYsZbFormView2*>(frm->HeaderView());
    ASSERT_TRUE(header);
    EXPECT_EQ(frm->Splitter()->widget(0), header);
    EXPECT_EQ(header->GetDocument(), view->GetDocument());
    // The edit keys reach the focused control; the accelerators still work.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_Insert, Qt::ShiftModifier);
    QKeyEvent next(QEvent::KeyPress, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_FALSE(frm->TranslatesKey(del));
    EXPECT_FALSE(frm->TranslatesKey(copy));
    EXPECT_FALSE(frm->TranslatesKey(paste));
    EXPECT_TRUE(frm->TranslatesKey(next));
}

TEST_F(IndicatorGridWindow, CodesTakeTheirGroupFromThePrefixTheRowOrTheKind)
{
    ASSERT_TRUE(OpenNew(222, 0));
    ASSERT_EQ(doc->kind, 3);
    struct Case {
        const char* typed;
        int row;
        const char* cell;
        const char* full;
        const char* name;
        QChar flag;
        int beeps;
    };
    // The cases run in order in one window and build on each other. "4-0101" puts row 0 in group
    // 4, so the later "0102" there becomes 40102, which is unknown: flag '1', one beep, no name.
    // Row 1 has no group yet, so "0101" takes 3 from the document's kind. Emptying row 2 clears
    // the code, the name and the flag its "3-01" had left.
    const Case cases[] = {
        {"4-0101", 0, "0101", "40101", "文化事业", u'0', 0},
        {"0101", 1, "0101", "30101", "人大事务", u'0', 0},
        // The row's group stays when the code is typed again without one.
        {"0102", 0, "0102", "40102", "", u'1', 1},
        // Not of the lowest level.
        {"3-01", 2, "01", "301", "一般公共服务", u'1', 1},
        {"", 2, "", "", "", u'0', 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A new counter for each case, so the beeps of one do not add to the next.
        BeepingScript beeps;
        TypeCell(c.row, CYsZbDoc::kSubjectColumn, QString::fromUtf8(c.typed));
        EXPECT_EQ(doc->m_rows[c.row][doc->ColumnIndex(CYsZbDoc::kSubjectColumn)], QString::fromUtf8(c.cell));
        EXPECT_EQ(Hidden(c.row, CYsZbDoc::kSubjectCodeCell), QString::fromUtf8(c.full));
        EXPECT_EQ(Hidden(c.row, CYsZbDoc::kSubjectColumn - 1), QString::fromUtf8(c.name));
        EXPECT_EQ(Flag(c.row, CYsZbDoc::kSubjectColumn), c.flag);
        EXPECT_EQ(beeps.beeps, c.beeps);
        const COLORREF colour = view->GetAreaFont(doc->ColumnIndex(CYsZbDoc::kSubjectColumn), c.row, QStringLiteral("TEXT"));
        // Both sides are truth values, so this checks two things at once: a flagged code is blue,
        // and an accepted one is not.
        EXPECT_EQ(colour == RGB(0, 0, 255), c.flag == u'1');
    }
    // A department is of group 8, a unit of group 9.
    ASSERT_GE(doc->ColumnIndex(CYsZbDoc::kUnitColumn), 0);
    // The unit column puts 9 before the typed code, so "101" is looked up as 9101.
    TypeCell(0, CYsZbDoc::kUnitColumn, QStringLiteral("101"));
    EXPECT_EQ(Hidden(0, CYsZbDoc::kUnitColumn - 1), QStringLiteral("机关"));
    EXPECT_EQ(Flag(0, CYsZbDoc::kUnitColumn), u'0');
    // The layout may leave the department column out; where it is shown, "01" is looked up as 801.
    if (doc->ColumnIndex(CYsZbDoc::kDepartmentColumn) >= 0) {
        TypeCell(0, CYsZbDoc::kDepartmentColumn, QStringLiteral("01"));
        EXPECT_EQ(Hidden(0, CYsZbDoc::kDepartmentColumn - 1), QStringLiteral("行政政法科"));
    }
}

TEST_F(IndicatorGridWindow, AnIncomeDocumentTakesGroupZeroAndTheSubjectNameCannotBeTyped)
{
    Exec({"INSERT INTO PRG(KNO,Na,UN,Path) VALUES('001','税收收入','','')"});
    ASSERT_TRUE(OpenNew(220, 0));
    ASSERT_EQ(doc->kind, 0);
    EXPECT_TRUE(qobject_cast<CYsZbChildFrm0*>(frm));
    TypeCell(0, CYsZbDoc::kSubjectColumn, QStringLiteral("01"));
    // Group 0 is a real leading digit: "01" becomes "001". A code handled as a number would lose
    // it.
    EXPECT_EQ(Hidden(0, CYsZbDoc::kSubjectCodeCell), QStringLiteral("001"));
    EXPECT_EQ(Flag(0, CYsZbDoc::kSubjectColumn), u'0');
    const int nameCell = doc->ColumnIndex(CYsZbDoc::kSubjectNameColumn);
    if (nameCell >= 0) {
        EXPECT_EQ(doc->m_rows[0][nameCell], QStringLiteral("税收收入"));
        EXPECT_FALSE(view->CanEditCell(0, nameCell, QStringLiteral("TEXT")));
    }
}

TEST_F(IndicatorGridWindow, ABlockCopyKeepsTheSubjectGroupsAndPastesBackIntoThem)
{
    ASSERT_TRUE(OpenNew(222, 0));
    TypeCell(0, CYsZbDoc::kSubjectColumn, QStringLiteral("4-0101"));
    TypeCell(1, CYsZbDoc::kSubjectColumn, QStringLiteral("0102"));
    const int col = doc->ColumnIndex(CYsZbDoc::kSubjectColumn);
    // The current cell alone: its plain text.
    view->SetCurrentCell(0, col, 0, QStringLiteral("TEXT"));
    // Anchor 0 and caret 4 select the four characters of "0101" inside the cell. This is a text
    // selection, so the group is not added.
    view->Cursor().SetAnchorPos(0);
    view->Cursor().SetCaret(4);
    ASSERT_TRUE(view->CopyToClipboard());
    EXPECT_EQ(QApplication::clipboard()->text().trimmed(), QStringLiteral("0101"));
    // A block: group, "-", code.
    view->Cursor().SetAnchorCell(0, col, QStringLiteral("TEXT"));
    view->Cursor().SetRow(1);
    view->Cursor().SetColumn(col);
    ASSERT_TRUE(view->CopyToClipboard());
    // Row 0 was typed with group 4 and row 1 took 3 from the kind. The copied text names both
    // groups, and each row ends with a line break.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("4-0101\n3-0102\n"));
    EXPECT_EQ(view->copyDecoration, 0);

    // Pasted into another document: the groups are kept.
    app.CloseAllDocuments(true);
    Flush();
    ASSERT_TRUE(OpenNew(222, 0));
    const int target = doc->ColumnIndex(CYsZbDoc::kSubjectColumn);
    // There is one row to paste into and two lines on the clipboard, so the paste has to bring
    // about the second row itself.
    doc->AddBlankRow();
    view->RefreshFromDocument();
    frm->SetActiveView(view);
    view->SetCurrentCell(0, target, 0, QStringLiteral("TEXT"));
    view->Cursor().SetAnchorCell(0, target, view->Cursor().szAnchorArea());
    {
        BeepingScript beeps;
        view->PasteFromClipboard();
        // 40101 and 30102 are both known. Had the group been lost on the way, "0101" would have
        // become 30101 here, also known and silent, so the hidden codes below are what prove the
        // groups.
        EXPECT_EQ(beeps.beeps, 0);
    }
    ASSERT_GE(doc->GetRowCount(), 2);
    EXPECT_EQ(doc->m_rows[0][target], QStringLiteral("0101"));
    EXPECT_EQ(Hidden(0, CYsZbDoc::kSubjectCodeCell), QStringLiteral("40101"));
    EXPECT_EQ(doc->m_rows[1][target], QStringLiteral("0102"));
    EXPECT_EQ(Hidden(1, CYsZbDoc::kSubjectCodeCell), QStringLiteral("30102"));
}

TEST_F(IndicatorGridWindow, PastedCodesAreCheckedAsTypedOnes)
{
    ASSERT_TRUE(OpenNew(222, 0));
    const int col = doc->ColumnIndex(CYsZbDoc::kSubjectColumn);
    while (doc->GetRowCount() < 4) {
        doc->AddBlankRow();
    }
    view->RefreshFromDocument();
    frm->SetActiveView(view);
    view->SetCurrentCell(0, col, 0, QStringLiteral("TEXT"));
    view->Cursor().SetAnchorCell(0, col, view->Cursor().szAnchorArea());
    // An unknown code, one above the lowest level, a known one, and one holding a quote.
    QApplication::clipboard()->setText(QStringLiteral("3-0199\n3-01\n4-0101\n3-01'01\n"));
    BeepingScript menu;
    menu.ExpectPopupMenu(fw::ID_EDIT_PASTE);
    // The paste goes through the context menu this time, with the same script counting the beeps.
    view->OnContextMenuPopup(view->mapToGlobal(QPoint(10, 10)));
    EXPECT_TRUE(menu.Done());
    ASSERT_GE(doc->GetRowCount(), 4);
    EXPECT_EQ(Hidden(0, CYsZbDoc::kSubjectCodeCell), QStringLiteral("30199"));
    EXPECT_EQ(Hidden(2, CYsZbDoc::kSubjectCodeCell), QStringLiteral("40101"));
    EXPECT_EQ(Hidden(2, CYsZbDoc::kSubjectColumn - 1), QStringLiteral("文化事业"));
    // Rows 0 to 2 are compared with these flags: 30199 is unknown, 301 has codes beneath it, 40101
    // is accepted. Row 3 is checked apart, by being empty.
    const QChar flags[] = {u'1', u'1', u'0'};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Flag(row, CYsZbDoc::kSubjectColumn), flags[row]);
        EXPECT_EQ(view->GetAreaFont(col, row, QStringLiteral("TEXT")) == RGB(0, 0, 255), flags[row] == u'1');
    }
    // One beep for each of the two flagged codes; the line with the quote adds none.
    EXPECT_EQ(menu.beeps, 2);
    // A quote is not a code character: the cell is left as typing would leave it.
    EXPECT_EQ(doc->m_rows[3][col], QString());
    EXPECT_EQ(Hidden(3, CYsZbDoc::kSubjectCodeCell), QString());
}

TEST_F(IndicatorGridWindow, StepsThroughTheChosenDocumentsAndWrapsAround)
{
    Store(QStringLiteral("00001"), "30101", 100);
    Store(QStringLiteral("00002"), "30102", 200);
    ASSERT_TRUE(OpenSuperior({QStringLiteral("00001"), QStringLiteral("00002")}));
    ASSERT_EQ(doc->docNumbers.size(), 2);
    EXPECT_TRUE(view->IsContextCommandEnabled(ID_GO_FORWARD));
    EXPECT_EQ(doc->header.DH, QStringLiteral("00001"));
    // With two documents chosen the place goes from the first to the second here, then back to the
    // first by wrapping, then by Ctrl+PageUp over the start to the second again.
    GridMenu(ID_GO_FORWARD);
    EXPECT_EQ(doc->header.DH, QStringLiteral("00002"));
    EXPECT_EQ(doc->m_rows[0][doc->ColumnIndex(CYsZbDoc::kSubjectColumn)], QStringLiteral("0102"));
    // Next from the second shows the first; previous goes back again.
    EXPECT_TRUE(Key(Qt::Key_PageDown, Qt::ControlModifier));
    EXPECT_EQ(doc->header.DH, QStringLiteral("00001"));
    EXPECT_TRUE(Key(Qt::Key_PageUp, Qt::ControlModifier));
    EXPECT_EQ(doc->header.DH, QStringLiteral("00002"));
    // Stepping fills the grid anew but must not count as an edit, or the next step would ask about
    // saving.
    EXPECT_EQ(view->bModified, 0);

    // An edit asks first; cancelling stays on the document.
    TypeCell(0, CYsZbDoc::kSubjectColumn, QStringLiteral("0101"));
    // Set directly, so that the question below does not depend on what TypeCell leaves in the
    // flag.
    view->bModified = 1;
    GridMenu(ID_GO_BACK, QStringLiteral("当前文档已发生了变化，存盘吗？"), fw::IDCANCEL);
    EXPECT_EQ(doc->header.DH, QStringLiteral("00002"));
}

TEST_F(IndicatorGridWindow, WithOneDocumentStepsAndGenerationAreDisabled)
{
    Store(QStringLiteral("00001"), "30101", 100);
    ASSERT_TRUE(OpenSuperior({QStringLiteral("00001")}));
    EXPECT_FALSE(view->IsContextCommandEnabled(ID_GO_BACK));
    EXPECT_FALSE(view->IsContextCommandEnabled(ID_GO_FORWARD));
    // Passes when the key is not taken, and also when it is taken but the document stays the same;
    // a change of document is what would fail.
    EXPECT_FALSE(Key(Qt::Key_PageDown, Qt::ControlModifier) && doc->header.DH != u"00001");
    EXPECT_EQ(doc->header.DH, QStringLiteral("00001"));
    app.CloseAllDocuments(true);
    Flush();
    ASSERT_TRUE(OpenNew(222, 0));
    // An amount is entered first, so the command is checked on a grid that is not blank.
    TypeCell(0, CYsZbDoc::kAmountColumn, QStringLiteral("5"));
    EXPECT_FALSE(view->IsContextCommandEnabled(CYsZbView::ID_FROM_DEPT_BUDGETS));
}

TEST_F(IndicatorGridWindow, TheDisplayOptionsToggleFromTheContextMenu)
{
    ASSERT_TRUE(OpenNew(222, 0));
    const int showCode = doc->showCode;
    GridMenu(CYsZbView::ID_SHOW_CODE);
    // The starting value is read and not assumed, so the test holds for either default.
    EXPECT_EQ(doc->showCode, showCode ? 0 : 1);
    EXPECT_EQ(view->IsContextCommandChecked(CYsZbView::ID_SHOW_CODE), doc->showCode != 0);
    TypeCell(0, CYsZbDoc::kSubjectColumn, QStringLiteral("0101"));
    TypeCell(1, CYsZbDoc::kSubjectColumn, QStringLiteral("0101"));
    GridMenu(CYsZbView::ID_ABBREVIATED);
    EXPECT_EQ(doc->abbreviated, 1);
    // Abbreviated, a row that repeats the subject above it shows an empty cell, which is why two
    // equal rows were typed. Toggling back must restore the code, so the document may not lose it.
    EXPECT_EQ(doc->m_rows[1][doc->ColumnIndex(CYsZbDoc::kSubjectColumn)], QString());
    GridMenu(CYsZbView::ID_ABBREVIATED);
    EXPECT_EQ(doc->m_rows[1][doc->ColumnIndex(CYsZbDoc::kSubjectColumn)], QStringLiteral("0101"));
}

} // namespace
} // namespace budgettest
