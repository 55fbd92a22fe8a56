/*
 * Turns an error number into a description by filling the slots of a fixed text, and joins it with
 * the statement and the note into the string what() returns. The With calls each change one part
 * of a made exception, rebuild that string and return the same object, so they can be chained.
 * IsDataError sorts the numbers into those CDaoDatabase::Execute may swallow and the rest.
 */
#include "platform/jet/CDaoException.h"

#include <QHash>

namespace {

// Built at the first call and shared from then on. The entry for 3000 must stay, since
// DescriptionOf falls back on it. In a text, a digit right after a bar is read as a slot number,
// so it cannot stand there as plain text.
const QHash<int, const char*>& Texts()
{
    // The engine's texts in the users' language; the numbers stay the engine's.
    static const QHash<int, const char*> texts = {
        {5, "无效的过程调用或参数"},
        {6, "溢出"},
        {11, "除数为零"},
        {13, "类型不匹配"},
        {94, "无效使用 Null"},
        {3000, "保留错误（|）；此错误没有对应的消息。"},
        {3001, "无效的参数。"},
        {3003, "不能开始事务；嵌套的事务太多。"},
        {3010, "表“|”已存在。"},
        {3021, "没有当前记录。"},
        {3022, "对表所作的更改没有成功，因为这些更改会在索引、主键或关系中产生重复的值。"},
        {3024, "找不到文件“|”。"},
        {3026, "磁盘空间不足。"},
        {3027, "不能更新；数据库或对象为只读。"},
        {3031, "无效的密码。"},
        {3034, "试图在没有开始事务时提交或回滚事务。"},
        {3035, "系统资源不足。"},
        {3043, "磁盘或网络错误。"},
        {3044, "“|”不是有效的路径。请确认路径名拼写正确，并且能访问文件所在的位置。"},
        {3045, "不能使用“|”；文件正在使用中。"},
        {3049, "不能打开数据库“|”。它可能不是本程序能识别的数据库，或者文件已损坏。"},
        {3051, "不能打开文件“|”。"},
        {3061, "参数不足，需要 | 个。"},
        {3065, "不能执行选择查询。"},
        {3073, "操作必须使用可更新的查询。"},
        {3075, "查询表达式“|”中有语法错误（缺少运算符）。"},
        {3078, "数据库引擎找不到输入表或查询“|”。请确认它存在，且名称拼写正确。"},
        {3085, "表达式中有未定义的函数“|”。"},
        {3086, "不能从指定的表中删除。"},
        {3125, "“|”不是有效的名称。请确认它不含无效的字符或标点，且不太长。"},
        {3127, "INSERT INTO 语句含有未知的字段名“|”。请确认名称输入正确，然后再试一次。"},
        {3129, "无效的 SQL 语句；应为 DELETE、INSERT、PROCEDURE、SELECT 或 UPDATE。"},
        {3131, "FROM 子句语法错误。"},
        {3134, "INSERT INTO 语句语法错误。"},
        {3138, "ORDER BY 子句语法错误。"},
        {3141, "SELECT 语句含有保留字、拼错或缺少的参数名，或者标点不正确。"},
        {3142, "SQL 语句结束后还有字符。"},
        {3144, "UPDATE 语句语法错误。"},
        {3145, "WHERE 子句语法错误。"},
        {3163, "字段太小，容不下要添加的数据。请插入或粘贴较少的数据。"},
        {3204, "数据库已存在。"},
        {3219, "无效的操作。"},
        {3251, "此类对象不支持该操作。"},
        {3260, "不能更新；当前被机器“|1”上的用户“|2”锁定。"},
        {3265, "在集合中找不到该项。"},
        {3280, "不能删除属于索引或系统需要的字段。"},
        {3290, "CREATE TABLE 语句语法错误。"},
        {3291, "CREATE INDEX 语句语法错误。"},
        {3292, "字段定义语法错误。"},
        {3293, "ALTER TABLE 语句语法错误。"},
        {3294, "DROP TABLE 或 DROP INDEX 语句语法错误。"},
        {3314, "字段“|”不能为 Null 值。"},
        {3343, "不可识别的数据库格式“|”。"},
        {3346, "查询值的个数与目标字段的个数不同。"},
        {3349, "数字字段溢出。"},
        {3371, "找不到表或约束。"},
        {3375, "表“|1”已有名为“|2”的索引。"},
        {3376, "表“|”不存在。"},
        {3380, "表“|2”中已有字段“|1”。"},
        {3421, "数据类型转换错误。"},
        {3464, "条件表达式中数据类型不匹配。"},
        {3621, "不能更改以共享方式打开的数据库的密码。"},
    };
    return texts;
}

} // namespace

CDaoException::CDaoException(int number, const QStringList& args)
    : m_number(number), m_description(DescriptionOf(number, args))
{
    Rebuild();
}

QString CDaoException::DescriptionOf(int number, const QStringList& args)
{
    const char* text = Texts().value(number, nullptr);
    QString out;
    // An unlisted number such as 9999 takes the text of 3000 with 9999 in its slot; the args are
    // ignored.
    if (!text) {
        out = QString::fromUtf8(Texts().value(3000));
        out.replace(QLatin1Char('|'), QString::number(number));
        return out;
    }
    const QString pattern = QString::fromUtf8(text);
    // One pass over the pattern, so a bar inside an argument, such as a table name, is copied as
    // it is and not taken for a slot.
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != QLatin1Char('|')) {
            out += pattern[i];
            continue;
        }
        // A bare bar is slot 0 and "|2" is slot 1: 3380 with {"NO", "Journal"} puts Journal where
        // "|2" stands and NO where "|1" stands, though "|2" comes first in the text.
        int slot = 0;
        if (i + 1 < pattern.size() && pattern[i + 1].isDigit()) {
            slot = pattern[i + 1].digitValue() - 1;
            ++i;
        }
        // A slot without an argument becomes empty text, so too few args never fail.
        out += slot >= 0 && slot < args.size() ? args[slot] : QString();
    }
    return out;
}

CDaoException& CDaoException::WithStatement(const QString& statement)
{
    m_statement = statement;
    Rebuild();
    return *this;
}

// What the storage engine ran and answered stays out of what() and the message; it is read through
// EngineSql, EngineText and EngineCode.
CDaoException& CDaoException::WithEngine(const QString& sql, const QString& text, int code)
{
    m_engineSql = sql;
    m_engineText = text;
    m_engineCode = code;
    Rebuild();
    return *this;
}

CDaoException& CDaoException::WithNote(const QString& note)
{
    m_note = note;
    Rebuild();
    return *this;
}

// Replaces each occurrence in the description only; the statement and the note keep the name they
// had.
CDaoException& CDaoException::WithFileNamed(const QString& temporary, const QString& known)
{
    m_description.replace(temporary, known);
    Rebuild();
    return *this;
}

// Gives "3022: description [statement]" with the note on a line below; empty parts are left out.
// The result is stored because what() hands out a pointer into it, which holds only until the next
// With call.
void CDaoException::Rebuild()
{
    QString what = QString::number(m_number) + QStringLiteral(": ") + m_description;
    if (!m_statement.isEmpty()) {
        what += QStringLiteral(" [") + m_statement + QLatin1Char(']');
    }
    if (!m_note.isEmpty()) {
        what += QLatin1Char('\n') + m_note;
    }
    m_what = what.toStdString();
}

// A number added here is no longer thrown by Execute when dbFailOnError is absent.
bool CDaoException::IsDataError() const
{
    switch (m_number) {
    case 5: case 6: case 11: case 13: case 94:
    case 3022: case 3163: case 3314: case 3349: case 3421: case 3464:
        return true;
    default:
        return false;
    }
}
