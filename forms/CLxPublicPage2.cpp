/*
 * Hosts the column list of a form definition. The constructor creates the list and makes it fill
 * the page; OnInitDialog ties it to the document and definition, sets its look and columns, and
 * loads it. The page keeps no copy of the data, and List() gives callers the list itself.
 */
#include "forms/CLxPublicPage2.h"

#include "forms/ColumnList.h"
#include "platform/fw/ModalSeam.h"
#include "resources/FormResource.h"

#include <QVBoxLayout>

CLxPublicPage2::CLxPublicPage2(CLxDoc* doc, FormDefinition* def, QWidget* parent)
    : QWidget(parent)
    , m_doc(doc)
    , m_def(def)
{
    m_list = new ColumnList(this);
    fw::SetControlId(m_list, IDC_PROPS_COLUMN_LIST);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
}

CLxPublicPage2::~CLxPublicPage2() = default;

// The definition is set first and Fill comes last, once the columns are there to take the cells.
// The twelve widths pair with the twelve titles by position, so a new column needs an entry in
// both lists.
void CLxPublicPage2::OnInitDialog()
{
    m_list->SetDefinition(m_doc, m_def);
    m_list->Init();
    m_list->SetSingleSelection(true);
    m_list->AddExtendedStyle(CLxListCtrl::LVS_EX_GRIDLINES | CLxListCtrl::LVS_EX_CHECKBOXES |
                             CLxListCtrl::LVS_EX_FULLROWSELECT);
    // The first column also holds the check box and the icon: wider than the
    // others so that the number stays readable.
    m_list->SetColumns({75, 100, 100, 50, 50, 60, 60, 60, 75, 75, 75, 70},
                       {QStringLiteral("栏序"), QStringLiteral("栏名称"), QStringLiteral("栏公式"),
                        QStringLiteral("栏类型"), QStringLiteral("值类型"), QStringLiteral("对齐方式"),
                        QStringLiteral("显示宽度"), QStringLiteral("编辑宽度"), QStringLiteral("至少小数位"),
                        QStringLiteral("至多小数位"), QStringLiteral("放缩因子"), QStringLiteral("合计栏")});
    m_list->Fill();
}
