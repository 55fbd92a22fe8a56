/*
 * Lets the user run or edit a summation program, edit the list of source reports it yields, and
 * add those sources into a private copy of the open report's figures. One edit box serves both
 * texts: m_mode tells whether it shows m_program or m_sourceList, and StoreEdit has to bring the
 * edit back into that string before the mode or the shown text changes. OnOK splits the list,
 * resets the target from m_original and passes the sources one by one through AddSource, which
 * reads them with the shared m_reader. The document itself is written only in StoreSumProgram,
 * which keeps the program text and raises a change counter.
 */
#include "report/ReportSumDialog.h"

#include "core/NumberFormat.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "report/CBbDataType.h"
#include "report/CLxbbDoc.h"
#include "report/CellText.h"
#include "resources/ReportSumIds.h"
#include "shell/CCaculateChild.h"
#include "ui/UserMessageBox.h"
#include "ui/WaitPopup.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The highest index of both spins. ReductionNames has to give a name for each index from 0 to 6,
// and ReportSumProgram::ReadStored accepts 6 as the greatest digit for both settings, so these
// change together.
constexpr int kMostIndex = 6;
// The change counter of other settings, which the program belongs to.
constexpr int kSettingsChange = 8;

// A spin whose field is changed only through its arrows and beeps at either
// end; with names it shows them in place of the numbers.
class StepSpin : public QSpinBox {
public:
    StepSpin(QStringList names, bool inverted, QWidget* parent)
        : QSpinBox(parent)
        , m_names(std::move(names))
        , m_inverted(inverted)
    {
        setRange(0, kMostIndex);
        lineEdit()->setReadOnly(true);
        setFocusPolicy(Qt::StrongFocus);
    }
    QLineEdit* Edit() const { return lineEdit(); }
    void stepBy(int steps) override
    {
        // Inverted, the up arrow lowers the index: from 3 (一千倍) one step up gives 2 (一百倍). A step
        // that would leave the range is refused whole, not cut to the limit, so a page step of 10
        // beeps from any value.
        const int next = value() + (m_inverted ? -steps : steps);
        if (next < minimum() || next > maximum()) {
            fw::MessageBeep();
            return;
        }
        setValue(next);
    }

protected:
    // Both arrows stay enabled at the ends; Qt would otherwise drop the step there and stepBy
    // could not beep.
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
    QString textFromValue(int value) const override
    {
        return m_names.isEmpty() ? QString::number(value) : m_names.value(value);
    }
    int valueFromText(const QString& text) const override
    {
        // An unknown name gives index -1, which becomes 0 so that the value stays in range.
        return m_names.isEmpty() ? text.toInt() : std::max(0, int(m_names.indexOf(text)));
    }

private:
    QStringList m_names;
    bool m_inverted = false;
};

// Breaks are first reduced to a bare "\n" and then widened; widening "\r\n" directly would double
// the "\r".
QString WithCrLf(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

} // namespace

// The document is held by plain pointer and read at once, so it must not be null and must outlive
// the dialog. The stored settings only reach members here; OnInitDialog moves them into the
// controls.
ReportSumDialog::ReportSumDialog(CLxbbDoc* doc, QWidget* parent)
    : CLxDlg(IDD_REPORT_SUM, parent)
    , m_doc(doc)
    , m_reader(std::make_unique<ReportSourceReader>(doc->Database()))
{
    setWindowTitle(QStringLiteral("报表汇总"));
    const CLxbbData& g = doc->bbData;
    ReportSumSettings settings;
    ReportSumProgram::ReadStored(g.sLongText, settings, m_program);
    m_reduction = settings.nReduction;
    m_decimals = settings.nDecimals;
    m_clear = settings.bClear;
    // The text that StoreSumProgram compares with to tell whether anything changed.
    m_storedProgram = g.sLongText;
    if (m_program.trimmed().isEmpty()) {
        // A report without a program shows the default one, which is no change.
        m_program = ReportSumProgram::DefaultProgram(ProgramTarget().extension);
        m_storedProgram = m_program;
    }

    // A report outside the year file is labelled by its file name. One inside is labelled by its
    // name, with the sub-table number after a backslash if it has one; a number below 1 leaves the
    // label empty.
    if (!doc->bInDatabase) {
        m_targetLabel = doc->bSubTable ? doc->sSubFileName : doc->sFileName;
    } else if (doc->nNo >= 1) {
        m_targetLabel = doc->sSubNo.isEmpty() ? g.sNa : g.sNa + QLatin1Char('\\') + doc->sSubNo;
    }
    CellText::CollectCellParts(g, m_original, doc->bSubTable ? 3 : 0);
    m_target.Assign(m_targetLabel, g.nRowNum, g.nColNum, m_original);

    m_targetText = new QLabel(m_targetLabel, this);
    fw::SetControlId(m_targetText, IDC_SUM_TARGET);
    m_edit = new QPlainTextEdit(this);
    fw::SetControlId(m_edit, IDC_SUM_TEXT);
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_editProgram = MakeButton(IDC_SUM_EDIT_PROGRAM, QStringLiteral("&E.编辑“源报表生成程序”"));
    QPushButton* run = MakeButton(IDC_SUM_RUN, QStringLiteral("&R.用源报表程序生成源报表"));
    m_editSources = MakeButton(IDC_SUM_EDIT_SOURCES, QStringLiteral("&F.编辑参与汇总的源报表"));
    auto* reduction = new StepSpin(ReductionNames(), true, this);
    m_reductionSpin = reduction;
    fw::SetControlId(m_reductionSpin, IDC_SUM_REDUCTION_SPIN);
    fw::SetControlId(reduction->Edit(), IDC_SUM_REDUCTION);
    auto* decimals = new StepSpin({}, false, this);
    m_decimalsSpin = decimals;
    fw::SetControlId(m_decimalsSpin, IDC_SUM_DECIMALS_SPIN);
    fw::SetControlId(decimals->Edit(), IDC_SUM_DECIMALS);
    m_clearCheck = new QCheckBox(QStringLiteral("&Q.清空目标表"), this);
    fw::SetControlId(m_clearCheck, IDC_SUM_CLEAR);
    QPushButton* ok = MakeButton(fw::IDOK, QStringLiteral("汇总(&S)"));
    QPushButton* cancel = MakeButton(fw::IDCANCEL, QStringLiteral("取消(&X)"));

    auto* layout = new QVBoxLayout(this);
    auto* targetRow = new QHBoxLayout;
    targetRow->addWidget(new QLabel(QStringLiteral("目标报表："), this));
    targetRow->addWidget(m_targetText, 1);
    layout->addLayout(targetRow);
    auto* middle = new QHBoxLayout;
    middle->addWidget(m_edit, 1);
    auto* side = new QVBoxLayout;
    for (QPushButton* b : {m_editProgram, run, m_editSources}) {
        side->addWidget(b);
    }
    side->addStretch();
    auto* choices = new QGridLayout;
    const auto caption = [this](const QString& text, QWidget* buddy) {
        auto* label = new QLabel(text, this);
        // The buddy is what lets Alt+A and Alt+B in the captions move the focus to the spins.
        label->setBuddy(buddy);
        return label;
    };
    m_reductionSpin->setMinimumWidth(90);
    m_decimalsSpin->setMinimumWidth(90);
    choices->addWidget(caption(QStringLiteral("&A.缩小倍数："), m_reductionSpin), 0, 0);
    choices->addWidget(m_reductionSpin, 0, 1);
    choices->addWidget(caption(QStringLiteral("&B.小数位数："), m_decimalsSpin), 1, 0);
    choices->addWidget(m_decimalsSpin, 1, 1);
    side->addLayout(choices);
    side->addWidget(m_clearCheck);
    side->addStretch();
    side->addWidget(ok);
    side->addWidget(cancel);
    middle->addLayout(side);
    layout->addLayout(middle, 1);
    SetEnterMovesFocus(false);
    SetDefID(fw::IDOK);
    resize(680, 400);
}

ReportSumDialog::~ReportSumDialog() = default;

QStringList ReportSumDialog::ReductionNames()
{
    return {QStringLiteral("不缩小"), QStringLiteral("十  倍"), QStringLiteral("一百倍"), QStringLiteral("一千倍"),
            QStringLiteral("一万倍"), QStringLiteral("十万倍"), QStringLiteral("百万倍")};
}

// Built anew from the document at each call. Without a database yearFile is empty and yearDb null;
// without a module, or with one that names no extension, "qkd" is used.
ReportSumProgram::Target ReportSumDialog::ProgramTarget() const
{
    ReportSumProgram::Target target;
    const CDaoDatabase* db = m_doc->Database();
    target.yearFile = db ? db->GetName() : QString();
    target.yearDb = m_doc->Database();
    // The year files of the configuration the report module was handed.
    const CBbDataType* module = m_doc->Module();
    target.extension = module && !module->DataFileExt().isEmpty() ? module->DataFileExt() : QStringLiteral("qkd");
    target.nNo = m_doc->nNo;
    target.sSubNo = m_doc->sSubNo;
    return target;
}

bool ReportSumDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    m_reductionSpin->setValue(m_reduction);
    m_decimalsSpin->setValue(m_decimals);
    m_clearCheck->setChecked(m_clear != 0);
    // Starting from 1 makes the next call a real switch: the still empty edit is stored into the
    // equally empty source list, and the program from the constructor is shown. Before this the
    // edit is empty while m_mode is 0, so a StoreEdit would wipe m_program.
    m_mode = 1;
    SetMode(0);
    return true;
}

bool ReportSumDialog::OnCommand(int id)
{
    switch (id) {
    case IDC_SUM_EDIT_PROGRAM: SetMode(0); return true;
    case IDC_SUM_EDIT_SOURCES: SetMode(1); return true;
    case IDC_SUM_RUN: OnRunProgram(); return true;
    default: return CLxDlg::OnCommand(id);
    }
}

// QPlainTextEdit hands back "\n" breaks. DefaultProgram and the stored text use "\r\n", so without
// the conversion an untouched program would compare as changed.
QString ReportSumDialog::EditText() const
{
    return WithCrLf(m_edit->toPlainText());
}

void ReportSumDialog::SetEditText(const QString& text)
{
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_edit->setPlainText(shown);
}

ReportSumSettings ReportSumDialog::Settings() const
{
    return {m_reductionSpin->value(), m_decimalsSpin->value(), m_clearCheck->isChecked() ? 1 : 0};
}

void ReportSumDialog::SetSettings(const ReportSumSettings& settings)
{
    m_reductionSpin->setValue(settings.nReduction);
    m_decimalsSpin->setValue(settings.nDecimals);
    m_clearCheck->setChecked(settings.bClear != 0);
}

// Relies on m_mode still naming the text in the edit; called after m_mode has moved on, it would
// overwrite the other string.
void ReportSumDialog::StoreEdit()
{
    (m_mode == 0 ? m_program : m_sourceList) = EditText();
}

void ReportSumDialog::SetMode(int mode)
{
    // The old text is saved under the old mode before m_mode changes. Asking for the current mode
    // saves nothing and reloads the edit from the string, so typed text that has not been stored
    // is lost.
    if (mode != m_mode) {
        StoreEdit();
        m_mode = mode;
    }
    SetEditText(m_mode == 0 ? m_program : m_sourceList);
    // The button of the text being shown is disabled, so one of the two is available at a time.
    m_editProgram->setEnabled(m_mode != 0);
    m_editSources->setEnabled(m_mode != 1);
}

// On false, sources may still hold what earlier blocks produced; the caller decides whether to use
// it. The program's notices are shown while it runs, its error once it has stopped.
bool ReportSumDialog::RunSumProgram(const QString& program, QStringList& sources)
{
    ReportSumProgram generator(ProgramTarget());
    const auto wait = WaitPopup::ShowOnScreen();
    const bool ok = generator.Run(program, sources, [](const QString& text) {
        fw::AfxMessageBox(text, fw::MB_OK | fw::MB_ICONINFORMATION);
    });
    if (!ok) {
        fw::AfxMessageBox(generator.ErrorText(), fw::MB_OK | fw::MB_ICONERROR);
    }
    return ok;
}

void ReportSumDialog::OnRunProgram()
{
    // Saves the edit first so that the run uses the program as typed, not as last stored.
    StoreEdit();
    m_sourceList.clear();
    QStringList sources;
    RunSumProgram(m_program, sources);
    // What the blocks before an error generated is still shown.
    if (sources.isEmpty()) {
        return;
    }
    for (const QString& s : sources) {
        m_sourceList += s + QStringLiteral("\r\n");
    }
    m_mode = 1;
    SetEditText(m_sourceList);
    m_editProgram->setEnabled(true);
    m_editSources->setEnabled(false);
}

bool ReportSumDialog::AddSource(const QString& reference)
{
    OpenedReportCache source;
    UserMessage unread;
    const ReportSourceReader::Result read = m_reader->Load(reference, source, &unread);
    // The file reader's own message comes before the question.
    ShowUserMessage(unread);
    // True does not mean that figures were added: when a source cannot be read and the user
    // chooses to go on, it is skipped and the target stays as it was.
    switch (read) {
    case ReportSourceReader::Loaded: break;
    case ReportSourceReader::OutsideRoot:
        return fw::AfxMessageBox(reference + QStringLiteral("\n不在数据目录%1之下，不能读取！继续吗？")
                                                 .arg(CCaculateChild::DataRootFolder()),
                                 fw::MB_YESNO | fw::MB_ICONQUESTION)
            == fw::IDYES;
    case ReportSourceReader::NotLoaded:
        return fw::AfxMessageBox(reference + QStringLiteral("\n无法打开此报表！继续吗？"),
                                 fw::MB_YESNO | fw::MB_ICONQUESTION)
            == fw::IDYES;
    }
    if (source.m_rows != m_target.m_rows || source.m_columns != m_target.m_columns) {
        const QString question = QStringLiteral("源 报 表：") + reference
            + QStringLiteral("\n\t%1行\t%2栏\n").arg(source.m_rows).arg(source.m_columns) + QStringLiteral("目标报表：")
            + m_targetLabel + QStringLiteral("\n\t%1行\t%2栏\n").arg(m_target.m_rows).arg(m_target.m_columns)
            + QStringLiteral("本报表和目标报表的行、栏不相等，\n") + QStringLiteral("\t本报表参与汇总吗？");
        if (fw::AfxMessageBox(question, fw::MB_YESNO | fw::MB_ICONQUESTION) != fw::IDYES) {
            return false;
        }
    }
    // AddScaled needs only the first part of each number format, in the order the report holds
    // them. The reduction and decimals are read from the spins at this moment, not from the stored
    // settings.
    QList<int> formats;
    formats.reserve(m_doc->bbData.arrNumFormat.size());
    for (const auto& pair : m_doc->bbData.arrNumFormat) {
        formats.append(pair.first);
    }
    m_target.AddScaled(source, formats, m_reductionSpin->value(), m_decimalsSpin->value());
    return true;
}

void ReportSumDialog::OnOK()
{
    StoreEdit();
    // Shows the list about to be summed. The edit was stored above, so both strings are up to date
    // before the switch.
    SetMode(1);
    const QStringList sources = ReportSumProgram::SplitSources(m_sourceList);
    if (sources.isEmpty()) {
        fw::AfxMessageBox(QStringLiteral("无可汇总的报表！"), fw::MB_OK | fw::MB_ICONERROR);
        HoldRefusedField(m_edit);
        return;
    }
    // Every summation starts from the report's own figures, so summing again
    // after an abandoned run does not count its sources twice.
    m_target.m_cells = m_original;
    const CLxbbData& g = m_doc->bbData;
    // Clears only cells that hold a number and whose format is not negative, so captions and other
    // text remain. The clearing is done on the dialog's copy.
    if (m_clearCheck->isChecked()) {
        for (int i = 0; i < m_target.m_cells.size(); ++i) {
            if (g.arrNumFormat.value(i).first >= 0 && IsNumber(m_target.m_cells[i])) {
                m_target.m_cells[i].clear();
            }
        }
    }
    // The target has to be a numbered sub-table kept in the year file. A refusal leaves the dialog
    // open, with nothing but its own copy changed.
    if (!m_doc->bInDatabase || m_doc->nNo < 0 || m_doc->sSubNo.isEmpty()) {
        fw::AfxMessageBox(QStringLiteral("目标表号有误！"), fw::MB_OK | fw::MB_ICONERROR);
        return;
    }
    {
        const auto wait = WaitPopup::ShowOnScreen();
        for (const QString& source : sources) {
            // Sources added before the stop stay in m_target until the next OK resets it. The
            // reader is closed on this path too, so that no year file stays open behind the
            // waiting dialog.
            if (!AddSource(source)) {
                m_reader->Close();
                return;
            }
        }
        m_reader->Close();
    }
    // OK counts as consent, so a changed program is kept without a question.
    StoreSumProgram(false);
    EndDialog(fw::IDOK);
}

// The summation settings count as part of the program, so moving a spin alone is enough to bring
// up the question.
void ReportSumDialog::OnCancel()
{
    StoreEdit();
    StoreSumProgram(true);
    EndDialog(fw::IDCANCEL);
}

void ReportSumDialog::StoreSumProgram(bool ask)
{
    // In mode 1 the edit holds the source list, and m_program already has the text saved at the
    // switch.
    if (m_mode == 0) {
        m_program = EditText();
    }
    const QString result = ReportSumProgram::MakeStored(Settings(), m_program);
    if (result == m_storedProgram) {
        return;
    }
    if (ask
        && fw::AfxMessageBox(QStringLiteral("汇总程序被改变，认可吗？"), fw::MB_YESNO | fw::MB_ICONQUESTION) != fw::IDYES) {
        return;
    }
    m_storedProgram = result;
    // The default program with default settings is stored as an empty string, compared without
    // regard to case or outer blanks. Other settings put a header in front, so the texts differ
    // and the program is kept in full.
    const QString trimmed = result.trimmed();
    const QString stored =
        trimmed.compare(ReportSumProgram::DefaultProgram(ProgramTarget().extension).trimmed(), Qt::CaseInsensitive) == 0
        ? QString()
        : trimmed;
    // The counter moves only when the report's text really changes; edits that differ just in
    // outer blanks do not mark it.
    if (stored != m_doc->bbData.sLongText) {
        m_doc->bbData.sLongText = stored;
        ++m_doc->arrChangeCount[kSettingsChange];
    }
}
