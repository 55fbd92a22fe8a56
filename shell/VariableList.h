#pragma once
// The list of the variable table: the rows of a working set of formula
// variables, edited through the variable dialog, copied and pasted between
// tables (clipboard format 523), and refilled with the module's defaults.
// The database is never touched; saving the set is the caller's business.
#include "core/VarSet.h"
#include "ui/CLxListCtrl.h"

#include <functional>

class VariableDialog;

class ModuleHost;

class VariableList : public CLxListCtrl {
    Q_OBJECT
public:
    enum : int { kClipboardFormat = 523 };

    explicit VariableList(QWidget* parent = nullptr);
    ~VariableList() override;

    // Shows the set's rows.
    void SetVariables(const VarSet& set);
    const VarSet& Variables() const { return m_set; }
    // Rebuilds the rows from the working set.
    void FillRows();
    // Told after every change of the rows or of the selection.
    void SetChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }

    void OnNew() override;
    void OnModify() override;
    void OnDelete() override;
    void CopyItems(bool cut) override;
    void OnPaste() override;
    void SelectAll() override;
    // "取默认值": the set emptied and filled with its module's defaults.
    void OnLoadDefaults();
    // The modules that answer a module's default variables, as the table's
    // opener hands them (none: a module's set has no defaults).
    void SetModules(ModuleHost* modules) { m_modules = modules; }

    bool IsCommandEnabled(int id) const override;
    int GetClipboardFormat() const override;
    QString GetDataFilePath() const override;
    void GetIconIds(QList<int>& ids) const override;
    void PrepareContextMenu(fw::Menu& popup) override;

private:
    ModuleHost* m_modules = nullptr;
    // The dialog's fields from a variable; its names are the working set's.
    void Preset(VariableDialog& dialog, const VarItem& item) const;
    // Selects, focuses and shows one row, and tells the owner.
    void ShowRow(int item);
    void Changed();

    VarSet m_set;
    VarItem m_pasteItem;
    std::function<void()> m_changed;
};
