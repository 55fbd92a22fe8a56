/*
 * Fills a record list with the voucher categories and carries out its edit, delete and paste
 * commands. Rows are read from the database as pairs of code and name, and the code in column 0 is
 * the key that deleting works by. Delete and paste each make their changes and write their log
 * entry inside one transaction, while the message boxes here stand outside it.
 */
#include "ledger/VoucherCategoryList.h"

#include "core/DbTransaction.h"
#include "ledger/VoucherCategory.h"
#include "ledger/VoucherCategoryEditDialog.h"
#include "platform/GbkText.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/CLxLog.h"
#include "ui/ClipboardRows.h"

namespace {

constexpr int kLedgerModule = 1;
constexpr int kCategoryLogCode = 2;
// The log keeps 230 bytes of a text; a longer one shows where it was cut
// within them.
constexpr int kLogBytes = 230;
const QString kCaption = QStringLiteral("Quorel软件");

void WriteCategoryLog(const QString& text)
{
    // The mark counts toward the limit: its two characters take 4 bytes in GBK, so a text of 231
    // bytes keeps at most 226 of its own before the mark.
    const QString mark = QStringLiteral("……");
    WriteLog(kLedgerModule * 100 + kCategoryLogCode,
           GbkLength(text) > kLogBytes ? GbkLeft(text, kLogBytes - GbkLength(mark)) + mark : text);
}

} // namespace

VoucherCategoryList::VoucherCategoryList(CDaoDatabase* db, ModuleHost* holders, QWidget* parent)
    : RecordList(db, kClipboardFormat, {{80, QStringLiteral("类别字")}, {120, QStringLiteral("类别名称")}}, parent)
    , m_holders(holders)
{
    m_focusAfterNew = true;
}

VoucherCategoryList::~VoucherCategoryList() = default;

void VoucherCategoryList::ReadRows(QList<CodeNamePair>& rows)
{
    CodeNamePairArray categories;
    LoadVoucherCategories(categories, Database());
    rows = categories;
}

QStringList VoucherCategoryList::RowTexts(const CodeNamePair& row) const
{
    return {row.code, row.name};
}

QString VoucherCategoryList::RowKey(const CodeNamePair& row) const
{
    return row.code;
}

std::optional<CodeNamePair> VoucherCategoryList::EditRow(const CodeNamePair& from, bool isNew)
{
    VoucherCategoryEditDialog dialog(Database(), m_holders, from, isNew);
    if (dialog.DoModal() != fw::IDOK) {
        return std::nullopt;
    }
    return dialog.Category();
}

bool VoucherCategoryList::AllowCommand(int id) const
{
    switch (id) {
    case ID_ITEM_OPEN:
    case ID_ITEM_MODIFY:
        return GetSelectedCount() == 1;
    default:
        return true;
    }
}

void VoucherCategoryList::PrepareContextMenu(fw::Menu& popup)
{
    popup.RemoveCommand(fw::ID_EDIT_CUT);
}

int VoucherCategoryList::DeleteRows(const QList<int>& items)
{
    // Refused codes are gathered while the transaction runs and reported only after it, so no
    // message box holds it open.
    QStringList inUse;
    // The categories and their log entry, together or not at all.
    RunInTransaction(Database(), [&] {
        QStringList deleted;
        for (int item : items) {
            const QString code = GetItemText(item, 0);
            (DeleteUnusedVoucherCategory(code, Database()) ? deleted : inUse).append(code);
        }
        if (!deleted.isEmpty()) {
            WriteCategoryLog(QStringLiteral("删除凭证类别：") + deleted.join(QLatin1Char(' ')) + QLatin1Char(' '));
        }
    });
    for (const QString& code : inUse) {
        fw::MessageBox(QStringLiteral("类别字“") + code + QStringLiteral("”已存在记账凭证，不能删除！"), kCaption);
    }
    return int(items.size());
}

void VoucherCategoryList::OnPaste()
{
    QStringList codes;
    bool cut = false;
    if (PasteItems(codes, cut) == 0 || codes.isEmpty()) {
        return;
    }
    // A list that shows no rows although categories are stored is read first, or the length check
    // below would have no row to compare with.
    if (CountVoucherCategories(Database()) > 0 && GetItemCount() == 0) {
        Reload();
    }
    // The first row stands for the list and the first code for the paste: a row 记 of length 1
    // refuses a code of length 2. With no row to compare, this check is passed over.
    if (GetItemCount() > 0 && GetItemText(0, 0).size() != codes.first().size()) {
        fw::MessageBox(QStringLiteral("类别字长度不相等，不能粘贴！"), kCaption);
        return;
    }
    if (RefusePasteInPlace()) {
        return;
    }
    // The source may be this local database, so it lives outside the transaction and is closed
    // only after the names have been read from it.
    CDaoDatabase opened;
    CDaoDatabase* source = PasteSourceDatabase(PasteSourcePath(), Database(), opened);
    if (!source) {
        return;
    }
    QString text = QStringLiteral("从") + PasteSourcePath() + QStringLiteral("粘贴凭证类别：");
    // The categories and their log entry (written while categories exist),
    // together or not at all.
    RunInTransaction(Database(), [&] {
        // The paste delivers codes alone, so each name is looked up in the source database.
        for (const QString& code : codes) {
            // A refused category (taken, or vouchers exist) is skipped.
            InsertVoucherCategory({code, VoucherCategoryName(code, source)}, Database());
            text += code + QLatin1Char(' ');
        }
        if (CountVoucherCategories(Database()) > 0) {
            WriteCategoryLog(text);
        }
    });
    opened.Close();
    ReloadAfterPaste(codes.last());
    Q_EMIT ListChanged();
}
