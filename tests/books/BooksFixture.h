#pragma once
// A year file (2017, business months = calendar months) made by the system
// with the ledger module, journal lines written by small readable inserts,
// and the computed rows shown as texts that compare at a glance.
#include "books/LedgerRow.h"
#include "books/MultiColumnLedgerRow.h"
#include "books/QuantityLedgerRow.h"
#include "core/TableDeclaration.h"
#include "ledger/LedgerSchema.h"
#include "tests/ledger/LedgerFixture.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace bookstest {

// One journal line. The business month is the date's month unless given.
struct Line {
    const char* date = "20170101";
    const char* voucher = "";  // "" for an opening balance
    const char* account = "101";
    int side = 1;              // 1 debit, -1 credit
    double amount = 0.0;
    double quantity = 0.0;
    const char* summary = "摘要";
    const char* state = "4";   // '4' reviewed
    const char* operatorNo = "102";
    int line = 1;
    const char* month = nullptr;
};

inline QString Money(double v)
{
    return QString::number(v, 'f', 2);
}

// "date|voucher|summary|operator|direction|debit|credit|balance"; the TAB
// inside a detail summary shows as "/".
inline QString Show(const LedgerRow& r)
{
    QString summary = r.summary;
    summary.replace(QLatin1Char('\t'), QLatin1Char('/'));
    return QStringList{r.year + r.month + r.day, r.voucherNo, summary, r.operatorNo, QString::number(r.direction),
                       Money(r.debit), Money(r.credit), Money(r.balance)}
        .join(QLatin1Char('|'));
}

// "date|voucher|summary|operator|debit qty|debit|credit qty|credit|balance qty|balance".
inline QString Show(const QuantityLedgerRow& r)
{
    QString summary = r.summary;
    summary.replace(QLatin1Char('\t'), QLatin1Char('/'));
    return QStringList{r.year + r.month + r.day,    r.voucherNo,           summary,
                       r.operatorNo,                Money(r.debitQuantity), Money(r.debitAmount),
                       Money(r.creditQuantity),     Money(r.creditAmount),  Money(r.balanceQuantity),
                       Money(r.balanceAmount)}
        .join(QLatin1Char('|'));
}

// "date|voucher|summary|column;column;...|balance".
inline QString Show(const MultiColumnLedgerRow& r)
{
    QString summary = r.summary;
    summary.replace(QLatin1Char('\t'), QLatin1Char('/'));
    QStringList columns;
    for (double v : r.columns) {
        columns << Money(v);
    }
    return QStringList{r.year + r.month + r.day, r.voucherNo, summary, columns.join(QLatin1Char(';')), Money(r.balance)}
        .join(QLatin1Char('|'));
}

template <class Row>
QStringList ShowAll(const QList<Row>& rows)
{
    QStringList out;
    for (const Row& r : rows) {
        out << Show(r);
    }
    return out;
}

class BooksYear : public ledgertest::LedgerYear {
protected:
    void Post(const Line& l, const QString& journal = QStringLiteral("P0"))
    {
        const QString date = QString::fromUtf8(l.date);
        const QString month = l.month ? QString::fromUtf8(l.month) : date.mid(4, 2);
        db.Execute(QStringLiteral("INSERT INTO %1(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                                  "VALUES('%2','%3',%4,'%3','%5','%6',%7,%8,%9,'%10','%11','%12','0','0')")
                       .arg(journal, date, QString::fromUtf8(l.voucher))
                       .arg(l.line)
                       .arg(QString::fromUtf8(l.summary), QString::fromUtf8(l.account))
                       .arg(l.side)
                       .arg(QString::number(l.amount, 'g', 17), QString::number(l.quantity, 'g', 17),
                            QString::fromUtf8(l.state), month, QString::fromUtf8(l.operatorNo)));
    }

    // An account of the chart: level from its code, multi-column side and width.
    void Account(const char* code, const char* name, int side = 1, int width = 0)
    {
        const QString c = QString::fromUtf8(code);
        db.Execute(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                                  "VALUES('%1','%2',%3,'0','0','','0',%4,%5,'','','','','')")
                       .arg(c, QString::fromUtf8(name))
                       .arg(c.count(QLatin1Char('-')) + 1)
                       .arg(side)
                       .arg(width));
    }

    // The item chart's journal PX, as its declaration makes it.
    void MakeItemJournal() { LedgerTable::ItemChartJournal().Create(&db); }

    // A journal of P0's columns under another name, without its indexes and
    // without the columns named (a layout the books must refuse).
    void MakeJournal(const QString& name, const QStringList& without = {})
    {
        QList<ColumnDeclaration> columns;
        for (const ColumnDeclaration& column : LedgerTable::Journal().Columns()) {
            if (!without.contains(column.name, Qt::CaseInsensitive)) {
                columns << column;
            }
        }
        TableDeclaration(name, columns).Create(&db);
    }
};

} // namespace bookstest
