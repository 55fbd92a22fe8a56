#pragma once
// The voucher category dialog (875, "设置凭证类别..."): the list of all
// categories with new, modify, delete and close. It does not open when the
// year file has vouchers but no category, since numbers already given would
// not follow one.
#include "ui/CLxDlg.h"

class CDaoDatabase;
class ModuleHost;
class QPushButton;
class VoucherCategoryList;

class VoucherCategoryDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int {
        IDD = 875,
        IDC_CATEGORY_NEW = 1006,
        IDC_CATEGORY_MODIFY = 1007,
        IDC_CATEGORY_DELETE = 1008,
        IDC_CATEGORY_LIST = 1009,
    };

    // holders: the modules that keep rows of vouchers, as the opener hands them.
    VoucherCategoryDialog(CDaoDatabase* db, ModuleHost* holders, QWidget* parent = nullptr);
    ~VoucherCategoryDialog() override;

    bool OnInitDialog() override;
    VoucherCategoryList* List() const { return m_list; }

private:
    // Modify for exactly one selected category, delete for any.
    void UpdateButtons();

    CDaoDatabase* m_db;
    VoucherCategoryList* m_list = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_modify = nullptr;
    QPushButton* m_delete = nullptr;
};
