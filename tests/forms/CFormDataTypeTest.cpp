// The form module's descriptor: form lookup over its templates, opening the
// selected form, the drill-down open, the operation log's template and the
// template list's view mode.
#include "tests/forms/FormModuleApp.h"

#include "core/ParamRec.h"
#include "tests/common/UiScript.h"

#include <QDialog>

namespace formtest {
namespace {

using Descriptor = FormModuleApp;

// Exercises the module descriptor that maps a flat list index to a template and form, and opens
// forms by that choice. The tests go through the fixture's module and its template list: selecting
// rows, calling an open command, then looking at the child frames and at the calls the scripted
// document recorded. The script is shared state, so its rows and answers are set before the open
// that reads them. The last tests cover what stays behind: the stored view mode and the operation
// log.
TEST_F(Descriptor, FormIndexesRunOverTheTemplatesInRegistrationOrder)
{
    // 801: forms 0, 1; 802: form 0; 803: form 0.
    const QList<QPair<int, int>> expected = {{kLedgerTemplate, 0}, {kLedgerTemplate, 1}, {kListTemplate, 0},
                                             {kCardTemplate, 0}};
    for (int i = 0; i < expected.size(); ++i) {
        int templateNumber = 0;
        FormEntry entry;
        CLxDocTemplate* t = module()->GetFormAt(i, templateNumber, entry);
        ASSERT_TRUE(t) << i;
        EXPECT_EQ(templateNumber, expected[i].first);
        EXPECT_EQ(entry.nForm, expected[i].second);
        EXPECT_EQ(module()->GetFormIndex(templateNumber, entry.nForm), i);
        EXPECT_EQ(List()->RowTemplate(i), templateNumber);
        EXPECT_EQ(List()->RowForm(i), entry.nForm);
    }
    int templateNumber = 0;
    FormEntry entry;
    // Four forms give indexes 0 to 3, so 4 is just past the end and -1 just before the start.
    EXPECT_FALSE(module()->GetFormAt(4, templateNumber, entry));
    EXPECT_FALSE(module()->GetFormAt(-1, templateNumber, entry));
    // The reverse lookup answers -1 both for a form number the template lacks and for the log
    // template, which the form indexes leave out.
    EXPECT_EQ(module()->GetFormIndex(kListTemplate, 1), -1);
    EXPECT_EQ(module()->GetFormIndex(CFormDataType::kLogTemplate, 0), -1);

    EXPECT_EQ(module()->FindTemplate(kListTemplate), module()->list);
    EXPECT_FALSE(module()->FindTemplate(999));
    // FindForm returns the template and fills entry, so the name below shows that form 1 was
    // picked and not form 0.
    ASSERT_EQ(module()->FindForm(entry, kLedgerTemplate, 1), ledger());
    EXPECT_EQ(entry.sName, QStringLiteral("支出明细账"));
    EXPECT_FALSE(module()->FindForm(entry, kLedgerTemplate, 2));
}

TEST_F(Descriptor, TheOperationLogTemplateIsRegisteredOnceForEveryModule)
{
    // A second form module registers after the first one.
    CFormDataType second;
    second.RegisterLogTemplate();
    int logTemplates = 0;
    for (fw::DocTemplate* t : app->DocTemplates()) {
        // The cast passes over templates of other types; module number 0 then picks out the log's,
        // which belongs to no single form module.
        if (auto* form = dynamic_cast<CLxDocTemplate*>(t); form && form->m_nModule == 0) {
            ++logTemplates;
            EXPECT_EQ(form->m_nFlag, CFormDataType::kLogTemplate);
            EXPECT_EQ(form->GetResourceId(), IDR_LOG);
            ASSERT_EQ(form->m_forms.size(), 1);
            const FormEntry& entry = form->m_forms.first();
            EXPECT_EQ(entry.sName, QStringLiteral("操作日志"));
            EXPECT_EQ(entry.sDescription, QStringLiteral("操作日志查询"));
            EXPECT_EQ(entry.nNoNew, 1);
            EXPECT_EQ(entry.sRightCode, QStringLiteral("0001"));
            EXPECT_EQ(entry.nIconId, IDI_OPERATION_LOG);
        }
    }
    EXPECT_EQ(logTemplates, 1);
}

TEST_F(Descriptor, NewAndOpenActOnTheOneSelectedAllowedForm)
{
    Script().rows = {{QStringLiteral("0101"), QStringLiteral("期初")}};
    // The rows are form indexes, so 2 is the list template's form 0; load chooses between Open and
    // OpenNew.
    struct Case {
        const char* what;
        QList<int> rows;
        bool load;
        bool opens;
    } cases[] = {
        {"nothing selected", {}, true, false},
        {"two selected", {0, 1}, true, false},
        {"new of a form that opens only with rows", {2}, false, false},
        {"open of the same form", {2}, true, true},
        {"new of a form that may be new", {0}, false, true},
    };
    for (const Case& c : cases) {
        Select(c.rows);
        // Windows of earlier cases stay open, so each case counts from its own start: the last one
        // goes from 1 to 2.
        const int before = int(app->GetMainWnd()->ChildFrames().size());
        Script().calls.clear();
        // Without one chosen form the command says so.
        lxtest::UiScript ui;
        // A single form that is refused, as in the third case, brings no message; only the wrong
        // number of selected rows does.
        if (c.rows.size() != 1) {
            ui.ExpectMessage(QStringLiteral("请先在文档模板目录中选定一个文档！"), fw::IDOK);
        }
        if (c.load) {
            module()->Open();
        } else {
            module()->OpenNew();
        }
        Flush();
        EXPECT_TRUE(ui.Done()) << c.what;
        EXPECT_EQ(int(app->GetMainWnd()->ChildFrames().size()), before + (c.opens ? 1 : 0)) << c.what;
        if (c.opens) {
            EXPECT_TRUE(Script().calls.contains(c.load ? QStringLiteral("LoadRows") : QStringLiteral("MakeInitialRows")))
                << c.what;
            // A form that opened hides the template box.
            EXPECT_FALSE(IsTemplateBoxVisible()) << c.what;
            ShowTemplateBox(true);
        }
    }
}

TEST_F(Descriptor, AFormTheOperatorMayNotUseDoesNotOpen)
{
    // With this one right left, form 0 stays ticked and form 1 does not.
    GrantRights({QStringLiteral("0401")});
    EXPECT_TRUE(List()->GetCheck(0));
    EXPECT_FALSE(List()->GetCheck(1));
    Select({1});
    module()->Open();
    EXPECT_TRUE(app->GetMainWnd()->ChildFrames().isEmpty());
    // The refusal holds for the drill-down as well, not just for a choice made in the list.
    EXPECT_FALSE(module()->OpenForm(kLedgerTemplate, 1, {}));
}

TEST_F(Descriptor, DrillDownOpensTheFormWithItsArguments)
{
    Script().acceptArguments = true;
    CLxDoc* doc = module()->OpenForm(kLedgerTemplate, 1, {QStringLiteral("05"), QStringLiteral("12")});
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->m_formEntry.nForm, 1);
    EXPECT_EQ(Script().arguments, (QStringList{"05", "12"}));
    // A document that takes the arguments has its query already, so the parameter dialog must not
    // be asked for.
    EXPECT_FALSE(Script().calls.contains(QStringLiteral("AskQueryParameters(1)")));

    // An unregistered form, and a declined argument list whose dialog is cancelled.
    EXPECT_FALSE(module()->OpenForm(kListTemplate, 7, {}));
    Script().acceptArguments = false;
    Script().answerQuery = false;
    EXPECT_FALSE(module()->OpenForm(kLedgerTemplate, 0, {QStringLiteral("x")}));
}

TEST_F(Descriptor, TheViewModeIsKeptPerModuleWithItsTwoLowBits)
{
    // Only the two low bits come back: 6 is binary 110, which leaves 10, that is 2.
    for (const auto& [stored, restored] : QList<QPair<int, int>>{{1, 1}, {3, 3}, {6, 2}, {0, 0}}) {
        module()->SetViewMode(stored);
        module()->SaveModuleSettings();
        // The mode is moved to another value before loading; otherwise the check would pass on
        // what was still set.
        module()->SetViewMode(stored == 1 ? 0 : 1);
        module()->LoadModuleSettings();
        EXPECT_EQ(module()->GetViewMode(), restored) << stored;
        EXPECT_EQ(List()->GetViewType(), restored) << stored;
    }
    ParamRec row;
    ASSERT_EQ(ParamRec(app->GetSettingsDatabase()).Load(1201, kModule, row), 1);
    EXPECT_EQ(row.CsVal, QStringLiteral("0"));
}

TEST_F(Descriptor, PropertiesOnlyOpenShowsNoWindowAndWritesNoLogEntry)
{
    Select({0});
    const QStringList before = LogEntries();
    lxtest::UiScript ui;
    ui.ExpectDialog(0, [](QDialog& sheet) { sheet.reject(); });
    module()->OpenProperties();
    Flush();
    EXPECT_TRUE(app->GetMainWnd()->ChildFrames().isEmpty());
    // The whole log is compared, so an entry for opening the form would show here.
    EXPECT_EQ(LogEntries(), before);
}

} // namespace
} // namespace formtest
