/*
 * Holds one payment slip in memory and moves it between the database, the grid rows and the notes
 * of the header, for several forms that differ by formNumber. LoadSlip fills header, m_rows and
 * m_rowMarks; UpdateNote carries single header fields to and from the notes. SaveData runs
 * CheckHeader first, since that pulls the notes into the header, then has BuildSlipRows turn grid
 * rows into lines, stores them under a quota check and ends in AfterSave. Each row has hidden
 * cells behind its m_nShown visible ones for full codes and names, and savedHeader remembers the
 * header as last loaded or stored.
 */
#include "treasury/CBkDoc.h"

#include "core/DateText.h"
#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "forms/CForthView.h"
#include "forms/CLxDocTemplate.h"
#include "ledger/CZwDataType.h"
#include "ledger/CZwSubt.h"
#include "fiscal/CCkKm.h"
#include "fiscal/ClassificationGroup.h"
#include "fiscal/TreasuryEdition.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoReadTogether.h"
#include "resources/Resource.h"
#include "shell/BusinessPeriods.h"
#include "shell/COperEnv.h"
#include "shell/COperatorRec.h"
#include "shell/Session.h"
#include "treasury/BankAccountRow.h"
#include "treasury/PaymentSlipStore.h"
#include "treasury/SlipOverlayPrint.h"
#include "treasury/TreasuryRights.h"
#include "treasury/SlipQuota.h"
#include "treasury/TreasurySetupHints.h"
#include "ui/CLxListView.h"
#include "ui/UserMessageBox.h"
#include "ui/WaitPopup.h"
#include "vouchers/VoucherStore.h"

#include <cmath>

namespace {

struct FormInfo {
    int form;
    const char* title;
    int icon;
};
// The first number is the form number that the branches below test, so it cannot be changed here
// alone.
constexpr FormInfo kForms[] = {
    {0, "拨款明细表", 668}, {1, "拨款通知单", 662}, {8, "支付额度单", 674}, {18, "额度单明细表", 642}, {9, "额度支付清算单", 622},
};

QString FormTitle(int form)
{
    for (const FormInfo& f : kForms) {
        if (f.form == form) {
            return QString::fromUtf8(f.title);
        }
    }
    return QString();
}

} // namespace

// Returns 0 when the code is not found, 1 when it exists but has items below it, and 2 when it is
// a leaf. The first character of a code is its group digit, so a code of one character names no
// item and gives 0 without a query. The name is written only when the item was found.
int CBkDoc::ItemState(const QString& code, CDaoDatabase* db, QString* name) const
{
    CCkKm item(m_itemLedger, code);
    UserMessage why;
    const bool found = code.size() > 1 && item.Select(db, CCkKm::kExact, &why) == 1;
    ShowUserMessage(why);
    if (!found) {
        return 0;
    }
    if (name) {
        *name = item.NA;
    }
    CCkKm subtree(m_itemLedger, code);
    // The subtree includes the item itself, so a count of exactly 1 means that nothing hangs below
    // it.
    const bool leaf = subtree.Select(db, CCkKm::kSubtree, &why) == 1;
    ShowUserMessage(why);
    return leaf ? 2 : 1;
}

namespace {

QString OperatorText(const QString& number, CDaoDatabase* db)
{
    if (number.isEmpty()) {
        return QString();
    }
    COperatorRec found;
    if (!FindOperator(number, found, db)) {
        return QString();
    }
    return QStringLiteral("(%1)%2").arg(found.Opno, found.Name);
}

} // namespace

CBkDoc::CBkDoc(const Configuration& configuration, const ItemLedger& itemLedger) : ConfiguredDocument(configuration, itemLedger)
{
    MapUpdate(ID_GO_BACK, [this](fw::CmdUI& ui) { ui.Enable(units.size() >= 2 && unitIndex > 0); });
    MapUpdate(ID_GO_FORWARD,
              [this](fw::CmdUI& ui) { ui.Enable(units.size() >= 2 && unitIndex < units.size() - 1); });
}

CBkDoc::~CBkDoc() = default;

// Without a current session the result has an empty operator number, year 0 and an empty unit
// name, so callers need no null check.
SlipSession CBkDoc::Session() const
{
    const COperEnv* session = CurrentSession();
    SlipSession slips = MakeSlipSession(session ? session->GetOperatorNo() : QString(), session ? session->GetYear() : 0,
                                        session ? session->GetUnitName() : QString(), HasModuleRight);
    slips.layoutDefaults = SlipLayoutDefaultsOf(FormModule());
    return slips;
}

void CBkDoc::AddForms(CLxDocTemplate& t)
{
    for (const FormInfo& f : kForms) {
        t.AddForm(f.form, QString::fromUtf8(f.title), QString(), 1, QStringLiteral("0160"), f.icon, 0);
    }
}

void CBkDoc::OnCloseDocument()
{
    // Slots 0 to 3 are read back in the same order by InitQueryParameters; a change here must be
    // made there too. The base class call comes last, after the texts are stored.
    QStringList& texts = QueryTexts();
    if (texts.size() != kQueryTextCount) {
        texts.resize(kQueryTextCount);
    }
    texts[0] = monthFilter;
    texts[1] = slipToLoad;
    texts[2] = QString::number(compactFormat);
    texts[3] = QString::number(showCode);
    CLxDoc::OnCloseDocument();
}

// Turns a combo entry into the two-digit filter text: 3 gives "103" and then "03", while 0 or less
// gives an empty text for no filter. Returns true only when the filter changed.
bool CBkDoc::ChooseMonth(int entry)
{
    const QString month = entry <= 0 ? QString() : QString::number(entry + 100).mid(1);
    if (month == monthFilter) {
        return false;
    }
    monthFilter = month;
    return true;
}

// The reverse of ChooseMonth: "03" gives 3 and an empty filter gives 0. The bounds keep a stored
// text with an odd value inside the combo's 13 entries.
int CBkDoc::MonthEntry() const
{
    return qBound(0, TextToInt(monthFilter, 0), 12);
}

void CBkDoc::InitQueryParameters()
{
    QStringList& texts = QueryTexts();
    // A list of the wrong length is replaced as a whole by defaults, so the fixed indexes below
    // stay valid.
    if (texts.size() != kQueryTextCount) {
        texts = QStringList{QString(), QString(), QStringLiteral("0"), QStringLiteral("0"), QString()};
    }
    // Reserves the cells behind the visible ones that FillCodeCell and LoadSlip fill with names
    // and full codes.
    m_nExtraCells = kHiddenCells;
    monthFilter = texts[0];
    slipToLoad = texts[1];
    compactFormat = TextToInt(texts[2], 0);
    showCode = TextToInt(texts[3], 0);
    formNumber = m_formEntry.nForm;
    multiUnit = 0;
    unitIndex = 0;
    header.Fs = FormKind();
}

void CBkDoc::MakeDefaultFormHeader(FormDefinition& def)
{
    def.SetTitle(FormTitle(formNumber));
    def.nOpen = 0;
    def.nTopNum = 2;
}

void CBkDoc::MakeDefaultColumns(FormDefinition& def)
{
    // The first field is the kind by which rows are addressed later through FindShownColumn, so
    // moving a column does not disturb loading or saving.
    const struct {
        int kind;
        int fact;
        int decimals;
        const char* spec;
    } columns[] = {
        {kSummary, 2040, 0, "摘要/MDBSTRING/LEFT"},
        {kUnit, 2020, 0, "单位/STRING DIGIT/LEFT"},
        {kBudgetSubject, 2020, 0, "科目/STRING 9876543210-/LEFT"},
        {kDepartment, 1212, 0, "部门/STRING DIGIT/LEFT"},
        {kCategory, 1212, 0, "支出类别/STRING DIGIT/LEFT"},
        {kAccount, 1616, 0, "会计科目/STRING 9876543210-/LEFT"},
        {kAmount, 1212, 2, "金额/NUMBER/RIGHT"},
    };
    def.m_columns.clear();
    for (const auto& c : columns) {
        def.m_columns.append(FormColumn(c.kind, c.fact, c.decimals, c.decimals, QString::fromUtf8(c.spec)));
    }
    CLxDoc::MakeDefaultColumns(def);
}

int CBkDoc::GetColumnVisibility(const FormDefinition& def, int column)
{
    switch (def.m_columns.value(column).ColumnId()) {
    case kSummary:
    case kBudgetSubject:
    case kAmount:
        return 1;
    case kUnit:
        // These two forms show the unit in the header instead, where the "单位" note reads and
        // writes header.KNO4.
        return formNumber == 1 || formNumber == 8 ? 0 : 1;
    case kDepartment: {
        if (formNumber == 1) {
            return 0;
        }
        CCkKm only(m_itemLedger);
        UserMessage why;
        // With a single leaf department there is nothing to choose, so the column gets 0.
        // ValidateSlipRow then fills in that leaf itself, and PrepareRowCheck does not ask for the
        // column.
        const int leaves = only.FindOnlyLeafOfGroup(m_pDatabase, ClassificationGroup(2), &why);
        ShowUserMessage(why);
        return leaves == 1 ? 0 : 1;
    }
    case kCategory:
        return HasExpenseCategoryDimension(m_configuration.Policies().roles, m_pDatabase) ? 1 : 0;
    case kAccount:
        return formNumber == 1 ? 0 : 1;
    default:
        return 2;
    }
}

void CBkDoc::MakeDefaultNotes(FormDefinition& def)
{
    const bool payerOnHead = m_configuration.Policies().slipForm.payerOnHead;
    // Row of the date and number notes. It is 1 when the header needs a second row for a payer,
    // payee or unit, else 0: form 18 without payerOnHead puts them in row 0, with payerOnHead in
    // row 1.
    const int r = (formNumber == 0 || formNumber == 1 || formNumber == 8 || payerOnHead) ? 1 : 0;
    QList<FormNote>& notes = def.m_notes;
    notes.clear();
    const auto add = [&notes](int tail, int row, int pos, int use, int system, const char* note, const char* words) {
        notes.append(FormNote(tail, row, pos, use, system, QString::fromUtf8(note), QString::fromUtf8(words)));
    };
    // UpdateNote finds a field by comparing these note names, so renaming one here cuts the note
    // off from the header without an error.
    add(0, r, 439, 1, 1, "制证年", "用户录入");
    add(0, r, 44, 1, 0, "制证年后缀", "年");
    add(0, r, 247, 1, 1, "制证月", "用户录入");
    add(0, r, 50, 1, 0, "制证月后缀", "月");
    add(0, r, 253, 1, 1, "制证日", "用户录入");
    add(0, r, 56, 1, 0, "制证日后缀", "日");
    add(0, r, 85, 1, 0, "凭证号前导", "第");
    add(0, r, 588, 1, 1, "凭证号", "用户录入");
    add(0, r, 94, 1, 0, "凭证号后缀", "号");
    add(1, 0, 0, 1, 0, "主管前导", "主管：");
    add(1, 0, 10, 1, 0, "主管名", "系统生成");
    add(1, 0, 60, 1, 0, "复核员前导", "复核：");
    add(1, 0, 68, 1, 0, "复核员", "");
    add(1, 0, 80, 1, 0, "制证员前导", "制单：");
    add(1, 0, 88, 1, 0, "制证员", "");
    if (formNumber == 0 || formNumber == 1) {
        add(0, 0, 0, 1, 0, "付款前导", "付款：");
        add(0, 0, 406, 1, 1, "付款", "用户录入");
        add(0, 1, 0, 1, 0, "收款前导", "收款：");
        add(0, 1, 406, 1, 1, "收款", "用户录入");
        if (formNumber == 0) {
            add(0, 0, 82, 0, 0, "会计凭证", "系统生成");
        } else {
            add(0, 0, 70, 1, 0, "单位前导", "单位：");
            add(0, 0, 1576, 1, 1, "单位", "用户录入");
        }
    } else if (formNumber == 8) {
        if (payerOnHead) {
            add(0, 0, 0, 1, 0, "付款前导", "付款：");
            add(0, 0, 406, 1, 1, "付款", "用户录入");
            add(0, 0, 82, 0, 0, "会计凭证", "系统生成");
        } else {
            add(0, 0, 0, 0, 0, "会计凭证", "系统生成");
        }
        add(0, 1, 0, 1, 0, "单位前导", "单位：");
        add(0, 1, 1506, 1, 1, "单位", "用户录入");
    } else if (payerOnHead) {
        add(0, 1, 0, 1, 0, "付款前导", "付款：");
        add(0, 1, 406, 1, 1, "付款", "用户录入");
        add(0, 0, 82, 0, 0, "会计凭证", "系统生成");
    } else {
        add(0, 0, 0, 0, 0, "会计凭证", "系统生成");
    }
}

// Decides whether the loaded slip can be edited, with the tests that need no slip data first. A
// slip with a reviewer in OPNO1 is closed to edits, as is one made by another operator.
bool CBkDoc::IsReadOnly()
{
    // This form loads the lines of a single unit, so a save from it would rebuild the slip from
    // just that part.
    if (formNumber == 1) {
        return true;
    }
    if (!HasModuleRight(1, QStringLiteral("61"))) {
        return true;
    }
    if (!header.OPNO1.isEmpty()) {
        return true;
    }
    if (header.OPNO0 != Session().operatorNo) {
        return true;
    }
    // On form 8 a save writes the header's unit into each line, so a slip whose lines belong to
    // several units would lose that distinction.
    return formNumber == 8 && multiUnit != 0;
}

// Returns false when the expenditure subjects are not properly defined, after showing the reason
// with a setup hint added to it.
bool CBkDoc::AskQueryParameters(int)
{
    UserMessage missing;
    const bool defined = CheckExpenditureSubjects(m_configuration.Policies().roles, m_pDatabase, &missing);
    if (!defined) {
        missing.text += ExpenditureRolesHint(m_configuration.Policies().treasury, m_pDatabase);
    }
    ShowUserMessage(missing);
    return defined;
}

// Left empty because the rows depend on which slip is chosen; LoadSlip fills them.
void CBkDoc::LoadRows()
{
}

QString CBkDoc::NoteName(int row, int cell, bool tail) const
{
    // Cells without a note give -1 through the default, which ends in an empty name.
    const int field = (tail ? m_tailCellFields : m_headCellFields).value(row).value(cell, -1);
    return field >= 0 && field < m_definition.m_notes.size() ? m_definition.m_notes[field].sNote : QString();
}

// Carries one field both ways: a non-zero argument copies the header into text, zero copies text
// into the header. Fetching the unit, payer or payee also refreshes the matching display name,
// while storing leaves that name as it was until the next fetch. Note names not listed here are
// left alone.
void CBkDoc::UpdateNote(int field, QString& text, int argument)
{
    if (field < 0 || field >= m_definition.m_notes.size()) {
        return;
    }
    const QString& name = m_definition.m_notes[field].sNote;
    const bool fetch = argument != 0;
    // The date is cut up by position as year, month and day, so it must be eight characters long
    // before a part is taken.
    if (fetch && header.T.size() != 8) {
        ZeroPadText(header.T, 8, false);
    }
    QString& t = header.T;
    if (name == QStringLiteral("凭证号")) {
        if (fetch) {
            text = header.DH;
        } else {
            ZeroPadText(text, 5, false);
            header.DH = text;
        }
    } else if (name == QStringLiteral("制证年")) {
        if (fetch) {
            text = t.left(4);
        } else {
            ZeroPadText(text, 4, false);
            t = text + t.mid(4);
        }
    } else if (name == QStringLiteral("制证月")) {
        if (fetch) {
            text = t.mid(4, 2);
        } else {
            ZeroPadText(text, 2, false);
            // Replaces the two month characters and keeps the rest: "20240305" with the text "07"
            // becomes "2024" + "07" + "05".
            t = t.left(4) + text + t.mid(6);
        }
    } else if (name == QStringLiteral("制证日")) {
        if (fetch) {
            text = t.mid(6);
        } else {
            ZeroPadText(text, 2, false);
            t = t.left(6) + text;
        }
    } else if (name == QStringLiteral("单位")) {
        if (fetch) {
            // The note shows the code without its group digit 9, and storing puts the digit back.
            // An emptied note therefore stores "9", which CheckHeader recognises by its length as
            // no unit entered.
            text = header.KNO4.mid(1);
            unitName.clear();
            QString found;
            if (header.KNO4.size() > 1 && ItemState(header.KNO4, m_pDatabase, &found) != 0) {
                unitName = found;
            }
        } else {
            header.KNO4 = QStringLiteral("9") + text;
        }
    } else if (name == QStringLiteral("付款") || name == QStringLiteral("收款")) {
        const bool payer = name == QStringLiteral("付款");
        QString& code = payer ? header.MNO0 : header.MNO1;
        QString& accountName = payer ? payerName : payeeName;
        if (fetch) {
            text = code;
            accountName.clear();
            BankAccountRow account;
            if (!text.isEmpty() && LoadBankAccount(text, account, m_pDatabase)) {
                accountName = account.NA;
            }
        } else {
            code = text;
        }
    }
}

// Goes from a visible column to its kind, through the position in the definition; 0 means there is
// no such visible column.
int CBkDoc::ShownKind(int column) const
{
    const int index = m_shownMap.value(column, -1);
    return index >= 0 ? m_definition.m_columns.value(index).ColumnId() : 0;
}

QString CBkDoc::CellOfKind(int row, int kind) const
{
    const int column = FindShownColumn(kind);
    return column >= 0 ? m_rows.value(row).value(column) : QString();
}

// Writes a code into its visible cell without the group digit, keeps the code and name in hidden
// cells, and sets the cell's mark. The row must already have its hidden cells, as made by
// MakeBlankRow.
void CBkDoc::FillCodeCell(QStringList& row, QString& mark, int column, int kind, const QString& code)
{
    row[column] = code.mid(1);
    if (kind == kBudgetSubject) {
        // The budget subject keeps its group digit here because the group varies from line to line
        // and cannot be recovered from the visible text. The unit is always in group 9, so its
        // hidden code goes without the digit.
        row[m_nShown + kBudgetCode] = code;
    } else if (kind == kUnit) {
        row[m_nShown + kUnitCode] = row[column];
    }
    // An empty code is no doubtful code: only a code that is there is checked.
    if (code.size() <= 1) {
        mark[column] = QLatin1Char('0');
        return;
    }
    // The mark starts as doubtful and is taken back only for a leaf. An unknown code, or one with
    // items below it, stays marked; the latter still gets its name.
    mark[column] = QLatin1Char('1');
    QString name;
    const int state = ItemState(code, m_pDatabase, &name);
    if (state != 0) {
        const int nameCell = kind == kBudgetSubject ? kBudgetName
                             : kind == kDepartment  ? kDepartmentName
                             : kind == kCategory    ? kCategoryName
                                                    : kUnitName;
        row[m_nShown + nameCell] = name;
    }
    if (state == 2) {
        mark[column] = QLatin1Char('0');
    }
}

// Fills the document with either a fresh slip or the one named by slipToLoad. The fresh slip gets
// today's date in the session's year, the next number and the current operator as maker, and has
// no reviewer or voucher. Both ways leave at least one row in the grid.
void CBkDoc::LoadSlip(bool isNew)
{
    multiUnit = 0;
    m_rows.clear();
    m_rowMarks.clear();
    COperEnv* session = CurrentSession();
    if (isNew) {
        header.T = YearDateToday(session ? session->GetYear() : 0);
        UserMessage why;
        header.DH = NextSlipNumber(FormKind(), m_pDatabase, &why);
        ShowUserMessage(why);
        header.OPNO0 = Session().operatorNo;
        makerText = session ? QStringLiteral("(%1)%2").arg(header.OPNO0, session->GetOperatorName()) : QString();
        reviewerText.clear();
        header.OPNO1.clear();
        header.KTT.clear();
        header.Cer.clear();
        header.PR = 0;
        UpdateNotes(1);
        AddBlankRow();
        // Taken after the defaults are set, so savedHeader matches what the user sees on an
        // untouched new slip.
        savedHeader = header;
        return;
    }

    WaitPopup wait;
    // The header, its lines and every name and code they show are read as the
    // file stands at one moment, with the file locked and looked at once
    // instead of once per name; a message about a line ends it early.
    CDaoReadTogether together(m_pDatabase);
    // If the slip cannot be read, the cleared header has an empty DH; the line queries below are
    // then skipped and one blank row is shown.
    if (!LoadSlipHeader(header, FormKind(), slipToLoad, m_pDatabase)) {
        header.Clear();
        header.Fs = FormKind();
    }
    // Form 1 pages through the units of a slip, so the unit comes from the current page and must
    // be set before the notes and the lines are read.
    if (formNumber == 1) {
        header.KNO4 = units.value(unitIndex);
    }
    savedHeader = header;
    makerText = OperatorText(header.OPNO0, m_pDatabase);
    reviewerText = OperatorText(header.OPNO1, m_pDatabase);
    // A non-zero argument copies from the header to the notes; CheckHeader later calls the same
    // method with 0 for the way back.
    UpdateNotes(1);

    QList<PaymentSlipRow> lines;
    if (header.DH.isEmpty()) {
        // A vanished slip: nothing to read.
    } else if (formNumber == 1) {
        LoadSlipLinesOfUnit(header.DH, header.KNO4, lines, m_pDatabase);
    } else {
        LoadSlipLines(header.Fs, header.DH, lines, m_pDatabase);
    }
    // The arrays columns, kinds and codes run in parallel, so their order must agree: budget
    // subject, department, category, unit. A column that is not shown has -1 and is skipped.
    const int columns[4] = {FindShownColumn(kBudgetSubject), FindShownColumn(kDepartment),
                            FindShownColumn(kCategory), FindShownColumn(kUnit)};
    const int kinds[4] = {kBudgetSubject, kDepartment, kCategory, kUnit};
    const int account = FindShownColumn(kAccount);
    const int summary = FindShownColumn(kSummary);
    const int amount = FindShownColumn(kAmount);
    const int method = FindShownColumn(kReceiptMethod);
    QStringList methods;
    ListReceiptMethods(methods);
    for (const PaymentSlipRow& line : lines) {
        // One line that differs from the first is enough; IsReadOnly uses this flag for form 8.
        if (line.KNO4 != lines.first().KNO4) {
            multiUnit = 1;
        }
        QStringList row;
        QString mark;
        MakeBlankRow(row, mark);
        const QString codes[4] = {line.KNO0, line.KNO1, line.KNO2, line.KNO4};
        for (int d = 0; d < 4; ++d) {
            if (columns[d] >= 0) {
                FillCodeCell(row, mark, columns[d], kinds[d], codes[d]);
            }
        }
        if (account >= 0) {
            // Unlike the other codes, the account is shown and kept whole, without a group digit
            // to strip. It is marked when it cannot be loaded.
            row[account] = line.KNO;
            row[m_nShown + kAccountCode] = line.KNO;
            CZwSubt subject;
            const bool loaded = subject.LoadDimAccount(line.KNO, m_pDatabase);
            ShowUserMessage(subject.Message());
            if (loaded) {
                row[m_nShown + kAccountName] = subject.Name();
            } else {
                mark[account] = QLatin1Char('1');
            }
        }
        if (summary >= 0) {
            row[summary] = line.Mry;
        }
        if (amount >= 0) {
            row[amount] = StripSeparators(FormatNumber(line.My, 0, 0, 2));
        }
        if ((formNumber == 0 || formNumber == 1) && method >= 0) {
            // The list is indexed by the line's Fs and the first two characters of the entry are
            // dropped; an index outside the list gives an empty cell.
            row[method] = methods.value(line.Fs).mid(2);
        }
        m_rows.append(row);
        m_rowMarks.append(mark);
    }
    if (m_rows.isEmpty()) {
        AddBlankRow();
    }
    // Must come after the last row is in place, because blanking a cell depends on the row above.
    if (compactFormat) {
        CompactRepeatedCells();
    }
}

// Kind 0 finds the first list view and kind 1 the first form view; nullptr if there is none, which
// callers must expect.
fw::View* CBkDoc::FindView(int kind) const
{
    for (fw::View* view : Views()) {
        if (kind == 0 && qobject_cast<CLxListView*>(view)) {
            return view;
        }
        if (kind == 1 && qobject_cast<CForthView*>(view)) {
            return view;
        }
    }
    return nullptr;
}

void CBkDoc::CompactRepeatedCells()
{
    const int budget = FindShownColumn(kBudgetSubject);
    // Goes from the bottom up so that each row is compared with a row above that still has its
    // text. With "A", "A", "A" this leaves "A", "", ""; from the top down the third row would meet
    // a blanked second one and keep its "A".
    for (int n = int(m_rows.size()) - 1; n >= 1; --n) {
        for (int j = 0; j < m_nShown; ++j) {
            const int kind = ShownKind(j);
            // Amounts and payee accounts stay written out even when equal, and ExpandRepeatedCells
            // has no entry for them either.
            if (kind == kAmount || kind == kPayeeAccount) {
                continue;
            }
            if (m_rows[n][j] != m_rows[n - 1][j]) {
                continue;
            }
            // The visible text lacks the group digit, so "3201" and "4201" both show "201".
            // Comparing the hidden codes keeps two different subjects from looking like a repeat.
            if (j == budget && HiddenText(n, kBudgetCode) != HiddenText(n - 1, kBudgetCode)) {
                continue;
            }
            m_rows[n][j].clear();
        }
    }
}

// Undoes CompactRepeatedCells before the rows are checked: an empty cell takes the text of the row
// above, together with the hidden names and codes that belong to it. Going downwards lets a value
// pass through a run of blanked cells. A cell the user left empty in compact format is filled in
// the same way.
void CBkDoc::ExpandRepeatedCells()
{
    struct Carry {
        int kind;
        int hidden[2];
    };
    // The hidden cells listed with a kind must travel with it; without kBudgetCode, for example,
    // ValidateSlipRow would not know the group of the copied subject. The value -1 means no hidden
    // cell.
    const Carry carries[] = {
        {kSummary, {-1, -1}},
        {kUnit, {kUnitName, kUnitCode}},
        {kBudgetSubject, {kBudgetName, kBudgetCode}},
        {kPayerAccount, {kPayerName, -1}},
        {kDepartment, {kDepartmentName, -1}},
        {kCategory, {kCategoryName, -1}},
        {kAccount, {kAccountName, kAccountCode}},
        {kReceiptMethod, {-1, -1}},
    };
    for (int b = 1; b < m_rows.size(); ++b) {
        // A blank line stays blank: it is no line of the slip.
        if (IsRowEmpty(b)) {
            continue;
        }
        for (const Carry& c : carries) {
            const int column = FindShownColumn(c.kind);
            if (column < 0 || !m_rows[b][column].isEmpty()) {
                continue;
            }
            m_rows[b][column] = m_rows[b - 1][column];
            for (int h : c.hidden) {
                if (h >= 0) {
                    Hidden(b, h) = HiddenText(b - 1, h);
                }
            }
        }
    }
}

bool CBkDoc::GetSavePrompt(QString& text)
{
    text.clear();
    // The flag is worked out afresh because it depends on the slip now loaded; a read-only slip
    // gives no reason to ask about saving.
    UpdateReadOnlyFlag();
    return m_nReadOnly == 0 && HasUnsavedEdits();
}

// ---- saving -------------------------------------------------------------------

QString CBkDoc::CheckHeader()
{
    // Copies the notes into the header first, so that the checks see what was typed. The method
    // returns the refusal text, or an empty string when the header is accepted.
    UpdateNotes(0);
    if (formNumber == 8) {
        if (header.KNO4.size() <= 1) {
            return QStringLiteral("未录入单位！");
        }
        if (ItemState(header.KNO4, m_pDatabase) != 2) {
            return QStringLiteral("单位不正确！");
        }
    }
    if (formNumber == 0 || formNumber == 1) {
        // Side 0 is the payer and side 1 the payee. The payer's account must have jb equal to 2
        // and the payee's must not.
        for (int side = 0; side < 2; ++side) {
            const QString& code = side == 0 ? header.MNO0 : header.MNO1;
            const QString who = side == 0 ? QStringLiteral("付") : QStringLiteral("收");
            if (code.isEmpty()) {
                return QStringLiteral("未录入%1款账户！").arg(who);
            }
            BankAccountRow account;
            if (!LoadBankAccount(code, account, m_pDatabase)) {
                return QStringLiteral("%1款账户不正确！").arg(who);
            }
            if (side == 0 && account.jb != 2) {
                return QStringLiteral("付款账户不是财政账户！");
            }
            if (side == 1) {
                if (account.jb == 2) {
                    return QStringLiteral("收款账户不能是财政账户！");
                }
                // On forms 0 and 1 the slip's Fs comes from the payee account, and ValidateSlipRow
                // copies it into the lines. The header check must therefore run before the rows
                // are built.
                header.Fs = account.Fs;
            }
        }
    } else {
        header.Fs = FormKind();
    }
    return CheckSlipDate();
}

// Checks the form of the date first, then its place in the year. On the way it sets header.TT to
// the two-digit period, which VoucherNoteText compares with KTT.
QString CBkDoc::CheckSlipDate()
{
    switch (CheckDateText(header.T)) {
    case -1:
        return QStringLiteral("时间位数不足");
    case -2:
        return QStringLiteral("年份太小");
    case -3:
        return QStringLiteral("月份超界");
    case -4:
        return QStringLiteral("日期超界");
    default:
        break;
    }
    const int period = PeriodOfDate(header.T, m_pDatabase);
    // Only periods 1 to 12 are accepted. A slip in the last closed month or earlier is refused:
    // with month 3 closed, period 3 fails and period 4 passes.
    if (period < 1 || period > 12) {
        return QStringLiteral("时间不在本年度内");
    }
    ZeroPadNumber(period, header.TT, 2, true);
    // The months closed so far, read from the year file as it stands now.
    if (LastClosedMonth(m_pDatabase) >= period) {
        return QStringLiteral("本月已作月结，不能再作凭证！");
    }
    return QString();
}

// Prepares what the row checks share: the column of each kind and the table of account roles. It
// returns false after a message when a needed column is missing.
bool CBkDoc::PrepareRowCheck(ColumnIndex& columns, QList<KeySubjectRole>& roles)
{
    for (int kind = kSummary; kind <= kReceiptMethod; ++kind) {
        // The array is indexed by distance from kSummary, which relies on the kinds up to
        // kReceiptMethod being consecutive numbers.
        columns[kind - kSummary] = FindShownColumn(kind);
    }
    if (HasExpenseCategoryDimension(m_configuration.Policies().roles, m_pDatabase) && columns[kCategory - kSummary] < 0) {
        fw::AfxMessageBox(QStringLiteral("无支出类别栏！"), fw::MB_ICONERROR);
        return false;
    }
    CCkKm only(m_itemLedger);
    UserMessage why;
    const bool oneDepartment = only.FindOnlyLeafOfGroup(m_pDatabase, ClassificationGroup(2), &why) == 1;
    ShowUserMessage(why);
    for (int kind : {kSummary, kUnit, kBudgetSubject, kAmount, kDepartment, kAccount}) {
        // Neither case needs a column: form 8 takes the unit from the header, and a sole
        // department is filled in by ValidateSlipRow.
        if ((kind == kUnit && formNumber == 8) || (kind == kDepartment && oneDepartment)) {
            continue;
        }
        if (columns[kind - kSummary] < 0) {
            fw::AfxMessageBox(QStringLiteral("编辑栏不全！"), fw::MB_ICONERROR);
            return false;
        }
    }
    // Done after the last check that can fail, since BuildSlipRows compacts the rows again only
    // when this method returned true. An earlier expansion would leave the grid spread out after a
    // refusal.
    if (compactFormat) {
        ExpandRepeatedCells();
    }
    roles.clear();
    UserMessage chart;
    KeySubjectRoleTable(roles, m_configuration.Policies().roles, m_pDatabase, &chart);
    ShowUserMessage(chart);
    return true;
}

// Turns one grid row into a line and stops at the first fault. The result is "OK" for a complete
// line, an empty string for a blank row, and otherwise an error text ending in a line break so
// that several can be joined. After an error the line may be half filled and must not be used.
QString CBkDoc::ValidateSlipRow(int r, const ColumnIndex& columns, const QList<KeySubjectRole>& roles,
                                PaymentSlipRow& line)
{
    if (IsRowEmpty(r)) {
        return QString();
    }
    const int n = r + 1;
    const auto cell = [&](int kind) {
        const int column = columns[kind - kSummary];
        return column >= 0 ? m_rows[r].value(column) : QString();
    };
    const auto fail = [n](const char* format) { return QString::asprintf(format, n); };
    line.My = TextToDouble(cell(kAmount));
    // Amounts smaller than 0.001 either way count as not entered; negative amounts pass this test.
    if (std::abs(line.My) < 0.001) {
        return fail("第%d行：未录入金额\n");
    }
    line.Mry = cell(kSummary);
    line.KNO = cell(kAccount);
    if (line.KNO.isEmpty()) {
        return fail("第%d行：未录入会计科目\n");
    }
    KeySubjectRole role;
    if (!FindRoleBySubject(line.KNO, roles, role)) {
        return fail("第%d行：会计科目未定义子目结构\n");
    }
    const QString budgetCode = HiddenText(r, kBudgetCode);
    const QString k0 = role.m_subject.DimGroup(0);
    const QString k2 = role.m_subject.DimGroup(2);
    // For these two roles the budget subject must be in the group that the account names. An empty
    // cell is let through here and judged in the loop over the dimensions.
    if ((role.m_role == 2 || role.m_role == 3) && !cell(kBudgetSubject).isEmpty() && budgetCode.left(1) != k0) {
        return fail("第%d行：预算科目与会计科目应不匹配\n");
    }
    // The lines carry a unit code from group 9, so an account that does not break down by that
    // group cannot take them.
    if (role.m_subject.DimGroup(4) != QLatin1String("9")) {
        return fail("第%d行：会计科目应没有按单位核算\n");
    }
    // The group digit comes from the hidden code, as the visible cell does not show it. Without a
    // hidden code g is 0, which fails the test for groups 3 and 4 below.
    const int g = TextToInt(budgetCode.left(1), 0);
    struct Dimension {
        const char* name;
        int kind;
        QString* field;
        int group;
    };
    const Dimension dimensions[] = {
        {"预算科目", kBudgetSubject, &line.KNO0, g},
        {"部门", kDepartment, &line.KNO1, ClassificationGroup(2)},
        {"支出类别", kCategory, &line.KNO2, ClassificationGroup(1)},
        {"单位", kUnit, &line.KNO4, 9},
    };
    for (const Dimension& d : dimensions) {
        // CheckHeader has already made sure that this unit exists and is a leaf.
        if (formNumber == 8 && d.kind == kUnit) {
            *d.field = header.KNO4;
            continue;
        }
        if (d.kind == kDepartment) {
            CCkKm only(m_itemLedger);
            UserMessage why;
            const int leaves = only.FindOnlyLeafOfGroup(m_pDatabase, d.group, &why);
            ShowUserMessage(why);
            if (leaves == 1) {
                *d.field = only.KNO;
                continue;
            }
        }
        const QString text = cell(d.kind);
        // An account without this dimension lets the cell stay empty. If something was entered all
        // the same, it goes through the full check.
        if ((d.kind == kBudgetSubject && k0.isEmpty()) || (d.kind == kCategory && k2.isEmpty())) {
            if (text.isEmpty()) {
                d.field->clear();
                continue;
            }
        }
        if (d.kind == kBudgetSubject && g != 3 && g != 4) {
            return fail("第%d行：科目不是支出科目\n");
        }
        // Puts the group digit back in front of the visible text: group 3 and "201" give "3201". A
        // length of 1 then means that the cell was empty.
        const QString code = QString::number(d.group) + text;
        *d.field = code;
        const QString name = QString::fromUtf8(d.name);
        if (code.size() <= 1) {
            return QStringLiteral("第%1行：未录入%2\n").arg(n).arg(name);
        }
        const int state = ItemState(code, m_pDatabase);
        if (state == 0) {
            return QStringLiteral("第%1行：%2不存在\n").arg(n).arg(name);
        }
        if (state != 2) {
            return QStringLiteral("第%1行：%2不是最低级\n").arg(n).arg(name);
        }
    }
    line.Fs = header.Fs;
    if (formNumber == 0 || formNumber == 1) {
        line.MNO0 = header.MNO0;
        line.MNO1 = header.MNO1;
        return QStringLiteral("OK");
    }
    if (m_configuration.Policies().slipForm.payerOnHead) {
        line.MNO0 = header.MNO0;
    } else {
        // The role follows from the group digit of the budget subject: 3 gives 8 and 4 gives 9,
        // while a line without a subject is treated like group 3. The message below tells the two
        // apart by even and odd.
        const int role = line.KNO0.isEmpty() ? 8 : 5 + TextToInt(line.KNO0.left(1), 0);
        BankAccountRow payer;
        // The row check's table read has shown a chart that cannot be read.
        if (!payer.LoadByKeySubjectRole(role, m_configuration.Policies().roles, m_pDatabase)) {
            return QStringLiteral("第%1行：没有设置国库%2存款账户\n").arg(n).arg(role % 2 == 0 ? QStringLiteral("预算") : QStringLiteral("基金"));
        }
        line.MNO0 = payer.KNO;
    }
    BankAccountRow payee;
    // Forms other than 0 and 1 have no payee in the header; the money goes to the basic account of
    // the line's unit, so a unit without one makes the row invalid.
    if (!payee.LoadUnitBasicAccount(line.KNO4, m_pDatabase)) {
        return QStringLiteral("第%1行：没有设置代码为%2的单位的基本存款账户\n").arg(n).arg(line.KNO4.mid(1));
    }
    line.MNO1 = payee.KNO;
    return QStringLiteral("OK");
}

// Returns false only when the grid cannot be checked at all. Faulty rows still give true: their
// texts are gathered in errors, and the valid rows stand in lines.
bool CBkDoc::BuildSlipRows(QList<PaymentSlipRow>& lines, QString& errors)
{
    ColumnIndex columns{};
    QList<KeySubjectRole> roles;
    if (!PrepareRowCheck(columns, roles)) {
        return false;
    }
    errors.clear();
    lines.clear();
    for (int i = 0; i < m_rows.size(); ++i) {
        PaymentSlipRow line;
        const QString result = ValidateSlipRow(i, columns, roles, line);
        if (result == QLatin1String("OK")) {
            lines.append(line);
        } else {
            errors += result;
        }
    }
    // Restores the display that PrepareRowCheck expanded, whether or not rows were faulty.
    if (compactFormat) {
        CompactRepeatedCells();
    }
    return true;
}

bool CBkDoc::SaveData(int)
{
    // A read-only slip takes no edits (the form view refuses them), so
    // there is nothing that could be lost by not writing.
    if (UpdateReadOnlyFlag()) {
        return true;
    }
    WaitPopup wait;
    // Runs before the number is tested and the rows are built, because it brings the notes into
    // the header and sets header.Fs.
    const QString refusal = CheckHeader();
    if (!refusal.isEmpty()) {
        fw::AfxMessageBox(refusal + QStringLiteral("\n\n不能存盘！"), fw::MB_ICONERROR);
        return false;
    }
    if (header.DH.isEmpty()) {
        fw::AfxMessageBox(QStringLiteral("未录入有效凭证号\n\n不能存盘！"), fw::MB_ICONERROR);
        return false;
    }
    QList<PaymentSlipRow> lines;
    QString errors;
    if (!BuildSlipRows(lines, errors)) {
        return false;
    }
    const bool existing = IsExistingSlip();
    if (lines.isEmpty() && errors.isEmpty() && !existing) {
        // A new slip of blank rows: there is nothing to store.
        return true;
    }
    // A save never deletes: a stored slip whose rows were all blanked stays
    // as it is; only the list's delete removes a slip, with its checks.
    const QString hint = SlipLineErrorsHint(m_configuration.Policies().treasury, errors);
    if (lines.isEmpty()) {
        fw::AfxMessageBox(QStringLiteral("%1没有有效记录行！").arg(errors) + hint, fw::MB_ICONERROR);
        return false;
    }
    // Faulty rows are not in lines, so answering yes stores the valid rows alone. Any other answer
    // stops the save and leaves the edits in place.
    if (!errors.isEmpty()
        && fw::AfxMessageBox(QStringLiteral("%1有以上错误，还存盘吗？").arg(errors) + hint,
                             fw::MB_YESNOCANCEL | fw::MB_ICONQUESTION)
               != fw::IDYES) {
        return false;
    }
    // The number the slip had when it was loaded, since the user may have typed a different one
    // into the header. It is empty for a new slip.
    const QString stored = existing ? savedHeader.DH : QString();
    // The quota is checked inside the transaction that stores the slip.
    UserMessage why;
    const SlipQuotaPolicy quota = m_configuration.Policies().slipQuota;
    const bool written = StoreSlipWithinQuota(quota, FormKind(), stored, lines, m_pDatabase, AskUser,
                                              [&](const SlipWriteCheck& check) {
                                                  // An existing slip is replaced by way of
                                                  // savedHeader, which still identifies the stored
                                                  // one; header holds the new values.
                                                  return existing ? ReplaceSlip(header, savedHeader, lines, Session().operatorNo,
                                                                                m_pDatabase, &why, check)
                                                                  : InsertSlip(header, lines, Session().operatorNo, m_pDatabase,
                                                                               &why, check);
                                              });
    if (!written) {
        ShowUserMessage(why);
        return false;
    }
    AfterSave(existing);
    return true;
}

// Makes the stored state the new baseline before the list is reloaded and its selection moved, so
// the edits just written no longer count as unsaved by then.
void CBkDoc::AfterSave(bool existing)
{
    savedHeader = header;
    slipToLoad = header.DH;
    ForgetUnsavedEdits();
    auto* list = qobject_cast<CLxListView*>(FindView(0));
    if (!list) {
        // Without the list the stored slip stays shown as the slip it now is.
        m_nLoad = 1;
        return;
    }
    list->LoadItems();
    // After a change the same slip is selected again; after a new slip the selection goes to the
    // "新单" entry, not to the slip just stored.
    list->SelectItemByText(existing ? header.DH : QStringLiteral("新单"), false);
}

// Gives an empty text while the slip has no voucher period. The period is shown only when it
// differs from the slip's own: with TT "03", KTT "04" and Cer "12" the text ends in "(04)12", with
// KTT "03" in "12".
QString CBkDoc::VoucherNoteText() const
{
    if (header.KTT.isEmpty()) {
        return QString();
    }
    if (header.KTT == header.TT) {
        return QStringLiteral("会计凭证：%1").arg(header.Cer);
    }
    return QStringLiteral("会计凭证：(%1)%2").arg(header.KTT, header.Cer);
}


ChartAccess CBkDoc::ChartRights(int kind) const
{
    return CZwDataType::DocumentChartAccess(*this, kind);
}
