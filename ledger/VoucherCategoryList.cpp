#include "ledger/VoucherCategoryList.h"

#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/FileHelpers.h"
#include "ledger/VoucherCategory.h"
#include "ledger/VoucherCategoryEditDialog.h"
#include "platform/GbkText.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/Resource.h"
#include "shell/CLxLog.h"

#include <QAbstractItemView>

#include <algorithm>
#include <memory>

namespace {

constexpr int kLedgerModule = 1;
constexpr int kCategoryLogCode = 2;
// The log keeps 230 bytes of a text; a longer one shows where it was cut
// within them.
constexpr int kLogBytes = 230;
const QString kCaption = QStringLiteral("Quorel软件");

void WriteCategoryLog(const QString& text)
{
    const QString mark = QStringLiteral("……");
    CLxLog(kLedgerModule, kCategoryLogCode,
           GbkLength(text) > kLogBytes ? GbkLeft(text, kLogBytes - GbkLength(mark)) + mark : text);
}

} // namespace

VoucherCategoryList::VoucherCategoryList(CDaoDatabase* db, QWidget* parent)
    : CLxListCtrl(parent)
    , m_db(db)
{
}

VoucherCategoryList::~VoucherCategoryList() = default;

void VoucherCategoryList::SetupColumns()
{
    SetColumns({80, 120}, {QStringLiteral("类别字"), QStringLiteral("类别名称")});
}

void VoucherCategoryList::Reload()
{
    DeleteAllItems();
    m_categories.clear();
    LoadVoucherCategories(m_categories, m_db);
    for (const CodeNamePair& category : m_categories) {
        AddRow({category.code, category.name}, 0);
    }
}

int VoucherCategoryList::SelectCode(const QString& code)
{
    for (int item = 0; item < GetItemCount(); ++item) {
        if (GetItemText(item, 0) == code) {
            SelectRow(item);
            return item;
        }
    }
    return -1;
}

void VoucherCategoryList::SelectRow(int item)
{
    QList<int> selected;
    GetSelectedItems(selected);
    for (int other : selected) {
        SetItemSelected(other, false);
    }
    EnsureVisible(item);
    SetItemSelected(item, true);
    SetFocusedItem(item);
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

int VoucherCategoryList::GetClipboardFormat() const
{
    return kClipboardFormat;
}

QString VoucherCategoryList::GetDataFilePath() const
{
    return m_db && m_db->IsOpen() ? m_db->GetName() : QString();
}

void VoucherCategoryList::GetIconIds(QList<int>& ids) const
{
    ids = {IDI_FOLDER};
}

void VoucherCategoryList::OnNew()
{
    // Starts from the selected category, else the last one.
    const int item = GetFirstSelectedIndex(*this);
    m_current = item >= 0 ? m_categories.value(item)
                          : (m_categories.isEmpty() ? CodeNamePair() : m_categories.last());
    for (;;) {
        VoucherCategoryEditDialog dialog(m_db, m_current, true);
        if (dialog.DoModal() != fw::IDOK) {
            break;
        }
        m_current = dialog.Category();
        Reload();
        SelectCode(m_current.code);
        Q_EMIT ListChanged();
    }
    CurrentView()->setFocus();
}

void VoucherCategoryList::OnOpen()
{
    OnModify();
}

void VoucherCategoryList::OnModify()
{
    const int item = GetFirstSelectedIndex(*this);
    if (GetSelectedCount() != 1 || item < 0 || item >= m_categories.size()) {
        return;
    }
    m_current = m_categories[item];
    VoucherCategoryEditDialog dialog(m_db, m_current, false);
    if (dialog.DoModal() != fw::IDOK) {
        return;
    }
    if (dialog.Category() != m_current) {
        m_current = dialog.Category();
        Reload();
        SelectCode(m_current.code);
        Q_EMIT ListChanged();
    }
}

void VoucherCategoryList::OnDelete()
{
    QList<int> items;
    GetSelectedItems(items);
    if (items.isEmpty()) {
        return;
    }
    if (fw::MessageBox(QStringLiteral("真的要删除吗？"), kCaption, fw::MB_YESNO | fw::MB_ICONQUESTION) != fw::IDYES) {
        return;
    }
    QStringList deleted;
    QStringList inUse;
    RunInTransaction(m_db, [&] {
        for (int item : items) {
            const QString code = GetItemText(item, 0);
            // Deleted first, then counted: the delete keeps other writers out,
            // so no voucher of the category can be saved between the two.
            const bool unused = RunInTransactionIf(m_db, [&] {
                m_db->Execute(QStringLiteral("Delete From CerCls Where Trim(CNO)=?"), dbFailOnError, {code});
                return SelectLong(m_db,
                                  QStringLiteral("Select Count(*) From CerDir Where strcomp(LEFT(CER,%1),?,0)=0")
                                      .arg(code.size()),
                                  {code})
                       == 0;
            });
            (unused ? deleted : inUse).append(code);
        }
    });
    for (const QString& code : inUse) {
        fw::MessageBox(QStringLiteral("类别字“") + code + QStringLiteral("”已存在记账凭证，不能删除！"), kCaption);
    }
    Reload();
    const int count = GetItemCount();
    if (count > 0) {
        SelectRow(std::min(int(items.size()), count - 1));
    }
    if (!deleted.isEmpty()) {
        QString text = QStringLiteral("删除凭证类别：");
        for (const QString& code : deleted) {
            text += code + QLatin1Char(' ');
        }
        WriteCategoryLog(text);
    }
    Q_EMIT ListChanged();
}

void VoucherCategoryList::OnPaste()
{
    QStringList codes;
    bool cut = false;
    if (PasteItems(codes, cut) == 0 || codes.isEmpty()) {
        return;
    }
    if (SelectLong(m_db, QStringLiteral("Select Count(*) From CerCls")) > 0 && GetItemCount() == 0) {
        Reload();
    }
    if (GetItemCount() > 0 && GetItemText(0, 0).size() != codes.first().size()) {
        fw::MessageBox(QStringLiteral("类别字长度不相等，不能粘贴！"), kCaption);
        return;
    }
    const QString sourcePath = PasteSourcePath();
    if (IsSameFile(sourcePath, DataFilePath())) {
        fw::MessageBox(QStringLiteral("不能就地粘贴！"), kCaption);
        return;
    }
    // The path comes from the clipboard: only a year data file is opened.
    auto source = std::make_unique<CDaoDatabase>();
    if (!CanOpenPasteSource() || !OpenDatabase(source.get(), sourcePath)) {
        fw::MessageBox(QStringLiteral("打开源数据库：") + sourcePath + QStringLiteral(" 失败！"), kCaption);
        return;
    }
    QString text = QStringLiteral("从") + sourcePath + QStringLiteral("粘贴凭证类别：");
    RunInTransaction(m_db, [&] {
        for (const QString& code : codes) {
            // A refused category (taken, or vouchers exist) is skipped.
            InsertVoucherCategory({code, VoucherCategoryName(code, source.get())}, m_db);
            text += code + QLatin1Char(' ');
        }
    });
    source.reset();
    Reload();
    if (GetItemCount() > 0) {
        SelectCode(codes.last());
        WriteCategoryLog(text);
    }
    Q_EMIT ListChanged();
}
