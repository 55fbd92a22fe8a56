#pragma once
// "年末转账" (dialog 809): the table groups the modules offer, marked when
// they already hold data in the open year, carried from the nearest earlier
// year file into the open one by the modules' copy steps. "结转(&S)" runs the
// chosen groups and keeps the dialog open; it may run any number of times.
#include "ui/CLxListCtrl.h"
#include "ui/PlacementDialog.h"

#include <QList>
#include <QStringList>

#include <memory>

class CDaoDatabase;
class COperEnv;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class YearEndTransferDialog;

// The groups: "结转" in place of "打开", no editing commands.
class TransferGroupList : public CLxListCtrl {
    Q_OBJECT
public:
    explicit TransferGroupList(YearEndTransferDialog* owner, QWidget* parent = nullptr);

    void PrepareContextMenu(fw::Menu& popup) override;
    bool AllowCommand(int id) const override;
    void GetIconIds(QList<int>& ids) const override;
    void OnOpen() override;

private:
    YearEndTransferDialog* m_owner;
};

class YearEndTransferDialog : public PlacementDialog {
    Q_OBJECT
public:
    enum : int {
        IDC_ARROW = 1062,
        IDC_UNIT = 1089,
        IDC_SOURCE_YEAR = 1090,
        IDC_OPEN_YEAR = 1091,
        IDC_STATUS = 1092,
        IDC_GROUPS = 1093,
        IDC_PROGRESS = 1101,
    };

    // Looks for the source at once: the nearest earlier year file of the
    // session's folder within ten years that the open check accepts.
    explicit YearEndTransferDialog(COperEnv& session, QWidget* parent = nullptr);
    ~YearEndTransferDialog() override;

    // Without a source only the message "无最近十年内的年度数据文件，无法结转!"
    // appears and no dialog (IDCANCEL).
    int DoModal();

    const QString& SourcePath() const { return m_sourcePath; }
    TransferGroupList* Groups() const { return m_list; }
    // The group codes in list order.
    const QList<int>& GroupCodes() const { return m_codes; }
    // The picture of each row: 0 every table of the group is empty in the
    // open year, 1 one holds a row.
    const QList<int>& RowImages() const { return m_images; }

    bool OnInitDialog() override;
    // "结转(&S)" (the OK button) runs the transfer and keeps the dialog open.
    bool ValidateOK() override;
    void OnTransfer();

private:
    void FillList();

    QString m_sourcePath;
    QString m_sourceYear;
    QString m_unitName;
    int m_year = 0;
    std::unique_ptr<CDaoDatabase> m_source;
    QList<int> m_codes;
    QStringList m_names;
    QStringList m_tables;
    QList<int> m_images;

    TransferGroupList* m_list = nullptr;
    QLabel* m_arrow = nullptr;
    QLabel* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_transfer = nullptr;
    QTimer* m_timer = nullptr;
};
