/*
 * Parses the text without translating it and turns the parser's CDaoException into false, so
 * malformed text is an ordinary answer.
 */
#include "platform/jet/JetStatementCheck.h"

#include "platform/jet/CDaoException.h"
#include "platform/jet/JetParser.h"

bool IsSingleSelect(const QString& statement)
{
    try {
        JetParser p(statement);
        if (!p.IsKw("SELECT")) {
            return false;
        }
        p.SelectBody();
        p.EndOfStatement();
        return true;
    } catch (const CDaoException&) {
        return false;
    }
}
