#pragma once
// The form program of FormApp with the operator's rights read from the year
// file, as a login reads them, and a template whose windows are form windows
// (their own toolbar and status bar, the form menu).
#include "forms/CFormChildFrm.h"
#include "forms/CLxTemplateList.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Resources.h"
#include "platform/fw/ToolBarResource.h"
#include "platform/jet/SqlQuote.h"
#include "resources/FormResource.h"
#include "resources/ProgramResources.h"
#include "tests/forms/FormApp.h"

namespace formtest {

constexpr int kCardTemplate = 803;      // one form: 0 收款单, shown in a form window
constexpr int kCardResource = 9803;

class FormModuleApp : public FormApp {
protected:
    void SetUp() override
    {
        RegisterProgramResources();
        FormApp::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // A new file is left open alone; the session holds it shared.
        const QString path = yearDb.GetName();
        yearDb.Close();
        ASSERT_TRUE(OpenDatabase(&yearDb, path));
        fw::RegisterMenuResource(kCardResource, [] {
            fw::MenuPtr bar = fw::Menu::Create();
            fw::MenuPtr own = bar->AddPopup(QStringLiteral("收款"));
            own->AppendMenu(43990, QStringLiteral("收款登记"));
            return bar;
        });
        fw::RegisterToolBarResource(kCardResource, [] {
            return QList<fw::ToolBarButton>{{fw::ID_FILE_SAVE, QStringLiteral("保存"), QIcon()},
                                            {0, QString(), QIcon()},
                                            {fw::ID_FILE_PRINT, QStringLiteral("打印"), QIcon()}};
        });
        card = new CLxDocTemplate(
            kCardResource, [] { return new SampleDoc; }, [] { return new CFormChildFrm; },
            [] { return new SampleView; }, kCardTemplate, 0);
        card->m_nModule = kModule;
        card->m_module = module();
        app->AddDocTemplate(card);
        card->AddForm(0, QStringLiteral("收款单"), QString(), 0, QStringLiteral("0404"), 0, 0);
        GrantRights({QStringLiteral("0401"), QStringLiteral("0402"), QStringLiteral("0403"), QStringLiteral("0404")});
    }

    // The operator 102 holds exactly these rights, read again as at a login.
    void GrantRights(const QStringList& rights)
    {
        yearDb.Execute(QStringLiteral("Delete From PWR Where OPNO='102'"));
        for (const QString& right : rights) {
            yearDb.Execute(QStringLiteral("Insert Into PWR(OPNO,PWR) Values('102',%1)").arg(SqlQuote(right)));
        }
        COperEnv& env = app->GetOperEnv();
        ASSERT_TRUE(env.Open(yearDb.GetName(), QStringLiteral("102"), false, app->GetDataFileExt()));
        env.SetOperator(QStringLiteral("102"), QStringLiteral("张三"));
        env.LoadRights();
        env.Close();
        module()->RefreshModuleWindow();
    }

    CLxTemplateList* List() const { return module()->Forms(); }

    // Selects exactly the rows.
    void Select(const QList<int>& rows)
    {
        for (int row = 0; row < List()->GetItemCount(); ++row) {
            List()->SetItemSelected(row, rows.contains(row));
        }
    }

    int RowOf(int templateNumber, int form) const { return module()->GetFormIndex(templateNumber, form); }

    // The form is stored in the year file as a first open stores it.
    void StoreForm(CLxDocTemplate* t, int form)
    {
        CLxDoc* doc = Open(t, form);
        ASSERT_TRUE(doc);
        doc->OnCloseDocument();
        Flush();
    }

    CLxDocTemplate* card = nullptr;
};

} // namespace formtest
