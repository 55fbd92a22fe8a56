// The rules of typed cells of the slip document: what a code, an account or
// a head field completes besides itself. The view shows and forwards; these
// change the document's own cells and say what to redraw.
#include "treasury/CBkDoc.h"

#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "fiscal/ClassificationGroup.h"
#include "fiscal/KeySubjectRole.h"
#include "fiscal/TreasuryEdition.h"
#include "treasury/BankAccountRow.h"
#include "treasury/PaymentSlipStore.h"
#include "treasury/SlipQuota.h"
#include "ui/UserMessageBox.h"

#include <cmath>

namespace {

// Both FOOT and TAIL count as the tail here. Callers treat an area that is not HEAD as the tail
// once this has returned TRUE.
bool IsHeadOrFoot(const QString& area)
{
    return area == u"HEAD" || area == u"FOOT" || area == u"TAIL";
}

// The four kinds whose shown code is looked up as an item with a group digit before it. Account
// and amount columns have their own branches in OnCellChanged and NeedsAssist.
bool IsCodeKind(int kind)
{
    return kind == CBkDoc::kBudgetSubject || kind == CBkDoc::kDepartment || kind == CBkDoc::kCategory ||
           kind == CBkDoc::kUnit;
}

// The group digit of a dimension column other than the budget subject.
int GroupOfKind(int kind)
{
    switch (kind) {
    case CBkDoc::kDepartment:
        return ClassificationGroup(2);
    case CBkDoc::kCategory:
        return ClassificationGroup(1);
    default:
        return 9;
    }
}

// "4-20101": the group digit and the code.
bool SplitGroupPrefix(QString& text, QChar& group)
{
    // Typing "4-20101" leaves group '4' and text "20101". Text of another form stays as it was and
    // group is not written, so callers keep their own default. "4-" alone is accepted and leaves
    // an empty code.
    if (text.size() >= 2 && text[1] == u'-' && text[0].isDigit()) {
        group = text[0];
        text = text.mid(2);
        return true;
    }
    return false;
}

// SetCellText is given just HEAD or FOOT, so a TAIL cell is written under the name FOOT.
QStringView FieldArea(const QString& area)
{
    return area == u"HEAD" ? u"HEAD" : u"FOOT";
}

} // namespace

// With the payer on the head every form starts at 付款. Otherwise forms 9 and 18 have no start
// field, form 8 starts at 单位 and the others at 付款.
QString CBkDoc::StartField() const
{
    const bool payerOnHead = m_configuration.Policies().slipForm.payerOnHead;
    if (!payerOnHead && (formNumber == 9 || formNumber == 18)) {
        return QString();
    }
    return !payerOnHead && formNumber == 8 ? QStringLiteral("单位") : QStringLiteral("付款");
}

// TEXT goes to the line marks, HEAD to the head marks and every other area to the tail marks. A
// cell outside the mark table is ignored, so callers need not check the position first.
void CBkDoc::SetCellMark(int row, int col, const QString& area, bool doubtful)
{
    QStringList& marks = area == u"TEXT" ? m_rowMarks : area == u"HEAD" ? m_headMarks : m_tailMarks;
    if (row < 0 || row >= marks.size() || col < 0 || col >= marks[row].size()) {
        return;
    }
    marks[row][col] = doubtful ? u'1' : u'0';
}

// Only the row is checked. The cell must be one of the Hidden values, because it is added to the
// number of shown columns and used as an index directly.
void CBkDoc::SetHiddenText(int row, int cell, const QString& text)
{
    if (row >= 0 && row < m_rows.size()) {
        Hidden(row, cell) = text;
    }
}

// Sends the entry to the rule of its field or column and collects what the view must redraw.
// Fields and columns without a rule fall through quietly: a typed summary, for instance, returns a
// change with nothing set.
CBkDoc::CellChange CBkDoc::OnCellChanged(const QString& text, int row, int col, const QString& area)
{
    CellChange change;
    if (IsHeadOrFoot(area)) {
        const QString name = NoteName(row, col, area != u"HEAD");
        if (name == u"凭证号") {
            OnSlipNumberChanged(text, row, col, area);
        } else if (name == u"单位") {
            change.beep = OnUnitFieldChanged(text, row, col, area);
        } else if (name == u"付款") {
            change.beep = OnAccountFieldChanged(false, text, row, col, area);
        } else if (name == u"收款") {
            change.beep = OnAccountFieldChanged(true, text, row, col, area);
        }
        // Set for every head or tail cell, also for those without a rule of their own.
        change.resize = true;
        return change;
    }
    const int kind = ShownKind(col);
    if (IsCodeKind(kind)) {
        change.beep = OnCodeCellChanged(kind, text, row, col);
    } else if (kind == kAccount) {
        change.beep = OnAccountCellChanged(text, row, col);
    } else if (kind == kAmount) {
        change.totals = true;
    }
    return change;
}

// The number is brought to five characters, the length ChooseSlip cuts from a list entry to find
// the slip again.
void CBkDoc::OnSlipNumberChanged(const QString& text, int row, int col, const QString& area)
{
    QString padded = text;
    ZeroPadText(padded, 5, false);
    SetCellText(row, col, FieldArea(area), padded);
}

// Units are items of group 9, so a typed "301" is looked up as "9301". Only a lowest-level item is
// sound. A higher-level one still gives its name but is marked, and an empty field clears the name
// and is marked as well.
bool CBkDoc::OnUnitFieldChanged(const QString& text, int row, int col, const QString& area)
{
    QString name;
    const int state = text.isEmpty() ? 0 : ItemState(QStringLiteral("9") + text, m_pDatabase, &name);
    unitName = name;
    if (state == 2) {
        SetCellMark(row, col, area, false);
        SetCellText(row, col, FieldArea(area), text);
        return false;
    }
    SetCellMark(row, col, area, true);
    return true;
}

// One rule for both accounts: payee picks which name of the document is filled. An empty or
// unknown account clears that name, so the name of the account entered before does not stay beside
// it.
bool CBkDoc::OnAccountFieldChanged(bool payee, const QString& text, int row, int col, const QString& area)
{
    QString& name = payee ? payeeName : payerName;
    BankAccountRow account;
    if (!text.isEmpty() && LoadBankAccount(text, account, m_pDatabase)) {
        name = account.NA;
        SetCellMark(row, col, area, false);
        SetCellText(row, col, FieldArea(area), text);
        return false;
    }
    name.clear();
    SetCellMark(row, col, area, true);
    return true;
}

// Completes the line in a fixed order: the group digit is settled first, then the account and bank
// account that depend on it, and last the code is checked with that digit. The text is taken by
// value because a typed group prefix is cut from it.
bool CBkDoc::OnCodeCellChanged(int kind, QString text, int row, int col)
{
    if (row < 0 || row >= GetRowCount()) {
        return false;
    }
    CDaoDatabase* db = m_pDatabase;
    const SlipFormPolicy form = m_configuration.Policies().slipForm;
    const RoleTablePolicy roles = m_configuration.Policies().roles;
    int group = GroupOfKind(kind);
    if (kind == kBudgetSubject) {
        QChar digit;
        if (SplitGroupPrefix(text, digit)) {
            // Only the leading digit of the hidden code is replaced here. With "320101" hidden,
            // typing "4-20101" makes it "420101" and leaves "20101" in the shown cell; the rest of
            // the hidden code follows from the text at the end.
            QString& full = Hidden(row, kBudgetCode);
            full = QString(digit) + full.mid(1);
            m_rows[row][col] = text;
        }
        // The reads below read the same chart: its failure is shown once.
        FirstMessageShown told;
        UserMessage why;
        QString& full = Hidden(row, kBudgetCode);
        // Without a hidden code the line has no group yet, so it is taken from the role of the
        // line's account, or is 3 when that account has no role.
        if (full.isEmpty()) {
            // Income, balance and current-account roles (3, 7, 13) take group 4.
            KeySubjectRole role;
            const bool found = role.LoadBySubject(HiddenText(row, kAccountCode), roles, db, &why);
            told.Show(why);
            const int r = found ? role.m_role : 0;
            full = (r == 3 || r == 7 || r == 13) ? QStringLiteral("4") : QStringLiteral("3");
        }
        const int t = TextToInt(full.left(1), 3);
        // An account already on the line is kept; only a line without one gets it from the roles.
        // OnAccountCellChanged relies on this when it calls back into this method.
        if (HiddenText(row, kAccountCode).isEmpty()) {
            const int u = TextToInt(HiddenText(row, kUnitCode).left(1), 0);
            KeySubjectRole role;
            bool found = false;
            // Role t + 7 is tried first on forms 0 and 1 when the unit code starts with a digit
            // above 1, then role t - 1. For group 3 these are roles 10 and 2, for group 4 roles 11
            // and 3. A line without a unit gives 0 and goes straight to the second.
            if (form.upperLevelAccounts && (formNumber == 0 || formNumber == 1) && u > 1) {
                found = role.LoadByRole(t + 7, QString(), roles, db, &why);
                told.Show(why);
            }
            if (!found) {
                if (formNumber == 8) {
                    CheckHeader();
                }
                found = role.LoadByRole(t - 1, QString(), roles, db, &why);
                told.Show(why);
            }
            if (found) {
                Hidden(row, kAccountCode) = role.m_subject.Code();
                Hidden(row, kAccountName) = role.m_subject.Name();
                // The hidden code and name are set even when the layout shows no account column,
                // since the quota status reads the hidden code.
                const int account = FindShownColumn(kAccount);
                if (account >= 0) {
                    m_rows[row][account] = role.m_subject.Code();
                }
            }
        }
        // The payer belongs to the line only when it is not on the head. Its account hangs on role
        // t + 5, so group 3 takes role 8 and group 4 role 9. Without a bound account the cell
        // keeps what it had.
        const int payer = FindShownColumn(kPayerAccount);
        if (!form.payerOnHead && payer >= 0) {
            BankAccountRow account;
            const bool bound = account.LoadByKeySubjectRole(t + 5, roles, db, &why);
            told.Show(why);
            if (bound) {
                m_rows[row][payer] = account.KNO;
                Hidden(row, kPayerName) = account.NA;
            }
        }
        group = t;
    } else if (kind == kUnit) {
        const int payee = FindShownColumn(kPayeeAccount);
        BankAccountRow account;
        // The column is tested first, so a layout without a payee column does no read. When the
        // unit has no basic account, the payee already on the line stays.
        if (payee >= 0 && account.LoadUnitBasicAccount(QStringLiteral("9") + text, db)) {
            m_rows[row][payee] = account.KNO;
            Hidden(row, kPayeeName) = account.NA;
            const int method = FindShownColumn(kReceiptMethod);
            if (method >= 0) {
                QStringList methods;
                ListReceiptMethods(methods);
                // The first two characters of the listed method are cut off before it is shown. An
                // Fs outside the list gives an empty cell, as value() returns an empty string
                // there.
                m_rows[row][method] = methods.value(account.Fs).mid(2);
            }
        }
    }
    const QString code = QString::number(group) + text;
    QString name;
    const int state = ItemState(code, db, &name);
    // An emptied cell is no doubt here, unlike the 单位 field of the head, where an empty entry is
    // marked.
    const bool doubtful = !(state == 2 || text.isEmpty());
    SetCellMark(row, col, QStringLiteral("TEXT"), doubtful);
    const int nameCell = kind == kBudgetSubject ? kBudgetName
                         : kind == kDepartment  ? kDepartmentName
                         : kind == kCategory    ? kCategoryName
                                                : kUnitName;
    Hidden(row, nameCell) = name;
    // The hidden budget code keeps its group digit, as in "420101", while the hidden unit code is
    // stored without the 9. Readers of the unit code must put the 9 in front themselves, as
    // LineQuotaStatus does.
    if (kind == kBudgetSubject) {
        Hidden(row, kBudgetCode) = code;
    } else if (kind == kUnit) {
        Hidden(row, kUnitCode) = text;
    }
    return doubtful;
}

bool CBkDoc::OnAccountCellChanged(const QString& text, int row, int col)
{
    if (row < 0 || row >= GetRowCount()) {
        return false;
    }
    KeySubjectRole role;
    UserMessage why;
    const bool found = !text.isEmpty() && role.LoadBySubject(text, m_configuration.Policies().roles, m_pDatabase, &why);
    ShowUserMessage(why);
    // The account is the line's before its subject is checked again, so
    // that the check does not fill in another one.
    Hidden(row, kAccountCode) = text;
    Hidden(row, kAccountName) = found ? role.m_subject.Name() : QString();
    // Finding the account is not enough: when its subject has nothing in DimGroup(4) the cell is
    // marked doubtful too, though the name found stays on the line.
    if (found && !role.m_subject.DimGroup(4).isEmpty()) {
        SetCellMark(row, col, QStringLiteral("TEXT"), false);
        const QString k0 = role.m_subject.DimGroup(0);
        const int budget = FindShownColumn(kBudgetSubject);
        if (!k0.isEmpty() && budget >= 0) {
            QString& full = Hidden(row, kBudgetCode);
            // The account's group replaces the one on the line, and the budget subject is checked
            // again under it. With k0 "4" the hidden "320101" becomes "420101" and "20101" is
            // passed on. The beep then tells of the budget subject, not of the account.
            full = k0 + full.mid(1);
            return OnCodeCellChanged(kBudgetSubject, full.mid(1), row, budget);
        }
        return false;
    }
    SetCellMark(row, col, QStringLiteral("TEXT"), true);
    return true;
}

// Not a pure question: it reads the head fields into the header and may take a group prefix off
// the shown cell.
bool CBkDoc::NeedsAssist(int row, int col, const QString& area)
{
    CDaoDatabase* db = m_pDatabase;
    if (IsHeadOrFoot(area)) {
        const QString name = NoteName(row, col, area != u"HEAD");
        if (name == u"单位" || name == u"部门") {
            UpdateNotes(0);
            return ItemState(name == u"单位" ? header.KNO4 : header.KNO1, db) != 2;
        }
        if (name == u"付款" || name == u"收款") {
            UpdateNotes(0);
            BankAccountRow account;
            return !LoadBankAccount(name == u"付款" ? header.MNO0 : header.MNO1, account, db);
        }
        return false;
    }
    if (area != u"TEXT") {
        return false;
    }
    const int kind = ShownKind(col);
    QString cell = m_rows.value(row).value(col);
    if (kind == kAmount) {
        // Amounts are compared as doubles, so anything within 0.001 of zero counts as zero: "0.00"
        // opens the assist, "0.01" and "-5" do not.
        return std::abs(TextToDouble(cell)) <= 0.001;
    }
    if (kind == kAccount) {
        KeySubjectRole role;
        UserMessage why;
        const bool assist = cell.isEmpty() || !role.LoadBySubject(cell, m_configuration.Policies().roles, db, &why);
        ShowUserMessage(why);
        return assist;
    }
    if (!IsCodeKind(kind)) {
        return false;
    }
    int group = GroupOfKind(kind);
    if (kind == kBudgetSubject) {
        const QString full = HiddenText(row, kBudgetCode);
        group = full.isEmpty() ? 3 : TextToInt(full.left(1), 3);
        QChar digit;
        // A prefix still in the cell outranks the hidden group. It is moved into the hidden code
        // at once, so that AssistGroup, which goes by the hidden code, starts from the same group.
        if (SplitGroupPrefix(cell, digit)) {
            group = digit.digitValue();
            m_rows[row][col] = cell;
            Hidden(row, kBudgetCode) = QString::number(group) + cell;
        }
    }
    return ItemState(QString::number(group) + cell, db) != 2;
}

// The hidden code's first digit decides the group when there is one; a typed prefix counts only
// while the hidden code is empty, and 3 is used when there is neither. The prefix leaves both the
// shown cell and the returned code.
int CBkDoc::AssistGroup(int kind, int row, int col, QString& code)
{
    code = m_rows.value(row).value(col);
    int group = GroupOfKind(kind);
    if (kind == kBudgetSubject) {
        QChar digit;
        group = 3;
        if (SplitGroupPrefix(code, digit)) {
            group = digit.digitValue();
            m_rows[row][col] = code;
        }
        const QString full = HiddenText(row, kBudgetCode);
        if (!full.isEmpty()) {
            group = TextToInt(full.left(1), group);
        }
    }
    return group;
}

// The fields are read into the header before the date is checked, and the header goes back to the
// fields only after the number is in it. On a refusal no number is looked for and the fields are
// not rewritten.
QString CBkDoc::TakeNextSlipNumber(QString& refusal)
{
    UpdateNotes(0);
    refusal = CheckSlipDate();
    if (!refusal.isEmpty()) {
        return QString();
    }
    UserMessage why;
    header.DH = NextSlipNumber(FormKind(), m_pDatabase, &why);
    ShowUserMessage(why);
    UpdateNotes(1);
    return header.DH;
}

QString CBkDoc::HeadItem(bool unit)
{
    UpdateNotes(0);
    return unit ? header.KNO4 : header.KNO1;
}

// The fields are not read first, so the header must already hold what was typed in the others, as
// it does after HeadItem.
void CBkDoc::SetHeadItem(bool unit, const QString& code)
{
    (unit ? header.KNO4 : header.KNO1) = code;
    UpdateNotes(1);
}

QString CBkDoc::HeadAccount(bool payer)
{
    UpdateNotes(0);
    return payer ? header.MNO0 : header.MNO1;
}

void CBkDoc::SetHeadAccount(bool payer, const QString& code)
{
    (payer ? header.MNO0 : header.MNO1) = code;
    UpdateNotes(1);
}

UserMessage CBkDoc::LineQuotaStatus(int row)
{
    UpdateNotes(0);
    // Without a unit column the head's unit applies, which already carries its group digit.
    // Otherwise the line's plain unit code gets the 9 in front, so both ways give the same form of
    // code.
    const QString unit = FindShownColumn(kUnit) < 0 ? header.KNO4 : QStringLiteral("9") + HiddenText(row, kUnitCode);
    // The number comes from the saved header, because the one in the form may have been retyped
    // since. A new slip passes an empty number.
    const QString stored = IsExistingSlip() ? savedHeader.DH : QString();
    const QString subject = HiddenText(row, kAccountCode);
    UserMessage why;
    const UserMessage status = SlipQuotaStatus(m_configuration.Policies().slipQuota, FormKind(), stored, subject,
                                               HiddenText(row, kBudgetCode), unit, m_pDatabase, &why);
    ShowUserMessage(why);
    return status;
}

void CBkDoc::ToggleCompactFormat()
{
    compactFormat = compactFormat ? 0 : 1;
    if (compactFormat) {
        CompactRepeatedCells();
    } else {
        ExpandRepeatedCells();
    }
}

// Only sets what is to be loaded; the caller loads the slip afterwards with the returned flag. The
// units of the slip shown before are dropped first, so StepUnit cannot move through them.
bool CBkDoc::ChooseSlip(const QStringList& selected, const QString& newSlipText)
{
    unitIndex = 0;
    units.clear();
    if (selected.size() == 1) {
        const QString text = selected.first();
        m_nLoad = text != newSlipText ? 1 : 0;
        if (m_nLoad) {
            slipToLoad = text.left(5);
            // Only form 1 is paged by unit; on the other forms units stays empty and StepUnit
            // returns FALSE.
            if (formNumber == 1) {
                LoadSlipUnits(slipToLoad, units, m_pDatabase);
            }
        }
    } else {
        // None or several: an empty form that takes no edits.
        m_nLoad = 1;
        slipToLoad.clear();
    }
    return m_nLoad == 0;
}

bool CBkDoc::StepUnit(int step)
{
    // With three units, a step of 1 from index 2 gives 3 and is refused. The index changes only on
    // TRUE, so the caller reloads just then.
    const int next = unitIndex + step;
    if (units.isEmpty() || next < 0 || next >= units.size()) {
        return false;
    }
    unitIndex = next;
    return true;
}
