/*
 * Lets the user pick a horizontal and a vertical alignment with twelve radio buttons and gives the
 * choice back as two codes. The codes and the bSet flags are filled in before the dialog opens;
 * OnInitDialog turns them into arrCheck, and ValidateOK turns arrCheck back into codes.
 * DoDataExchange copies between arrCheck and the buttons. A direction may stay without a checked
 * button, which means it is not set.
 */
#include "report_editor/AlignmentDialog.h"

#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"

#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const char* const kTexts[AlignmentDialog::kButtons] = {
    "居左(&A)",     "居右(&B)",     "居中(&C)",     "分散(&D)",     "跨栏居左(&E)", "跨栏居右(&F)",
    "跨栏居中(&G)", "跨栏分散(&H)", "居中(&I)",     "靠下(&J)",     "靠上(&K)",     "跨行(&L)",
};

bool IsHorizontalButton(int id)
{
    return id >= AlignmentDialog::IDC_FIRST_HORIZONTAL && id < AlignmentDialog::IDC_FIRST_VERTICAL;
}

} // namespace

AlignmentDialog::AlignmentDialog(QWidget* parent)
    : CLxDlg(IDD_REPORT_ALIGNMENT, parent)
{
    setWindowTitle(QStringLiteral("对齐格式"));
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    setFont(font);
    auto* horizontal = new QGroupBox(QStringLiteral("水平对齐"), this);
    auto* vertical = new QGroupBox(QStringLiteral("垂直对齐"), this);
    auto* hLayout = new QGridLayout(horizontal);
    auto* vLayout = new QVBoxLayout(vertical);
    for (int i = 0; i < kButtons; ++i) {
        auto* button = new QRadioButton(QString::fromUtf8(kTexts[i]), this);
        // The groups are kept by OnButton, as the check states say.
        button->setAutoExclusive(false);
        const int id = IDC_FIRST_HORIZONTAL + i;
        fw::SetControlId(button, id);
        fw::ConnectControl(button, &QRadioButton::clicked, this, [this, id] { OnButton(id); });
        m_buttons[i] = button;
        if (IsHorizontalButton(id)) {
            // Fills columns of four from the top: button 5 lands in row 1 of column 1, beside
            // button 1.
            hLayout->addWidget(button, i % 4, i / 4);
        } else {
            vLayout->addWidget(button);
        }
    }
    QPushButton* ok = MakeButton(fw::IDOK, QStringLiteral("&S.确认"));
    QPushButton* cancel = MakeButton(fw::IDCANCEL, QStringLiteral("&X.取消"));
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(horizontal);
    layout->addWidget(vertical);
    layout->addLayout(buttons);
}

AlignmentDialog::~AlignmentDialog() = default;

int AlignmentDialog::CodeOf(int id)
{
    if (IsHorizontalButton(id)) {
        return id - IDC_FIRST_HORIZONTAL;
    }
    // The fourth vertical button stands for code 4, not 3, so the code cannot be computed from the
    // id as the horizontal one is.
    static const int vertical[] = {0, 1, 2, 4};
    return vertical[id - IDC_FIRST_VERTICAL];
}

int AlignmentDialog::HorizontalButton(int code)
{
    // Any code outside 0 to 6, negative ones included, selects the eighth button, whose code is 7.
    return code >= 0 && code <= 6 ? IDC_FIRST_HORIZONTAL + code : IDC_FIRST_HORIZONTAL + 7;
}

int AlignmentDialog::VerticalButton(int code)
{
    return code >= 0 && code <= 2 ? IDC_FIRST_VERTICAL + code : IDC_LAST;
}

bool AlignmentDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    arrCheck.fill(0);
    if (bSetHorizontal) {
        arrCheck[HorizontalButton(nHorizontal) - IDC_FIRST_HORIZONTAL] = 1;
    } else {
        // Clears a leftover code, since ValidateOK takes a value from 0 to 7 as a choice made by
        // the user.
        nHorizontal = -1;
    }
    if (bSetVertical) {
        arrCheck[VerticalButton(nVertical) - IDC_FIRST_HORIZONTAL] = 1;
    } else {
        nVertical = -1;
    }
    // A multiple selection cannot take span codes.
    if (bMultiple) {
        // These ids are plain numbers, so renumbering the IDC constants means changing them here
        // too.
        for (int id : {1045, 1046, 1047, 1048, 1052}) {
            m_buttons[id - IDC_FIRST_HORIZONTAL]->setEnabled(false);
        }
    }
    UpdateData(false);
    return true;
}

void AlignmentDialog::OnButton(int id)
{
    // Reads the buttons first so that the other group's checks survive the write-back below.
    UpdateData(true);
    const bool horizontal = IsHorizontalButton(id);
    for (int i = 0; i < kButtons; ++i) {
        if (IsHorizontalButton(IDC_FIRST_HORIZONTAL + i) == horizontal) {
            // Without auto-exclusion a click on a checked button unchecks it; setting its entry to
            // 1 checks it again, so a click never leaves its group empty.
            arrCheck[i] = IDC_FIRST_HORIZONTAL + i == id ? 1 : 0;
        }
    }
    UpdateData(false);
}

void AlignmentDialog::DoDataExchange(bool save)
{
    CLxDlg::DoDataExchange(save);
    for (int i = 0; i < kButtons; ++i) {
        if (save) {
            arrCheck[i] = m_buttons[i]->isChecked() ? 1 : 0;
        } else {
            // Unchecking works because auto-exclusion is off; Qt keeps the checked button of an
            // exclusive group checked. setChecked does not emit clicked, so OnButton is not
            // entered again.
            m_buttons[i]->setChecked(arrCheck[i] != 0);
        }
    }
}

bool AlignmentDialog::ValidateOK()
{
    // A group without a check keeps the code it had, which is -1 if its direction came in unset.
    for (int i = 0; i < kButtons; ++i) {
        if (arrCheck[i]) {
            const int id = IDC_FIRST_HORIZONTAL + i;
            (IsHorizontalButton(id) ? nHorizontal : nVertical) = CodeOf(id);
        }
    }
    if (!bSetHorizontal && nHorizontal >= 0 && nHorizontal <= 7) {
        bSetHorizontal = 1;
    }
    // Lists the codes CodeOf can give for a vertical button; -1 leaves the flag at 0.
    if (!bSetVertical && (nVertical == 0 || nVertical == 1 || nVertical == 2 || nVertical == 4)) {
        bSetVertical = 1;
    }
    return true;
}
