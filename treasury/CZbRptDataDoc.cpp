/*
 * Keeps a month's income table in a grid and turns the grid back into income rows. Month, kind and
 * unit come from the query texts, may be changed in the open dialog, and then steer LoadRows,
 * which fills the grid from IncomeDataStore. A typed code and a picked item both end in EnterCode,
 * which brings the hidden full code, the shown code and the name of a row into step. SaveData lets
 * BuildIncomeRows read the grid afresh and hands the result to the store.
 */
#include "treasury/CZbRptDataDoc.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DateText.h"
#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "core/RecordTable.h"
#include "forms/CFormChildFrm.h"
#include "forms/CLxDocTemplate.h"
#include "forms/FormNote.h"
#include "ledger/DimensionItemRow.h"
#include "fiscal/KeySubjectRole.h"
#include "fiscal/TreasurySettings.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "shell/BusinessPeriods.h"
#include "shell/COperEnv.h"
#include "shell/COperatorRec.h"
#include "shell/Session.h"
#include "treasury/IncomeDataOpenDialog.h"
#include "treasury/IncomeDataStore.h"
#include "ui/UserMessageBox.h"
#include "ui/WaitPopup.h"

#include <cmath>

namespace {

// The aggregate query yields one row even when no item has the code, so an unknown code gives an
// empty name.
QString IncomeItemName(const QString& code, CDaoDatabase* db)
{
    return SelectText(db, QStringLiteral("Select iif(Count(*)>0,Max(Rtrim(NA)),'') From PRG Where KNO=?"), {code});
}

} // namespace

CZbRptDataDoc::CZbRptDataDoc(const Configuration& configuration, const ItemLedger& itemLedger) : ConfiguredDocument(configuration, itemLedger) {}

CZbRptDataDoc::~CZbRptDataDoc() = default;

bool CZbRptDataDoc::IsLeafItem(const QString& code, CDaoDatabase* db)
{
    // Both counts are needed. With items 2101 and 210101, the prefix 2101 finds two and is no
    // leaf. The unfinished code 21010 finds one item by prefix but none by equality, so it is
    // refused as well. An empty code would be a prefix of every item and is refused first.
    const TableDeclaration& items = DimensionItemTable().Declaration();
    return !code.isEmpty() && items.Count(db, Condition::BeginsWith(QStringLiteral("KNO"), code)) == 1
        && items.Count(db, Condition::Equals(QStringLiteral("KNO"), code)) == 1;
}

void CZbRptDataDoc::InitQueryParameters()
{
    // One hidden cell follows the shown columns of each row, at index m_nShown; it holds group
    // digit and code.
    m_nExtraCells = 1;
    QStringList& texts = QueryTexts();
    // The texts are read by position: month, kind, unit. A list of any other length is replaced as
    // a whole, and OnCloseDocument has to write the same order.
    if (texts.size() != 3) {
        texts = {NowText(QStringLiteral("%m")), QStringLiteral("0"), QStringLiteral("2")};
    }
    m_month = texts[0];
    m_kind = TextToInt(texts[1], 0);
    m_unit = texts[2];
}

void CZbRptDataDoc::MakeDefaultFormHeader(FormDefinition& def)
{
    // AskQueryParameters sets nForm from the chosen kind, so the title follows the dialog's
    // choice.
    def.SetTitle(m_formEntry.nForm == 1 ? QStringLiteral("下级单位收入表") : QStringLiteral("上划收入表"));
    def.nOpen = 0;
    def.nTopNum = 2;
}

void CZbRptDataDoc::MakeDefaultColumns(FormDefinition& def)
{
    def.m_columns.clear();
    def.m_columns.append(FormColumn(kCodeColumn, 2020, 0, 0, QStringLiteral("科目/STRING 0123456789-/LEFT")));
    def.m_columns.append(FormColumn(kNameColumn, 4040, 0, 0, QStringLiteral("名称/MDBSTRING/LEFT")));
    def.m_columns.append(FormColumn(kAmountColumn, 1616, 2, 2, QStringLiteral("金额/NUMBER/RIGHT")));
    CLxDoc::MakeDefaultColumns(def);
}

int CZbRptDataDoc::GetColumnVisibility(const FormDefinition& def, int column)
{
    return def.m_columns.value(column).ColumnId() % 100 >= 1 ? 1 : 2;
}

void CZbRptDataDoc::MakeDefaultNotes(FormDefinition& def)
{
    def.m_notes.clear();
    def.m_notes.append(FormNote(0, 0, 0, 1, 0, QStringLiteral("单位"), QString()));
    def.m_notes.append(FormNote(0, 0, 44, 1, 0, QStringLiteral("时间"), QString()));
    def.m_notes.append(FormNote(1, 0, 70, 1, 0, QStringLiteral("制作员"), QString()));
}

std::optional<QString> CZbRptDataDoc::NoteWords(const QString& note) const
{
    if (note == u"制作员") {
        return m_makerCaption;
    }
    if (note == u"单位") {
        return m_unitCaption;
    }
    // The year is the session's, not one stored with the table; without a session it prints as 0.
    if (note == u"时间") {
        const int year = CurrentSession() ? CurrentSession()->GetYear() : 0;
        return QStringLiteral("%1年 %2月").arg(year).arg(m_month);
    }
    return std::nullopt;
}

bool CZbRptDataDoc::IsReadOnly()
{
    // LoadRows sets m_maker to the current operator before it looks at stored rows, so a month
    // without rows is open to whoever holds the right.
    return !HasModuleRight(1, QStringLiteral("16")) || m_maker != (CurrentSession() ? CurrentSession()->GetOperatorNo() : QString()) || !m_voucherText.isEmpty();
}

bool CZbRptDataDoc::AskQueryParameters(int load)
{
    if (!load) {
        return false;
    }
    const COperEnv* session = CurrentSession();
    const VoucherMaker maker = session ? VoucherMaker{session->GetOperatorNo(), session->GetYear()} : VoucherMaker{};
    IncomeDataOpenDialog dialog(m_kind, m_month, m_unit, maker, m_configuration, m_itemLedger, m_pDatabase);
    if (dialog.DoModal() != fw::IDOK) {
        return false;
    }
    m_month = dialog.m_month;
    m_kind = dialog.m_kind;
    m_unit = dialog.m_unit;
    m_voucherText = dialog.m_voucherText;
    // The form number follows the kind from here on; OnCloseDocument sets it back to 0.
    m_formEntry.nForm = m_kind;
    return true;
}

QString CZbRptDataDoc::RowCell(int row, int columnId) const
{
    const int column = FindShownColumn(columnId);
    // A column that is not shown or a row out of range reads as empty text, so callers need no
    // check of the layout.
    return column < 0 ? QString() : m_rows.value(row).value(column);
}

void CZbRptDataDoc::SetRowCell(int row, int columnId, const QString& text)
{
    const int column = FindShownColumn(columnId);
    // A write to a column that is not shown is dropped silently, so rows can be filled under any
    // column layout.
    if (column >= 0 && row >= 0 && row < m_rows.size()) {
        m_rows[row][column] = text;
    }
}

void CZbRptDataDoc::SetHiddenCode(int row, const QString& code)
{
    if (row >= 0 && row < m_rows.size()) {
        m_rows[row][m_nShown] = code;
    }
}

void CZbRptDataDoc::LoadRows()
{
    WaitPopup wait;
    m_maker = (CurrentSession() ? CurrentSession()->GetOperatorNo() : QString());
    m_rows.clear();
    m_rowMarks.clear();
    // Upward income always belongs to the carrier unit found through the roles, which replaces the
    // remembered or chosen unit.
    if (m_kind == 0) {
        UserMessage why;
        m_unit = GetIncomeCarrierUnit(m_configuration.Policies().roles, m_pDatabase, &why);
        ShowUserMessage(why);
    }
    PmRowArray rows;
    IncomeDataStore::LoadRows(m_kind == 1, m_month, m_unit, rows, m_pDatabase);
    for (const PmRow& pm : rows) {
        QStringList row;
        QString mark;
        MakeBlankRow(row, mark);
        const QString code = pm.KNO0.trimmed();
        // The hidden cell keeps the whole code and the shown cell loses the group digit: 2101 is
        // shown as 101.
        row[m_nShown] = code;
        m_rows.append(row);
        m_rowMarks.append(mark);
        const int r = int(m_rows.size()) - 1;
        SetRowCell(r, kCodeColumn, code.mid(1));
        SetRowCell(r, kNameColumn, IncomeItemName(code, m_pDatabase));
        SetRowCell(r, kAmountColumn, StripSeparators(FormatNumber(pm.MY, 0, 0, 2)));
    }
    if (!rows.isEmpty()) {
        // The first row can speak for the table because BuildIncomeRows gives each row the same
        // maker.
        m_maker = rows.first().Opno.trimmed();
    }
    COperatorRec maker;
    m_makerCaption = FindOperator(m_maker, maker, m_pDatabase)
        ? QStringLiteral("制作员：(%1)%2").arg(m_maker, maker.Name.trimmed())
        : QString();
    m_unitCaption.clear();
    if (m_kind == 1) {
        const QString name = IncomeItemName(m_unit, m_pDatabase);
        if (!name.isEmpty()) {
            m_unitCaption = QStringLiteral("单位：") + name;
        }
    }
    // An empty table still gets one row to type into.
    if (m_rows.isEmpty()) {
        AddBlankRow();
    }
}

int CZbRptDataDoc::RowGroup(int row) const
{
    const QString hidden = HiddenCode(row);
    if (hidden.isEmpty()) {
        return m_kind == 0 ? 2 : 0;
    }
    // Hidden code 2101 gives group 2.
    return TextToInt(hidden.left(1), 0);
}

void CZbRptDataDoc::TakeTypedGroup(int row)
{
    const QString text = RowCell(row, kCodeColumn);
    // Typing 1-0203 leaves 10203 in the hidden cell and 0203 in the shown one. Text without a dash
    // in second place changes neither cell.
    if (text.size() >= 2 && text[1] == QLatin1Char('-')) {
        SetHiddenCode(row, text.left(1) + text.mid(2));
        SetRowCell(row, kCodeColumn, text.mid(2));
    }
}

QString CZbRptDataDoc::PickerStart(int row) const
{
    const QString hidden = HiddenCode(row);
    if (!hidden.isEmpty()) {
        return hidden;
    }
    return (m_kind == 0 ? QStringLiteral("2") : QStringLiteral("0")) + RowCell(row, kCodeColumn);
}

void CZbRptDataDoc::SetPickedItem(int row, int pickedGroup, const QString& level)
{
    int group = m_kind == 0 ? 2 : pickedGroup;
    if (group > 2) {
        group = 0;
    }
    // Both cells must be set before EnterCode, which takes the group from the hidden cell and the
    // code from the shown one.
    SetHiddenCode(row, QString::number(group) + level);
    SetRowCell(row, kCodeColumn, level);
    EnterCode(row);
}

void CZbRptDataDoc::EnterCode(int row)
{
    // The group has to be taken first, since RowGroup reads it from the hidden cell. A plain code
    // keeps the row's earlier group: hidden 10203 and typed 0301 become 10301.
    TakeTypedGroup(row);
    const QString text = RowCell(row, kCodeColumn);
    const QString code = QString::number(RowGroup(row)) + text;
    SetHiddenCode(row, code);
    const int column = FindShownColumn(kCodeColumn);
    const bool known = !text.isEmpty() && IsLeafItem(code, m_pDatabase);
    if (column >= 0 && row < m_rowMarks.size() && column < m_rowMarks[row].size()) {
        // The mark is 1 for an unknown code and 0 for a known one, so a corrected code loses its
        // mark.
        m_rowMarks[row][column] = known ? QLatin1Char('0') : QLatin1Char('1');
    }
    if (!known) {
        fw::MessageBeep();
    }
    SetRowCell(row, kNameColumn, known ? IncomeItemName(code, m_pDatabase) : QString());
}

bool CZbRptDataDoc::BuildIncomeRows(PmRowArray& rows)
{
    rows.clear();
    // A missing column would read as empty cells and its rows would be left out without a word, so
    // the build stops before any row is read.
    if (FindShownColumn(kCodeColumn) < 0 || FindShownColumn(kAmountColumn) < 0) {
        fw::AfxMessageBox(QStringLiteral("编辑栏不全，不能存盘！"), fw::MB_ICONERROR);
        return false;
    }
    // This row carries what all rows of the table share; each grid row copies it and adds its code
    // and amount.
    PmRow blank;
    blank.T = GetPeriodDateText(m_pDatabase, m_month.toInt(), true);
    blank.TT = m_month;
    blank.Cer = QStringLiteral("0 00");
    blank.Opno = m_maker;
    blank.LY = QStringLiteral("0");
    blank.bz = QStringLiteral("0");
    blank.F = -1;
    blank.Mk = 4;
    FirstMessageShown told;
    UserMessage why;
    if (m_kind == 0) {
        m_unit = GetIncomeCarrierUnit(m_configuration.Policies().roles, m_pDatabase, &why);
        told.Show(why);
    }
    blank.KNO4 = m_unit;
    for (int r = 0; r < m_rows.size(); ++r) {
        const double amount = TextToDouble(StripSeparators(RowCell(r, kAmountColumn)).trimmed());
        // The limit lies below one hundredth, so 0.01 is kept. The absolute value lets negative
        // amounts through.
        if (std::fabs(amount) < 0.001) {
            continue;
        }
        PmRow row = blank;
        row.MY = amount;
        QString code;
        // Upward rows take group 2 whatever the hidden cell says; lower-unit rows take their own
        // group, and groups from 3 up are passed over.
        if (m_kind == 0) {
            code = QStringLiteral("2") + RowCell(r, kCodeColumn);
        } else {
            const int group = RowGroup(r);
            if (group >= 3) {
                continue;
            }
            code = QString::number(group) + RowCell(r, kCodeColumn);
        }
        // A length of 1 means the group digit alone, from an empty code cell. Rows that EnterCode
        // marked as unknown also end here and are not stored.
        if (code.size() <= 1 || !IsLeafItem(code, m_pDatabase)) {
            continue;
        }
        row.KNO0 = code;
        // The group digit doubles as the role number: code 10203 looks up role 1 and puts its
        // account into KNO. Group 2 needs no account, and its KNO stays as in the shared row.
        if (m_kind == 1 && code[0] != QLatin1Char('2')) {
            KeySubjectRole role;
            const bool bound = role.LoadByRole(code.left(1).toInt(), QString(), m_configuration.Policies().roles, m_pDatabase, &why);
            told.Show(why);
            if (!bound || role.m_subject.Code().trimmed().isEmpty()) {
                continue;
            }
            row.KNO = role.m_subject.Code().trimmed();
        }
        rows.append(row);
    }
    // An empty list is still a success, and SaveData passes it on to the store.
    return true;
}

bool CZbRptDataDoc::SaveData(int)
{
    // A read-only table has nothing to write and reports success, so the caller does not take it
    // for a failed save.
    if (UpdateReadOnlyFlag()) {
        return true;
    }
    PmRowArray rows;
    {
        // The popup lives only in this block, so it is gone before SaveRows, which may put a
        // question through AskUser.
        WaitPopup wait;
        if (!BuildIncomeRows(rows)) {
            return false;
        }
    }
    UserMessage told;
    const bool saved = IncomeDataStore::SaveRows(m_kind == 1, m_month, m_unit, rows, m_pDatabase, AskUser, &told);
    ShowUserMessage(told);
    return saved;
}

void CZbRptDataDoc::OnCloseDocument()
{
    // The form number is reset before QueryTexts is called, so that the texts are not kept under
    // the lower-unit form.
    m_formEntry.nForm = 0;
    QueryTexts() = {m_month, QString::number(m_kind), m_unit};
    CLxDoc::OnCloseDocument();
}
