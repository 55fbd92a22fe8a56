#pragma once
// Dialog 962: exports the unit's item totals into a unit data file
// ("报出多维子目数据") or loads such files ("载入多维子目数据"). The file is
// chosen through the system's file chooser; below it the panel shows the
// month, the export time and operator, the two kinds of rows to include,
// the file's unit and, when loading, the unit code it is loaded under.
// The folder and the two flags are remembered per mode in the
// installation settings (SysCsTab 9152, CsN = mode * 100 + n).
#include "ui/CLxDlg.h"

#include <QStringList>

class CDaoDatabase;
class CFilterEdit;
class UnitExchangeHooks;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class CCkDataFileDlg : public CLxDlg {
    Q_OBJECT
public:
    enum : int {
        IDD = 962,
        IDC_MONTH = 1001,
        IDC_IDENT = 1003,
        IDC_UNIT_NAME = 1004,
        IDC_UNIT_CODE = 1005,
        IDC_LOAD_UNIT_NAME = 1006,
        IDC_OWN_ROWS = 1062,
        IDC_LOADED_ROWS = 1063,
        IDC_UNIT_LABEL = 1109,
        IDC_EXPORT_TIME = 1136,
        IDC_OPERATOR = 1137,
        IDC_FILE = 1140,
        IDC_BROWSE = 1141,
    };
    enum Mode { kExport = 0, kLoad = 1 };
    static constexpr int kSettingsCode = 9152;

    // fileName: the proposed name of an export ("" when loading);
    // settingsDb: the installation settings that remember the folder and
    // the flags (none: nothing is remembered); hooks: the module whose
    // files are exchanged.
    CCkDataFileDlg(int mode, const QString& fileName, CDaoDatabase* yearDb, CDaoDatabase* settingsDb,
                   UnitExchangeHooks& hooks, QWidget* parent = nullptr);
    ~CCkDataFileDlg() override;

    bool OnInitDialog() override;
    // Runs the export (the dialog closes) or the load (it stays open).
    bool ValidateOK() override;

    // The chooser; a chosen file of the load shows its header.
    void OnBrowse();
    // A file named for the load: its header into the panel, its
    // identification code proposed as the unit code.
    void OnFileNameChange(const QString& path);
    void OnUnitCodeChange();
    void OnFlagClicked(int id);

    QString Path() const;
    QString Month() const;
    const QStringList& Header() const { return m_header; }

private:
    void RememberSettings();

    const int m_mode;
    CDaoDatabase* m_yearDb;
    CDaoDatabase* m_settingsDb;
    UnitExchangeHooks& m_hooks;
    QString m_description;
    QString m_extension;
    QStringList m_header;
    QLineEdit* m_file = nullptr;
    QComboBox* m_month = nullptr;
    QLabel* m_time = nullptr;
    QLabel* m_operator = nullptr;
    QCheckBox* m_own = nullptr;
    QCheckBox* m_loaded = nullptr;
    QLineEdit* m_ident = nullptr;
    QLineEdit* m_unitName = nullptr;
    CFilterEdit* m_unitCode = nullptr;
    QLineEdit* m_loadUnitName = nullptr;
};
