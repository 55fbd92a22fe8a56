#pragma once
// The template list of the entry-template dialog (control 1013): number,
// name and fetch flag of every template. New, modify, delete and paste
// (templates of another data file with their lines) need the maintenance
// right; in pick use Open chooses the template.
#include "ui/CLxListCtrl.h"
#include "vouchers/TemplateDirRecord.h"

#include <functional>

class CDaoDatabase;

class TemplateDirList : public CLxListCtrl {
    Q_OBJECT
public:
    static constexpr int kClipboardFormat = 524;

    explicit TemplateDirList(CDaoDatabase* db, QWidget* parent = nullptr);
    ~TemplateDirList() override;

    void SetupColumns();
    // Every template again, nothing selected.
    void Reload();
    const TemplateDirArray& Templates() const { return m_templates; }
    // The row of the number selected alone; -1 when no row has it.
    int SelectNumber(const QString& number);

    bool AllowCommand(int id) const override;
    void PrepareContextMenu(fw::Menu& popup) override;
    int GetClipboardFormat() const override;
    QString GetDataFilePath() const override;
    void GetIconIds(QList<int>& ids) const override;
    void OnNew() override;
    void OnOpen() override;
    void OnModify() override;
    void OnDelete() override;
    void OnPaste() override;

    bool m_maintain = false; // the operator may change templates
    bool m_pick = false;     // the dialog chooses a template
    // Pick use: Open hands the chosen template to the dialog.
    std::function<void()> m_onPick;

Q_SIGNALS:
    void ListChanged();

private:
    void SelectRow(int item);

    CDaoDatabase* m_db;
    TemplateDirRecord m_current;
    TemplateDirArray m_templates;
};
