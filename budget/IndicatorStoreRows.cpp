// IndicatorRow: the store's operations on headers and documents.
#include "budget/IndicatorRow.h"

#include "budget/BudgetTables.h"
#include "budget/IndicatorBalance.h"
#include "budget/IndicatorStore.h"
#include "budget/IndicatorText.h"
#include "fiscal/TreasuryEdition.h"
#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/FileToolText.h"
#include "core/RecordRows.h"
#include "core/SortOrder.h"
#include "core/TextHelpers.h"
#include "platform/GbkText.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "vouchers/VoucherStore.h"

#include <cmath>

namespace {

// The unit is GBK bytes, not characters. The limits follow from it: 20 pieces hold 5000 bytes of
// body and 2 pieces hold 500 bytes of note.
constexpr int kPieceBytes = 250;
constexpr int kBodyPieces = 20;  // five in each of the four text tables
constexpr int kNotePieces = 2;

// The stored pieces of an encoded text: tabs removed and the ends trimmed
// as FormatParagraphs does, then cut by GBK bytes on character boundaries.
// A piece never ends in white space while more follows, because reading
// trims every piece's end: the blanks start the next piece instead. cut
// tells whether anything was left over.
QStringList StoredPieces(const QString& encoded, int count, bool& cut)
{
    QString rest = FormatParagraphs(encoded, false);
    QStringList pieces;
    for (int i = 0; i < count; ++i) {
        QString piece = GbkLeft(rest, kPieceBytes);
        // Only a piece with text after it needs care. If 250 bytes end in three blanks, the piece
        // is cut to 247 and the blanks open the next one, so joining the pieces restores the text.
        if (piece.size() < rest.size()) {
            qsizetype keep = piece.size();
            while (keep > 0 && piece[keep - 1].isSpace()) {
                --keep;
            }
            // A piece made of blanks alone is left whole. Cut to nothing, it would take no text
            // away and every later piece would come out empty as well.
            if (keep > 0) {
                piece.truncate(keep);
            }
        }
        // An empty piece is added once the text has run out, so the list has exactly count entries
        // and callers may index it without checking its size.
        pieces << piece;
        rest = rest.mid(piece.size());
    }
    cut = !rest.isEmpty();
    return pieces;
}

// Refuses what the columns cannot hold as the engine refuses a value of the
// wrong type: nothing is written.
void CheckWritable(const IndicatorRow& row, bool amount, const QString& sql)
{
    // Thrown before the statement runs, with its SQL attached, so the caller handles it like a
    // failed write.
    if (!IndicatorKind::IsKnown(row.LB)) {
        throw CDaoException(3421).WithStatement(sql);
    }
    // NaN and infinities are caught for rows only; headers are passed with amount false and their
    // MY is not tested.
    if (amount && !std::isfinite(row.MY)) {
        throw CDaoException(3421).WithStatement(sql);
    }
}

} // namespace

// Writes a header or a row from the same object. For a header, lineNumber, state and origin are
// ignored. TP is trimmed in the object itself, so the caller sees the change. Failure shows as an
// exception, as the result is 1 in every case that returns.
int IndicatorRow::Insert(bool header, int lineNumber, int state, int origin, CDaoDatabase* db, int options)
{
    TP = TP.trimmed();
    if (header) {
        const RecordTable<IndicatorRow>& table = BudgetTables::YsZbDirRecords();
        CheckWritable(*this, false, table->InsertSql());
        table.Insert(db, *this, options);
    } else {
        const RecordTable<StoredIndicatorRow>& table = BudgetTables::YsZbRecords();
        CheckWritable(*this, true, table->InsertSql());
        table.Insert(db, {*this, lineNumber, state, origin}, options);
    }
    return 1;
}

int IndicatorRow::UpdateHeader(const QString& oldNumber, CDaoDatabase* db, int options)
{
    Q_UNUSED(options); // every write fails on error
    TP = TP.trimmed();
    const RecordTable<IndicatorRow>& table = BudgetTables::YsZbDirRecords();
    // The record is found under the old number because DH may already hold a new one, which this
    // update then writes.
    const Condition stored = Condition::Equals(QStringLiteral("DH"), oldNumber);
    CheckWritable(*this, false, table->UpdateSql({}, stored));
    table.Update(db, *this, stored);
    return 1;
}

// Works out from the other documents whether numbers now start with digits or letters, then holds
// DH to that. The order matters: the scheme of the whole file comes first, and the class's own
// letter is looked at only under letter numbering.
bool IndicatorRow::CheckProcessingNumberPrefix(CDaoDatabase* db, int docClass, QString& message)
{
    // The document's own DH is left out since its header is already written when this runs.
    // Otherwise the first lettered number would itself switch the file to letters and pass.
    const QString m =
        SelectText(db, QStringLiteral("Select Max(DH) From YsZbDir Where DH<>?"), {DH});
    // The first document of a file is free to start either scheme.
    if (m.isEmpty()) {
        return true;
    }
    const bool startsWithLetter = !DH.isEmpty() && DH[0] >= QLatin1Char('A') && DH[0] <= QLatin1Char('Z');
    // Under digit numbering only a leading capital letter is refused; an empty DH or another first
    // character passes this test.
    if (m[0] <= QLatin1Char('9')) {
        if (startsWithLetter) {
            message = QStringLiteral("处理号的第一位应为一个数字！");
            return false;
        }
        return true;
    }
    if (!startsWithLetter) {
        message = QStringLiteral("处理号的第一位应为一个大写字母！");
        return false;
    }
    const Condition ofClass = IndicatorKindFilter(DH, docClass);
    // One query brings both ends of the class, for example B0041-B0003. If the greatest and the
    // least begin with the same letter, so does everything sorted between them, and no other row
    // needs reading.
    const QString r =
        SelectText(db, QStringLiteral("Select Max(DH)+'-'+Min(DH) From YsZbDir ") + ofClass.BoundWhere(), ofClass.Params());
    // The class has no other document yet, so any capital letter may become its letter.
    if (r.isEmpty()) {
        return true;
    }
    const QString hi = GetField(r, 0, QLatin1Char('-'));
    const QString lo = GetField(r, 1, QLatin1Char('-'));
    // With two letters already in use there is no single right one to demand, so the save is
    // refused whatever DH holds.
    if (hi.left(1) != lo.left(1)) {
        message = QStringLiteral("目前此类指标文书中的处理号有多个首字母！");
        return false;
    }
    if (DH.startsWith(hi.left(1))) {
        return true;
    }
    message = QStringLiteral("处理号的首字母不正确，应为：") + hi.left(1) + QStringLiteral("！");
    return false;
}

// Saves header and texts only. On an update the stored rows are still deleted with the old body
// and none are written in their place, so a caller that wants rows has to insert them afterwards.
bool IndicatorRow::SaveIndicatorDocument(CDaoDatabase* db, int docClass, bool isUpdate, const QString& oldNumber,
                                         const UserQuestion& ask, UserMessage* told)
{
    return SaveIndicatorDocument(db, nullptr, docClass, isUpdate, oldNumber, nullptr, nullptr, ask, told);
}

// Passes no levels, which switches off the shortage and amendment checks; the rows are written as
// given.
bool IndicatorRow::SaveIndicatorDocument(CDaoDatabase* db, const RoleTablePolicy& edition, int docClass, bool isUpdate,
                                         const QString& oldNumber, const IndicatorRowArray& rows,
                                         const UserQuestion& ask, UserMessage* told)
{
    return SaveIndicatorDocument(db, &edition, docClass, isUpdate, oldNumber, &rows, nullptr, ask, told);
}

// The levels passed on here are what turns on the shortage and amendment checks in the common
// save.
bool IndicatorRow::SaveCheckedIndicatorDocument(CDaoDatabase* db, const RoleTablePolicy& roles, const DimLevels& levels,
                                                int docClass, bool isUpdate, const QString& oldNumber,
                                                const IndicatorRowArray& rows, const UserQuestion& ask,
                                                UserMessage* told)
{
    return SaveIndicatorDocument(db, &roles, docClass, isUpdate, oldNumber, &rows, &levels, ask, told);
}

bool IndicatorRow::SaveIndicatorDocument(CDaoDatabase* db, const RoleTablePolicy* edition, int docClass,
                                         bool isUpdate, const QString& oldNumber, const IndicatorRowArray* rows,
                                         const DimLevels* checked, const UserQuestion& ask, UserMessage* told)
{
    const auto refuse = [&](const QString& text) {
        if (told) {
            *told = {text, fw::MB_ICONERROR};
        }
        return false;
    };
    bool bodyCut = false;
    bool noteCut = false;
    // The work trims TP, TXT and NT in this object, and it may run more than once, so the caller's
    // values are kept aside.
    const IndicatorRow before(*this);
    // A shortage the operator agreed to save over, and one found by the run.
    QString agreed;
    QString shortage;
    const auto work = [&] {
        *this = before;  // a rerun starts from what the caller gave
        shortage.clear();
        if (checked && rows) {
            // Empty for a new document. On an update it names the stored version, whose rows are
            // still in the tables while the shortage is worked out.
            const QString stored = isUpdate ? oldNumber : QString();
            QString found;
            if (LB == IndicatorKind::SuperiorAllocation) {
                found = SuperiorAllocationShortage(stored, DM, *rows, db);
            } else if (LB == IndicatorKind::ReserveAllocation) {
                found = ReserveAllocationShortage(stored, *rows, db);
            }
            // Only the exact shortage the operator accepted is let through. If it reads
            // differently on the rerun, because other documents changed meanwhile, it is put to
            // the operator again.
            if (!found.isEmpty() && found != agreed) {
                shortage = found;
                return false;
            }
            // Applies to class 4 with a kind ending in 0; the check itself puts its reason into
            // told.
            if (docClass == IndicatorClass::AmendedExpenditure && LB % 10 == 0 &&
                !CheckAmendedDocument(*checked, *this, *rows, db, told)) {
                return false;
            }
        }
        // The header is written before anything is counted: the write holds
        // off every other writer of the file until the work ends, so two
        // programs cannot both find a number free.
        if (isUpdate) {
            UpdateHeader(oldNumber, db, dbDenyWrite | dbFailOnError);
        } else {
            Insert(true, 0, 0, 0, db, dbDenyWrite | dbFailOnError);
        }
        QString message;
        // From here on the header is already in the table, so each refusal depends on the FALSE
        // result making the transaction drop that write.
        if (!CheckProcessingNumberPrefix(db, docClass, message)) {
            return refuse(message);
        }
        const RecordTable<IndicatorRow>& headers = BudgetTables::YsZbDirRecords();
        // The count includes the header just written: 1 is the free number, 0 means the write left
        // no record, and 2 or more means another document holds the number.
        const int n = headers->Count(db, Condition::Equals(QStringLiteral("DH"), DH));
        if (n != 1) {
            return refuse(n == 0 ? QStringLiteral("插入记录失败！") : QStringLiteral("该处理号已被使用！"));
        }
        // Again the document counts itself, so only more than 1 is a clash. A document without a
        // word is not tested. A repeated number is allowed if the operator says yes; without an
        // asker it stops the save.
        if (!WNZ.isEmpty() &&
            headers->Count(db, Condition::Equals(QStringLiteral("WNZ"), WNZ) &&
                                   Condition::Equals(QStringLiteral("WNO"), WNO)) > 1 &&
            !(ask && ask({QStringLiteral("该文号已被使用，继续吗？"), fw::MB_YESNOCANCEL | fw::MB_ICONQUESTION}))) {
            return false;
        }
        if (!(TT > LastClosedMonthText(db))) {
            return refuse(QStringLiteral("该会计月已结账！"));
        }
        // The old texts and rows still stand under oldNumber even when the header has moved to a
        // new DH. They go before the new ones are inserted, or an unchanged number would hold
        // both.
        if (isUpdate) {
            DeleteDocumentBody(oldNumber, db);
        }
        TXT = TXT.trimmed();
        NT = NT.trimmed();
        // Line breaks are encoded before the cutting, so the byte limits apply to the encoded text
        // and not to what the operator typed.
        const QStringList body = StoredPieces(EncodeLineBreaks(TXT, true), kBodyPieces, bodyCut);
        const QStringList note = StoredPieces(EncodeLineBreaks(NT, true), kNotePieces, noteCut);
        // Tables are filled from the first without a gap, five pieces to each, and the loop stops
        // at the first empty group. LoadIndicatorDocument depends on this, as it stops at the
        // first table without a record. A body of 1300 bytes fills five pieces in table 0 and puts
        // the rest in table 1.
        for (int table = 0; table < 4; ++table) {
            // A note is kept even without a body: the first row carries both.
            if (body[table * 5].isEmpty() && (table > 0 || note[0].isEmpty())) {
                break;
            }
            IndicatorTextRow texts;
            texts.DH = DH;
            texts.TXT = body.mid(table * IndicatorTextRow::kPieces, IndicatorTextRow::kPieces);
            if (table == 0) {
                texts.NT0 = note[0];
                texts.NT1 = note[1];
            }
            BudgetTables::YsZbFileRecords(table).Insert(db, texts);
        }
        if (rows && edition) {
            // The rows carry the header's columns under its (new) number.
            IndicatorRowArray lines(*rows);
            for (IndicatorRow& line : lines) {
                line.T = T;
                line.TT = TT;
                line.DH = DH;
                line.WNZ = WNZ;
                line.WNO = WNO;
                line.LB = LB;
            }
            // State 0 marks the rows as not reviewed, and origin 0 makes them the document's own
            // rows that the class filters look for.
            InsertIndicatorRows(0, 0, lines, db);
            // Must follow the loop above: the transfer rows are copies of these lines, and take
            // both their DH and their kind from the LB set there.
            if (LB == IndicatorKind::SuperiorAllocation || LB == IndicatorKind::ReserveAllocation) {
                InsertSubjectTransferRows(0, 0, lines, *edition, db);
            }
        }
        return true;
    };
    bool saved = RunStoreWork(db, work);
    // The question is asked with the file let go; the save then checks again.
    while (!saved && !shortage.isEmpty()) {
        if (!(ask && ask(ShortageQuestion(shortage)))) {
            return false;
        }
        agreed = shortage;
        saved = RunStoreWork(db, work);
    }
    // The document is stored and the result stays TRUE; told carries only a warning, so callers
    // should not read a filled told as failure.
    if (saved && (bodyCut || noteCut) && told) {
        QStringList cut;
        if (bodyCut) {
            cut << QStringLiteral("正文超过%1字节，超出的部分没有保存！").arg(kBodyPieces * kPieceBytes);
        }
        if (noteCut) {
            cut << QStringLiteral("附注超过%1字节，超出的部分没有保存！").arg(kNotePieces * kPieceBytes);
        }
        *told = {cut.join(QLatin1Char('\n')), fw::MB_ICONWARNING};
    }
    return saved;
}

int IndicatorRow::LoadIndicatorHeaders(const Condition& where, const SortOrder& order, IndicatorRowArray& headers,
                                       CDaoDatabase* db)
{
    // Each record is read into this object and then copied out, so afterwards it holds the last
    // header read. The array is appended to, and the returned size includes what was in it before.
    RecordRows<IndicatorRow> read(BudgetTables::YsZbDirRecords(), db, where, order);
    while (read.Next(*this)) {
        headers << *this;
    }
    return int(headers.size());
}

int IndicatorRow::LoadIndicatorRows(const Condition& where, const SortOrder& order, IndicatorRowArray& rows,
                                    CDaoDatabase* db)
{
    RecordRows<StoredIndicatorRow> read(BudgetTables::YsZbRecords(), db, where, order);
    ReadStoredRows(read, rows);
    return int(rows.size());
}

void IndicatorRow::ReadStoredRows(RecordRows<StoredIndicatorRow>& read, IndicatorRowArray& rows)
{
    // One row at a time: a ledger of 200,000 rows is held once, as records,
    // and not a second time as the query's result.
    StoredIndicatorRow stored{*this};
    // The reading starts from a copy of this object, and the last state is moved back at the end,
    // so this object is overwritten here too.
    while (read.Next(stored)) {
        rows << stored.row;
    }
    *this = std::move(stored.row);
}

int IndicatorRow::LoadReviewedTotals(int origin, const QString& month, IndicatorRowArray& rows, CDaoDatabase* db)
{
    // Only rows a review has set to MK 4 count, up to and including the month given; TT is
    // compared as text.
    QString where = QStringLiteral("Where Mk='4' And TT<=?");
    JetParams params{month};
    // A negative origin takes rows of every origin. The parameters are bound by position, so the
    // month must stay first and the origin second.
    if (origin >= 0) {
        where += QStringLiteral(" And Jc=?");
        params << QString::number(origin);
    }
    // The sums are named after the columns they stand for, so that they load
    // as stored rows do; every column left out is empty.
    RecordRows<StoredIndicatorRow> read(
        BudgetTables::YsZbRecords(), db,
        QStringLiteral("Select Sum(MY) As MY,Rtrim(TT) As TT,Rtrim(LB) As LB,Rtrim(OP) As OP,'00000' As DH,"
                       "Rtrim(KNO0) As KNO0 From YsZb ") +
            where + QStringLiteral(" Group By Rtrim(TT),Rtrim(KNO0),Rtrim(LB),Rtrim(OP)"),
        params);
    // Each record is a sum and not a stored row: reviewed amounts of 30 and 20 with the same
    // month, subject, kind and OP arrive as one row of 50. Its DH is the constant 00000, so it
    // leads back to no document.
    ReadStoredRows(read, rows);
    return int(rows.size());
}

bool IndicatorRow::LoadIndicatorDocument(const QString& number, CDaoDatabase* db)
{
    // Callers here take FALSE as a document that does not exist; deleting or reviewing it then
    // counts as done.
    if (!BudgetTables::YsZbDirRecords().SelectFirst(db, Condition::Equals(QStringLiteral("DH"), number), *this)) {
        return false;
    }
    QString body;
    QString note;
    for (int table = 0; table < 4; ++table) {
        IndicatorTextRow texts;
        if (!BudgetTables::YsZbFileRecords(table).SelectFirst(db, Condition::Equals(QStringLiteral("DH"), number),
                                                              texts)) {
            break;
        }
        // The pieces are joined with nothing between them, which is right only because
        // StoredPieces moves blanks at a cut to the start of the next piece.
        body += texts.TXT.join(QString());
        if (table == 0) {
            note = texts.NT0 + texts.NT1;
        }
    }
    // Line breaks are decoded over the joined text and not piece by piece, so that a code split by
    // a cut is whole again first.
    TXT = FormatParagraphs(EncodeLineBreaks(body, false), true);
    NT = FormatParagraphs(EncodeLineBreaks(note, false), false);
    return true;
}
