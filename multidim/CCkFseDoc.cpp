/*
 * Keeps the query of an item-based balance table as working state and computes the table's rows
 * from it. InitQueryParameters and AskQueryParameters fill the state, UpdateHeading derives the
 * heading lines and the quantity position, and Compute lists the items and has
 * PmRow::ComputeBalanceTurnover work out their figures. GoToParentAccount and DrillDownAccount
 * change just the item code at the output position, so the next Compute shows the other level. For
 * an account that IsDimAccount rejects, Compute and both navigation methods hand over to
 * CZwFaShengEDoc. That test reads the loaded m_account, which is why AdjustColumns and Compute
 * call UpdateHeading.
 */
#include "multidim/CCkFseDoc.h"

#include "core/CLxData.h"
#include "core/FileToolText.h"
#include "core/TextHelpers.h"
#include "forms/FormDefinition.h"
#include "forms/FormNote.h"
#include "fiscal/CCkKm.h"
#include "ledger/CZwDataType.h"
#include "multidim/DimBalanceQueryDialog.h"
#include "platform/Clock.h"
#include "resources/Resource.h"
#include "fiscal/DimLevels.h"
#include "fiscal/PmRow.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoException.h"
#include "shell/BusinessPeriods.h"
#include "shell/COperEnv.h"
#include "shell/Session.h"
#include "ui/UserMessageBox.h"

#include <QDate>

#include <algorithm>

CCkFseDoc::CCkFseDoc(const Configuration& configuration, const ItemLedger& itemLedger) : ConfiguredDocument(configuration, itemLedger) {}

CCkFseDoc::~CCkFseDoc() = default;

void CCkFseDoc::InitQueryParameters()
{
    m_quantityKind = 0;
    m_quantity = false;
    m_nExtraCells = 5;
    QStringList& texts = QueryTexts();
    // A list of any other length is replaced as a whole, because the reads below index up to 15.
    // The default period is the clock's current month.
    if (texts.size() != kQueryTextCount) {
        const int month = ClockNow().date().month();
        texts = QStringList{GetPeriodDateText(m_pDatabase, month, false),
                            GetPeriodDateText(m_pDatabase, month, true),
                            QString(),
                            QStringLiteral("1"),
                            QStringLiteral("0"),
                            QStringLiteral("1"),
                            QStringLiteral("0"),
                            QStringLiteral("0"),
                            QStringLiteral("0"),
                            QString(),
                            QString(),
                            QString(),
                            QString(),
                            QString(),
                            QString(),
                            QStringLiteral("0")};
    }
    // The stored month and day in the open year.
    COperEnv* session = CurrentSession();
    // The last four characters of a stored date are kept and the year is put in front: "20230131"
    // opened in 2024 becomes "20240131". Without a session, the start date's own year serves for
    // both dates.
    const QString year = session ? QString::number(session->GetYear()) : texts[0].left(4);
    m_startDate = year + texts[0].right(4);
    m_endDate = year + texts[1].right(4);
    m_accountCode = texts[2];
    m_scope = texts[3];
    m_includeUnreviewed = TextToInt(texts[4]);
    m_secondState = TextToInt(texts[5]);
    m_dropBalanced = TextToInt(texts[6]);
    m_dropZeroMovement = TextToInt(texts[7]);
    m_withMovements = TextToInt(texts[8]);
    // A fresh object drops whatever was loaded for an earlier account. Just the code is set here;
    // the account kind and groups come with LoadDimAccount in UpdateHeading.
    m_account = CZwSubt(CZwSubt::kAccounts);
    m_account.Code() = texts[9];
    for (int i = 0; i < 5; ++i) {
        m_itemCodes[i] = texts[10 + i];
    }
    // Clamped because the position indexes the five item codes; a stored 7 becomes 4.
    m_outputPosition = qBound(0, TextToInt(texts[15]), 4);
}

// Cancel returns before any member is assigned below. The dialog holds the opposite of
// m_withMovements, a balance-only flag, so the value is inverted on the way in and again on the
// way out.
bool CCkFseDoc::AskQueryParameters(int)
{
    COperEnv* session = CurrentSession();
    DimBalanceQueryDialog dlg(m_itemLedger, m_pDatabase, session ? QString::number(session->GetYear()) : QString(),
                              m_startDate, m_endDate, m_account.Code(), m_itemCodes, m_outputPosition, m_scope,
                              m_includeUnreviewed, m_dropBalanced, m_dropZeroMovement, m_withMovements ? 0 : 1,
                              CZwDataType::DocumentChartAccessFor(*this));
    if (dlg.DoModal() != fw::IDOK) {
        return false;
    }
    m_outputPosition = dlg.m_outputPosition;
    // Compute lists direct children only at position 2, so the scope is forced to "1" to keep the
    // stored text in step with what is shown.
    m_scope = m_outputPosition == 2 ? QStringLiteral("1") : dlg.m_scope;
    m_startDate = dlg.m_startDate;
    m_endDate = dlg.m_endDate;
    m_accountCode = dlg.m_dimAccountCode;
    m_account = CZwSubt(CZwSubt::kAccounts);
    m_account.Code() = dlg.m_dimAccountCode;
    m_itemCodes = dlg.m_itemCodes;
    m_includeUnreviewed = dlg.m_includeUnreviewed;
    m_secondState = dlg.m_secondState;
    m_dropBalanced = dlg.m_dropBalanced;
    m_dropZeroMovement = dlg.m_dropZeroMovement;
    m_withMovements = dlg.m_balanceOnly == 0 ? 1 : 0;
    // The order must match the indexes InitQueryParameters reads: ten texts, the item codes at 10
    // to 14, the output position at 15. If the total is not 16, the next initialisation discards
    // the list and takes the defaults.
    QueryTexts() = QStringList{m_startDate,
                               m_endDate,
                               m_accountCode,
                               m_scope,
                               QString::number(m_includeUnreviewed),
                               QString::number(m_secondState),
                               QString::number(m_dropBalanced),
                               QString::number(m_dropZeroMovement),
                               QString::number(m_withMovements),
                               m_account.Code()}
                   + m_itemCodes + QStringList{QString::number(m_outputPosition)};
    if (m_pDatabase && !m_account.Code().isEmpty()) {
        m_account.LoadDimAccount(m_account.Code(), m_pDatabase);
        ShowUserMessage(m_account.Message());
    }
    return true;
}

bool CCkFseDoc::IsDimAccount() const
{
    return m_account.AccountKind().trimmed().compare(QLatin1String("a"), Qt::CaseInsensitive) == 0;
}

QString CCkFseDoc::RowCodeOf(const QString& itemCode) const
{
    // Item code "1002" becomes row code "002", but stays "1002" at position 2. An empty code stays
    // empty.
    return m_outputPosition == 2 ? itemCode : itemCode.mid(1);
}

QString CCkFseDoc::ItemCodeOf(const QString& rowCode) const
{
    // The rows of the third position keep the group digit already.
    if (m_outputPosition == 2) {
        return rowCode;
    }
    // Reverses RowCodeOf: group "1" and row code "002" give "1002". The group is read from
    // m_account, so the account must be loaded first.
    return m_account.DimGroup(m_outputPosition).trimmed() + rowCode;
}

// Rebuilds everything from the current codes, so it can be called repeatedly. A position can carry
// quantities only if its group has the quantity flag; a position other than the output one must
// also be narrowed to a single item without sub-items.
void CCkFseDoc::UpdateHeading()
{
    m_headingLines.clear();
    if (COperEnv* session = CurrentSession()) {
        m_headingLines << FormatString("编表单位：%s", session->GetUnitName());
    }
    if (m_pDatabase && !m_accountCode.isEmpty()) {
        CZwSubt chosen(CZwSubt::kAccounts);
        chosen.Code() = m_accountCode;
        const int found = chosen.SelectFirst(m_pDatabase, CLxData::kSubtree);
        ShowUserMessage(chosen.Message());
        if (found > 0) {
            m_headingLines << FormatString("账户：(%s)%s", chosen.Code(), chosen.Name());
        }
    }
    // Reset ahead of the early returns below, so that a plain account does not inherit the
    // quantity settings of the previous query.
    m_quantity = false;
    m_quantityPosition = -1;
    m_quantityTotals = false;
    if (!m_pDatabase) {
        return;
    }
    const QString code = m_account.Code();
    if (!code.isEmpty()) {
        m_account.LoadDimAccount(code, m_pDatabase);
        ShowUserMessage(m_account.Message());
    }
    if (!IsDimAccount()) {
        return;
    }
    bool flags[5] = {};
    bool outputGroupQuantity = false;
    for (int i = 0; i < 5; ++i) {
        const QString group = m_account.DimGroup(i).trimmed();
        if (group.isEmpty()) {
            continue;
        }
        int quantityFlag = 0;
        QString name;
        LoadDimGroupDefinition(TextToInt(group), quantityFlag, name, m_pDatabase);
        if (name.isEmpty()) {
            name = QStringLiteral("子目");
        }
        flags[i] = quantityFlag != 0;
        if (i == m_outputPosition) {
            outputGroupQuantity = flags[i];
        }
        const QString item = m_itemCodes[i];
        // A code of at most one character is no more than the group digit, so no item was chosen
        // and no heading line is added. The quantity flag then survives at the output position
        // alone.
        if (item.size() <= 1) {
            if (i != m_outputPosition) {
                flags[i] = false;
            }
            continue;
        }
        CCkKm found(m_itemLedger, item);
        UserMessage why;
        const bool named = found.Select(m_pDatabase, CCkKm::kExact, &why) > 0;
        ShowUserMessage(why);
        if (named) {
            m_headingLines << FormatString("%s：(%s)%s", name, item.mid(1), found.NA);
        } else {
            m_headingLines << FormatString("%s：%s", name, item);
        }
        UserMessage subtreeWhy;
        // The subtree count includes the item itself, so 1 means nothing lies below it. An item
        // with two children counts 3, and its position loses the quantity flag.
        if (i != m_outputPosition && CCkKm(m_itemLedger, item).Select(m_pDatabase, CCkKm::kSubtree, &subtreeWhy) != 1) {
            flags[i] = false;
        }
        ShowUserMessage(subtreeWhy);
    }
    // AdjustColumns places two lines to a row, so an odd count is padded: three lines become four.
    if (m_headingLines.size() % 2 == 1) {
        m_headingLines << QString();
    }
    for (int i = 0; i < 5; ++i) {
        if (flags[i]) {
            m_quantityPosition = i;
            m_quantity = true;
            break;
        }
    }
    // The first flagged position wins. Totals are wanted only when the quantity comes from a
    // position other than an output group that has quantities itself.
    m_quantityTotals = m_quantity && !outputGroupQuantity;
}

void CCkFseDoc::AdjustColumns(FormDefinition& def)
{
    CZwFaShengEDoc::AdjustColumns(def);
    UpdateHeading();
    // Runs backwards so that removeAt does not shift notes still to be visited. Removing the old
    // head fields first keeps repeated calls from piling up duplicates.
    for (qsizetype i = def.m_notes.size() - 1; i >= 0; --i) {
        const FormNote& note = def.m_notes[i];
        if (note.bIsTail == 0 && (note.sNote.contains(QStringLiteral("限制")) ||
                                  note.sNote.contains(QStringLiteral("主体名")) ||
                                  note.sNote.contains(QStringLiteral("日期")))) {
            def.m_notes.removeAt(i);
        }
    }
    const int lines = int(m_headingLines.size());
    // The date goes on the last heading row: four lines fill rows 0 and 1, and (4 - 1) / 2 gives
    // 1. With no lines it stays on row 0.
    def.m_notes.append(FormNote(0, std::max(0, (lines - 1) / 2), 45, 1, 0, QStringLiteral("日期"),
                                QStringLiteral("系统生成")));
    for (int k = 0; k < lines; ++k) {
        def.m_notes.append(FormNote(0, k / 2, k % 2 == 0 ? 1 : 71, 1, 0, FormatString("限制%d", k),
                                    QStringLiteral("系统生成")));
    }
}

// Clears head notes as well as foot notes, so the head fields from AdjustColumns survive only if
// that method runs afterwards.
void CCkFseDoc::MakeDefaultNotes(FormDefinition& def)
{
    const struct {
        int position;
        const char* words;
        const char* note;
    } notes[] = {
        {45, "第 #pp 页", "页码"},     {46, "#pp", "套打页码"},    {0, "会计主管：", "主管前导"},
        {10, "系统生成", "主管名"},    {80, "制表：", "制表员前导"}, {88, "", "操作员(制表)"},
    };
    def.m_notes.clear();
    for (const auto& n : notes) {
        def.m_notes.append(
            FormNote(1, 0, n.position, 1, 0, QString::fromUtf8(n.note), QString::fromUtf8(n.words)));
    }
}

void CCkFseDoc::Compute(QStringList& codes, QStringList& names, BalanceArrays& values)
{
    UpdateHeading();
    if (!IsDimAccount()) {
        m_accountCode = m_account.Code().isEmpty() ? m_accountCode : m_account.Code();
        CZwFaShengEDoc::Compute(codes, names, values);
        return;
    }
    const int p = m_outputPosition;
    // With no item chosen, the group code itself is the root and the listing starts at the group's
    // top items.
    QString under = m_itemCodes[p];
    if (under.isEmpty()) {
        under = m_account.DimGroup(p).trimmed();
    }
    CCkKmArray items;
    UserMessage why;
    // The third position lists the next level only.
    if (m_scope == u"0" && p != 2) {
        CCkKm(m_itemLedger, under).LoadSubtreeUpTo(m_pDatabase, items, 5, &why);
    } else {
        CCkKm(m_itemLedger, under).LoadArray(m_pDatabase, items, CCkKm::kChildren, &why);
    }
    ShowUserMessage(why);
    QStringList listed;
    QStringList named;
    // Each name is indented two spaces for every code already listed that is a prefix of its own:
    // "10101" after "101" gets one step. This relies on parents coming before their children.
    for (const CCkKm& item : items) {
        QString indent;
        for (const QString& earlier : listed) {
            if (item.KNO.startsWith(earlier)) {
                indent += QStringLiteral("  ");
            }
        }
        listed << item.KNO;
        named << indent + item.NA;
    }
    bool quantity = m_quantity;
    try {
        const LedgerQuery query{.accounts = m_account.Code(),
                                .startDate = m_startDate,
                                .endDate = m_endDate,
                                .includeUnreviewed = m_includeUnreviewed != 0,
                                .items = m_itemCodes};
        PmRow::ComputeBalanceTurnover(query, m_dropBalanced != 0, m_dropZeroMovement != 0, m_pDatabase, p,
                                      m_quantityPosition, quantity, listed, named, values);
    } catch (const CDaoException& e) {
        // Nothing is shown rather than figures of a half-read journal.
        fw::ReportException(e);
        listed.clear();
        named.clear();
        quantity = false;
    }
    // The quantity flag is taken back after the calculation, and totals can only be switched off
    // here, never on. After a failed read both are off and the lists are empty.
    m_quantity = quantity;
    m_quantityTotals = m_quantityTotals && quantity;
    m_quantityKind = quantity ? 1 : 0;
    codes = listed;
    names = named;
}

bool CCkFseDoc::GoToParentAccount(QString& out, bool move)
{
    if (!IsDimAccount()) {
        return CZwFaShengEDoc::GoToParentAccount(out, move);
    }
    // The output code is set before the level test, so it is filled even when the result is false,
    // and it names the item being left, not its parent.
    const QString code = m_itemCodes[m_outputPosition];
    out = RowCodeOf(code);
    if (code.size() <= 1) {
        return false;
    }
    if (move) {
        m_itemCodes[m_outputPosition] = m_itemLedger.Levels().ParentCode(code);
    }
    return true;
}

bool CCkFseDoc::DrillDownAccount(const QString& code, bool apply)
{
    if (!IsDimAccount()) {
        return CZwFaShengEDoc::DrillDownAccount(code, apply);
    }
    if (code.isEmpty() || !m_pDatabase) {
        return false;
    }
    const QString item = ItemCodeOf(code);
    UserMessage why;
    const int rows = CCkKm(m_itemLedger, item).Select(m_pDatabase, CCkKm::kSubtree, &why);
    ShowUserMessage(why);
    // A count of 1 is the item alone and 0 means no match; neither gives a level to descend to.
    // With apply false the method only tests and leaves the query unchanged.
    if (rows <= 1) {
        return false;
    }
    if (apply) {
        m_itemCodes[m_outputPosition] = item;
    }
    return true;
}
