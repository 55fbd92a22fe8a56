#pragma once
// The application's edition as the treasury and budget layers branch on it.
// Its code is the data-file extension the application object sets once at
// start-up, compared without regard to case: "qkd" is the extra-budgetary
// unit edition, "dpx" the department-budget edition, every other code the
// treasury edition. Each behaviour that differs by edition asks its own
// small policy, built from the edition value, rather than the code.
#include <QString>

enum class EditionKind { ExtraBudgetary, DepartmentBudget, Treasury };

class Edition {
public:
    explicit Edition(const QString& code);
    // The running program's edition (the extra-budgetary one without a program).
    static Edition Current();

    const QString& Code() const { return m_code; }
    EditionKind Kind() const { return m_kind; }
    bool IsQkd() const { return m_kind == EditionKind::ExtraBudgetary; }
    bool IsDpx() const { return m_kind == EditionKind::DepartmentBudget; }

private:
    QString m_code;
    EditionKind m_kind;
};

// The treasury and accounting module's face: its tab label, its settings
// menu, and which of its edition-bound documents it registers.
struct TreasuryModulePolicy {
    QString tabLabel;
    int settingsMenu = 0;
    bool paymentLedger = false;   // 227 as the payment ledger, else the unit expenditure ledger
    bool incomeData = false;      // 232 收入数据
    bool pooling = false;         // 238 计提统筹
    static TreasuryModulePolicy For(const Edition& edition);
};

// The revenue and expenditure statement: its title and whether it is the
// extra-budgetary statement (its columns, items and query) or the treasury's.
struct StatementPolicy {
    QString title;
    bool extraBudgetary = false;
    static StatementPolicy For(const Edition& edition);
};

// The rights the treasury module removes from its list, by number.
struct TreasuryRightsPolicy {
    bool keepOnlyAccountQuery = false;   // only right 09 stays
    bool Keeps(int number) const;
    static TreasuryRightsPolicy For(const Edition& edition);
};

// The unit data exchange files of the sub-account layer: their type, and
// whether they carry the indicator tables and the lower units' income.
struct ExchangeFilePolicy {
    QString description;
    QString extension;
    bool carriesIndicators = false;
    static ExchangeFilePolicy For(const Edition& edition);
};

// The key-subject roles: the extra-budgetary edition's table or the treasury's.
struct RoleTablePolicy {
    bool extraBudgetaryRoles = false;
    static RoleTablePolicy For(const Edition& edition);
};

// The dimension groups a new year file names.
struct GroupLayoutPolicy {
    bool extraBudgetaryGroups = false;
    static GroupLayoutPolicy For(const Edition& edition);
};

// The budget module: the department budget table alone, its two rights and
// the reduced settings menu in the department-budget edition, whose tables'
// design comes from the upper unit and stays as it is.
struct BudgetModulePolicy {
    bool indicatorDocuments = true;   // templates 220-234 and their rights
    bool reducedMenu = false;
    bool fixedTableDesign = false;
    static BudgetModulePolicy For(const Edition& edition);
};

bool IsQkdEdition();
bool IsDpxEdition();
