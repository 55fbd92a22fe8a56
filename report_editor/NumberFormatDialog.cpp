/*
 * Lets the user choose how many decimals numbers keep, choose the text type, or leave a mixed
 * selection as it is. The constructor brings the given pair into the order 0 <= nLeast <= nMost <=
 * kMostDecimals, and OnSpin keeps it there. OnKeep, OnType and OnSpin change the fields and push
 * them back to the controls with UpdateData(false), while the preview draws its lines from the
 * same fields. ValidateOK finally turns the text type into the pair that GetFormat() reports for
 * it.
 */
#include "report_editor/NumberFormatDialog.h"

#include "core/NumberFormat.h"
#include "platform/fw/App.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "resources/ReportRowIds.h"
#include "ui/SpinButtons.h"

#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Paints the dialog's preview lines in the window colour.
class NumberPreview : public QWidget {
public:
    explicit NumberPreview(const NumberFormatDialog* dialog, QWidget* parent)
        : QWidget(parent)
        , m_dialog(dialog)
    {
        setMinimumSize(220, 110);
    }

protected:
    // Asks the dialog for its lines at each paint, so a handler that changes the format only has
    // to call update().
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QRect r = rect().adjusted(2, 2, -2, -2);
        p.fillRect(r, palette().color(QPalette::Base));
        r.adjust(2, 1, -2, -1);
        // PreviewLines returns at most five lines, so each gets a fifth of the height. The lower
        // bound of 1 keeps them apart when the widget is very low.
        const int spacing = std::max(1, r.height() / 5);
        int y = r.top();
        p.setPen(palette().color(QPalette::Text));
        for (const QString& line : m_dialog->PreviewLines()) {
            p.drawText(QRect(r.left(), y, r.width(), spacing), Qt::AlignLeft | Qt::AlignTop, line);
            y += spacing;
        }
    }

private:
    const NumberFormatDialog* m_dialog;
};

// Seven decimals, one more than kMostDecimals, so that even at 6 there is a sample with a digit
// too many.
constexpr const char* kSample = "123.1234567";

} // namespace

NumberFormatDialog::NumberFormatDialog(int least, int most, bool uniform, QWidget* parent)
    : CLxDlg(IDD_REPORT_NUMBER_FORMAT, parent)
    , nLeast(least)
    , nMost(most)
    , nUniform(uniform ? 1 : 0)
{
    // Entry i is the text for i decimals, so nLeast and nMost serve directly as indexes, 0 to 6.
    for (int i = 0; i <= kMostDecimals; ++i) {
        m_choices.append(QStringLiteral("%1 位小数").arg(i));
    }
    nNumeric = least >= 0 ? 1 : 0;
    nTextType = least < 0 ? 1 : 0;
    // The text type has no decimals. Both fields become 0, which keeps them valid as indexes and
    // gives a switch to the numeric type a starting point.
    if (least < 0) {
        nLeast = nMost = 0;
    }
    // A stored pair outside the dialog's range must not break its invariant.
    nLeast = std::clamp(nLeast, 0, kMostDecimals);
    // Relies on nLeast being clamped already, since std::clamp needs a lower bound no greater than
    // the upper one. A pair (4, 1) becomes (4, 4), and (8, 9) becomes (6, 6).
    nMost = std::clamp(nMost, nLeast, kMostDecimals);

    const fw::App* app = fw::App::Instance();
    setWindowTitle(app ? app->AppName() : QString());
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(11);
    setFont(font);
    auto* heading = new QLabel(QStringLiteral("单 元 数 据 格 式"), this);
    heading->setAlignment(Qt::AlignCenter);
    auto* keep = new QCheckBox(QStringLiteral("保持原状"), this);
    fw::SetControlId(keep, IDC_KEEP);
    fw::ConnectControl(keep, &QCheckBox::clicked, this, [this] { OnKeep(); });
    auto* numeric = new QRadioButton(QStringLiteral("&N.数值型"), this);
    fw::SetControlId(numeric, IDC_NUMERIC);
    auto* text = new QRadioButton(QStringLiteral("&C.文字型"), this);
    fw::SetControlId(text, IDC_TEXT_TYPE);
    fw::ConnectControl(numeric, &QRadioButton::clicked, this, [this] { OnType(); });
    fw::ConnectControl(text, &QRadioButton::clicked, this, [this] { OnType(); });
    const auto readOnly = [this](int id) {
        auto* e = new QLineEdit(this);
        fw::SetControlId(e, id);
        e->setReadOnly(true);
        e->setFixedWidth(70);
        return e;
    };
    auto* range = new QGroupBox(QStringLiteral("小数范围"), this);
    auto* rangeGrid = new QGridLayout(range);
    rangeGrid->addWidget(new QLabel(QStringLiteral("至少保留"), range), 0, 0);
    rangeGrid->addWidget(readOnly(IDC_LEAST), 0, 1);
    rangeGrid->addWidget(new SpinButtons(IDC_LEAST_SPIN, this, [this](bool up) { OnSpin(IDC_LEAST_SPIN, up); }), 0, 2);
    rangeGrid->addWidget(new QLabel(QStringLiteral("最多保留"), range), 1, 0);
    rangeGrid->addWidget(readOnly(IDC_MOST), 1, 1);
    rangeGrid->addWidget(new SpinButtons(IDC_MOST_SPIN, this, [this](bool up) { OnSpin(IDC_MOST_SPIN, up); }), 1, 2);
    auto* previewBox = new QGroupBox(QStringLiteral("格式预览"), this);
    auto* previewLayout = new QVBoxLayout(previewBox);
    auto* preview = new NumberPreview(this, previewBox);
    fw::SetControlId(preview, IDC_PREVIEW);
    previewLayout->addWidget(preview);

    auto* left = new QVBoxLayout;
    left->addWidget(heading);
    left->addWidget(keep);
    auto* types = new QHBoxLayout;
    types->addWidget(numeric);
    types->addWidget(text);
    left->addLayout(types);
    left->addWidget(range);
    left->addWidget(previewBox);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(MakeButton(fw::IDOK, QStringLiteral("确认")));
    buttons->addWidget(MakeButton(fw::IDCANCEL, QStringLiteral("取消")));
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(buttons);
}

NumberFormatDialog::~NumberFormatDialog() = default;

bool NumberFormatDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    // For a mixed selection both decimal texts stay blank, the spins are disabled and the keep box
    // starts ticked.
    if (nUniform) {
        m_leastText = m_choices.at(nLeast);
        m_mostText = m_choices.at(nMost);
    }
    EnableSpins(nNumeric && nUniform);
    nKeep = nUniform ? 0 : 1;
    UpdateData(false);
    return true;
}

void NumberFormatDialog::DoDataExchange(bool save)
{
    CLxDlg::DoDataExchange(save);
    DDX_Text(save, IDC_LEAST, m_leastText);
    DDX_Text(save, IDC_MOST, m_mostText);
    // setChecked emits no clicked signal, so loading the buttons does not run OnKeep or OnType
    // again. The two radio buttons share a parent and exclude each other, so checking one clears
    // the other.
    const auto check = [&](int id, int& state) {
        if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id))) {
            if (save) {
                state = button->isChecked() ? 1 : 0;
            } else {
                button->setChecked(state != 0);
            }
        }
    };
    check(IDC_KEEP, nKeep);
    check(IDC_NUMERIC, nNumeric);
    check(IDC_TEXT_TYPE, nTextType);
}

void NumberFormatDialog::EnableSpins(bool enable)
{
    for (int id : {IDC_LEAST_SPIN, IDC_MOST_SPIN}) {
        if (QWidget* spin = GetDlgItem(id)) {
            spin->setEnabled(enable);
        }
    }
}

void NumberFormatDialog::OnSpin(int spinId, bool up)
{
    // Each value limits the other: with 2 and 4, the least moves within 0 to 4 and the most within
    // 2 to 6. At 2 and 2 the least can only go down and the most only up; the other direction
    // beeps and changes nothing.
    int* value = spinId == IDC_LEAST_SPIN ? &nLeast : &nMost;
    const int lowest = spinId == IDC_LEAST_SPIN ? 0 : nLeast;
    const int highest = spinId == IDC_LEAST_SPIN ? nMost : kMostDecimals;
    if (up ? *value >= highest : *value <= lowest) {
        fw::MessageBeep();
        return;
    }
    *value += up ? 1 : -1;
    (spinId == IDC_LEAST_SPIN ? m_leastText : m_mostText) = m_choices.at(*value);
    UpdateData(false);
    if (QWidget* preview = GetDlgItem(IDC_PREVIEW)) {
        preview->update();
    }
}

void NumberFormatDialog::OnKeep()
{
    UpdateData(true);
    EnableSpins(!nKeep);
    // Fills in the texts that were left blank at opening for a mixed selection.
    if (!nKeep) {
        m_leastText = m_choices.at(nLeast);
        m_mostText = m_choices.at(nMost);
    }
    UpdateData(false);
    NextDlgCtrl();
}

void NumberFormatDialog::OnType()
{
    UpdateData(true);
    EnableSpins(nNumeric && !nKeep);
    UpdateData(false);
    if (QWidget* preview = GetDlgItem(IDC_PREVIEW)) {
        preview->update();
    }
}

bool NumberFormatDialog::ValidateOK()
{
    // With the keep box ticked the pair is left alone, so a caller has to look at nKeep before it
    // uses GetFormat().
    if (!nKeep && nTextType) {
        nLeast = -1;
        nMost = 0;
    }
    return true;
}

QStringList NumberFormatDialog::PreviewLines() const
{
    if (nTextType) {
        return {QStringLiteral("文字按原样显示")};
    }
    const auto shown = [this](double value) { return FormatNumber(value, 0, nLeast, nMost, false); };
    QStringList lines{QStringLiteral("123 --> ") + shown(123.0)};
    QList<int> lengths;
    // The cases below would give the sample "123." here, so a fixed line is used.
    if (nLeast == 0 && nMost == 0) {
        lines.append(QStringLiteral("123.1 --> 123"));
        return lines;
    }
    // "123." takes four characters, so a prefix of n + 4 has n decimals. The samples lie at a
    // limit and one digit beyond it: 1 and 4 give 123.1, 123.12, 123.1234 and 123.12345. Limits
    // one apart, such as 1 and 2, take three lengths, because the general case would list 123.12
    // twice.
    if (nLeast == nMost) {
        lengths = {nLeast + 4, nLeast + 5};
    } else if (nLeast == 0) {
        lengths = {nMost + 4, nMost + 5};
    } else if (nMost == nLeast + 1) {
        lengths = {nLeast + 4, nMost + 4, nMost + 5};
    } else {
        lengths = {nLeast + 4, nLeast + 5, nMost + 4, nMost + 5};
    }
    const QString sample = QString::fromLatin1(kSample);
    for (int length : lengths) {
        const QString prefix = sample.left(length);
        lines.append(prefix + QStringLiteral("-->") + shown(prefix.toDouble()));
    }
    return lines;
}
