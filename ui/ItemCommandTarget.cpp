/*
 * Gives item views a shared set of commands for menus and keys. Keys are translated by
 * SharedKeyCommand, filtered by RunKeyCommand and then sent through OnCmdMsg, which also answers
 * menu state queries. The item handlers are empty until a subclass supplies them. Clipboard work
 * relies on ReadClipboardSettings having stored the format and data file path first.
 */
#include "ui/ItemCommandTarget.h"

#include "core/SystemHelpers.h"
#include "platform/fw/App.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "ui/CalculatorDialog.h"
#include "ui/ClipboardRows.h"

#include <QKeyEvent>

#include <exception>

ItemCommandTarget::ItemCommandTarget()
{
    MapSharedCommands();
}

ItemCommandTarget::~ItemCommandTarget() = default;

void ItemCommandTarget::MapSharedCommands()
{
    MapCommand(ID_ITEM_NEW, [this] { OnNew(); });
    MapCommand(ID_ITEM_OPEN, [this] { OnOpen(); });
    MapCommand(ID_ITEM_MODIFY, [this] { OnModify(); });
    MapCommand(ID_ITEM_DELETE, [this] { OnDelete(); });
    MapCommand(fw::ID_EDIT_CUT, [this] { Cut(); });
    MapCommand(fw::ID_EDIT_COPY, [this] { Copy(); });
    MapCommand(fw::ID_EDIT_PASTE, [this] { OnPaste(); });
    // There is no help system to call.
    MapCommand(fw::ID_HELP, [] {});
    MapCommand(ID_CALCULATOR, [this] { OnCalculator(); });
}

bool ItemCommandTarget::OnCmdMsg(int id, fw::CmdKind kind, fw::CmdUI* ui)
{
    // A mapped update handler has the first say; otherwise IsCommandEnabled decides, and ui must
    // then be valid. A Run is not tested for being enabled here, which is why RunKeyCommand does
    // so beforehand.
    if (kind == fw::CmdKind::Update) {
        if (!HandleOwnCommand(id, kind, ui)) {
            ui->Enable(IsCommandEnabled(id));
        }
        return true;
    }
    return HandleOwnCommand(id, kind, ui);
}

bool ItemCommandTarget::CanOpenPasteSource() const
{
    return IsOpenablePasteSource(m_pasteSourcePath, m_dataFilePath);
}

QString ItemCommandTarget::PasteSourceRefusal() const
{
    // The leading :: is needed because this method hides the free function of the same name.
    return ::PasteSourceRefusal(m_pasteSourcePath, m_dataFilePath);
}

bool ItemCommandTarget::IsSharedCommandEnabled(int id) const
{
    switch (id) {
    case ID_ITEM_OPEN:
    case ID_ITEM_MODIFY:
    case ID_ITEM_DELETE:
    case fw::ID_EDIT_COPY:
    case fw::ID_EDIT_CUT:
        return HasSelectedItem();
    case fw::ID_EDIT_PASTE:
        return IsClipboardFormatAvailable(m_clipboardFormat);
    default:
        // Commands not listed above count as enabled, so a subclass restricts them through
        // AllowCommand.
        return true;
    }
}

bool ItemCommandTarget::IsCommandEnabled(int id) const
{
    return IsSharedCommandEnabled(id) && AllowCommand(id);
}

bool ItemCommandTarget::AllowCommand(int) const
{
    return true;
}

int ItemCommandTarget::GetClipboardFormat() const
{
    // Takes effect through ReadClipboardSettings, which keeps a copy; a different answer later is
    // not noticed until that runs again.
    return 512;
}

QString ItemCommandTarget::GetDataFilePath() const
{
    return QString();
}

void ItemCommandTarget::PrepareContextMenu(fw::Menu&)
{
}

void ItemCommandTarget::OnNew()
{
}

void ItemCommandTarget::OnOpen()
{
}

void ItemCommandTarget::OnModify()
{
}

void ItemCommandTarget::OnDelete()
{
}

void ItemCommandTarget::Cut()
{
    CopyItems(true);
}

void ItemCommandTarget::Copy()
{
    CopyItems(false);
}

void ItemCommandTarget::OnPaste()
{
}

void ItemCommandTarget::OnCalculator()
{
    CalculatorDialog calculator(false, QString(), nullptr);
    calculator.DoModal();
}

void ItemCommandTarget::ReadClipboardSettings()
{
    m_clipboardFormat = GetClipboardFormat();
    m_dataFilePath = GetDataFilePath();
}

bool ItemCommandTarget::TakeRows(QStringList& rows, bool& cut)
{
    return TakeClipboardRows(m_clipboardFormat, rows, cut, m_pasteSourcePath);
}

void ItemCommandTarget::PutRows(bool cut, const QStringList& rows) const
{
    PutClipboardRows(m_clipboardFormat, cut, m_dataFilePath, rows);
}

// Returns 0 when the key means nothing here. The flag always is set for F12 alone and lets the
// calculator skip the enabled test.
int ItemCommandTarget::SharedKeyCommand(const QKeyEvent& event, bool& always)
{
    const Qt::KeyboardModifiers mods = event.modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    always = false;
    switch (event.key()) {
    case Qt::Key_C: return ctrl ? fw::ID_EDIT_COPY : 0;
    case Qt::Key_X: return ctrl ? fw::ID_EDIT_CUT : 0;
    case Qt::Key_V: return ctrl ? fw::ID_EDIT_PASTE : 0;
    case Qt::Key_M: return ctrl ? ID_ITEM_MODIFY : 0;
    case Qt::Key_N: return ctrl ? ID_ITEM_NEW : 0;
    case Qt::Key_O: return ctrl ? ID_ITEM_OPEN : 0;
    // Shift+Delete cuts and Delete without Shift deletes.
    case Qt::Key_Delete: return shift ? int(fw::ID_EDIT_CUT) : int(ID_ITEM_DELETE);
    case Qt::Key_Home:
        // Shift is tested first, so Ctrl+Shift+Home pastes while Ctrl+Home copies.
        if (shift) {
            return fw::ID_EDIT_PASTE;
        }
        return ctrl ? fw::ID_EDIT_COPY : 0;
    case Qt::Key_F12:
        always = true;
        return ID_CALCULATOR;
    default:
        return 0;
    }
}

void ItemCommandTarget::RunKeyCommand(int id, bool always)
{
    if (id == 0 || !(always || IsCommandEnabled(id))) {
        return;
    }
    // The application can veto any key command, even one marked always; without an application
    // object there is no veto.
    if (const fw::App* app = fw::App::Instance(); app && !app->CommandMayRun(id)) {
        return;
    }
    try {
        // Through the command entry, so that a subclass sees keys as it sees menus.
        OnCmdMsg(id, fw::CmdKind::Run, nullptr);
    } catch (const std::exception& e) {
        // Reported here because exceptions must not travel out through Qt's event handling.
        fw::ReportException(e);
    }
}

void ItemCommandTarget::ShowContextMenu(int menuResource, QPoint globalPos)
{
    fw::MenuPtr menu = fw::Menu::Load(menuResource);
    fw::MenuPtr popup = menu ? menu->GetSubMenu(0) : nullptr;
    if (!popup) {
        return;
    }
    // Subclasses trim the popup before it is shown, as FormAreaList does by removing commands.
    PrepareContextMenu(*popup);
    fw::TrackPopupMenu(*popup, globalPos, this);
}
