/*
 * Lets the user narrow a list of stored documents by class and review state and choose which to
 * open. The members hold the filter: FillFilters copies them to the controls, TakeFilters copies
 * the controls back, and Filter turns them into what the list's Reload takes. These steps are
 * virtual, so a derived dialog can add filters and keep the same flow through BuildQuery.
 * ValidateOK leaves the chosen numbers and filters in the members for the caller to read.
 */
#include "budget/IndicatorDocListDialog.h"

#include "budget/IndicatorDocListCtrl.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

IndicatorDocListDialog::IndicatorDocListDialog(const DimLevels& levels, CDaoDatabase* db, int dialogId,
                                               const QString& typeName, int classIndex, const QStringList& numbers,
                                               bool unreviewed, bool reviewed, QWidget* parent)
    : CLxDlg(dialogId, parent)
    , m_db(db)
    , m_typeName(typeName)
    , m_numbers(numbers)
    , m_classIndex(classIndex)
    , m_unreviewed(unreviewed)
    , m_reviewed(reviewed)
{
    m_list = new IndicatorDocListCtrl(levels, db, this);
    fw::SetControlId(m_list, IDC_LIST);
    m_list->setMinimumSize(620, 300);
    m_class = new QComboBox(this);
    fw::SetControlId(m_class, IDC_CLASS);
    m_unreviewedBox = new QCheckBox(QStringLiteral("未核"), this);
    fw::SetControlId(m_unreviewedBox, IDC_UNREVIEWED);
    m_reviewedBox = new QCheckBox(QStringLiteral("已核"), this);
    fw::SetControlId(m_reviewedBox, IDC_REVIEWED);

    // A member, so that a derived dialog can place more controls in it; row 0, columns 0 and 1 are
    // taken here.
    m_filters = new QGridLayout;
    auto* classLabel = new QLabel(QStringLiteral("&L.类别："), this);
    classLabel->setBuddy(m_class);
    m_filters->addWidget(classLabel, 0, 0);
    m_filters->addWidget(m_class, 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_unreviewedBox);
    buttons->addWidget(m_reviewedBox);
    buttons->addStretch();
    buttons->addWidget(MakeButton(fw::IDOK, QStringLiteral("&O.打开")));
    buttons->addWidget(MakeButton(fw::IDCANCEL, QStringLiteral("&X.关闭")));
    auto* box = new QVBoxLayout(this);
    box->addLayout(m_filters);
    box->addWidget(m_list);
    box->addLayout(buttons);
    SetEnterMovesFocus(false);

    // clicked and activated fire for user actions only, so the values FillFilters sets do not
    // start a query each.
    fw::ConnectControl(m_unreviewedBox, &QCheckBox::clicked, this, [this] { BuildQuery(); });
    fw::ConnectControl(m_reviewedBox, &QCheckBox::clicked, this, [this] { BuildQuery(); });
    fw::ConnectControl(m_class, qOverload<int>(&QComboBox::activated), this, [this] { BuildQuery(); });
    fw::ConnectControl(m_list, &IndicatorDocListCtrl::OpenRequested, this, [this] { OnOK(); });
}

IndicatorDocListDialog::~IndicatorDocListDialog() = default;

bool IndicatorDocListDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    setWindowTitle(QStringLiteral("打开") + m_typeName);
    // The controls must be filled before BuildQuery, which reads them back into the members;
    // otherwise the caller's filters would be overwritten. Likewise the columns must exist before
    // the rows, and the rows before SelectNumbers can find them.
    FillFilters();
    m_list->Init();
    m_list->SetupColumns();
    BuildQuery();
    m_list->SelectNumbers(m_numbers);
    m_list->CurrentView()->setFocus();
    return false;
}

void IndicatorDocListDialog::FillFilters()
{
    m_class->clear();
    m_class->addItems({QString(), QStringLiteral("一般预算收入"), QStringLiteral("基金预算收入"),
                       QStringLiteral("上划收入")});
    // The entry's position is the class index, with 0 the blank entry. An index outside 0 to 3
    // falls back to 0.
    m_class->setCurrentIndex(m_classIndex >= 0 && m_classIndex < m_class->count() ? m_classIndex : 0);
    m_unreviewedBox->setChecked(m_unreviewed);
    m_reviewedBox->setChecked(m_reviewed);
}

void IndicatorDocListDialog::TakeFilters()
{
    m_classIndex = m_class->currentIndex();
    m_unreviewed = m_unreviewedBox->isChecked();
    m_reviewed = m_reviewedBox->isChecked();
}

IndicatorDocFilter IndicatorDocListDialog::Filter() const
{
    return {.classIndex = m_classIndex, .unreviewed = m_unreviewed, .reviewed = m_reviewed};
}

void IndicatorDocListDialog::BuildQuery()
{
    TakeFilters();
    m_list->Reload(Filter());
}

bool IndicatorDocListDialog::ValidateOK()
{
    // Taken again so that the accessors report the filters as shown at OK.
    TakeFilters();
    const QStringList chosen = m_list->SelectedNumbers();
    if (chosen.isEmpty()) {
        fw::AfxMessageBox(QStringLiteral("未选择单据！"), fw::MB_OK | fw::MB_ICONERROR);
        m_list->CurrentView()->setFocus();
        return false;
    }
    // A list with the balance column opens exactly one document. m_numbers is replaced only after
    // this test, so a refusal keeps the earlier choice.
    if (!m_list->IsCommandEnabled(ID_ITEM_OPEN)) {
        return false;
    }
    m_numbers = chosen;
    return true;
}
