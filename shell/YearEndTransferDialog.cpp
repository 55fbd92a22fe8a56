/*
 * Carries chosen table groups from an earlier year file into the open year through a modal dialog.
 * The constructor looks for the source file and builds the controls, DoModal refuses to open
 * without a source, and OnInitDialog opens the source and fills the list. The transfer button, by
 * way of ValidateOK, and the list's open command both end in OnTransfer, which copies group by
 * group, gathers the failures, refills the list and shows one closing message. A row number of the
 * list indexes m_codes, m_names, m_tables and m_images alike, so these must stay in step.
 */
#include "shell/YearEndTransferDialog.h"

#include "core/DatabaseAccess.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "resources/Resource.h"
#include "shell/CLxApp.h"
#include "shell/CLxLog.h"
#include "shell/COperEnv.h"
#include "shell/YearEndTransfer.h"
#include "shell/YearFiles.h"
#include "ui/UserMessageBox.h"
#include "ui/WaitPopup.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TransferGroupList::TransferGroupList(YearEndTransferDialog* owner, QWidget* parent)
    : CLxListCtrl(parent)
    , m_owner(owner)
{
}

namespace {

// Names the same six commands that PrepareContextMenu removes from the menu; a change to one list
// belongs in the other too.
bool IsEditingCommand(int id)
{
    switch (id) {
    case ID_ITEM_NEW:
    case ID_ITEM_MODIFY:
    case ID_ITEM_DELETE:
    case fw::ID_EDIT_CUT:
    case fw::ID_EDIT_COPY:
    case fw::ID_EDIT_PASTE:
        return true;
    default:
        return false;
    }
}

} // namespace

void TransferGroupList::PrepareContextMenu(fw::Menu& popup)
{
    // The id is passed twice, so only the caption changes and the command keeps its handling.
    popup.ModifyCommand(ID_ITEM_OPEN, ID_ITEM_OPEN, QStringLiteral("结转"));
    for (int id : {int(ID_ITEM_NEW), int(ID_ITEM_MODIFY), int(ID_ITEM_DELETE), int(fw::ID_EDIT_CUT),
                   int(fw::ID_EDIT_COPY), int(fw::ID_EDIT_PASTE)}) {
        popup.RemoveCommand(id);
    }
}

bool TransferGroupList::AllowCommand(int id) const
{
    // The base class is asked only about the remaining commands, so it can narrow the choice
    // further but cannot bring an editing command back.
    return !IsEditingCommand(id) && CLxListCtrl::AllowCommand(id);
}

void TransferGroupList::GetIconIds(QList<int>& ids) const
{
    // The order counts: the picture numbers 0 and 1 that FillList gives its rows stand for the
    // empty and the filled icon in this sequence.
    ids << IDI_GROUP_EMPTY << IDI_GROUP_HOLDS_DATA;
}

void TransferGroupList::OnOpen()
{
    m_owner->OnTransfer();
}

YearEndTransferDialog::YearEndTransferDialog(COperEnv& session, QWidget* parent)
    : PlacementDialog(IDD_YEAR_END_TRANSFER, parent)
{
    setWindowTitle(QStringLiteral("年末转账"));
    const QString ext = CurrentProduct() ? CurrentProduct()->dataFileExt : QString();
    m_year = session.GetYear();
    m_unitName = session.GetUnitName();
    // An empty result is kept and makes DoModal refuse later. The check may hold ext by reference
    // because the search calls it before returning.
    m_sourcePath = FindPreviousYearFile(session.GetFolder(), m_year, ext, kCarrySourceReach,
                                        [&ext](const QString& path) { return AcceptsYearFile(path, ext); });
    m_sourceYear = QFileInfo(m_sourcePath).completeBaseName();

    auto* unit = new QLabel(this);
    fw::SetControlId(unit, IDC_UNIT);
    auto* sourceYear = new QLabel(this);
    fw::SetControlId(sourceYear, IDC_SOURCE_YEAR);
    m_arrow = new QLabel(QStringLiteral("==========>>"), this);
    fw::SetControlId(m_arrow, IDC_ARROW);
    auto* openYear = new QLabel(this);
    fw::SetControlId(openYear, IDC_OPEN_YEAR);
    m_progress = new QProgressBar(this);
    fw::SetControlId(m_progress, IDC_PROGRESS);
    m_progress->hide();
    m_status = new QLabel(this);
    fw::SetControlId(m_status, IDC_STATUS);
    m_list = new TransferGroupList(this, this);
    fw::SetControlId(m_list, IDC_GROUPS);
    m_transfer = MakeButton(fw::IDOK, QStringLiteral("结转(&S)"));
    QPushButton* close = MakeButton(fw::IDCANCEL, QStringLiteral("关闭(&X)"));

    auto* years = new QHBoxLayout;
    years->addWidget(sourceYear);
    years->addWidget(m_arrow);
    years->addWidget(m_progress, 1);
    years->addWidget(openYear);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(m_transfer);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(unit);
    layout->addLayout(years);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(440, 380);

    // The bar shows that work goes on and measures nothing. Each tick adds 3, and a step past the
    // maximum goes back to the minimum: with the range 1 to 100 set in OnInitDialog it runs 1, 4,
    // up to 100, and then 103 becomes 1. It moves only while events are processed.
    m_timer = new QTimer(this);
    m_timer->setInterval(10);
    connect(m_timer, &QTimer::timeout, this, [this] {
        const int next = m_progress->value() + 3;
        m_progress->setValue(next > m_progress->maximum() ? m_progress->minimum() : next);
    });
}

YearEndTransferDialog::~YearEndTransferDialog() = default;

int YearEndTransferDialog::DoModal()
{
    // OnInitDialog relies on this test, since it opens m_sourcePath without asking whether it is
    // empty.
    if (m_sourcePath.isEmpty()) {
        fw::AfxMessageBox(QStringLiteral("无最近十年内的年度数据文件，无法结转!"), fw::MB_ICONERROR);
        return fw::IDCANCEL;
    }
    return PlacementDialog::DoModal();
}

bool YearEndTransferDialog::OnInitDialog()
{
    PlacementDialog::OnInitDialog();
    DDX_Text(false, IDC_UNIT, m_unitName);
    QString openYear = QString::number(m_year);
    DDX_Text(false, IDC_OPEN_YEAR, openYear);
    DDX_Text(false, IDC_SOURCE_YEAR, m_sourceYear);
    m_source = std::make_unique<CDaoDatabase>();
    // A source that does not open leaves m_source null and the dialog still appears; OnTransfer
    // then reports each chosen group as failed.
    if (!OpenDatabase(m_source.get(), m_sourcePath)) {
        m_source.reset();
    }
    m_list->Init();
    m_list->SetColumns({400}, {QStringLiteral("结转项目")});
    m_progress->setRange(1, 100);
    m_progress->setValue(1);
    FillList();
    return true;
}

// Runs at the start and again after a transfer, so that the marks follow what the open year holds
// by then.
void YearEndTransferDialog::FillList()
{
    m_list->DeleteAllItems();
    m_images.clear();
    if (CLxApp* app = GetApp()) {
        app->GetCopyableTableGroups(m_codes, m_names, m_tables);
    }
    CDaoDatabase* target = GetYearDatabase();
    for (qsizetype i = 0; i < m_codes.size(); ++i) {
        bool empty = true;
        try {
            // Without an open year file, or when a table cannot be read, the group counts as
            // empty, so one unreadable group does not keep the others from being listed.
            empty = !target || IsGroupEmpty(target, m_tables.value(i));
        } catch (const CDaoException&) {
            empty = true;
        }
        m_images << (empty ? 0 : 1);
        m_list->AddRow({m_names.value(i)}, m_images.last());
    }
}

bool YearEndTransferDialog::ValidateOK()
{
    OnTransfer();
    return false;
}

void YearEndTransferDialog::OnTransfer()
{
    QList<int> selected;
    m_list->GetSelectedItems(selected);
    if (selected.isEmpty()) {
        fw::AfxMessageBox(QStringLiteral("未选择结转项目！"));
        return;
    }
    // Sorted rows make the groups run in list order, whatever order the selection came in.
    std::sort(selected.begin(), selected.end());
    QList<int> codes;
    QStringList names;
    for (int row : selected) {
        codes << m_codes.value(row);
        names << m_names.value(row);
    }

    QList<CopyStepFailure> failures;
    CopyStepsDone done;
    const QString logText = QStringLiteral("转账：") + m_sourceYear + QStringLiteral("到") + QString::number(m_year);
    // Every group carried in a transaction of its own with the entry.
    const bool carried = WriteLog(6, logText, QString(), [&](const LogLoopStep& step) {
        WaitPopup popup;
        popup.Show();
        // Enabled again only after the closing message, so the button cannot start a second run
        // during this one.
        m_transfer->setEnabled(false);
        m_arrow->hide();
        m_progress->show();
        m_timer->start();
        CDaoDatabase* target = GetYearDatabase();
        if (m_source && target) {
            const UserTalk talk = TalkInMessageBoxes();
            for (qsizetype i = 0; i < codes.size(); ++i) {
                try {
                    // Holds one group's results apart until step tells whether the group was kept;
                    // only then do its names and notes count as done.
                    CopyStepsDone carried;
                    const bool kept = step(target, [&](QString&) {
                        // One failed copy step is enough to make this function return false, which
                        // tells step not to keep the group.
                        const QList<CopyStepFailure> failed =
                            RunCopySteps({codes[i]}, {names[i]}, m_source.get(), target, talk, &carried);
                        failures += failed;
                        return failed.isEmpty();
                    });
                    if (kept) {
                        done.names += carried.names;
                        done.notes += carried.notes;
                    }
                    // Declined entries are reported whether or not the group was kept.
                    done.declined += carried.declined;
                    done.declinedNotes += carried.declinedNotes;
                } catch (const CDaoException& e) {
                    // An exception ends this group alone; the loop goes on with the next.
                    failures << CopyStepFailure{codes[i], names[i], e.GetErrorMessage()};
                }
            }
        } else {
            for (qsizetype i = 0; i < codes.size(); ++i) {
                CopyStepFailure f;
                f.code = codes[i];
                f.name = names[i];
                // The text names the source path when the source is the one not open; otherwise
                // the open year is lacking and no name is given.
                f.reason = CDaoException::DescriptionOf(3024, {m_source ? QString() : m_sourcePath});
                failures << f;
            }
        }
        FillList();
        m_status->clear();
        m_timer->stop();
        m_progress->hide();
        m_arrow->show();
    });
    if (!carried) {
        WriteLog(6, logText);   // a run that carried nothing is logged all the same
    }
    // The wait popup lives inside the function given to WriteLog, so it is gone before this
    // message appears.
    fw::AfxMessageBox(CopyStepsMessage(failures, done), CopyStepsIcon(failures, done, fw::MB_OK));
    m_transfer->setEnabled(true);
}
