/*
 * Edits the form-wide settings of a FormDefinition that the page points to but does not delete.
 * The constructor only builds the controls; OnInitDialog and OnSetActive set the row range and
 * load the values, and DoDataExchange(true) writes them back. The TopRows methods and the field
 * getters let the caller check the row count itself and reach the control concerned.
 */
#include "forms/CLxPublicPage1.h"

#include "forms/CLxDoc.h"
#include "forms/FormDefinition.h"
#include "forms/SpinBuddy.h"
#include "platform/fw/ModalSeam.h"
#include "resources/FormResource.h"
#include "ui/CFilterEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kTitleFilter = QStringLiteral("STRING NOT |[]'/\"\\");

} // namespace

CLxPublicPage1::CLxPublicPage1(CLxDoc* doc, FormDefinition* def, QWidget* parent)
    : QWidget(parent)
    , m_doc(doc)
    , m_def(def)
{
    m_title = new CFilterEdit(this);
    fw::SetControlId(m_title, IDC_PROPS_TITLE);
    m_template = new QLabel(this);
    fw::SetControlId(m_template, IDC_PROPS_TEMPLATE_NUMBER);
    m_formNumber = new QLineEdit(this);
    m_formNumber->setMaximumWidth(100);
    fw::SetControlId(m_formNumber, IDC_PROPS_FORM_NUMBER);
    m_topRows = std::make_unique<SpinBuddy>(this, IDC_PROPS_TOP_ROWS, IDC_PROPS_TOP_ROWS_SPIN);
    m_pageSum = new QCheckBox(QStringLiteral("打印输出时单页求和"), this);
    fw::SetControlId(m_pageSum, IDC_PROPS_PAGE_SUM);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("标题名称："), this), 0, 0);
    grid->addWidget(m_title, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("模 板 号："), this), 1, 0);
    grid->addWidget(m_template, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("序    号："), this), 2, 0);
    grid->addWidget(m_formNumber, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("栏头行数："), this), 3, 0);
    grid->addWidget(m_topRows->MakeRow(this), 3, 1);
    grid->addWidget(m_pageSum, 4, 0, 1, 3);
    grid->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
}

// Defined here, where SpinBuddy is a complete type, because unique_ptr needs that to delete it.
CLxPublicPage1::~CLxPublicPage1() = default;

void CLxPublicPage1::OnInitDialog()
{
    // The title is taken as typed: the sheet's OK refuses one its column
    // cannot hold beside the per-page-sum tab, with the limit.
    m_title->SetFilter(kTitleFilter);
    // A first range only; OnSetActive raises its lower end to suit the header blocks.
    m_topRows->SetRange(1, 10);
    m_topRows->SetPos(m_def->nTopNum);
    m_formNumber->setEnabled(m_doc && m_doc->m_formEntry.nUserForm != 0);
    DoDataExchange(false);
}

void CLxPublicPage1::OnSetActive()
{
    // Starting from 1 keeps the range valid without any blocks. A block with rows 2 and 3 makes it
    // 3 to 10.
    int lowest = 1;
    for (const FormHeaderBlock& block : m_def->m_headerBlocks) {
        lowest = std::max({lowest, block.nRow1, block.nRow2});
    }
    m_topRows->SetRange(lowest, 10);
    m_topRows->SetPos(m_def->nTopNum);
    // Reloads every control from the definition, so input not yet stored by DoDataExchange(true)
    // is replaced here.
    DoDataExchange(false);
}

bool CLxPublicPage1::DoDataExchange(bool save)
{
    if (!save) {
        m_title->setText(m_def->sFna);
        m_template->setText(QString::number(m_def->nFlag));
        m_formNumber->setText(QString::number(m_def->nForm));
        m_topRows->SetPos(m_def->nTopNum);
        m_pageSum->setChecked(m_def->m_nPageSum != 0);
        return true;
    }
    bool ok = false;
    const int number = m_formNumber->text().trimmed().toInt(&ok);
    // Checked before anything is stored, so a refused save leaves the whole definition unchanged.
    // " 12 " is accepted as 12, while "12a" brings the message and puts the old number back.
    if (!ok) {
        fw::AfxMessageBox(QStringLiteral("请输入一个整数。"), fw::MB_ICONEXCLAMATION);
        m_formNumber->setText(QString::number(m_def->nForm));
        return false;
    }
    m_def->sFna = m_title->text();
    m_def->nForm = number;
    // A count out of range keeps the old nTopNum while the other fields are still stored and the
    // result is still true; the caller learns of it through TopRowsInRange.
    if (m_topRows->InRange()) {
        m_def->nTopNum = m_topRows->Value();
    }
    // Any nonzero flag loads as checked, so a 2 would come back as 1.
    m_def->m_nPageSum = m_pageSum->isChecked() ? 1 : 0;
    return true;
}

// Reads the control and not the definition, so a count that DoDataExchange(true) skipped can still
// be seen.
int CLxPublicPage1::TopRowsTyped() const
{
    return m_topRows->Value();
}

bool CLxPublicPage1::TopRowsInRange() const
{
    return m_topRows->InRange();
}

int CLxPublicPage1::TopRowsLower() const
{
    return m_topRows->Lower();
}

int CLxPublicPage1::MostTitleBytes(bool pageSum)
{
    // The per-page-sum tab takes one byte of the column, so the title gets one less when the sum
    // is on.
    return FormDefinition::kMostTitleBytes - (pageSum ? 1 : 0);
}

QWidget* CLxPublicPage1::FormNumberField() const
{
    return m_formNumber;
}

QWidget* CLxPublicPage1::TitleField() const
{
    return m_title;
}

QWidget* CLxPublicPage1::TopRowsField() const
{
    return m_topRows->Edit();
}
