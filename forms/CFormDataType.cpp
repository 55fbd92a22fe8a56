/*
 * Finds a module's forms among the templates registered with the application and opens them for
 * the template list, for other modules and for the operation log. The lookups by number or index
 * walk Templates(), which filters the application's list afresh on each call, so list rows and
 * form indexes agree as long as the registration order stays. A selected row becomes a template
 * and an entry through GetFormAt, and the template then opens the entry. The view mode waits in
 * m_viewMode until a list window exists and is read from that window afterwards.
 */
#include "forms/CFormDataType.h"

#include "core/DbTransaction.h"
#include "core/FileToolText.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "forms/CFormChildFrm.h"
#include "forms/CLxDocTemplate.h"
#include "forms/CLxLogDoc.h"
#include "forms/CLxLogView.h"
#include "forms/CLxTemplateList.h"
#include "platform/fw/App.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/FormResource.h"
#include "resources/Resource.h"
#include "shell/Installation.h"
#include "shell/MainFrameState.h"
#include "shell/ModuleList.h"
#include "shell/Session.h"

CFormDataType::CFormDataType() = default;

CFormDataType::~CFormDataType() = default;

void CFormDataType::Create()
{
    // This must come first, because the loop below reaches just those templates that are already
    // registered.
    CLxDataType::Create();
    // Every document of the module's templates keeps the module.
    for (CLxDocTemplate* t : Templates()) {
        t->m_module = this;
    }
    RegisterLogTemplate();
}

QList<CLxDocTemplate*> CFormDataType::Templates() const
{
    QList<CLxDocTemplate*> out;
    if (fw::App* app = fw::App::Instance()) {
        for (fw::DocTemplate* t : app->DocTemplates()) {
            auto* form = dynamic_cast<CLxDocTemplate*>(t);
            // The cast drops templates of other classes and the number drops those of other
            // modules; what is left keeps its registration order.
            if (form && form->m_nModule == m_moduleNumber) {
                out.append(form);
            }
        }
    }
    return out;
}

CLxDocTemplate* CFormDataType::FindTemplate(int templateNumber) const
{
    for (CLxDocTemplate* t : Templates()) {
        if (t->m_nFlag == templateNumber) {
            return t;
        }
    }
    return nullptr;
}

CLxDocTemplate* CFormDataType::FindForm(FormEntry& entry, int templateNumber, int formNumber) const
{
    for (CLxDocTemplate* t : Templates()) {
        // A template with the right number but without the form does not end the search, as
        // another one may carry the same number. The caller's entry is written on a match and
        // stays untouched otherwise.
        if (t->m_nFlag != templateNumber) {
            continue;
        }
        for (const FormEntry& e : t->m_forms) {
            if (e.nForm == formNumber) {
                entry = e;
                return t;
            }
        }
    }
    return nullptr;
}

CLxDocTemplate* CFormDataType::GetFormAt(int index, int& templateNumber, FormEntry& entry) const
{
    if (index < 0) {
        return nullptr;
    }
    for (CLxDocTemplate* t : Templates()) {
        if (index < t->m_forms.size()) {
            templateNumber = t->m_nFlag;
            entry = t->m_forms[index];
            return t;
        }
        // With templates of 3 and 2 forms, index 4 becomes 1 after the first and names the second
        // form of the second template; index 5 runs out and gives nullptr.
        index -= int(t->m_forms.size());
    }
    return nullptr;
}

int CFormDataType::GetFormIndex(int templateNumber, int formNumber) const
{
    // The reverse of GetFormAt: with templates of 3 and 2 forms, the second form of the second
    // template gives 4.
    int index = 0;
    for (CLxDocTemplate* t : Templates()) {
        for (const FormEntry& e : t->m_forms) {
            if (t->m_nFlag == templateNumber && e.nForm == formNumber) {
                return index;
            }
            ++index;
        }
    }
    return -1;
}

bool CFormDataType::CreateModuleWindow(QWidget* templateBox)
{
    auto* list = new CLxTemplateList;
    if (!list->Create(templateBox, this)) {
        delete list;
        return false;
    }
    // Stored after Create succeeded, so m_moduleWindow never points to the list deleted above.
    m_moduleWindow = list;
    // The settings may have been loaded before there was a list; this hands the remembered mode to
    // the new window.
    SetViewMode(m_viewMode);
    return true;
}

CLxTemplateList* CFormDataType::TemplateList() const
{
    return qobject_cast<CLxTemplateList*>(m_moduleWindow);
}

int CFormDataType::GetViewMode() const
{
    CLxTemplateList* list = TemplateList();
    // Once there is a list its own mode counts, since it may have changed after m_viewMode was
    // set.
    return list ? list->GetViewType() : m_viewMode;
}

void CFormDataType::SetViewMode(int mode)
{
    // The mask keeps the mode within 0 to 3 whatever was stored: 5 becomes 1.
    m_viewMode = mode & 3;
    if (CLxTemplateList* list = TemplateList()) {
        list->SetViewType(m_viewMode);
    }
}

void CFormDataType::RefreshModuleWindow()
{
    if (CLxTemplateList* list = TemplateList()) {
        list->Refill();
    }
}

fw::MenuPtr CFormDataType::GetModuleMenu()
{
    fw::MenuPtr menu = fw::Menu::Load(m_resourceId);
    return menu ? menu->GetSubMenu(0) : nullptr;
}

// The list's view mode lives in the settings database under code 1201 and
// the module's number.
void CFormDataType::LoadModuleSettings()
{
    CDaoDatabase* db = GetSettingsDatabase();
    if (!db) {
        return;
    }
    ParamRec row;
    // Unless exactly 1 comes back, the mode stays as it was.
    if (ParamRec(db).Load(ParamCode::TemplateBox, m_moduleNumber, row) == 1) {
        SetViewMode(TextToInt(row.CsVal, 0));
    }
}

void CFormDataType::SaveModuleSettings()
{
    CDaoDatabase* db = GetSettingsDatabase();
    if (!db) {
        return;
    }
    const int mode = GetViewMode() & 3;
    // Deleting before inserting replaces the module's row whether or not there was one; one
    // transaction holds both, so that the old mode is not lost between them.
    RunInTransaction(db, [&] {
        ParamRec param(db);
        param.Delete(ParamCode::TemplateBox, m_moduleNumber);
        ParamRec row;
        row.Set(ParamCode::TemplateBox, m_moduleNumber, QString(), QString::number(mode));
        param.Insert(row);
    });
}

bool CFormDataType::CheckTemplateCommand(int)
{
    return true;
}

bool CFormDataType::MayChangeDefinition(int templateNumber, int formNumber, QString& why) const
{
    // The log's template is registered under module number 0, so a module with another number
    // would not meet it through FindTemplate.
    CLxDocTemplate* t = templateNumber == kLogTemplate ? LogTemplate() : FindTemplate(templateNumber);
    if (!t) {
        why = QStringLiteral("系统不能接受该种文档模扳：%1-%2！").arg(templateNumber).arg(formNumber);
        return false;
    }
    FormEntry entry;
    if (!FindForm(entry, templateNumber, formNumber)) {
        if (t->m_forms.isEmpty()) {
            why = QStringLiteral("文档模扳异常！");
            return false;
        }
        // The log's form comes this way too when the module's number is not 0: FindForm does not
        // see that template, and its last form supplies the right to check.
        entry = t->m_forms.last();
    }
    if (!HasRightCode(entry.sRightCode)) {
        why = QStringLiteral("没有修改该文档模板的权限！");
        return false;
    }
    return true;
}

CFormDataType* CFormDataType::OwnerOfTemplate(int templateNumber)
{
    for (CLxDataType* module : ModuleDataTypes()) {
        // Modules that are not built on forms fail the cast and are passed over.
        auto* forms = dynamic_cast<CFormDataType*>(module);
        if (forms && forms->FindTemplate(templateNumber)) {
            return forms;
        }
    }
    return nullptr;
}

void CFormDataType::OpenNew()
{
    // The first 0 asks for a new document, where 1 opens it with its rows; the second is the flag
    // for the properties sheet.
    OpenSelectedForm(0, 0);
}

bool CFormDataType::CanOpenNew() const
{
    CLxTemplateList* list = TemplateList();
    return !list || list->GetSelectedCount() != 1 || list->IsCommandEnabled(ID_ITEM_NEW);
}

void CFormDataType::Open()
{
    OpenSelectedForm(1, 0);
}

void CFormDataType::OpenProperties()
{
    OpenSelectedForm(1, 1);
}

void CFormDataType::OpenSelectedForm(int load, int propertiesOnly)
{
    CLxTemplateList* list = TemplateList();
    if (!list) {
        return;
    }
    // The command names no form of its own: without one chosen it would do nothing unseen.
    if (list->GetSelectedCount() != 1) {
        fw::AfxMessageBox(QStringLiteral("请先在文档模板目录中选定一个文档！"), fw::MB_ICONINFORMATION);
        return;
    }
    int templateNumber = 0;
    FormEntry entry;
    CLxDocTemplate* t = GetFormAt(list->GetFirstSelectedItem(), templateNumber, entry);
    // nNoNew counts just for a new document: a form that takes none can still be opened with its
    // rows. GetFormAt also answers nullptr for a negative row.
    if (!t || entry.nAllowed == 0 || (load == 0 && entry.nNoNew != 0)) {
        return;
    }
    // The template box stays when the form did not open, so that another one can be chosen.
    if (t->OpenForm(entry, load, 1, propertiesOnly)) {
        ShowTemplateBox(false);
    }
}

CLxDoc* CFormDataType::OpenForm(int templateNumber, int formNumber, QStringList arguments)
{
    FormEntry entry;
    CLxDocTemplate* t = FindForm(entry, templateNumber, formNumber);
    // A form that takes no new documents is not refused here; nNoNew is left out of the test.
    if (!t || entry.nAllowed == 0) {
        return nullptr;
    }
    return t->OpenFormWithArguments(entry, std::move(arguments), 1);
}

void CFormDataType::RegisterLogTemplate()
{
    fw::App* app = fw::App::Instance();
    if (!app) {
        return;
    }
    for (fw::DocTemplate* t : app->DocTemplates()) {
        // Any form template under module number 0 counts as the log's, so the first module to get
        // here registers it and later ones leave.
        if (auto* form = dynamic_cast<CLxDocTemplate*>(t); form && form->m_nModule == 0) {
            return;
        }
    }
    auto* log = new CLxDocTemplate(
        IDR_LOG, [] { return new CLxLogDoc; }, [] { return new CFormChildFrm; }, [] { return new CLxLogView; },
        kLogTemplate, 1);
    // Number 0 keeps the log out of the lists of modules with other numbers, while m_module still
    // names this module as the owner, which LogTemplate asks for.
    log->m_nModule = 0;
    log->m_module = this;
    app->AddDocTemplate(log);
    log->AddForm(0, QStringLiteral("操作日志"), QStringLiteral("操作日志查询"), 1, QStringLiteral("0001"),
                 IDI_OPERATION_LOG, 0);
}

CLxDocTemplate* CFormDataType::LogTemplate() const
{
    if (fw::App* app = fw::App::Instance()) {
        for (fw::DocTemplate* t : app->DocTemplates()) {
            auto* form = dynamic_cast<CLxDocTemplate*>(t);
            // The owner is compared as well, so a module that found the log registered already
            // gets nullptr.
            if (form && form->m_nFlag == kLogTemplate && form->m_module == this) {
                return form;
            }
        }
    }
    return nullptr;
}

int CFormDataType::OpenOperationLog()
{
    fw::App* app = fw::App::Instance();
    if (!app) {
        return 1;
    }
    for (fw::DocTemplate* t : app->DocTemplates()) {
        auto* form = dynamic_cast<CLxDocTemplate*>(t);
        if (!form || form->m_nModule != 0) {
            continue;
        }
        if (form->m_forms.isEmpty()) {
            break;
        }
        if (form->m_nFlag == kLogTemplate) {
            if (!form->OpenForm(form->m_forms.first(), 1, 1, 0)) {
                // Leaving the loop keeps the template box as it is when the log did not open; the
                // answer is 1 either way.
                break;
            }
            ShowTemplateBox(false);
        }
    }
    return 1;
}
