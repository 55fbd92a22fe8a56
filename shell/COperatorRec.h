#pragma once
// Operators of a year file (table OPR) and their stored passwords.
//
// A stored password is empty for an operator without one, else a salted
// one-way hash. Files written before hold it in a legacy form: the password
// as typed, or the byte 0x08 followed by it (0x08 alone for none); a session
// open converts them (ConvertStoredPasswords).
#include <QList>
#include <QString>

class CDaoDatabase;
class TableDeclaration;

// The administrator, who holds every right and "系统管理" alone and is never
// renumbered or deleted.
inline const QString kAdministratorNo = QStringLiteral("101");

class COperatorRec {
public:
    COperatorRec() = default;
    COperatorRec(const QString& number, const QString& name, const QString& password)
        : Opno(number), Name(name), Password(password)
    {
    }
    virtual ~COperatorRec() = default;
    COperatorRec(const COperatorRec&) = default;
    COperatorRec& operator=(const COperatorRec&) = default;

    QString Opno;
    QString Name;
    QString Password;   // the stored form
};

// Makes the operators' table OPR, wide enough for the hashed passwords, and
// their rights PWR with its index, in a new year file.
void CreateOperatorTables(CDaoDatabase* db);
// Their declarations: OPR(OPNO CHAR(3),NA CHAR(8),PSD CHAR(StoredPasswordWidth()))
// and PWR(OPNO CHAR(3),PWR CHAR(4)) with its index PWR on OPNO.
const TableDeclaration& OperatorTable();
const TableDeclaration& OperatorRightsTable();

// Name and stored password of the operator; the record's number is always
// set to the argument. False when the file has no such operator.
bool FindOperator(const QString& opno, COperatorRec& out, CDaoDatabase* db);
// Appends the operators in number order (the administrator only when
// asked); returns the array's size.
int LoadOperators(QList<COperatorRec>& out, CDaoDatabase* db, bool includeAdministrator);
// How many PWR rows grant the right code to the operator.
int CountOperatorRight(const QString& opno, const QString& code, CDaoDatabase* db);
// Index of the first record with the number; 0 when there is none.
int FindOperatorIndex(const QString& opno, const QList<COperatorRec>& operators);

// The most characters of a password, as set and as typed at the login: the
// legacy stored form holds ten as typed, so a file written before the hashed
// form still logs in with all of them.
inline constexpr int kMostPasswordCharacters = 10;

// Whether the entered text is the password the stored value stands for.
bool CheckOperatorPassword(const QString& stored, const QString& entered);
// The stored form of a password: "" for none, else a new salted hash.
QString MakeStoredPassword(const QString& password);
// The width OPR.PSD needs for every stored form; each file the system makes
// has it.
int StoredPasswordWidth();
// True for a stored value in the legacy form; plain gets the password it holds.
bool IsLegacyStoredPassword(const QString& stored, QString* plain = nullptr);
// Widens OPR.PSD for the hashed form when it is too narrow and replaces every
// legacy value by the stored form of its password, all in one transaction.
// Returns the number of values replaced; engine errors reach the caller.
int ConvertStoredPasswords(CDaoDatabase* db);
