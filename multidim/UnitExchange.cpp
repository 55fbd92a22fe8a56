/*
 * Writes a unit's sub-account data to an exchange file and loads such a file into a year file. The
 * export builds the file under a scratch name and moves it into place once it is complete. The
 * load checks the file, its header, codes and rows and the receiving unit before it touches the
 * unit's earlier data. What depends on the module comes through UnitExchangeHooks, and messages
 * are collected in told for the caller to show. The header rows written by the export are what the
 * load reads the month from.
 */
#include "multidim/UnitExchange.h"

#include "core/DatabaseAccess.h"
#include "core/DateText.h"
#include "core/DbTransaction.h"
#include "core/FileAmount.h"
#include "core/ParamRec.h"
#include "core/ResultColumns.h"
#include "core/RecordTable.h"
#include "core/TextHelpers.h"
#include "fiscal/CCkKm.h"
#include "fiscal/DimLevels.h"
#include "fiscal/RowText.h"
#include "platform/ScratchFolder.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoRowReader.h"
#include "platform/jet/DatabaseFiles.h"
#include "ui/AskExportFile.h"
#include "ui/WaitPopup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

constexpr int kHeaderCode = 9152;

// Exactly two digits are needed: "03" passes, while "3", "00" and "13" do not.
bool IsMonthText(const QString& month)
{
    return month.size() == 2 && AllCharsInSet(month, u"0123456789") && month.toInt() >= 1 && month.toInt() <= 12;
}

// FALSE, with the refusal appended to told.
bool Refuse(QList<UserMessage>& told, const QString& text)
{
    told.append({text, fw::MB_ICONERROR});
    return false;
}

// Reads every page of the open file once (the engine checks each page as it
// reads it): a page the load itself would not read is damaged just the same.
// Engine errors reach the caller.
void ReadWholeFile(CDaoDatabase* file)
{
    const ScratchFolder scratch(QStringLiteral("lxckdata"));
    if (!scratch.IsValid()) {
        // Thrown as an engine error so that LoadUnitData's catch turns it into a refusal like any
        // other failed read.
        throw CDaoException(3044, {QDir::tempPath()});
    }
    // The copy serves only to make the engine read the file through; it is not used afterwards.
    EngineBackupDatabase(file, scratch.FilePath(QStringLiteral("whole")));
}

bool LoadCheckedUnitData(UnitExchangeHooks& hooks, const QString& path, const QString& unitCode, CDaoDatabase* yearDb,
                         const UserQuestion& ask, QList<UserMessage>& told);

} // namespace

// Each row needs an F of 1 or -1, a readable amount and quantity, a month, an empty or "0000" CER,
// an account and valid item codes. The first row that fails ends the check with a single refusal.
// A table without rows passes here.
bool CheckExchangeRows(const DimLevels& levels, CDaoDatabase* exchangeDb, QList<UserMessage>& told)
{
    CDaoRowReader rows(exchangeDb, QStringLiteral("Select F,MY,NU,TT,CER,KNO,KNO0,KNO1,KNO2,KNO3 From PM Order By RN"));
    const int f = ColumnOf(rows, "F");
    const int my = ColumnOf(rows, "MY");
    const int nu = ColumnOf(rows, "NU");
    const int tt = ColumnOf(rows, "TT");
    const int cerColumn = ColumnOf(rows, "CER");
    const int kno = ColumnOf(rows, "KNO");
    const int itemColumns[4] = {ColumnOf(rows, "KNO0"), ColumnOf(rows, "KNO1"), ColumnOf(rows, "KNO2"),
                                ColumnOf(rows, "KNO3")};
    static const QRegularExpression monthShape(QStringLiteral("^(0[1-9]|1[0-2])$"));
    for (int line = 1; rows.MoveNext(); ++line) {
        // Tested apart from the other columns because its refusal names the file, the line and the
        // text found. Lines count from 1 in RN order.
        if (!FileAmount(rows, my)) {
            return Refuse(told, FileAmountRefusal(exchangeDb->GetName(), QStringLiteral("第%1行").arg(line),
                                                  FileValueText(rows, my)));
        }
        const QString cer = RowText(rows, cerColumn);
        // The kind is tested before the value, so that a text or a fraction in F is not converted
        // and then accepted.
        bool sound = rows.GetKind(f) == CDaoRowReader::Integer && (rows.GetInt(f) == 1 || rows.GetInt(f) == -1) &&
                     FileAmount(rows, nu).has_value() && monthShape.match(RowText(rows, tt)).hasMatch() &&
                     (cer.isEmpty() || cer == QLatin1String("0000")) && !RowText(rows, kno).isEmpty();
        for (int i = 0; i < 4 && sound; ++i) {
            sound = levels.IsPositionItemCode(RowText(rows, itemColumns[i]));
        }
        if (!sound) {
            return Refuse(told, QStringLiteral("不是有效的数据文件！"));
        }
    }
    return true;
}

namespace {

} // namespace

// A code made of digits passes without a question. Otherwise the operator decides, and without an
// asker the answer is FALSE.
bool ConfirmOwnUnitCode(const QString& identCode, const UserQuestion& ask)
{
    const QString code = identCode.trimmed();
    if (!code.isEmpty() && AllCharsInSet(code, u"0123456789")) {
        return true;
    }
    const QString question = QStringLiteral("　　请使用“系统／年度文件信息”菜单\n") +
                             QStringLiteral("功能，输入本单位的标识码，标识码一般\n") +
                             QStringLiteral("由接受数据的单位给定。\n") + QStringLiteral("　　继续吗？");
    return ask && ask({question, fw::MB_YESNOCANCEL | fw::MB_ICONQUESTION});
}

// Unit 东城, month "03" and extension "dat" give "东城_03.dat".
QString ExchangeFileDefaultName(const QString& unitName, const QString& month, const QString& extension)
{
    return FileNameFromTitle(unitName) + QLatin1Char('_') + month + QLatin1Char('.') + extension;
}

bool ExportUnitData(UnitExchangeHooks& hooks, const QString& path, const QString& month, bool ownRows, bool loadedRows,
                    CDaoDatabase* yearDb, QList<UserMessage>* toldTo)
{
    // toldTo may be null; the messages then go to a local list that is dropped, and the code below
    // needs no null test.
    QList<UserMessage> ignored;
    QList<UserMessage>& told = toldTo ? *toldTo : ignored;
    // Returns without a message, so the caller cannot tell the operator the reason from told.
    if (!IsMonthText(month) || (!ownRows && !loadedRows)) {
        return false;
    }
    if (!hooks.CanExport(month, yearDb, told) || !hooks.HasExportData(ownRows, loadedRows, month, yearDb, told)) {
        return false;
    }
    WaitPopup wait;
    const QFileInfo target(path);
    // Placed beside the target: "/out/a.dat" is built as "/out/.a.dat.part". A leftover of an
    // interrupted export is removed before the new file is created.
    const QString scratch = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".part");
    QFile::remove(scratch);
    {
        // The inner block ends the database object's life before the scratch file is moved into
        // place.
        CDaoDatabase file;
        if (!CreateDatabase(&file, scratch)) {
            return Refuse(told, QStringLiteral("创建数据文件%1失败！").arg(path));
        }
        try {
            MarkScratchDatabase(&file);
            // The exchange file has always held the table without its index.
            file.Execute(ParamRec::Table()->CreateTableSql(), dbFailOnError);
            hooks.CreateExchangeTables(&file);
            // Own rows alone give 0, loaded rows alone 1 and both -1; neither was ruled out at the
            // start.
            hooks.ExportData(ownRows != loadedRows ? (loadedRows ? 1 : 0) : -1, month, yearDb, &file);
            const ExchangeSender sender = hooks.Sender(true);
            // A value's position is its number in the header. The month stands at 3, where
            // LoadCheckedUnitData looks for it, so new values belong at the end.
            const QStringList values = {QStringLiteral("0"),
                                        sender.identCode,
                                        sender.unitName,
                                        month,
                                        NowText(QStringLiteral("%Y年%m月%d日")),
                                        sender.operatorName,
                                        ownRows ? QStringLiteral("1") : QStringLiteral("0"),
                                        loadedRows ? QStringLiteral("1") : QStringLiteral("0")};
            QList<ParamRec> header;
            for (int n = 0; n < values.size(); ++n) {
                ParamRec row;
                row.Set(kHeaderCode, n, QString(), values[n]);
                header << row;
            }
            ParamRec(&file).InsertArray(header, &file);
            // Closed inside the try, so that an error raised on closing also counts as a failed
            // export.
            file.Close();
        } catch (const CDaoException&) {
            // The file must be closed before it is deleted, since an open file may refuse removal.
            file.Close();
            QFile::remove(scratch);
            return Refuse(told, QStringLiteral("创建数据文件%1失败！").arg(path));
        }
    }
    try {
        // Up to here an existing file at the path is untouched, so a failed export leaves the
        // previous one in place.
        if (QFileInfo::exists(path)) {
            ReplaceDatabaseFile(path, scratch);
        } else {
            PlaceNewDatabaseFile(path, scratch);
        }
    } catch (const CDaoException&) {
        QFile::remove(scratch);
        return Refuse(told, QStringLiteral("删除文件%1失败！").arg(path));
    }
    told.append({QStringLiteral("已成功地卸出数据！"), fw::MB_ICONINFORMATION});
    return true;
}

bool LoadUnitData(UnitExchangeHooks& hooks, const QString& path, const QString& unitCode, CDaoDatabase* yearDb,
                  const UserQuestion& ask, QList<UserMessage>* toldTo)
{
    QList<UserMessage> ignored;
    QList<UserMessage>& told = toldTo ? *toldTo : ignored;
    try {
        return LoadCheckedUnitData(hooks, path, unitCode, yearDb, ask, told);
    } catch (const CDaoException& e) {
        // A damaged file, or one the engine cannot read: what was begun is
        // undone, the year file is as it was.
        return Refuse(told, QStringLiteral("读取数据文件“%1”出错，数据未被载入！\n%2").arg(path, e.GetErrorMessage()));
    }
}

namespace {

bool LoadCheckedUnitData(UnitExchangeHooks& hooks, const QString& path, const QString& unitCode, CDaoDatabase* yearDb,
                         const UserQuestion& ask, QList<UserMessage>& told)
{
    WaitPopup wait;
    CDaoDatabase file;
    // isFile keeps a missing path or a folder from reaching the engine; the incoming file is
    // opened for reading only.
    if (!QFileInfo(path).isFile() || !OpenDatabaseReadOnly(&file, path)) {
        return Refuse(told, QStringLiteral("打开数据文件失败！"));
    }
    if (!TableExists(&file, ParamRec::Table()->Name())) {
        return Refuse(told, QStringLiteral("不是有效的数据文件！"));
    }
    if (!TableExists(&file, QStringLiteral("PM"))) {
        return Refuse(told, QStringLiteral("无数据库表或数据库表不全！"));
    }
    // Runs before the header is used and before the year file changes, so damage anywhere in the
    // file ends the load with nothing to undo.
    ReadWholeFile(&file);
    // The header comes from outside too: the month must be a month.
    QString month;
    try {
        // Has its own catch because a header table of another shape raises an engine error, which
        // is then told as an invalid file and not as a read error.
        month = ParamRec(&file).GetValue(kHeaderCode, 3);
    } catch (const CDaoException&) {
        return Refuse(told, QStringLiteral("不是有效的数据文件！"));
    }
    if (!IsMonthText(month)) {
        return Refuse(told, QStringLiteral("不是有效的数据文件！"));
    }
    if (!hooks.CheckImportCodes(&file, yearDb, told)) {
        return false;
    }
    // The export's own test for data is put to the incoming file, for both kinds of rows; the row
    // check follows only if it passes.
    if (!hooks.HasExportData(true, true, QStringLiteral("12"), &file, told) || !CheckExchangeRows(hooks.ItemLevels(), &file, told)) {
        return false;
    }
    CCkKm unit(hooks.ItemLevels(), QStringLiteral("9") + unitCode);
    UserMessage failure;
    // The unit must be a leaf: the subtree of "9" plus the code may hold one item only, so a unit
    // with a child is refused. The second select fills unit, which ImportData needs, while the
    // first works on a separate object.
    const bool leafUnit = !unitCode.isEmpty() && AllCharsInSet(unitCode, u"0123456789") &&
                          CCkKm(hooks.ItemLevels(), unit.KNO).Select(yearDb, CCkKm::kSubtree, &failure) == 1 &&
                          unit.Select(yearDb, CCkKm::kExact, &failure) == 1;
    if (!failure.IsEmpty()) {
        told.append(failure);
    }
    if (!leafUnit) {
        return Refuse(told, QStringLiteral("未录入有效的单位码！"));
    }
    if (hooks.HasLoadedUnitData(unitCode, month, yearDb)) {
        // Hidden before the question, so that the popup is not up while the operator answers.
        wait.Hide();
        // Without an asker the unit's earlier data stays.
        if (!ask ||
            !ask({QStringLiteral("已有该单位的此时段内的数据。\n\t要覆盖它吗？"), fw::MB_YESNO | fw::MB_ICONQUESTION})) {
            return false;
        }
    }
    // The unit's earlier rows go only when the new ones come in.
    const bool loaded = RunInTransactionIf(yearDb, [&] {
        hooks.DeleteUnitData(yearDb, QString(), {unitCode});
        return hooks.ImportData(month, unit, &file, yearDb, told);
    });
    if (!loaded) {
        return false;
    }
    // Told only after the transaction has ended with success.
    told.append({QStringLiteral("已成功地载入数据！"), fw::MB_ICONINFORMATION});
    return true;
}

} // namespace
