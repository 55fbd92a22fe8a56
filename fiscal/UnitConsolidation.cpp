/*
 * Takes the reviewed totals of lower units into the summary's PM table, and backs up and restores
 * the units' year files. An import picks the leaf units under a code and handles them one by one:
 * the unit's file is opened read-only, its accounts, items, amounts and summed rows are checked,
 * and then the earlier import is replaced in one transaction. The account check hands the item
 * check the groups it has to look at, so their order matters. On the backup side the file name
 * narrows the search, but the backup's header decides whose it is, and a restore tests that header
 * again. Failures come back as text or messages for the caller to show.
 */
#include "fiscal/UnitConsolidation.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DateText.h"
#include "core/DbTransaction.h"
#include "core/FileAmount.h"
#include "core/FileHelpers.h"
#include "core/NumberFormat.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "core/PathHelpers.h"
#include "core/ResultColumns.h"
#include "core/TextHelpers.h"
#include "ledger/CZwSubt.h"
#include "fiscal/CCkKm.h"
#include "fiscal/DimLevels.h"
#include "fiscal/PmRow.h"
#include "fiscal/RowText.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoRowReader.h"
#include "shell/BackupRestore.h"
#include "shell/BusinessPeriods.h"
#include "shell/CLxMDBBak.h"
#include "ui/AskExportFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

// Parameter rows under this code are read from the unit's own file and translate its account codes
// into the summary's.
constexpr int kUnitAccountMapCode = 9138;

// The first row with CsN 0 whose name is the code wins. A row named 101 with value 10101 turns 101
// into 10101; a blank value, or no such row, leaves 101 as it is.
QString MappedAccount(const QString& code, const QList<ParamRec>& map)
{
    for (const ParamRec& row : map) {
        if (row.CsN == 0 && row.CsNa.trimmed() == code) {
            return row.CsVal.trimmed().isEmpty() ? code : row.CsVal.trimmed();
        }
    }
    return code;
}

// The unit's file is outside input: the refusal of the first reviewed row
// the totals would sum whose amount is no amount (FileAmount), naming the
// file and the row; "" when every one is sound.
QString RefuseUnitAmounts(CDaoDatabase* unitDb, const Condition& filter)
{
    // The filter is the one the totals are selected with later, so an unusable amount in rows
    // outside it does not refuse the unit.
    const Condition where = Condition::Equals(QStringLiteral("Mk"), QStringLiteral("4")) && filter &&
                            Condition::Between(QStringLiteral("Rtrim(TT)"), QVariant(), QStringLiteral("12"));
    CDaoRowReader rows(unitDb, QStringLiteral("Select MY,TT,CER,RN,KNO From PM ") + where.BoundWhere(), where.Params());
    const int my = ColumnOf(rows, "MY");
    const int tt = ColumnOf(rows, "TT");
    const int cer = ColumnOf(rows, "CER");
    const int rn = ColumnOf(rows, "RN");
    const int kno = ColumnOf(rows, "KNO");
    while (rows.MoveNext()) {
        if (FileAmount(rows, my)) {
            continue;
        }
        const QString month = RowText(rows, tt);
        const QString number = RowText(rows, cer);
        // A row without a voucher number is an opening balance, so it is named by month and
        // account; other rows are named by month, voucher, line and account.
        const QString row = number.isEmpty()
                                ? QStringLiteral("%1月期初余额（科目%2）").arg(month, RowText(rows, kno))
                                : QStringLiteral("%1月%2号凭证第%3行（科目%4）")
                                      .arg(month, number, QString::number(rows.GetInt(rn)), RowText(rows, kno));
        return FileAmountRefusal(unitDb->GetName(), row, FileValueText(rows, my));
    }
    return QString();
}

} // namespace

bool CheckUnitDimAccounts(const QString& unitName, QString& groups, CDaoDatabase* summaryDb, CDaoDatabase* unitDb,
                          const UserQuestion& ask, UserMessage& told)
{
    QList<CZwSubt> summary;
    QList<CZwSubt> own;
    CZwSubt summaryReader(CZwSubt::kAccounts);
    CZwSubt unitReader(CZwSubt::kAccounts);
    summaryReader.LoadDimAccounts(summaryDb, summary);
    unitReader.LoadDimAccounts(unitDb, own);
    // A chart that cannot be read is told; the check goes on as it did when
    // the read showed it at once.
    for (const CZwSubt* reader : {&summaryReader, &unitReader}) {
        // The first message is kept: trouble with the summary's chart hides the same trouble with
        // the unit's. An incompatible account found below replaces either.
        if (told.IsEmpty()) {
            told = reader->Message();
        }
    }
    QList<ParamRec> map;
    ParamRec().LoadList(kUnitAccountMapCode, map, unitDb);
    // Whatever the caller had in groups is dropped here; the list is rebuilt from the accounts
    // that match.
    groups.clear();
    QString undefined;
    QString incompatible;
    for (const CZwSubt& account : own) {
        // From here on the account goes by its summary code, which is also the code shown to the
        // operator, next to the unit's own account name.
        const QString code = MappedAccount(account.Code(), map);
        const auto found = std::find_if(summary.begin(), summary.end(),
                                        [&](const CZwSubt& s) { return s.Code() == code; });
        if (found == summary.end()) {
            undefined += QStringLiteral("  (%1)%2\n").arg(code, account.Name());
            continue;
        }
        // The summary sets the demands: a position it leaves without a group is skipped even if
        // the unit keeps one there. A position it does fill must hold the same group in the unit.
        for (int position = 0; position < 4; ++position) {
            const QString wanted = found->DimGroup(position).trimmed();
            if (wanted.isEmpty()) {
                continue;
            }
            if (account.DimGroup(position).trimmed() != wanted) {
                // Leaving the loop at the first mismatch lists the account once, however many
                // positions differ.
                incompatible += QStringLiteral("  (%1)%2\n").arg(code, account.Name());
                break;
            }
            // Keeps each group once: accounts using groups 1, 2 and 1 again give "12".
            // CheckUnitDimItems compares this string with the first character of the item codes.
            if (!groups.contains(wanted)) {
                groups += wanted;
            }
        }
    }
    if (undefined.isEmpty() && incompatible.isEmpty()) {
        return true;
    }
    QString text = QStringLiteral("  %1\n").arg(unitName);
    if (!undefined.isEmpty()) {
        text += QStringLiteral("在汇总账中未被定义多维子目核算的会计科目：\n") + undefined;
    }
    if (!incompatible.isEmpty()) {
        text += QStringLiteral("与汇总账中多维子目结构不相容的会计科目：\n") + incompatible;
        // An incompatible account ends the check without a question, and the message also carries
        // any undefined accounts gathered above.
        told = {text, fw::MB_ICONERROR};
        return false;
    }
    return ask && ask({text + QStringLiteral("\n\t继续吗？"), fw::MB_YESNO | fw::MB_ICONQUESTION});
}

bool CheckUnitDimItems(const DimLevels& levels, const QString& unitName, const QString& groups,
                       CDaoDatabase* summaryDb, CDaoDatabase* unitDb, UserMessage& told)
{
    // Without groups in use there are no items to compare, so nothing is loaded.
    if (groups.isEmpty()) {
        return true;
    }
    const Condition where = Condition::TextHolds(groups, QStringLiteral("Left(KNO,1)"));
    CCkKmArray summary;
    CCkKmArray own;
    UserMessage failure;
    CCkKm(levels).LoadArray(summaryDb, summary, CCkKm::kExact, where, SortOrder(), &failure);
    // The unit's items are loaded only if the summary's came in. A failed query must stop here,
    // since an empty list of unit items would otherwise count as fitting.
    if (failure.IsEmpty()) {
        CCkKm(levels).LoadArray(unitDb, own, CCkKm::kExact, where, SortOrder(), &failure);
    }
    if (!failure.IsEmpty()) {
        told = failure;
        return false;
    }
    QString lines;
    for (qsizetype i = 0; i < own.size(); ++i) {
        const CCkKm& item = own[i];
        // Looks just at the next element, so it relies on the list being in code order: 10101
        // directly after 101 shows that 101 has children and need not be checked itself.
        if (i + 1 < own.size() && own[i + 1].KNO.startsWith(item.KNO)) {
            continue;
        }
        bool fits = false;
        for (qsizetype j = 0; j < summary.size(); ++j) {
            if (summary[j].KNO == item.KNO) {
                // Finding the code is not enough. If the summary has items below it, the unit's
                // leaf would land on a parent item, so it counts as not fitting.
                fits = !(j + 1 < summary.size() && summary[j + 1].KNO.startsWith(item.KNO));
                break;
            }
        }
        if (!fits) {
            lines += QStringLiteral("  %1(%2)%3\n").arg(unitName, item.KNO.mid(1), item.NA);
        }
    }
    if (lines.isEmpty()) {
        return true;
    }
    told = {QStringLiteral("  %1\n").arg(unitName) + QStringLiteral("下列多维子目在汇总账中未被定义或非末级：\n") + lines,
            fw::MB_ICONERROR};
    return false;
}

QString ImportUnitTotals(UnitConsolidationHooks& hooks, const CCkKm& unit, CDaoDatabase* summaryDb,
                         const UserQuestion& ask, UserMessage* told)
{
    // Gives the checks somewhere to write when the caller passed no told, so message can be used
    // without null tests.
    UserMessage ignored;
    UserMessage& message = told ? *told : ignored;
    CDaoDatabase unitDb;
    if (!OpenUnitAccountSet(unit, summaryDb, &unitDb, true, &message)) {
        return QStringLiteral("账套无法打开");
    }
    bool checkAccounts = true;
    QString groups;
    // The hook may switch the account check off and name the groups itself; that string then goes
    // straight to the item check. With the check on, CheckUnitDimAccounts replaces it.
    hooks.GetImportCheckOptions(checkAccounts, groups);
    if (checkAccounts && !CheckUnitDimAccounts(unit.NA, groups, summaryDb, &unitDb, ask, message)) {
        return QStringLiteral("会计科目的多维子目结构不符");
    }
    if (!CheckUnitDimItems(unit.Levels(), unit.NA, groups, summaryDb, &unitDb, message)) {
        // The item check returns false both for a failed query and for unfit items; the message
        // tells which reason to report.
        return CCkKm::IsQueryFailure(message) ? QStringLiteral("执行SQL查询语句出错")
                                              : QStringLiteral("多维子目在汇总账中未被定义或非末级");
    }
    // One filter serves the amount check, the totals and the deletion of earlier rows. If these
    // differed, old rows could remain beside new ones or be deleted without replacement.
    const Condition filter = hooks.GetConsolidationFilter(summaryDb, QStringLiteral("12"));
    const auto refuseAmount = [&](const QString& refusal) {
        message = {refusal, fw::MB_ICONERROR};
        return QStringLiteral("数据文件中有不合适的金额");
    };
    // Single amounts are tested before summing, because a sum no longer shows which row was at
    // fault.
    if (const QString refusal = RefuseUnitAmounts(&unitDb, filter); !refusal.isEmpty()) {
        return refuseAmount(refusal);
    }
    if (const QString refusal = hooks.RefuseUnitExtras(&unitDb); !refusal.isEmpty()) {
        return refuseAmount(refusal);
    }
    PmRowArray totals;
    SelectConsolidationTotals(-1, QStringLiteral("12"), totals, &unitDb, filter);
    // Sound amounts may still sum beyond what a voucher takes.
    for (const PmRow& row : totals) {
        if (!IsAmountInRange(row.MY)) {
            const QString total = row.Cer.isEmpty() ? QStringLiteral("科目%1的%2月期初合计").arg(row.KNO, row.TT)
                                                    : QStringLiteral("科目%1的%2月合计").arg(row.KNO, row.TT);
            return refuseAmount(FileAmountRefusal(unitDb.GetName(), total, QString::number(row.MY, 'g', 16)));
        }
    }
    // The unit's file is outside input: codes and months of the wrong
    // shape refuse the unit before anything is written.
    for (const PmRow& row : totals) {
        // The month must be two characters from 01 to 12: "03" passes, "3" and "13" do not. The
        // direction F must be 1 or -1.
        bool sound = row.TT.size() == 2 && row.TT.toInt() >= 1 && row.TT.toInt() <= 12 && !row.KNO.isEmpty() &&
                     (row.F == 1 || row.F == -1);
        for (int i = 0; i < 4 && sound; ++i) {
            // The four item positions are tested until one fails; a single bad code refuses the
            // whole unit, not just its row.
            sound = unit.Levels().IsPositionItemCode(row.Item(i));
        }
        if (!sound) {
            return QStringLiteral("数据文件中有无效的数据");
        }
    }
    // Deletion, new rows and the module's extras belong together: a failure halfway must not leave
    // the unit with its old totals gone and the new ones incomplete.
    RunInTransaction(summaryDb, [&] {
        // JC '1' limits the deletion to rows taken in by an import; rows of the same unit with
        // another JC stay.
        const Condition earlier = Condition::Equals(QStringLiteral("KNO4"), unit.KNO) && filter &&
                                  Condition::Equals(QStringLiteral("JC"), QStringLiteral("1"));
        summaryDb->Execute(QStringLiteral("Delete From PM ") + earlier.BoundWhere(), dbFailOnError, earlier.Params());
        for (const PmRow& row : totals) {
            // The last argument is false for opening balances, which have no voucher number, and
            // true for the other totals.
            const QString date = GetPeriodDateText(summaryDb, row.TT.toInt(), !row.Cer.isEmpty());
            // JC '1' marks the row so that the next import finds and replaces it. The twelve
            // question marks must match the values below in number and order. Sums are rounded to
            // two decimals, so 12.345678 is stored as 12.35.
            summaryDb->Execute(QStringLiteral("Insert Into PM(T,TT,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,OPNO,JC,F,NU,"
                                              "MY,Mk,LY,bz) Values(?,?,?,1,'',?,?,?,?,?,?,'','1',?,0,?,'4','0',?)"),
                               dbFailOnError,
                               {date, row.TT, row.Cer, row.KNO, row.KNO0, row.KNO1, row.KNO2, row.KNO3, unit.KNO, row.F,
                                std::round(row.MY * 100) / 100, row.bz});
        }
        hooks.ImportUnitExtras(unit.KNO, &unitDb, summaryDb);
    });
    return QString();
}

QStringList PmRow::ImportUnitsUnder(UnitConsolidationHooks& hooks, const DimLevels& levels, const QString& code,
                                    CDaoDatabase* summaryDb,
                                    const UserTalk& talk) const
{
    const auto tell = [&](const UserMessage& message) {
        if (talk.tell && !message.IsEmpty()) {
            talk.tell(message);
        }
    };
    UserMessage unread;
    const CCkKmArray units = UnitsToImportUnder(levels, code, summaryDb, &unread);
    // A failure while listing the units is shown, and whatever units were returned are still
    // imported.
    tell(unread);
    QStringList failures;
    for (const CCkKm& unit : units) {
        UserMessage told;
        QString reason;
        // A database error in one unit becomes its failure line, so the units after it still get
        // their turn.
        try {
            reason = ImportUnitTotals(hooks, unit, summaryDb, talk.ask, &told);
        } catch (const CDaoException& e) {
            reason = e.GetErrorMessage();
        }
        tell(told);
        if (!reason.isEmpty()) {
            failures << unit.NA + QStringLiteral("：") + reason;
        }
    }
    return failures;
}

CCkKmArray UnitsToImportUnder(const DimLevels& levels, const QString& code, CDaoDatabase* summaryDb, UserMessage* why)
{
    CCkKmArray units;
    // The digit 9 is the group of the unit items, so code 01 selects 901 and the items whose codes
    // begin with it.
    CCkKm(levels, QStringLiteral("9") + code).LoadArray(summaryDb, units, CCkKm::kExact,
                                                 Condition::BeginsWith(QStringLiteral("KNO"), QStringLiteral("9") + code),
                                                 SortOrder(),
                                                 why);
    CCkKmArray leaves;
    for (const CCkKm& unit : units) {
        // Parents are dropped here because ImportUnitTotals works on the account set of a single
        // unit. Query failures from this test go to the same why as the listing.
        if (CCkKm::IsLeafUnitItem(levels, unit.KNO, summaryDb, why)) {
            leaves << unit;
        }
    }
    return leaves;
}

void DeleteUnitImports(UnitDataRemoval& hooks, const QStringList& codes, const QString& month, CDaoDatabase* summaryDb)
{
    // The hook does the deleting; the transaction around it makes the chosen units succeed or fail
    // together.
    RunInTransaction(summaryDb, [&] { hooks.DeleteUnitData(summaryDb, month, codes); });
}

QString UnitBatchReport(const QStringList& done, const QStringList& failed)
{
    // At most 50 names are shown in total. With 60 done and 40 failed, done is cut to 50, then 35,
    // and failed to 15. With 20 done and 60 failed, all 20 stay and 30 failures are shown.
    const int d = int(done.size());
    const int f = int(failed.size());
    int shownDone = std::min(d, 50);
    int shownFailed = std::min(f, 50);
    if (shownDone + shownFailed > 50 && shownDone > 35) {
        shownDone = 35;
    }
    if (shownDone + shownFailed > 50) {
        shownFailed = 50 - shownDone;
    }
    const auto names = [](const QStringList& list, int shown) {
        QString text;
        for (int i = 0; i < shown; ++i) {
            // Two names to a line: a tab follows the first of a pair and a line break the second.
            text += QStringLiteral("    ") + list[i] + (i % 2 == 0 ? QLatin1Char('\t') : QLatin1Char('\n'));
        }
        if (shown < list.size()) {
            text += QStringLiteral("    ……… ………\n");
        }
        return text;
    };
    QString report;
    if (d > 0) {
        report += QStringLiteral("下列%1个单位数据已被成功处理：\n").arg(d) + names(done, shownDone);
    }
    if (f > 0) {
        report += QStringLiteral("\n下列%1个单位数据无法处理：\n").arg(f) + names(failed, shownFailed);
    }
    return report;
}

namespace {


QString UnitNameOf(CDaoDatabase* unitDb)
{
    // An aggregate query yields one row even from an empty SysTab; the iif then turns the missing
    // name into empty text.
    return SelectText(unitDb, QStringLiteral("Select iif(count(*)>0,max(NA),'') From SysTab"));
}

// The unit name comes from the unit's file and the rest from the author, so the header states
// whose data it is as well as who made the backup.
BackupIdentity UnitIdentity(const QString& unitName, const UnitBackupAuthor& author)
{
    BackupIdentity identity;
    identity.productId = author.productId;
    identity.operatorName = author.operatorName;
    identity.operatorNo = author.operatorNo;
    identity.year = author.year;
    identity.unitName = unitName;
    identity.configuration = author.edition;
    identity.takesFilesOf = author.takesFilesOf;
    identity.productName = author.productName;
    return identity;
}

} // namespace


bool BackupUnitFile(const QString& folder, const UnitBackupTarget& unit, const UnitBackupAuthor& author,
                    const UserQuestion& ask, UserMessage* why)
{
    const QString name = UnitNameOf(unit.db);
    const QString file = folder + QLatin1Char('/') +
                         UnitBackupFileName(name, unit.code, NowText(QStringLiteral("%Y%m%d")), author.year, author.edition);
    // An earlier backup of the day is not replaced unasked.
    if (!MayWriteBackupAt(file, ask)) {
        // A refusal by the operator returns false with why untouched, which lets the caller tell
        // it from a failed write.
        return false;
    }
    CLxMDBBak backup(unit.db, UnitIdentity(name, author));
    if (!backup.SaveToFile(file)) {
        if (why) {
            *why = backup.Message();
        }
        return false;
    }
    return true;
}

QString ForeignUnitBackupRefusal(const QString& path, const CLxMDBBak& backup, const UnitBackupTarget& unit)
{
    const QString own = unit.db->GetName();
    // A backup of this very file is accepted on its path alone; unit name and identification code
    // are not compared.
    if (PathsNameOneFile(backup.m_filePath, own)) {
        return QString();
    }
    const bool anotherUnits = std::any_of(unit.otherUnitFiles.begin(), unit.otherUnitFiles.end(),
                                          [&](const QString& other) { return PathsNameOneFile(backup.m_filePath, other); });
    const QString name = UnitNameOf(unit.db);
    // For a file at another path, each condition must hold. An alike name is not enough, and an
    // empty identification code proves nothing. The header has to be loaded into backup before
    // this call.
    if (!anotherUnits && !backup.m_identCode.isEmpty() && backup.m_identCodeRead == backup.m_identCode &&
        backup.m_unitName.trimmed() == name.trimmed()) {
        return QString();
    }
    return QStringLiteral("备份件“%1”备份的是“%2”的数据文件“%3”，不是“%4”的数据文件“%5”，不能恢复！")
        .arg(path, backup.m_unitName, backup.m_filePath, name, own);
}

QString FindLatestUnitBackup(const QString& folder, const UnitBackupTarget& unit, const UnitBackupAuthor& author,
                             UserMessage* refusal)
{
    const QString name = UnitNameOf(unit.db);
    // The names of the unit's backups: as they are made now, with its code;
    // as the build before made them, without it; and as earlier builds made
    // them (the unit's name without "..", path separators and wildcard
    // characters, its other characters kept). Alike names of other units
    // give the same names without the code: the backup's header tells.
    QString former = name;
    former.remove(QStringLiteral(".."));
    for (const QChar c : QStringLiteral("/\\:*?[]")) {
        former.remove(c);
    }
    // For year 2024 and edition X this is "_2024_X.bak", the part that follows the eight-digit
    // date.
    const QString tail = QStringLiteral("_%1_").arg(author.year) + author.edition + QStringLiteral(".bak");
    const QString current = UnitBackupFileName(name, unit.code, QString(), author.year, author.edition);
    // The current name was built with an empty date, so cutting off the tail leaves just what
    // stands before the date. This depends on UnitBackupFileName ending its names exactly as tail
    // does.
    const QStringList prefixes{current.left(current.size() - tail.size()), UnitNameInFileName(name), former};
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QString best;
    QString bestDate;
    QString foreign;
    QString foreignDate;
    for (const QString& file : files) {
        for (const QString& prefix : prefixes) {
            // The exact length leaves room for eight characters and no more: a prefix of 6 and a
            // tail of 11 require 25. A longer unit name that merely starts with this prefix
            // therefore does not match.
            if (file.size() != prefix.size() + 8 + tail.size() || !file.startsWith(prefix, Qt::CaseInsensitive) ||
                !file.endsWith(tail, Qt::CaseInsensitive)) {
                continue;
            }
            const QString date = file.mid(prefix.size(), 8);
            // Eight digits in year, month, day order can be compared as text to find the later
            // date.
            if (!AllCharsInSet(date, u"0123456789")) {
                continue;
            }
            const QString path = folder + QLatin1Char('/') + file;
            // Describe is used here to learn whose backup it is; the restoring itself is done
            // later with a separate object.
            CLxMDBBak header(unit.db, UnitIdentity(name, author));
            if (!header.LoadFromFile(path, CLxMDBBak::Describe)) {
                break; // no backup of this program's year
            }
            const QString refused = ForeignUnitBackupRefusal(path, header, unit);
            // The files come sorted by name, so "at or after" lets the last of equal dates win.
            // The empty starting date lets the first one in.
            if (refused.isEmpty() && date >= bestDate) {
                bestDate = date;
                best = path;
            } else if (!refused.isEmpty() && date >= foreignDate) {
                foreignDate = date;
                foreign = refused;
            }
            // The file has been judged under the first prefix that fits. The prefixes may be
            // equal, and going on would read the same header again.
            break;
        }
    }
    // Another unit's backup is reported only when no own one was found; otherwise it is passed
    // over silently.
    if (best.isEmpty() && refusal && !foreign.isEmpty()) {
        *refusal = {foreign, fw::MB_ICONSTOP};
    }
    return best;
}

bool RestoreUnitFromLatestBackup(const QString& folder, const UnitBackupTarget& unit, const UnitBackupAuthor& author,
                                 const UserQuestion& ask, UserMessage* why)
{
    UserMessage refusal;
    const QString path = FindLatestUnitBackup(folder, unit, author, &refusal);
    // An empty refusal in why means that no backup turned up under the unit's names, as opposed to
    // one belonging to another unit.
    if (path.isEmpty()) {
        if (why) {
            *why = refusal;
        }
        return false;
    }
    CLxMDBBak backup(unit.db, UnitIdentity(UnitNameOf(unit.db), author));
    // Must be set before LoadFromFile, like the question and the header check, since the restore
    // uses them while it runs.
    backup.m_createTables = author.createTables;
    backup.m_ask = ask;
    // The header read again as the restore reads it: the file may have
    // changed since it was chosen.
    backup.m_checkHeader = [&path, &unit](const CLxMDBBak& read) { return ForeignUnitBackupRefusal(path, read, unit); };
    if (!backup.LoadFromFile(path, CLxMDBBak::Restore)) {
        if (why) {
            *why = backup.Message();
        }
        return false;
    }
    return true;
}

void RememberBatchFolder(const QString& folder, CDaoDatabase* summaryDb)
{
    // Uses the same parameter number as BatchFolder, so backup and restore share one remembered
    // folder.
    RememberLastFolder(ParamCode::BatchFolderNumber, QStringLiteral("成批备份文件位置"), folder, summaryDb);
}

QString BatchFolder(CDaoDatabase* summaryDb)
{
    return LastFolder(ParamCode::BatchFolderNumber, summaryDb);
}
