#include "vouchers/TemplateEntryList.h"

#include "core/DatabaseAccess.h"
#include "core/FileHelpers.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/Resource.h"
#include "shell/CLxLog.h"
#include "vouchers/TemplateEntryEditDialog.h"

#include <memory>

namespace {

constexpr int kLedgerModule = 1;
constexpr int kTemplateLogCode = 6;
const QString kCaption = QStringLiteral("Quorel软件");

} // namespace

TemplateEntryList::TemplateEntryList(CDaoDatabase* db, QWidget* parent) : CLxListCtrl(parent), m_db(db) {}

TemplateEntryList::~TemplateEntryList() = default;

void TemplateEntryList::SetupColumns()
{
    SetColumns({50, 150, 150, 50, 110, 120},
               {QStringLiteral("序号"), QStringLiteral("摘   要"), QStringLiteral("会计科目"), QStringLiteral("借/贷"),
                QStringLiteral("金额取数公式"), QStringLiteral("取数量外币数公式")});
}

void TemplateEntryList::Load(const QString& templateNumber)
{
    m_templateNumber = templateNumber;
    DeleteAllItems();
    m_lines.clear();
    if (templateNumber.isEmpty()) {
        return;
    }
    TemplateEntryRecord::ReadTemplateEntries(templateNumber, m_lines, m_db);
    for (const TemplateEntryRecord& l : m_lines) {
        AddRow({l.RN, l.MRY, l.KNO, l.F == -1 ? QStringLiteral("贷") : QStringLiteral("借"), l.FML, l.FMLNU}, 0);
    }
}

int TemplateEntryList::SelectNumber(const QString& line)
{
    for (int item = 0; item < GetItemCount(); ++item) {
        if (GetItemText(item, 0) == line) {
            SelectRow(item);
            return item;
        }
    }
    return -1;
}

void TemplateEntryList::SelectRow(int item)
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

int TemplateEntryList::GetClipboardFormat() const
{
    return kClipboardFormat;
}

QString TemplateEntryList::GetDataFilePath() const
{
    return m_db && m_db->IsOpen() ? m_db->GetName() : QString();
}

void TemplateEntryList::GetIconIds(QList<int>& ids) const
{
    ids = {IDI_FOLDER};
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

void TemplateEntryList::OnNew()
{
    if (m_templateNumber.isEmpty()) {
        return;
    }
    const int item = GetFirstSelectedIndex(*this);
    m_current = item >= 0 ? m_lines.value(item) : (m_lines.isEmpty() ? TemplateEntryRecord() : m_lines.last());
    for (;;) {
        TemplateEntryEditDialog dialog(m_db, m_templateNumber, m_current, true);
        if (dialog.DoModal() != fw::IDOK) {
            break;
        }
        m_current = dialog.Record();
        Load(m_templateNumber);
        SelectNumber(m_current.RN);
        Q_EMIT ListChanged();
    }
}

void TemplateEntryList::OnOpen()
{
    OnModify();
}

void TemplateEntryList::OnModify()
{
    const int item = GetFirstSelectedIndex(*this);
    if (GetSelectedCount() != 1 || item < 0 || item >= m_lines.size()) {
        return;
    }
    m_current = m_lines[item];
    TemplateEntryEditDialog dialog(m_db, m_templateNumber, m_current, false);
    if (dialog.DoModal() != fw::IDOK || dialog.Record() == m_current) {
        return;
    }
    m_current = dialog.Record();
    Load(m_templateNumber);
    SelectNumber(m_current.RN);
    Q_EMIT ListChanged();
}

void TemplateEntryList::OnDelete()
{
    QList<int> items;
    GetSelectedItems(items);
    if (items.isEmpty()) {
        return;
    }
    if (fw::MessageBox(QStringLiteral("真的要删除吗？"), kCaption, fw::MB_YESNO | fw::MB_ICONQUESTION) != fw::IDYES) {
        return;
    }
    for (int item : items) {
        TemplateEntryRecord::DeleteTemplateEntry(m_templateNumber, GetItemText(item, 0), m_db);
    }
    Load(m_templateNumber);
    if (GetItemCount() > 0) {
        SelectRow(GetItemCount() - 1);
        CLxLog(kLedgerModule, kTemplateLogCode, QStringLiteral("删除凭证分录模板记录"));
    }
    Q_EMIT ListChanged();
}

void TemplateEntryList::OnPaste()
{
    QStringList rows;
    bool cut = false;
    if (m_templateNumber.isEmpty() || PasteItems(rows, cut) < 2) {
        return;
    }
    const QString sourcePath = PasteSourcePath();
    const QString sourceTemplate = rows.takeFirst();
    auto source = std::make_unique<CDaoDatabase>();
    if (!CanOpenPasteSource() || !OpenDatabaseReadOnly(source.get(), sourcePath)) {
        fw::MessageBox(QStringLiteral("打开源数据库：") + sourcePath + QStringLiteral(" 失败！"), kCaption);
        return;
    }
    for (const QString& line : rows) {
        // A line number taken here is skipped.
        TemplateEntryRecord::CopyTemplateEntry(m_templateNumber, m_db, sourceTemplate, line, source.get());
    }
    source.reset();
    Load(m_templateNumber);
    if (GetItemCount() > 0) {
        SelectNumber(rows.last());
        CLxLog(kLedgerModule, kTemplateLogCode, QStringLiteral("从") + sourcePath + QStringLiteral("粘贴凭证分录模板记录"));
    }
    Q_EMIT ListChanged();
}
