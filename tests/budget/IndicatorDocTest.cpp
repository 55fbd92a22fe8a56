// The indicator documents of the budget module: their kinds, columns and
// query texts, the rows as the grid shows them, and the list dialogs 924
// and 925 with their commands, opened through the module's templates.
#include "budget/CYsZbChildFrm.h"
#include "budget/CYsZbDoc.h"
#include "budget/CYsZbDoc2.h"
#include "budget/CYsZbFormView.h"
#include "budget/CZbTcBookDoc.h"
#include "budget/IndicatorBalance.h"
#include "budget/IndicatorDocFilterDialog.h"
#include "budget/IndicatorDocListCtrl.h"
#include "budget/IndicatorDocListDialog.h"
#include "budget/IndicatorDocPrintSettings.h"
#include "budget/IndicatorNotice.h"
#include "budget/IndicatorStore.h"
#include "budget/ThreeColumnLedgerQueryDialog.h"
#include "core/DatabaseAccess.h"
#include "core/ParamCodes.h"
#include "forms/CLxDocTemplate.h"
#include "forms/CLxTemplateList.h"
#include "platform/GbkText.h"
#include "platform/fw/App.h"
#include "platform/fw/ChildFrame.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/ModalSeam.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "shell/CLxApp.h"
#include "shell/CLxMainFrm.h"
#include "shell/CLxTemplateBox.h"
#include "tests/budget/BudgetModuleYear.h"
#include "tests/common/Controls.h"
#include "tests/common/ParamRows.h"
#include "tests/common/PdfReader.h"
#include "tests/common/PrintFixtures.h"
#include "tests/common/UiScript.h"
#include "ui/CFilterEdit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gmock/gmock.h>

#include <functional>
#include <memory>

namespace budgettest {
namespace {

using ::testing::ElementsAre;

// Fixture for the tests that need a database, an operator with rights and a main window. A typical
// test writes documents with Store, opens them through a template with OpenWith or OpenNew, then
// reads the CYsZbDoc directly. Dialogs and messages are modal, so their answers are queued in ui
// before the call that raises them.
class IndicatorDocs : public BudgetModuleYear {
protected:
    // The program path is pointed into a fresh temporary directory before Open and
    // OpenSettingsDatabase run, and the main window is set and loaded before a test opens a
    // document. Rights come last, because Grant works on the operator environment of the opened
    // year.
    void SetUp() override
    {
        RegisterProgramResources();
        const QString bin = lxtest::MakeTempDir(QStringLiteral("indicatordocs"));
        fw::App::SetProgramPath(bin + QStringLiteral("/quorel"));
        Open();
        // A fatal assertion inside Open returns only from Open itself. Without this check the
        // set-up would go on with a year that did not open.
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(app.OpenSettingsDatabase());
        frame = new CLxMainFrm;
        app.SetMainWnd(frame);
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
        frame->resize(1000, 700);
        app.GetOperEnv().SetFilePath(path);
        // The first digit of KNO tells the kind of code: 8 a department, 3 an expenditure subject,
        // 0 an income subject, 9 a unit, 6 an indicator category. Grid cells drop that digit, so
        // 801 shows as 01 and 320101 as 20101. 3201 has two codes below it and so serves as the
        // non-leaf subject in several tests; 3299 and 899 are left out on purpose to be unknown.
        Exec({"INSERT INTO PRG(KNO,Na,UN,Path) VALUES('801','行政政法科','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('802','教育科','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('3201','一般公共服务','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('320101','人大事务','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('320102','政协事务','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9101','机关','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9102','乡镇','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('601','年初预算','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('001','税收收入','','')"});
        // Two number words are registered, one of them with an apostrophe in it. Queries that put
        // the word into their text must quote it, and the filter and form tests rely on this
        // second word to show that.
        lxtest::PutParam(&db, ParamCode::NumberWords, 0, QString(), QStringLiteral("财预"));
        lxtest::PutParam(&db, ParamCode::NumberWords, 0, QString(), QStringLiteral("财'建"));
        Grant(QStringLiteral("102"), {"51", "52", "53", "54", "55", "60"});
    }
    // Documents are closed and their deferred deletions carried out while the database and the
    // application are still up; the base class takes those down afterwards. The program path is
    // global, so it is reset for the next test.
    void TearDown() override
    {
        app.CloseAllDocuments(true);
        Flush();
        BudgetModuleYear::TearDown();
        fw::App::SetProgramPath(QString());
    }
    static void Flush()
    {
        // Objects released with deleteLater wait for an event loop to return, which a test body
        // does not do. Sending the DeferredDelete events by hand destroys them now. A document
        // pointer must therefore not be used after OnCloseDocument followed by Flush.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // The operator holds exactly these rights of module 12 and is logged in.
    void Grant(const QString& opno, std::initializer_list<const char*> rights)
    {
        // Old rights are removed first, so a second Grant in the same test replaces the set
        // instead of adding to it. Tests use this to take a right away halfway through.
        db.Execute(QStringLiteral("Delete From PWR Where OPNO=?"), dbFailOnError, {opno});
        for (const char* right : rights) {
            db.Execute(QStringLiteral("INSERT INTO PWR(OPNO,PWR) VALUES(?,?)"), dbFailOnError,
                       {opno, COperEnv::ModuleRightCode(12, QString::fromLatin1(right))});
        }
        COperEnv& env = app.GetOperEnv();
        // The rights written above count only once the environment has read them again: it is
        // opened on the year's database, given the operator, told to load the rights, and closed.
        // The order matters, since LoadRights works for the operator set just before it.
        ASSERT_TRUE(env.Open(path, opno, false, app.edition));
        env.SetOperator(opno, QStringLiteral("员") + opno);
        env.LoadRights();
        env.Close();
    }
    // A stored document: header of the class with its rows (subject,
    // department, unit, amount each).
    struct Line {
        // Full code with its leading kind digit, such as 320101. It is stored as it stands,
        // without a check that it exists or is a lowest-level code.
        const char* subject;
        const char* department;
        const char* unit;
        double amount;
        // Source subject of a distribution row, stored in DK. Rows of other documents leave it
        // empty.
        const char* source = "";
    };
    // Writes a document past the checks of CYsZbDoc::SaveData, which is how tests get rows with
    // unknown or non-leaf codes and documents of another maker. With number left at 0 the word
    // number is taken from dh, so 00002 becomes 2. For a distribution, dm names the superior
    // document it draws on.
    void Store(const QString& dh, int docClass, const QList<Line>& lines, const QString& maker = QStringLiteral("102"),
               const QString& word = QStringLiteral("财预"), int number = 0, const QString& dm = QString())
    {
        IndicatorRow h;
        h.T = QStringLiteral("20160315");
        h.TT = QStringLiteral("03");
        h.DH = dh;
        h.DM = dm;
        h.WNZ = word;
        h.WNO = number > 0 ? number : dh.toInt();
        h.Mry = QStringLiteral("摘要") + dh;
        h.TP = QStringLiteral("关于下达%1的通知").arg(dh);
        h.TXT = QStringLiteral("甲单位：\r\n    现下达指标。\r\n    某县财政局\r\n    二○一六年三月十五日");
        h.NT = QStringLiteral("抄送：某局");
        h.LB = docClass;
        h.OP = 1;
        h.OPNO0 = maker;
        h.OPNO3 = QStringLiteral("102");
        // The class passed here is Superior for every document stored; the class the tests work
        // with is docClass, which was put in h.LB before. The assertion leaves only Store when it
        // fails, so the calling test runs on.
        ASSERT_TRUE(h.SaveIndicatorDocument(&db, IndicatorClass::Superior, false, QString()));
        int rn = 0;
        for (const Line& l : lines) {
            // Each row starts as a copy of the finished header and changes only its codes and
            // amount, so date, number, class and maker agree between header and rows. Row numbers
            // count from 0 in the order given, which is the order the tests expect back.
            IndicatorRow r = h;
            r.KNO0 = QString::fromUtf8(l.subject);
            r.KNO1 = QString::fromUtf8(l.department);
            r.KNO4 = QString::fromUtf8(l.unit);
            r.DK = QString::fromUtf8(l.source);
            r.MY = l.amount;
            r.Insert(false, rn++, 0, 0, &db, dbFailOnError);
        }
    }
    // Opens stored documents the way a user does, through the list dialog. The choose callback has
    // to select the numbers and close the dialog with OK; it runs inside OpenForm, so it may refer
    // to locals of the test. The result is null when no document opens or it is of another type.
    CYsZbDoc* OpenWith(int templateNumber, int form, std::function<void(QDialog&)> choose)
    {
        // Template 220 brings up the plain list dialog, the others the one with filters. The
        // expectation is queued before OpenForm, since that call does not return until the dialog
        // is answered.
        ui.ExpectDialog(templateNumber == 220 ? int(IndicatorDocListDialog::IDD) : int(IndicatorDocFilterDialog::IDD),
                        std::move(choose));
        CLxDocTemplate* t = app.budget->FindTemplate(templateNumber);
        EXPECT_TRUE(t);
        FormEntry entry;
        // The entry is looked up by form number, not by position. If the template has no such
        // form, entry stays as constructed and OpenForm gets that.
        for (const FormEntry& f : t->m_forms) {
            if (f.nForm == form) {
                entry = f;
            }
        }
        // The second argument is what separates this from OpenNew: 1 goes through the list of
        // stored documents, 0 starts a new one. The form may still change afterwards, because a
        // stored class 10 document asked for in form 0 ends up in form 1.
        CLxDoc* doc = t->OpenForm(entry, 1, 1, 0);
        Flush();
        return qobject_cast<CYsZbDoc*>(doc);
    }
    // Queues no dialog, so any dialog or message that appears must have been expected by the
    // caller. A refusal for lack of rights shows as a null result, which the rights test relies
    // on.
    CYsZbDoc* OpenNew(int templateNumber, int form)
    {
        CLxDocTemplate* t = app.budget->FindTemplate(templateNumber);
        EXPECT_TRUE(t);
        FormEntry entry;
        for (const FormEntry& f : t->m_forms) {
            if (f.nForm == form) {
                entry = f;
            }
        }
        CLxDoc* doc = t->OpenForm(entry, 0, 1, 0);
        Flush();
        return qobject_cast<CYsZbDoc*>(doc);
    }
    // The cast is unchecked. It holds for the two list dialogs OpenWith expects, and calling it
    // with any other dialog is undefined behaviour.
    static IndicatorDocListCtrl& ListOf(QDialog& d)
    {
        return *static_cast<IndicatorDocListDialog&>(d).List();
    }
    // Collects column 0, the processing number, in display order. Comparing the result with a list
    // thus checks the sorting as well as the filter.
    static QStringList Numbers(IndicatorDocListCtrl& list)
    {
        QStringList numbers;
        for (int i = 0; i < list.GetItemCount(); ++i) {
            numbers << list.GetItemText(i, 0);
        }
        return numbers;
    }
    static void Select(IndicatorDocListCtrl& list, const QStringList& numbers) { list.SelectNumbers(numbers); }
    // The list's context menu with the command chosen.
    void RunFromMenu(IndicatorDocListCtrl& list, int command)
    {
        // The menu choice is queued first because OnContextMenu shows the menu and runs the chosen
        // command before it returns. Messages the command raises must be queued by then too. The
        // position is in screen coordinates.
        ui.ExpectPopupMenu(command);
        list.OnContextMenu(list.mapToGlobal(QPoint(20, 20)));
    }
    static QString ColumnCaptions(const CLxDoc& doc)
    {
        QStringList captions;
        // m_shownMap leads from a shown position to the column in the form's definition, and the
        // two differ as soon as a column is not shown. Form 0 of template 220 defines six columns
        // and shows three: 科目, 科目名称 and 金额.
        for (int i = 0; i < doc.m_nShown; ++i) {
            captions << CLxDoc::ColumnCaption(doc.m_definition.m_columns[doc.m_shownMap[i]]);
        }
        return captions.join(QLatin1Char('|'));
    }

    // 三栏式指标账 as a user opens it: chosen on the module's list, 打开 from
    // the list's context menu, dialog 935 answered with the subject and the
    // kinds (已分指标, 上级待分, 本级待分). The shown cells of each row.
    QStringList ThreeColumnLedger(const QString& subject, bool allocated, bool superior, bool own)
    {
        // The frame must be visible, because the context menu event further down is sent only to
        // list views that are visible.
        frame->show();
        QTabWidget* tabs = frame->TemplateBox()->Tabs();
        for (int i = 0; i < tabs->count(); ++i) {
            if (app.DataTypes().value(i) == app.budget) {
                tabs->setCurrentIndex(i);
            }
        }
        CLxTemplateList* list = app.budget->TemplateList();
        // An ASSERT macro cannot be used in a function that returns a value, so the failure is
        // recorded here and an empty list returned by hand.
        EXPECT_TRUE(list);
        if (!list) {
            return {};
        }
        list->Refill();
        for (int r = 0; r < list->GetItemCount(); ++r) {
            // Every row is deselected in passing and only the row of template 229, the ledger, is
            // selected. The menu command then acts on that one alone, whatever was selected
            // before.
            list->SetItemSelected(r, false);
            if (list->RowTemplate(r) == 229) {
                list->SelectRow(r, true);
            }
        }
        // Both answers are queued in the order they will be needed: the menu first, then the query
        // dialog that its command opens. The event that starts it all is sent only after this.
        ui.ExpectPopupMenu(QStringLiteral("打开(&O)..."));
        ui.ExpectDialog(ThreeColumnLedgerQueryDialog::IDD, [=](QDialog& d) {
            // The first digit of the subject picks the class entry and the rest is typed as the
            // code. For 320101 that is entry 3 - 3 = 0 and the text 20101, so the first digit must
            // be at least 3.
            lxtest::Control<QComboBox>(d, ThreeColumnLedgerQueryDialog::IDC_CLASS)->setCurrentIndex(subject[0].digitValue() - 3);
            lxtest::Control<QLineEdit>(d, ThreeColumnLedgerQueryDialog::IDC_SUBJECT)->setText(subject.mid(1));
            lxtest::Control<QCheckBox>(d, ThreeColumnLedgerQueryDialog::IDC_DISTRIBUTED)->setChecked(allocated);
            lxtest::Control<QCheckBox>(d, ThreeColumnLedgerQueryDialog::IDC_SUPERIOR_UNDISTRIBUTED)->setChecked(superior);
            lxtest::Control<QCheckBox>(d, ThreeColumnLedgerQueryDialog::IDC_OWN_UNDISTRIBUTED)->setChecked(own);
            static_cast<ThreeColumnLedgerQueryDialog&>(d).OnCommand(fw::IDOK);
        });
        for (QAbstractItemView* rows : list->findChildren<QAbstractItemView*>()) {
            if (rows->isVisible()) {
                const QPoint at(rows->viewport()->width() / 2, rows->viewport()->height() / 2);
                // A real context menu event goes to the viewport of the visible view, at its
                // centre. This takes the path a right click takes, instead of calling the list's
                // handler directly.
                QContextMenuEvent event(QContextMenuEvent::Mouse, at, rows->viewport()->mapToGlobal(at));
                QApplication::sendEvent(rows->viewport(), &event);
            }
        }
        Flush();
        // The ledger is found as the document of the active child window. Callers with other
        // documents open should close them first, or a window left in front could be taken
        // instead.
        fw::ChildFrame* child = frame->MDIGetActive();
        auto* ledger = child ? qobject_cast<CZbTcBookDoc*>(child->GetActiveDocument()) : nullptr;
        EXPECT_TRUE(ledger);
        if (!ledger) {
            return {};
        }
        QStringList rows;
        for (const QStringList& row : ledger->m_rows) {
            // A row holds more cells than are shown; only the first m_nShown are compared. The
            // rows are copied out before the ledger is closed, since it may be gone after Flush.
            rows << row.mid(0, ledger->m_nShown).join(QLatin1Char('|'));
        }
        ledger->OnCloseDocument();
        Flush();
        return rows;
    }

    // Answers are queued here and used up by the modal calls. A message that was not queued fails
    // the test, so a test without expectations also proves that nothing was asked.
    lxtest::UiScript ui;
    CLxMainFrm* frame = nullptr;
};

TEST(IndicatorDocKinds, KindAndFormFollowTemplateFormAndClass)
{
    struct Case {
        int templateNumber;
        int form;
        int kind;
    };
    // Template 220 gives kind 0 whatever the form. For 221, form 0 is kind 1 and the tested higher
    // forms are kind 2; for 222, forms 0 and 1 are kind 3, forms 2 and 3 kind 4. Kinds 3 and 4
    // thus have two forms each, and FormOfClass picks between them by class: class 0 takes the
    // even form, 10 or 20 the odd one.
    for (const Case& c : {Case{220, 0, 0}, Case{220, 5, 0}, Case{221, 0, 1}, Case{221, 1, 2}, Case{221, 3, 2},
                          Case{222, 0, 3}, Case{222, 1, 3}, Case{222, 2, 4}, Case{222, 3, 4}}) {
        EXPECT_EQ(CYsZbDoc::KindOf(c.templateNumber, c.form), c.kind) << c.templateNumber << "/" << c.form;
    }
    EXPECT_EQ(CYsZbDoc::FormOfClass(3, 0), 0);
    EXPECT_EQ(CYsZbDoc::FormOfClass(3, 10), 1);
    EXPECT_EQ(CYsZbDoc::FormOfClass(4, 0), 2);
    EXPECT_EQ(CYsZbDoc::FormOfClass(4, 20), 3);
}

TEST(IndicatorDocTexts, LineBreaksAreEscapedAndTextsCutOnCharacterBoundaries)
{
    // A line feed is stored as \x14 and a carriage return as \x15, so the pair \r\n becomes
    // \x15\x14 and a lone \n stays distinguishable from it. The note comes back as three pieces
    // even when the text fits into the first.
    const QStringList note = CYsZbDoc::NotePieces(QStringLiteral("甲\n乙\r\n丙"));
    ASSERT_EQ(note.size(), 3);
    EXPECT_EQ(note[0], QStringLiteral("甲\x14乙\x15\x14丙"));
    // 1000 two-byte characters and one byte in front: no piece splits one.
    const QString body = QStringLiteral("a") + QString(3000, QChar(0x4E2D));
    // The input is 6001 bytes in GBK, more than 25 pieces of 196 bytes can hold, so the tail is
    // cut off. The number of pieces stays 25.
    const QStringList pieces = CYsZbDoc::BodyPieces(body);
    ASSERT_EQ(pieces.size(), 25);
    int bytes = 0;
    for (const QString& p : pieces) {
        EXPECT_LE(GbkLength(p), 196);
        bytes += GbkLength(p);
    }
    // After 1 + 97 * 2 = 195 bytes another character would make 197, over the limit of 196, so it
    // moves to the next piece and one byte of this one is left unused.
    EXPECT_EQ(pieces[0].size(), 98);          // "a" and 97 characters: 195 bytes
    EXPECT_LE(bytes, 4900);
    // A piece can lose at most one byte to a character that did not fit, which gives the lower
    // bound of 25 bytes below the full 4900.
    EXPECT_GE(bytes, 4900 - 25);
    EXPECT_TRUE(pieces.join(QString()).startsWith(QStringLiteral("a") + QString(100, QChar(0x4E2D))));
    const QStringList longNote = CYsZbDoc::NotePieces(QString(400, QChar(0x4E2D)));
    // With two-byte characters only, 98 of them fill a piece exactly. Of the 800 bytes given, 3 *
    // 196 = 588 are kept.
    EXPECT_EQ(GbkLength(longNote.join(QString())), 588);
}

// Closing a new document without saving it still remembers its texts, the department filter and
// the abbreviated setting, and the next new document of the same template starts with them. The
// texts carry apostrophes and line breaks on purpose, since both need escaping on the way into the
// database and back.
TEST_F(IndicatorDocs, ANewDocumentKeepsItsTextsAndFiltersAcrossCloseAndReopen)
{
    CYsZbDoc* doc = OpenNew(221, 0);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->kind, 1);
    EXPECT_EQ(doc->header.LB, 11);
    EXPECT_EQ(doc->header.OP, 1);
    // The default date is the year with today's month and day.
    EXPECT_TRUE(doc->header.T.startsWith(QStringLiteral("2016")));
    EXPECT_EQ(doc->header.T.size(), 8);
    EXPECT_EQ(doc->header.OPNO0, QStringLiteral("102"));
    EXPECT_EQ(doc->makerText, QStringLiteral("制作：×××"));
    EXPECT_EQ(doc->reviewerText, QStringLiteral("复核："));
    // A new document is not empty but has one blank row, so there is a place to type. Tests that
    // clear the rows add a blank one again for the same reason.
    EXPECT_EQ(doc->GetRowCount(), 1);
    doc->header.TXT = QStringLiteral("各单位：\r\n    第一段，含'引号'。\r\n    第二段");
    doc->header.NT = QStringLiteral("抄送：\r\n某局");
    doc->header.Mry = QStringLiteral("下达'指标'");
    doc->listDepartment = QStringLiteral("801");
    doc->abbreviated = 1;
    doc->OnCloseDocument();
    Flush();

    // The earlier pointer is dead after the close and Flush, so the second document is fetched
    // into a variable of its own.
    CYsZbDoc* again = OpenNew(221, 0);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->header.TXT, QStringLiteral("各单位：\r\n    第一段，含'引号'。\r\n    第二段"));
    EXPECT_EQ(again->header.NT, QStringLiteral("抄送：\r\n某局"));
    EXPECT_EQ(again->header.Mry, QStringLiteral("下达'指标'"));
    EXPECT_EQ(again->listDepartment, QStringLiteral("801"));
    EXPECT_EQ(again->abbreviated, 1);
    EXPECT_EQ(again->QueryTexts().size(), 47);
}

TEST_F(IndicatorDocs, ColumnsAndTailNotesOfTheForms)
{
    CYsZbDoc* doc = OpenNew(220, 0);
    ASSERT_TRUE(doc);
    EXPECT_EQ(ColumnCaptions(*doc), QStringLiteral("科目|科目名称|金额"));
    QStringList columns;
    for (const FormColumn& c : doc->m_definition.m_columns) {
        // Each column is flattened into one string of id, formula, width and decimal limits, so a
        // mismatch prints as a readable line. The order is that of the definition, where id 6
        // stands before id 5.
        columns << QStringLiteral("%1 %2 %3 %4/%5").arg(c.ColumnId()).arg(c.sFormula).arg(c.nFact).arg(c.nLess).arg(c.nMore);
    }
    EXPECT_THAT(columns, ElementsAre(QStringLiteral("1 业务部门/STRING DIGIT/LEFT 1212 0/0"),
                                     QStringLiteral("2 预算单位/STRING DIGIT/LEFT 1818 0/0"),
                                     QStringLiteral("4 科目/STRING 9876543210-/LEFT 1818 0/0"),
                                     QStringLiteral("6 科目名称/STRING 9876543210-/LEFT 1818 0/0"),
                                     QStringLiteral("5 指标类别/STRING DIGIT/LEFT 1414 0/0"),
                                     QStringLiteral("7 金额/NUMBER/RIGHT 1212 2/2")));
    QStringList notes;
    for (const FormNote& n : doc->m_definition.m_notes) {
        notes << QStringLiteral("%1 %2 %3 %4").arg(n.bIsTail).arg(n.sNote, n.sWords).arg(n.Position());
    }
    EXPECT_THAT(notes, ElementsAre(QStringLiteral("1 主体名 系统生成 0"), QStringLiteral("1 页码 第 #pp 页 49"),
                                   QStringLiteral("1 复核 系统生成 60"), QStringLiteral("1 制单 系统生成 80")));
    // Behind the shown cells, each row carries seven more for data such as the full codes. With
    // three shown columns a row has 10 cells; the extra ones are addressed as m_nShown plus an
    // offset, so their place moves when the form changes.
    EXPECT_EQ(doc->m_nExtraCells, 7);
    EXPECT_EQ(doc->m_rows[0].size(), 3 + 7);
    doc->OnCloseDocument();
    Flush();

    // A stored distribution opens 支出指标文书（一） in its odd form.
    Store(QStringLiteral("00001"), 11, {{"3201", "801", "", 1000}});
    // Class 10 draws on the superior document 00001 through its DM, and its row names 3201 as the
    // source subject for the target 320101.
    Store(QStringLiteral("00002"), 10, {{"320101", "801", "9101", 600, "3201"}}, QStringLiteral("102"),
          QStringLiteral("财预"), 2, QStringLiteral("00001"));
    CYsZbDoc* distribution = OpenWith(222, 0, [](QDialog& d) {
        Select(ListOf(d), {QStringLiteral("00002")});
        static_cast<IndicatorDocListDialog&>(d).OnCommand(fw::IDOK);
    });
    ASSERT_TRUE(distribution);
    // Form 0 was asked for, but the class of the loaded document decides: class 10 in kind 3 gives
    // form 1, the one with separate source and target subject columns.
    EXPECT_EQ(distribution->m_formEntry.nForm, 1);
    EXPECT_EQ(ColumnCaptions(*distribution), QStringLiteral("业务部门|预算单位|源科目|目标科目|指标类别|金额"));
    const QStringList& row = distribution->m_rows[0];
    // Shown codes lack their kind digit: 801 becomes 01, 9101 becomes 101, 3201 becomes 201. The
    // category is blank because Store does not set one.
    EXPECT_EQ(row.mid(0, 6).join(QLatin1Char('|')), QStringLiteral("01|101|201|20101||600"));
    // The full codes stay in the extra cells, here after six shown columns. They are needed
    // because the shown 201 no longer says which kind of code it is.
    EXPECT_EQ(row[6 + CYsZbDoc::kSourceCodeCell], QStringLiteral("3201"));
    EXPECT_EQ(row[6 + CYsZbDoc::kSubjectCodeCell], QStringLiteral("320101"));
    EXPECT_EQ(row[6 + 3], QStringLiteral("人大事务"));
    // Kind 3 does not flag the non-leaf source.
    EXPECT_EQ(distribution->m_rowMarks[0], QStringLiteral("000010"));
    // Closing returns the template's query texts to form 0.
    distribution->OnCloseDocument();
    Flush();
    // The query texts were stored under form 1 while the distribution was open. After the close
    // nothing may remain under that name, and form 0 must have its texts again for the next
    // opening.
    EXPECT_EQ(lxtest::ParamCount(GetSettingsDatabase(), lxtest::ParamsOf(ParamCode::QueryTexts) &&
                                  lxtest::ParamNumber(222) && lxtest::ParamName(QStringLiteral("1"))),
              0);
    EXPECT_GT(lxtest::ParamCount(GetSettingsDatabase(), lxtest::ParamsOf(ParamCode::QueryTexts) &&
                                  lxtest::ParamNumber(222) && lxtest::ParamName(QStringLiteral("0"))),
              0);
}

// Loading must show every stored row, however bad its codes. Dropping one would lose it without
// notice at the next save, so faults are only marked. 3201 exists but is not a lowest-level code
// and marks subject and name as 0110; 3299 with department 899 has no name to show and marks three
// cells as 1110.
TEST_F(IndicatorDocs, StoredRowsShowCodesNamesFlagsAndTheAbbreviatedForm)
{
    // Unknown and non-leaf codes load flagged, never dropped.
    Store(QStringLiteral("00001"), 11,
          {{"320101", "801", "", 100}, {"320102", "801", "", 200}, {"3201", "802", "", 300}, {"3299", "899", "", 400}});
    CYsZbDoc* doc = OpenWith(221, 0, [](QDialog& d) {
        Select(ListOf(d), {QStringLiteral("00001")});
        static_cast<IndicatorDocListDialog&>(d).OnCommand(fw::IDOK);
    });
    ASSERT_TRUE(doc);
    ASSERT_EQ(ColumnCaptions(*doc), QStringLiteral("业务部门|科目|科目名称|金额"));
    QStringList rows;
    for (int r = 0; r < doc->GetRowCount(); ++r) {
        rows << doc->m_rows[r].mid(0, 4).join(QLatin1Char('|')) + QLatin1Char(' ') + doc->m_rowMarks[r];
    }
    // The window's number format drops the zero cents.
    EXPECT_THAT(rows, ElementsAre(QStringLiteral("01|20101|人大事务|100 0000"),
                                  QStringLiteral("01|20102|政协事务|200 0000"),
                                  QStringLiteral("02|201|一般公共服务|300 0110"),
                                  QStringLiteral("99|299||400 1110")));
    // 简省格式: the repeated department shows blank and comes back whole.
    doc->abbreviated = 1;
    IndicatorRowArray stored;
    LoadDocumentRows(QStringLiteral("00001"), 11, stored, &db);
    // The rows are refilled directly on the document, so the amounts keep two decimals here,
    // unlike the rows compared above.
    doc->FillRowsFromIndicatorRows(stored);
    EXPECT_EQ(doc->m_rows[1][0], QString());
    EXPECT_EQ(doc->m_rows[1][2], QStringLiteral("政协事务"));
    EXPECT_EQ(doc->m_rows[1][3], QStringLiteral("200.00"));
    // Expanding fills the blank department from the row above. Code that reads rows of an
    // abbreviated document needs this first, or the second row would seem to have no department.
    doc->ExpandRepeatedCells();
    EXPECT_EQ(doc->m_rows[1][0], QStringLiteral("01"));
    // A number that is gone: an empty header with that number, one blank row.
    doc->docNumbers = QStringList{QStringLiteral("00001"), QStringLiteral("00077")};
    doc->currentIndex = 1;
    doc->LoadRows();
    EXPECT_EQ(doc->header.DH, QStringLiteral("00077"));
    EXPECT_TRUE(doc->header.Mry.isEmpty());
    EXPECT_EQ(doc->GetRowCount(), 1);
    EXPECT_TRUE(doc->IsRowEmpty(0));
}

TEST_F(IndicatorDocs, AKindFourDocumentTakesTheOperatorAsSecondMakerWithoutAskingToSave)
{
    // The document was made by 103 and is opened by 102. In kind 4 this does not make it
    // read-only, because the second maker is what counts there.
    Store(QStringLiteral("00005"), 0, {{"3201", "801", "9101", 100}}, QStringLiteral("103"));
    CYsZbDoc* doc = OpenWith(222, 2, [](QDialog& d) {
        Select(ListOf(d), {QStringLiteral("00005")});
        static_cast<IndicatorDocListDialog&>(d).OnCommand(fw::IDOK);
    });
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->kind, 4);
    // The second maker is filled in on opening, in memory. GetSavePrompt must not take this for an
    // edit by the user, or each look at a document would end with a question.
    EXPECT_EQ(doc->header.OPNO1, QStringLiteral("102"));
    EXPECT_FALSE(doc->IsReadOnly());
    QString prompt;
    EXPECT_FALSE(doc->GetSavePrompt(prompt));
    // Closing asks nothing (the script fails on any message).
    EXPECT_TRUE(doc->SaveModified());
    // Someone else's second making leaves it read-only.
    doc->header.OPNO1 = QStringLiteral("104");
    EXPECT_TRUE(doc->IsReadOnly());
}

// The first dialog is given filters that no longer exist, the second valid ones that are then
// changed by hand. Document 00003 has class 22 and must not turn up in either, since both dialogs
// are opened for class 11.
TEST_F(IndicatorDocs, TheFilterDialogClearsUnknownFiltersAndQuotesWhatItIsGiven)
{
    Store(QStringLiteral("00001"), 11, {{"3201", "801", "", 100}}, QStringLiteral("102"), QStringLiteral("财'建"), 3);
    Store(QStringLiteral("00002"), 11, {{"3201", "802", "", 100}}, QStringLiteral("102"), QStringLiteral("财预"), 4);
    Store(QStringLiteral("00003"), 22, {{"3201", "801", "", 100}});
    {
        // An unregistered department and word are cleared when it opens.
        IndicatorDocFilterDialog dialog(LedgerItems(), &db, QStringLiteral("上级指标文书"), 0, {}, false, false,
                                        QStringLiteral("899"), QStringLiteral("财政"), QStringLiteral("03"),
                                        QStringLiteral("11"), false);
        // Create fills the combo boxes and the list without running the dialog modally, so the
        // filters can be checked and changed from the test. Properties of the list have to be set
        // before it.
        dialog.Create();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("打开上级指标文书"));
        EXPECT_EQ(dialog.Department(), QString());
        EXPECT_EQ(dialog.NumberWord(), QString());
        EXPECT_EQ(dialog.Month(), QStringLiteral("03"));
        EXPECT_EQ(Numbers(*dialog.List()), (QStringList{QStringLiteral("00001"), QStringLiteral("00002")}));
        EXPECT_EQ(dialog.List()->GetItemText(0, 1), QStringLiteral("财'建3"));
    }
    {
        // A word holding "'" finds its documents literally; a department filters by its rows.
        IndicatorDocFilterDialog dialog(LedgerItems(), &db, QStringLiteral("上级指标文书"), 0, {}, false, false,
                                        QStringLiteral("801"), QStringLiteral("财'建"), QString(),
                                        QStringLiteral("11"), false);
        dialog.Create();
        EXPECT_EQ(dialog.Department(), QStringLiteral("801"));
        EXPECT_EQ(Numbers(*dialog.List()), (QStringList{QStringLiteral("00001")}));
        auto* department = lxtest::Control<QComboBox>(dialog, IndicatorDocFilterDialog::IDC_DEPARTMENT);
        department->setCurrentIndex(2);
        // In Qt, setCurrentIndex does not emit activated, which is sent for a choice by the user.
        // The signal is emitted by hand so that the list is filled again.
        Q_EMIT department->activated(2);
        EXPECT_EQ(dialog.Department(), QStringLiteral("802"));
        // Filters are combined: department 802 has only the document with the word 财预, while the
        // word filter still asks for 财'建. Nothing matches both until the word is changed below.
        EXPECT_TRUE(Numbers(*dialog.List()).isEmpty());
        auto* word = lxtest::Control<QComboBox>(dialog, IndicatorDocFilterDialog::IDC_WORD);
        word->setCurrentIndex(0);
        Q_EMIT word->activated(0);
        EXPECT_EQ(Numbers(*dialog.List()), (QStringList{QStringLiteral("00002")}));
        // Both review states together empty the list.
        lxtest::Control<QCheckBox>(dialog, IndicatorDocListDialog::IDC_UNREVIEWED)->click();
        // The two boxes are joined as conditions that must both hold, not as alternatives. As no
        // document is reviewed and unreviewed at once, checking both leaves nothing.
        lxtest::Control<QCheckBox>(dialog, IndicatorDocListDialog::IDC_REVIEWED)->click();
        EXPECT_TRUE(Numbers(*dialog.List()).isEmpty());
        // OK without a choice stays open.
        ui.ExpectMessage(QStringLiteral("未选择单据！"), fw::IDOK);
        EXPECT_FALSE(dialog.ValidateOK());
    }
}

// Three documents of one class differ in what stands against deleting them: 00001 is free, 00002
// has another maker, 00003 is reviewed. The command is enabled more loosely for several documents
// than for one, so the refusals must come from the checks made for each document.
TEST_F(IndicatorDocs, DeletingSeveralRunsEachThroughTheStoreAndKeepsTheRefusedSelected)
{
    Store(QStringLiteral("00001"), 11, {{"3201", "801", "", 100}});
    Store(QStringLiteral("00002"), 11, {{"3201", "801", "", 100}}, QStringLiteral("103"));
    Store(QStringLiteral("00003"), 11, {{"3201", "801", "", 100}});
    ASSERT_TRUE(ReviewIndicatorDocument(LedgerItems().Levels(), QStringLiteral("00003"), app.GetOperEnv().GetOperatorNo(), &db));
    IndicatorDocFilterDialog dialog(LedgerItems(), &db, QStringLiteral("上级指标文书"), 0, {}, false, false, QString(), QString(),
                                    QString(), QStringLiteral("11"), false);
    // The dialog is built directly here, not through a template, so the delete right, the operator
    // and the rights test have to be handed to its list by the test.
    dialog.List()->m_deleteRight = QStringLiteral("52");
    dialog.List()->m_operator = app.GetOperEnv().GetOperatorNo();
    dialog.List()->m_hasRight = &CYsZbDoc::HasBudgetRight;
    dialog.Create();
    IndicatorDocListCtrl& list = *dialog.List();
    // One document of another maker alone: delete is disabled.
    Select(list, {QStringLiteral("00002")});
    EXPECT_FALSE(list.IsCommandEnabled(ID_ITEM_DELETE));
    // With several, only the right counts, and each goes through the checks.
    Select(list, {QStringLiteral("00001"), QStringLiteral("00002"), QStringLiteral("00003")});
    ASSERT_TRUE(list.IsCommandEnabled(ID_ITEM_DELETE));
    ui.ExpectPopupMenu(ID_ITEM_DELETE);
    // Queue order follows the course of the command: menu, one question for all three, then one
    // refusal for each document that stays, in list order. 00001 goes without a message.
    ui.ExpectMessage(QStringLiteral("真的要删除这 3 个指标文书吗？"), fw::IDYES);
    ui.ExpectMessage(QStringLiteral("该单非你所作，不能删除！"), fw::IDOK);
    ui.ExpectMessage(QStringLiteral("该单已被复核，不能删除！"), fw::IDOK);
    list.OnContextMenu(list.mapToGlobal(QPoint(20, 20)));
    EXPECT_EQ(ui.Messages().size(), 3);
    EXPECT_EQ(Numbers(list), (QStringList{QStringLiteral("00002"), QStringLiteral("00003")}));
    // What could not be deleted stays selected, so the user sees which documents were refused.
    EXPECT_EQ(list.SelectedNumbers(), (QStringList{QStringLiteral("00002"), QStringLiteral("00003")}));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsZb Where DH='00001'")), 0);
    // Without the right nothing is deleted.
    Grant(QStringLiteral("102"), {"60"});
    // Right 60 is left and 52 is gone. Two documents are still selected, and the list notices the
    // change without being reopened.
    EXPECT_FALSE(list.IsCommandEnabled(ID_ITEM_DELETE));
}

// The list enables delete and review by the rights test its opener hands
// in, and by nothing else: without one nobody deletes or reviews.
TEST_F(IndicatorDocs, TheListsDeleteAndReviewFollowTheRightsTestItsOpenerHandsIn)
{
    Store(QStringLiteral("00001"), 11, {{"3201", "801", "", 100}});
    struct Case {
        const char* name;
        std::function<bool(const QString&)> hasRight;
        bool deletes;
        bool reviews;
    };
    const Case cases[] = {
        {"no rights test", nullptr, false, false},
        {"review only", [](const QString& r) { return r == QLatin1String("60"); }, false, true},
        {"delete only", [](const QString& r) { return r == QLatin1String("52"); }, true, false},
        {"both", [](const QString&) { return true; }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IndicatorDocFilterDialog dialog(LedgerItems(), &db, QStringLiteral("上级指标文书"), 0, {}, false, false, QString(), QString(),
                                        QString(), QStringLiteral("11"), false);
        dialog.List()->m_deleteRight = QStringLiteral("52");
        dialog.List()->m_operator = app.GetOperEnv().GetOperatorNo();
        // An empty function counts as having no right, hence neither command in the first case.
        // Right 52 answers for deleting and 60 for reviewing. The document belongs to the operator
        // and is not reviewed, so nothing but this test can change the outcome.
        dialog.List()->m_hasRight = c.hasRight;
        dialog.Create();
        IndicatorDocListCtrl& list = *dialog.List();
        Select(list, {QStringLiteral("00001")});
        EXPECT_EQ(list.IsCommandEnabled(ID_ITEM_DELETE), c.deletes);
        EXPECT_EQ(list.IsCommandEnabled(ID_INDICATOR_REVIEW), c.reviews);
    }
}

// Choosing a source means naming the one superior document a distribution draws on, so the list
// that shows remainders must not let two be selected.
TEST_F(IndicatorDocs, ASourceChoiceWithItsRemainderOpensExactlyOneDocument)
{
    Store(QStringLiteral("00001"), 11, {{"3201", "801", "", 1000}});
    Store(QStringLiteral("00002"), 11, {{"3201", "801", "", 500}}, QStringLiteral("102"), QStringLiteral("财预"), 2);
    Store(QStringLiteral("00003"), 10, {{"320101", "801", "9101", 400, "3201"}}, QStringLiteral("102"),
          QStringLiteral("财预"), 3, QStringLiteral("00001"));
    IndicatorDocFilterDialog dialog(LedgerItems(), &db, QStringLiteral("上级指标文书"), 0, {}, false, false, QString(), QString(),
                                    QString(), QStringLiteral("11"), false);
    // Set before Create, as the list then adds the remainder column and limits the selection to
    // one row.
    dialog.List()->m_showBalance = true;
    dialog.Create();
    IndicatorDocListCtrl& list = *dialog.List();
    ASSERT_EQ(list.GetItemCount(), 2);
    // 1000 stored less the 400 that document 00003 distributes from it. 00003 itself has class 10
    // and is not among the two rows.
    EXPECT_EQ(list.GetItemText(0, 3), QStringLiteral("600.00"));
    Select(list, {QStringLiteral("00001"), QStringLiteral("00002")});
    // Two numbers are asked for and one is kept, so Open remains enabled and OK yields a single
    // document.
    EXPECT_EQ(list.GetSelectedCount(), 1);
    EXPECT_TRUE(list.IsCommandEnabled(ID_ITEM_OPEN));
    EXPECT_TRUE(dialog.ValidateOK());
    EXPECT_EQ(dialog.ChosenNumbers().size(), 1);
}

// Income and superior documents and a distribution, found through the
// filter, stepped through, reviewed from the list and printed over the
// notice form.
TEST_F(IndicatorDocs, FilterOpenStepReviewAndOverlayPrint)
{
    // Income, superior and distribution documents lie side by side in the same tables, so each
    // list opened below also shows that it leaves out the other classes.
    Store(QStringLiteral("00001"), 0, {{"001", "801", "", 5000}});
    Store(QStringLiteral("00002"), 11, {{"3201", "801", "", 100000}}, QStringLiteral("102"), QStringLiteral("财预"), 8);
    Store(QStringLiteral("00003"), 10, {{"320101", "801", "9101", 60000, "3201"}}, QStringLiteral("102"),
          QStringLiteral("财预"), 9, QStringLiteral("00002"));
    Store(QStringLiteral("00006"), 10, {{"320101", "801", "9102", 20000, "3201"}}, QStringLiteral("102"),
          QStringLiteral("财预"), 11, QStringLiteral("00002"));

    // 收入预算表 lists the income document alone.
    CYsZbDoc* income = OpenWith(220, 0, [](QDialog& d) {
        EXPECT_EQ(Numbers(ListOf(d)), (QStringList{QStringLiteral("00001")}));
        Select(ListOf(d), {QStringLiteral("00001")});
        static_cast<IndicatorDocListDialog&>(d).OnCommand(fw::IDOK);
    });
    ASSERT_TRUE(income);
    EXPECT_EQ(income->m_rows[0].mid(0, 3).join(QLatin1Char('|')), QStringLiteral("01|税收收入|5000"));

    // 支出指标文书（一）: class "?0" lists both distributions ... and reviews one.
    const QString dir = lxtest::MakeTempDir(QStringLiteral("indicator-overlay"));
    const QString pdf = dir + QStringLiteral("/printer.pdf");
    const QString chosen = dir + QStringLiteral("/chosen.pdf");
    // While this object lives, printing without a dialog ends up in pdf. It has to outlive the
    // OpenWith call, since the printing happens inside the dialog there.
    lxtest::PdfPrintHost host(pdf);
    CYsZbDoc* doc = OpenWith(222, 0, [&](QDialog& d) {
        IndicatorDocListCtrl& list = ListOf(d);
        EXPECT_EQ(Numbers(list), (QStringList{QStringLiteral("00003"), QStringLiteral("00006")}));
        EXPECT_EQ(list.GetItemText(0, 1), QStringLiteral("财预9"));
        Select(list, {QStringLiteral("00003")});
        RunFromMenu(list, ID_INDICATOR_REVIEW);
        // The row is updated in place after the review. The reviewer column is asked from the list
        // because its position depends on the columns in use.
        EXPECT_EQ(list.GetItemText(0, list.ReviewerColumn()), QStringLiteral("102"));
        // Reviewed alone: no second review, and the reviewer may cancel.
        EXPECT_FALSE(list.IsCommandEnabled(ID_INDICATOR_REVIEW));
        EXPECT_TRUE(list.IsCommandEnabled(ID_INDICATOR_UNREVIEW));
        // The overlay print of both: the first through the print dialog, the next straight on.
        Select(list, {QStringLiteral("00003"), QStringLiteral("00006")});
        ui.ExpectPopupMenu(ID_INDICATOR_OVERLAY_PRINT);
        lxtest::ExpectPrintDialog(ui, {.file = chosen});
        list.OnContextMenu(list.mapToGlobal(QPoint(20, 20)));
        // Both documents are still selected from printing. Without this selection OK would open
        // two documents instead of the reviewed one.
        Select(list, {QStringLiteral("00003")});
        static_cast<IndicatorDocListDialog&>(d).OnCommand(fw::IDOK);
    });
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->header.OPNO2, QStringLiteral("102"));
    // The operator made this document, so it is the review that makes it read-only, even for its
    // own maker.
    EXPECT_TRUE(doc->IsReadOnly());
    EXPECT_EQ(doc->reviewerText, QStringLiteral("复核：×××"));

    IndicatorDocPrintSettings settings;
    settings.Load(&db);
    // The first document went to the file chosen in the print dialog, the second to the default
    // printer without asking. Each file is checked for its own title, which would reveal swapped
    // or merged output.
    for (const auto& [file, title] : {std::pair{chosen, QStringLiteral("关于下达00003的通知")},
                                      std::pair{pdf, QStringLiteral("关于下达00006的通知")}}) {
        SCOPED_TRACE(title.toStdString());
        const QList<lxtest::PdfWord> words = lxtest::PdfWords(file);
        const auto number = std::find_if(words.begin(), words.end(), [](const lxtest::PdfWord& w) {
            return w.text.startsWith(QStringLiteral("财预"));
        });
        ASSERT_NE(number, words.end());
        // Positions are in tenths of a millimetre. The setting counts from the printable area
        // while the PDF counts from the edge of the paper, so the unprintable margin is added. The
        // tolerance is 2.5 mm.
        EXPECT_NEAR(lxtest::PointsToTenthMm(number->yMin), host.unprintable + settings.NumberLineTop, 25);
        EXPECT_TRUE(lxtest::PdfText(file).contains(title));
    }

    // 上级指标文书: two documents opened, stepped from one to the other.
    Store(QStringLiteral("00004"), 11, {{"320102", "802", "", 7000}}, QStringLiteral("102"), QStringLiteral("财预"), 10);
    CYsZbDoc* superior = OpenWith(221, 0, [](QDialog& d) {
        Select(ListOf(d), {QStringLiteral("00002"), QStringLiteral("00004")});
        static_cast<IndicatorDocListDialog&>(d).OnCommand(fw::IDOK);
    });
    ASSERT_TRUE(superior);
    EXPECT_EQ(superior->docNumbers, (QStringList{QStringLiteral("00002"), QStringLiteral("00004")}));
    EXPECT_EQ(superior->header.DH, QStringLiteral("00002"));
    // Stepping has two parts, the index and the load. The amount then reads 7000.00 with decimals,
    // because LoadRows was called on the document directly.
    superior->currentIndex = 1;
    superior->LoadRows();
    EXPECT_EQ(superior->header.DH, QStringLiteral("00004"));
    EXPECT_EQ(superior->m_rows[0][3], QStringLiteral("7000.00"));
    EXPECT_EQ(superior->m_rows[0][0], QStringLiteral("02"));
}


// ---- checks and saving -------------------------------------------------------

// A grid row of a plain form: department cell, full subject code, amount.
void PutRow(CYsZbDoc& doc, int r, const QString& department, const QString& subject, const QString& amount)
{
    // Rows up to r are created as needed, so a test may fill rows in any order.
    while (doc.GetRowCount() <= r) {
        doc.AddBlankRow();
    }
    QStringList& row = doc.m_rows[r];
    // Not every form shows a department; ColumnIndex is negative then and must not be used as an
    // index.
    if (doc.ColumnIndex(CYsZbDoc::kDepartmentColumn) >= 0) {
        row[doc.ColumnIndex(CYsZbDoc::kDepartmentColumn)] = department;
    }
    row[doc.ColumnIndex(CYsZbDoc::kSubjectColumn)] = subject.mid(1);
    // The subject is kept twice, without its kind digit in the shown cell and whole in the extra
    // one. Both must be written together: 320101 goes in as 20101 and 320101. With the shown cell
    // alone, the kind of subject could not be told.
    row[doc.m_nShown + CYsZbDoc::kSubjectCodeCell] = subject;
    row[doc.ColumnIndex(CYsZbDoc::kAmountColumn)] = amount;
}

void FillHeader(CYsZbDoc& doc, const QString& dh)
{
    doc.header.T = QStringLiteral("20160315");
    doc.header.DH = dh;
    doc.header.Mry = QStringLiteral("下达指标");
    doc.header.WNZ = QStringLiteral("财预");
    // The word number comes from the last two characters plus 20, so 00031 gives 51. Text that is
    // no number counts as 0 and gives 20, which keeps the word number valid even when a test types
    // a bad processing number.
    doc.header.WNO = dh.right(2).toInt() + 20;
    doc.header.TP = QStringLiteral("通知");
}

TEST_F(IndicatorDocs, TheProcessingNumberIsPaddedOrRefused)
{
    CYsZbDoc* doc = OpenNew(221, 0);
    ASSERT_TRUE(doc);
    struct Case {
        QString typed;
        QString result;  // the number kept, or the refusal
    };
    const QList<Case> cases = {
        {QStringLiteral("12"), QStringLiteral("00012")},
        {QStringLiteral("A12"), QStringLiteral("A0012")},
        {QStringLiteral("a0012"), QStringLiteral("单号的首位应该是一个大写字母！")},
        {QStringLiteral("A1B"), QStringLiteral("除首位外，单号应该是数字！")},
        {QStringLiteral("0"), QStringLiteral("单号错误！")},
        {QStringLiteral("A0"), QStringLiteral("单号错误！")},
        {QStringLiteral("123456"), QStringLiteral("单号错误！最多5个字符，现在有6个。")},
        {QStringLiteral("A12345"), QStringLiteral("单号错误！最多5个字符，现在有6个。")},
        {QString(), QStringLiteral("单号不能为空！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // The header is filled anew for each case, because a successful check writes the padded
        // number back: zeros go in front of the digits but behind a leading letter, so A12 becomes
        // A0012.
        FillHeader(*doc, c.typed);
        lxtest::UiScript script;
        // Refusals are told from numbers by their full-width exclamation mark. Only then is a
        // message queued; a case that should pass fails if any message appears.
        const bool digitsOrLetter = !c.result.contains(QStringLiteral("！"));
        if (!digitsOrLetter) {
            script.ExpectMessage(c.result, fw::IDOK);
        }
        EXPECT_EQ(doc->ValidateHeader(), digitsOrLetter);
        if (digitsOrLetter) {
            EXPECT_EQ(doc->header.DH, c.result);
        }
    }
    // The other header refusals, one at a time.
    const QList<std::pair<std::function<void(IndicatorRow&)>, QString>> refusals = {
        {[](IndicatorRow& h) { h.T = QStringLiteral("20150315"); }, QStringLiteral("年度超界！应为2016年。")},
        {[](IndicatorRow& h) { h.T = QStringLiteral("20161315"); }, QStringLiteral("月份不合理！")},
        {[](IndicatorRow& h) { h.T = QStringLiteral("20160230"); }, QStringLiteral("日期不合理！")},
        {[](IndicatorRow& h) { h.Mry = QStringLiteral(" \t"); }, QStringLiteral("摘要不能为空！")},
        {[](IndicatorRow& h) { h.Mry = QStringLiteral("下达'"); }, QStringLiteral("摘要中有禁用字！")},
        {[](IndicatorRow& h) { h.WNZ.clear(); }, QStringLiteral("未选择文号字！")},
        {[](IndicatorRow& h) { h.WNO = 0; }, QStringLiteral("文号不正确！")},
    };
    for (const auto& [change, message] : refusals) {
        SCOPED_TRACE(message.toStdString());
        // Each case starts from a header that passes and spoils one field, so the message can come
        // only from that field.
        FillHeader(*doc, QStringLiteral("00001"));
        change(doc->header);
        lxtest::UiScript script;
        script.ExpectMessage(message, fw::IDOK);
        EXPECT_FALSE(doc->ValidateHeader());
    }
}

TEST_F(IndicatorDocs, RowsAreCheckedOneByOneAndOnlyValidRowsAreStored)
{
    CYsZbDoc* doc = OpenNew(221, 0);
    ASSERT_TRUE(doc);
    FillHeader(*doc, QStringLiteral("00031"));
    // A zero amount makes the only row invalid. With no valid row left there is nothing to ask
    // about: the save is refused, and no header may be stored without rows.
    PutRow(*doc, 0, QStringLiteral("01"), QStringLiteral("320101"), QStringLiteral("0"));
    ui.ExpectMessage(QStringLiteral("第1行金额为零\n没有有效记录行！"), fw::IDOK);
    EXPECT_FALSE(doc->SaveData(0));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsZbDir Where DH='00031'")), 0);

    PutRow(*doc, 0, QStringLiteral("01"), QStringLiteral("320101"), QStringLiteral("1000"));
    // The three added rows fail in different ways: 3299 does not exist, 3201 has subjects below
    // it, and 001 is an income subject in an expenditure document. Together with the good first
    // row they lead to a question instead of a refusal.
    PutRow(*doc, 1, QStringLiteral("01"), QStringLiteral("3299"), QStringLiteral("5"));
    PutRow(*doc, 2, QStringLiteral("01"), QStringLiteral("3201"), QStringLiteral("6"));
    PutRow(*doc, 3, QStringLiteral("01"), QStringLiteral("001"), QStringLiteral("7"));
    ui.ExpectMessage(QStringLiteral("第2行“科目”不存在\n第3行“科目”不是最低级科目\n第4行“科目”不是支出科目\n"
                                    "有以上错误，还存盘吗？"),
                     fw::IDYES);
    ASSERT_TRUE(doc->SaveData(0));
    // The stored codes are whole again: the department typed as 01 is saved as 801.
    EXPECT_THAT(Texts(QStringLiteral("DH,KNO0,KNO1,MY,LB"), QStringLiteral("From YsZb Order By RN")),
                ElementsAre(QStringLiteral("00031|320101|801|1000|11")));
    // The rejected rows stay in the grid; nothing changed since the save.
    EXPECT_EQ(doc->GetRowCount(), 4);
    QString prompt;
    EXPECT_FALSE(doc->GetSavePrompt(prompt));
    // A second save replaces the stored document under the same number.
    PutRow(*doc, 1, QStringLiteral("02"), QStringLiteral("320102"), QStringLiteral("5"));
    ui.ExpectMessage(fw::IDYES);
    ASSERT_TRUE(doc->SaveData(0));
    EXPECT_THAT(Texts(QStringLiteral("DH,KNO0,KNO1,MY"), QStringLiteral("From YsZb Order By RN")),
                ElementsAre(QStringLiteral("00031|320101|801|1000"), QStringLiteral("00031|320102|802|5")));
    // Still a single header, which shows the old document was replaced and not stored beside the
    // new one.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsZbDir")), 1);
}

TEST_F(IndicatorDocs, ADistributionBeyondTheRemainderStoresNothingWhenNotConfirmed)
{
    Store(QStringLiteral("00001"), 11, {{"320101", "801", "", 100000}});
    CYsZbDoc* doc = OpenNew(222, 0);
    ASSERT_TRUE(doc);
    FillHeader(*doc, QStringLiteral("00041"));
    doc->header.LB = 10;
    doc->header.DM = QStringLiteral("00001");
    // The form must follow the class before any row is filled. Class 10 brings other columns, and
    // both ColumnIndex and the offset m_nShown of the extra cells change with them.
    doc->FollowHeaderClass();
    ASSERT_EQ(doc->m_formEntry.nForm, 1);
    // A distribution's rows name a unit, a source subject and a category as well.
    auto put = [&](int r, const QString& unit, const QString& amount) {
        // The lambda holds doc by reference. Once doc is pointed at the second document below, the
        // same lambda fills that one.
        PutRow(*doc, r, QStringLiteral("01"), QStringLiteral("320101"), amount);
        doc->m_rows[r][doc->ColumnIndex(CYsZbDoc::kSourceColumn)] = QStringLiteral("20101");
        doc->m_rows[r][doc->m_nShown + CYsZbDoc::kSourceCodeCell] = QStringLiteral("320101");
        doc->m_rows[r][doc->ColumnIndex(CYsZbDoc::kUnitColumn)] = unit;
        doc->m_rows[r][doc->ColumnIndex(CYsZbDoc::kCategoryColumn)] = QStringLiteral("01");
    };
    put(0, QStringLiteral("101"), QStringLiteral("30000"));
    put(1, QStringLiteral("102"), QStringLiteral("30000"));
    // 30000 + 30000 stays within the 100000 of the superior document, so the save asks nothing.
    ASSERT_TRUE(doc->SaveData(0));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsZb Where DH='00041'")), 2);

    CYsZbDoc* second = OpenNew(222, 0);
    ASSERT_TRUE(second);
    doc = second;
    FillHeader(*doc, QStringLiteral("00042"));
    doc->header.LB = 10;
    doc->header.DM = QStringLiteral("00001");
    doc->FollowHeaderClass();
    // After the first distribution 100000 - 60000 = 40000 is left, and 50000 goes beyond it. That
    // is a question and not a refusal, so the answer No is what must stop the save.
    put(0, QStringLiteral("101"), QStringLiteral("50000"));
    ui.ExpectMessage(fw::IDNO);
    EXPECT_FALSE(doc->SaveData(0));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsZbDir Where DH='00042'")), 0);
    // Neither header nor rows may be left behind by the abandoned save, while the grid keeps what
    // was typed so that it can be corrected.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsZb Where DH='00042'")), 0);
    EXPECT_FALSE(doc->IsRowEmpty(0));
}

TEST_F(IndicatorDocs, SavingWithoutRowsAsksAndDeletesOnlyTheMakersOwnDocument)
{
    // Another maker's kind-4 document, second-made by this operator.
    Store(QStringLiteral("00005"), 0, {{"320101", "801", "9101", 100}}, QStringLiteral("103"));
    CYsZbDoc* doc = OpenWith(222, 2, [](QDialog& d) {
        Select(ListOf(d), {QStringLiteral("00005")});
        static_cast<IndicatorDocListDialog&>(d).OnCommand(fw::IDOK);
    });
    ASSERT_TRUE(doc);
    ASSERT_FALSE(doc->IsReadOnly());
    doc->m_rows.clear();
    // Marks run parallel to the rows and are cleared with them; AddBlankRow then puts one of each
    // back.
    doc->m_rowMarks.clear();
    doc->AddBlankRow();
    // Emptying an adjustment fails its comparison with the stored one first.
    ui.ExpectMessage(fw::IDOK);
    EXPECT_FALSE(doc->SaveData(0));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsZb Where DH='00005'")), 1);

    // The operator's own document goes, and a later save with rows stores it anew.
    Store(QStringLiteral("00006"), 0, {{"320101", "801", "9101", 100}});
    CYsZbDoc* own = OpenWith(222, 0, [](QDialog& d) {
        Select(ListOf(d), {QStringLiteral("00006")});
        static_cast<IndicatorDocListDialog&>(d).OnCommand(fw::IDOK);
    });
    ASSERT_TRUE(own);
    // The row is kept so that it can be put back after the deletion, to show that the open
    // document can still be saved once its stored copy is gone.
    QStringList kept = own->m_rows[0];
    own->m_rows.clear();
    own->m_rowMarks.clear();
    own->AddBlankRow();
    ui.ExpectMessage(fw::IDNO);
    EXPECT_FALSE(own->SaveData(0));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsZbDir Where DH='00006'")), 1);
    ui.ExpectMessage(fw::IDYES);
    // Saving without rows means deleting the stored document, and here it succeeds after Yes.
    // After No it returned false and left everything in place.
    ASSERT_TRUE(own->SaveData(0));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsZbDir Where DH='00006'")), 0);
    own->m_rows[0] = kept;
    // Store leaves the category empty, so it is filled in before the row has to pass the checks
    // for saving.
    own->m_rows[0][own->ColumnIndex(CYsZbDoc::kCategoryColumn)] = QStringLiteral("01");
    ASSERT_TRUE(own->SaveData(0));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsZb Where DH='00006'")), 1);
}

TEST_F(IndicatorDocs, AReadOnlyDocumentIsNotSaved)
{
    Store(QStringLiteral("00001"), 11, {{"320101", "801", "", 100}}, QStringLiteral("103"));
    CYsZbDoc* doc = OpenWith(221, 0, [](QDialog& d) {
        Select(ListOf(d), {QStringLiteral("00001")});
        static_cast<IndicatorDocListDialog&>(d).OnCommand(fw::IDOK);
    });
    ASSERT_TRUE(doc);
    doc->m_rows[0][doc->ColumnIndex(CYsZbDoc::kAmountColumn)] = QStringLiteral("999");
    ui.ExpectMessage(QStringLiteral("该文档是只读的，不能存盘！"), fw::IDOK);
    // True here does not mean that anything was written. The message is shown, the edit to 999
    // stays in the grid only, and the database keeps 100. A caller that needs to know whether data
    // was stored cannot tell it from this result.
    EXPECT_TRUE(doc->SaveData(0));
    EXPECT_THAT(Texts(QStringLiteral("MY"), QStringLiteral("From YsZb")), ElementsAre(QStringLiteral("100")));
}

TEST_F(IndicatorDocs, EachKindAsksItsOwnRightForANewDocument)
{
    struct Case {
        int templateNumber;
        int form;
        const char* right;
        const char* refusal;
    };
    const Case cases[] = {
        {220, 0, "51", "您无收入预算编制权！"},   {221, 0, "52", "您无此项指标文书操作权！"},
        {221, 1, "53", "您无此项指标文书操作权！"}, {222, 0, "54", "您无此项指标文书操作权！"},
        {222, 2, "55", "您无此项指标文书操作权！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.right);
        // Rights 50 and 60 are present but must not help: each kind asks for its own number, from
        // 51 for income to 55 for kind 4.
        Grant(QStringLiteral("102"), {"50", "60"});
        {
            // The script lives in a block of its own, so the refusal it expects is settled before
            // the rights change and the same document is tried again.
            lxtest::UiScript script;
            script.ExpectMessage(QString::fromUtf8(c.refusal), fw::IDOK);
            EXPECT_EQ(OpenNew(c.templateNumber, c.form), nullptr);
        }
        Grant(QStringLiteral("102"), {c.right});
        CYsZbDoc* doc = OpenNew(c.templateNumber, c.form);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->rightNumber, QString::fromLatin1(c.right));
        EXPECT_FALSE(doc->IsReadOnly());
        doc->OnCloseDocument();
        Flush();
    }
    // Stored reserve documents still open from the list without right 53, read-only.
    Store(QStringLiteral("00009"), 22, {{"320101", "801", "", 100}});
    Grant(QStringLiteral("102"), {"50"});
    CYsZbDoc* reserve = OpenWith(221, 1, [](QDialog& d) {
        Select(ListOf(d), {QStringLiteral("00009")});
        static_cast<IndicatorDocListDialog&>(d).OnCommand(fw::IDOK);
    });
    ASSERT_TRUE(reserve);
    EXPECT_EQ(reserve->header.DH, QStringLiteral("00009"));
    // The right for the kind decides about making and changing, not about reading: the document
    // opens, but nothing in it can be saved.
    EXPECT_TRUE(reserve->IsReadOnly());
}

TEST(IndicatorDocTexts, BrokenTextsAreCutWithoutCrashing)
{
    // A lone surrogate (what broken GBK bytes may decode to) and quotes.
    const QString broken = QStringLiteral("甲'") + QChar(0xD800) + QStringLiteral("乙\n") + QString(200, QChar(0x4E59));
    const QStringList pieces = CYsZbDoc::NotePieces(broken);
    // Cutting by GBK length has to cope with a code unit that has no GBK form. The number of
    // pieces and the limit of 196 bytes must hold all the same.
    ASSERT_EQ(pieces.size(), 3);
    for (const QString& p : pieces) {
        EXPECT_LE(GbkLength(p), 196);
    }
    EXPECT_TRUE(pieces[0].startsWith(QStringLiteral("甲'")));
}

QAbstractButton* ClassButton(QWidget& form, int id)
{
    return lxtest::Control<QAbstractButton>(form, id);
}

void ClickClass(QWidget& form, int id)
{
    QAbstractButton* b = ClassButton(form, id);
    ASSERT_TRUE(b) << id;
    // click behaves like the user's click: it emits the signal the form listens to and does
    // nothing on a disabled button. Setting the checked state would not show either.
    b->click();
}

// The header form of a document as its window shows it above the grid.
std::unique_ptr<CYsZbFormView> FormOf(CYsZbDoc* doc)
{
    // The kind decides between the header forms; kind 1 gets dialog 922 and kind 3 dialog 923. The
    // returned pointer owns the form, so it goes at the end of the test body, before TearDown.
    std::unique_ptr<CYsZbFormView> form(CYsZbChildFrm::CreateForKind(doc->kind));
    doc->AddView(form.get());
    form->resize(800, 300);
    form->show();
    // The fields are filled here, so the form must already know its document through AddView. A
    // new document also receives its next processing number and first word in this step.
    form->OnInitialUpdate();
    return form;
}

void ChooseWord(CYsZbFormView& form, const QString& word)
{
    auto* box = lxtest::Control<QComboBox>(form, CYsZbFormView::IDC_WORD);
    ASSERT_TRUE(box);
    const int i = box->findText(word);
    // findText gives -1 for a word that is not registered, and selecting that would clear the box
    // instead of failing.
    ASSERT_GE(i, 0) << word.toStdString();
    box->setCurrentIndex(i);
    Q_EMIT box->activated(i);
}

TEST_F(IndicatorDocs, ANewSuperiorDocumentGetsItsNumbersAndKeepsItsOperation)
{
    Store(QStringLiteral("00007"), 11, {{"320101", "801", "", 1000}}, QStringLiteral("102"), QStringLiteral("财预"), 7);
    CYsZbDoc* doc = OpenNew(221, 0);
    ASSERT_TRUE(doc);
    auto form = FormOf(doc);
    EXPECT_EQ(form->DialogId(), 922);
    // The next processing number follows the highest one stored: 00007 gives 00008.
    EXPECT_EQ(doc->header.DH, QStringLiteral("00008"));
    EXPECT_EQ(lxtest::Edit(*form, CYsZbFormView::IDC_NUMBER)->text(), QStringLiteral("00008"));
    // The first registered word is chosen with its next number.
    auto* words = lxtest::Control<QComboBox>(*form, CYsZbFormView::IDC_WORD);
    ASSERT_TRUE(words);
    EXPECT_EQ(words->currentIndex(), 0);
    EXPECT_EQ(doc->header.WNZ, words->itemText(0));
    ChooseWord(*form, QStringLiteral("财预"));
    EXPECT_EQ(doc->header.WNZ, QStringLiteral("财预"));
    // Numbers run separately for each word. 财预 has reached 7 and continues with 8, while 财'建 has
    // no document yet and starts at 1.
    EXPECT_EQ(doc->header.WNO, 8);
    EXPECT_EQ(lxtest::Edit(*form, CYsZbFormView::IDC_WORD_NUMBER)->text(), QStringLiteral("8"));
    ChooseWord(*form, QStringLiteral("财'建"));
    EXPECT_EQ(doc->header.WNO, 1);
    // 年初预算 and 预算调整 are hidden; the operation stays 1.
    EXPECT_TRUE(ClassButton(*form, CYsZbFormView::IDC_ANNUAL)->isHidden());
    EXPECT_TRUE(ClassButton(*form, CYsZbFormView::IDC_ADJUST)->isHidden());
    EXPECT_EQ(doc->header.OP, 1);
    EXPECT_EQ(doc->header.LB, 11);
    // One-digit months and days get their leading zero.
    struct Case {
        const char* month;
        const char* day;
        const char* date;
    };
    // The three fields are typed one after another and the header's date is put together from
    // them. It is compared only after the day, since in between it mixes old and new parts.
    for (const Case& c : {Case{"1", "5", "20160105"}, Case{"12", "25", "20161225"}}) {
        lxtest::Edit(*form, CYsZbFormView::IDC_YEAR)->setText(QStringLiteral("2016"));
        lxtest::Edit(*form, CYsZbFormView::IDC_MONTH)->setText(QString::fromLatin1(c.month));
        lxtest::Edit(*form, CYsZbFormView::IDC_DAY)->setText(QString::fromLatin1(c.day));
        EXPECT_EQ(doc->header.T, QString::fromLatin1(c.date));
    }
    // The processing number takes only digits and capitals; a longer one is
    // typed whole for the save to refuse.
    CFilterEdit* number = qobject_cast<CFilterEdit*>(lxtest::Edit(*form, CYsZbFormView::IDC_NUMBER));
    ASSERT_TRUE(number);
    EXPECT_TRUE(number->Accepts(QStringLiteral("A0012")));
    EXPECT_FALSE(number->Accepts(QStringLiteral("a0012")));
    EXPECT_TRUE(number->Accepts(QStringLiteral("000123")));
    lxtest::Control<QComboBox>(*form, CYsZbFormView::IDC_SUMMARY)->setEditText(QStringLiteral("下达'指标'"));
    EXPECT_EQ(doc->header.Mry, QStringLiteral("下达'指标'"));
    doc->header.OPNO3.clear();
}

TEST_F(IndicatorDocs, TheOperationClassAsksBeforeRowsGoAndTheSourceShowsItsNumber)
{
    Store(QStringLiteral("00001"), 11, {{"320101", "801", "", 100000}}, QStringLiteral("102"), QStringLiteral("财预"), 12);
    CYsZbDoc* doc = OpenNew(222, 0);
    ASSERT_TRUE(doc);
    auto form = FormOf(doc);
    EXPECT_EQ(form->DialogId(), 923);
    PutRow(*doc, 0, QStringLiteral("01"), QStringLiteral("320101"), QStringLiteral("500"));
    EXPECT_TRUE(ClassButton(*form, CYsZbFormView::IDC_ANNUAL)->isChecked());
    // Only a distribution has a source, so the button stays disabled until a distributing class is
    // chosen.
    EXPECT_FALSE(lxtest::Button(*form, CYsZbFormView::IDC_SOURCE)->isEnabled());
    // 年初预算 to 预算调整 keeps the rows without asking.
    ClickClass(*form, CYsZbFormView::IDC_ADJUST);
    EXPECT_EQ(doc->header.OP, 1);
    EXPECT_EQ(doc->header.LB, 0);
    EXPECT_FALSE(doc->IsRowEmpty(0));
    // 分配上级 asks; No restores the class.
    ui.ExpectMessage(QStringLiteral("改变操作类别，将清除已录入的指标明细表，继续吗？"), fw::IDNO);
    ClickClass(*form, CYsZbFormView::IDC_SUPERIOR);
    // By the time the question appears the click has already moved the button. Answering No must
    // therefore set it back as well as leave the class and the rows alone.
    EXPECT_TRUE(ClassButton(*form, CYsZbFormView::IDC_ADJUST)->isChecked());
    EXPECT_FALSE(ClassButton(*form, CYsZbFormView::IDC_SUPERIOR)->isChecked());
    EXPECT_EQ(doc->header.LB, 0);
    EXPECT_FALSE(doc->IsRowEmpty(0));
    ui.ExpectMessage(QStringLiteral("改变操作类别，将清除已录入的指标明细表，继续吗？"), fw::IDYES);
    ClickClass(*form, CYsZbFormView::IDC_SUPERIOR);
    EXPECT_EQ(doc->header.LB, 10);
    EXPECT_EQ(doc->m_formEntry.nForm, 1);
    EXPECT_TRUE(doc->AreAllRowsEmpty());
    EXPECT_TRUE(lxtest::Button(*form, CYsZbFormView::IDC_SOURCE)->isEnabled());
    EXPECT_EQ(lxtest::Button(*form, CYsZbFormView::IDC_SOURCE)->text(), QStringLiteral("指标来源"));
    // The source chosen in dialog 925 fills the grid and names itself.
    ui.ExpectDialog(IndicatorDocFilterDialog::IDD, [](QDialog& d) {
        Select(ListOf(d), {QStringLiteral("00001")});
        static_cast<IndicatorDocListDialog&>(d).OnCommand(fw::IDOK);
    });
    lxtest::Click(*form, CYsZbFormView::IDC_SOURCE);
    EXPECT_EQ(doc->header.DM, QStringLiteral("00001"));
    IndicatorRow source;
    ASSERT_TRUE(source.LoadIndicatorDocument(QStringLiteral("00001"), &db));
    EXPECT_EQ(lxtest::Button(*form, CYsZbFormView::IDC_SOURCE)->text(),
              QStringLiteral("指标来源：") + FormatDocumentNumber(source, 4, doc->SessionYear()));
    EXPECT_TRUE(lxtest::Button(*form, CYsZbFormView::IDC_SOURCE)->text().contains(QStringLiteral("财预")));
    EXPECT_FALSE(doc->IsRowEmpty(0));
    // The title follows the summary; a body edited by hand is not regenerated.
    lxtest::Control<QComboBox>(*form, CYsZbFormView::IDC_SUMMARY)->setEditText(QStringLiteral("下达指标"));
    lxtest::Click(*form, CYsZbFormView::IDC_MAKE_TITLE);
    EXPECT_EQ(doc->header.TP, QStringLiteral("下达指标"));
    lxtest::Click(*form, CYsZbFormView::IDC_MAKE_NOTE);
    EXPECT_TRUE(doc->header.NT.startsWith(QStringLiteral("抄送：")));
    auto* body = lxtest::Control<QPlainTextEdit>(*form, CYsZbFormView::IDC_BODY);
    ASSERT_TRUE(body);
    body->setPlainText(QStringLiteral("手写正文"));
    EXPECT_EQ(doc->header.TXT, QStringLiteral("手写正文"));
    QFocusEvent focus(QEvent::FocusIn);
    // Entering the body field is a point where its text may be generated. The event is sent
    // directly, so the check does not depend on the window really getting the focus.
    QApplication::sendEvent(body, &focus);
    EXPECT_EQ(doc->header.TXT, QStringLiteral("手写正文"));
    // An over-long body is kept whole for the save to refuse.
    body->setPlainText(QString(3000, QChar(0x4E59)) + QStringLiteral("x"));
    EXPECT_EQ(doc->header.TXT, QString(3000, QChar(0x4E59)) + QStringLiteral("x"));
    doc->m_rows.clear();
    doc->AddBlankRow();
    // With blank rows and the loaded header the document no longer differs from its state on
    // opening.
    doc->header = doc->loadedHeader;
}

TEST_F(IndicatorDocs, AKindFourDocumentShowsEveryFieldButAllowsNoChange)
{
    CYsZbDoc* doc = OpenNew(222, 2);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->kind, 4);
    auto form = FormOf(doc);
    for (int id : {CYsZbFormView::IDC_YEAR, CYsZbFormView::IDC_MONTH, CYsZbFormView::IDC_DAY, CYsZbFormView::IDC_NUMBER,
                   CYsZbFormView::IDC_SUMMARY, CYsZbFormView::IDC_WORD, CYsZbFormView::IDC_WORD_NUMBER,
                   CYsZbFormView::IDC_ANNUAL, CYsZbFormView::IDC_SUPERIOR, CYsZbFormView::IDC_RESERVE,
                   CYsZbFormView::IDC_ADJUST, CYsZbFormView::IDC_SOURCE, CYsZbFormView::IDC_SIGNER,
                   CYsZbFormView::IDC_MAKE_TITLE, CYsZbFormView::IDC_MAKE_BODY, CYsZbFormView::IDC_MAKE_NOTE}) {
        QWidget* w = fw::FindControl(form.get(), id);
        ASSERT_TRUE(w) << id;
        EXPECT_FALSE(w->isEnabled()) << id;
        // Disabled but not hidden: the reviewer of a kind 4 document must be able to read
        // everything. The body is read-only instead of disabled, which still lets its text be
        // scrolled and selected.
        EXPECT_FALSE(w->isHidden()) << id;
    }
    EXPECT_TRUE(lxtest::Control<QPlainTextEdit>(*form, CYsZbFormView::IDC_BODY)->isReadOnly());
}

// A distribution made on the form from a superior document, stored, and
// printed from the form as a notice.
TEST_F(IndicatorDocs, ADistributionMadeOnTheFormIsStoredAndPrintedAsANotice)
{
    Store(QStringLiteral("00001"), 11, {{"320101", "801", "", 100000}}, QStringLiteral("102"), QStringLiteral("财预"), 12);
    CYsZbDoc* doc = OpenNew(222, 0);
    ASSERT_TRUE(doc);
    auto form = FormOf(doc);
    // No question is queued, because the grid has no filled rows yet that could be lost.
    ClickClass(*form, CYsZbFormView::IDC_SUPERIOR);
    ui.ExpectDialog(IndicatorDocFilterDialog::IDD, [](QDialog& d) {
        Select(ListOf(d), {QStringLiteral("00001")});
        static_cast<IndicatorDocListDialog&>(d).OnCommand(fw::IDOK);
    });
    lxtest::Click(*form, CYsZbFormView::IDC_SOURCE);
    ASSERT_EQ(doc->header.LB, 10);
    ChooseWord(*form, QStringLiteral("财预"));
    // The superior document already took number 12 of this word. The two classes share one
    // sequence, so the distribution gets 13.
    EXPECT_EQ(doc->header.WNO, 13);
    auto put = [&](int r, const QString& unit, const QString& amount) {
        PutRow(*doc, r, QStringLiteral("01"), QStringLiteral("320101"), amount);
        doc->m_rows[r][doc->ColumnIndex(CYsZbDoc::kSourceColumn)] = QStringLiteral("20101");
        doc->m_rows[r][doc->m_nShown + CYsZbDoc::kSourceCodeCell] = QStringLiteral("320101");
        doc->m_rows[r][doc->ColumnIndex(CYsZbDoc::kUnitColumn)] = unit;
        doc->m_rows[r][doc->ColumnIndex(CYsZbDoc::kCategoryColumn)] = QStringLiteral("01");
    };
    // These rows overwrite what choosing the source put into the grid, and split 60000 of the
    // 100000 between two units.
    put(0, QStringLiteral("101"), QStringLiteral("30000"));
    put(1, QStringLiteral("102"), QStringLiteral("30000"));
    lxtest::Control<QComboBox>(*form, CYsZbFormView::IDC_SUMMARY)->setEditText(QStringLiteral("下达分配指标"));
    lxtest::Click(*form, CYsZbFormView::IDC_MAKE_TITLE);
    lxtest::Click(*form, CYsZbFormView::IDC_MAKE_BODY);
    lxtest::Click(*form, CYsZbFormView::IDC_MAKE_NOTE);
    EXPECT_FALSE(doc->header.TXT.isEmpty());
    ASSERT_TRUE(doc->SaveData(0));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsZb Where DH='") + doc->header.DH + QStringLiteral("'")), 2);
    IndicatorRowArray left;
    QString message;
    // The remainder comes back as rows, so their amounts are added up. 100000 - 2 * 30000 leaves
    // the 40000 expected below.
    SuperiorDocumentRemainder(QStringLiteral("00001"), left, &db, message);
    double remainder = 0;
    for (const IndicatorRow& r : left) {
        remainder += r.MY;
    }
    EXPECT_DOUBLE_EQ(remainder, 40000.0);

    const QString pdf = lxtest::MakeTempDir(QStringLiteral("indicator-form-print")) + QStringLiteral("/notice.pdf");
    lxtest::PdfPrintHost host(pdf);
    // The direct print command goes to the default printer without a print dialog, hence nothing
    // is queued in ui.
    form->Print(fw::ID_FILE_PRINT_DIRECT);
    const QString text = lxtest::PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("下达分配指标")));
    EXPECT_TRUE(text.contains(QStringLiteral("抄送")));
    IndicatorDocPrintSettings settings;
    settings.Load(&db);
    const QList<lxtest::PdfWord> words = lxtest::PdfWords(pdf);
    const auto number = std::find_if(words.begin(), words.end(), [](const lxtest::PdfWord& w) {
        return w.text.startsWith(QStringLiteral("财预"));
    });
    ASSERT_NE(number, words.end());
    EXPECT_NEAR(lxtest::PointsToTenthMm(number->yMin), host.unprintable + settings.NumberLineTop, 25);
    // Without rows there is nothing to print.
    doc->m_rows.clear();
    doc->AddBlankRow();
    const QString empty = pdf + QStringLiteral(".none.pdf");
    lxtest::PdfPrintHost none(empty);
    // The second host has a file name of its own. That file not existing proves nothing was
    // printed; checking the first file would prove nothing, as it is already there.
    form->Print(fw::ID_FILE_PRINT_DIRECT);
    EXPECT_FALSE(QFile::exists(empty));
    doc->header = doc->loadedHeader;
    // Closing the documents leaves no other child window, so that ThreeColumnLedger finds its
    // ledger as the active one.
    app.CloseAllDocuments(true);
    Flush();

    // The three-column ledger of the subject, opened from the module's list:
    // the superior document's 100,000.00 under 上级待分, the distribution's
    // two rows as one line of 60,000.00 under 已分指标; 40,000.00 left.
    Grant(QStringLiteral("102"), {"51", "52", "53", "54", "55", "60", "62"});
    const QStringList superior = ThreeColumnLedger(QStringLiteral("320101"), false, true, false);
    EXPECT_THAT(superior, ElementsAre(QStringLiteral("03|15|00001|财预12|摘要00001||100000|100000")));
    const QStringList distributed = ThreeColumnLedger(QStringLiteral("320101"), true, false, false);
    ASSERT_EQ(distributed.size(), 1);
    // The two rows of 30000 are joined into one line. Only its end is compared, since the date at
    // its beginning is the day the test runs.
    EXPECT_TRUE(distributed[0].endsWith(QStringLiteral("|财预13|下达分配指标||60000|60000"))) << distributed[0].toStdString();
    // Takes the last cell of the first row. With no rows, value(0) is an empty string and the
    // balance 0, so a missing ledger fails the comparison instead of crashing.
    const auto balance = [](const QStringList& rows) { return rows.value(0).section(QLatin1Char('|'), -1).toDouble(); };
    EXPECT_DOUBLE_EQ(balance(superior) - balance(distributed), 40000.0);
}

} // namespace
} // namespace budgettest
