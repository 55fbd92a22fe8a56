#pragma once
// The report calculator: the expression calculator with the formula
// variables of a variable set, the reports that formulas read, the data file
// that formula functions read, a date context, the report functions (bb zw
// qrl qrd rownum colnum co sql) and the functions that the module
// descriptors offer. Form columns, ledger fetch functions and data checks
// evaluate with it, so it lives here, below every module.
//
// A name is resolved in this order: the base calculator's own functions,
// the report functions, then the module descriptors in list order
// (CLxApp::CallModuleFunction); a name nobody claims fails with -7.
#include "core/CCaculate.h"
#include "core/UserMessage.h"
#include "core/VarSet.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/OpenedReportCache.h"

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <array>
#include <memory>
#include <utility>

class CCaculateChild : public CCaculate {
public:
    CCaculateChild();
    ~CCaculateChild() override;

    // Makes the data file the one that formula functions read: the session's
    // open year file itself, or a year file below the data root opened
    // read-only for this calculator. -211 when the variable "#z" cannot be
    // evaluated. The selection is unchanged when the file cannot be opened.
    bool SelectDataFile(const QString& path);
    // SelectDataFile with every failure turned into -206.
    bool OpenDataFile(const QString& path);
    // The database that the last selection made current; nullptr before one.
    CDaoDatabase* GetDataFileDatabase() const { return m_selected; }
    // The selected database, or -206 and nullptr when there is none: a fetch
    // never runs against no database.
    CDaoDatabase* RequireDataFileDatabase();
    // The same file as the selected database, on a connection that cannot
    // write (the session's own connection can); -206 and nullptr without one.
    CDaoDatabase* ReadOnlyDataFileDatabase();
    // Prepare, under the name other modules know it by.
    bool PrepareDefaultReport();

    // Makes the report of the reference the current report: the current or
    // default report again, a cached one, or a report read and cached. -202
    // when it cannot be read.
    bool SelectReport(const QString& reference);
    // A cell reference such as "A1" or "AB120" as a 0-based column and row;
    // -200 for anything else.
    bool ParseCellRef(const QString& text, int& column, int& row);
    // "A1:C3" or one reference (both corners that cell), corners as written.
    bool ParseCellArea(const QString& text, int& firstColumn, int& firstRow, int& lastColumn, int& lastRow);

    bool GetErrorText(int& code, QString& message, int& position) const override;
    // A variable of the set: its expression evaluated in a child; a declared
    // type other than 100 must match the result's (-14).
    bool GetVariable(const QString& name, QString& result, int& type) override;
    bool CallUserFunction(const QString& name, const QString& args, QString& result, int& type) override;
    // Variables, date, group cell and every report record go to the child;
    // databases do not: a child selects its data file afresh.
    void CopyContextToChild(CCaculate& child) const override;
    // Loads the default report that "#d" names, unless one is assigned.
    bool Prepare() override;
    std::unique_ptr<CCaculate> CreateChild() const override;

    // The text of a report error code (-200 ... -216); "" for other codes.
    static QString ReportErrorText(int code);
    // A fetch without a period of its own, in a master table: the period is
    // the month sub-table's number, which a master table does not have.
    static constexpr int kNoPeriodInMaster = -216;
    // Two paths as formulas write them ("\" separators, "." and "..")
    // lead to one file (PathsNameOneFile).
    static bool ReferencesNameOneFile(const QString& a, const QString& b);

    // Opens a year file for formulas: read-only, and only the system's data
    // files below the data root.
    static bool OpenFormulaDataFile(CDaoDatabase* db, const QString& path);
    // The canonical path of the year file (the system's data-file extension)
    // that the resolved path names below the data root, else "".
    static QString FormulaDataFile(const QString& path);
    // The data root as the file system resolves it, ending in "/"; "" when
    // it does not exist.
    static QString DataRootFolder();
    // The canonical path of an existing file or folder that the resolved
    // path names below the data root (links resolved), else "".
    static QString BelowDataRoot(const QString& path);

    static constexpr int kCachedReports = 5;

    // The cells of one run over a report (its calculation, its audit) as one
    // calculation, for as long as an object of this class lives: each file
    // that formulas fetch from is read under one read transaction, and the
    // default data file ("#z") is worked out at the first fetch that needs
    // it instead of at every cell. A write on a file, a wait for the user
    // and whatever ends every read (CDaoReadTogether::EndEverywhere) end the
    // file's read early, so a cell after them sees what changed; the next
    // calculation reads the file afresh.
    class Calculation {
    public:
        explicit Calculation(CCaculateChild& calc);
        ~Calculation();
        Calculation(const Calculation&) = delete;
        Calculation& operator=(const Calculation&) = delete;

    private:
        CCaculateChild& m_calc;
        bool m_owner = false;
    };
    // In a calculation: the file's reads go on under the calculation's read,
    // begun now unless one is running. A number that changes with each read
    // begun (what was learnt of the file under one read holds while the
    // number is the same); 0 outside a calculation or when the file cannot
    // be read so, and the caller then reads as it would alone.
    quint64 ReadInCalculation(CDaoDatabase* db);
    // In a calculation: the default data file that an earlier fetch of it
    // chose, while that is still the session's open year file; else nullptr.
    CDaoDatabase* CalculationDataFile() const;
    // Keeps the default data file for the rest of the calculation: only the
    // session's open year file is kept (the calculators' own files close with them).
    void KeepCalculationDataFile(CDaoDatabase* db);

    VarSet m_varSet;            // the formula variables
    int m_nYear = 0;            // the date the formulas work for
    int m_nMonth = 0;
    int m_nDay = 0;
    OpenedReportCache m_defaultReport;
    // The default report is a master table, which has no period of its own.
    bool m_masterTable = false;
    std::array<OpenedReportCache, kCachedReports> m_cachedReports;
    OpenedReportCache m_currentReport;
    int m_groupColumn = 0;      // the cell a group function is visiting
    int m_groupRow = 0;
    // The voucher a formula is evaluated for: the account of the line being
    // made, its six item texts and the debit and credit totals of the lines
    // made before it.
    QString m_contextAccount;
    std::array<QString, 6> m_contextItems;
    double m_debitTotal = 0;
    double m_creditTotal = 0;

private:
    // The last reference that found the current report already in place:
    // the same text against the same default and current report finds it
    // again without resolving paths, which a report of many cell formulas
    // would otherwise do for each cell.
    struct SelectedReference {
        bool valid = false;
        QString given;
        QString defaultPath;    // empty when no default report is in use
        QString currentPath;
        bool tookDefault = false;   // the current report became the default one
    };
    SelectedReference m_lastSelected;

    // A child's calculator, dated as its parent.
    CCaculateChild(int year, int month, int day);
    // Puts the current report into the cache before another replaces it,
    // unless it is the default report or cached already.
    void KeepCurrentReport();
    bool CallReportInfo(const QString& name, const QString& args, QString& result, int& type);
    bool CallCo(const QString& args, QString& result, int& type);
    bool CallSql(const QString& args, QString& result, int& type);
    // The data-file argument at the index evaluated ("#z" when blank), then
    // OpenDataFile.
    bool SelectDataFileArg(const QString& args, int index);
    // Loads the report into the record, telling the reader's message.
    bool LoadReport(OpenedReportCache& record, const QString& reference);

    struct CalculationState;
    // Shared with the children made while a calculation runs; nullptr outside one.
    std::shared_ptr<CalculationState> m_calculation;

    // How deep this calculator sits below the one its user made; a chain of
    // variables that names itself ends here instead of exhausting the stack.
    int m_depth = 0;
    CDaoDatabase m_firstDb;     // the file "#z" names, kept open once opened
    CDaoDatabase m_secondDb;    // any other file
    CDaoDatabase* m_selected = nullptr;
    CDaoDatabase m_yearReadOnly; // the session's year file for queries
};
