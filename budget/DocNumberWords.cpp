/*
 * Reads and changes the number words, which are parameter rows told apart by their code, with the
 * word in CsVal. Each change runs in a transaction that makes the change first, then counts rows
 * to see whether it may stand, and commits or rolls back. Refusals are shown here, so callers need
 * only look at the result.
 */
#include "budget/DocNumberWords.h"

#include "budget/BudgetTables.h"
#include "core/Condition.h"
#include "core/DbTransaction.h"
#include "core/ParamRec.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/DaoTypes.h"

namespace {

Condition Word(const QString& word)
{
    return Condition::Equals(QStringLiteral("CsVal"), word);
}

int CountWord(const QString& word, CDaoDatabase* db)
{
    return ParamRec(db).CountWhere(NumberWords::kParamCode, Word(word));
}

void Refuse(const QString& text)
{
    fw::AfxMessageBox(text, fw::MB_ICONERROR);
}

} // namespace

QStringList LoadNumberWords(CDaoDatabase* db)
{
    QStringList words;
    QList<ParamRec> rows;
    ParamRec(db).Query(Condition::Equals(QStringLiteral("Cs"), NumberWords::kParamCode), SortOrder::By(QStringLiteral("CsVal")), rows);
    for (const ParamRec& row : rows) {
        words << row.CsVal;
    }
    return words;
}

bool InsertNumberWord(const QString& word, CDaoDatabase* db)
{
    if (word.isEmpty()) {
        Refuse(QStringLiteral("文号字不能为空！"));
        return false;
    }
    DbTransaction transaction(db);
    ParamRec row;
    row.Set(NumberWords::kParamCode, 0, QString(), word);
    ParamRec(db).Insert(row);
    // Counted after the insert, so the new row is included: 1 means it is unique, 2 that the word
    // was already there, 0 that nothing was stored.
    const int n = CountWord(word, db);
    if (n == 1) {
        transaction.Commit();
        return true;
    }
    transaction.Rollback();
    Refuse(n > 1 ? QStringLiteral("该文号字与其它文号字重复！") : QStringLiteral("插入文号字失败！"));
    return false;
}

bool RenameNumberWord(const QString& newWord, const QString& oldWord, CDaoDatabase* db)
{
    if (newWord.isEmpty()) {
        Refuse(QStringLiteral("文号字不能为空！"));
        return false;
    }
    if (newWord == oldWord) {
        // Leaves before the transaction, so an unchanged word writes nothing.
        return true;
    }
    // The list and the documents change together, so that no document keeps
    // a word the list no longer has.
    DbTransaction transaction(db);
    ParamRec(db).SetValueWhere(NumberWords::kParamCode, Word(oldWord), newWord);
    // Renaming to a word already in the list gives 2 and is undone; 0 means no row took the new
    // word. The documents are touched only after this test.
    const int n = CountWord(newWord, db);
    if (n != 1) {
        transaction.Rollback();
        Refuse(n > 1 ? QStringLiteral("该文号字与其它文号字重复！") : QStringLiteral("修改文号字失败！"));
        return false;
    }
    const Condition used = Condition::Equals(QStringLiteral("WNZ"), oldWord);
    BudgetTables::YsZbDirRecords().Set(db, {{QStringLiteral("WNZ"), newWord}}, used);
    BudgetTables::YsZbRecords().Set(db, {{QStringLiteral("WNZ"), newWord}}, used);
    transaction.Commit();
    return true;
}

bool DeleteNumberWord(const QString& word, CDaoDatabase* db)
{
    if (word.isEmpty()) {
        return false;
    }
    DbTransaction transaction(db);
    ParamRec(db).DeleteWhere(NumberWords::kParamCode, Word(word));
    // The word is already deleted at this point; a single header still using it brings it back
    // through the rollback.
    if (BudgetTables::YsZbDirRecords()->Count(db, Condition::Equals(QStringLiteral("WNZ"), word)) < 1) {
        transaction.Commit();
        return true;
    }
    transaction.Rollback();
    Refuse(QStringLiteral("该文号字已被使用！"));
    return false;
}
