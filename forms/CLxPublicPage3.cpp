/*
 * Hosts the list of a form's header blocks, with a name and two corner positions for each. The
 * constructor creates the list, and OnInitDialog ties it to the definition before setting it up
 * and loading it.
 */
#include "forms/CLxPublicPage3.h"

#include "forms/HeaderBlockList.h"
#include "platform/fw/ModalSeam.h"
#include "resources/FormResource.h"

#include <QVBoxLayout>

CLxPublicPage3::CLxPublicPage3(CLxDoc* doc, FormDefinition* def, QWidget* parent)
    : QWidget(parent)
    , m_doc(doc)
    , m_def(def)
{
    m_list = new HeaderBlockList(this);
    fw::SetControlId(m_list, IDC_PROPS_BLOCK_LIST);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
}

CLxPublicPage3::~CLxPublicPage3() = default;

void CLxPublicPage3::OnInitDialog()
{
    m_list->SetDefinition(m_doc, m_def);
    m_list->Init();
    m_list->AddExtendedStyle(CLxListCtrl::LVS_EX_GRIDLINES | CLxListCtrl::LVS_EX_FULLROWSELECT);
    m_list->SetColumns({250, 100, 100}, {QStringLiteral("栏名"), QStringLiteral("左上角(栏,行)"),
                                          QStringLiteral("右下角(栏,行)")});
    // Comes after SetColumns, so the three columns exist before the rows are put in.
    m_list->Fill();
}
