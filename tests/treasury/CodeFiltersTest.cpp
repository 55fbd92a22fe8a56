// Every filter of the revenue and expenditure statement that selects by an
// item, department or unit code selects exactly that code's rows, whatever
// the code holds: the wildcards of either Like dialect and the apostrophe
// match only themselves.
#include "core/DatabaseAccess.h"
#include "fiscal/CCkKm.h"
#include "tests/treasury/SlipYear.h"
#include "treasury/BankAccountRow.h"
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
        q.dimensions[0].indexed = true;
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
        item.dimensions[0].group = 3;
        item.dimensions[0].code = code;
        EXPECT_EQ(Column(item, 1), Below(QStringLiteral("3"), code));

        StatementQuery department = March();
        department.department = code;
        EXPECT_EQ(Column(department, 2), Below(QStringLiteral("8"), code));

        StatementQuery unit = March();
        unit.dimensions[4].group = 9;
        unit.dimensions[4].code = code;
        EXPECT_EQ(Column(unit, 5), Below(QStringLiteral("9"), code));

        // The statement's unit rows.
        CZbRptDoc doc(Config(), LedgerItems());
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
                               {Line(0, QStringLiteral("501"), QStringLiteral("3201"), unit, 10)},
                               QStringLiteral("102"), &db))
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

// Every slip list and bank account list asked for one unit takes that unit's
// rows, whatever its code holds: the month's slip list and a slip's lines
// that unit's alone, the basic account and the payee accounts of that unit,
// and the account filter that unit's and those below it.
TEST_F(CodeFilters, TheSlipsAndAccountsOfAUnitAreItsOwn)
{
    int number = 1;
    for (const char* c : kCodes) {
        const QString code = QString::fromUtf8(c);
        const QString slip = QString::number(number).rightJustified(5, u'0');
        ASSERT_TRUE(InsertSlip(Header(0, slip),
                               {Line(0, QStringLiteral("501"), QStringLiteral("3201"), QStringLiteral("9") + code, 10)},
                               QStringLiteral("102"), &db))
            << c;
        // The unit's basic account.
        db.Execute(QStringLiteral("INSERT INTO YsBank(KNO,NA,DNO,KKO,BkAdr,BkNa,BkHa,BkNo,jb,Fs,T0,T1) "
                                  "VALUES(?,?,?,'','','','','','1','0','20170101','')"),
                   dbFailOnError,
                   {QString::number(number).rightJustified(4, u'0'), QStringLiteral("户") + code, QStringLiteral("9") + code});
        ++number;
    }
    number = 1;
    for (const char* c : kCodes) {
        const QString code = QString::fromUtf8(c);
        const QString slip = QString::number(number).rightJustified(5, u'0');
        const QString account = QString::number(number).rightJustified(4, u'0');
        ++number;
        if (!QList<QString>{std::begin(kSpecial), std::end(kSpecial)}.contains(code)) {
            continue;
        }
        SCOPED_TRACE(c);
        const QString unit = QStringLiteral("9") + code;

        PaymentSlipRow record;
        QList<PaymentSlipRow> headers;
        LoadMonthSlipList(record, QStringLiteral("03"), QString(), false, code, headers, &db);
        ASSERT_EQ(headers.size(), 1);
        EXPECT_EQ(headers[0].DH, slip);
        EXPECT_EQ(headers[0].KNO4.trimmed(), unit);

        QList<PaymentSlipRow> lines;
        EXPECT_EQ(LoadSlipLinesOfUnit(slip, unit, lines, &db), 1);
        EXPECT_EQ(LoadSlipLinesOfUnit(slip, QStringLiteral("911"), lines, &db), 0);

        BankAccountRow basic;
        ASSERT_TRUE(basic.LoadUnitBasicAccount(unit, &db));
        EXPECT_EQ(basic.KNO, account);

        QList<BankAccountRow> payees;
        BankAccountRow::SelectPayeeAccounts(unit, payees, &db);
        ASSERT_EQ(payees.size(), 1);
        EXPECT_EQ(payees[0].KNO, account);

        BankAccountRow filter;
        filter.jb = 1;
        filter.DNO = unit;
        QList<BankAccountRow> filtered;
        BankAccountRow::FilterList(filter, false, false, filtered, &db);
        QStringList units;
        for (const BankAccountRow& row : filtered) {
            units << row.DNO;
        }
        units.sort();
        EXPECT_EQ(units, Below(QStringLiteral("9"), code));
    }
}

} // namespace
} // namespace treasurytest
