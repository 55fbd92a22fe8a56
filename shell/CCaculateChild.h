#pragma once
// The report calculator: the expression calculator with the formula
// variables of a variable set, the data file that formula functions read,
// a date context, and the functions that the module descriptors offer.
// Form columns, ledger fetch functions and data checks evaluate with it, so
// it lives here, below every module. The report module's own functions
// (bb, qrl, qrd, ...) reach it as every module's do: through the module
// list (CLxApp::CallModuleFunction, the descriptor's CallFormulaFunction).
#include "core/CCaculate.h"
#include "core/VarSet.h"
#include "platform/jet/CDaoDatabase.h"

#include <QDate>
#include <QString>

#include <memory>

class CCaculateChild : public CCaculate {
public:
    CCaculateChild();
    ~CCaculateChild() override;

    // Makes the data file the one that formula functions read: the session's
    // open year file itself, or a file opened for this calculator. -211 when
    // the variable "#z" cannot be evaluated. The selection is unchanged when
    // the file cannot be opened.
    bool SelectDataFile(const QString& path);
    // The database that the last selection made current; nullptr before one.
    CDaoDatabase* GetDataFileDatabase() const { return m_selected; }
    // Prepares the default report named by the variable "#d"; without that
    // variable there is none and the preparation succeeds.
    bool PrepareDefaultReport();

    bool GetErrorText(int& code, QString& message, int& position) const override;
    // A variable of the set: its expression evaluated in a child; a declared
    // type other than 100 must match the result's (-14).
    bool GetVariable(const QString& name, QString& result, int& type) override;
    // The module descriptors' functions, then the base's -7.
    bool CallUserFunction(const QString& name, const QString& args, QString& result, int& type) override;
    void CopyContextToChild(CCaculate& child) const override;
    bool Prepare() override;
    std::unique_ptr<CCaculate> CreateChild() const override;

    // The text of a report error code (-200 ... -212); "" for other codes.
    static QString ReportErrorText(int code);

    VarSet m_varSet;            // the formula variables
    int m_nYear = 0;            // the date the formulas work for
    int m_nMonth = 0;
    int m_nDay = 0;

private:
    CDaoDatabase m_firstDb;     // the file "#z" names, kept open once opened
    CDaoDatabase m_secondDb;    // any other file
    CDaoDatabase* m_selected = nullptr;
};
