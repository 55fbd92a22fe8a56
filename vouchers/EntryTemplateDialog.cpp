/*
 * Shows two stacked lists, where selecting a single template in the upper one loads its lines into
 * the lower one. The flag m_templatesFocused remembers which list had the focus last, and button
 * states, button commands and OK go by it. The constructor builds the controls and maps the
 * buttons; OnInitDialog then sets up the lists, fills the upper one and connects the signals, in
 * that order. OK closes the dialog in pick use with the template list active; with the entry list
 * active or outside pick use it sends the modify command instead and the dialog stays open.
 */
#include "vouchers/EntryTemplateDialog.h"

#include "platform/fw/CmdTarget.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "vouchers/TemplateDirList.h"
#include "vouchers/TemplateEntryList.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

EntryTemplateDialog::EntryTemplateDialog(CDaoDatabase* db, bool pick, bool maintain, const ChartAccessFor& chartAccess, QWidget* parent)
    : CLxDlg(IDD, parent), m_db(db), m_pick(pick), m_maintain(maintain)
{
    m_chartAccess = chartAccess;
    setWindowTitle(QStringLiteral("模板及分录取数公式定义..."));
    m_dirList = new TemplateDirList(db, this);
    fw::SetControlId(m_dirList, IDC_TEMPLATE_LIST);
    m_entryList = new TemplateEntryList(db, chartAccess, this);
    fw::SetControlId(m_entryList, IDC_ENTRY_LIST);
    m_caption = new QLabel(this);
    fw::SetControlId(m_caption, IDC_ENTRY_CAPTION);
    // Points at the list the buttons act on.
    m_focusMark = new QLabel(this);
    fw::SetControlId(m_focusMark, IDC_FOCUS_MARK);
    m_focusMark->setFixedSize(29, 29);
    m_focusMark->setAlignment(Qt::AlignCenter);
    m_new = MakeButton(IDC_TEMPLATE_NEW, QStringLiteral("&A.新增"));
    m_modify = MakeButton(IDC_TEMPLATE_MODIFY, QStringLiteral("&M.修改"));
    m_delete = MakeButton(IDC_TEMPLATE_DELETE, QStringLiteral("&D.删除"));
    QPushButton* ok = MakeButton(fw::IDOK, QStringLiteral("&O.打开"));
    QPushButton* close = MakeButton(fw::IDCANCEL, QStringLiteral("&X.关闭"));
    // The three buttons do not act themselves. Their ids are translated into the item commands
    // that both lists understand, so one button serves whichever list is active at the time of the
    // click.
    MapCommand(IDC_TEMPLATE_NEW, [this] { SendToFocused(ID_ITEM_NEW); });
    MapCommand(IDC_TEMPLATE_MODIFY, [this] { SendToFocused(ID_ITEM_MODIFY); });
    MapCommand(IDC_TEMPLATE_DELETE, [this] { SendToFocused(ID_ITEM_DELETE); });

    auto* layout = new QHBoxLayout(this);
    auto* lists = new QVBoxLayout;
    lists->addWidget(m_dirList, 1);
    auto* captionRow = new QHBoxLayout;
    captionRow->addWidget(m_focusMark);
    captionRow->addWidget(m_caption, 1);
    lists->addLayout(captionRow);
    lists->addWidget(m_entryList, 1);
    layout->addLayout(lists, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(m_new);
    buttons->addWidget(m_modify);
    buttons->addWidget(m_delete);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    m_dirList->setMinimumSize(520, 160);
    m_entryList->setMinimumSize(520, 160);
    SetEnterMovesFocus(false);
}

EntryTemplateDialog::~EntryTemplateDialog() = default;

bool EntryTemplateDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    for (CLxListCtrl* list : {static_cast<CLxListCtrl*>(m_dirList), static_cast<CLxListCtrl*>(m_entryList)}) {
        list->Init();
        // The filter sits on the inner view because that widget takes the keyboard focus;
        // eventFilter compares the watched object with the same CurrentView() pointers.
        list->CurrentView()->installEventFilter(this);
    }
    m_dirList->SetupColumns();
    m_entryList->SetupColumns();
    m_dirList->m_maintain = m_maintain;
    m_dirList->m_pick = m_pick;
    // Open in the template list takes the same path as the OK button. The template list is made
    // the active one first, since ValidateOK picks a template only then; if it refuses, the dialog
    // stays open.
    m_dirList->m_onPick = [this] {
        SetFocusedList(true);
        if (ValidateOK()) {
            EndDialog(fw::IDOK);
        }
    };
    m_entryList->m_maintain = m_maintain;
    m_dirList->Reload();
    if (m_dirList->GetItemCount() > 0) {
        // Column 0 holds the template number, which is also the row key, so this selects the first
        // row and the entry list starts out filled.
        m_dirList->SelectKey(m_dirList->GetItemText(0, 0));
    }
    // Called by hand because selectionChanged is not connected yet, so the selection made just
    // above has not reached the entry list.
    OnTemplateSelection();
    fw::ConnectControl(m_dirList->CurrentView()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { OnTemplateSelection(); });
    fw::ConnectControl(m_dirList, &TemplateDirList::ListChanged, this, [this] {
        // The current template may have changed under the same number.
        m_currentNumber.clear();
        OnTemplateSelection();
    });
    fw::ConnectControl(m_entryList->CurrentView()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateButtons(); });
    fw::ConnectControl(m_entryList, &TemplateEntryList::ListChanged, this, [this] { UpdateButtons(); });
    SetFocusedList(true);
    m_dirList->CurrentView()->setFocus();
    return false;
}

bool EntryTemplateDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Only a gain of focus changes the active list. Clicking a button takes the focus away from
    // the list, yet the list stays active, so the button still knows its target.
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_dirList->CurrentView()) {
            SetFocusedList(true);
        } else if (watched == m_entryList->CurrentView()) {
            SetFocusedList(false);
        }
    }
    return CLxDlg::eventFilter(watched, event);
}

void EntryTemplateDialog::SetFocusedList(bool templates)
{
    m_templatesFocused = templates;
    m_focusMark->setText(templates ? QStringLiteral("▲") : QStringLiteral("▼"));
    UpdateButtons();
}

QString EntryTemplateDialog::EntryCaption() const
{
    return m_caption->text();
}

// Keeps the entry list in step with the template selection: exactly one selected template shows
// its lines, while none or several leave the caption empty and load the entries for an empty
// number.
void EntryTemplateDialog::OnTemplateSelection()
{
    QList<int> selected;
    m_dirList->GetSelectedItems(selected);
    if (selected.size() == 1) {
        const int item = selected.first();
        const QString number = m_dirList->GetItemText(item, 0);
        // The same number again causes no reload. Code that changes a template in place must
        // therefore clear m_currentNumber first, as the ListChanged handler does.
        if (number != m_currentNumber) {
            m_currentNumber = number;
            m_entryList->Load(number);
            // The two-argument arg fills both places in one pass, so a percent sign in a template
            // name is not taken for a placeholder. Number 12 gives a caption starting with (12).
            m_caption->setText(QStringLiteral("(%1)%2的分录：").arg(number, m_dirList->GetItemText(item, 1)));
        }
    } else {
        m_currentNumber.clear();
        m_caption->clear();
        m_entryList->Load(QString());
    }
    UpdateButtons();
}

// New depends on the target rather than on the active list's own selection: a new line needs
// exactly one selected template to belong to. With the entry list active and two templates
// selected, New is off, while Modify and Delete go by the number of selected entries.
void EntryTemplateDialog::UpdateButtons()
{
    const CLxListCtrl* focused = m_templatesFocused ? static_cast<CLxListCtrl*>(m_dirList)
                                                    : static_cast<CLxListCtrl*>(m_entryList);
    const int selected = focused->GetSelectedCount();
    m_new->setEnabled(m_maintain && (m_templatesFocused || m_dirList->GetSelectedCount() == 1));
    m_modify->setEnabled(m_maintain && selected == 1);
    m_delete->setEnabled(m_maintain && selected >= 1);
}

void EntryTemplateDialog::SendToFocused(int command)
{
    if (m_templatesFocused) {
        fw::ExecuteCommand(m_dirList, command);
    } else {
        fw::ExecuteCommand(m_entryList, command);
    }
    // The command may have changed rows or selection, so the button states are worked out again.
    UpdateButtons();
}

// Returns true, which lets the dialog end, in one case: pick use, template list active, one row
// selected. With no row or several rows selected nothing happens at all.
bool EntryTemplateDialog::ValidateOK()
{
    const CLxListCtrl* focused = m_templatesFocused ? static_cast<CLxListCtrl*>(m_dirList)
                                                    : static_cast<CLxListCtrl*>(m_entryList);
    if (focused->GetSelectedCount() != 1) {
        return false;
    }
    if (m_pick && m_templatesFocused) {
        // Stored before returning true, so ChosenNumber() is ready when the caller sees OK.
        m_chosen = m_dirList->GetItemText(GetFirstSelectedIndex(*m_dirList), 0);
        return true;
    }
    SendToFocused(ID_ITEM_MODIFY);
    return false;
}
