#pragma once
// The treasury edition's two income vouchers on dialog 796.
// LowerIncomeVoucherWizard settles a month's lower-unit income recorded in
// the income data form: the income is turned out of this level's income
// accounts and credited to the lower units (or to the current account with
// the lower level); the month is then registered (SysCsTab 9137).
// HigherIncomeLoadWizard takes this level's income from an income file the
// level above wrote: one voucher for the general and fund income, and the
// upward-remitted income rows as they are.
#include "core/ParamCodes.h"
#include "fiscal/PmRow.h"
#include "fiscal/TreasuryEdition.h"
#include "vouchers/VoucherDialog.h"

class LowerIncomeVoucherWizard : public VoucherDialog {
    Q_OBJECT
public:
    static constexpr int kRegister = ParamCode::SlipVoucherRegister;

    // roles: the edition's role table, which names the income and
    // settlement accounts.
    LowerIncomeVoucherWizard(const QString& month, CDaoDatabase* db, const VoucherMaker& maker,
                             const RoleTablePolicy& roles, QWidget* parent = nullptr);
    ~LowerIncomeVoucherWizard() override;

    // 0 (told) without the settlement and income accounts or, for income
    // kept by unit, the income carrier unit.
    int MakeLines() override;
    // The item rows, and the month's register row replaced.
    void OnVoucherSaved() override;

    const PmRowArray& Rows() const { return m_rows; }

private:
    QString m_incomeMonth;
    RoleTablePolicy m_roles;
    PmRowArray m_rows;
};

class HigherIncomeLoadWizard : public VoucherDialog {
    Q_OBJECT
public:
    // maker: who loads, the maker of the upward-remitted rows; roles: the
    // edition's role table, which names the income and current accounts.
    HigherIncomeLoadWizard(const VoucherMaker& maker, const RoleTablePolicy& roles, CDaoDatabase* db,
                           QWidget* parent = nullptr);
    ~HigherIncomeLoadWizard() override;

    // Asks for an income file and loads it, once the roles it books to are
    // all bound: general and fund income make a voucher through the dialog, upward-remitted income alone goes in
    // without one. Nothing is written for a file that is not sound, whose
    // items are not lowest-level items here, or whose month was loaded
    // before unless the user confirms.
    void LoadIncomeFile();
    // Loads the file at path (the file dialog's choice).
    void LoadIncomeFile(const QString& path);

    int MakeLines() override;
    // The month's upward-remitted rows replaced by the file's, reviewed at
    // once; the general and fund rows follow their voucher.
    void OnVoucherSaved() override;

    const PmRowArray& Rows() const { return m_rows; }

private:
    // The month's earlier load named in a question; TRUE to go on.
    bool ConfirmAnotherLoad(const QString& month);
    // The accounts of the roles 预算与上级往来, 基金与上级往来, 一般预算收入
    // and 基金预算收入, in that order; FALSE after one box that names every
    // role without an account.
    bool TakeRoleAccounts(QString (&accounts)[4]);

    QString m_operatorNo;
    RoleTablePolicy m_roles;
    QString m_fileName;
    PmRowArray m_generalRows;
    PmRowArray m_upwardRows;
    PmRowArray m_rows;
};
