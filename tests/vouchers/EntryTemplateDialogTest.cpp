// The entry-template dialogs: the template and line lists with their
// buttons and right, adding and changing templates and lines with their
// refusals, deleting after a question, pick use, pasting, and an error in
// choosing a template.
#include "tests/common/Controls.h"
#include "ledger/CZwDataType.h"
#include "ledger/LedgerSchema.h"
#include "tests/common/OtherProgram.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"
#include "tests/shell/LogEntries.h"
#include "tests/vouchers/VoucherFixture.h"
#include "vouchers/EntryTemplateDialog.h"
#include "vouchers/TemplateDirEditDialog.h"
#include "vouchers/TemplateDirList.h"
#include "vouchers/TemplateEntryEditDialog.h"
#include "vouchers/TemplateEntryList.h"

#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/jet/SqlQuote.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

using namespace vouchertest;

namespace {

// Fixture for the dialog tests. It adds a logged-in operator with rights to the year file and lets
// a dialog be driven from inside its modal loop. Each test puts templates in with AddTemplate,
// opens the dialog through Run, whose action works the controls while DoModal is waiting, and then
// reads the tables directly to see what was really stored. The dialogs write through db, while
// rights and log entries belong to app.
class EntryTemplateDialogs : public VoucherYear {
protected:
    // The base class comes first, since path and root are used right after it. The year database
    // must be open before Grant, whose last step loads the operator's rights. A failed ASSERT here
    // leaves SetUp at once, and the test body is then not run.
    void SetUp() override
    {
        VoucherYear::SetUp();
        RegisterProgramResources();
        lxtest::OpenSessionLog(app, path, 2017, QStringLiteral("102"), QStringLiteral("会计"));
        app.GetOperEnv().SetDataRoot(root);
        ASSERT_TRUE(OpenDatabase(app.GetOperEnv().GetDatabase(), path));
        Grant({QStringLiteral("0122")});
    }
    void TearDown() override
    {
        // The connections opened in SetUp are closed before the base class takes down its own
        // part, the reverse of the order they were made in.
        app.GetLogDatabase().Close();
        app.GetOperEnv().GetDatabase()->Close();
        VoucherYear::TearDown();
    }
    void Grant(const QStringList& rights)
    {
        // The old rights go first, so a call replaces the operator's rights and does not add to
        // them. Grant with 0121 therefore also takes away the 0122 given by SetUp.
        Exec("Delete From PWR Where OPNO='102'");
        for (const QString& right : rights) {
            Exec(QStringLiteral("Insert Into PWR(OPNO,PWR) Values('102',%1)").arg(SqlQuote(right)));
        }
        // Changed rows alone are not enough: the rights are loaded again for the operator. Run
        // asks for the maintain right when it builds the dialog, so a Grant has to come before the
        // Run it is meant for.
        app.GetOperEnv().SetOperator(QStringLiteral("102"), QStringLiteral("会计"));
        app.GetOperEnv().LoadRights();
    }
    void AddTemplate(CDaoDatabase* to, const QString& number, const QString& name, int lines)
    {
        TemplateDirRecord dir;
        dir.N = number;
        dir.NA = name;
        ASSERT_TRUE(TemplateDirRecord::InsertEntryTemplate(dir, to));
        for (int i = 1; i <= lines; ++i) {
            TemplateEntryRecord line;
            line.RN = QString::number(i);
            // The quotation marks are part of the stored summary.
            line.MRY = QStringLiteral("\"摘要\"");
            line.KNO = QStringLiteral("1001");
            line.FML = QStringLiteral("100");
            ASSERT_TRUE(TemplateEntryRecord::InsertTemplateEntry(number, line, to));
        }
    }
    // Gives each template as number=name, for example "998=旧". Str puts a space before a positive
    // number, which Trim takes off. N is a number, so the order is numeric.
    QStringList Templates() { return Texts("Select Trim(Str(N))+'='+RTrim(NA) From AutDir Order By N", 1); }
    // Runs dialog 872 with the action inside it.
    int Run(lxtest::UiScript& ui, bool pick, const std::function<void(EntryTemplateDialog&)>& action,
            const std::function<void()>& expect = {})
    {
        // A new dialog is built for every run, so it starts from what the tables and the rights
        // hold at that moment.
        EntryTemplateDialog dialog(&db, pick,
                                   app.HasRightCode(QString::fromLatin1(EntryTemplateDialog::kMaintainRight)), app.ledger->SessionChartAccessFor());
        // Only registered here. The action runs later, when DoModal shows the dialog, so the
        // expectation has to be in place before that call or nothing would work the dialog.
        ui.ExpectDialog(EntryTemplateDialog::IDD, [&](QDialog&) {
            action(dialog);
            // An action may have closed the dialog itself, as picking a template does. Only a
            // dialog still open is rejected, so that DoModal returns and an answer already given
            // is kept.
            if (dialog.isVisible()) {
                dialog.reject();
            }
        });
        // The messages the action will raise are put in the script behind the dialog's own
        // expectation, and before DoModal starts the action.
        if (expect) {
            expect();
        }
        // The dialog is a local object, so its chosen number is copied into the fixture before it
        // goes; the return value carries only the answer.
        const int answer = dialog.DoModal();
        chosen = dialog.ChosenNumber();
        return answer;
    }
    // Dialog 874 filled and confirmed; a dialog that refused is cancelled.
    static std::function<void(QDialog&)> FillDir(const QString& number, const QString& name, int flag = 0)
    {
        // Captured by value: the script calls the function after FillDir has returned, when
        // references to its parameters might no longer hold.
        return [=](QDialog& d) {
            // A null number leaves the suggested one in the field. An empty but non-null string
            // would be written into it.
            if (!number.isNull()) {
                lxtest::Edit(d, TemplateDirEditDialog::IDC_TEMPLATE_NUMBER)->setText(number);
            }
            lxtest::Edit(d, TemplateDirEditDialog::IDC_TEMPLATE_NAME)->setText(name);
            d.findChild<QComboBox*>()->setCurrentIndex(flag);
            lxtest::Click(d, fw::IDOK);
            // A refusal leaves the dialog open. Rejecting it makes DoModal return IDCANCEL, which
            // is how the tests tell a refused entry from a stored one.
            if (d.isVisible()) {
                d.reject();
            }
        };
    }
    // The template number taken from the dialog by the latest Run.
    QString chosen;
};

TEST_F(EntryTemplateDialogs, NewTemplateSuggestsTheNextNumberAndRefusesTakenOnes)
{
    // Numbers have at most three digits. Starting at 998 lets the first dialog suggest 998 + 1 =
    // 999, the last number there is, and leaves the second one nothing higher to suggest.
    AddTemplate(&db, "998", "旧", 0);
    lxtest::UiScript ui;
    QString suggested;
    TemplateDirEditDialog first(&db, {}, true);
    ui.ExpectDialog(TemplateDirEditDialog::IDD, [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("增加自动凭证模板目录..."));
        suggested = lxtest::Edit(d, TemplateDirEditDialog::IDC_TEMPLATE_NUMBER)->text();
        // FillDir only returns a function, so it is called at once with the open dialog. The null
        // number keeps the suggestion, and 3 is the index chosen in the combo box, expected below
        // as bz.
        FillDir(QString(), QStringLiteral("新"), 3)(d);
    });
    EXPECT_EQ(first.DoModal(), fw::IDOK);
    EXPECT_EQ(suggested, QStringLiteral("999"));
    EXPECT_EQ(first.Record().bz, 3);

    // With 999 taken the suggestion stays 999 and is refused.
    TemplateDirEditDialog second(&db, {}, true);
    ui.ExpectDialog(TemplateDirEditDialog::IDD, [&](QDialog& d) {
        suggested = lxtest::Edit(d, TemplateDirEditDialog::IDC_TEMPLATE_NUMBER)->text();
        FillDir(QString(), QStringLiteral("再"))(d);
    });
    ui.ExpectMessage(QStringLiteral("模板序号已存在，请重输!"), fw::IDOK);
    EXPECT_EQ(second.DoModal(), fw::IDCANCEL);
    EXPECT_EQ(suggested, QStringLiteral("999"));

    TemplateDirEditDialog third(&db, {}, true);
    // Number 5 is free, so the empty name is the only thing left to refuse.
    ui.ExpectDialog(TemplateDirEditDialog::IDD, FillDir(QStringLiteral("5"), QString()));
    ui.ExpectMessage(QStringLiteral("模板名称不能为空，请重输!"), fw::IDOK);
    EXPECT_EQ(third.DoModal(), fw::IDCANCEL);
    // Only the first of the three dialogs stored anything; neither 5 nor the name 再 is there.
    EXPECT_EQ(Templates(), QStringList({"998=旧", "999=新"}));
    EXPECT_EQ(lxtest::LogEntries(app).last(), (QPair<int, QString>(106, QStringLiteral("增加凭证分录模板"))));
}

TEST_F(EntryTemplateDialogs, LineDialogChecksAndStoresTheDirection)
{
    // The one line has number 1, which makes 1 the taken number and 2 the next suggestion.
    AddTemplate(&db, "1", "一", 1);
    lxtest::UiScript ui;
    // Returns the function that fills in and confirms the line dialog, closing it if it was
    // refused. A null number keeps the suggested one, and the direction is touched only for a
    // credit. The cast holds because the function is used only for line dialogs.
    const auto fill = [](const QString& number, const QString& amount, bool credit) {
        return [=](QDialog& d) {
            auto& dialog = static_cast<TemplateEntryEditDialog&>(d);
            if (!number.isNull()) {
                lxtest::Edit(d, TemplateEntryEditDialog::IDC_ENTRY_NUMBER)->setText(number);
            }
            lxtest::Edit(d, TemplateEntryEditDialog::IDC_ENTRY_SUMMARY)->setText(QStringLiteral("\"付款\""));
            lxtest::Edit(d, TemplateEntryEditDialog::IDC_ENTRY_ACCOUNT)->setText(QStringLiteral("2001"));
            dialog.AmountEdit()->setPlainText(amount);
            if (credit) {
                dialog.CreditButton()->setChecked(true);
            }
            lxtest::Click(d, fw::IDOK);
            if (d.isVisible()) {
                d.reject();
            }
        };
    };
    TemplateEntryEditDialog empty(&db, QStringLiteral("1"), {}, true, app.ledger->SessionChartAccessFor());
    // The suggested number is kept and is free, so the empty amount formula is what gets refused.
    ui.ExpectDialog(TemplateEntryEditDialog::IDD, fill(QString(), QString(), true));
    ui.ExpectMessage(QStringLiteral("分录金额取数公式不能为空，请重输!"), fw::IDOK);
    EXPECT_EQ(empty.DoModal(), fw::IDCANCEL);

    TemplateEntryEditDialog taken(&db, QStringLiteral("1"), {}, true, app.ledger->SessionChartAccessFor());
    ui.ExpectDialog(TemplateEntryEditDialog::IDD, fill(QStringLiteral("1"), QStringLiteral("p()"), true));
    ui.ExpectMessage(QStringLiteral("分录序号已存在，请重输!"), fw::IDOK);
    EXPECT_EQ(taken.DoModal(), fw::IDCANCEL);

    QString title;
    QString suggested;
    TemplateEntryEditDialog added(&db, QStringLiteral("1"), {}, true, app.ledger->SessionChartAccessFor());
    ui.ExpectDialog(TemplateEntryEditDialog::IDD, [&](QDialog& d) {
        title = d.windowTitle();
        suggested = lxtest::Edit(d, TemplateEntryEditDialog::IDC_ENTRY_NUMBER)->text();
        fill(QString(), QStringLiteral("p()"), true)(d);
    });
    EXPECT_EQ(added.DoModal(), fw::IDOK);
    EXPECT_EQ(title, QStringLiteral("增加模板(1)分录取数公式..."));
    EXPECT_EQ(suggested, QStringLiteral("2"));
    // A credit is stored as -1 in F. The number 2 is the suggestion, which was confirmed
    // unchanged.
    EXPECT_EQ(Texts("Select Trim(Str(RN))+'|'+Trim(Str(F))+'|'+RTrim(FML) From AutCer Where RN=2", 1),
              QStringList({"2|-1|p()"}));

    // The line list shows it as a credit.
    Run(ui, false, [](EntryTemplateDialog& d) {
        TemplateEntryList* lines = d.EntryList();
        // The rows count from 0: row 1 is the credit just added, row 0 the line from AddTemplate.
        // That line was given no direction, and the list shows it as a debit.
        ASSERT_EQ(lines->GetItemCount(), 2);
        EXPECT_EQ(lines->GetItemText(1, 3), QStringLiteral("贷"));
        EXPECT_EQ(lines->GetItemText(0, 3), QStringLiteral("借"));
        EXPECT_EQ(d.EntryCaption(), QStringLiteral("(1)一的分录："));
    });
}

// 新增 in either list of 模板及分录取数公式定义: a number, name, summary,
// account or formula longer than its column is taken as typed and refused at
// 确认 with the limit, the dialog open on the field; shortened, it is stored.
TEST_F(EntryTemplateDialogs, TypedTextsLongerThanTheirColumnsAreRefusedWithTheLimit)
{
    const QString hanzi20 = QString(20, QChar(0x6A21));   // 模…, 40 bytes
    const QString hanzi125 = QString(125, QChar(0x516C));   // 公…, 250 bytes
    using Case = uitest::TooLong;
    // Each case holds the field, the text typed, the refusal expected and a text that just fits.
    // Number: 1000 has 4 digits, 100 has 3. Name: 20 characters of 2 bytes and one letter make 41
    // bytes, without the letter 40.
    const Case templateCases[] = {
        {TemplateDirEditDialog::IDC_TEMPLATE_NUMBER, QStringLiteral("1000"),
         QStringLiteral("模板序号太长：最多3位数字，现在有4位！"), QStringLiteral("100")},
        {TemplateDirEditDialog::IDC_TEMPLATE_NAME, hanzi20 + QStringLiteral("a"),
         QStringLiteral("模板名称太长：最多40个字节（一个汉字占两个），现在有41个！"), hanzi20},
    };
    // The same for the lines. One more Chinese character takes the summary from 40 bytes to 42,
    // and the quantity formula from 250 to 252. With a line break the amount formula counts 124 *
    // 2 + 1 + 2 = 251 bytes, and one letter less gives exactly 250.
    const Case lineCases[] = {
        {TemplateEntryEditDialog::IDC_ENTRY_NUMBER, QStringLiteral("1000"),
         QStringLiteral("分录序号太长：最多3位数字，现在有4位！"), QStringLiteral("100")},
        {TemplateEntryEditDialog::IDC_ENTRY_SUMMARY, hanzi20 + QStringLiteral("摘"),
         QStringLiteral("摘要太长：最多40个字节（一个汉字占两个），现在有42个！"), hanzi20},
        {TemplateEntryEditDialog::IDC_ENTRY_ACCOUNT, QString(201, QLatin1Char('1')),
         QStringLiteral("会计科目太长：最多200个字节（一个汉字占两个），现在有201个！"), QString(200, QLatin1Char('1'))},
        {TemplateEntryEditDialog::IDC_ENTRY_AMOUNT, hanzi125 + QStringLiteral("p"),
         QStringLiteral("金额取数公式太长：最多250个字节（一个汉字占两个），现在有251个！"), hanzi125},
        // A line break is a byte of the formula.
        {TemplateEntryEditDialog::IDC_ENTRY_AMOUNT, hanzi125.left(124) + QLatin1Char('\n') + QStringLiteral("pq"),
         QStringLiteral("金额取数公式太长：最多250个字节（一个汉字占两个），现在有251个！"),
         hanzi125.left(124) + QLatin1Char('\n') + QStringLiteral("p")},
        {TemplateEntryEditDialog::IDC_ENTRY_QUANTITY, hanzi125 + QStringLiteral("公"),
         QStringLiteral("取数量外币数公式太长：最多250个字节（一个汉字占两个），现在有252个！"), hanzi125},
    };
    // Each line typed as keys; a line break is Enter.
    const auto typeOver = [](QWidget* field, const QString& text) {
        // Text without a line break gives one piece, which replaces the old contents, and the loop
        // does not run. Further pieces are typed behind it, each after Enter.
        const QStringList lines = text.split(QLatin1Char('\n'));
        uitest::TypeOver(field, lines.first());
        for (const QString& line : lines.mid(1)) {
            uitest::PressEnter(field);
            uitest::Type(field, line);
        }
    };
    const auto text = [](QDialog& d, int field) {
        // The formula fields are multi-line edits and the others single-line ones, so the field is
        // tried as the first kind and then read as the second.
        auto* lines = lxtest::Control<QPlainTextEdit>(d, field);
        return lines ? lines->toPlainText() : lxtest::Edit(d, field)->text();
    };
    AddTemplate(&db, "1", "一", 0);
    lxtest::UiScript ui;
    for (const Case& c : templateCases) {
        SCOPED_TRACE(c.refusal.toStdString());
        // Removes what the case before stored, so that every case starts with template 1 alone.
        Exec("Delete From AutDir Where N<>1");
        Run(ui, false, [&](EntryTemplateDialog& d) {
            ui.ExpectDialog(TemplateDirEditDialog::IDD, [&](QDialog& e) {
                // Both fields first get values that are accepted, so that the field under test,
                // typed over next, is the only reason for a refusal.
                uitest::TypeOver(lxtest::Edit(e, TemplateDirEditDialog::IDC_TEMPLATE_NUMBER), QStringLiteral("7"));
                uitest::TypeOver(lxtest::Edit(e, TemplateDirEditDialog::IDC_TEMPLATE_NAME), QStringLiteral("七"));
                typeOver(lxtest::Edit(e, c.field), c.typed);
                // The field must hold the whole text. If it cut the text while typing, the length
                // check at confirming would have nothing to refuse.
                EXPECT_EQ(text(e, c.field), c.typed);
                ui.ExpectMessage(c.refusal, fw::IDOK);
                lxtest::Click(e, fw::IDOK);
                EXPECT_TRUE(e.isVisible());
                // The focus must be back on the field at fault, so that the user can shorten the
                // text right there.
                EXPECT_EQ(e.focusWidget(), lxtest::Control<QWidget>(e, c.field));
                typeOver(lxtest::Edit(e, c.field), c.fits);
                // After a template is stored, the dialog comes up again for the next one. That one
                // is expected before the click that leads to it, and closed with Escape.
                ui.ExpectDialog(TemplateDirEditDialog::IDD, [](QDialog& next) { uitest::PressKey(&next, Qt::Key_Escape); });
                lxtest::Click(e, fw::IDOK);
            });
            // The same button serves both lists. With the focus in the template list it adds a
            // template, which is why the line cases below give the focus to the line list.
            d.DirList()->CurrentView()->setFocus();
            lxtest::Click(d, EntryTemplateDialog::IDC_TEMPLATE_NEW);
        });
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        // The tested field must hold the shortened text and the other its first value: the number
        // case gives "100=七", the name case 7 with the 20 characters.
        const QString number = c.field == TemplateDirEditDialog::IDC_TEMPLATE_NUMBER ? c.fits : QStringLiteral("7");
        const QString name = c.field == TemplateDirEditDialog::IDC_TEMPLATE_NAME ? c.fits : QStringLiteral("七");
        EXPECT_EQ(Templates(), QStringList({QStringLiteral("1=一"), number + QLatin1Char('=') + name}));
    }
    for (const Case& c : lineCases) {
        SCOPED_TRACE(c.refusal.toStdString());
        // With no lines left, exactly one row is expected after the case.
        Exec("Delete From AutCer");
        Run(ui, false, [&](EntryTemplateDialog& d) {
            ui.ExpectDialog(TemplateEntryEditDialog::IDD, [&](QDialog& e) {
                // The number stays as suggested unless it is the field under test. Summary,
                // account and amount get values that pass, while the quantity formula may stay
                // empty.
                uitest::TypeOver(lxtest::Edit(e, TemplateEntryEditDialog::IDC_ENTRY_SUMMARY), QStringLiteral("付款"));
                uitest::TypeOver(lxtest::Edit(e, TemplateEntryEditDialog::IDC_ENTRY_ACCOUNT), QStringLiteral("2001"));
                typeOver(lxtest::Control<QWidget>(e, TemplateEntryEditDialog::IDC_ENTRY_AMOUNT), QStringLiteral("p()"));
                typeOver(lxtest::Control<QWidget>(e, c.field), c.typed);
                EXPECT_EQ(text(e, c.field), c.typed);
                ui.ExpectMessage(c.refusal, fw::IDOK);
                lxtest::Click(e, fw::IDOK);
                EXPECT_TRUE(e.isVisible());
                EXPECT_EQ(e.focusWidget(), lxtest::Control<QWidget>(e, c.field));
                typeOver(lxtest::Control<QWidget>(e, c.field), c.fits);
                ui.ExpectDialog(TemplateEntryEditDialog::IDD, [](QDialog& next) { uitest::PressKey(&next, Qt::Key_Escape); });
                lxtest::Click(e, fw::IDOK);
            });
            // The line list takes the focus, as a click on it gives it.
            QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
            QApplication::sendEvent(d.EntryList()->CurrentView(), &focus);
            lxtest::Click(d, EntryTemplateDialog::IDC_TEMPLATE_NEW);
        });
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        const QStringList stored = Texts("Select Trim(Str(RN))+'|'+RTrim(MRY)+'|'+RTrim(KNO)+'|'+RTrim(FML)+'|'+RTrim(FMLNU) From AutCer", 1);
        ASSERT_EQ(stored.size(), 1);
        // Turns the control id into the place of its column in the query. The ids follow the order
        // of the columns, except for two between account and amount. Summary is 1 above the number
        // and stays 1; amount is 5 above it and becomes 3, quantity 6 and becomes 4.
        EXPECT_EQ(stored.first().split(QLatin1Char('|')).value(c.field - TemplateEntryEditDialog::IDC_ENTRY_NUMBER
                                                              - (c.field >= TemplateEntryEditDialog::IDC_ENTRY_AMOUNT ? 2 : 0)),
                  c.fits);
    }
}

TEST_F(EntryTemplateDialogs, DeletingAsksFirst)
{
    AddTemplate(&db, "1", "一", 2);
    AddTemplate(&db, "2", "二", 1);
    lxtest::UiScript ui;
    Run(
        ui, false,
        [](EntryTemplateDialog& d) {
            // The first click is answered with No and the second with Yes. No template is selected
            // here, so both work on the one the dialog opens with.
            lxtest::Click(d, EntryTemplateDialog::IDC_TEMPLATE_DELETE);
            lxtest::Click(d, EntryTemplateDialog::IDC_TEMPLATE_DELETE);
        },
        [&] {
            ui.ExpectMessage(QStringLiteral("真的要删除吗？"), fw::IDNO);
            ui.ExpectMessage(QStringLiteral("真的要删除吗？"), fw::IDYES);
        });
    // Exactly one template is gone. Had the No deleted as well, the second click would have
    // removed template 2.
    EXPECT_EQ(Templates(), QStringList({"2=二"}));
    // The lines go with their template, and those of the other template stay.
    EXPECT_EQ(Count("Select Count(*) From AutCer Where N=1"), 0);
    EXPECT_EQ(Count("Select Count(*) From AutCer Where N=2"), 1);
    EXPECT_EQ(lxtest::LogEntries(app).last(), (QPair<int, QString>(106, QStringLiteral("删除分录模板：一"))));

    // Deleting the last template empties the lines and their caption.
    Run(
        ui, false,
        [](EntryTemplateDialog& d) {
            // The dialog opens with the remaining template chosen and its one line shown.
            EXPECT_EQ(d.EntryList()->GetItemCount(), 1);
            lxtest::Click(d, EntryTemplateDialog::IDC_TEMPLATE_DELETE);
            // Checked while the dialog is still open: the lists must be brought up to date by the
            // deletion itself.
            EXPECT_EQ(d.DirList()->GetItemCount(), 0);
            EXPECT_EQ(d.EntryList()->GetItemCount(), 0);
            EXPECT_EQ(d.EntryCaption(), QString());
        },
        [&] { ui.ExpectMessage(QStringLiteral("真的要删除吗？"), fw::IDYES); });
    EXPECT_EQ(Count("Select Count(*) From AutCer"), 0);
}

// What choosing a template does fails (its lines cannot be read): the error
// is shown as a menu command's is, and the list finishes the choice made
// with the keys, the template chosen in sight; once the lines can be read
// again, the list goes on choosing and showing them.
TEST_F(EntryTemplateDialogs, AnErrorInChoosingATemplateIsShownAndTheListGoesOn)
{
    // More templates than the list shows at once.
    for (int i = 1; i <= 40; ++i) {
        AddTemplate(&db, QString::number(i), QStringLiteral("模板%1").arg(i), 1);
    }
    lxtest::UiScript ui;
    Run(ui, false, [&](EntryTemplateDialog& d) {
        QAbstractItemView* rows = d.DirList()->CurrentView();
        // True only if the whole row of the current template lies inside the visible part of the
        // list. A row partly cut off does not count.
        const auto chosenInSight = [rows] {
            return rows->viewport()->rect().contains(rows->visualRect(rows->currentIndex()));
        };
        rows->setFocus();
        uitest::PressKey(rows, Qt::Key_Home);
        // The starting point: template 1 is chosen and its lines could be read. The rest means
        // nothing without it, hence ASSERT.
        ASSERT_EQ(d.EntryCaption(), QStringLiteral("(1)模板1的分录："));
        // Takes the line table away while the dialog is open. The template list keeps its rows,
        // and only reading the lines of the next template chosen can fail.
        lxtest::OtherProgram(path).Run({QStringLiteral("Drop Table AutCer")});
        {
            // A script of its own for this block, so that its transcript holds nothing but the one
            // error box.
            lxtest::UiScript failed;
            failed.ExpectMessage(fw::IDOK);
            uitest::PressKey(rows, Qt::Key_End);
            ASSERT_EQ(failed.Transcript().size(), 1);
            // The wording comes from the engine, so only the name of the missing table is looked
            // for, in any case of letters.
            EXPECT_TRUE(failed.Transcript().at(0).text.contains(QStringLiteral("AUTCER"), Qt::CaseInsensitive))
                << failed.Transcript().at(0).text.toStdString();
            EXPECT_EQ(failed.Transcript().at(0).icon, fw::MB_ICONSTOP);
        }
        // End went to the 40th template, row 39 counted from 0, although its lines could not be
        // read.
        EXPECT_EQ(rows->currentIndex().row(), 39);
        EXPECT_TRUE(chosenInSight());

        // The new table is empty, so template 1 gets its line again by hand; the other templates
        // stay without lines.
        LedgerTable::TemplateLines().Create(&db);
        TemplateEntryRecord line;
        line.RN = QStringLiteral("1");
        line.MRY = QStringLiteral("\"摘要\"");
        line.KNO = QStringLiteral("1001");
        line.FML = QStringLiteral("100");
        ASSERT_TRUE(TemplateEntryRecord::InsertTemplateEntry(QStringLiteral("1"), line, &db));
        // Going from the last row to the first is a real change of choice, so the lines are read
        // anew.
        uitest::PressKey(rows, Qt::Key_Home);
        EXPECT_TRUE(chosenInSight());
        EXPECT_EQ(d.EntryCaption(), QStringLiteral("(1)模板1的分录："));
        EXPECT_EQ(d.EntryList()->GetItemCount(), 1);
    });
}

TEST_F(EntryTemplateDialogs, WithoutTheRightTemplatesCanOnlyBeBrowsedAndCopied)
{
    AddTemplate(&db, "1", "一", 1);
    // Replaces the right from SetUp, so HasRightCode answers no when Run builds the dialog.
    Grant({QStringLiteral("0121")});
    lxtest::UiScript ui;
    Run(ui, false, [](EntryTemplateDialog& d) {
        for (int id : {EntryTemplateDialog::IDC_TEMPLATE_NEW, EntryTemplateDialog::IDC_TEMPLATE_MODIFY,
                       EntryTemplateDialog::IDC_TEMPLATE_DELETE}) {
            EXPECT_FALSE(lxtest::Button(d, id)->isEnabled()) << id;
        }
        // The list commands are checked apart from the buttons, since they can be given without
        // them.
        EXPECT_FALSE(d.DirList()->IsCommandEnabled(ID_ITEM_NEW));
        EXPECT_FALSE(d.DirList()->IsCommandEnabled(ID_ITEM_DELETE));
        EXPECT_FALSE(d.DirList()->IsCommandEnabled(fw::ID_EDIT_PASTE));
        EXPECT_TRUE(d.DirList()->IsCommandEnabled(fw::ID_EDIT_COPY));
        EXPECT_FALSE(d.EntryList()->IsCommandEnabled(ID_ITEM_NEW));
        // The lines are still read and shown; only changing them is closed.
        EXPECT_EQ(d.EntryList()->GetItemCount(), 1);
    });
}

TEST_F(EntryTemplateDialogs, PickUseChoosesTheSelectedTemplate)
{
    AddTemplate(&db, "1", "一", 1);
    AddTemplate(&db, "4", "四", 1);
    lxtest::UiScript ui;
    const int answer = Run(ui, true, [](EntryTemplateDialog& d) {
        // The second template is chosen, with a number that differs from its position, so neither
        // the first row nor a row index could pass for the right answer.
        d.DirList()->SelectKey(QStringLiteral("4"));
        // In pick use, opening a template confirms the dialog. Run then finds it closed and does
        // not reject it, so the answer stays IDOK.
        fw::ExecuteCommand(d.DirList(), ID_ITEM_OPEN);
    });
    EXPECT_EQ(answer, fw::IDOK);
    EXPECT_EQ(chosen, QStringLiteral("4"));
}

TEST_F(EntryTemplateDialogs, PastingTemplatesAndLines)
{
    AddTemplate(&db, "1", "一", 2);
    const NewYearFileResult made = CreateYearFile(app, root + QStringLiteral("/单位账套/"), QStringLiteral("2016"),
                                                  QStringLiteral("qkd"), {});
    ASSERT_EQ(made.status, NewYearFileResult::Created);
    CDaoDatabase other;
    ASSERT_TRUE(OpenDatabase(&other, made.path));
    // Number 1 exists in both files under different names, so pasting must pass it over. Number 7
    // is new here and must come with its three lines.
    AddTemplate(&other, "1", "同号", 1);
    AddTemplate(&other, "7", "七", 3);
    {
        // A list without a dialog is enough to copy from the other file. It is set up and loaded
        // before rows are selected, and the block ends its life before its database is closed.
        TemplateDirList source(&other);
        source.Init();
        source.SetupColumns();
        source.Reload();
        source.SetItemSelected(0, true);
        source.SetItemSelected(1, true);
        fw::ExecuteCommand(&source, fw::ID_EDIT_COPY);
    }
    // Closed before the paste, which therefore has to manage without this connection.
    other.Close();
    lxtest::UiScript ui;
    Run(
        ui, false,
        [](EntryTemplateDialog& d) {
            // Template 1 is skipped without a message. Template 7 is added and becomes the chosen
            // one, as its caption and three lines show.
            fw::ExecuteCommand(d.DirList(), fw::ID_EDIT_PASTE);
            EXPECT_EQ(d.EntryCaption(), QStringLiteral("(7)七的分录："));
            EXPECT_EQ(d.EntryList()->GetItemCount(), 3);
            // Copying from this file and pasting here is refused.
            fw::ExecuteCommand(d.DirList(), fw::ID_EDIT_COPY);
            fw::ExecuteCommand(d.DirList(), fw::ID_EDIT_PASTE);
            // Lines pasted into the template they came from: all numbers exist.
            d.EntryList()->SelectAll();
            fw::ExecuteCommand(d.EntryList(), fw::ID_EDIT_COPY);
            fw::ExecuteCommand(d.EntryList(), fw::ID_EDIT_PASTE);
            EXPECT_EQ(d.EntryList()->GetItemCount(), 3);
            // And into another template of this file.
            d.DirList()->SelectKey(QStringLiteral("1"));
            fw::ExecuteCommand(d.EntryList(), fw::ID_EDIT_PASTE);
            EXPECT_EQ(d.EntryList()->GetItemCount(), 3);
        },
        [&] { ui.ExpectMessage(QStringLiteral("不能就地粘贴！"), fw::IDOK); });
    // Template 1 has kept its own name; the template of the same number did not overwrite it.
    EXPECT_EQ(Templates(), QStringList({"1=一", "7=七"}));
    EXPECT_EQ(Count("Select Count(*) From AutCer Where N=7"), 3);
    EXPECT_EQ(Count("Select Count(*) From AutCer Where N=1"), 3);
}

} // namespace
