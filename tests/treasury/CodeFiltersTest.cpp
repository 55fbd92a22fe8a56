// Every filter of the revenue and expenditure statement that selects by an
// item, department or unit code selects exactly that code's rows, whatever
// the code holds: the wildcards of either Like dialect and the apostrophe
// match only themselves.
#include "core/DatabaseAccess.h"
#include "fiscal/CCkKm.h"
#include "tests/treasury/SlipYear.h"
#include "treasury/CZbRptDoc.h"
#include "treasury/PaymentSlipStore.h"
#include "treasury/StatementData.h"

#include <QSet>

#include <gmock/gmock.h>

namespace treasurytest {
namespace {

// Codes holding a character with a meaning in a pattern, then codes such a
// pattern would also select.
const char* const kCodes[] = {"_1", "%1", "*1", "?1", "#1", "[1", "'1", "11", "x1", "[1]1"};
const char* const kSpecial[] = {"_1", "%1", "*1", "?1", "#1", "[1", "'1"};

class CodeFilters : public SlipYear {
protected:
    void SetUp() override
    {
        OpenWithTables(QStringLiteral("tvd"));
        if (HasFatalFailure()) {
            return;
        }
        // One journal row per code: the code is the item's (group 3), the
        // department's (group 8) and the unit's (group 9).
        int voucher = 1;
        for (const char* c : kCodes) {
            const QString code = QString::fromUtf8(c);
            db.Execute(QStringLiteral("INSERT INTO PM(T,CER,RN,KNO,KNO0,KNO1,KNO4,F,MY,NU,TT,JC,MK,bz) "
                                      "VALUES('20170305',?,0,'501',?,?,?,1,?,0,'03','0','4','0')"),
                       dbFailOnError,
                       {QString::number(voucher).rightJustified(4, u'0'), QStringLiteral("3") + code,
                        QStringLiteral("8") + code, QStringLiteral("9") + code, double(voucher)});
            db.Execute(QStringLiteral("INSERT INTO PRG(KNO,Na,UN,Path) VALUES(?,'单位','','')"), dbFailOnError,
                       {QStringLiteral("9") + code});
            ++voucher;
        }
    }
    static StatementQuery March()
    {
        StatementQuery q;
        q.month = QStringLiteral("03");
        q.ownData = true;
        q.lowerData = true;
        q.indexDimension[0] = true;
        return q;
    }
    // The distinct values of one text column of the data set's entries.
    // The codes of a group that begin with the code: the code's own and
    // those below it ("[1]1" is below "[1").
    static QStringList Below(const QString& group, const QString& code)
    {
        QStringList out;
        for (const char* c : kCodes) {
            if (QString::fromUtf8(c).startsWith(code)) {
                out << group + QString::fromUtf8(c);
            }
        }
        out.sort();
        return out;
    }
    QStringList Column(const StatementQuery& q, int column)
    {
        StatementData data;
        data.Query(q, &db, QString());
        QSet<QString> found;
        for (int e = 0; e < data.Size(); ++e) {
            found.insert(data.texts[column][e]);
        }
        QStringList out(found.cbegin(), found.cend());
        out.sort();
        return out;
    }
};

TEST_F(CodeFilters, EveryStatementFilterSelectsOnlyTheCodesOwnRows)
{
    for (const char* c : kSpecial) {
        const QString code = QString::fromUtf8(c);
        SCOPED_TRACE(code.toStdString());

        StatementQuery item = March();
        item.groupFilter[0] = 3;
        item.codeFilter[0] = code;
        EXPECT_EQ(Column(item, 1), Below(QStringLiteral("3"), code));

        StatementQuery department = March();
        department.department = code;
        EXPECT_EQ(Column(department, 2), Below(QStringLiteral("8"), code));

        StatementQuery unit = March();
        unit.groupFilter[4] = 9;
        unit.codeFilter[4] = code;
        EXPECT_EQ(Column(unit, 5), Below(QStringLiteral("9"), code));

        // The statement's unit rows.
        CZbRptDoc doc;
        doc.m_pDatabase = &db;
        doc.m_unit = code;
        CCkKmArray items;
        doc.LoadDimensionItems(4, items);
        QStringList codes;
        for (const CCkKm& i : items) {
            codes << i.KNO.trimmed();
        }
        codes.sort();
        EXPECT_EQ(codes, Below(QStringLiteral("9"), code));
    }
}

// The slip lines of a period filtered by a unit take that unit and the
// units below it only.
TEST_F(CodeFilters, TheSlipLinesOfAUnitAreItsOwn)
{
    int number = 1;
    for (const char* c : kCodes) {
        const QString unit = QStringLiteral("9") + QString::fromUtf8(c);
        ASSERT_TRUE(InsertSlip(Header(0, QString::number(number++).rightJustified(5, u'0')),
                               {Line(0, QStringLiteral("501"), QStringLiteral("3201"), unit, 10)}, &db))
            << c;
    }
    for (const char* c : kSpecial) {
        const QString code = QString::fromUtf8(c);
        SCOPED_TRACE(c);
        QList<PaymentSlipRow> lines;
        LoadSlipLinesForPeriod(-1, QString(), QStringLiteral("9") + code, QString(), QString(), QString(),
                               QStringLiteral("20170101"), QStringLiteral("20171231"), lines, &db);
        QStringList units;
        for (const PaymentSlipRow& line : lines) {
            units << line.KNO4.trimmed();
        }
        units.sort();
        EXPECT_EQ(units, Below(QStringLiteral("9"), code));
    }
}

} // namespace
} // namespace treasurytest
