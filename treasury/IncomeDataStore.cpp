/*
 * Reads and replaces income rows in the table PM, telling the kinds apart by the first digit of
 * KNO0, the unit in KNO4, the level flag Jc and the mark in Cer. The form loads with LoadRows and
 * stores with SaveRows, while the voucher wizards use the remaining loading and storing functions.
 * Both writers delete the old rows and insert the new ones in one transaction, so a failure does
 * not leave a month half replaced.
 */
#include "treasury/IncomeDataStore.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/SortOrder.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "vouchers/VoucherStore.h"

namespace {

// Loading and saving share this filter, so a save deletes the same set of rows that LoadRows would
// return for the month and unit.
Condition RowsWhere(bool lower, const QString& month, const QString& unit)
{
    return Condition::Equals(QStringLiteral("TT"), month) &&
           (lower ? Condition::Between(QStringLiteral("Left(KNO0,1)"), QStringLiteral("0"), QStringLiteral("2"))
                  : Condition::Equals(QStringLiteral("Left(KNO0,1)"), QStringLiteral("2"))) &&
           Condition::Equals(QStringLiteral("KNO4"), unit) &&
           Condition::Equals(QStringLiteral("Jc"), lower ? QStringLiteral("1") : QStringLiteral("0"));
}

// The lower units' own reports; the rows entered here ("0 00") stay.
const char* const kReportedRows = "From PM Where Cer<>'0 00' And Left(KNO0,1)>='0' And Left(KNO0,1)<='2' "
                                  "And Left(KNO4,2)='92' And Jc='1'";

} // namespace

namespace IncomeDataStore {

int LoadRows(bool lower, const QString& month, const QString& unit, PmRowArray& rows, CDaoDatabase* db)
{
    return LoadPmRows(RowsWhere(lower, month, unit), SortOrder::By(QStringLiteral("RN")), rows, db);
}

// The flag flips a single comparison on Cer. Neither month nor unit is tested, so one row in any
// month is enough.
bool HasLowerUnitRows(bool entered, CDaoDatabase* db)
{
    return SelectLong(db, QStringLiteral("Select Count(*) From PM Where Cer%1'0 00' And Left(KNO0,1)>='0' And "
                                         "Left(KNO0,1)<='2' And Left(KNO4,2)='92' And Jc='1'")
                              .arg(entered ? QStringLiteral("=") : QStringLiteral("<>")))
        > 0;
}

bool SaveRows(bool lower, const QString& month, const QString& unit, const PmRowArray& rows, CDaoDatabase* db,
              const UserQuestion& ask, UserMessage* told)
{
    const auto refuse = [&](const QString& text) {
        if (told) {
            *told = {text, fw::MB_ICONERROR};
        }
        return false;
    };
    // Without a callback this gives false, which SaveRows treats as a No; the question itself also
    // has No as its default button.
    const auto asked = [&](const QString& question) {
        return ask && ask({question, fw::MB_YESNOCANCEL | fw::MB_ICONQUESTION | fw::MB_DEFBUTTON2});
    };
    // Comparing as text works for two-digit months: "09" sorts before "10", whereas a bare "9"
    // would sort after it.
    if (month <= LastClosedMonthText(db)) {
        return refuse(QStringLiteral("该会计月已结账！"));
    }
    // Reported rows matter to the lower table alone. Once confirmed, they go for all months and
    // units, not just for the ones being saved.
    const bool removeReported = lower && HasLowerUnitRows(false, db);
    if (removeReported
        && !asked(QStringLiteral("下级单位已经报入了收入数据，若要修改，") +
                  QStringLiteral("系统将删除所有下级单位已经报入的收入数据！") + QStringLiteral("还要坚持修改吗？"))) {
        return false;
    }
    const Condition where = RowsWhere(lower, month, unit);
    // An empty table would silently take the stored month with it.
    if (lower && rows.isEmpty() &&
        SelectLong(db, QStringLiteral("Select Count(*) From PM ") + where.BoundWhere(), where.Params()) > 0
        && !asked(QStringLiteral("下级单位收入表中没有数据，将删除该单位本月已存的收入数据！\n还要继续吗？"))) {
        return false;
    }
    try {
        // Deleting before inserting avoids duplicates, and a row the engine refuses undoes the
        // deletions too. The exception is caught outside the transaction and its text is passed on
        // through told.
        RunInTransaction(db, [&] {
            if (removeReported) {
                db->Execute(QStringLiteral("Delete ") + QLatin1String(kReportedRows), dbFailOnError);
            }
            db->Execute(QStringLiteral("Delete From PM ") + where.BoundWhere(), dbFailOnError, where.Params());
            InsertPmRows(lower ? 1 : 0, rows, db);
        });
    } catch (const CDaoException& e) {
        return refuse(e.GetErrorMessage());
    }
    return true;
}

// Unlike LoadRows this takes all units under "92" together and leaves out group 2, for which no
// settlement entries are made.
int LoadLowerUnitIncome(const QString& month, PmRowArray& rows, CDaoDatabase* db)
{
    return LoadPmRows(Condition::Equals(QStringLiteral("TT"), month) &&
                          Condition::Between(QStringLiteral("Left(KNO0,1)"), QStringLiteral("0"), QStringLiteral("1")) &&
                          Condition::Equals(QStringLiteral("Left(KNO4,2)"), QStringLiteral("92")) &&
                          Condition::Equals(QStringLiteral("Jc"), QStringLiteral("1")),
                      SortOrder::By(QStringLiteral("RN")), rows, db);
}

QString LoadedIncomeVoucher(const QString& month, const QString& summary, CDaoDatabase* db)
{
    // The aggregate yields one row even when nothing matches, and iif turns that into an empty
    // text. Month "03" with Cer "12" gives "03_12"; after several loads the greatest text wins.
    return SelectText(db,
                      QStringLiteral("Select iif(Count(*)>0,Max(TT+'_'+Rtrim(Cer)),'') From PM Where TT=? And Jc='0' And "
                                     "Mry=? And Left(KNO0,1)>='0' And Left(KNO0,1)<='1' And Cer<>'0 00'"),
                      {month, summary});
}

bool HasUpwardIncome(const QString& month, const QString& summary, CDaoDatabase* db)
{
    // A unit code of at most one character after trimming counts as having no unit.
    return SelectLong(db,
                      QStringLiteral("Select Count(*) From PM Where TT=? And Left(KNO0,1)='2' And Len(Rtrim(KNO4))<=1 And "
                                     "Mry=?"),
                      {month, summary})
        > 0;
}

// Just the upward rows of group 2 are replaced. Rows of groups 0 and 1 in the same batch are added
// beside those of earlier loads, because each load belongs to a voucher of its own.
void StoreLoadedIncome(const QString& month, const PmRowArray& rows, CDaoDatabase* db)
{
    RunInTransaction(db, [&] {
        db->Execute(QStringLiteral("Delete From PM Where TT=? And Left(KNO0,1)='2' And Len(Rtrim(KNO4))<=1"),
                    dbFailOnError, {month});
        InsertPmRows(0, rows, db);
        // The update has to follow the insert, as the wizard hands its rows over with Mk 0. The
        // filter leaves groups 0 and 1 unmarked.
        db->Execute(QStringLiteral("Update PM Set MK='4' Where TT=? And Left(KNO0,1)='2' And Len(Rtrim(KNO4))<=1"),
                    dbFailOnError, {month});
    });
}

} // namespace IncomeDataStore
