/*
 * Checks and stores changes to operators, their rights and their passwords in a year file.
 * AddOperator and ChangeOperator run CheckOperatorEntry inside their transaction and hand a
 * refusal back as text, while engine errors leave as exceptions. The operator number (OPNO) ties
 * the operator row to its rights rows, so a change of number or a delete has to treat both tables
 * together. Each change also writes a log line from within its transaction, after the statements
 * it reports.
 */
#include "shell/OperatorAdmin.h"

#include "core/Condition.h"
#include "core/DbTransaction.h"
#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "core/TableDeclaration.h"
#include "core/TextHelpers.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoTableDef.h"
#include "shell/CLxApp.h"
#include "shell/CLxLog.h"
#include "shell/COperatorRec.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Operation code of the log for the administration of operators.
constexpr int kLogOperators = 10;
// Operation code of the log for setting or removing a password.
constexpr int kLogPassword = 3;

// The width OPR.NA has in a new year file.
constexpr int kDefaultNameWidth = 8;

} // namespace

// Gaps are not filled: "101" and "103" propose "104". The search starts at 0, so an empty list
// proposes "001".
QString ProposeOperatorNumber(const QStringList& numbers)
{
    int largest = 0;
    for (const QString& number : numbers) {
        largest = std::max(largest, TextToInt(number));
    }
    QString text;
    ZeroPadNumber(largest + 1, text, 3, true);
    return text;
}

// The tests run in the order number, name, duplicates, and the first problem found is returned.
// The field is set only along with a problem, so the caller gives it a starting value.
QString CheckOperatorEntry(CDaoDatabase* db, const QString& number, const QString& name, const QString& oldNumber,
                           bool isNew, OperatorField& field)
{
    // Numbers compare as texts, so "11" passes and "100" does not.
    if (number < kAdministratorNo) {
        field = OperatorField::Number;
        return QStringLiteral("代码应不小于101，请重输！");
    }
    if (name.isEmpty()) {
        field = OperatorField::Name;
        return QStringLiteral("姓名不能为空，请重输！");
    }
    COperatorRec found;
    const bool exists = FindOperator(number, found, db);
    // A new operator may not use any existing number; an existing one may keep his own but not
    // take another's.
    bool taken = isNew ? exists : exists && number != oldNumber;
    if (!isNew && !taken) {
        // A kept number can still stand in more than one row. Such a number is refused, because an
        // update by OPNO would change all of those rows.
        taken = OperatorTable().Count(db, Condition::Equals(QStringLiteral("OPNO"), number)) > 1;
    }
    if (taken) {
        field = OperatorField::Number;
        return QStringLiteral("该代码已存在，请重输！");
    }
    return QString();
}

int OperatorNameWidth(CDaoDatabase* db)
{
    // A table that cannot be read, a missing NA column or a size of 0 all lead to the default
    // width, so the caller gets a usable limit.
    try {
        CDaoTableDef table(db);
        table.Open(QStringLiteral("OPR"));
        CDaoFieldInfo info;
        if (table.GetFieldInfo(QStringLiteral("NA"), info) && info.m_lSize > 0) {
            return info.m_lSize;
        }
    } catch (const CDaoException&) {
    }
    return kDefaultNameWidth;
}

QString AddOperator(CDaoDatabase* db, const QString& number, const QString& name)
{
    QString refusal;
    RunInTransactionIf(db, [&] {
        // The field is needed for the call alone; the caller of AddOperator learns the text of the
        // refusal but not the field.
        OperatorField field = OperatorField::Number;
        refusal = CheckOperatorEntry(db, number, name, QString(), true, field);
        // The refusal is captured by reference, so it outlives the transaction that ends here
        // without a write.
        if (!refusal.isEmpty()) {
            return false;
        }
        db->Execute(OperatorTable().InsertSql(), dbFailOnError, {number, name, QString()});
        WriteLog(kLogOperators, QStringLiteral("增加操作员：") + name + QStringLiteral("(") + number + QStringLiteral(")"));
        return true;
    });
    return refusal;
}

QString ChangeOperator(CLxApp* app, CDaoDatabase* db, const QString& oldNumber, const QString& number,
                       const QString& name)
{
    QString refusal;
    RunInTransactionIf(db, [&] {
        OperatorField field = OperatorField::Number;
        refusal = CheckOperatorEntry(db, number, name, oldNumber, false, field);
        if (!refusal.isEmpty()) {
            return false;
        }
        // For a change from "105" to "108" the rights rows move first, then the modules'
        // references, and the operator row last. A change of name alone skips the first two steps.
        if (number != oldNumber) {
            const Condition rights = Condition::Equals(QStringLiteral("OPNO"), oldNumber);
            // The new value comes before the condition's parameters, in the order in which SET and
            // WHERE use them.
            db->Execute(OperatorRightsTable().UpdateSql({QStringLiteral("OPNO")}, rights), dbFailOnError,
                        JetParams{number} + rights.Params());
            // Without an application object the modules' references are not renamed; the rights
            // and the operator row still are.
            if (app) {
                app->RenameKeyEverywhere(db, QStringLiteral("OPR"), oldNumber, number, nullptr, nullptr);
            }
        }
        // The row is still found by the old number, since this statement is the one that changes
        // it.
        const Condition row = Condition::Equals(QStringLiteral("OPNO"), oldNumber);
        db->Execute(OperatorTable().UpdateSql({QStringLiteral("OPNO"), QStringLiteral("NA")}, row), dbFailOnError,
                    JetParams{number, name} + row.Params());
        WriteLog(kLogOperators, QStringLiteral("修改操作员(") + oldNumber + QStringLiteral(")为：") + name
                                     + QStringLiteral("(") + number + QStringLiteral(")"));
        return true;
    });
    return refusal;
}

bool DeleteOperator(CLxApp* app, CDaoDatabase* db, const QString& number, const QString& name)
{
    // A false result here means that the number is still in use, and it stops the delete before
    // anything is written. Without an application object this question is not asked.
    if (app && !app->CountKeyUses(db, QStringLiteral("OPR"), number, nullptr)) {
        return false;
    }
    RunInTransaction(db, [&] {
        // One condition serves both tables, as each keys its rows by OPNO; the name is needed for
        // the log alone.
        const Condition rows = Condition::Equals(QStringLiteral("OPNO"), number);
        OperatorTable().Delete(db, rows);
        OperatorRightsTable().Delete(db, rows);
        WriteLog(kLogOperators, QStringLiteral("删除操作员：") + name + QStringLiteral("(") + number + QStringLiteral(")"));
    });
    return true;
}

// The right is stored by operator number and code; rightName appears only in the log line.
void SetOperatorRight(CDaoDatabase* db, const QString& number, const QString& code, const QString& rightName,
                      bool grant)
{
    RunInTransaction(db, [&] {
        if (grant) {
            db->Execute(OperatorRightsTable().InsertSql(), dbFailOnError, {number, code});
            WriteLog(kLogOperators, QStringLiteral("为操作员(") + number + QStringLiteral(")授权：") + rightName);
        } else {
            OperatorRightsTable().Delete(db, Condition::Equals(QStringLiteral("OPNO"), number)
                                                 && Condition::Equals(QStringLiteral("PWR"), code));
            WriteLog(kLogOperators, QStringLiteral("取消操作员(") + number + QStringLiteral(")的操作权：") + rightName);
        }
    });
}

// Entry 0 of the catalogue is kept for the administrator, who gets it whatever the group. For
// others the search starts at 1 and compares the first two characters: codes "0000", "0001",
// "0101" with group "01" give index 2.
QList<int> RightsShown(const QStringList& codes, const QString& operatorNo, const QString& groupKey)
{
    QList<int> shown;
    if (codes.isEmpty()) {
        return shown;
    }
    if (operatorNo == kAdministratorNo) {
        shown.append(0);
        return shown;
    }
    for (int i = 1; i < codes.size(); ++i) {
        if (codes[i].left(2) == groupKey) {
            shown.append(i);
        }
    }
    return shown;
}

QString SetOperatorPassword(CDaoDatabase* db, const QString& number, const QString& password)
{
    const QString stored = MakeStoredPassword(password);
    // The exception leaves before the transaction starts, so the stored password stays as it was.
    if (stored.isEmpty() && !password.isEmpty()) {
        // Never let a failed hash pass for "no password".
        throw std::runtime_error("口令无法加密，口令未更改！");
    }
    const Condition row = Condition::Equals(QStringLiteral("OPNO"), number);
    RunInTransaction(db, [&] {
        db->Execute(OperatorTable().UpdateSql({QStringLiteral("PSD")}, row), dbFailOnError,
                    JetParams{stored} + row.Params());
        // The log tells whether a password was set or removed, not the password itself.
        WriteLog(kLogPassword, QStringLiteral("操作员(") + number
                                    + (password.isEmpty() ? QStringLiteral(")取消口令") : QStringLiteral(")设置口令")));
    });
    return stored;
}
