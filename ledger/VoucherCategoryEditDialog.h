#pragma once
// Adds a voucher category or changes its code and name (dialog 876). A new
// code of an existing category renumbers its vouchers. OK means the
// category was written; Category() then holds it as saved.
#include "ledger/CodeNamePair.h"
#include "ui/CLxDlg.h"

class CDaoDatabase;
class ModuleHost;
class CFilterEdit;
class QPushButton;

class VoucherCategoryEditDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int { IDD = 876, IDC_CATEGORY_SAVE = 1010, IDC_CATEGORY_CODE = 1011, IDC_CATEGORY_NAME = 1012 };
    // Names keep to 20 bytes.
    static constexpr int kNameBytes = 20;

    // holders: the modules that keep rows of vouchers, which follow a new code.
    VoucherCategoryEditDialog(CDaoDatabase* db, ModuleHost* holders, const CodeNamePair& category, bool isNew,
                              QWidget* parent = nullptr);
    ~VoucherCategoryEditDialog() override;

    bool OnInitDialog() override;
    bool ValidateOK() override;

    const CodeNamePair& Category() const { return m_category; }
    // The length every code must have: that of the longest code once
    // vouchers exist, or once there is more than one category (or one and
    // another is added); else 2, any length up to it.
    int RequiredCodeLength() const;

protected:
    void DoDataExchange(bool save) override;

private:
    void UpdateSaveButton();
    // A warning, with the focus on the control.
    void Warn(const QString& text, QWidget* control);

    CDaoDatabase* m_db;
    ModuleHost* m_holders;
    CodeNamePair m_category;
    bool m_isNew;
    QString m_oldCode;
    QString m_code;
    QString m_name;
    int m_codeLength = 2;
    CFilterEdit* m_codeEdit = nullptr;
    CFilterEdit* m_nameEdit = nullptr;
    QPushButton* m_save = nullptr;
};
