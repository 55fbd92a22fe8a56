#include "forms/CFormDataType.h"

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

void CFormDataType::LoadModuleSettings()
{
}

void CFormDataType::SaveModuleSettings()
{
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
