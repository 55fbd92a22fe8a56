/*
 * Gives the generic record list its template-specific parts: how rows are read, shown, keyed,
 * edited and deleted, which commands are allowed, and how templates are pasted. The template
 * number is both the row key and the text of column 0, so code holding just a row index gets the
 * number back from the list. Deletion and paste write their changes and log entry in one
 * transaction here, while additions and edits are written by the edit dialog. The flags m_maintain
 * and m_pick, set from outside, steer the command rules and what Open does.
 */
#include "vouchers/TemplateDirList.h"

#include "core/DbTransaction.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/CLxLog.h"
#include "ui/ClipboardRows.h"
#include "vouchers/TemplateDirEditDialog.h"

namespace {

constexpr int kLedgerModule = 1;
constexpr int kTemplateLogCode = 6;

} // namespace

TemplateDirList::TemplateDirList(CDaoDatabase* db, QWidget* parent)
    : RecordList(db, kClipboardFormat,
                 {{80, QStringLiteral("模板序号")}, {280, QStringLiteral("模板名称")}, {140, QStringLiteral("取数标志")}},
                 parent)
{
}

TemplateDirList::~TemplateDirList() = default;

void TemplateDirList::ReadRows(QList<TemplateDirRecord>& rows)
{
    TemplateDirRecord::ReadAllEntryTemplates(rows, Database());
}

QStringList TemplateDirList::RowTexts(const TemplateDirRecord& row) const
{
    // The order must follow the column headings given in the constructor. DeleteRows reads the
    // number from column 0 and the name from column 1.
    return {row.N, row.NA, QString::number(row.bz)};
}

QString TemplateDirList::RowKey(const TemplateDirRecord& row) const
{
    return row.N;
}

// The dialog has already written the record when it returns OK, so the result only tells the list
// what to show. An empty result means the dialog was left without OK.
std::optional<TemplateDirRecord> TemplateDirList::EditRow(const TemplateDirRecord& from, bool isNew)
{
    TemplateDirEditDialog dialog(Database(), from, isNew);
    if (dialog.DoModal() != fw::IDOK) {
        return std::nullopt;
    }
    return dialog.Record();
}

bool TemplateDirList::AllowCommand(int id) const
{
    switch (id) {
    case ID_ITEM_NEW:
        return m_maintain;
    case ID_ITEM_OPEN:
        // Open needs no maintenance right in pick use, because there it chooses the template;
        // otherwise it leads to modifying.
        return GetSelectedCount() == 1 && (m_maintain || m_pick);
    case ID_ITEM_MODIFY:
        return m_maintain && GetSelectedCount() == 1;
    case ID_ITEM_DELETE:
        return m_maintain && GetSelectedCount() >= 1;
    case fw::ID_EDIT_PASTE:
        return m_maintain;
    case fw::ID_EDIT_CUT:
        // Cut is refused even with the maintenance right.
        return false;
    default:
        return true;
    }
}

void TemplateDirList::PrepareContextMenu(fw::Menu& popup)
{
    if (m_pick) {
        popup.ModifyCommand(ID_ITEM_OPEN, ID_ITEM_OPEN, QStringLiteral("利用模板生成凭证(&O)"));
    }
    popup.RemoveMenu(5);
}

void TemplateDirList::OnOpen()
{
    if (m_pick) {
        // Without a callback Open does nothing in pick use; it does not fall back to modifying.
        if (m_onPick) {
            m_onPick();
        }
        return;
    }
    OnModify();
}

int TemplateDirList::DeleteRows(const QList<int>& items)
{
    QString text = QStringLiteral("删除分录模板：");
    // The templates and the log entry, together or not at all.
    RunInTransaction(Database(), [&] {
        // Number and name are taken from the row texts, and the names are gathered, separated by
        // spaces, for one log entry covering the whole deletion.
        for (int item : items) {
            TemplateDirRecord::DeleteEntryTemplate(GetItemText(item, 0), Database());
            text += GetItemText(item, 1) + QLatin1Char(' ');
        }
        WriteLog(kLedgerModule * 100 + kTemplateLogCode, text);
    });
    return int(items.size());
}

void TemplateDirList::OnPaste()
{
    QStringList numbers;
    bool cut = false;
    // The order of the tests matters: the right is checked before the clipboard is read, and
    // numbers has content only after PasteItems has run. The later use of numbers.last() relies on
    // the empty case returning here.
    if (!MayRun(fw::ID_EDIT_PASTE) || PasteItems(numbers, cut) == 0 || numbers.isEmpty() || RefusePasteInPlace()) {
        return;
    }
    // Declared at function level because source may point to it; it has to stay open until the
    // copying is done.
    CDaoDatabase opened;
    CDaoDatabase* source = PasteSourceDatabase(PasteSourcePath(), Database(), opened);
    if (!source) {
        return;
    }
    // The templates and their log entry (written while templates exist),
    // together or not at all.
    RunInTransaction(Database(), [&] {
        for (const QString& number : numbers) {
            // A number taken here is skipped.
            TemplateDirRecord::CopyEntryTemplate(number, Database(), source);
        }
        TemplateDirArray templates;
        if (TemplateDirRecord::ReadAllEntryTemplates(templates, Database()) > 0) {
            WriteLog(kLedgerModule * 100 + kTemplateLogCode,
                   QStringLiteral("从") + PasteSourcePath() + QStringLiteral("粘贴凭证分录模板"));
        }
    });
    opened.Close();
    // The last pasted number is handed to the reload as the row to go to. ListChanged follows the
    // reload, so a listener such as the dialog already sees the new rows.
    ReloadAfterPaste(numbers.last());
    Q_EMIT ListChanged();
}
