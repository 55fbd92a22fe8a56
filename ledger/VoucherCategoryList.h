#pragma once
// The list of voucher categories in the category dialog (control 1009):
// code and name of every category, in code order. New, modify, delete,
// copy and paste (also from another year file) act on CERCLS; a category
// that vouchers use is never deleted.
#include "ledger/CodeNamePair.h"
#include "ui/CLxListCtrl.h"

class CDaoDatabase;

class VoucherCategoryList : public CLxListCtrl {
    Q_OBJECT
public:
    static constexpr int kClipboardFormat = 522;

    explicit VoucherCategoryList(CDaoDatabase* db, QWidget* parent = nullptr);
    ~VoucherCategoryList() override;

    // Columns "类别字" and "类别名称"; called once after Init.
    void SetupColumns();
    // Every category again, nothing selected.
    void Reload();
    const CodeNamePairArray& Categories() const { return m_categories; }
    // The row of the code selected alone; -1 when no row has it.
    int SelectCode(const QString& code);

    // Open and modify need exactly one selected row.
    bool AllowCommand(int id) const override;
    // Categories are not cut: that entry goes.
    void PrepareContextMenu(fw::Menu& popup) override;
    int GetClipboardFormat() const override;
    QString GetDataFilePath() const override;
    void GetIconIds(QList<int>& ids) const override;
    // Adds categories one after another until the edit dialog is cancelled.
    void OnNew() override;
    void OnOpen() override;
    void OnModify() override;
    // Asks first; deletes the selected categories no voucher uses and names
    // the others.
    void OnDelete() override;
    // Categories copied in another year file, with their names there.
    void OnPaste() override;

Q_SIGNALS:
    // The rows or their selection changed through a command.
    void ListChanged();

private:
    void SelectRow(int item);

    CDaoDatabase* m_db;
    CodeNamePair m_current;
    CodeNamePairArray m_categories;
};
