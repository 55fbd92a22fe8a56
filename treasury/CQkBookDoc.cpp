/*
 * Fills a read-only ledger grid for one subject and one unit. The pair lives twice: in the form's
 * query texts, subject first, and in m_subject and m_unit. InitQueryParameters copies the texts
 * into the members, and AskQueryParameters sets both from the item dialog. LoadRows then works
 * from the members alone: it refreshes the head texts, which the view puts into the head notes,
 * and turns the computed IndicatorRow entries into text rows.
 */
#include "treasury/CQkBookDoc.h"

#include "budget/IndicatorRow.h"
#include "core/NumberFormat.h"
#include "core/TextHelpers.h"
#include "forms/CFormChildFrm.h"
#include "forms/CLxDocTemplate.h"
#include "ledger/CZwSubt.h"
#include "fiscal/CCkKm.h"
#include "fiscal/DimItemListDialog.h"
#include "fiscal/KeySubjectRole.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "ui/UserMessageBox.h"
#include "ui/WaitPopup.h"

#include <cmath>

namespace {

constexpr int kLedgerQueryTexts = 2;
constexpr int kLedgerSummaryColumn = 4;

// Drops the grouping commas from the formatted text, so 1,234.50 goes into the cell as 1234.50.
QString LedgerAmountText(double value)
{
    return ReplaceAll(FormatNumber(value, 0, 0, 2, false), QStringLiteral(","), QString());
}

} // namespace

CQkBookDoc::CQkBookDoc(const Configuration& configuration, const ItemLedger& itemLedger) : ConfiguredDocument(configuration, itemLedger) {}

CQkBookDoc::~CQkBookDoc() = default;

void CQkBookDoc::InitQueryParameters()
{
    QStringList& texts = QueryTexts();
    // Any other number of texts is replaced by two empty ones, so both reads below are in range.
    // QueryTexts gives a reference, so the form's own list is reset too.
    if (texts.size() != kLedgerQueryTexts) {
        texts = QStringList(kLedgerQueryTexts);
    }
    m_subject = texts[0];
    m_unit = texts[1];
}

void CQkBookDoc::MakeDefaultFormHeader(FormDefinition& def)
{
    def.SetTitle(QStringLiteral("预算外支付业务明细账"));
    def.nOpen = 0;
    def.nTopNum = 2;
}

void CQkBookDoc::MakeDefaultColumns(FormDefinition& def)
{
    const struct {
        int id;
        const char* spec;
        int width;
        int decimals;
    } columns[] = {
        {101, "月/STRING DIGIT/MID", 303, 0},        {102, "日/STRING DIGIT/MID", 303, 0},
        {103, "单号/STRING DIGIT/MID", 606, 0},      {104, "摘要/STRING/LEFT", 3030, 0},
        {110, "支付指标/NUMBER/RIGHT", 1616, 2},     {111, "拨款数/NUMBER/RIGHT", 1616, 2},
        {112, "已下额度/NUMBER/RIGHT", 1616, 2},     {113, "已支额度/NUMBER/RIGHT", 1616, 2},
    };
    def.m_columns.clear();
    for (const auto& c : columns) {
        def.m_columns.append(FormColumn(c.id, c.width, c.decimals, c.decimals, QString::fromUtf8(c.spec)));
    }
    CLxDoc::MakeDefaultColumns(def);
}

int CQkBookDoc::GetColumnVisibility(const FormDefinition& def, int column)
{
    return def.m_columns.value(column).ColumnId() == kLedgerSummaryColumn ? 1 : 2;
}

void CQkBookDoc::MakeDefaultNotes(FormDefinition& def)
{
    def.m_notes.clear();
    def.m_notes.append(FormNote(0, 0, 0, 1, 0, QStringLiteral("科目"), QString()));
    def.m_notes.append(FormNote(0, 0, 49, 1, 0, QStringLiteral("页码"), QStringLiteral("第 #pp 页")));
    def.m_notes.append(FormNote(0, 0, 75, 1, 0, QStringLiteral("单位"), QString()));
}

bool CQkBookDoc::IsReadOnly()
{
    return true;
}

QStringList CQkBookDoc::LedgerSubjectEntries(const RoleTablePolicy& edition, CDaoDatabase* db)
{
    QList<KeySubjectRole> roles;
    UserMessage chart;
    KeySubjectRoleTable(roles, edition, db, &chart);
    ShowUserMessage(chart);
    QStringList entries;
    for (const KeySubjectRole& role : roles) {
        // The same subject may appear under several roles; nothing here merges the entries.
        const bool ledgerRole = role.m_role == 2 || role.m_role == 3 || role.m_role == KeySubjectRole::kUserRole;
        if (ledgerRole && !role.m_subject.Code().isEmpty()) {
            // The first space ends the code: AskQueryParameters cuts an entry there to find the
            // current subject, so a code must not contain one.
            entries << QStringLiteral("%1 %2").arg(role.m_subject.Code(), role.m_subject.Name());
        }
    }
    return entries;
}

bool CQkBookDoc::AskQueryParameters(int load)
{
    if (!load) {
        return false;
    }
    // Whatever stands first is replaced by the group digit: "90101" stays "90101", and an empty
    // unit becomes "9".
    m_unit = QStringLiteral("9") + m_unit.mid(1);
    // Opened to choose an item: a unit is picked with OK, as in every picker.
    DimItemListDialog dialog(m_itemLedger, m_pDatabase, 2, m_unit, false, false);
    dialog.m_withChoices = true;
    dialog.m_choices = LedgerSubjectEntries(m_configuration.Policies().roles, m_pDatabase);
    // The box starts at the current subject's entry.
    for (const QString& entry : dialog.m_choices) {
        if (entry.section(QLatin1Char(' '), 0, 0) == m_subject) {
            dialog.m_choice = entry;
        }
    }
    if (dialog.DoModal() != fw::IDOK) {
        return false;
    }
    m_unit = QStringLiteral("9") + dialog.CurrentLevel();
    m_subject = dialog.m_choice;
    // Same order as InitQueryParameters reads. Cancel returns before this line, so the stored
    // texts then keep their old values.
    QueryTexts() = QStringList{m_subject, m_unit};
    return true;
}

void CQkBookDoc::BuildHeadTexts()
{
    // Cleared first, so a missing database or a failed lookup leaves an empty head instead of the
    // previous subject's or unit's name.
    m_headTexts[0].clear();
    m_headTexts[1].clear();
    if (!m_pDatabase) {
        return;
    }
    CZwSubt subject(CZwSubt::kAccounts);
    subject.Code() = m_subject;
    if (!m_subject.isEmpty()) {
        const int found = subject.SelectFirst(m_pDatabase, CZwSubt::kSelf, false);
        ShowUserMessage(subject.Message());
        if (found > 0) {
            m_headTexts[0] = QStringLiteral("科目：%1").arg(subject.Name());
        }
    }
    CCkKm unit(m_itemLedger, m_unit);
    UserMessage why;
    // A unit of one character is the group digit alone and names no unit, so it is not looked up.
    const bool found = m_unit.size() > 1 && unit.Select(m_pDatabase, CCkKm::kExact, &why) > 0;
    ShowUserMessage(why);
    if (found) {
        m_headTexts[1] = QStringLiteral("单位：%1").arg(unit.NA);
    }
}

void CQkBookDoc::LoadRows()
{
    WaitPopup wait;
    BuildHeadTexts();
    m_rows.clear();
    m_rowMarks.clear();
    // Indexed by column number, with slot 0 unused. A negative entry means the column is not on
    // the form, and its value is skipped below.
    int shown[14];
    for (int number = 1; number <= 13; ++number) {
        shown[number] = FindShownColumn(number);
    }
    IndicatorRowArray ledger;
    if (m_pDatabase && !m_subject.isEmpty()) {
        // A chart that cannot be read was shown once by the head's read of
        // the same account.
        IndicatorRow().BuildPaymentLedgerRows(m_subject, m_unit, ledger, m_configuration.Policies().roles,
                                              m_pDatabase);
    }
    // Signed, so n - 3 may go negative. With n = 10, rows 0 to 6 are dropped when all their
    // amounts are zero and rows 7 to 9 stay; with n of 3 or less every row stays.
    const qsizetype n = ledger.size();
    for (qsizetype i = 0; i < n; ++i) {
        const IndicatorRow& entry = ledger[i];
        bool any = false;
        for (double amount : entry.ColumnAmounts) {
            // The tolerance keeps rounding residue in a double from counting as an amount.
            any = any || std::fabs(amount) > 0.000001;
        }
        // The year's total and the two remainders stay even when zero.
        if (!any && i < n - 3) {
            continue;
        }
        QStringList row;
        QString mark;
        MakeBlankRow(row, mark);
        // T holds the year in its first four characters: "20240315" gives month "03" and day "15".
        const QString texts[] = {entry.T.mid(4, 2), entry.T.mid(6, 2), entry.DH, entry.Mry};
        for (int number = 1; number <= 4; ++number) {
            if (shown[number] >= 0) {
                row[shown[number]] = texts[number - 1];
            }
        }
        // Amounts 0 to 3 go to column numbers 10 to 13, the columns defined with ids 110 to 113.
        for (int c = 0; c < 4; ++c) {
            if (shown[10 + c] >= 0) {
                row[shown[10 + c]] = LedgerAmountText(entry.ColumnAmounts.value(c));
            }
        }
        // Rows and marks are appended together, so one index serves both lists.
        m_rows.append(row);
        m_rowMarks.append(mark);
    }
    // Without a subject, a database or any entry left, the grid still gets one row.
    if (m_rows.isEmpty()) {
        AddBlankRow();
    }
}
