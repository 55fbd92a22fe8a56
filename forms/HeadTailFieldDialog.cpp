/*
 * Lets the user fill in or change one FormNote of a layout. The constructor builds the controls,
 * OnInitDialog sets limits and loads the field, and ValidateOK reads the controls back, has
 * CheckField judge the result and only then writes it into the definition. CheckField is static
 * and touches no control, so fields that were not typed here can be held to the same rules.
 * Control ids tie the two together: a fault names the control that should get the focus.
 */
#include "forms/HeadTailFieldDialog.h"

#include "core/InputValidation.h"
#include "core/TextHelpers.h"
#include "forms/CLxDoc.h"
#include "forms/FormDefinition.h"
#include "forms/FormNote.h"
#include "forms/SpinBuddy.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/ModalSeam.h"
#include "resources/FormResource.h"
#include "ui/CFilterEdit.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Used by both edits and by TextFits, so typed and other texts are held to one set of characters.
const QString kTextFilter = QStringLiteral("STRING NOT |[]'");
// Handed to TextFits as a number of bytes, so a Chinese character, two bytes in GBK, takes two of
// the 50.
constexpr int kMostTextChars = 50;
// A longer prompt would pass the dialog and then fail when the form is
// stored: the edit takes only what the prompt column holds.
constexpr int kMostPromptBytes = FormNote::kMostNoteBytes;
// Lines are shown as 1 to 15 and stored as 0 to 14.
constexpr int kMostLines = 15;
constexpr int kMostCellLength = 50;

// Limits count GBK bytes, as the filtered edits do.
bool TextFits(const QString& text, int mostBytes)
{
    // A text with more UTF-16 units than the bytes allowed is refused at once; the rest is left to
    // the filter check, which looks at the characters and the limit.
    return text.size() <= mostBytes && ValidateByType(text, QString(), 0, kTextFilter, mostBytes, -1);
}

} // namespace

// def is edited in place and used without a null check, so it must be valid and outlive the
// dialog; doc may be null. When adding, the index stays 0 until ValidateOK appends the field.
HeadTailFieldDialog::HeadTailFieldDialog(CLxDoc* doc, FormDefinition* def, bool add, int index, QWidget* parent)
    : PlacementDialog(IDD_HEAD_TAIL_FIELD, parent)
    , m_doc(doc)
    , m_def(def)
    , m_add(add)
    , m_index(add ? 0 : index)
{
    setWindowTitle(QStringLiteral("表头表尾属性修改"));
    m_prompt = new CFilterEdit(this);
    fw::SetControlId(m_prompt, IDC_FIELD_PROMPT);
    m_content = new CFilterEdit(this);
    fw::SetControlId(m_content, IDC_FIELD_CONTENT);
    // The id given here is what Refuse later looks the control up by.
    auto radio = [this](const QString& text, int id) {
        auto* r = new QRadioButton(text, this);
        fw::SetControlId(r, id);
        return r;
    };
    m_head = radio(QStringLiteral("表头"), IDC_FIELD_HEAD);
    m_tail = radio(QStringLiteral("表尾"), IDC_FIELD_TAIL);
    m_overlay = radio(QStringLiteral("套打"), IDC_FIELD_OVERLAY);
    m_noOverlay = radio(QStringLiteral("不套打"), IDC_FIELD_NO_OVERLAY);
    // Each pair of buttons has a group of its own, so choosing head or tail leaves the other
    // choice as it is.
    auto* sides = new QButtonGroup(this);
    sides->addButton(m_head);
    sides->addButton(m_tail);
    auto* overlay = new QButtonGroup(this);
    overlay->addButton(m_overlay);
    overlay->addButton(m_noOverlay);
    // Each spin pair takes two ids, the edit's and the arrows'; its widgets are placed further
    // down through MakeRow.
    m_line = std::make_unique<SpinBuddy>(this, IDC_FIELD_LINE, IDC_FIELD_LINE_SPIN);
    m_position = std::make_unique<SpinBuddy>(this, IDC_FIELD_POSITION, IDC_FIELD_POSITION_SPIN);
    m_length = std::make_unique<SpinBuddy>(this, IDC_FIELD_LENGTH, IDC_FIELD_LENGTH_SPIN);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("字域提示："), this), 0, 0);
    grid->addWidget(m_prompt, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("显示内容："), this), 1, 0);
    grid->addWidget(m_content, 1, 1, 1, 3);
    auto* sideBox = new QGroupBox(QStringLiteral("头或尾"), this);
    auto* sideRow = new QHBoxLayout(sideBox);
    sideRow->addWidget(m_head);
    sideRow->addWidget(m_tail);
    auto* overlayBox = new QGroupBox(QStringLiteral("套打吗"), this);
    auto* overlayRow = new QHBoxLayout(overlayBox);
    overlayRow->addWidget(m_overlay);
    overlayRow->addWidget(m_noOverlay);
    grid->addWidget(sideBox, 2, 0, 1, 2);
    grid->addWidget(overlayBox, 2, 2, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("行    次："), this), 3, 0);
    grid->addWidget(m_line->MakeRow(this), 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("栏位置(％)："), this), 3, 2);
    grid->addWidget(m_position->MakeRow(this), 3, 3);
    grid->addWidget(new QLabel(QStringLiteral("编辑框长度："), this), 4, 0);
    grid->addWidget(m_length->MakeRow(this), 4, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(MakeButton(fw::IDOK, QStringLiteral("确定")));
    buttons->addWidget(MakeButton(fw::IDCANCEL, QStringLiteral("取消")));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

// Defined here because the header only declares SpinBuddy, and the unique_ptr members need the
// complete type to delete it.
HeadTailFieldDialog::~HeadTailFieldDialog() = default;

bool HeadTailFieldDialog::OnInitDialog()
{
    PlacementDialog::OnInitDialog();
    // Taken as typed; OK refuses what the field's stored text cannot hold,
    // with the limit.
    m_prompt->SetFilter(kTextFilter);
    fw::LimitToColumn(*m_prompt, kMostPromptBytes, QStringLiteral("字域提示"));
    m_content->SetFilter(kTextFilter);
    fw::LimitToColumn(*m_content, kMostTextChars, QStringLiteral("显示内容"));
    // The ranges come before the positions are set below, and ValidateOK asks InRange against
    // them.
    m_line->SetRange(1, kMostLines);
    m_position->SetRange(0, 100);

    FormNote field;
    if (m_add) {
        // A new field has no input cell: its length is 0 and cannot be changed.
        m_length->SetRange(0, 10);
        m_length->SetEnabled(false);
        m_head->setChecked(true);
        m_overlay->setChecked(true);
        m_line->SetPos(1);
        m_position->SetPos(0);
        m_length->SetPos(0);
        m_prompt->setFocus();
        return true;
    }
    // An index outside the list gives a default FormNote here instead of failing.
    field = m_def->m_notes.value(m_index);
    if (field.bIsSystem) {
        // The defaults are made in a copy, so opening the editor does not alter the layout.
        // Without a document the copy keeps the present fields, and the field's own length becomes
        // the limit.
        FormDefinition defaults = *m_def;
        if (m_doc) {
            m_doc->MakeDefaultNotes(defaults);
        }
        // The first default stands in when no default has the same prompt.
        FormNote standard = defaults.m_notes.value(0);
        for (const FormNote& n : defaults.m_notes) {
            if (n.sNote == field.sNote) {
                standard = n;
                break;
            }
        }
        // The prompt must not change, because it is what finds the field's default above. The
        // length stays open, from 1 up to the default's.
        m_prompt->setEnabled(false);
        m_content->setEnabled(false);
        m_length->SetRange(1, standard.CellLength());
    } else {
        // The range is set so that the length already stored passes InRange, though the user
        // cannot change it here.
        m_length->SetRange(0, kMostCellLength);
        m_length->SetEnabled(false);
    }
    m_prompt->setText(field.sNote);
    m_content->setText(field.sWords);
    (field.bIsTail ? m_tail : m_head)->setChecked(true);
    // Stored lines count from 0, shown ones from 1; ValidateOK takes the one off again.
    m_line->SetPos(field.nRow + 1);
    m_position->SetPos(field.Position());
    m_length->SetPos(field.CellLength());
    (field.bIsUse ? m_overlay : m_noOverlay)->setChecked(true);
    m_line->Edit()->setFocus();
    return true;
}

// Returns the first fault found, or an empty string. The tests run from the numbers to the texts
// and then to the other fields, so the clashes are looked for only once the field itself holds up.
// focus may be null and is left alone when there is no fault.
QString HeadTailFieldDialog::CheckField(const FormDefinition& def, const FormNote& note, bool adding, int skip,
                                        int* focus)
{
    auto fail = [focus](int id, const char* text) {
        if (focus) {
            *focus = id;
        }
        return QString::fromUtf8(text);
    };
    if (note.nRow < 0 || note.nRow >= kMostLines) {
        return fail(IDC_FIELD_LINE, "显示行次超界！");
    }
    // This number holds the position and, in its hundreds, the length of the input cell, so a
    // large value is not a fault by itself; the length is tested next.
    if (note.nColPecent < 0) {
        return fail(IDC_FIELD_POSITION, "栏位置超界！");
    }
    if (note.CellLength() > kMostCellLength) {
        return fail(IDC_FIELD_LENGTH, "编辑框长度不合适！");
    }
    if (note.sNote.isEmpty()) {
        return fail(IDC_FIELD_PROMPT, "字域提示不能为空，重输！");
    }
    if (note.sWords.isEmpty()) {
        return fail(IDC_FIELD_CONTENT, "显示内容不能为空，重输！");
    }
    // Typed texts cannot hold these characters; texts from elsewhere are
    // held to the same rule.
    if (!TextFits(note.sNote, kMostPromptBytes)) {
        return fail(IDC_FIELD_PROMPT, "字域提示不合适！");
    }
    if (!TextFits(note.sWords, kMostTextChars)) {
        return fail(IDC_FIELD_CONTENT, "显示内容不合适！");
    }
    // Two fields clash when side, line and position agree; their lengths do not matter. When a
    // field is changed the loop does not run, so it may share a place.
    for (int i = 0; adding && i < def.m_notes.size(); ++i) {
        const FormNote& other = def.m_notes[i];
        if (i != skip && other.bIsTail == note.bIsTail && other.nRow == note.nRow &&
            other.Position() == note.Position()) {
            return fail(IDC_FIELD_POSITION_SPIN, "该字域的位置已存在!");
        }
    }
    // This test runs for changes too; without skip, a field that keeps its prompt would clash with
    // itself.
    for (int i = 0; i < def.m_notes.size(); ++i) {
        if (i != skip && def.m_notes[i].sNote == note.sNote) {
            return fail(IDC_FIELD_PROMPT, "该字域提示已存在!");
        }
    }
    return QString();
}

// Shows the message before moving the focus, and returns false so that ValidateOK can hand the
// result straight on.
bool HeadTailFieldDialog::Refuse(const QString& text, int focus)
{
    fw::AfxMessageBox(text);
    if (QWidget* control = fw::FindControl(this, focus)) {
        control->setFocus();
    }
    return false;
}

bool HeadTailFieldDialog::ValidateOK()
{
    // Only blanks at the end are cut. A text of nothing but blanks becomes empty and is then
    // refused by CheckField.
    const QString prompt = TrimTrailingChars(m_prompt->text(), u" ");
    const QString content = TrimTrailingChars(m_content->text(), u" ");
    if (!m_line->InRange()) {
        return Refuse(QStringLiteral("显示行次超界！"), IDC_FIELD_LINE);
    }
    if (!m_position->InRange()) {
        return Refuse(QStringLiteral("栏位置超界！"), IDC_FIELD_POSITION);
    }
    if (!m_length->InRange()) {
        return Refuse(QStringLiteral("编辑框长度不合适！"), IDC_FIELD_LENGTH);
    }
    // A change starts from the stored field, so what the dialog does not show, such as bIsSystem,
    // is kept.
    FormNote field = m_add ? FormNote() : m_def->m_notes.value(m_index);
    field.bIsTail = m_tail->isChecked() ? 1 : 0;
    field.bIsUse = m_overlay->isChecked() ? 1 : 0;
    // Position and length share one number: position 30 with length 12 is stored as 30 + 1200 =
    // 1230.
    field.nColPecent = m_position->Value() + 100 * m_length->Value();
    field.sNote = prompt;
    field.sWords = content;
    field.nRow = m_line->Value() - 1;
    int focus = 0;
    // Checked on a local copy, so a refused field leaves the definition as it was.
    const QString fault = CheckField(*m_def, field, m_add, m_add ? -1 : m_index, &focus);
    if (!fault.isEmpty()) {
        return Refuse(fault, focus);
    }
    if (m_add) {
        field.bIsSystem = 0;
        m_def->m_notes.append(field);
        // Points Index at the field just appended.
        m_index = int(m_def->m_notes.size()) - 1;
    } else {
        m_def->m_notes[m_index] = field;
    }
    return true;
}
