#pragma once
// The report module descriptor: module 3, the second tab.
#include "report/CLxbbDocTemplate.h"
#include "shell/CLxDataType.h"

#include <QString>

// The report module's number among the modules.
constexpr int kReportModuleNumber = 3;

class CDaoDatabase;
class CLxbbDoc;

class CBbDataType : public CLxDataType {
public:
    // dataFileExt: the configuration's code, its year files' extension. The
    // report documents open in the windows given: the editor's, which the
    // application object hands in (none: the template opens no window).
    explicit CBbDataType(const QString& dataFileExt, ReportWindows windows = {});
    ~CBbDataType() override;

    void RegisterTemplates() override;
    // The report tree in the template box.
    bool CreateModuleWindow(QWidget* templateBox) override;
    // Refills the report tree.
    void RefreshModuleWindow() override;
    // Creates the report tables of a new year file, or brings an older one
    // to multi-level sub-tables and negated counts; each step is one
    // transaction, and a file opened twice is left as it was.
    void UpgradeData(CDaoDatabase* db, const UserTalk& talk) override;
    QList<TableDeclaration> DeclaredTables() const override;
    void GetRights(QStringList& codes, QStringList& names) override;
    void GetCopyableTables(QList<int>& codes, QStringList& names, QStringList& tables) override;
    // The report layouts and catalogue (group 0, item 0), all or none; rows
    // whose keys the target holds already stay as they are, so a second run
    // adds nothing. The reports' figures (bbInfo6) stay behind.
    bool CopyDataStep(int kind, int item, CDaoDatabase* source, CDaoDatabase* destination, QWidget* progress,
                      const UserTalk& talk) override;
    // bbxh dir dirt dirn bbna row col vert horz char sum count get page totalpage.
    int CallFormulaFunction(CCaculate* calculator, QString name, QString arguments, QString* result,
                            int* type) override;
    // The reports formulas refer to, read from their files or year files.
    bool ReadFormulaReport(const QString& reference, int& rows, int& columns, QStringList& cells,
                           UserMessage* why) override;
    // The module's default variables; "#dw" and "#dwa" only for a year file
    // with department budgets (table BmYs).
    void RegisterVariables(VarSet& set) override;
    // A new report of the year file.
    void OpenNew() override;

    // Opens a report through the first report template: a report of the
    // year file by number (-1 a new one), or a report file by path. nullptr
    // when nothing opened; the user has been told why.
    static CLxbbDoc* OpenReportDocument(const QString& path, bool inYearFile, int number, const QString& subTable,
                                        bool readOnly);
    // The open dialog of report files; every chosen file opens in turn.
    static void OpenReportFileDialog();

    // What the report windows, dialogs and documents take of the session,
    // asked when they need it (a login changes it under an open window):
    // the open year database, whether the operator is the administrator,
    // his two-digit report rights and the export right, the unit's name.
    CDaoDatabase* YearDatabase() const;
    bool IsAdministratorOperator() const;
    bool HasReportRight(const QString& right) const;
    bool MayExportDocuments() const;
    QString UnitName() const;
    // The extension of the configuration's year files, which the summation
    // of units reads.
    const QString& DataFileExt() const { return m_dataFileExt; }

    // The last range of cells copied from a report, with its format codes:
    // a paste takes it instead of the clipboard's plain text while the
    // clipboard still holds exactly its plain form.
    static QString& CopyBuffer();

private:
    QString m_dataFileExt;
    ReportWindows m_windows;
};
