#pragma once
// The list of voucher categories in the category dialog (control 1009):
// code and name of every category, in code order. New, modify, delete,
// copy and paste (also from another year file) act on CERCLS; a category
// that vouchers use is never deleted.
#include "ledger/CodeNamePair.h"
#include "ui/RecordList.h"

class ModuleHost;

class VoucherCategoryList : public RecordList<CodeNamePair> {
    Q_OBJECT
public:
    static constexpr int kClipboardFormat = 522;

    // holders: the modules that keep rows of vouchers, for the edits.
    VoucherCategoryList(CDaoDatabase* db, ModuleHost* holders, QWidget* parent = nullptr);
    ~VoucherCategoryList() override;

    // Open and modify need exactly one selected row.
    bool AllowCommand(int id) const override;
    // Categories are not cut: that entry goes.
    void PrepareContextMenu(fw::Menu& popup) override;
    // Categories copied in another year file, with their names there.
    void OnPaste() override;

protected:
    void ReadRows(QList<CodeNamePair>& rows) override;
    QStringList RowTexts(const CodeNamePair& row) const override;
    QString RowKey(const CodeNamePair& row) const override;
    std::optional<CodeNamePair> EditRow(const CodeNamePair& from, bool isNew) override;
    // The selected categories no voucher uses go; the others are named.
    int DeleteRows(const QList<int>& items) override;

private:
    ModuleHost* m_holders;
};
