/*
 * Writes a month's income of lower units to small database files, one for each lowest-level unit,
 * and reads such a file back as income rows. An export expands the chosen codes into units, builds
 * each file under a scratch name, renames it once whole and sums up the results in a closing
 * message. Writer and reader share a table name and a sign rule: income is positive in the file
 * and comes back with F -1. Reading hands rows over after the whole file has passed its checks.
 * Smaller parts decide whether the export is offered and remember its folder.
 */
#include "treasury/LowerUnitIncomeExport.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/LX_Dbset.h"
#include "core/NumberFormat.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "core/SortOrder.h"
#include "core/TableColumns.h"
#include "core/TextHelpers.h"
#include "fiscal/CCkKm.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/DatabaseFiles.h"
#include "ui/AskExportFile.h"
#include "ui/WaitPopup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
} // namespace

bool OffersLowerUnitIncomeExport(const TreasuryModulePolicy& module, const UnitListState& list, bool hasUnitDataRight)
{
    if (!module.incomeData || !list.unitDataMode || list.month.isEmpty() || !hasUnitDataRight ||
        list.selectedCodes.isEmpty()) {
        return false;
    }
    // At the top level "2" must be selected alone; together with another node it gets no offer.
    // Further down the parent decides: "2" and "201" pass, "1" does not.
    if (list.parentCode.isEmpty()) {
        return list.selectedCodes.size() == 1 && list.selectedCodes.first() == QLatin1String("2");
    }
    return list.parentCode.startsWith(QLatin1Char('2'));
}

QString LowerUnitIncomeFolder(CDaoDatabase* db)
{
    return LastFolder(ParamCode::LowerUnitIncomeFolderNumber, db);
}

void StoreLowerUnitIncomeFolder(CDaoDatabase* db, const QString& folder)
{
    QString stored = folder;
    // A path such as "/data/out//" is stored as "/data/out". The size test keeps a lone "/" from
    // being cut to nothing, which would read as no folder stored.
    while (stored.size() > 1 && (stored.endsWith(QLatin1Char('\\')) || stored.endsWith(QLatin1Char('/')))) {
        stored.chop(1);
    }
    RememberLastFolder(ParamCode::LowerUnitIncomeFolderNumber, QStringLiteral("下级单位收入文件位置"), stored, db);
}

// ---- Income files ----

namespace {

// A failure handed to the caller, shown as an error.
void TellError(UserMessage* told, const QString& text)
{
    // There is room for one message here, so a second call would replace the first.
    if (told) {
        *told = {text, fw::MB_ICONERROR};
    }
}

} // namespace

const TableDeclaration& IncomeFileTable()
{
    // Built at the first call and kept, so the returned reference stays valid.
    static const TableDeclaration table(QStringLiteral("Xjsr"), {CharColumn("KNO", 16), DoubleColumn("MY")});
    return table;
}

QString IncomeFileName(const QString& month, const CCkKm& unit)
{
    // Month "03" and KNO "9012" give "03_012_" followed by the name; mid(1) drops the group digit.
    // The code keeps units of the same name apart.
    QString file = month + QLatin1Char('_') + unit.KNO.trimmed().mid(1) + QLatin1Char('_') + FileNameFromTitle(unit.NA);
    if (file.startsWith(QLatin1Char('.'))) {
        file[0] = QLatin1Char('_');
    }
    return file + QStringLiteral(".xjsr");
}

int WriteIncomeFile(const QString& month, const QString& folder, const CCkKm& unit, CDaoDatabase* db,
                    UserMessage* told)
{
    PmRowArray rows;
    // KNO4 is matched whole, so a file holds the rows of this unit item alone, limited to Jc "1"
    // and the income groups 0 to 2.
    LoadPmRows(Condition::Equals(QStringLiteral("TT"), month) &&
                   Condition::Equals(QStringLiteral("KNO4"), unit.KNO.trimmed()) &&
                   Condition::Between(QStringLiteral("Left(KNO0,1)"), QStringLiteral("0"), QStringLiteral("2")) &&
                   Condition::Equals(QStringLiteral("Jc"), QStringLiteral("1")),
               SortOrder::By(QStringLiteral("KNO0")), rows, db);
    if (rows.isEmpty()) {
        // Returning without a message is how the caller tells a unit without income from a file
        // that failed, which fills told.
        return 0;
    }
    const QString path = QDir(folder).filePath(IncomeFileName(month, unit));
    // Built beside the target and renamed once whole: a cut-off export
    // leaves no income file that reads as complete.
    const QString scratch = QDir(folder).filePath(QStringLiteral(".") + QFileInfo(path).fileName() + QStringLiteral(".part"));
    // Clears what an export that was cut off may have left under the same scratch name.
    QFile::remove(scratch);
    {
        CDaoDatabase file;
        if (!CreateDatabase(&file, scratch)) {
            TellError(told, QStringLiteral("创建数据文件“%1”失败！").arg(path));
            return 0;
        }
        try {
            MarkScratchDatabase(&file);
            const TableDeclaration& table = IncomeFileTable();
            table.Create(&file);
            const QString insert = table.InsertSql();
            for (const PmRow& row : rows) {
                // A row with F -1 and MY 100 is written as 100, one with F 1 and MY 20.5 as -20.5.
                // Rows are written one by one, so an item may occur more than once.
                file.Execute(insert, dbFailOnError, {row.KNO0.trimmed(), RoundTo(-row.F * row.MY, 2)});
            }
            file.Close();
        } catch (const CDaoException&) {
            // The file is closed before it is removed, since Windows does not normally delete a
            // file that is still open.
            file.Close();
            QFile::remove(scratch);
            TellError(told, QStringLiteral("创建数据文件“%1”失败！").arg(path));
            return 0;
        }
    }
    try {
        // The scratch file is closed by now and can be renamed. A file from an earlier export of
        // the same unit and month is replaced.
        if (QFileInfo::exists(path)) {
            ReplaceDatabaseFile(path, scratch);
        } else {
            PlaceNewDatabaseFile(path, scratch);
        }
    } catch (const CDaoException&) {
        QFile::remove(scratch);
        TellError(told, QStringLiteral("删除文件%1失败！").arg(path));
        return 0;
    }
    return 1;
}

QList<UserMessage> ExportLowerUnitsIncome(const DimLevels& levels, const QString& month, const QString& folder,
                                          QStringList& codes, CDaoDatabase* db)
{
    QList<UserMessage> told;
    CCkKmArray units;
    for (const QString& code : codes) {
        UserMessage unread;
        CCkKm::LoadLeaves(levels, QStringLiteral("9") + code, units, db, &unread);
        if (!unread.IsEmpty()) {
            told << unread;
        }
    }
    // Emptied before a file is written, so the caller's list is empty whatever the outcome.
    codes.clear();
    int failures = 0;
    QString failed;
    {
        WaitPopup wait;
        wait.Show();
        for (const CCkKm& unit : units) {
            UserMessage refused;
            // A result of 0 covers both a unit without income and a failed file. Both are counted
            // and listed by name; the failed file also adds its reason.
            if (WriteIncomeFile(month, folder, unit, db, &refused) == 0) {
                if (!refused.IsEmpty()) {
                    told << refused;
                }
                ++failures;
                // Names come two to a line: if A, B and C fail, A is followed by a tab, B by a
                // line break and C by a tab.
                failed += unit.NA.trimmed() + (failures % 2 == 1 ? QStringLiteral("\t") : QStringLiteral("\n"));
            }
        }
    }
    QString message = units.isEmpty() || failures == units.size()
        ? QStringLiteral("没有卸出数据！\n")
        : QStringLiteral("已成功卸出%1个单位的数据！\n").arg(units.size() - failures);
    if (failures > 0) {
        // The names are put in last, so a "%1" inside a unit name is not taken for a placeholder
        // by a later arg.
        message += QStringLiteral("以下%1个单位的数据没有卸出：\n%2").arg(failures).arg(failed);
    }
    if (units.isEmpty() || failures == units.size()) {
        // Why nothing went out is not plain: the unit's own income is no
        // lower unit's.
        if (!message.endsWith(QLatin1Char('\n'))) {
            // An odd number of failures leaves the name list ending in a tab, so the line is
            // closed here.
            message += QLatin1Char('\n');
        }
        message += QStringLiteral("（卸出的是所选下级单位当月的收入数据：从下级单位年度文件汇入的，或在“收入数据”的"
                                  "下级单位收入表中录入的；本单位自己的收入不卸出。）");
    }
    told << UserMessage{message, fw::MB_OK};
    return told;
}

int ReadIncomeFile(int which, const QString& path, PmRowArray& rows, UserMessage* told)
{
    CDaoDatabase file;
    if (!OpenDatabaseReadOnly(&file, path)) {
        TellError(told, QStringLiteral("打开数据文件“%1”失败！").arg(path));
        return -1;
    }
    // Closes the file and yields -1, so a failed check can end the read in one return while the
    // caller's rows are still untouched.
    const auto refuse = [&](const QString& problem) {
        file.Close();
        TellError(told, QStringLiteral("数据文件“%1”不是收入数据文件：%2").arg(path, problem));
        return -1;
    };
    PmRowArray read;
    try {
        // The file comes from outside: its shape and every value are checked
        // before a row is taken.
        int tables = 0;
        for (int i = 0; i < file.GetTableDefCount(); ++i) {
            CDaoTableDefInfo info;
            file.GetTableDefInfo(i, info);
            // The database engine keeps system tables of its own; they must be passed over before
            // the rule that a table of another name refuses the file.
            if ((info.m_lAttributes & dbSystemObject) == dbSystemObject) {
                continue;
            }
            if (info.m_strName.compare(IncomeFileTable().Name(), Qt::CaseInsensitive) != 0) {
                return refuse(QStringLiteral("多余的表%1").arg(info.m_strName));
            }
            ++tables;
        }
        if (tables != 1) {
            return refuse(QStringLiteral("没有Xjsr表"));
        }
        // Both columns are fetched as text, so that code and amount can be tested as they stand
        // before the amount becomes a number.
        LX_Dbset set(0, 0, 2, &file);
        set.m_textNames[0] = QStringLiteral("KNO");
        set.m_textNames[1] = QStringLiteral("MY");
        set.Open(dbOpenSnapshot,
                 QStringLiteral("Select Rtrim(KNO) As KNO,CStr(MY) As MY From ") + IncomeFileTable().Name());
        while (!set.IsEOF()) {
            const QString code = set.m_texts[0];
            const QString amount = set.m_texts[1];
            // A code needs the group digit and at least one more: "101" passes, "1" is too short
            // and "301" lies beyond group 2. The length test also guards code[0].
            if (code.size() < 2 || !AllCharsInSet(code, u"0123456789") || code[0] > QLatin1Char('2')) {
                return refuse(QStringLiteral("收入项目代码“%1”不对").arg(code));
            }
            if (amount.isEmpty() || !IsNumber(amount)) {
                return refuse(QStringLiteral("收入项目%1的金额“%2”不是数").arg(code, amount));
            }
            const bool upward = code[0] == QLatin1Char('2');
            // With which 0 group 2 is skipped, with any other value groups 0 and 1. Skipped rows
            // have passed the checks above, so a bad row refuses the file whichever groups are
            // asked for. Without MoveNext before continue the loop would stay on this row.
            if (upward == (which == 0)) {
                set.MoveNext();
                continue;
            }
            PmRow row;
            row.KNO0 = code;
            // The writer's sign rule in reverse: with F -1, an amount of 100 in the file stands
            // for income of 100.
            row.F = -1;
            row.MY = TextToDouble(amount);
            read.append(row);
            set.MoveNext();
        }
        set.Close();
    } catch (const CDaoException& e) {
        return refuse(e.GetErrorMessage());
    }
    file.Close();
    // Handing the rows over in one step keeps the caller's array unchanged on a refusal. A result
    // of 0 is no error: the file is sound but has no row of the groups asked for.
    rows += read;
    return int(read.size());
}
