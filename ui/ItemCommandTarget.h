#pragma once
// The command set that the list and tree controls share: new, open, modify,
// delete, cut, copy, paste, help and the calculator, mapped once to the hooks
// of the same names, with the enabling rule and the keys common to both, the
// clipboard format and data file the rows travel with, and the context menu
// enabled by the control's own rule. Each control adds its own commands,
// keys and conditions.
#include "platform/fw/CmdTarget.h"

#include <QPoint>
#include <QString>
#include <QStringList>

class QKeyEvent;

namespace fw {
class Menu;
}

class ItemCommandTarget : public fw::CmdTarget {
public:
    ~ItemCommandTarget() override;

    // Every command's state is IsCommandEnabled unless a subclass maps an
    // update handler of its own.
    bool OnCmdMsg(int id, fw::CmdKind kind, fw::CmdUI* ui) override;

    int ClipboardFormat() const { return m_clipboardFormat; }
    const QString& DataFilePath() const { return m_dataFilePath; }
    const QString& PasteSourcePath() const { return m_pasteSourcePath; }
    // Whether the data file of the last paste may be opened (see
    // IsOpenablePasteSource); a subclass asks before it opens that file.
    bool CanOpenPasteSource() const;
    // Why that file may not be opened, "" when it may.
    QString PasteSourceRefusal() const;
    // The rows pasted last are read from PasteSourceDatabase
    // (ui/ClipboardRows.h) of PasteSourcePath.

    // The hooks, with the shared behaviour as default.
    // Open, modify, delete, copy and cut need a selected item, paste rows of
    // the control's clipboard format on the clipboard; then AllowCommand.
    virtual bool IsCommandEnabled(int id) const;
    virtual bool AllowCommand(int id) const;
    virtual int GetClipboardFormat() const;
    virtual QString GetDataFilePath() const;
    virtual void PrepareContextMenu(fw::Menu& popup);
    // The control's rows (a list's selected items, a tree's item path) on
    // the clipboard with the copy or cut word and the data file.
    virtual void CopyItems(bool cut) = 0;
    virtual void OnNew();
    virtual void OnOpen();
    virtual void OnModify();
    virtual void OnDelete();
    virtual void Cut();
    virtual void Copy();
    virtual void OnPaste();
    // The calculator dialog, modal, with an empty expression and sending off.
    virtual void OnCalculator();

protected:
    ItemCommandTarget();

    // Whether an item is selected, which the item commands need.
    virtual bool HasSelectedItem() const = 0;
    // The shared rule alone, before AllowCommand.
    bool IsSharedCommandEnabled(int id) const;
    // Stores GetClipboardFormat and GetDataFilePath.
    void ReadClipboardSettings();
    // Rows of the control's format from the clipboard (see TakeClipboardRows);
    // remembers their data file as the paste source.
    bool TakeRows(QStringList& rows, bool& cut);
    void PutRows(bool cut, const QStringList& rows) const;

    // The command of a key in the shared key map, 0 for none; always is set
    // for a key that runs its command whatever the enabling rule says (F12).
    static int SharedKeyCommand(const QKeyEvent& event, bool& always);
    // Runs the command through OnCmdMsg, as a menu does, when the enabling
    // rule allows it or always is set; an error that escapes is shown.
    void RunKeyCommand(int id, bool always);
    // The context menu of the resource at a screen point: PrepareContextMenu,
    // then tracked with its items enabled by this control's rule.
    void ShowContextMenu(int menuResource, QPoint globalPos);

private:
    void MapSharedCommands();

    int m_clipboardFormat = 512;
    QString m_dataFilePath;
    QString m_pasteSourcePath;
};
