/*
 * Puts one field list on a page in two stages: the constructor creates the list and lays it out,
 * and OnInitDialog binds it to the document and definition, sets its columns and fills it.
 */
#include "forms/CLxPublicPage4.h"

#include "forms/HeadTailFieldList.h"
#include "platform/fw/ModalSeam.h"
#include "resources/FormResource.h"

#include <QVBoxLayout>

CLxPublicPage4::CLxPublicPage4(CLxDoc* doc, FormDefinition* def, QWidget* parent)
    : QWidget(parent)
    , m_doc(doc)
    , m_def(def)
{
    m_list = new HeadTailFieldList(this);
    fw::SetControlId(m_list, IDC_PROPS_FIELD_LIST);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
}

CLxPublicPage4::~CLxPublicPage4() = default;

void CLxPublicPage4::OnInitDialog()
{
    m_list->SetDefinition(m_doc, m_def);
    m_list->Init();
    m_list->AddExtendedStyle(CLxListCtrl::LVS_EX_GRIDLINES | CLxListCtrl::LVS_EX_FULLROWSELECT);
    // Seven widths pair with seven titles, so a column is added or dropped in both lists.
    m_list->SetColumns({100, 75, 50, 40, 50, 75, 50},
                       {QStringLiteral("字域提示"), QStringLiteral("显示内容"), QStringLiteral("头或尾"),
                        QStringLiteral("行次"), QStringLiteral("栏位置"), QStringLiteral("编辑框长度"),
                        QStringLiteral("套打吗")});
    m_list->Fill();
}
