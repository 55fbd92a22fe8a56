// Indicator entry as a user does it, through the budget module's list, the
// main window's keys and the grid's context menu: a 支出指标文书（一） typed
// with prefixed codes, an unknown code and a block pasted from another
// document, saved, stepped through with Ctrl+PageDown, and its amounts read
// back in 指标总账 (dialog 926) and 三栏式指标账 (dialog 935).
#include "budget/CYsZbChildFrm.h"
#include "budget/CYsZbDoc.h"
#include "budget/CYsZbFormView.h"
#include "budget/CYsZbView.h"
#include "budget/IndicatorDocFilterDialog.h"
#include "budget/IndicatorDocListCtrl.h"
#include "budget/IndicatorDocListDialog.h"
#include "budget/IndicatorStore.h"
#include "core/NumberFormat.h"
#include "core/ParamCodes.h"
#include "fiscal/TreasuryEdition.h"
#include "tests/budget/LedgerWindowYear.h"
#include "tests/common/ParamRows.h"
#include "tests/common/UiTestHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gmock/gmock.h>

namespace budgettest {
namespace {

using ::testing::ElementsAre;

class CountingBeeps : public lxtest::UiScript {
public:
    void Beep() override { ++beeps; }
    int beeps = 0;
};

class IndicatorEntryScenario : public LedgerWindowYear {
protected:
    void SetUp() override
    {
        LedgerWindowYear::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        Exec({"INSERT INTO PRG(KNO,Na,UN,Path) VALUES('420','文化旅游','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('42001','文化','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('4200101','群众文化','','')",
              "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('601','基本支出','','')"});
        lxtest::PutParam(&db, ParamCode::NumberWords, 0, QString(), QStringLiteral("财预"));
        for (const char* right : {"50", "54", "60"}) {
            db.Execute(QStringLiteral("INSERT INTO PWR(OPNO,PWR) VALUES('102',?)"), dbFailOnError,
                       {COperEnv::ModuleRightCode(12, QString::fromLatin1(right))});
        }
        COperEnv& env = app.GetOperEnv();
        ASSERT_TRUE(env.Open(path, QStringLiteral("102"), false, app.edition));
        env.SetOperator(QStringLiteral("102"), QStringLiteral("会计"));
        env.LoadRights();
        env.Close();
    }
    // A stored 支出指标文书（一） of this year.
    void StoreDocument(const QString& dh, std::initializer_list<std::tuple<const char*, const char*, double>> lines)
    {
        IndicatorRow h;
        h.T = QStringLiteral("20160310");
        h.TT = QStringLiteral("03");
        h.DH = dh;
        h.WNZ = QStringLiteral("财预");
        h.WNO = dh.toInt();
        h.Mry = QStringLiteral("年初指标");
        h.LB = 0;
        h.OP = 1;
        h.OPNO0 = QStringLiteral("102");
        IndicatorRowArray rows;
        for (const auto& [subject, unit, amount] : lines) {
            IndicatorRow r;
            r.Mry = h.Mry;
            r.OP = 1;
            r.KNO0 = QString::fromLatin1(subject);
            r.DK = r.KNO0;
            r.KNO1 = QStringLiteral("801");
            r.KNO2 = QStringLiteral("601");
            r.KNO4 = QString::fromLatin1(unit);
            r.MY = amount;
            rows << r;
        }
        ASSERT_TRUE(h.SaveIndicatorDocument(&db, Config().Policies().roles, IndicatorClass::Expenditure, false, h.DH, rows));
    }
    bool Key(int key, Qt::KeyboardModifiers mods)
    {
        QKeyEvent press(QEvent::KeyPress, key, mods);
        return frame->PreTranslateKey(&press);
    }
    // The window of the active document.
    bool TakeWindow()
    {
        Flush();
        fw::ChildFrame* child = frame->MDIGetActive();
        doc = child ? qobject_cast<CYsZbDoc*>(child->GetActiveDocument()) : nullptr;
        frm = qobject_cast<CYsZbChildFrm*>(child);
        grid = frm ? frm->GridView() : nullptr;
        return doc && grid;
    }
    // 支出指标文书（一） chosen on the module's list.
    void ChooseExpenditureForm()
    {
        CLxTemplateList* list = app.budget->TemplateList();
        ASSERT_TRUE(list);
        list->Refill();
        for (int r = 0; r < list->GetItemCount(); ++r) {
            list->SetItemSelected(r, list->RowTemplate(r) == 222 && list->RowForm(r) == 0);
        }
    }
    // The chosen documents opened with 打开 from the list's context menu.
    bool OpenDocuments(const QStringList& numbers)
    {
        ChooseExpenditureForm();
        CLxTemplateList* list = app.budget->TemplateList();
        ui.ExpectPopupMenu(QStringLiteral("打开(&O)..."));
        ui.ExpectDialog(IndicatorDocFilterDialog::IDD, [numbers](QDialog& d) {
            auto& dialog = static_cast<IndicatorDocListDialog&>(d);
            dialog.List()->SelectNumbers(numbers);
            dialog.OnCommand(fw::IDOK);
        });
        for (QAbstractItemView* rows : list->findChildren<QAbstractItemView*>()) {
            if (rows->isVisible()) {
                const QPoint at(rows->viewport()->width() / 2, rows->viewport()->height() / 2);
                QContextMenuEvent event(QContextMenuEvent::Mouse, at, rows->viewport()->mapToGlobal(at));
                QApplication::sendEvent(rows->viewport(), &event);
            }
        }
        EXPECT_TRUE(ui.Done());
        return TakeWindow();
    }
    void GridMenu(int command, const QString& question = QString(), int answer = fw::IDOK)
    {
        lxtest::UiScript menu;
        menu.ExpectPopupMenu(command);
        if (!question.isEmpty()) {
            menu.ExpectMessage(question, answer);
        }
        grid->OnContextMenuPopup(grid->mapToGlobal(QPoint(10, 10)));
        EXPECT_TRUE(menu.Done());
    }
    // The text typed into a cell as the grid's editor hands it over.
    void Type(int row, int id, const QString& text)
    {
        while (doc->GetRowCount() <= row) {
            doc->AddBlankRow();
        }
        grid->RefreshFromDocument();
        const int col = doc->ColumnIndex(id);
        ASSERT_GE(col, 0) << id;
        frm->SetActiveView(grid);
        grid->SetCurrentCell(row, col, 0, QStringLiteral("TEXT"));
        doc->SetCellText(row, col, QStringLiteral("TEXT"), text);
        grid->OnCellChanged(text, row, col, QStringLiteral("TEXT"));
        grid->LoadCurrentCell();
        grid->bModified = 1;
    }
    // A block of the grid from (row0, column id0) to (row1, column id1).
    void SelectBlock(int row0, int id0, int row1, int id1)
    {
        grid->SetCurrentCell(row0, doc->ColumnIndex(id0), 0, QStringLiteral("TEXT"));
        grid->Cursor().SetAnchorCell(row0, doc->ColumnIndex(id0), QStringLiteral("TEXT"));
        grid->Cursor().SetRow(row1);
        grid->Cursor().SetColumn(doc->ColumnIndex(id1));
    }
    QString Cell(int row, int id) const { return doc->m_rows.value(row).value(doc->ColumnIndex(id)); }
    QString FullSubject(int row) const { return doc->m_rows.value(row).value(doc->m_nShown + CYsZbDoc::kSubjectCodeCell); }
    QChar Flag(int row, int id) const
    {
        const QString marks = doc->m_rowMarks.value(row);
        const int col = doc->ColumnIndex(id);
        return col >= 0 && col < marks.size() ? marks[col] : QChar();
    }

    // A new 支出指标文书（一） with its word, summary and one row typed: the
    // header form of its window, or nullptr.
    QWidget* NewDocumentThatSaves()
    {
        ChooseExpenditureForm();
        if (!Key(Qt::Key_N, Qt::ControlModifier) || !TakeWindow() || !frm->HeaderView()) {
            return nullptr;
        }
        QWidget* form = frm->HeaderView();
        auto* words = lxtest::Control<QComboBox>(*form, CYsZbFormView::IDC_WORD);
        words->setCurrentIndex(words->findText(QStringLiteral("财预")));
        Q_EMIT words->activated(words->currentIndex());
        uitest::TypeOver(lxtest::Control<QComboBox>(*form, CYsZbFormView::IDC_SUMMARY)->lineEdit(),
                         QStringLiteral("下达指标"));
        Type(0, CYsZbDoc::kDepartmentColumn, QStringLiteral("01"));
        Type(0, CYsZbDoc::kSubjectColumn, QStringLiteral("200102"));
        Type(0, CYsZbDoc::kUnitColumn, QStringLiteral("201"));
        Type(0, CYsZbDoc::kCategoryColumn, QStringLiteral("01"));
        Type(0, CYsZbDoc::kAmountColumn, QStringLiteral("300"));
        return form;
    }

    CYsZbDoc* doc = nullptr;
    CYsZbChildFrm* frm = nullptr;
    CYsZbView* grid = nullptr;
};

// The header's fields take the focus as a dialog's do: reached with Enter,
// the summary shows its text selected, and what the user types replaces
// what the document proposes.
TEST_F(IndicatorEntryScenario, TheSummaryTypedOverWhatTheDocumentProposes)
{
    frame->activateWindow();
    QApplication::processEvents();
    ChooseExpenditureForm();
    ASSERT_TRUE(Key(Qt::Key_N, Qt::ControlModifier));
    ASSERT_TRUE(TakeWindow());
    auto* form = frm->HeaderView();
    ASSERT_TRUE(form);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), frame);
    auto* summary = lxtest::Control<QComboBox>(*form, CYsZbFormView::IDC_SUMMARY);
    QWidget* number = lxtest::Control<QWidget>(*form, CYsZbFormView::IDC_NUMBER);
    // Enter from 单号 to 摘要, where the user types a first summary and goes on.
    const auto enterToSummary = [&] {
        number->setFocus(Qt::MouseFocusReason);
        for (int i = 0; i < 4 && !summary->isAncestorOf(QApplication::focusWidget()) && QApplication::focusWidget() != summary; ++i) {
            uitest::PressEnter(QApplication::focusWidget());
        }
        ASSERT_TRUE(QApplication::focusWidget() == summary || summary->isAncestorOf(QApplication::focusWidget()));
    };
    enterToSummary();
    uitest::Type(QApplication::focusWidget(), QStringLiteral("年初指标"));
    ASSERT_EQ(summary->currentText(), QStringLiteral("年初指标"));
    uitest::PressEnter(QApplication::focusWidget());
    // Back to it the same way: the summary typed now replaces the first.
    enterToSummary();
    uitest::Type(QApplication::focusWidget(), QStringLiteral("追加指标"));
    EXPECT_EQ(summary->currentText(), QStringLiteral("追加指标"));
    EXPECT_EQ(doc->header.Mry, QStringLiteral("追加指标"));
}

TEST_F(IndicatorEntryScenario, TypedPastedSavedSteppedAndReadInTheLedgers)
{
    StoreDocument(QStringLiteral("00001"), {{"3200102", "9201", 500}, {"4200101", "9202", 70}});

    // The block to paste: the subjects of the stored document.
    ASSERT_TRUE(OpenDocuments({QStringLiteral("00001")}));
    ASSERT_EQ(doc->header.DH, QStringLiteral("00001"));
    ASSERT_EQ(FullSubject(1), QStringLiteral("4200101"));
    SelectBlock(0, CYsZbDoc::kSubjectColumn, 1, CYsZbDoc::kSubjectColumn);
    GridMenu(fw::ID_EDIT_COPY);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("3-200102\n4-200101\n"));
    app.CloseAllDocuments(true);
    Flush();

    // A new document from the list with Ctrl+N.
    ChooseExpenditureForm();
    ASSERT_TRUE(Key(Qt::Key_N, Qt::ControlModifier));
    ASSERT_TRUE(TakeWindow());
    ASSERT_EQ(doc->kind, 3);
    auto* form = frm->HeaderView();
    ASSERT_TRUE(form);
    auto* words = lxtest::Control<QComboBox>(*form, CYsZbFormView::IDC_WORD);
    ASSERT_TRUE(words);
    words->setCurrentIndex(words->findText(QStringLiteral("财预")));
    Q_EMIT words->activated(words->currentIndex());
    lxtest::Control<QComboBox>(*form, CYsZbFormView::IDC_SUMMARY)->setEditText(QStringLiteral("追加指标"));

    {
        CountingBeeps beeps;
        // A subject with the group of another class, and one of the kind's own group.
        Type(0, CYsZbDoc::kDepartmentColumn, QStringLiteral("01"));
        Type(0, CYsZbDoc::kSubjectColumn, QStringLiteral("4-200101"));
        Type(0, CYsZbDoc::kUnitColumn, QStringLiteral("201"));
        Type(0, CYsZbDoc::kAmountColumn, QStringLiteral("300"));
        EXPECT_EQ(Cell(0, CYsZbDoc::kSubjectColumn), QStringLiteral("200101"));
        EXPECT_EQ(FullSubject(0), QStringLiteral("4200101"));
        Type(1, CYsZbDoc::kDepartmentColumn, QStringLiteral("01"));
        Type(1, CYsZbDoc::kSubjectColumn, QStringLiteral("200103"));
        Type(1, CYsZbDoc::kUnitColumn, QStringLiteral("201"));
        Type(1, CYsZbDoc::kAmountColumn, QStringLiteral("40"));
        EXPECT_EQ(FullSubject(1), QStringLiteral("3200103"));
        EXPECT_EQ(beeps.beeps, 0);
        // An unknown code: kept, blue, with a beep.
        Type(2, CYsZbDoc::kDepartmentColumn, QStringLiteral("01"));
        Type(2, CYsZbDoc::kSubjectColumn, QStringLiteral("299"));
        Type(2, CYsZbDoc::kUnitColumn, QStringLiteral("201"));
        Type(2, CYsZbDoc::kAmountColumn, QStringLiteral("9"));
        EXPECT_EQ(beeps.beeps, 1);
        EXPECT_EQ(Flag(2, CYsZbDoc::kSubjectColumn), u'1');
        EXPECT_EQ(grid->GetAreaFont(doc->ColumnIndex(CYsZbDoc::kSubjectColumn), 2, QStringLiteral("TEXT")), RGB(0, 0, 255));
        EXPECT_EQ(Cell(2, CYsZbDoc::kSubjectColumn), QStringLiteral("299"));

        // The copied block pasted below: each subject back into its group.
        Type(4, CYsZbDoc::kAmountColumn, QString());
        SelectBlock(3, CYsZbDoc::kSubjectColumn, 3, CYsZbDoc::kSubjectColumn);
        GridMenu(fw::ID_EDIT_PASTE);
        EXPECT_EQ(FullSubject(3), QStringLiteral("3200102"));
        EXPECT_EQ(FullSubject(4), QStringLiteral("4200101"));
        EXPECT_EQ(Flag(4, CYsZbDoc::kSubjectColumn), u'0');
        EXPECT_EQ(beeps.beeps, 1);
        for (int row : {0, 1, 2, 3, 4}) {
            Type(row, CYsZbDoc::kCategoryColumn, QStringLiteral("01"));
        }
        for (int row : {3, 4}) {
            Type(row, CYsZbDoc::kDepartmentColumn, QStringLiteral("01"));
            Type(row, CYsZbDoc::kUnitColumn, QStringLiteral("202"));
        }
        Type(3, CYsZbDoc::kAmountColumn, QStringLiteral("25"));
        Type(4, CYsZbDoc::kAmountColumn, QStringLiteral("6"));
    }

    // Saved with Ctrl+S: the unknown row is listed and left out.
    {
        lxtest::UiScript save;
        save.ExpectMessage(QStringLiteral("第3行“科目”不存在\n有以上错误，还存盘吗？"), fw::IDYES);
        EXPECT_TRUE(Key(Qt::Key_S, Qt::ControlModifier));
        EXPECT_TRUE(save.Done());
    }
    const QString saved = doc->header.DH;
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_THAT(Texts(QStringLiteral("KNO0,KNO1,KNO4,MY"),
                      QStringLiteral("From YsZb Where DH='") + saved + QStringLiteral("' Order By RN")),
                ElementsAre("4200101|801|9201|300", "3200103|801|9201|40", "3200102|801|9202|25", "4200101|801|9202|6"));
    app.CloseAllDocuments(true);
    Flush();

    // Both documents chosen: Ctrl+PageDown steps from one to the other and back.
    ASSERT_TRUE(OpenDocuments({QStringLiteral("00001"), saved}));
    ASSERT_EQ(doc->docNumbers.size(), 2);
    const QString first = doc->header.DH;
    ASSERT_TRUE(Key(Qt::Key_PageDown, Qt::ControlModifier));
    EXPECT_NE(doc->header.DH, first);
    EXPECT_EQ(FullSubject(0), doc->header.DH == saved ? QStringLiteral("4200101") : QStringLiteral("3200102"));
    ASSERT_TRUE(Key(Qt::Key_PageDown, Qt::ControlModifier));
    EXPECT_EQ(doc->header.DH, first);
    app.CloseAllDocuments(true);
    Flush();

    // 指标总账 of 一般预算支出 through dialog 926: 500 + 40 + 25 of 本级指标.
    CZbBookDoc* general = OpenLedger(223, {1, "", 0, false});
    ASSERT_TRUE(general);
    EXPECT_EQ(general->m_rows.last()[general->FindShownColumn(7)], QStringLiteral("    本年合计"));
    EXPECT_DOUBLE_EQ(general->m_rows.last()[general->FindShownColumn(8)].toDouble(), 565.0);
    app.CloseAllDocuments(true);
    Flush();

    // 三栏式指标账 of 基金预算支出 for 一乡 through dialog 935: only the 300.
    CZbBookDoc* unitLedger = OpenFromList(229, ThreeColumnLedgerQueryDialog::IDD, [](QDialog& d) {
        lxtest::Control<QComboBox>(d, ThreeColumnLedgerQueryDialog::IDC_CLASS)->setCurrentIndex(1);
        lxtest::Control<QLineEdit>(d, ThreeColumnLedgerQueryDialog::IDC_UNIT)->setText(QStringLiteral("201"));
        lxtest::Control<QCheckBox>(d, ThreeColumnLedgerQueryDialog::IDC_DISTRIBUTED)->setChecked(true);
        static_cast<ThreeColumnLedgerQueryDialog&>(d).OnCommand(fw::IDOK);
    });
    ASSERT_TRUE(unitLedger);
    QStringList lines = Rows(unitLedger);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("|300||300"))) << lines.join(QLatin1Char('\n')).toStdString();
}

// A summary of more bytes than its column keeps is refused by the save with
// the limit, never cut; typed shorter, it is stored whole.
TEST_F(IndicatorEntryScenario, ASummaryTooLongForItsColumnIsRefusedWithTheLimit)
{
    ChooseExpenditureForm();
    ASSERT_TRUE(Key(Qt::Key_N, Qt::ControlModifier));
    ASSERT_TRUE(TakeWindow());
    auto* form = frm->HeaderView();
    ASSERT_TRUE(form);
    auto* words = lxtest::Control<QComboBox>(*form, CYsZbFormView::IDC_WORD);
    words->setCurrentIndex(words->findText(QStringLiteral("财预")));
    Q_EMIT words->activated(words->currentIndex());
    auto* summary = lxtest::Control<QComboBox>(*form, CYsZbFormView::IDC_SUMMARY);
    const auto typeSummary = [&](const QString& text) {
        summary->setFocus();
        uitest::PressKey(summary->lineEdit(), Qt::Key_A, QString(), Qt::ControlModifier);
        uitest::Type(summary->lineEdit(), text);
    };
    const QString tooLong(41, QChar(u'追'));
    typeSummary(tooLong);
    EXPECT_EQ(summary->currentText(), tooLong);
    Type(0, CYsZbDoc::kDepartmentColumn, QStringLiteral("01"));
    Type(0, CYsZbDoc::kSubjectColumn, QStringLiteral("200102"));
    Type(0, CYsZbDoc::kUnitColumn, QStringLiteral("201"));
    Type(0, CYsZbDoc::kCategoryColumn, QStringLiteral("01"));
    Type(0, CYsZbDoc::kAmountColumn, QStringLiteral("300"));
    {
        lxtest::UiScript save;
        save.ExpectMessage(QStringLiteral("摘要太长：最多80个字节（一个汉字占两个），现在有82个！"), fw::IDOK);
        EXPECT_TRUE(Key(Qt::Key_S, Qt::ControlModifier));
        EXPECT_TRUE(save.Done()) << save.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_TRUE(Texts(QStringLiteral("Mry"), QStringLiteral("From YsZbDir")).isEmpty());
    const QString fits(40, QChar(u'追'));
    typeSummary(fits);
    {
        lxtest::UiScript save;
        EXPECT_TRUE(Key(Qt::Key_S, Qt::ControlModifier));
        EXPECT_TRUE(save.Done()) << save.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_THAT(Texts(QStringLiteral("Mry"), QStringLiteral("From YsZbDir")), ElementsAre(fits));
}

// The notice's body and note typed longer than their columns are taken as
// typed and refused by the save with the limit, a line break counted as the
// CR LF it is kept as; nothing is stored until they fit, then they are kept
// whole.
TEST_F(IndicatorEntryScenario, ANoticeBodyOrNoteTooLongForItsColumnIsRefusedWithTheLimit)
{
    QWidget* form = NewDocumentThatSaves();
    ASSERT_TRUE(form);
    auto* body = lxtest::Control<QPlainTextEdit>(*form, CYsZbFormView::IDC_BODY);
    auto* note = lxtest::Control<QPlainTextEdit>(*form, CYsZbFormView::IDC_NOTE);
    ASSERT_TRUE(body && note);
    // Lines typed as keys, Enter between them.
    const auto typeOver = [](QPlainTextEdit* box, const QStringList& lines) {
        uitest::TypeOver(box, lines.first());
        for (const QString& line : lines.mid(1)) {
            uitest::PressEnter(box);
            uitest::Type(box, line);
        }
    };
    const struct {
        QPlainTextEdit* box;
        QStringList typed;
        QString refusal;
    } cases[] = {
        {body, {QString(2449, QChar(u'文')), QStringLiteral("x")},
         QStringLiteral("文件正文太长：最多4900个字节（一个汉字占两个），现在有4901个！")},
        {note, {QString(244, QChar(u'注')), QStringLiteral("x")},
         QStringLiteral("文件附注太长：最多490个字节（一个汉字占两个），现在有491个！")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal.toStdString());
        typeOver(body, {QStringLiteral("正文")});
        typeOver(note, {QStringLiteral("抄送")});
        typeOver(c.box, c.typed);
        EXPECT_EQ(c.box->toPlainText(), c.typed.join(QLatin1Char('\n')));
        lxtest::UiScript save;
        save.ExpectMessage(c.refusal, fw::IDOK);
        EXPECT_TRUE(Key(Qt::Key_S, Qt::ControlModifier));
        EXPECT_TRUE(save.Done()) << save.Messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(c.box->toPlainText(), c.typed.join(QLatin1Char('\n')));
        EXPECT_TRUE(Texts(QStringLiteral("Mry"), QStringLiteral("From YsZbDir")).isEmpty());
    }
    // Shortened by a character each, they fit and are kept whole.
    typeOver(body, {QString(2449, QChar(u'文')), QString()});
    typeOver(note, {QString(244, QChar(u'注')), QString()});
    {
        lxtest::UiScript save;
        EXPECT_TRUE(Key(Qt::Key_S, Qt::ControlModifier));
        EXPECT_TRUE(save.Done()) << save.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(Texts(QStringLiteral("Mry"), QStringLiteral("From YsZbDir")).size(), 1);
    EXPECT_EQ(doc->header.TXT, QString(2449, QChar(u'文')));
    EXPECT_EQ(doc->header.NT, QString(244, QChar(u'注')));
}

// A processing number typed longer than it takes is taken as typed and
// refused by the save, its words followed by the length, never cut to
// another document's number; five digits are stored.
TEST_F(IndicatorEntryScenario, AProcessingNumberTypedLongerThanItTakesIsRefusedWithTheLength)
{
    QWidget* form = NewDocumentThatSaves();
    ASSERT_TRUE(form);
    QLineEdit* number = lxtest::Edit(*form, CYsZbFormView::IDC_NUMBER);
    ASSERT_TRUE(number);
    for (const QString& typed : {QStringLiteral("123456"), QStringLiteral("A12345")}) {
        SCOPED_TRACE(typed.toStdString());
        uitest::TypeOver(number, typed);
        EXPECT_EQ(number->text(), typed);
        lxtest::UiScript save;
        save.ExpectMessage(QStringLiteral("单号错误！最多5个字符，现在有6个。"), fw::IDOK);
        EXPECT_TRUE(Key(Qt::Key_S, Qt::ControlModifier));
        EXPECT_TRUE(save.Done()) << save.Messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(Texts(QStringLiteral("DH"), QStringLiteral("From YsZbDir")).isEmpty());
    }
    uitest::TypeOver(number, QStringLiteral("12345"));
    {
        lxtest::UiScript save;
        EXPECT_TRUE(Key(Qt::Key_S, Qt::ControlModifier));
        EXPECT_TRUE(save.Done()) << save.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_THAT(Texts(QStringLiteral("DH"), QStringLiteral("From YsZbDir")), ElementsAre(QStringLiteral("12345")));
}

// 金额 of a new document typed as the user types it, at speed (the keys
// after the refused one reach the message box) then Tab: seventeen nines
// are refused at the fourteenth, seventeen digits at the fifteenth, with
// the range every amount field of the program keeps, never stopped without
// a word; the digits typed before the refused key stay. Fourteen digits
// kept so are stored so.
TEST_F(IndicatorEntryScenario, AnAmountTooLargeIsRefusedWithTheAmountRange)
{
    ASSERT_TRUE(NewDocumentThatSaves());
    Type(0, CYsZbDoc::kAmountColumn, QString());
    const int amount = doc->ColumnIndex(CYsZbDoc::kAmountColumn);
    frm->SetActiveView(grid);
    grid->setFocus();
    // Refused at the key that went too far; the digits before it stay.
    const struct {
        QString typed;
        QString kept;
    } cases[] = {
        {QString(17, QLatin1Char('9')), QString(13, QLatin1Char('9'))},
        {QStringLiteral("12345678901234567"), QStringLiteral("12345678901234")},
    };
    for (const auto& c : cases) {
        Type(0, CYsZbDoc::kAmountColumn, QString());
        grid->setFocus();
        grid->SetCurrentCell(0, amount, 0, QStringLiteral("TEXT"));
        lxtest::UiScript refusal;
        refusal.ExpectMessage(AmountRangeMessage(), fw::IDOK);
        uitest::TypeUntilTold(grid, c.typed, refusal);
        uitest::PressKey(grid, Qt::Key_Tab);
        EXPECT_TRUE(refusal.Done()) << c.typed.toStdString();
        EXPECT_EQ(refusal.Messages().size(), 1) << refusal.Messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(Cell(0, CYsZbDoc::kAmountColumn), c.kept) << c.typed.toStdString();
    }
    {
        lxtest::UiScript save;
        EXPECT_TRUE(Key(Qt::Key_S, Qt::ControlModifier));
        EXPECT_TRUE(save.Done()) << save.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_THAT(Texts(QStringLiteral("MY"), QStringLiteral("From YsZb")), ElementsAre("12345678901234"));
}

// A row of a new document filled in, then a cell reached from the one
// before it with Tab or Enter: what it holds is selected, so the figure or
// code typed replaces it rather than joining it (7 typed over 5001500 is 7,
// never 75001500); Escape then puts back what it held. Enter from a known
// code goes on as Tab does.
TEST_F(IndicatorEntryScenario, ACellEnteredWithTabOrEnterIsTypedOver)
{
    ASSERT_TRUE(NewDocumentThatSaves());
    frm->SetActiveView(grid);
    grid->setFocus();
    const struct {
        int id;       // the column entered
        int key;
        QString held;
        QString typed;
    } cases[] = {
        {CYsZbDoc::kAmountColumn, Qt::Key_Tab, QStringLiteral("5001500"), QStringLiteral("7")},
        {CYsZbDoc::kAmountColumn, Qt::Key_Return, QStringLiteral("5001500"), QStringLiteral("7")},
        {CYsZbDoc::kUnitColumn, Qt::Key_Tab, QStringLiteral("201"), QStringLiteral("202")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key == Qt::Key_Tab ? "Tab" : "Enter");
        Type(0, c.id, c.held);
        const int col = doc->ColumnIndex(c.id);
        ASSERT_GT(col, 0);
        grid->SetCurrentCell(0, col - 1, 0, QStringLiteral("TEXT"));
        uitest::PressKey(grid, c.key, c.key == Qt::Key_Return ? QStringLiteral("\r") : QStringLiteral("\t"));
        ASSERT_EQ(grid->Cursor().nCurCol(), col);
        uitest::Type(grid, c.typed);
        EXPECT_EQ(Cell(0, c.id), c.typed);
        // Thought better of: Escape puts back what the cell held.
        uitest::PressKey(grid, Qt::Key_Escape);
        EXPECT_EQ(Cell(0, c.id), c.held);
    }
}

} // namespace
} // namespace budgettest
