/*
 * Shows the indicator document's header in a grid of controls and passes each edit on to the
 * document at once, so that the row grid and the save work with current values. The dialog id
 * decides which controls exist. Data moves in two directions: TakeValues reads the controls into
 * the document, ShowValues writes the document back, and m_showing keeps the second from setting
 * off the first. The date parts and the class choice are held in the view in between. Changing the
 * class or the source can discard the entered rows, so the user is asked first.
 */
#include "budget/CYsZbFormView.h"

#include "budget/CYsZbDoc.h"
#include "budget/DocNumberWordList.h"
#include "budget/IndicatorDocFilterDialog.h"
#include "budget/IndicatorDocListCtrl.h"
#include "budget/IndicatorNotice.h"
#include "budget/IndicatorStore.h"
#include "forms/CLxFormView.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "shell/COperatorRec.h"
#include "ui/CFilterEdit.h"
#include "ui/UserMessageBox.h"
#include "ui/WordComboBox.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Positions in m_checks, which holds the state of the four class buttons.
constexpr int kAnnual = 0;
constexpr int kSuperior = 1;
constexpr int kReserve = 2;
constexpr int kAdjust = 3;

QString ClassQuestion()
{
    return QStringLiteral("改变操作类别，将清除已录入的指标明细表，继续吗？");
}

// The form's plain texts keep CR LF line ends, as the store and the printer read them.
QString ToStoredText(const QString& shown)
{
    QString text = shown;
    // Existing pairs are reduced to a bare LF first; otherwise the second replacement would turn
    // CR LF into CR CR LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

// Reverse of ToStoredText. The shown form is only for filling the text boxes; comparisons with the
// header are made in the stored form.
QString ToShownText(const QString& stored)
{
    QString text = stored;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

} // namespace

// Builds the controls for one of several forms. Dialog 921 gets the date, number, summary and two
// class buttons; the others add the document number and the body; 923 also gets the allocation
// classes, the source, signer, title and note. Code shared by the forms must test the optional
// controls before using them.
CYsZbFormView::CYsZbFormView(int dialogId)
    : m_dialogId(dialogId)
{
    m_grid = new QGridLayout(this);
    // Gives the control its id as well as its place; OnDefaultButton later reads the id of the
    // focused control.
    auto add = [this](QWidget* w, int id, int row, int col, int span = 1) {
        fw::SetControlId(w, id);
        m_grid->addWidget(w, row, col, 1, span);
    };
    m_grid->addWidget(new QLabel(QStringLiteral("&T.时间："), this), 0, 0);
    m_year = new CFilterEdit(this);
    add(m_year, IDC_YEAR, 0, 1);
    m_month = new CFilterEdit(this);
    add(m_month, IDC_MONTH, 0, 2);
    m_grid->addWidget(new QLabel(QStringLiteral("月"), this), 0, 3);
    m_day = new CFilterEdit(this);
    add(m_day, IDC_DAY, 0, 4);
    m_grid->addWidget(new QLabel(QStringLiteral("日"), this), 0, 5);
    m_grid->addWidget(new QLabel(QStringLiteral("&H.单号："), this), 0, 6);
    m_number = new CFilterEdit(this);
    add(m_number, IDC_NUMBER, 0, 7);
    m_grid->addWidget(new QLabel(QStringLiteral("&Y.摘要："), this), 1, 0);
    m_summary = new WordComboBox(this);
    add(m_summary, IDC_SUMMARY, 1, 1, 7);
    auto* group = new QGroupBox(QStringLiteral("业务类别"), this);
    auto* groupRow = new QHBoxLayout(group);
    m_annual = new QRadioButton(QStringLiteral("&0.年初预算"), group);
    m_adjust = new QRadioButton(QStringLiteral("&1.预算调整"), group);
    fw::SetControlId(m_annual, IDC_ANNUAL);
    fw::SetControlId(m_adjust, IDC_ADJUST);
    groupRow->addWidget(m_annual);
    groupRow->addWidget(m_adjust);
    if (dialogId == 923) {
        m_superior = new QRadioButton(QStringLiteral("&2.分配上级"), group);
        m_reserve = new QRadioButton(QStringLiteral("&3.分配本级预留"), group);
        fw::SetControlId(m_superior, IDC_SUPERIOR);
        fw::SetControlId(m_reserve, IDC_RESERVE);
        groupRow->addWidget(m_superior);
        groupRow->addWidget(m_reserve);
        m_source = new QPushButton(QStringLiteral("指标来源"), group);
        fw::SetControlId(m_source, IDC_SOURCE);
        groupRow->addWidget(m_source);
    }
    m_grid->addWidget(group, 2, 0, 1, 8);
    if (dialogId != 921) {
        m_grid->addWidget(new QLabel(QStringLiteral("&W.文号："), this), 3, 0);
        m_word = new QComboBox(this);
        add(m_word, IDC_WORD, 3, 1, 2);
        // The text is a placeholder until LoadNumberFields puts in the session's year.
        m_yearLabel = new QLabel(QStringLiteral("［2006］"), this);
        add(m_yearLabel, IDC_YEAR_LABEL, 3, 3);
        m_wordNumber = new CFilterEdit(this);
        add(m_wordNumber, IDC_WORD_NUMBER, 3, 4);
        m_grid->addWidget(new QLabel(QStringLiteral("号"), this), 3, 5);
        m_grid->addWidget(new QLabel(dialogId == 923 ? QStringLiteral("&R文件正文：") : QStringLiteral("&R文件正文"), this),
                          5, 0);
        m_body = new QPlainTextEdit(this);
        add(m_body, IDC_BODY, 5, 1, 6);
        // Lets eventFilter see the focus arriving, which is when a text may be generated.
        m_body->installEventFilter(this);
    }
    if (dialogId == 923) {
        m_grid->addWidget(new QLabel(QStringLiteral("&Q.签发人："), this), 3, 6);
        m_signer = new QComboBox(this);
        add(m_signer, IDC_SIGNER, 3, 7);
        m_grid->addWidget(new QLabel(QStringLiteral("&B.文件标题："), this), 4, 0);
        m_title = new CFilterEdit(this);
        add(m_title, IDC_TITLE, 4, 1, 6);
        m_makeTitle = new QPushButton(QStringLiteral("自动生成"), this);
        add(m_makeTitle, IDC_MAKE_TITLE, 4, 7);
        m_makeBody = new QPushButton(QStringLiteral("自动生成"), this);
        add(m_makeBody, IDC_MAKE_BODY, 5, 7);
        m_grid->addWidget(new QLabel(QStringLiteral("&U文件附注："), this), 6, 0);
        m_note = new QPlainTextEdit(this);
        add(m_note, IDC_NOTE, 6, 1, 6);
        m_makeNote = new QPushButton(QStringLiteral("自动生成"), this);
        add(m_makeNote, IDC_MAKE_NOTE, 6, 7);
        m_title->installEventFilter(this);
        m_note->installEventFilter(this);
    }
    m_default = new QPushButton(QStringLiteral("默认按扭"), this);
    fw::SetControlId(m_default, IDC_DEFAULT);
    m_default->hide();

    // Any edit goes to the document at once, so the grid and the save see it.
    for (CFilterEdit* edit : {m_year, m_month, m_day, m_number, m_wordNumber, m_title}) {
        // Controls this dialog did not create are skipped.
        if (edit) {
            fw::ConnectControl(edit, &QLineEdit::textChanged, this, [this] { ApplyFieldEdit(); });
        }
    }
    for (QPlainTextEdit* box : {m_body, m_note}) {
        if (box) {
            fw::ConnectControl(box, &QPlainTextEdit::textChanged, this, [this] { ApplyFieldEdit(); });
        }
    }
    fw::ConnectControl(m_summary, &QComboBox::editTextChanged, this, [this] { ApplyFieldEdit(); });
    // Typing and choosing are handled apart: a summary picked from the list goes through
    // OnSummaryChosen, which also hands it to TakeChosenSummary.
    fw::ConnectControl(m_summary, QOverload<int>::of(&QComboBox::activated), this, [this] { OnSummaryChosen(); });
    if (m_word) {
        // The next free number depends on the word, so choosing another word suggests a new one.
        fw::ConnectControl(m_word, QOverload<int>::of(&QComboBox::activated), this, [this] {
            SuggestNumber();
            RedrawGrid();
        });
    }
    if (m_signer) {
        fw::ConnectControl(m_signer, QOverload<int>::of(&QComboBox::activated), this, [this] { OnSignerChosen(); });
    }
    const std::pair<QRadioButton*, int> classButtons[] = {
        {m_annual, IDC_ANNUAL}, {m_superior, IDC_SUPERIOR}, {m_reserve, IDC_RESERVE}, {m_adjust, IDC_ADJUST}};
    for (const auto& [button, id] : classButtons) {
        if (button) {
            // The clicked signal comes from the user and not from setChecked, so ShowValues can
            // set the buttons without starting a class change.
            fw::ConnectControl(button, &QRadioButton::clicked, this, [this, id = id] { OnOperationClassClicked(id); });
        }
    }
    // The source button exists only in dialog 923, together with the three generate buttons, so
    // one test covers all four.
    if (m_source) {
        fw::ConnectControl(m_source, &QPushButton::clicked, this, [this] { OnChooseSource(); });
        fw::ConnectControl(m_makeTitle, &QPushButton::clicked, this, [this] { GenerateTitle(); });
        fw::ConnectControl(m_makeBody, &QPushButton::clicked, this, [this] { GenerateBody(); });
        fw::ConnectControl(m_makeNote, &QPushButton::clicked, this, [this] { GenerateNote(); });
    }
    fw::ConnectControl(m_default, &QPushButton::clicked, this, [this] { OnDefaultButton(); });

    MapCommand(fw::ID_FILE_PRINT, [this] { Print(fw::ID_FILE_PRINT); });
    MapCommand(fw::ID_FILE_PRINT_DIRECT, [this] { Print(fw::ID_FILE_PRINT_DIRECT); });
    MapCommand(fw::ID_FILE_PRINT_PREVIEW, [this] { Print(fw::ID_FILE_PRINT_PREVIEW); });
}

CYsZbFormView::~CYsZbFormView() = default;

// Gives null when there is no document or it is of another class, so callers test the result.
CYsZbDoc* CYsZbFormView::GetIndicatorDocument() const
{
    return qobject_cast<CYsZbDoc*>(GetDocument());
}

// The order matters: the document gets its number before the fields are loaded, and the fields are
// loaded before a document number is suggested. SuggestNumber first reads the controls into the
// document, so running it earlier would overwrite the header with empty fields.
void CYsZbFormView::OnInitialUpdate()
{
    CYsZbDoc* doc = GetIndicatorDocument();
    if (!doc) {
        return;
    }
    doc->UpdateReadOnlyFlag();
    m_year->SetFilter(QStringLiteral("STRING DIGIT"), 4);
    m_month->SetFilter(QStringLiteral("STRING DIGIT"), 2);
    m_day->SetFilter(QStringLiteral("STRING DIGIT"), 2);
    // A longer number is taken as typed; the save refuses it with the length.
    m_number->SetFilter(QStringLiteral("STRING 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    doc->NumberNewDocument();
    // The word list's key is made from the dialog id: 923 gives 9231.
    m_summary->Init(12, 10 * m_dialogId + 1, doc->m_pDatabase, QStringLiteral("'|[]\\"));
    if (m_yearLabel) {
        IndicatorDocPrintSettings settings;
        settings.Load(doc->m_pDatabase);
        // The separate year label is shown only when the settings do not put the year in the word.
        m_yearLabel->setVisible(settings.YearInWord == 0);
    }
    InitForm();
    LoadFromDocument();
    if (!doc->IsStored() && m_word) {
        SuggestNumber();
    }
}

void CYsZbFormView::OnUpdate(fw::View* sender)
{
    if (sender != this && !m_showing) {
        // Another view changed the document (its header may follow the rows).
        const bool editing = hasFocus() || isAncestorOf(QApplication::focusWidget());
        // While the user is typing in this form, the controls are left alone so that the text and
        // cursor do not change under the input.
        if (!editing) {
            ShowValues();
        }
    }
}

// Does nothing here; it is called after the filters are set and before the first load, the point
// at which lists must be filled.
void CYsZbFormView::InitForm() {}

// Must run only for dialogs that have the word and number controls, so not for 921.
void CYsZbFormView::InitNumberControls()
{
    CYsZbDoc* doc = GetIndicatorDocument();
    FillNumberWordCombo(m_word, doc ? doc->m_pDatabase : nullptr);
    m_wordNumber->SetFilter(QStringLiteral("STRING DIGIT"), 5);
}

void CYsZbFormView::InitExpenditureControls()
{
    m_title->SetFilter(QStringLiteral("MDBSTRING"));
}

// Kind 4 keeps its header fixed even when the document is not read-only.
bool CYsZbFormView::Editable() const
{
    const CYsZbDoc* doc = GetIndicatorDocument();
    return doc && doc->m_nReadOnly == 0 && doc->kind != 4;
}

// Stricter than Editable: kind 1 has no class to choose, and LoadBaseFields hides its buttons.
bool CYsZbFormView::ClassChangeable() const
{
    const CYsZbDoc* doc = GetIndicatorDocument();
    return doc && doc->m_nReadOnly == 0 && doc->kind != 1 && doc->kind != 4;
}

void CYsZbFormView::LoadFromDocument()
{
    LoadBaseFields();
}

void CYsZbFormView::LoadBaseFields()
{
    CYsZbDoc* doc = GetIndicatorDocument();
    if (!doc) {
        return;
    }
    const IndicatorRow& h = doc->header;
    // 20240305 is split into 2024, 03 and 05. From here on the view keeps the parts, so a
    // half-typed date can be shown again as it was entered.
    m_yearText = h.T.left(4);
    m_monthText = h.T.mid(4, 2);
    m_dayText = h.T.mid(6);
    const bool editable = Editable();
    for (QWidget* w : std::initializer_list<QWidget*>{m_year, m_month, m_day, m_number, m_summary}) {
        w->setEnabled(editable);
    }
    const bool changeable = ClassChangeable();
    m_annual->setEnabled(changeable);
    m_adjust->setEnabled(changeable);
    m_annual->setVisible(doc->kind != 1);
    m_adjust->setVisible(doc->kind != 1);
    // An allocation class takes precedence over the operation, so at most one of the four checks
    // is set.
    const bool allocation = h.LB == IndicatorKind::SuperiorAllocation || h.LB == IndicatorKind::ReserveAllocation;
    m_checks[kSuperior] = h.LB == IndicatorKind::SuperiorAllocation;
    m_checks[kReserve] = h.LB == IndicatorKind::ReserveAllocation;
    m_checks[kAnnual] = h.OP == 0 && !allocation;
    m_checks[kAdjust] = h.OP == 1 && !allocation;
    // Loading also settles OP in the document: it becomes 0 only for an annual budget of a kind
    // other than 1, and 1 otherwise.
    doc->TakeOperation(m_checks[kAnnual]);
    ShowValues();
}

void CYsZbFormView::LoadNumberFields()
{
    CYsZbDoc* doc = GetIndicatorDocument();
    if (!doc) {
        return;
    }
    const IndicatorRow& h = doc->header;
    int found = -1;
    for (int i = 0; i < m_word->count(); ++i) {
        // List entries are matched by their beginning, and the first match wins. An empty WNZ
        // matches the first entry.
        if (m_word->itemText(i).startsWith(h.WNZ)) {
            found = i;
            break;
        }
    }
    m_word->setCurrentIndex(found);
    // If the stored word is not in the list, the document's word is cleared to agree with the
    // empty selection.
    doc->ShowDocumentNumber(found >= 0);
    m_yearLabel->setText(QStringLiteral("（%1）").arg(doc->SessionYear()));
    const bool editable = Editable();
    m_word->setEnabled(editable);
    m_wordNumber->setEnabled(editable);
    m_body->setReadOnly(!editable);
    ShowValues();
}

void CYsZbFormView::LoadExpenditureFields()
{
    CYsZbDoc* doc = GetIndicatorDocument();
    if (!doc) {
        return;
    }
    const IndicatorRow& h = doc->header;
    {
        // Refilling the list must not look like a choice of signer.
        const QSignalBlocker block(m_signer);
        m_signer->clear();
        // The blank first entry stands for no signer and stays selected when no operator matches.
        m_signer->addItem(QString());
        QList<COperatorRec> operators;
        if (doc->m_pDatabase) {
            LoadOperators(operators, doc->m_pDatabase, false);
        }
        int selected = 0;
        for (const COperatorRec& op : operators) {
            if (op.Opno == QLatin1String("101")) {
                continue;
            }
            // The number comes first because TakeSigner keeps the first three characters of the
            // chosen entry.
            m_signer->addItem(QStringLiteral("%1_%2").arg(op.Opno, op.Name));
            // The first match is kept. An empty OPNO3 is excluded because every number starts with
            // an empty text.
            if (selected == 0 && !h.OPNO3.isEmpty() && op.Opno.startsWith(h.OPNO3)) {
                selected = m_signer->count() - 1;
            }
        }
        m_signer->setCurrentIndex(selected);
    }
    m_sourceCaption = QStringLiteral("指标来源");
    if (m_checks[kSuperior] && doc->m_pDatabase && !h.DM.isEmpty()) {
        IndicatorRow source;
        if (source.LoadIndicatorDocument(h.DM, doc->m_pDatabase)) {
            IndicatorDocPrintSettings settings;
            settings.Load(doc->m_pDatabase);
            // The style -1 is passed when the year is already part of the word; otherwise the
            // chosen bracket style applies.
            const int style = settings.YearInWord != 0 ? -1 : settings.YearBracket;
            m_sourceCaption = QStringLiteral("%1：%2").arg(QStringLiteral("指标来源"),
                                                          FormatDocumentNumber(source, style, doc->SessionYear()));
        }
    }
    const bool editable = Editable();
    m_title->setReadOnly(!editable);
    m_note->setReadOnly(!editable);
    for (QWidget* w : std::initializer_list<QWidget*>{m_signer, m_makeTitle, m_makeBody, m_makeNote}) {
        w->setEnabled(editable);
    }
    const bool changeable = ClassChangeable();
    for (QWidget* w : std::initializer_list<QWidget*>{m_annual, m_superior, m_reserve, m_adjust}) {
        w->setEnabled(changeable);
    }
    // A source can be picked only for an allocation from the superior level.
    m_source->setEnabled(changeable && m_checks[kSuperior]);
    ShowValues();
}

// Reads every control in one pass. Entries whose controls do not exist stay unset, and
// TakeHeaderEntries then leaves those header fields alone. The date stays in the view here;
// SaveToDocument passes it on.
void CYsZbFormView::TakeValues()
{
    CYsZbDoc* doc = GetIndicatorDocument();
    if (!doc) {
        return;
    }
    m_yearText = m_year->text();
    m_monthText = m_month->text();
    m_dayText = m_day->text();
    CYsZbDoc::HeaderEntries entries;
    entries.number = m_number->text();
    entries.summary = m_summary->currentText();
    m_checks[kAnnual] = m_annual->isChecked();
    m_checks[kAdjust] = m_adjust->isChecked();
    if (m_superior) {
        m_checks[kSuperior] = m_superior->isChecked();
        m_checks[kReserve] = m_reserve->isChecked();
    }
    if (m_wordNumber) {
        entries.wordNumber = m_wordNumber->text();
        entries.body = ToStoredText(m_body->toPlainText());
    }
    if (m_title) {
        entries.title = m_title->text();
        entries.note = ToStoredText(m_note->toPlainText());
    }
    doc->TakeHeaderEntries(entries);
}

// Writes the document's values into the controls. Anything typed but not yet taken is lost, so
// handlers call TakeValues or SaveToDocument first.
void CYsZbFormView::ShowValues()
{
    CYsZbDoc* doc = GetIndicatorDocument();
    if (!doc) {
        return;
    }
    // The earlier state is put back at the end, so a nested call does not lift the guard too soon.
    // Without the guard the first setText would trigger ApplyFieldEdit and write half-filled
    // controls into the document.
    const bool was = m_showing;
    m_showing = true;
    const IndicatorRow& h = doc->header;
    m_year->setText(m_yearText);
    m_month->setText(m_monthText);
    m_day->setText(m_dayText);
    m_number->setText(h.DH);
    // Rewritten only when different, so an unchanged summary is not touched while the user is in
    // it.
    if (m_summary->currentText() != h.Mry) {
        m_summary->setEditText(h.Mry);
    }
    m_annual->setChecked(m_checks[kAnnual]);
    m_adjust->setChecked(m_checks[kAdjust]);
    if (m_superior) {
        m_superior->setChecked(m_checks[kSuperior]);
        m_reserve->setChecked(m_checks[kReserve]);
        // This is the state of a document to which none of the four classes applies.
        if (!m_checks[kAnnual] && !m_checks[kAdjust] && !m_checks[kSuperior] && !m_checks[kReserve]) {
            // Exclusive buttons keep one checked unless told otherwise.
            for (QRadioButton* b : {m_annual, m_adjust, m_superior, m_reserve}) {
                b->setAutoExclusive(false);
                b->setChecked(false);
                b->setAutoExclusive(true);
            }
        }
        m_source->setText(m_sourceCaption);
    }
    if (m_wordNumber) {
        m_wordNumber->setText(doc->numberText);
        // Setting the text again would move the cursor to the start and drop the undo history, so
        // equal text is left in place.
        if (ToStoredText(m_body->toPlainText()) != h.TXT) {
            m_body->setPlainText(ToShownText(h.TXT));
        }
    }
    if (m_title) {
        m_title->setText(h.TP);
        if (ToStoredText(m_note->toPlainText()) != h.NT) {
            m_note->setPlainText(ToShownText(h.NT));
        }
    }
    m_showing = was;
}

// TakeValues comes first because it fills the three date texts that are joined here.
void CYsZbFormView::SaveToDocument()
{
    CYsZbDoc* doc = GetIndicatorDocument();
    if (!doc) {
        return;
    }
    TakeValues();
    doc->TakeIssueDate(m_yearText, m_monthText, m_dayText);
}

// The document takes the number from its numberText, so TakeValues must have run before. With no
// word selected an empty one is passed, which ValidateDocNumber refuses.
void CYsZbFormView::SaveNumberFields()
{
    CYsZbDoc* doc = GetIndicatorDocument();
    if (!doc) {
        return;
    }
    doc->TakeDocumentNumber(m_word->currentIndex() >= 0 ? m_word->currentText() : QString());
}

// Each control lets the focus move on here; OnDefaultButton asks before it moves.
bool CYsZbFormView::CanAdvanceFocus(int)
{
    return true;
}

// Changes made by ShowValues itself are ignored; only the user's edits go to the document.
void CYsZbFormView::ApplyFieldEdit()
{
    if (m_showing) {
        return;
    }
    SaveToDocument();
    RedrawGrid();
}

void CYsZbFormView::RedrawGrid()
{
    CYsZbDoc* doc = GetIndicatorDocument();
    if (!doc) {
        return;
    }
    // Only a repaint: the other views draw again from the document but do not reload their rows.
    for (fw::View* view : doc->Views()) {
        if (view != this) {
            view->update();
        }
    }
}

// Class and source changes are made in this form, so the grid views have to be told that there is
// something to save.
void CYsZbFormView::MarkGridEdited()
{
    CYsZbDoc* doc = GetIndicatorDocument();
    if (!doc) {
        return;
    }
    for (fw::View* view : doc->Views()) {
        if (auto* grid = qobject_cast<CLxFormView*>(view)) {
            grid->bModified = 1;
        }
    }
}

// Without filled rows nothing can be lost, so no question is asked. Only Yes allows the rows to
// go; No and Cancel both keep them.
bool CYsZbFormView::MayDiscardRows()
{
    CYsZbDoc* doc = GetIndicatorDocument();
    if (!doc || doc->AreAllRowsEmpty()) {
        return true;
    }
    return fw::AfxMessageBox(ClassQuestion(), fw::MB_YESNOCANCEL | fw::MB_ICONQUESTION) == fw::IDYES;
}

void CYsZbFormView::SuggestNumber()
{
    CYsZbDoc* doc = GetIndicatorDocument();
    if (!doc || !m_word) {
        return;
    }
    // Pending input is stored first, because ShowValues then rewrites the controls from the
    // document.
    SaveToDocument();
    doc->SuggestDocumentNumber();
    ShowValues();
}

void CYsZbFormView::OnSummaryChosen()
{
    CYsZbDoc* doc = GetIndicatorDocument();
    if (!doc) {
        return;
    }
    // Taken first so that the other fields survive the ShowValues at the end.
    TakeValues();
    if (m_summary->currentIndex() >= 0) {
        doc->TakeChosenSummary(m_summary->currentText());
    }
    ShowValues();
}

void CYsZbFormView::OnSignerChosen()
{
    CYsZbDoc* doc = GetIndicatorDocument();
    if (!doc) {
        return;
    }
    doc->TakeSigner(m_signer->currentIndex() >= 0 ? m_signer->currentText() : QString());
}

// The clicked button's id is not needed: the check states before and after show what changed, and
// a click on the button already checked changes nothing.
void CYsZbFormView::OnOperationClassClicked(int)
{
    CYsZbDoc* doc = GetIndicatorDocument();
    if (!doc) {
        return;
    }
    const std::array<bool, 4> before = m_checks;
    TakeValues();
    if (m_checks == before) {
        return;
    }
    // A switch between 年初预算 and 预算调整 keeps the rows.
    const bool onlyOperation = before[kAnnual] != m_checks[kAnnual] && before[kAdjust] != m_checks[kAdjust];
    // Going from annual to adjustment changes both flags, so the rows stay. Going from annual to
    // superior changes only one of the two, so the user is asked.
    if (!onlyOperation && !MayDiscardRows()) {
        // On refusal only the buttons go back; other values taken above stay in the document.
        m_checks = before;
        ShowValues();
        return;
    }
    MarkGridEdited();
    // The class must be in the header before RestartGridForClass, which picks the form from it and
    // clears the rows if the form stays the same.
    doc->TakeOperationClass(m_checks[kAnnual], m_checks[kSuperior], m_checks[kReserve]);
    if ((doc->kind == 3 || doc->kind == 4) && m_source) {
        m_source->setEnabled(ClassChangeable() && m_checks[kSuperior]);
    }
    if (!onlyOperation) {
        doc->RestartGridForClass();
        Q_EMIT doc->Changed(this);
    }
}

void CYsZbFormView::OnChooseSource()
{
    CYsZbDoc* doc = GetIndicatorDocument();
    if (!doc) {
        return;
    }
    TakeValues();
    if (!m_checks[kSuperior]) {
        return;
    }
    // Choosing a source reloads the rows, so filled ones need the user's consent before the dialog
    // opens.
    if (!MayDiscardRows()) {
        return;
    }
    IndicatorDocFilterDialog dialog(doc->GetItemLedger(), doc->m_pDatabase, QStringLiteral("上级指标文书"), -1, {doc->header.DM}, false,
                                    false, QString(), QString(), QString(), QStringLiteral("11"), false);
    dialog.List()->m_deleteRight = QStringLiteral("52");
    dialog.List()->m_operator = doc->OperatorNo();
    dialog.List()->m_hasRight = &CYsZbDoc::HasBudgetRight;
    dialog.List()->m_showBalance = true;
    // Only the first chosen number is used; a cancelled dialog or an empty number leaves the
    // document as it was.
    if (dialog.DoModal() != fw::IDOK || dialog.ChosenNumbers().isEmpty() || dialog.ChosenNumbers().first().isEmpty()) {
        return;
    }
    doc->ChooseSource(dialog.ChosenNumbers().first());
    Q_EMIT doc->Changed(this);
    // Called after the source is stored, since the button's caption is composed from the header's
    // DM.
    LoadExpenditureFields();
    MarkGridEdited();
}

void CYsZbFormView::GenerateTitle()
{
    CYsZbDoc* doc = GetIndicatorDocument();
    if (!doc || !Editable() || !m_title) {
        return;
    }
    // With an empty summary the document makes no title, and the controls stay untouched.
    if (doc->GenerateTitle()) {
        ShowValues();
    }
}

// The body is composed from the rows currently in the grid, so generating it again after row
// changes can give another text.
void CYsZbFormView::GenerateBody()
{
    CYsZbDoc* doc = GetIndicatorDocument();
    if (!doc || !Editable() || !m_body) {
        return;
    }
    doc->GenerateBody();
    ShowValues();
}

void CYsZbFormView::GenerateNote()
{
    CYsZbDoc* doc = GetIndicatorDocument();
    if (!doc || !Editable() || !m_note) {
        return;
    }
    doc->GenerateNote();
    ShowValues();
}

bool CYsZbFormView::eventFilter(QObject* watched, QEvent* event)
{
    // The body has this filter in other dialogs as well, so the id test limits automatic texts to
    // 923.
    if (event->type() == QEvent::FocusIn && m_dialogId == 923) {
        CYsZbDoc* doc = GetIndicatorDocument();
        if (doc) {
            // A text the user changed by hand is left alone.
            if (watched == m_title && (doc->header.TP.isEmpty() || doc->header.TP == doc->generatedTexts[0])) {
                // The title counts as untouched while it is empty or equals the last generated
                // one; the body and note follow the same rule.
                GenerateTitle();
            } else if (watched == m_body && (doc->header.TXT.isEmpty() || doc->header.TXT == doc->generatedTexts[1])) {
                GenerateBody();
            } else if (watched == m_note && (doc->header.NT.isEmpty() || doc->header.NT == doc->generatedTexts[2])) {
                GenerateNote();
            }
        }
    }
    // The event is passed on in each case, so the control still receives its focus normally.
    return fw::View::eventFilter(watched, event);
}

// Makes Enter work like Tab: the values are taken, then the focus moves on. With no focused
// control the id is 0.
void CYsZbFormView::OnDefaultButton()
{
    TakeValues();
    QWidget* focus = QApplication::focusWidget();
    const int id = focus ? fw::ControlId(focus) : 0;
    if (CanAdvanceFocus(id)) {
        focusNextChild();
    }
}

void CYsZbFormView::keyPressEvent(QKeyEvent* event)
{
    // Shift+Enter and Ctrl+Enter are the window's keys (a new row).
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
        OnDefaultButton();
        return;
    }
    fw::View::keyPressEvent(event);
}

// Collects what the printer needs and returns false when there is nothing to print or the header
// is refused.
bool CYsZbFormView::OnPreparePrinting()
{
    CYsZbDoc* doc = GetIndicatorDocument();
    if (!doc) {
        return false;
    }
    m_printer.m_pDatabase = doc->m_pDatabase;
    m_printer.m_settings.Load(doc->m_pDatabase);
    const IndicatorRow header = doc->header;
    IndicatorRowArray rows;
    if (doc->m_nReadOnly != 0) {
        // A read-only document prints its stored rows; otherwise the rows come from the grid and
        // need not have been saved.
        LoadDocumentRows(header.DH, header.LB, rows, doc->m_pDatabase);
    } else {
        if (!doc->ValidateHeader()) {
            return false;
        }
        // Row faults are not reported when printing; faulty rows are simply missing from the
        // count.
        doc->ValidateRows(rows);
    }
    if (rows.isEmpty()) {
        return false;
    }
    IndicatorDocFields& fields = m_printer.m_document;
    fields.title = header.TP;
    fields.text = header.TXT;
    fields.notes = header.NT;
    fields.signerOperator = header.OPNO3;
    fields.rowCount = int(rows.size());
    // The header and year are captured by value, so the printer can call this after the method has
    // returned.
    fields.documentNumber = [header, year = doc->SessionYear()](int style) {
        return FormatDocumentNumber(header, style, year);
    };
    return true;
}

void CYsZbFormView::Print(int commandId)
{
    // The controls are stored first, so the printed texts match what the form shows.
    SaveToDocument();
    if (OnPreparePrinting()) {
        m_printer.Print(commandId);
    }
}
