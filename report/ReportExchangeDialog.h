#pragma once
// Dialog 794: exports chosen reports and sub-tables of the year file into a
// report data file (mode 0), or loads the tables of such a file into the
// year file under the targets the user sets (mode 1). OK runs the export
// or the load and keeps the dialog open; "&X.关闭" closes it.
#include "report/ReportExchange.h"
#include "ui/CLxDlg.h"

#include <QString>

class CBbDataType;
class CBbExChangeTree;
class CDaoDatabase;
class CFilterEdit;
class QLineEdit;
class ReportExchangeList;

class ReportExchangeDialog : public CLxDlg {
    Q_OBJECT
public:
    // yearDb nullptr: the session's; the module answers it, the rights and
    // the unit's name.
    ReportExchangeDialog(int mode, CDaoDatabase* yearDb, const CBbDataType& module, QWidget* parent = nullptr);
    ~ReportExchangeDialog() override;

    bool OnInitDialog() override;
    // Runs the export or the load; always false, so the dialog stays open.
    bool ValidateOK() override;
    void OnCancel() override;

    // Button "&B": the file dialog; load mode opens the chosen file.
    void OnBrowse();
    bool ExportReports();
    bool OpenExchangeFile(const QString& path);
    bool LoadReports();

    CBbExChangeTree* Tree() const { return m_tree; }
    ReportExchangeList* List() const { return m_list; }
    ReportExchange& Exchange() { return m_exchange; }

    QString sExchangeFile;
    QString sReportingUnit;
    const int nExchangeMode;

private:
    void OnUnitEdited();
    void OnListSelection();
    void OnTreeSelection();
    void OnTargetsChanged(const QString& key);
    bool HasModeRight() const;

    const CBbDataType& m_module;
    CDaoDatabase* m_yearDb;
    ReportExchange m_exchange;
    QLineEdit* m_fileEdit = nullptr;
    CFilterEdit* m_unitEdit = nullptr;
    CBbExChangeTree* m_tree = nullptr;
    ReportExchangeList* m_list = nullptr;
    bool m_syncing = false;
};
