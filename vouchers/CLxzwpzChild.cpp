/*
 * Extends the form window with the voucher keys and a drop-down of the digits 0 to 9. The base
 * class creates the window first, then the keys and the drop-down are added. A choice is passed to
 * the active view as a command; the frame does nothing with the digit itself.
 */
#include "vouchers/CLxzwpzChild.h"

#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Guard.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/fw/View.h"
#include "resources/FormResource.h"
#include "resources/Resource.h"

#include <QAction>
#include <QComboBox>
#include <QToolBar>
#include <QWidget>

namespace {

// The review toggle of F11.
constexpr int kReviewToggle = 43705;

} // namespace

CLxzwpzChild::CLxzwpzChild() = default;

CLxzwpzChild::~CLxzwpzChild() = default;

int CLxzwpzChild::OnCreate(fw::CreateContext& context)
{
    if (CFormChildFrm::OnCreate(context) == -1) {
        return -1;
    }
    fw::AccelTable& keys = Accelerators();
    keys.Add(QStringLiteral("F11"), kReviewToggle);
    keys.Add(QStringLiteral("Ctrl+PgUp"), ID_GO_BACK);
    keys.Add(QStringLiteral("Ctrl+PgDown"), ID_GO_FORWARD);
    keys.Add(QStringLiteral("Ctrl+F2"), ID_MAX_VOUCHER_NUMBER);
    CreateFetchFlagCombo();
    return 0;
}

void CLxzwpzChild::CreateFetchFlagCombo()
{
    QToolBar* bar = ToolBar();
    // Without a toolbar m_fetchFlag stays null, so users of FetchFlagCombo have to test it.
    if (!bar) {
        return;
    }
    // After the context-help button where a toolbar has one; ours has no
    // help, so the drop-down closes the bar.
    QAction* before = nullptr;
    const QList<QAction*> actions = bar->actions();
    for (qsizetype i = 0; i < actions.size(); ++i) {
        if (fw::ActionCommand(actions[i]) == fw::ID_CONTEXT_HELP) {
            // When the help button is the last action this gives null, and the drop-down is
            // appended at the end as if there were no help button.
            before = actions.value(i + 1);
            break;
        }
    }
    auto* gap = new QWidget(bar);
    gap->setFixedWidth(10);
    m_fetchFlag = new QComboBox(bar);
    m_fetchFlag->setObjectName(QStringLiteral("FetchFlag"));
    fw::SetControlId(m_fetchFlag, IDC_FETCH_FLAG);
    m_fetchFlag->setFixedWidth(50);
    m_fetchFlag->setMaxVisibleItems(10);
    m_fetchFlag->setToolTip(QStringLiteral("取数标志"));
    // The index of an entry equals its digit, as the list starts at 0 without gaps.
    for (int flag = 0; flag <= 9; ++flag) {
        m_fetchFlag->addItem(QString::number(flag));
    }
    if (before) {
        bar->insertWidget(before, gap);
        bar->insertWidget(before, m_fetchFlag);
    } else {
        bar->addWidget(gap);
        bar->addWidget(m_fetchFlag);
    }
    // The close-up goes to the view like a command.
    fw::ConnectControl(m_fetchFlag, &QComboBox::activated, this, [this] {
        // The activated signal comes from a choice by the user, also of the same entry again, and
        // not from code that sets the index.
        if (fw::View* view = GetActiveView()) {
            fw::ExecuteCommand(view, IDC_FETCH_FLAG);
        }
    });
}
