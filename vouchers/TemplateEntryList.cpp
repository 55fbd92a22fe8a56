/*
 * Shows the lines of one template and lets the user add, change, delete, copy and paste them. Load
 * sets the template number on which the other operations depend, and the base list calls the
 * overrides to read rows, show them and edit them. Line numbers serve as row keys and sit in the
 * first column, from which copying and deleting take them. The clipboard carries only numbers, so
 * a paste reads the actual lines from the source database. Deleting and pasting each write their
 * log entry in the transaction of the change.
 */
#include "vouchers/TemplateEntryList.h"

#include "core/DbTransaction.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/CLxLog.h"
#include "ui/ClipboardRows.h"
#include "vouchers/TemplateEntryEditDialog.h"

#include <climits>

namespace {

constexpr int kLedgerModule = 1;
constexpr int kTemplateLogCode = 6;

} // namespace

TemplateEntryList::TemplateEntryList(CDaoDatabase* db, const ChartAccessFor& chartAccess, QWidget* parent)
    : RecordList(db, kClipboardFormat,
                 {{50, QStringLiteral("序号")},
                  {150, QStringLiteral("摘   要")},
                  {150, QStringLiteral("会计科目")},
                  {50, QStringLiteral("借/贷")},
                  {110, QStringLiteral("金额取数公式")},
                  {120, QStringLiteral("取数量外币数公式")}},
                 parent)
{
    m_chartAccess = chartAccess;
}

TemplateEntryList::~TemplateEntryList() = default;

void TemplateEntryList::Load(const QString& templateNumber)
{
    // Set before the reload, because ReadRows takes the number from this member.
    m_templateNumber = templateNumber;
    Reload();
}

void TemplateEntryList::ReadRows(QList<TemplateEntryRecord>& rows)
{
    // With no template the rows stay untouched and no query runs.
    if (!m_templateNumber.isEmpty()) {
        TemplateEntryRecord::ReadTemplateEntries(m_templateNumber, rows, Database());
    }
}

QStringList TemplateEntryList::RowTexts(const TemplateEntryRecord& row) const
{
    // The order must match the column headings in the constructor. The line number has to stay
    // first, since CopyItems and DeleteRows read it from column 0.
    return {row.RN, row.MRY, row.KNO, row.F == -1 ? QStringLiteral("贷") : QStringLiteral("借"), row.FML, row.FMLNU};
}

QString TemplateEntryList::RowKey(const TemplateEntryRecord& row) const
{
    return row.RN;
}

// The dialog has already written the line when it returns OK; the record handed back is the stored
// one. Cancelling gives no value.
std::optional<TemplateEntryRecord> TemplateEntryList::EditRow(const TemplateEntryRecord& from, bool isNew)
{
    TemplateEntryEditDialog dialog(Database(), m_templateNumber, from, isNew, m_chartAccess);
    if (dialog.DoModal() != fw::IDOK) {
        return std::nullopt;
    }
    return dialog.Record();
}

// Changes need both the maintenance right and a current template. Opening and modifying also need
// exactly one selected line. Cut is refused outright, and a command not named here, such as copy,
// is allowed.
bool TemplateEntryList::AllowCommand(int id) const
{
    switch (id) {
    case ID_ITEM_NEW:
        return m_maintain && !m_templateNumber.isEmpty();
    case ID_ITEM_OPEN:
    case ID_ITEM_MODIFY:
        return m_maintain && !m_templateNumber.isEmpty() && GetSelectedCount() == 1;
    case ID_ITEM_DELETE:
    case fw::ID_EDIT_PASTE:
        return m_maintain && !m_templateNumber.isEmpty();
    case fw::ID_EDIT_CUT:
        return false;
    default:
        return true;
    }
}

void TemplateEntryList::PrepareContextMenu(fw::Menu& popup)
{
    popup.RemoveMenu(5);
}

void TemplateEntryList::CopyItems(bool cut)
{
    QList<int> items;
    GetSelectedItems(items);
    if (items.isEmpty() || m_templateNumber.isEmpty()) {
        return;
    }
    QStringList rows = {m_templateNumber};
    for (int item : items) {
        rows << GetItemText(item, 0);
    }
    PutRows(cut, rows);
}

int TemplateEntryList::DeleteRows(const QList<int>& items)
{
    // The lines and their log entry (written while lines remain), together
    // or not at all.
    RunInTransaction(Database(), [&] {
        for (int item : items) {
            TemplateEntryRecord::DeleteTemplateEntry(m_templateNumber, GetItemText(item, 0), Database());
        }
        if (HasLines()) {
            WriteLog(kLedgerModule * 100 + kTemplateLogCode, QStringLiteral("删除凭证分录模板记录"));
        }
    });
    // Larger than an actual row index, which is how the last line gets selected.
    return INT_MAX;
}

// Asks the database and not the list on screen, so within a transaction it already sees the
// deletes and inserts made there.
bool TemplateEntryList::HasLines()
{
    TemplateEntryArray lines;
    return TemplateEntryRecord::ReadTemplateEntries(m_templateNumber, lines, Database()) > 0;
}

void TemplateEntryList::OnPaste()
{
    QStringList rows;
    bool cut = false;
    // Two is the least that is useful: the template number and one line number. It also ensures
    // that a line is left for rows.last() below.
    if (!MayRun(fw::ID_EDIT_PASTE) || PasteItems(rows, cut) < 2) {
        return;
    }
    const QString sourceTemplate = rows.takeFirst();
    // Declared here because the source pointer may refer to it; it has to stay open until the
    // copying is done.
    CDaoDatabase opened;
    CDaoDatabase* source = PasteSourceDatabase(PasteSourcePath(), Database(), opened);
    if (!source) {
        return;
    }
    // The lines and their log entry (written while the template has
    // lines), together or not at all.
    RunInTransaction(Database(), [&] {
        for (const QString& line : rows) {
            // A line number taken here is skipped.
            TemplateEntryRecord::CopyTemplateEntry(m_templateNumber, Database(), sourceTemplate, line, source);
        }
        if (HasLines()) {
            WriteLog(kLedgerModule * 100 + kTemplateLogCode,
                   QStringLiteral("从") + PasteSourcePath() + QStringLiteral("粘贴凭证分录模板记录"));
        }
    });
    opened.Close();
    // The last pasted line number serves as the key of the row to go to.
    ReloadAfterPaste(rows.last());
    Q_EMIT ListChanged();
}
