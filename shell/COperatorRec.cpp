/*
 * Looks up operators and their rights with bound queries against Opr and PWR, and moves passwords
 * between what is typed and what is stored. MakeStoredPassword produces the value to store,
 * CheckOperatorPassword compares a stored value with typed text, and IsLegacyStoredPassword is the
 * shared test that tells the old form from the hashed one. ConvertStoredPasswords builds on these
 * to bring an existing file to the layout that CreateOperatorTables gives a new one. Both take the
 * column width from StoredPasswordWidth, so the two layouts cannot drift apart.
 */
#include "shell/COperatorRec.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/LX_Dbset.h"
#include "core/SchemaStatement.h"
#include "core/TableDeclaration.h"
#include "platform/PasswordHash.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoTableDef.h"

namespace {

const QChar kLegacyMark(0x08);

} // namespace

bool FindOperator(const QString& opno, COperatorRec& out, CDaoDatabase* db)
{
    // Set before the query, so the number is filled in even when the result is false; Name and
    // Password then keep whatever they held.
    out.Opno = opno;
    LX_Dbset set(0, 0, 2, db);
    // The names must match the aliases in the SELECT, and m_texts is read by the same index: 0 is
    // the name, 1 the stored password.
    set.m_textNames[0] = QStringLiteral("OperatorName");
    set.m_textNames[1] = QStringLiteral("StoredPassword");
    const Condition row = Condition::Equals(QStringLiteral("RTrim(OPNO)"), opno);
    set.Open(dbOpenDynaset, QStringLiteral("SELECT RTrim(Na) As OperatorName,RTrim(Psd) As StoredPassword FROM Opr ")
                                + row.BoundWhere(),
             0, row.Params());
    if (set.IsEOF()) {
        return false;
    }
    out.Name = set.m_texts[0];
    out.Password = set.m_texts[1];
    return true;
}

int LoadOperators(QList<COperatorRec>& out, CDaoDatabase* db, bool includeAdministrator)
{
    LX_Dbset set(0, 0, 3, db);
    set.m_textNames = {QStringLiteral("OperatorNo"), QStringLiteral("OperatorName"), QStringLiteral("StoredPassword")};
    set.Open(dbOpenDynaset, QStringLiteral("SELECT RTrim(Opno) As OperatorNo,RTrim(Na) As OperatorName,"
                                           "RTrim(Psd) As StoredPassword FROM Opr Order By Opno"));
    for (; !set.IsEOF(); set.MoveNext()) {
        if (!includeAdministrator && set.m_texts[0] == kAdministratorNo) {
            continue;
        }
        // Appending leaves earlier entries in place, and the result counts them too: two records
        // already in the list and three read give 5.
        out.append(COperatorRec(set.m_texts[0], set.m_texts[1], set.m_texts[2]));
    }
    return int(out.size());
}

int CountOperatorRight(const QString& opno, const QString& code, CDaoDatabase* db)
{
    const Condition rights = Condition::Equals(QStringLiteral("TRIM(OPNO)"), opno)
                             && Condition::Equals(QStringLiteral("TRIM(PWR)"), code);
    return SelectLong(db, QStringLiteral("Select Count(*) From PWR ") + rights.BoundWhere(), rights.Params());
}

int FindOperatorIndex(const QString& opno, const QList<COperatorRec>& operators)
{
    for (qsizetype i = 0; i < operators.size(); ++i) {
        if (operators[i].Opno == opno) {
            return int(i);
        }
    }
    return 0;
}

bool IsLegacyStoredPassword(const QString& stored, QString* plain)
{
    // A non-empty value that is not a hash counts as legacy, so the hash test has to come first.
    // On false, plain is left untouched.
    if (stored.isEmpty() || IsPasswordHash(stored)) {
        return false;
    }
    // Only one leading mark is dropped: 0x08 followed by "abc" gives "abc", "abc" stays as it is,
    // and the mark alone gives an empty password.
    if (plain) {
        *plain = stored.startsWith(kLegacyMark) ? stored.mid(1) : stored;
    }
    return true;
}

bool CheckOperatorPassword(const QString& stored, const QString& entered)
{
    // Both forms of "no password" are met here, and only an empty entry matches them.
    if (stored.isEmpty() || stored == kLegacyMark) {
        return entered.isEmpty();
    }
    if (IsPasswordHash(stored)) {
        return VerifyPasswordHash(stored, entered);
    }
    QString plain;
    // The result can be ignored: empty values and hashes have returned above, so the value is
    // legacy and plain gets filled.
    IsLegacyStoredPassword(stored, &plain);
    return entered == plain;
}

QString MakeStoredPassword(const QString& password)
{
    return password.isEmpty() ? QString() : HashPassword(password);
}

const TableDeclaration& OperatorTable()
{
    // Built once, on the first call, and kept until the program ends, so callers may hold the
    // reference.
    static const TableDeclaration table(QStringLiteral("OPR"), {{QStringLiteral("OPNO"), ColumnType::Char, 3},
                                                                {QStringLiteral("NA"), ColumnType::Char, 8},
                                                                {QStringLiteral("PSD"), ColumnType::Char, StoredPasswordWidth()}});
    return table;
}

const TableDeclaration& OperatorRightsTable()
{
    static const TableDeclaration table(
        QStringLiteral("PWR"), {{QStringLiteral("OPNO"), ColumnType::Char, 3}, {QStringLiteral("PWR"), ColumnType::Char, 4}},
        {{QStringLiteral("PWR"), {QStringLiteral("OPNO")}}});
    return table;
}

void CreateOperatorTables(CDaoDatabase* db)
{
    OperatorTable().Create(db);
    OperatorRightsTable().Create(db);
}

int StoredPasswordWidth()
{
    return PasswordHashMaxLength();
}

int ConvertStoredPasswords(CDaoDatabase* db)
{
    struct Legacy {
        QString opno;
        QString stored;
        QString plain;
    };
    QList<Legacy> legacy;
    {
        // The inner block destroys the recordset before the table is altered below. Psd is read
        // without RTrim because the UPDATE compares the column with this very value.
        LX_Dbset set(0, 0, 2, db);
        set.m_textNames[0] = QStringLiteral("OperatorNo");
        set.m_textNames[1] = QStringLiteral("Psd");
        set.Open(dbOpenDynaset, QStringLiteral("SELECT RTrim(Opno) As OperatorNo,Psd FROM Opr"));
        for (; !set.IsEOF(); set.MoveNext()) {
            Legacy row{set.m_texts[0], set.m_texts[1], QString()};
            if (IsLegacyStoredPassword(row.stored, &row.plain)) {
                legacy.append(row);
            }
        }
    }
    CDaoTableDef def(db);
    def.Open(QStringLiteral("OPR"));
    CDaoFieldInfo field;
    const int needed = StoredPasswordWidth();
    // A PSD field that cannot be described counts as not narrow, and the column is then left
    // alone.
    const bool narrow = def.GetFieldInfo(QStringLiteral("PSD"), field) && field.m_lSize < needed;
    if (!narrow && legacy.isEmpty()) {
        return 0;
    }
    // Hashing takes a while; it is done before the transaction starts.
    QStringList replacements;
    for (const Legacy& row : legacy) {
        const QString stored = MakeStoredPassword(row.plain);
        // An empty result for a real password means that hashing failed. Storing it would turn the
        // operator into one without a password, so the conversion stops before anything is
        // written.
        if (!row.plain.isEmpty() && stored.isEmpty()) {
            throw CDaoException(7);   // out of memory
        }
        replacements.append(stored);
    }
    RunInTransaction(db, [&] {
        // The column is widened first, since the hashes may not fit the old width. A file that
        // only needed widening still returns 0.
        if (narrow) {
            db->Execute(OperatorTable().AlterColumnStatement(QStringLiteral("PSD")).Sql());
        }
        for (qsizetype i = 0; i < legacy.size(); ++i) {
            // Matching the old value as well as the number leaves a password alone if it was
            // changed after the read above. Index i pairs each legacy row with its replacement, so
            // both lists must keep the same order.
            db->Execute(QStringLiteral("UPDATE OPR SET PSD=? WHERE RTrim(OPNO)=? AND PSD=?"), dbFailOnError,
                        JetParams{replacements[i], legacy[i].opno, legacy[i].stored});
        }
    });
    return int(legacy.size());
}
