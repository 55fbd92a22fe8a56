/*
 * Writes each row of a query as one line that shows how a value is stored as well as what it is.
 * The reader steps through the rows, and the kind it reports for a column picks both the getter
 * and the prefix. An integer 1 gives "I:1" and a text 1 gives "T:1", so a comparison tells them
 * apart.
 */
#include "tests/common/StoredLines.h"

#include "platform/jet/CDaoRowReader.h"

namespace lxtest {

QStringList StoredLines(CDaoDatabase& db, const QString& sql)
{
    CDaoRowReader rows(&db, sql);
    QStringList out;
    while (rows.MoveNext()) {
        QStringList values;
        for (int c = 0; c < rows.GetColumnCount(); ++c) {
            switch (rows.GetKind(c)) {
            case CDaoRowReader::Null:
                values << QStringLiteral("N");
                break;
            case CDaoRowReader::Integer:
                values << QStringLiteral("I:") + QString::number(rows.GetInt(c));
                break;
            case CDaoRowReader::Real:
                // Seventeen significant digits keep any two different doubles apart: 0.1 is
                // written 0.10000000000000001.
                values << QStringLiteral("R:") + QString::number(rows.GetReal(c), 'g', 17);
                break;
            case CDaoRowReader::Text:
                values << QStringLiteral("T:") + QString::fromUtf8(rows.GetUtf8(c));
                break;
            case CDaoRowReader::Blob:
                values << QStringLiteral("B:") + QString::fromLatin1(rows.GetBlob(c).toByteArray().toHex());
                break;
            }
        }
        out << values.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace lxtest
