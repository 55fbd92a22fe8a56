#include "forms/PropertyPageList.h"

#include "forms/CLxDoc.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/FormResource.h"

PropertyPageList::PropertyPageList(QWidget* parent)
    : CLxListCtrl(parent)
{
    MapCommand(ID_PROPS_DEFAULTS, [this] { OnDefaults(); });
}

PropertyPageList::~PropertyPageList() = default;

void PropertyPageList::SetDefinition(CLxDoc* doc, FormDefinition* def)
{
    m_doc = doc;
    m_def = def;
}

void PropertyPageList::SelectOnlyRow(int row)
{
    if (row < 0 || row >= GetItemCount()) {
        return;
    }
    for (int i = 0; i < GetItemCount(); ++i) {
        SetItemSelected(i, i == row);
    }
    SetFocusedItem(row);
    EnsureVisible(row);
}

QString PropertyPageList::GetDataFilePath() const
{
    return m_doc && m_doc->m_pDatabase ? m_doc->m_pDatabase->GetName() : QString();
}

void PropertyPageList::OnOpen()
{
    OnModify();
}
