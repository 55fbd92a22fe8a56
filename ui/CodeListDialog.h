#pragma once
// The dialog base for browsing and maintaining a hierarchical code table
// level by level: one list shows the children of the current level; the user
// goes down (forward) and up (back), adds, modifies and deletes codes, copies,
// cuts and pastes codes with their subtrees (also from another year file),
// and in the choosing modes closes on the chosen code. The subclass knows the
// table and answers the base's questions through the hooks; the base owns the
// navigation, the selection rules, the clipboard round trip and the messages.
//
// The caller sets the current level to the code to select at the start (or
// leaves it empty), runs DoModal, and reads the current level after IDOK.
#include "ui/CLxDlg.h"
#include "ui/CLxListCtrl.h"

#include <QList>
#include <QString>
#include <QStringList>

class CDaoDatabase;
class CodeListDialog;

// The list of a code list dialog: its hooks are the dialog's, and commands
// from its menu and keys pass the dialog's veto.
class CodeListCtrl : public CLxListCtrl {
    Q_OBJECT
public:
    explicit CodeListCtrl(CodeListDialog* dialog);
    ~CodeListCtrl() override;

    bool OnCmdMsg(int id, fw::CmdKind kind, fw::CmdUI* ui) override;
    void CopyItems(bool cut) override;
    int PasteItems(QStringList& rows, bool& cut) override;
    // Back, forward and a separator before cut, then the dialog's changes.
    void PrepareContextMenu(fw::Menu& popup) override;
    // The list's own conditions, then the dialog's EnableCommand.
    bool AllowCommand(int id) const override;
    int GetClipboardFormat() const override;
    // The dialog's database file, "" without one.
    QString GetDataFilePath() const override;
    int GetColumnFormat(int column) const override;
    void GetIconIds(QList<int>& ids) const override;
    void OnNew() override;
    void OnOpen() override;
    void OnModify() override;
    void OnDelete() override;
    void OnPaste() override;
    void OnBack() override;
    void OnForward() override;
    void Cut() override;
    void Copy() override;

    // The list control's own copy and paste, for the dialog's defaults.
    void BaseCopyItems(bool cut) { CLxListCtrl::CopyItems(cut); }
    int BasePasteItems(QStringList& rows, bool& cut) { return CLxListCtrl::PasteItems(rows, cut); }

private:
    CodeListDialog* m_dialog;
};

class CodeListDialog : public CLxDlg {
    Q_OBJECT
public:
    enum SelectionMode { Browse = 0, ChooseLowest = 1, ChooseAny = 2 };

    CodeListDialog(int dialogId, int listId, CDaoDatabase* db, int selectionMode, QWidget* parent = nullptr);
    ~CodeListDialog() override;

    bool OnInitDialog() override;
    // The list's open (when allowed); the dialog closes only when it chooses.
    void OnOK() override;

    CodeListCtrl& CodeList() const { return *m_list; }
    CDaoDatabase* Database() const { return m_db; }
    int ListId() const { return m_listId; }
    int SelectionModeValue() const { return m_selectionMode; }
    const QString& CurrentLevel() const { return m_currentLevel; }
    void SetCurrentLevel(const QString& code) { m_currentLevel = code; }
    const QString& LevelSeparator() const { return m_levelSeparator; }

    // ---- hooks (defaults in brackets) ---------------------------------------
    // Veto on commands from menus and keys, cut, copy, paste, double-click and OK [TRUE].
    bool AllowCommand(int id) override;
    // Inserts the columns [nothing].
    virtual void SetupList();
    // Fills the list with the children of the current level [nothing].
    virtual void LoadLevel();
    // Changes the list's context menu [nothing].
    void PrepareContextMenu(fw::Menu& popup) override;
    // The last enabling condition of the list's commands [TRUE].
    virtual bool EnableCommand(int id);
    virtual void GetIconIds(QList<int>& ids) const;
    virtual int GetColumnFormat(int column) const;
    virtual int GetClipboardFormat() const;
    // Closes the dialog with IDOK without asking ValidateOK.
    virtual void AcceptSelection();
    virtual bool CodeExists(const QString& code);
    // Whether data refer to the code [TRUE].
    virtual bool IsReferenced(const QString& code);
    virtual bool IsLowestLevel(const QString& code);
    // Whether one may go below the code [TRUE].
    virtual bool HasLowerLevel(const QString& code);
    // [the text before the last "-"]
    virtual QString GetParentCode(const QString& code);
    // The subclass's edit dialog for a new code (the selected code or "" on
    // entry, the new code on return) or for the given one; TRUE when saved [FALSE].
    virtual bool EditItem(QString& code, bool isNew);
    // What the question before deleting the codes adds after "真的要删除吗？"
    // (what deleting them does besides) [""].
    virtual QString DeleteQuestionNote(const QStringList& codes);
    // Asks and checks before one code is deleted; shows its own reason [FALSE].
    virtual bool CanDelete(const QString& code);
    virtual void DeleteItem(const QString& code);
    // Not called by the base [FALSE].
    virtual bool SubclassHook(int what, QStringList& texts);
    // Copies or moves one code to the target code (which it may change);
    // TRUE when done [FALSE].
    virtual bool PasteItem(CDaoDatabase* sourceDb, const QString& code, QString& targetCode, bool cut);
    // Whether a move onto or below the code itself is refused [TRUE].
    virtual bool CheckMoveTarget();
    virtual void CopyItems(bool cut);
    virtual int PasteItems(QStringList& rows, bool& cut);
    virtual void BeforeInit();
    virtual void AfterInit();

protected:
    void DoDataExchange(bool save) override;

    // The list's commands.
    void OpenSelected();
    void GoForward();
    void GoBack();
    void NewItems();
    void ModifySelected();
    void DeleteSelected();
    void PasteCodes();
    friend class CodeListCtrl;

    // The level reloaded from empty.
    void ReloadLevel();
    // Item 0 scrolled into view, selected and focused.
    void SelectFirstItem();
    QString SelectedCode() const;

    int m_dialogId;
    int m_listId;
    CodeListCtrl* m_list = nullptr;
    CDaoDatabase* m_db;
    CDaoDatabase* m_dbAtStart;
    int m_selectionMode;
    QString m_currentLevel;
    QString m_levelSeparator = QStringLiteral("-");
    QString m_fieldSeparator = QString(QChar(0x19));
};
