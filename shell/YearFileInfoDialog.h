#pragma once
// "年度文件信息" (dialog 816): the unit's identity in the open year file,
// the operation-log switch of the installation and the automatic-backup
// settings of the user. OK writes all three.
#include "ui/CLxDlg.h"

class CFilterEdit;
class COperEnv;
class QComboBox;
class QPushButton;
class QRadioButton;

class YearFileInfoDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int {
        IDC_LOG_ON = 1067,
        IDC_LOG_OFF = 1068,
        IDC_BACKUP_AUTO = 1069,
        IDC_BACKUP_MANUAL = 1070,
        IDC_BACKUP_FOLDER = 1097,
        IDC_BROWSE_FOLDER = 1099,
        IDC_UNIT_NAME = 1105,
        IDC_INTERVAL = 1113,
        IDC_FILE_PATH = 1147,
        IDC_YEAR = 1148,
        IDC_SUPERVISOR = 1150,
        IDC_IDENT_CODE = 1151,
        IDC_REPRESENTATIVE = 1152,
    };

    explicit YearFileInfoDialog(COperEnv& session, QWidget* parent = nullptr);
    ~YearFileInfoDialog() override;

    bool OnInitDialog() override;
    // Refuses an empty unit name, legal representative or supervisor.
    bool ValidateOK() override;

protected:
    void DoDataExchange(bool save) override;

private:
    void UpdateBackupControls();
    void OnBrowseFolder();

    COperEnv& m_session;
    QString m_filePath;
    QString m_year;
    QString m_unitName;
    QString m_representative;
    QString m_supervisor;
    QString m_identCode;
    QString m_backupFolder;

    CFilterEdit* m_unitEdit = nullptr;
    CFilterEdit* m_representativeEdit = nullptr;
    CFilterEdit* m_supervisorEdit = nullptr;
    CFilterEdit* m_identEdit = nullptr;
    CFilterEdit* m_folderEdit = nullptr;
    QRadioButton* m_logOn = nullptr;
    QRadioButton* m_logOff = nullptr;
    QRadioButton* m_backupAuto = nullptr;
    QRadioButton* m_backupManual = nullptr;
    QComboBox* m_interval = nullptr;
    QPushButton* m_browse = nullptr;
};
