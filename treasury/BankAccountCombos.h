#pragma once
// Combo boxes of account kinds, receipt methods and accounts ("code name").
#include <QString>

class CDaoDatabase;
class QComboBox;

// The five kind names in code order, after a blank entry when asked; returns 5.
int FillBankAccountKindCombo(QComboBox* combo, bool withBlank);
// "0.拨款" ... "3.转账"; returns 4.
int FillReceiptMethodCombo(QComboBox* combo);
// The public and temporary accounts and the unit's own accounts, by code;
// returns the index of the unit's basic account, 0 without one.
int FillPayeeAccountCombo(QComboBox* combo, const QString& unit, CDaoDatabase* db);
// The fiscal accounts by code; returns their number.
int FillFiscalAccountCombo(QComboBox* combo, CDaoDatabase* db);
