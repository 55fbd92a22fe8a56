/*
 * Lists bank accounts as a read-only form, driven by a filter that is packed into the form's query
 * texts. InitQueryParameters unpacks the texts into m_filter and the two flags, AskQueryParameters
 * lets the user change them in a dialog, and LoadRows turns the matching accounts into rows.
 * OnCloseDocument packs the filter again, so the slot numbers in InitQueryParameters and
 * StoreFilter must stay in step. LoadRows also puts the account code in a cell behind the shown
 * columns, and RowCode reads it back to tell which account a row stands for.
 */
#include "treasury/CYsBankDoc.h"

#include "core/FileToolText.h"
#include "forms/CFormChildFrm.h"
#include "forms/CLxDocTemplate.h"
#include "ledger/CZwDataType.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "shell/COperEnv.h"
#include "shell/Session.h"
#include "treasury/BankAccountFilterDialog.h"
#include "treasury/TreasuryRights.h"
#include "ui/WaitPopup.h"

namespace {

constexpr int kQueryTexts = 10;

} // namespace

CYsBankDoc::CYsBankDoc(const Configuration& configuration, const ItemLedger& itemLedger) : ConfiguredDocument(configuration, itemLedger) {}

CYsBankDoc::~CYsBankDoc() = default;

void CYsBankDoc::InitQueryParameters()
{
    // Reserves the cell at index m_nShown, which LoadRows fills with the account code and RowCode
    // reads.
    m_nExtraCells = 1;
    QStringList& texts = QueryTexts();
    // A list of any other length is replaced by ten empty texts, so the fixed indexes below are
    // valid; numbers then fall back to 0 and both flags to off.
    if (texts.size() != kQueryTexts) {
        texts = QStringList(kQueryTexts);
    }
    m_filter.Clear();
    m_filter.DNO = texts[0];
    m_filter.NA = texts[1];
    m_filter.BkNa = texts[2];
    m_filter.T0 = texts[3];
    m_filter.T1 = texts[4];
    m_filter.Fs = TextToInt(texts[5], 0);
    m_inUse = TextToInt(texts[7], 0) != 0;
    m_closedOnly = TextToInt(texts[8], 0) != 0;
    m_filter.jb = TextToInt(texts[9], 0);
}

void CYsBankDoc::StoreFilter()
{
    QStringList& texts = QueryTexts();
    // The fresh list leaves slot 6 empty, and InitQueryParameters does not read that slot either.
    texts = QStringList(kQueryTexts);
    texts[0] = m_filter.DNO;
    texts[1] = m_filter.NA;
    texts[2] = m_filter.BkNa;
    texts[3] = m_filter.T0;
    texts[4] = m_filter.T1;
    texts[5] = QString::number(m_filter.Fs);
    texts[7] = QString::number(m_inUse ? 1 : 0);
    texts[8] = QString::number(m_closedOnly ? 1 : 0);
    texts[9] = QString::number(m_filter.jb);
}

void CYsBankDoc::MakeDefaultFormHeader(FormDefinition& def)
{
    def.SetTitle(QStringLiteral("银行账户表"));
    def.nOpen = 0;
    def.nTopNum = 2;
}

void CYsBankDoc::MakeDefaultColumns(FormDefinition& def)
{
    const struct {
        int id;
        const char* spec;
        int width;
    } columns[] = {
        {1, "代码/STRING/MID", 6},       {102, "单位/STRING/LEFT", 16},    {103, "资金性质/STRING/LEFT", 14},
        {104, "开户行/STRING/LEFT", 16}, {105, "账号/STRING/LEFT", 20},    {106, "户名/STRING/LEFT", 24},
        {7, "行址/STRING/LEFT", 24},     {108, "开户时间/STRING/LEFT", 12}, {109, "销户时间/STRING/LEFT", 12},
        {10, "受款方式/STRING/LEFT", 12}, {11, "会计科目/STRING/LEFT", 12}, {12, "备注/STRING/LEFT", 12},
    };
    // Emptied first, so that building the columns again does not double them.
    def.m_columns.clear();
    // A width of 16, for example, gives 16 * 100 + 16 = 1616.
    for (const auto& c : columns) {
        // Display and edit width packed as display * 100 + edit.
        def.m_columns.append(FormColumn(c.id, c.width * 100 + c.width, 0, 0, QString::fromUtf8(c.spec)));
    }
    CLxDoc::MakeDefaultColumns(def);
}

int CYsBankDoc::GetColumnVisibility(const FormDefinition& def, int column)
{
    return def.m_columns.value(column).ColumnId() == kNumberColumn ? 1 : 2;
}

void CYsBankDoc::MakeDefaultNotes(FormDefinition& def)
{
    def.m_notes.clear();
}

bool CYsBankDoc::IsReadOnly()
{
    return true;
}

bool CYsBankDoc::AskQueryParameters(int load)
{
    if (!load) {
        return false;
    }
    BankAccountFilterDialog dialog(m_itemLedger, m_pDatabase);
    // The dialog gets copies of the filter and flags. They are copied back after OK alone, so
    // cancelling leaves the document's filter as it was.
    dialog.Account() = m_filter;
    dialog.m_inUse = m_inUse;
    dialog.m_closedOnly = m_closedOnly;
    if (dialog.DoModal() != fw::IDOK) {
        return false;
    }
    m_filter = dialog.Account();
    m_inUse = dialog.m_inUse;
    m_closedOnly = dialog.m_closedOnly;
    return true;
}

void CYsBankDoc::LoadRows()
{
    WaitPopup wait;
    m_rows.clear();
    m_rowMarks.clear();
    if (!m_pDatabase) {
        return;
    }
    // Thirteen places for twelve columns: index 0 stays unused so that a column number indexes
    // shown and texts directly. A negative position means the column is not shown, and its text is
    // skipped below.
    int shown[13];
    for (int id = 1; id <= 12; ++id) {
        shown[id] = FindShownColumn(id);
    }
    QList<BankAccountRow> accounts;
    BankAccountRow::FilterList(m_filter, m_inUse, m_closedOnly, accounts, m_pDatabase);
    QStringList methods;
    ListReceiptMethods(methods);
    // Read by the same index as accounts in the loop, so it must hold one entry per account in the
    // same order.
    const QStringList units = BankAccountUnitColumn(accounts, m_pDatabase);
    for (int i = 0; i < accounts.size(); ++i) {
        const BankAccountRow& a = accounts[i];
        QStringList row;
        QString mark;
        MakeBlankRow(row, mark);
        row[m_nShown] = a.KNO;
        // Entry n is the text of column n, so this order must follow the column numbers of
        // MakeDefaultColumns. The receipt method stays blank when jb is 2, and also when Fs lies
        // outside the list of methods.
        const QString texts[13] = {QString(), a.KNO, units[i],  a.NA, a.BkNa, a.BkNo, a.BkHa, a.BkAdr, a.T0, a.T1,
                                   a.jb == 2 ? QString() : methods.value(a.Fs), a.KKO, BankAccountKindName(a.jb)};
        for (int id = 1; id <= 12; ++id) {
            if (shown[id] >= 0) {
                row[shown[id]] = texts[id];
            }
        }
        m_rows.append(row);
        m_rowMarks.append(mark);
    }
    if (m_rows.isEmpty()) {
        AddBlankRow();
    }
}

void CYsBankDoc::OnCloseDocument()
{
    StoreFilter();
    CLxDoc::OnCloseDocument();
}

// Both lookups fall back to an empty value, so a row number out of range gives an empty code, just
// as a blank row does.
QString CYsBankDoc::RowCode(int row) const
{
    return m_rows.value(row).value(m_nShown);
}

int CYsBankDoc::SessionYear() const
{
    const COperEnv* session = CurrentSession();
    return session ? session->GetYear() : 0;
}

bool CYsBankDoc::MaySetAccounts() const
{
    return HasModuleRight(TreasuryRights::kLedgerModule, QString::fromLatin1(TreasuryRights::kSetAccounts));
}

ChartAccess CYsBankDoc::ChartRights(int kind) const
{
    return CZwDataType::DocumentChartAccess(*this, kind);
}
