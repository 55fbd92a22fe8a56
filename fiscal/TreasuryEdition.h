#pragma once
// The edition a configuration's code stands for, and the policies the
// treasury and budget layers branch on. The code is the configuration's
// year-file extension, compared without regard to case: "qkd" is the
// extra-budgetary unit edition, "dpx" the department-budget edition, every
// other code the treasury edition. Each behaviour that differs by
// configuration asks its own small policy; every configuration's answers
// stand in one table (fiscal/Configuration.h), not in the code.
#include <QString>

enum class EditionKind { ExtraBudgetary, DepartmentBudget, Treasury };

class Edition {
public:
    explicit Edition(const QString& code);

    const QString& Code() const { return m_code; }
    EditionKind Kind() const { return m_kind; }
    bool IsQkd() const { return m_kind == EditionKind::ExtraBudgetary; }
    bool IsDpx() const { return m_kind == EditionKind::DepartmentBudget; }

private:
    QString m_code;
    EditionKind m_kind;
};

// The key-subject roles: the extra-budgetary edition's table or the treasury's.
struct RoleTablePolicy {
    bool extraBudgetaryRoles = false;
    bool operator==(const RoleTablePolicy&) const = default;
};

// The treasury and accounting module's face: its tab label, its settings
// menu, and which of its edition-bound documents it registers.
struct TreasuryModulePolicy {
    QString tabLabel;
    int settingsMenu = 0;
    bool paymentLedger = false;   // 227 as the payment ledger, else the unit expenditure ledger
    bool incomeData = false;      // 232 收入数据
    bool pooling = false;         // 238 计提统筹
    QString roleBindingCommand;   // the menu's entry that binds accounts to roles
    RoleTablePolicy roles;
    bool operator==(const TreasuryModulePolicy&) const = default;
};

// The revenue and expenditure statement: its title and whether it is the
// extra-budgetary statement (its columns, items and query) or the treasury's.
struct StatementPolicy {
    QString title;
    bool extraBudgetary = false;
    bool operator==(const StatementPolicy&) const = default;
};

// The rights the treasury module removes from its list, by number.
struct TreasuryRightsPolicy {
    bool keepOnlyAccountQuery = false;   // only right 09 stays
    bool Keeps(int number) const;
    bool operator==(const TreasuryRightsPolicy&) const = default;
};

// The unit data exchange files of the sub-account layer: their type, and
// whether they carry the indicator tables and the lower units' income.
struct ExchangeFilePolicy {
    QString description;
    QString extension;
    bool carriesIndicators = false;
    bool operator==(const ExchangeFilePolicy&) const = default;
};

// The dimension groups a new year file names.
struct GroupLayoutPolicy {
    bool extraBudgetaryGroups = false;
    bool operator==(const GroupLayoutPolicy&) const = default;
};

// The budget module: the department budget table alone, its two rights and
// the reduced settings menu in the department-budget edition, whose tables'
// design comes from the upper unit and stays as it is.
struct BudgetModulePolicy {
    bool indicatorDocuments = true;   // templates 220-234 and their rights
    bool reducedMenu = false;
    bool fixedTableDesign = false;
    bool operator==(const BudgetModulePolicy&) const = default;
};

// The payment slip forms. In the extra-budgetary edition every form's head
// names the payer account the operator chooses. In the others the payer is
// the treasury deposit account bound to the line's budget group, so forms 9
// and 18 have no payer field and form 8 asks for the unit first; a lower
// unit's line of forms 0 and 1 books to the account with the upper level;
// and a budget account takes only budget subjects of its own group.
struct SlipFormPolicy {
    bool payerOnHead = false;
    bool upperLevelAccounts = false;
    bool budgetGroupOfAccount = false;
    bool operator==(const SlipFormPolicy&) const = default;
};

// What a slip line may still spend (额度): the extra-budgetary edition
// measures a unit's income and balance (accounts of role 2 and users'
// roles), the others the indicators and the quotas given (roles 2, 3, 6, 7
// and users' roles). A bound unpaid-quota role means quotas are booked.
struct SlipQuotaPolicy {
    bool againstBalance = false;
    int unpaidQuotaRole = 12;
    RoleTablePolicy roles;
    bool operator==(const SlipQuotaPolicy&) const = default;
};

// The vouchers made from slips: the extra-budgetary edition books every
// quota against its one unpaid-quota role and keeps the department on the
// unit's own accounts; the others book each budget group's quota against
// its own role (12 general, 13 fund). The explanation names the accounts.
struct SlipVoucherPolicy {
    bool extraBudgetaryAccounts = false;
    bool departmentOnUnitAccounts = false;
    int singleQuotaRole = -1;   // -1: by the expenditure role's group
    RoleTablePolicy roles;
    int QuotaRole(int expenditureRole) const;
    bool operator==(const SlipVoucherPolicy&) const = default;
};

// Slip overlay printing: the fund a budget account's slip names, and the
// bank the unit's quota notice (layout 9609) prints first, the payer's
// ("#fkhna") in the extra-budgetary edition, else the payee's ("#skhna").
struct SlipPrintPolicy {
    QString budgetFund;
    QString quotaNoticeBank;
    RoleTablePolicy roles;   // which lines are transfer lines
    bool operator==(const SlipPrintPolicy&) const = default;
};

// Opening a file of an earlier release: the extra-budgetary edition
// converts its release 4.2 files (item table YsXm); the others move income
// rows named by the unit group's node onto the unit that carries the income.
struct TreasuryUpgradePolicy {
    bool convertsRelease42 = false;
    bool repairsIncomeUnits = false;
    bool operator==(const TreasuryUpgradePolicy&) const = default;
};

// One configuration's answer to every policy.
struct EditionPolicies {
    RoleTablePolicy roles;
    TreasuryModulePolicy treasury;
    StatementPolicy statement;
    TreasuryRightsPolicy rights;
    ExchangeFilePolicy exchange;
    GroupLayoutPolicy groups;
    BudgetModulePolicy budget;
    SlipFormPolicy slipForm;
    SlipQuotaPolicy slipQuota;
    SlipVoucherPolicy slipVoucher;
    SlipPrintPolicy slipPrint;
    TreasuryUpgradePolicy upgrade;
    bool operator==(const EditionPolicies&) const = default;
};
