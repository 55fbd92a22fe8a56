#include "forms/CFormDataType.h"

#include "core/DbTransaction.h"
#include "core/FileToolText.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/CLxApp.h"

#include <QListWidget>

CFormDataType::CFormDataType() = default;

CFormDataType::~CFormDataType() = default;

bool CFormDataType::CreateModuleWindow(QWidget* templateBox)
{
    auto* list = new QListWidget(templateBox);
    list->setObjectName(QStringLiteral("CLxTemplateList"));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_moduleWindow = list;
    SetViewMode(m_viewMode);
    return true;
}

QListWidget* CFormDataType::TemplateList() const
{
    return qobject_cast<QListWidget*>(m_moduleWindow);
}

void CFormDataType::SetViewMode(int mode)
{
    m_viewMode = mode & 3;
    if (QListWidget* list = TemplateList()) {
        list->setViewMode((m_viewMode == 0 || m_viewMode == 2) ? QListView::IconMode : QListView::ListMode);
    }
}

void CFormDataType::RefreshModuleWindow()
{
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
    RunInTransaction(db, [&] {
        ParamRec param(db);
        param.Delete(ParamCode::TemplateBox, m_moduleNumber);
        ParamRec row;
        row.Set(ParamCode::TemplateBox, m_moduleNumber, QString(), QString::number(m_viewMode & 3));
        param.Insert(row);
    });
}

void CFormDataType::OpenNew()
{
    QListWidget* list = TemplateList();
    if (list && list->selectedItems().size() == 1) {
        OpenSelectedForm(0);
    }
}

void CFormDataType::Open()
{
    QListWidget* list = TemplateList();
    if (list && list->selectedItems().size() == 1) {
        OpenSelectedForm(1);
    }
}

int CFormDataType::OpenOperationLog()
{
    return 1;
}

void CFormDataType::OpenSelectedForm(int)
{
}
