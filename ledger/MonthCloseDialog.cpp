/*
 * Takes one month through its closing: OnInitDialog fetches the next open month into m_month, and
 * OnOK checks that month, asks for a yes and hands it to CloseMonth. The constructor only builds
 * the controls and reads nothing from the database, so OnInitDialog must run before OnOK. The
 * checks are made twice: here, so that the user is asked only about a month that can be closed,
 * and again in CloseMonth as it writes.
 */
#include "ledger/MonthCloseDialog.h"

#include "ledger/MonthClosing.h"
#include "platform/fw/ModalSeam.h"
#include "platform/fw/Resources.h"
#include "resources/Resource.h"

#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {

const QString kCaption = QStringLiteral("Quorel软件");
const QString kWarningCaption = QStringLiteral("黄牌警告：");

QLabel* IconLabel(QWidget* parent, const QIcon& icon)
{
    auto* label = new QLabel(parent);
    label->setPixmap(icon.pixmap(32, 32));
    label->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    return label;
}

} // namespace

// db is kept as a bare pointer and is not owned, so it must outlive the dialog.
MonthCloseDialog::MonthCloseDialog(CDaoDatabase* db, int year, QWidget* parent)
    : CLxDlg(IDD, parent)
    , m_db(db)
    , m_year(year)
{
    setWindowTitle(kCaption);
    QFont face(QStringLiteral("宋体"));
    face.setPointSize(11);
    setFont(face);

    auto* warning = new QLabel(QStringLiteral("警告：\n    结账后，将永远不能操纵本月的\n    数据，请慎重地作出你的选择。"), this);
    auto* prompt = new QLabel(QStringLiteral("当前可以结账的月份是："), this);
    m_monthLabel = new QLabel(this);
    fw::SetControlId(m_monthLabel, IDC_CLOSE_MONTH);
    m_monthLabel->setAlignment(Qt::AlignCenter);
    m_monthLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The label stays empty until OnInitDialog fills it; the minimum width keeps its frame from
    // shrinking to the text.
    m_monthLabel->setMinimumWidth(140);
    auto* line = new QFrame(this);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);

    // Cancel is the default: closing must be chosen on purpose.
    SetDefID(fw::IDCANCEL);
    m_ok = MakeButton(fw::IDOK, QStringLiteral("&S.确认"));
    m_cancel = MakeButton(fw::IDCANCEL, QStringLiteral("&X.取消"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(IconLabel(this, fw::LoadIconResource(IDI_CLOSE_WARNING)), 0, 0);
    grid->addWidget(warning, 0, 1, 1, 2);
    grid->addWidget(line, 1, 0, 1, 3);
    grid->addWidget(IconLabel(this, fw::LoadIconResource(IDI_CLOSE_MONTH)), 2, 0, 2, 1);
    grid->addWidget(prompt, 2, 1, 1, 2);
    grid->addWidget(m_monthLabel, 3, 1, 1, 2, Qt::AlignLeft);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    grid->addLayout(buttons, 4, 0, 1, 3);
    // Spare width goes to the last column, so the icons and the month field keep their size.
    grid->setColumnStretch(2, 1);
}

MonthCloseDialog::~MonthCloseDialog() = default;

bool MonthCloseDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    m_month = NextMonthToClose(m_db);
    // Both texts have two digits, so text order is number order: "09" sorts below "12", and "13"
    // above it.
    if (m_month > QLatin1String("12")) {
        fw::AfxMessageBox(QStringLiteral("本年度12月份已月结！"));
        // Ended once its modal loop runs; ending it while it is being shown would leave the loop waiting.
        QMetaObject::invokeMethod(this, [this] { EndDialog(fw::IDCANCEL); }, Qt::QueuedConnection);
        return true;
    }
    m_display = MonthCloseDisplayText(m_year, m_month);
    m_monthLabel->setText(m_display);
    m_cancel->setFocus();
    // False tells the framework that the focus was set here; true would let it choose the first
    // control.
    return false;
}

// Callers must return right after it, since ending the dialog does not stop the method that called
// it.
void MonthCloseDialog::Refuse(const QString& message)
{
    fw::MessageBox(message, kCaption, fw::MB_OK | fw::MB_ICONERROR);
    EndDialog(fw::IDCANCEL);
}

void MonthCloseDialog::OnOK()
{
    // Keeps a second press from starting another run. Each path below ends the dialog, so nothing
    // enables the button again.
    m_ok->setEnabled(false);
    // The second button, No, is the default of both questions, so a stray Enter closes no month.
    const unsigned question = fw::MB_YESNO | fw::MB_ICONEXCLAMATION | fw::MB_DEFBUTTON2;
    try {
        const MonthCloseCheck found = CheckMonthForClosing(m_db, m_month);
        // Tested before CanClose(), which is also true for an empty month; the other way round it
        // would get the ordinary question.
        if (found.outcome == MonthCloseCheck::NoVouchers) {
            const QString text = QStringLiteral("    本月没有处理任何账务，建议不做月结；若要坚持\r\r"
                                                "进行月结，则月结后将永远不能在本月处理任何账务。\r\r"
                                                "您是否坚持现在就做月结？");
            if (fw::MessageBox(text, kWarningCaption, question) == fw::IDYES) {
                // Checked again as it is closed: vouchers may have come meanwhile.
                const MonthCloseCheck closed = CloseMonth(m_db, m_month);
                if (!closed.CanClose()) {
                    Refuse(closed.message);
                    return;
                }
            }
            EndDialog(fw::IDCANCEL);
            return;
        }
        if (!found.CanClose()) {
            Refuse(found.message);
            return;
        }
        if (fw::MessageBox(QStringLiteral("结账后，永远不能操纵本月数据。\r\r立即结账吗？"), kWarningCaption, question)
            != fw::IDYES) {
            EndDialog(fw::IDCANCEL);
            return;
        }
        // Can still refuse after the checks above passed. For month "03" the counter must go from
        // 2 to 3; if someone else closed March meanwhile it goes to 4, and AlreadyClosed comes
        // back.
        const MonthCloseCheck closed = CloseMonth(m_db, m_month);
        if (!closed.CanClose()) {
            Refuse(closed.message);
            return;
        }
        EndDialog(fw::IDOK);
    } catch (const std::exception& error) {
        // An engine error left everything as it was; the user is told and the dialog ends.
        fw::ReportException(error);
        EndDialog(fw::IDCANCEL);
    }
}
