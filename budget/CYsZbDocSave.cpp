// The save path of the indicator document: the header and row checks and
// the store calls that write, replace or delete a stored document.
#include "budget/CYsZbDoc.h"

#include "budget/IndicatorBalance.h"
#include "budget/IndicatorStore.h"
#include "core/DatabaseAccess.h"
#include "core/DateText.h"
#include "core/NumberFormat.h"
#include "core/TextHelpers.h"
#include "fiscal/CCkKm.h"
#include "fiscal/TreasurySettings.h"
#include "platform/fw/FieldLimits.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/SqlQuote.h"
#include "shell/BusinessPeriods.h"
#include "shell/COperEnv.h"
#include "shell/Session.h"
#include "ui/UserMessageBox.h"

#include <QHash>

#include <cmath>
#include <tuple>

namespace {

// Shows the message and hands back false, so a check can refuse and leave in a single return
// statement.
bool Refuse(const QString& message)
{
    fw::AfxMessageBox(message, fw::MB_OK | fw::MB_ICONERROR);
    return false;
}

// An empty text passes, so callers test for emptiness themselves. The 0x7F bound rejects digits of
// other scripts and full-width digits, which isDigit would accept.
bool AllDigits(const QString& text)
{
    for (QChar c : text) {
        if (!c.isDigit() || c.unicode() > 0x7F) {
            return false;
        }
    }
    return true;
}

} // namespace

// Checks run in a fixed order and stop at the first refusal, so the user sees one message at a
// time. The method also rewrites the header as it goes: T becomes a plain eight-digit date, TT the
// period and DH the padded number. ValidateRows copies the header into each row, so SaveData calls
// this first.
bool CYsZbDoc::ValidateHeader()
{
    // T is read as yyyymmdd. TakeIssueDate fills blanks with zeros, so an empty month arrives here
    // as 00 and is refused by the range check below.
    const int year = header.T.left(4).toInt();
    const int month = header.T.mid(4, 2).toInt();
    const int day = header.T.mid(6, 2).toInt();
    int firstYear = 0, firstMonth = 0, firstDay = 0;
    int lastYear = 0, lastMonth = 0, lastDay = 0;
    GetPeriodBound(firstYear, firstMonth, firstDay, m_pDatabase, 1, false);
    GetPeriodBound(lastYear, lastMonth, lastDay, m_pDatabase, 12, true);
    if (const QString fault = YearOfFileFault(year, m_pDatabase); !fault.isEmpty()) {
        return Refuse(fault);
    }
    if (month < 1 || month > 12) {
        return Refuse(QStringLiteral("月份不合理！"));
    }
    // The month is already known to be 1 to 12 here, which the day count of that month relies on.
    if (day < 1 || day > DaysInMonth(year, month)) {
        return Refuse(QStringLiteral("日期不合理！"));
    }
    // Dates are compared as whole numbers: 5 March 2024 becomes 20240305, so a plain comparison
    // follows the calendar. Both bounds are themselves allowed.
    const int date = year * 10000 + month * 100 + day;
    if (date < firstYear * 10000 + firstMonth * 100 + firstDay || date > lastYear * 10000 + lastMonth * 100 + lastDay) {
        return Refuse(QStringLiteral("时间超界！"));
    }
    header.T = QString::number(date);
    const int period = PeriodOfDate(header.T, m_pDatabase);
    if (period < 1 || period > 12) {
        return Refuse(QStringLiteral("时间超界！"));
    }
    // The period is stored with two digits, so period 3 is kept as 03.
    header.TT = QStringLiteral("%1").arg(period, 2, 10, QLatin1Char('0'));
    COperEnv* session = CurrentSession();
    // With the session at month 3, a date in period 3 is refused and one in period 4 passes.
    // Without a session this check is skipped.
    if (session && period <= session->GetMonth()) {
        return Refuse(QStringLiteral("本月已作月结！"));
    }
    // Trimming serves the test only; the summary keeps its leading and trailing blanks.
    if (TrimChars(header.Mry, u" \t\r\n").isEmpty()) {
        return Refuse(QStringLiteral("摘要不能为空！"));
    }
    for (QChar c : QStringLiteral("|[]'")) {
        if (header.Mry.contains(c)) {
            return Refuse(QStringLiteral("摘要中有禁用字！"));
        }
    }
    // The summary, the title and the notice's texts are kept whole or
    // refused, never cut; a line break counts as the CR LF it is kept as.
    for (const auto& [caption, text, width] : {std::tuple{QStringLiteral("摘要"), header.Mry, int(kSummaryLimit)},
                                               std::tuple{QStringLiteral("文件标题"), header.TP, int(kTitleLimit)},
                                               std::tuple{QStringLiteral("文件正文"), header.TXT, int(kBodyLimit)},
                                               std::tuple{QStringLiteral("文件附注"), header.NT, int(kNoteLimit)}}) {
        if (const QString fault = fw::ColumnFaultText(caption, text, width); !fault.isEmpty()) {
            return Refuse(fault);
        }
    }
    if (header.DH.isEmpty()) {
        return Refuse(QStringLiteral("单号不能为空！"));
    }
    // A number longer than it takes is refused with the length after the words.
    const QString wrong = QStringLiteral("单号错误！")
                          + (header.DH.size() > kNumberLength
                                 ? fw::CharacterLimitText(kNumberLength, int(header.DH.size())) + QStringLiteral("。")
                                 : QString());
    if (AllDigits(header.DH)) {
        // Padding works on a copy, so a refused number stays in the header just as it was typed.
        QString padded = header.DH;
        if (header.DH.size() > kNumberLength || !ZeroPadText(padded, kNumberLength, false)) {
            return Refuse(wrong);
        }
        header.DH = padded;
        return true;
    }
    // A lone letter leaves this empty, which AllDigits lets through; the emptiness test further
    // down refuses it.
    const QString digits = header.DH.mid(1);
    if (!AllDigits(digits)) {
        return Refuse(QStringLiteral("除首位外，单号应该是数字！"));
    }
    const QChar first = header.DH.at(0);
    if (first < QLatin1Char('A') || first > QLatin1Char('Z')) {
        return Refuse(QStringLiteral("单号的首位应该是一个大写字母！"));
    }
    QString padded = digits;
    // The letter takes one place, so the digits may fill only kNumberLength - 1. For A12 the 12 is
    // padded to that width and the A is put back in front.
    if (digits.isEmpty() || digits.size() > kNumberLength - 1 || !ZeroPadText(padded, kNumberLength - 1, false)) {
        return Refuse(wrong);
    }
    header.DH = first + padded;
    return true;
}

// Relies on TakeDocumentNumber having run: it turns the typed text into WNO, and a text that is no
// number becomes 0 and is refused here.
bool CYsZbDoc::ValidateDocNumber()
{
    if (header.WNZ.isEmpty()) {
        return Refuse(QStringLiteral("未选择文号字！"));
    }
    if (header.WNO <= 0) {
        return Refuse(QStringLiteral("文号不正确！"));
    }
    return true;
}

// Turns the filled grid rows into store rows. Faulty rows are left out and described in the
// returned text, at most one fault per row; blank rows are skipped without a word. An empty result
// therefore does not mean there are rows, and callers test the array as well. The header's KNO1
// and KNO0 may change too.
QString CYsZbDoc::ValidateRows(IndicatorRowArray& rows)
{
    rows.clear();
    // An abbreviated grid shows repeated cells as blank, which would read as missing codes below.
    // The cells are compressed again before returning, so an early return in between would leave
    // the grid expanded.
    if (abbreviated) {
        ExpandRepeatedCells();
    }
    const bool odd = (kind == 3 || kind == 4) && m_formEntry.nForm % 2 == 1;
    const QString names[5] = {QStringLiteral("业务部门"), QStringLiteral("单位"), QStringLiteral("源科目"),
                              odd ? QStringLiteral("目标科目") : QStringLiteral("科目"), QStringLiteral("指标类别")};
    // Runs parallel to names. The -1 entries are the two subjects, whose full codes come from
    // cells of their own and need no group in front.
    const int groups[5] = {kDepartmentGroup, kUnitGroup, -1, -1, kCategoryGroup};
    // One working row serves the whole loop. It starts as a copy of the header, and a column the
    // grid lacks keeps the value set here or by the defaults just below.
    IndicatorRow line = header;
    if (kind <= 2 && m_pDatabase) {
        UserMessage chart;
        line.KNO4 = GetIncomeCarrierUnit(m_configuration.Policies().roles, m_pDatabase, &chart);
        ShowUserMessage(chart);
    }
    if (kind >= 1 && m_pDatabase) {
        CCkKm only(m_itemLedger);
        UserMessage why;
        const int leaves = only.FindOnlyLeafOfGroup(m_pDatabase, kDepartmentGroup, &why);
        ShowUserMessage(why);
        // A single lowest-level department leaves no choice, so it is preset; a department column
        // in the grid still overrides it.
        if (leaves == 1) {
            line.KNO1 = only.KNO;
        }
    }
    struct CodeState {
        bool exists = false;
        bool leaf = false;
    };
    QHash<QString, CodeState> codes;
    QString errors;
    const int amountCell = ColumnIndex(kAmountColumn);
    if (amountCell >= 0) {
        for (int r = 0; r < GetRowCount(); ++r) {
            if (IsRowEmpty(r)) {
                continue;
            }
            const QStringList& cells = m_rows[r];
            const int number = r + 1;
            // Rounding comes before the zero test, so 0.004 becomes 0.00 and is reported as zero.
            // Negative amounts pass, as only the size is tested.
            line.MY = RoundTo(TextToDouble(StripSeparators(cells.value(amountCell))), 2);
            if (std::abs(line.MY) < 0.001) {
                errors += QStringLiteral("第%1行金额为零\n").arg(number);
                continue;
            }
            bool valid = true;
            for (int j = 0; j < 5 && valid; ++j) {
                const int cell = ColumnIndex(j + 1);
                if (cell < 0) {
                    continue;
                }
                // Subject codes are read from cells beyond the shown ones. The other codes are
                // built by putting the group number before the cell's text.
                const QString code = (j == 2 || j == 3)
                                         ? cells.value(m_nShown + (j == 2 ? kSourceCodeCell : kSubjectCodeCell))
                                         : QString::number(groups[j]) + cells.value(cell);
                const QString& name = names[j];
                // A blank cell leaves just the group number, so a code of one character counts as
                // empty.
                if (code.size() <= 1) {
                    errors += QStringLiteral("第%1行“%2”为空\n").arg(number).arg(name);
                    valid = false;
                    break;
                }
                if (j == 2 || j == 3) {
                    // The leading digit tells the subject's side: kind 0 takes 0 to 2, the other
                    // kinds 3 to 5. A code starting with 3 is thus refused for kind 0 and passes
                    // for kind 1.
                    const QChar g = code.at(0);
                    if (kind == 0 && (g < QLatin1Char('0') || g > QLatin1Char('2'))) {
                        errors += QStringLiteral("第%1行“%2”不是收入科目\n").arg(number).arg(name);
                        valid = false;
                        break;
                    }
                    if (kind != 0 && (g < QLatin1Char('3') || g > QLatin1Char('5'))) {
                        errors += QStringLiteral("第%1行“%2”不是支出科目\n").arg(number).arg(name);
                        valid = false;
                        break;
                    }
                }
                QString& target = j == 0 ? line.KNO1 : j == 1 ? line.KNO4 : j == 2 ? line.DK : j == 3 ? line.KNO0 : line.KNO2;
                // The code is written before it is proved to exist. That does no harm: a faulty
                // line is not appended, and the next row writes the same columns again before it
                // can be.
                target = code;
                // Rows repeat their codes: each is looked up once a save.
                auto known = codes.constFind(code);
                if (known == codes.constEnd()) {
                    CodeState state;
                    state.exists = LookUpCode(code, m_pDatabase, nullptr, &state.leaf);
                    known = codes.insert(code, state);
                }
                if (!known->exists) {
                    errors += QStringLiteral("第%1行“%2”不存在\n").arg(number).arg(name);
                    valid = false;
                    break;
                }
                if (j == 1) {
                    if (code.size() <= 2) {
                        errors += QStringLiteral("第%1行未录入有效“单位”\n").arg(number);
                        valid = false;
                        break;
                    }
                    // Kind 3 may name a unit that still has units below it, so the lowest-level
                    // test is skipped for this column.
                    if (kind == 3) {
                        continue;
                    }
                }
                if (!known->leaf) {
                    errors += QStringLiteral("第%1行“%2”不是最低级科目\n").arg(number).arg(name);
                    valid = false;
                    break;
                }
            }
            if (valid) {
                rows.append(line);
            }
        }
    }
    // The header follows the first valid row, and KNO0 keeps only its leading digit. Without a
    // valid row both stay as they were.
    if (!rows.isEmpty()) {
        if (kind >= 1) {
            header.KNO1 = rows.first().KNO1;
        }
        header.KNO0 = rows.first().KNO0.left(1);
    }
    if (abbreviated) {
        CompressRepeatedCells();
    }
    return errors;
}

// Writes the document, or deletes the stored copy when no row is left. False means that a check,
// the user or the store stopped it; true also covers a read-only document, where nothing is
// written.
bool CYsZbDoc::SaveData(int)
{
    if (UpdateReadOnlyFlag()) {
        fw::AfxMessageBox(QStringLiteral("该文档是只读的，不能存盘！"), fw::MB_OK | fw::MB_ICONERROR);
        return true;
    }
    if (!ValidateHeader()) {
        return false;
    }
    IndicatorRowArray rows;
    const QString errors = ValidateRows(rows);
    if (!errors.isEmpty()) {
        if (rows.isEmpty()) {
            return Refuse(errors + QStringLiteral("没有有效记录行！"));
        }
        // Yes stores the valid rows and leaves the faulty ones out; No and Cancel both stop the
        // save.
        if (fw::AfxMessageBox(errors + QStringLiteral("有以上错误，还存盘吗？"),
                              fw::MB_YESNOCANCEL | fw::MB_ICONQUESTION) != fw::IDYES) {
            return false;
        }
    }
    if (rows.isEmpty()) {
        // An amended document keeps its totals: it cannot be emptied either.
        if (kind == 4 && header.LB % 10 == 0) {
            UserMessage told;
            if (!CheckAmendedDocument(m_itemLedger.Levels(), header, rows, m_pDatabase, &told)) {
                ShowUserMessage(told);
                return false;
            }
        }
        // Nothing left to store: the stored copy goes, after asking, and
        // only its maker may delete it.
        if (m_stored) {
            // The stored copy is named by loadedHeader, since the number in the header may have
            // been retyped since loading.
            if (fw::AfxMessageBox(QStringLiteral("该指标文书已没有记录行，删除已存的“%1”吗？").arg(loadedHeader.DH),
                                  fw::MB_YESNO | fw::MB_ICONQUESTION) != fw::IDYES) {
                return false;
            }
            UserMessage told;
            if (!DeleteIndicatorDocument(false, loadedHeader.DH, OperatorNo(), m_pDatabase, AskUser, &told)) {
                ShowUserMessage(told);
                return false;
            }
        }
        // The document is new again: a later save with rows inserts it.
        m_stored = false;
        loadedHeader = header;
        return true;
    }
    UserMessage told;
    // What the rows may take is checked by the store, inside the transaction that writes them.
    const bool saved =
        header.SaveCheckedIndicatorDocument(m_pDatabase, m_configuration.Policies().roles, m_itemLedger.Levels(), kind, m_stored,
                                            loadedHeader.DH, rows, AskUser, &told);
    // Shown before the result is tested, so messages of a successful save reach the user as well.
    ShowUserMessage(told);
    if (!saved) {
        return false;
    }
    // A renumbered document keeps its place in the list. A new one is appended and becomes
    // current: after three numbers it gets index 3.
    if (currentIndex >= 0 && currentIndex < docNumbers.size()) {
        docNumbers[currentIndex] = header.DH;
    } else {
        docNumbers.append(header.DH);
        currentIndex = int(docNumbers.size()) - 1;
    }
    // Reached only after a successful write. A failed save keeps the old state, so the next try
    // still refers to the same stored copy.
    m_stored = true;
    m_nLoad = 1;
    loadedHeader = header;
    return true;
}
