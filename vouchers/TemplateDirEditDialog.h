#pragma once
// Adds an entry template or changes its number, name and fetch flag
// (dialog 874). OK means the template was written; Record() holds it.
#include "ui/CLxDlg.h"
#include "vouchers/TemplateDirRecord.h"

class CDaoDatabase;
class CFilterEdit;
class QComboBox;

class TemplateDirEditDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int { IDD = 874, IDC_TEMPLATE_NUMBER = 1028, IDC_TEMPLATE_NAME = 1029, IDC_TEMPLATE_FLAG = 1035 };
    static constexpr int kMostNumber = 999;

    TemplateDirEditDialog(CDaoDatabase* db, const TemplateDirRecord& record, bool isNew, QWidget* parent = nullptr);
    ~TemplateDirEditDialog() override;

    bool OnInitDialog() override;
    bool ValidateOK() override;
    const TemplateDirRecord& Record() const { return m_record; }

protected:
    void DoDataExchange(bool save) override;

private:
    CDaoDatabase* m_db;
    TemplateDirRecord m_record;
    bool m_isNew;
    QString m_former;
    QString m_number;
    QString m_name;
    CFilterEdit* m_numberEdit = nullptr;
    CFilterEdit* m_nameEdit = nullptr;
    QComboBox* m_flag = nullptr;
};
