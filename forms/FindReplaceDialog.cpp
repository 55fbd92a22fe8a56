/*
 * Asks for a find text and, in the replace form, a replacement, and hands them to the view
 * together with the whole-cell choice. OnInitDialog fills the combo boxes from the stored lists,
 * with the view's preset taking precedence over the newest entry. On OK the texts pass through
 * DoDataExchange into the members, and ValidateOK stores them and sets the view's fields. Database
 * errors are reported but don't stop the search: the view still gets its values.
 */
#include "forms/FindReplaceDialog.h"

#include "core/DbTransaction.h"
#include "core/ParamRec.h"
#include "forms/CSecondView.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "resources/FormResource.h"
#include "shell/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>

FindReplaceDialog::FindReplaceDialog(CSecondView* view, int findOnly, QWidget* parent)
    : PlacementDialog(IDD_FIND_REPLACE, parent)
    , m_view(view)
    , m_findOnly(findOnly)
{
    setWindowTitle(QStringLiteral("查找"));
    // Cancel leaves the remembered position as it was.
    SetSaveOnCancel(false);

    auto* findLabel = new QLabel(QStringLiteral("查找目标"), this);
    m_findCombo = new QComboBox(this);
    m_replaceLabel = new QLabel(QStringLiteral("替 换 成"), this);
    m_replaceCombo = new QComboBox(this);
    for (QComboBox* combo : {m_findCombo, m_replaceCombo}) {
        combo->setEditable(true);
        // Qt would otherwise add a typed text to the box on Enter, and AddHistory, finding it
        // there, would take it as already stored.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setMinimumWidth(240);
        combo->installEventFilter(this);
    }
    fw::SetControlId(m_findCombo, IDC_FIND);
    fw::SetControlId(m_replaceCombo, IDC_REPLACE);
    // What is looked for is kept in the history's column: a longer text is
    // refused at OK with the limit, not cut.
    fw::LimitToColumn(*m_findCombo, kMaxTyped, QStringLiteral("查找目标"));
    fw::LimitToColumn(*m_replaceCombo, kMaxTyped, QStringLiteral("替换成"));
    fw::SetControlId(m_replaceLabel, IDC_REPLACE_LABEL);
    findLabel->setBuddy(m_findCombo);
    m_replaceLabel->setBuddy(m_replaceCombo);
    m_wholeCell = new QCheckBox(QStringLiteral("全部匹配"), this);
    fw::SetControlId(m_wholeCell, IDC_WHOLE_CELL);

    QPushButton* ok = MakeButton(fw::IDOK, QStringLiteral("确认(&S)"));
    QPushButton* cancel = MakeButton(fw::IDCANCEL, QStringLiteral("取消(&X)"));
    ok->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(m_findCombo, 0, 1);
    grid->addWidget(ok, 0, 2);
    grid->addWidget(m_replaceLabel, 1, 0);
    grid->addWidget(m_replaceCombo, 1, 1);
    grid->addWidget(cancel, 1, 2);
    grid->addWidget(m_wholeCell, 2, 1);

    const QString preset = m_view ? m_view->GetFindPreset() : QString();
    m_findText = preset;
    m_replaceText = m_findOnly ? QString() : preset;
}

FindReplaceDialog::~FindReplaceDialog() = default;

CDaoDatabase* FindReplaceDialog::Database() const
{
    // Asked for again at each use and not kept; it can be null, in which case nothing is loaded or
    // stored.
    return GetYearDatabase();
}

bool FindReplaceDialog::OnInitDialog()
{
    PlacementDialog::OnInitDialog();
    if (m_findOnly) {
        LoadHistory(kFindList, m_findText, m_findCombo);
        m_replaceCombo->hide();
        m_replaceLabel->hide();
    } else {
        LoadHistory(kReplaceFindList, m_findText, m_findCombo);
        LoadHistory(kReplacementList, m_replaceText, m_replaceCombo);
        setWindowTitle(QStringLiteral("替换"));
    }
    // −1 means no choice was read, be it for lack of a database or because of an error.
    double whole = -1;
    try {
        ParamRec param(Database());
        whole = Database() ? param.GetNumber(kWholeCellCode, 0) : -1;
    } catch (const CDaoException& e) {
        fw::ReportException(e);
    }
    // Without a stored choice the option is off.
    m_wholeCell->setChecked(whole == 1);
    if (!m_findText.isEmpty()) {
        m_findCombo->setEditText(m_findText);
    }
    if (!m_findOnly && !m_replaceText.isEmpty()) {
        m_replaceCombo->setEditText(m_replaceText);
    }
    m_findCombo->setFocus();
    // With the text selected, typing replaces the preset at once.
    m_findCombo->lineEdit()->selectAll();
    return true;
}

void FindReplaceDialog::DoDataExchange(bool save)
{
    // ValidateOK reads these members and not the combo boxes, so the exchange with save set must
    // have run before it.
    DDX_Text(save, IDC_FIND, m_findText);
    DDX_Text(save, IDC_REPLACE, m_replaceText);
}

void FindReplaceDialog::LoadHistory(int list, const QString& initial, QComboBox* combo)
{
    combo->clear();
    QList<ParamRec> rows;
    try {
        ParamRec param(Database());
        if (Database()) {
            param.LoadList(list, rows);
        }
    } catch (const CDaoException& e) {
        fw::ReportException(e);
    }
    for (const ParamRec& row : rows) {
        combo->addItem(row.CsVal);
    }
    // Entry 0 is taken as the newest, so the rows must arrive in order of age. A given text goes
    // only into the edit field and needn't be in the list.
    if (initial.isEmpty()) {
        if (combo->count() > 0) {
            combo->setCurrentIndex(0);
        }
    } else {
        combo->setEditText(initial);
    }
}

void FindReplaceDialog::AddHistory(int list, const QString& text, QComboBox* combo)
{
    // The combo box's exact search ignores letter case.
    if (combo->findText(text, Qt::MatchFixedString) >= 0) {
        return;
    }
    CDaoDatabase* db = Database();
    if (!db) {
        return;
    }
    try {
        // Ages go up by one to free age 0, entries past the limit go, and the new text takes age
        // 0. With ages 0 to 50 filled, the shift gives 1 to 51, 51 is deleted, and 51 entries
        // remain. The transaction keeps a failure midway from leaving the list shifted without its
        // new entry.
        RunInTransaction(db, [&] {
            ParamRec(db).ShiftNumbers(list, 1);
            ParamRec(db).DeleteAbove(list, kOldestAge);
            ParamRec row;
            row.Set(list, 0, QString(), text);
            ParamRec(db).Insert(row);
        });
    } catch (const CDaoException& e) {
        fw::ReportException(e);
    }
}

bool FindReplaceDialog::ValidateOK()
{
    // The dialog stays open without a message. An empty replacement is accepted and joins its list
    // like any other text.
    if (m_findText.isEmpty()) {
        return false;
    }
    if (m_findOnly) {
        AddHistory(kFindList, m_findText, m_findCombo);
        if (m_view) {
            m_view->sFindText = m_findText;
        }
    } else {
        AddHistory(kReplaceFindList, m_findText, m_findCombo);
        AddHistory(kReplacementList, m_replaceText, m_replaceCombo);
        if (m_view) {
            m_view->sReplaceFind = m_findText;
            m_view->sReplaceText = m_replaceText;
        }
    }
    const int whole = m_wholeCell->isChecked() ? 1 : 0;
    if (m_view) {
        m_view->bWholeCell = whole;
    }
    if (CDaoDatabase* db = Database()) {
        try {
            // Deleting and inserting in one transaction replaces the single stored row, so a
            // failed insert doesn't lose the earlier choice. Both forms of the dialog share this
            // row.
            RunInTransaction(db, [&] {
                ParamRec param(db);
                param.Delete(kWholeCellCode, 0);
                ParamRec row;
                row.Set(kWholeCellCode, 0, QString(), QString::number(whole));
                param.Insert(row);
            });
        } catch (const CDaoException& e) {
            fw::ReportException(e);
        }
    }
    return true;
}

bool FindReplaceDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The list drops with the down-arrow key.
    auto* combo = qobject_cast<QComboBox*>(watched);
    if (combo && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Alt+Down and an empty list are left to the normal handling. Returning true uses up the
        // key, which would otherwise also step the combo box to its next entry.
        if (key->key() == Qt::Key_Down && !(key->modifiers() & Qt::AltModifier) && combo->count() > 0) {
            combo->showPopup();
            return true;
        }
    }
    return PlacementDialog::eventFilter(watched, event);
}
