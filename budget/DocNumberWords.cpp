#include "budget/DocNumberWords.h"

#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/LX_Dbset.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/DaoTypes.h"
#include "platform/jet/SqlQuote.h"

namespace {

int CountWord(const QString& word, CDaoDatabase* db)
{
    return SelectLong(db, QStringLiteral("Select Count(*) From SysCsTab Where Cs=%1 And CsVal=%2")
                              .arg(NumberWords::kParamCode)
                              .arg(SqlQuote(word)));
}

void Refuse(const QString& text)
{
    fw::AfxMessageBox(text, fw::MB_ICONERROR);
}

} // namespace

QStringList LoadNumberWords(CDaoDatabase* db)
{
    QStringList words;
    LX_Dbset set(0, 0, 1, db);
    set.m_textNames[0] = QStringLiteral("Expr1000");
    set.Open(dbOpenSnapshot, QStringLiteral("Select RTrim(CsVal) From SysCsTab Where Cs=%1 Order By CsVal")
                                 .arg(NumberWords::kParamCode));
    while (!set.IsEOF()) {
        words << set.m_texts[0];
        set.MoveNext();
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
    db->Execute(QStringLiteral("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(%1,0,'',%2)")
                    .arg(NumberWords::kParamCode)
                    .arg(SqlQuote(word)),
                dbFailOnError);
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
        return true;
    }
    // The list and the documents change together, so that no document keeps
    // a word the list no longer has.
    DbTransaction transaction(db);
    // One arg call: a word holding "%2" must not be read as a place of the statement.
    db->Execute(QStringLiteral("Update SysCsTab Set CsVal=%1 Where Cs=%2 And CsVal=%3")
                    .arg(SqlQuote(newWord), QString::number(NumberWords::kParamCode), SqlQuote(oldWord)),
                dbFailOnError);
    const int n = CountWord(newWord, db);
    if (n != 1) {
        transaction.Rollback();
        Refuse(n > 1 ? QStringLiteral("该文号字与其它文号字重复！") : QStringLiteral("修改文号字失败！"));
        return false;
    }
    for (const char* table : {"YsZbDir", "YsZb"}) {
        db->Execute(QStringLiteral("Update %1 Set WNZ=%2 Where WNZ=%3")
                        .arg(QString::fromLatin1(table), SqlQuote(newWord), SqlQuote(oldWord)),
                    dbFailOnError);
    }
    transaction.Commit();
    return true;
}

bool DeleteNumberWord(const QString& word, CDaoDatabase* db)
{
    if (word.isEmpty()) {
        return false;
    }
    DbTransaction transaction(db);
    db->Execute(QStringLiteral("Delete From SysCsTab Where Cs=%1 And CsVal=%2")
                    .arg(NumberWords::kParamCode)
                    .arg(SqlQuote(word)),
                dbFailOnError);
    if (SelectLong(db, QStringLiteral("Select Count(*) From YsZbDir Where WNZ=%1").arg(SqlQuote(word))) < 1) {
        transaction.Commit();
        return true;
    }
    transaction.Rollback();
    Refuse(QStringLiteral("该文号字已被使用！"));
    return false;
}
