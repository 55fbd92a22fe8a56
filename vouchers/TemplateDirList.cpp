#include "vouchers/TemplateDirList.h"

#include "core/DatabaseAccess.h"
#include "core/FileHelpers.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/Resource.h"
#include "shell/CLxLog.h"
#include "vouchers/TemplateDirEditDialog.h"

#include <QAbstractItemView>

#include <algorithm>
#include <memory>

namespace {

constexpr int kLedgerModule = 1;
constexpr int kTemplateLogCode = 6;
const QString kCaption = QStringLiteral("Quorel软件");

} // namespace

TemplateDirList::TemplateDirList(CDaoDatabase* db, QWidget* parent) : CLxListCtrl(parent), m_db(db) {}

TemplateDirList::~TemplateDirList() = default;

void TemplateDirList::SetupColumns()
{
    SetColumns({80, 280, 140}, {QStringLiteral("模板序号"), QStringLiteral("模板名称"), QStringLiteral("取数标志")});
}

void TemplateDirList::Reload()
{
    DeleteAllItems();
    m_templates.clear();
    TemplateDirRecord::ReadAllEntryTemplates(m_templates, m_db);
    for (const TemplateDirRecord& t : m_templates) {
        AddRow({t.N, t.NA, QString::number(t.bz)}, 0);
    }
}

int TemplateDirList::SelectNumber(const QString& number)
{
    for (int item = 0; item < GetItemCount(); ++item) {
        if (GetItemText(item, 0) == number) {
            SelectRow(item);
            return item;
        }
    }
    return -1;
}

void TemplateDirList::SelectRow(int item)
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

bool TemplateDirList::AllowCommand(int id) const
{
    switch (id) {
    case ID_ITEM_NEW:
        return m_maintain;
    case ID_ITEM_OPEN:
        return GetSelectedCount() == 1 && (m_maintain || m_pick);
    case ID_ITEM_MODIFY:
        return m_maintain && GetSelectedCount() == 1;
    case ID_ITEM_DELETE:
        return m_maintain && GetSelectedCount() >= 1;
    case fw::ID_EDIT_PASTE:
        return m_maintain;
    case fw::ID_EDIT_CUT:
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

int TemplateDirList::GetClipboardFormat() const
{
    return kClipboardFormat;
}

QString TemplateDirList::GetDataFilePath() const
{
    return m_db && m_db->IsOpen() ? m_db->GetName() : QString();
}

void TemplateDirList::GetIconIds(QList<int>& ids) const
{
    ids = {IDI_FOLDER};
}

void TemplateDirList::OnNew()
{
    const int item = GetFirstSelectedIndex(*this);
    m_current = item >= 0 ? m_templates.value(item)
                          : (m_templates.isEmpty() ? TemplateDirRecord() : m_templates.last());
    for (;;) {
        TemplateDirEditDialog dialog(m_db, m_current, true);
        if (dialog.DoModal() != fw::IDOK) {
            break;
        }
        m_current = dialog.Record();
        Reload();
        SelectNumber(m_current.N);
        Q_EMIT ListChanged();
    }
}

void TemplateDirList::OnOpen()
{
    if (m_pick) {
        if (m_onPick) {
            m_onPick();
        }
        return;
    }
    OnModify();
}

void TemplateDirList::OnModify()
{
    const int item = GetFirstSelectedIndex(*this);
    if (GetSelectedCount() != 1 || item < 0 || item >= m_templates.size()) {
        return;
    }
    m_current = m_templates[item];
    TemplateDirEditDialog dialog(m_db, m_current, false);
    if (dialog.DoModal() != fw::IDOK || dialog.Record() == m_current) {
        return;
    }
    m_current = dialog.Record();
    Reload();
    SelectNumber(m_current.N);
    Q_EMIT ListChanged();
}

void TemplateDirList::OnDelete()
{
    QList<int> items;
    GetSelectedItems(items);
    if (items.isEmpty()) {
        return;
    }
    // A template goes with all its lines: the operator confirms first.
    if (fw::MessageBox(QStringLiteral("真的要删除吗？"), kCaption, fw::MB_YESNO | fw::MB_ICONQUESTION) != fw::IDYES) {
        return;
    }
    QString text = QStringLiteral("删除分录模板：");
    for (int item : items) {
        TemplateDirRecord::DeleteEntryTemplate(GetItemText(item, 0), m_db);
        text += GetItemText(item, 1) + QLatin1Char(' ');
    }
    CLxLog(kLedgerModule, kTemplateLogCode, text);
    Reload();
    const int count = GetItemCount();
    if (count > 0) {
        SelectRow(std::min(int(items.size()), count - 1));
    }
    Q_EMIT ListChanged();
}

void TemplateDirList::OnPaste()
{
    QStringList numbers;
    bool cut = false;
    if (PasteItems(numbers, cut) == 0 || numbers.isEmpty()) {
        return;
    }
    const QString sourcePath = PasteSourcePath();
    if (IsSameFile(sourcePath, DataFilePath())) {
        fw::MessageBox(QStringLiteral("不能就地粘贴！"), kCaption);
        return;
    }
    // The path comes from the clipboard: only a year data file, read only.
    auto source = std::make_unique<CDaoDatabase>();
    if (!CanOpenPasteSource() || !OpenDatabaseReadOnly(source.get(), sourcePath)) {
        fw::MessageBox(QStringLiteral("打开源数据库：") + sourcePath + QStringLiteral(" 失败！"), kCaption);
        return;
    }
    for (const QString& number : numbers) {
        // A number taken here is skipped.
        TemplateDirRecord::CopyEntryTemplate(number, m_db, source.get());
    }
    source.reset();
    Reload();
    if (GetItemCount() > 0) {
        SelectNumber(numbers.last());
        CLxLog(kLedgerModule, kTemplateLogCode, QStringLiteral("从") + sourcePath + QStringLiteral("粘贴凭证分录模板"));
    }
    Q_EMIT ListChanged();
}
