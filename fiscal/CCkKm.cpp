/*
 * Reads, checks and changes the tree of items in table PRG, where a code is a group digit followed
 * by one run of digits per level, and a parent's code begins its children's codes. WhereClause
 * turns a code and a mode into the condition that loading and deleting share. A changed code is
 * carried on to the five code columns of PM and to the columns the holders name, in the same
 * transaction as PRG. A refused query comes back as a message, so callers look at that message
 * before they trust a count of 0.
 */
#include "fiscal/CCkKm.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/FileToolText.h"
#include "core/InputValidation.h"
#include "core/ModuleHost.h"
#include "core/NumberFormat.h"
#include "core/ParamRec.h"
#include "core/RecordRows.h"
#include "core/TextHelpers.h"
#include "fiscal/DimLevels.h"
#include "fiscal/RowText.h"
#include "ledger/LedgerSchema.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoCacheLimit.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoRowReader.h"
#include "platform/jet/CDaoWholeUnit.h"
#include "platform/jet/SqlQuote.h"
#include "report/ReportCatalogEntry.h"
#include "report/ReportTables.h"

#include <QFileInfo>
#include <QSet>

#include <optional>

namespace {

constexpr int kGroupDefinitionCode = 9011;


// The first digit of a code is its group: "9012" gives 9. An empty code, or one that does not
// start with a digit, gives -1.
int GroupOf(const QString& code)
{
    return code.isEmpty() ? -1 : code.at(0).digitValue();
}

// This text is also the mark by which IsQueryFailure tells a refused query from other refusals, so
// each message about a failed query must begin with it.
const QString kQueryErrorLead = QStringLiteral("执行SQL查询语句出错:\n");

// The statement goes with the error: the operator can report what failed.
// The caller shows it (or hands it on); nothing is shown from here.
void HandQueryError(const QString& sql, UserMessage* why)
{
    if (why) {
        *why = {kQueryErrorLead + sql, fw::MB_ICONERROR};
    }
}

// The items' select, written out rather than bound: a refused statement is
// shown to the user as it ran, with the record's own select list (the
// declaration's columns, matched by name whatever their case). The order goes
// through the declaration, which refuses a column PRG lacks before anything runs.
QString ItemsSelect(const Condition& where, const SortOrder& order)
{
    const QString select = QStringLiteral("Select KNO,NA,UN,Path From PRG ") + where.Where();
    return order.IsEmpty() ? select + QLatin1Char(' ') : select + DimensionItemTable()->OrderBySql(order);
}

} // namespace

CCkKm CCkKm::Item(const QString& code) const
{
    // The new item takes over the holders as well as the level lengths. Without them
    // ReferenceHolders would come back empty, and a check or rename through the new item would
    // cover PM alone.
    CCkKm item(m_levels, code);
    item.m_holders = m_holders;
    return item;
}

KeyHolders CCkKm::ReferenceHolders() const
{
    KeyHolders holders;
    if (m_holders) {
        m_holders->GetReferenceColumns(QStringLiteral("PRG"), holders);
    }
    return holders;
}

CCkKm::~CCkKm() = default;

void CCkKm::Clear()
{
    // Only the record's own fields are reset; the level lengths and the holders stay, so the
    // object can be used for another code.
    static_cast<DimensionItemRow&>(*this) = DimensionItemRow();
}

void CCkKm::GetReferenceQueries(QList<ItemReference>& queries) const
{
    QList<Condition> journal;
    // An item may stand in any of the five code columns. The test is by beginning, so a row that
    // holds a descendant counts as a reference to this item too; Remove relies on that when it
    // deletes a whole subtree.
    for (int i = 0; i < 5; ++i) {
        journal << Condition::BeginsWith(FormatString("KNO%d", i), KNO);
    }
    queries << ItemReference{QStringLiteral("PM"), Condition::AnyOf(journal),
                             LedgerTable::HeldRowsName(QStringLiteral("PM"))};
    for (const KeyHolder& h : ReferenceHolders()) {
        queries << ItemReference{h.table, h.Rows(Condition::BeginsWith(h.Column(), KNO)), h.name};
    }
}

void CCkKm::RenameInReferences(CDaoDatabase* db, const CCkKm& old) const
{
    // Mid counts from 1, so n is the first place after the old code. Renaming 10102 to 10205 gives
    // n = 6, and a row holding 1010203 keeps its "03" and becomes 1020503.
    const int n = int(old.KNO.size()) + 1;
    for (int i = 0; i < 5; ++i) {
        const QString column = FormatString("KNO%d", i);
        const Condition held = Condition::BeginsWith(column, old.KNO);
        db->Execute(FormatString("Update PM Set %s=?+Mid(%s,%d) ", column, column, n) + held.BoundWhere(),
                    dbFailOnError, JetParams{KNO} + held.Params());
    }
    for (const KeyHolder& h : ReferenceHolders()) {
        const QString column = h.Column();
        const Condition held = h.Rows(Condition::BeginsWith(column, old.KNO));
        db->Execute(FormatString("Update %s Set %s=?+Mid(%s,%d) ", h.table, column, column, n) + held.BoundWhere(),
                    dbFailOnError, JetParams{KNO} + held.Params());
    }
}

void CCkKm::GetColumnDefs(QList<FieldRule>& rules) const
{
    // Validate pairs these rules with the record's values by position, so a new rule has to go
    // where its column stands in the table declaration.
    rules.clear();
    FieldRule rule;
    const int group = GroupOf(KNO);
    // The longest code is the group digit plus the lengths of levels 0 to 5. While no group can be
    // read from the code, 16 is the limit.
    rule.Set(QStringLiteral("科目代码"), QStringLiteral("STRING DIGIT"),
             KNO.isEmpty() || group < 0 ? 16 : 1 + m_levels.CodeLength(group, 5), -1, false);
    rule.field = QStringLiteral("KNO");
    rules << rule;
    rule.Set(QStringLiteral("科目名称"), QStringLiteral("MDBSTRING"), 40, -1, false);
    rule.field = QStringLiteral("NA");
    rules << rule;
    rule.Set(QStringLiteral("数量单位"), QStringLiteral("MDBSTRING"), 10, -1, true);
    rule.field = QStringLiteral("UN");
    rules << rule;
    rule.Set(QStringLiteral("账套路径"), QStringLiteral("MDBSTRING"), 260, -1, true);
    rule.field = QStringLiteral("Path");
    rules << rule;
}

int CCkKm::CheckDelete(CDaoDatabase* db, QString& message, UserMessage* why) const
{
    // The result is 1 when nothing refers to the item or its descendants, 0 when it must stay, and
    // 2 when it is referenced but may move into its parent's place. The message is filled for 2 as
    // well as for 0.
    if (!IsReferenced(db)) {
        return 1;
    }
    const QString holders = HolderNames(db);
    message = FormatString("“%s”已被引用，不能删除！", ShownText(db)) +
              (holders.isEmpty() ? QString() : QStringLiteral("\n引用它的有：") + holders + QStringLiteral("。"));
    // Select overwrites the object it is called on with the first row found, so the search for
    // children runs on a copy.
    CCkKm copy(*this);
    if (copy.Select(db, kChildren, why) != 0) {
        return 0;
    }
    const QString parent = m_levels.ParentCode(KNO);
    // A parent code of one character is just the group digit, and a group's root is not replaced
    // by its child.
    if (parent.size() <= 1) {
        return 0;
    }
    CCkKm parentItem = Item(parent);
    // The count includes this item, so below 2 means it has no siblings. A failed query counts 0
    // and would also give 2, which is why Remove looks at the message before the result.
    return parentItem.Select(db, kChildren, why) < 2 ? 2 : 0;
}

bool CCkKm::CheckFieldValue(const FieldRule& rule) const
{
    // A code must name a level (or be a group's root), else the item could
    // never be listed or reached.
    if (rule.field == QLatin1String("KNO")) {
        return m_levels.CodeLevel(rule.value) >= -1;
    }
    return true;
}

Condition CCkKm::WhereClause(int mode) const
{
    const QString k = QStringLiteral("KNO");
    const Condition none = Condition::Fixed(QStringLiteral("1<>1"));
    const int n = int(KNO.size());
    const int g = GroupOf(KNO);
    switch (mode) {
    case kExact:
        return Condition::Equals(k, KNO);
    case kSubtree:
        // An empty code stands for the whole table, and Delete uses the same condition, so it must
        // not be called in this mode with an empty code.
        if (KNO.isEmpty()) {
            return Condition();
        }
        // A code of several digits whose length ends at no level matches nothing, rather than
        // whatever happens to begin with it.
        if (n == 1 || m_levels.CodeLevel(KNO) >= 0) {
            return Condition::BeginsWith(k, KNO, Condition::LikeCase::Upper);
        }
        return none;
    case kChildren: {
        if (KNO.isEmpty()) {
            return none;
        }
        // A group's root counts as level -1, so its children are on level 0. Level 5 is the
        // deepest and has none.
        int level = -1;
        if (n > 1) {
            level = m_levels.CodeLevel(KNO);
            if (level < 0 || level >= 5) {
                return none;
            }
        }
        // Direct children are told from deeper descendants by length. If levels 0 and 1 are 2 and
        // 3 digits long, the children of 101 are the codes of 1 + 2 + 3 = 6 characters that begin
        // with 101.
        return Condition::BeginsWith(k, KNO, Condition::LikeCase::Upper) && Condition::NotEquals(k, KNO) &&
               Condition::Equals(QStringLiteral("Len(Rtrim(KNO))"), 1 + m_levels.CodeLength(g, level + 1));
    }
    default:
        return none;
    }
}

QString CCkKm::ShownText(CDaoDatabase* db) const
{
    const QString name = ItemName(KNO, db);
    // The group digit is left out of what the operator sees: 9012 is shown as "012", followed by
    // the name if there is one.
    return name.isEmpty() ? KNO.mid(1) : KNO.mid(1) + QLatin1Char(' ') + name;
}

QString CCkKm::HolderNames(CDaoDatabase* db) const
{
    QList<ItemReference> queries;
    GetReferenceQueries(queries);
    QList<HoldingRows> held;
    for (const ItemReference& query : queries) {
        held.append({query.table, query.rows, query.name});
    }
    return NameHolders(db, held);
}

bool CCkKm::IsReferenced(CDaoDatabase* db) const
{
    return IsReferencedExcept(db, QStringList());
}

bool CCkKm::IsReferencedExcept(CDaoDatabase* db, const QStringList& tables) const
{
    QList<ItemReference> queries;
    GetReferenceQueries(queries);
    for (const ItemReference& query : queries) {
        if (tables.contains(query.table, Qt::CaseInsensitive)) {
            continue;
        }
        // The patterns written out: the code columns' indexes serve a
        // begins-with only as a literal.
        if (SelectLong(db, QStringLiteral("Select Count(*) From ") + query.table + QLatin1Char(' ') + query.rows.Where())
            > 0) {
            return true;
        }
    }
    return false;
}

int CCkKm::Select(CDaoDatabase* db, int mode, UserMessage* why)
{
    const QString sql = ItemsSelect(WhereClause(mode), OrderClause());
    try {
        RecordRows<DimensionItemRow> rows(DimensionItemTable(), db, sql, {});
        DimensionItemRow row;
        int count = 0;
        // The first row replaces this item's fields, its code included, and the rest are merely
        // counted. With no row the fields stay as they were. A failed query also returns 0, and
        // only the message in why tells the two apart.
        while (rows.Next(row)) {
            if (count++ == 0) {
                static_cast<DimensionItemRow&>(*this) = row;
            }
        }
        return count;
    } catch (const CDaoException&) {
        HandQueryError(sql, why);
        return 0;
    }
}

int CCkKm::LoadArray(CDaoDatabase* db, CCkKmArray& items, int mode, UserMessage* why) const
{
    return LoadArray(db, items, mode, Condition(), SortOrder(), why);
}

int CCkKm::LoadArray(CDaoDatabase* db, CCkKmArray& items, int mode, const Condition& where, const SortOrder& order,
                     UserMessage* why) const
{
    // A condition handed in replaces the mode's condition altogether; it does not narrow it. A
    // caller that wants both joins them itself, as LoadLeavesMeeting does.
    const QString sql =
        ItemsSelect(where.IsEmpty() ? WhereClause(mode) : where, order.IsEmpty() ? OrderClause() : order);
    try {
        RecordRows<DimensionItemRow> rows(DimensionItemTable(), db, sql, {});
        // The row object starts with this item's level lengths and holders, and reading fills only
        // its record fields, so each loaded item can go on to query or rename by itself.
        CCkKm item = Item();
        while (rows.Next(item)) {
            items << item;
        }
    } catch (const CDaoException&) {
        HandQueryError(sql, why);
    }
    // Rows are appended, so the result also counts what the list held before the call. After an
    // error, rows already read stay in the list.
    return int(items.size());
}

bool CCkKm::IsQueryFailure(const UserMessage& message)
{
    return message.text.startsWith(kQueryErrorLead);
}

int CCkKm::Insert(int options, CDaoDatabase* db, UserMessage* why) const
{
    // The refusal is held back until the table has been read again, because a failing read takes
    // precedence over it.
    std::optional<CDaoException> refused;
    try {
        DimensionItemTable().Insert(db, *this, options | dbFailOnError);
    } catch (const CDaoException& e) {
        // Refused by the engine for its values (too wide): no row carries it.
        if (!e.IsDataError()) {
            refused = e;
        }
    }
    CCkKm copy = Item(KNO);
    UserMessage queryError;
    // The result is the number of rows that carry the code after the insert: 0 when the values
    // were refused, 1 when it went in, more when the code was already in use. The caller has to
    // undo the insert in that last case, so Add and Rename call this inside a transaction.
    const int found = copy.Select(db, kExact, &queryError);
    if (!queryError.IsEmpty()) {
        // A table that cannot be read is told by its query.
        if (why) {
            *why = queryError;
        }
        return found;
    }
    // A file that cannot be written (moved away, read-only) is told as the engine tells it.
    if (refused) {
        throw *refused;
    }
    return found;
}

void CCkKm::Delete(int options, int mode, CDaoDatabase* db) const
{
    const Condition rows = WhereClause(mode);
    db->Execute(QStringLiteral("Delete From PRG ") + rows.BoundWhere(), options | dbFailOnError, rows.Params());
}

bool CCkKm::Validate(UserMessage* why, QString* refused) const
{
    QList<FieldRule> rules;
    GetColumnDefs(rules);
    // The rules stand in the order of the table's columns.
    const JetParams values = DimensionItemTable().Values(*this);
    for (qsizetype i = 0; i < rules.size() && i < values.size(); ++i) {
        FieldRule rule = rules[i];
        rule.value = values[i].toString();
        // Trailing spaces are dropped from the copy under test only; the item keeps its value as
        // it is.
        while (!rule.value.isEmpty() && rule.value.back().isSpace()) {
            rule.value.chop(1);
        }
        QString message;
        if (rule.value.isEmpty() && !rule.mayBeEmpty) {
            message = QStringLiteral("“") + rule.label + QStringLiteral("”不能为空！");
        } else if ((!rule.value.isEmpty() &&
                    !ValidateByType(rule.value, QString(), 0, rule.rule, rule.limit1, rule.limit2)) ||
                   !CheckFieldValue(rule)) {
            message = rule.label + QStringLiteral(" ：“") + rule.value + QStringLiteral("”不合适！") + rule.LengthWanted();
        }
        if (!message.isEmpty()) {
            if (why) {
                *why = {message, fw::MB_OK};
            }
            if (refused) {
                *refused = rule.field;
            }
            return false;
        }
    }
    return true;
}

bool CCkKm::Add(CDaoDatabase* db, UserMessage* why)
{
    if (!Validate(why)) {
        return false;
    }
    // A query the engine refuses leaves nothing to go on: the unit stops
    // and its error box is the answer.
    UserMessage refusal;
    const bool added = RunInTransactionIf(db, [&] {
        const int count = Insert(dbDenyWrite, db, &refusal);
        if (!refusal.IsEmpty()) {
            return false;
        }
        if (count != 1) {
            refusal = {count == 0 ? QStringLiteral("插入失败，可能是某些字段不合要求！")
                                  : QStringLiteral("产生重码，不能插入！"),
                       fw::MB_OK};
            return false;
        }
        // Postings stay on lowest-level items: a parent's first child takes them.
        const QString parentCode = m_levels.ParentCode(KNO);
        if (!parentCode.isEmpty()) {
            CCkKm parent = Item(parentCode);
            // The new row is already stored, so a count of 1 means it is the parent's only child.
            // Counting overwrites the object used, hence a separate one for the parent. References
            // to parent 101 then become 10101 if that is the new code.
            if (Item(parentCode).Select(db, kChildren, &refusal) == 1 && parent.Select(db, kExact, &refusal) > 0) {
                RenameInReferences(db, parent);
            }
        }
        // A query refused while the parent was looked at undoes the insert too.
        return refusal.IsEmpty();
    });
    if (!added && why && !refusal.IsEmpty()) {
        *why = refusal;
    }
    return added;
}

bool CCkKm::Rename(CDaoDatabase* db, const CCkKm& old, UserMessage* why)
{
    auto tell = [&](const QString& text) {
        if (why) {
            *why = {text, fw::MB_OK};
        }
    };
    if (!Validate(why)) {
        return false;
    }
    // The work goes on from the row as stored now, not from the caller's copy, which may be out of
    // date.
    CCkKm stored = Item(old.KNO);
    UserMessage failure;
    if (stored.Select(db, kExact, &failure) < 1) {
        if (!failure.IsEmpty()) {
            if (why) {
                *why = failure;
            }
            return false;
        }
        tell(QStringLiteral("源对象“") + old.KNO + QStringLiteral("”已不存在，不能修改！"));
        return false;
    }
    const int group = GroupOf(KNO);
    const int longest = 1 + m_levels.CodeLength(group, 5);
    // The longest code in the subtree grows by the difference of the two codes. With a subtree
    // reaching 7 characters, changing a code of 3 to one of 5 needs 7 + 5 - 3 = 9 characters; a
    // limit of 8 refuses it.
    if (longest < stored.MaxCodeLength(db) + int(KNO.size()) - int(old.KNO.size())) {
        tell(QStringLiteral("源对象“") + old.KNO + QStringLiteral("”修改成“") + KNO + QStringLiteral("”后代码超长，不能修改！"));
        return false;
    }
    const QString duplicate = QStringLiteral("目标代码“") + KNO + QStringLiteral("”产生重码，不能修改！");
    QString message;
    const bool renamed = RunInTransactionIf(db, [&] {
        // The old row goes first, so that the probe for the new code finds other items only.
        // Otherwise saving an item under an unchanged code would be taken for a duplicate.
        stored.Delete(dbDenyWrite, kExact, db);
        CCkKm probe = Item(KNO);
        if (probe.Select(db, kExact, &failure) > 0) {
            message = duplicate;
            return false;
        }
        if (!failure.IsEmpty()) {
            return false;
        }
        const int count = Insert(dbDenyWrite, db, &failure);
        if (!failure.IsEmpty()) {
            return false;
        }
        if (count != 1) {
            message = count == 0 ? QStringLiteral("修改失败，可能是某些字段不合要求！") : duplicate;
            return false;
        }
        // When just the name, unit or path changes, descendants and references already carry the
        // right code and are left alone.
        if (!IsSameCode(stored)) {
            RenameSubtree(db, stored);
            RenameInReferences(db, stored);
        }
        return true;
    });
    if (!renamed && !failure.IsEmpty() && why) {
        *why = failure;
    } else if (!renamed && !message.isEmpty()) {
        tell(message);
    }
    return renamed;
}

bool CCkKm::Remove(CDaoDatabase* db, UserMessage* why)
{
    QString message;
    UserMessage failure;
    const int r = CheckDelete(db, message, &failure);
    if (!failure.IsEmpty()) {
        if (why) {
            *why = failure;
        }
        return false;
    }
    if (r == 0) {
        if (why) {
            *why = {message, fw::MB_OK};
        }
        return false;
    }
    if (r == 1) {
        // Result 1 means that neither the item nor a descendant is referenced, so the whole
        // subtree goes.
        RunInTransaction(db, [&] { Delete(dbDenyWrite, kSubtree, db); });
        return true;
    }
    // A referenced only child takes its parent's place; should the rename
    // fail, the parent's row comes back with everything else.
    CCkKm child = Item(KNO);
    CCkKm parent = Item(m_levels.ParentCode(KNO));
    child.Select(db, kExact, &failure);
    if (failure.IsEmpty()) {
        parent.Select(db, kExact, &failure);
    }
    if (!failure.IsEmpty()) {
        if (why) {
            *why = failure;
        }
        return false;
    }
    return RunInTransactionIf(db, [&] {
        // The parent's row has to go before the rename, which would otherwise find the target code
        // taken. The child gets the parent's code and name but keeps its own unit and path, and
        // its references follow it.
        parent.Delete(dbDenyWrite, kExact, db);
        CCkKm moved(child);
        moved.KNO = parent.KNO;
        moved.NA = parent.NA;
        return moved.Rename(db, child, why);
    });
}

void CCkKm::RenameSubtree(CDaoDatabase* db, const CCkKm& old) const
{
    // The renamed row itself may lie in the old subtree (a code that grows
    // by a level); it has its code already.
    const Condition rows = old.WhereClause(kSubtree) && Condition::NotEquals(QStringLiteral("KNO"), KNO);
    // When 101 becomes 10101, the renamed row also begins with 101; without the exclusion it would
    // be rewritten to 1010101.
    db->Execute(QStringLiteral("Update PRG Set KNO=?+Mid(KNO,%1) ").arg(old.KNO.size() + 1) + rows.BoundWhere(),
                dbFailOnError, JetParams{KNO} + rows.Params());
}

int CCkKm::MaxCodeLength(CDaoDatabase* db) const
{
    const Condition rows = WhereClause(kSubtree);
    // The column is trimmed before it is measured. With no row in the subtree the length of the
    // code itself is the answer, so Rename always has a number to reckon with.
    return SelectLong(db,
                      QStringLiteral("Select iif(Count(*)>0,Max(Len(RTrim(KNO))),%1) From PRG ").arg(KNO.size()) +
                          rows.BoundWhere(),
                      rows.Params());
}

void CCkKm::AddUnitSubTables(int report, const QString& prefix, const QString& code, CDaoDatabase* db,
                             UserMessage* why)
{
    // The object serves as the search key here and loses its former code.
    KNO = code;
    CCkKmArray children;
    LoadArray(db, children, kChildren, why);
    for (const CCkKm& child : children) {
        // The child's own digits are read as a number, which drops leading zeros: 90102 below 901
        // gives 2, and with prefix "1" the entry is numbered "1\2".
        const QString number = QString::number(TextToLong(child.KNO.mid(code.size())));
        const QString subNo = prefix.isEmpty() ? number : prefix + QLatin1Char('\\') + number;
        // An entry whose number would pass 15 characters is left out together with everything
        // below it.
        if (subNo.size() > 15) {
            continue;
        }
        ReportCatalogTable().Insert(db, ReportCatalogEntry{report, subNo, child.NA, QString()});
        Item().AddUnitSubTables(report, subNo, child.KNO, db, why);
    }
}

int CCkKm::LoadChildOpeningBalances(const QString& account, const QStringList& fixedCodes, int position,
                                    CDaoDatabase* db, CCkKmArray& items, QList<double>& amounts,
                                    QList<double>& quantities, bool& flag, UserMessage* why) const
{
    flag = false;
    const int level = m_levels.CodeLevel(KNO);
    if (level < -1) {
        return 0;
    }
    // The arrays built below run parallel to items, so amounts[i] and quantities[i] belong to
    // items[i]. The list is appended to, and a caller therefore hands in an empty one to get the
    // children alone.
    if (LoadArray(db, items, kChildren, why) == 0) {
        return 0;
    }
    amounts = QList<double>(items.size(), 0.0);
    quantities = QList<double>(items.size(), 0.0);
    int quantityFlag = 0;
    QString name;
    LoadDimGroupDefinition(GroupOf(KNO), quantityFlag, name, db);

    Condition where = Condition::Equals(QStringLiteral("JC"), QStringLiteral("0")) &&
                      Condition::Equals(QStringLiteral("Cer"), QString()) && Condition::Equals(QStringLiteral("KNO"), account);
    for (int i = 0; i < 5; ++i) {
        // The column at position is the one summed by, so it gets no fixed value. A fixed code of
        // one character or none names no item and sets no condition.
        if (i != position && fixedCodes.value(i).size() > 1) {
            where = where && Condition::Equals(FormatString("KNO%d", i), fixedCodes.value(i));
        }
    }
    if (level >= 0) {
        where = where && Condition::BeginsWith(FormatString("KNO%d", position), KNO);
    }
    // Written out: a refused statement is shown as it ran.
    const QString sql = FormatString("Select Sum(f*my),Sum(f*nu),Rtrim(KNO%d) From PM ", position) + where.Where() +
                        FormatString(" Group By Rtrim(KNO%d)", position);
    try {
        CDaoRowReader rows(db, sql);
        while (rows.MoveNext()) {
            const QString code = RowText(rows, 2);
            for (qsizetype c = 0; c < items.size(); ++c) {
                // The sums come by full code, and a sum for a descendant counts towards the child
                // above it. Codes below none of the children are passed over.
                if (!code.startsWith(items[c].KNO)) {
                    continue;
                }
                // The running total is rounded before each addition, so that binary remainders do
                // not pile up over many rows. The last addition is not rounded again.
                amounts[c] = RoundTo(amounts[c], 2) + rows.GetReal(0);
                quantities[c] = RoundTo(quantities[c], 4) + rows.GetReal(1);
                if (code == items[c].KNO) {
                    flag = true;
                }
            }
        }
    } catch (const CDaoException&) {
        HandQueryError(sql, why);
    }
    // The flag is raised only if some row sits directly on one of the children and the group's
    // definition has its quantity flag set.
    flag = flag && quantityFlag != 0;
    return int(items.size());
}

void LoadDimGroupDefinition(int group, int& quantityFlag, QString& name, CDaoDatabase* db)
{
    // Both results are reset first, so a group without a stored row comes back with flag 0 and an
    // empty name, except group 9, which has a name of its own.
    quantityFlag = 0;
    name.clear();
    ParamRec row;
    if (ParamRec().Load(kGroupDefinitionCode, group, row, db) > 0) {
        quantityFlag = TextToInt(row.CsVal);
        name = row.CsNa;
    } else if (group == 9) {
        name = QStringLiteral("单位");
    }
}

void SaveDimGroupDefinition(CDaoDatabase* db, int group, int quantityFlag, const QString& name)
{
    RunInTransaction(db, [&] {
        ParamRec rows;
        // The old row is deleted first, which leaves one definition per group however often it is
        // saved.
        rows.Delete(kGroupDefinitionCode, group, db);
        ParamRec row;
        row.Set(kGroupDefinitionCode, group, name, QString::number(quantityFlag));
        rows.Insert(row, db);
    });
}

// ---- Whole item trees ----

namespace {

bool IsDigits(const QString& text)
{
    return !text.isEmpty() && AllCharsInSet(text, u"0123456789");
}

} // namespace

bool CCkKm::ChangeLevelLength(CDaoDatabase* db, const ItemLedger& items, int group, int level, int oldLength,
                              int newLength, const QString& prefix, UserMessage* why)
{
    const DimLevels& levels = items.Levels();
    const auto refuse = [&](const QString& text) {
        if (why) {
            *why = {text, fw::MB_ICONERROR};
        }
        return false;
    };
    if (oldLength < 0 || newLength < 0) {
        return false;
    }
    if (oldLength == newLength) {
        return true;
    }
    // The lengths of levels 0 to 5 may add up to 15 after the change, which makes 16 characters
    // with the group digit.
    if (newLength + levels.CodeLength(group, 5) - oldLength >= 16) {
        return refuse(QStringLiteral("代码长度超界！"));
    }
    const QString kno = QStringLiteral("KNO");
    const QString filter =
        prefix.isEmpty() ? QString() : QStringLiteral(" And ") + Condition::BeginsWith(kno, prefix).Sql();
    const QString inGroup = Condition::BeginsWith(kno, QString::number(group)).Sql();
    // p is the number of characters in front of this level: the group digit and the levels above.
    // If level 0 has 2 digits, p is 3 for level 1.
    const int p = level == 0 ? 1 : 1 + levels.CodeLength(group, level - 1);
    QString statement;
    if (newLength < oldLength) {
        // The largest number in use on this level decides how far it can shrink. The answer is -1
        // when the level has no item, and then there is nothing to rewrite.
        const double largest = SelectDouble(
            db, FormatString("Select iif(Count(*)>0,val(Max(Mid(KNO,%d,%d))),-1) From PRG Where %s And "
                             "Len(RTrim(KNO))=%d%s",
                             p + 1, oldLength, inGroup, 1 + levels.CodeLength(group, level), filter));
        if (largest < 0) {
            return true;
        }
        // A largest number of 12 needs 2 digits. If it is 0, one digit will still do, as length 0
        // is refused as soon as the level has an item.
        const int digits = largest < 1 ? 0 : int(QString::number(qint64(largest)).size());
        if (newLength == 0 || newLength < digits) {
            return refuse(QStringLiteral("本级代码长度过小！"));
        }
        // Digits are cut from the front of the segment, where the test above found only zeros.
        // From 3 digits to 2 with p = 3, 101012 keeps "101", goes on at place 5 and becomes 10112.
        // Codes no longer than p do not reach the level and stay.
        statement = FormatString("Update PRG Set KNO=Left(KNO,%d)+Mid(KNO,%d) Where %s And Len(RTrim(KNO))>%d%s", p,
                                 p + oldLength - newLength + 1, inGroup, p, filter);
    } else {
        // The added zeros go in front of the segment, so its number is unchanged: from 2 digits to
        // 3 with p = 3, 10112 becomes 101012.
        statement = FormatString("Update PRG Set KNO=Left(KNO,%d)+'%s'+Mid(KNO,%d) Where %s And "
                                 "Len(Rtrim(KNO))>%d%s",
                                 p, QString(newLength - oldLength, QLatin1Char('0')), p + 1, inGroup, p, filter);
    }
    // The statements for PM and the holders are made from this one by replacing the names PRG and
    // KNO in its text. Neither word may therefore appear in the statement in another role.
    const QString journal = ReplaceAll(statement, QStringLiteral("PRG"), QStringLiteral("PM"));
    const KeyHolders holders = CCkKm(items).ReferenceHolders();
    // PRG, the journal and every holder change together or not at all; as
    // one unit, since each statement may rewrite much of the year.
    const CDaoCacheLimit cache(db, kRewriteCacheKiB);
    RunInTransaction(db, [&] {
        const CDaoWholeUnit whole(db);
        db->Execute(statement, dbFailOnError);
        for (int i = 0; i < 5; ++i) {
            db->Execute(ReplaceAll(journal, QStringLiteral("KNO"), FormatString("KNO%d", i)), dbFailOnError);
        }
        for (const KeyHolder& h : holders) {
            QString sql = ReplaceAll(journal, QStringLiteral("Update PM"), QStringLiteral("Update ") + h.table);
            sql = ReplaceAll(sql, QStringLiteral("KNO"), h.Column());
            db->Execute(sql + h.condition.AndSql(), dbFailOnError);
        }
    });
    return true;
}

bool CCkKm::PasteSubtree(const ItemLedger& items, bool move, CDaoDatabase* target, CDaoDatabase* source,
                         QString& s, const QString& t, QString* failedCode, UserMessage* why)
{
    const DimLevels& levels = items.Levels();
    // Codes may come from outside (the clipboard): digits of a level only.
    if (!IsDigits(s) || levels.CodeLevel(s) < 0 || !IsDigits(t) || levels.CodeLevel(t) < -1) {
        return false;
    }
    // The codes above s: every code s begins with, s itself aside.
    const int a = SelectLong(source,
                             QStringLiteral("Select iif(Count(*)>0,Len(Rtrim(Max(KNO))),1) From PRG Where KNO<>? And "
                                            "? Like RTrim(KNO)+'*'"),
                             {s, s});
    // A code sorts before the codes that begin with it, so the smallest descendant is a direct
    // child, and its length picks out the children further down. 0 means that s has none.
    const int m = SelectLong(source, QStringLiteral("Select iif(Count(*)>0,Len(Rtrim(Min(KNO))),0) From PRG ") +
                                         (Condition::NotEquals(QStringLiteral("KNO"), s) &&
                                          Condition::BeginsWith(QStringLiteral("KNO"), s))
                                             .Where());
    // The pasted item lands one level below t. A target on level 5 gives 6 and is refused.
    const int d = levels.CodeLevel(t) + 1;
    if (d < 0 || d > 5) {
        return false;
    }
    const int targetGroup = GroupOf(t);
    // What follows the nearest stored ancestor is the item's own segment: with 101 stored, 10102
    // gives "02". The segment must then fit the length its new level has in the target group.
    QString segment = s.mid(a);
    if (!ZeroPadText(segment, levels.Length(targetGroup, d), true)) {
        return false;
    }
    CCkKm item(items, s);
    if (item.Select(source, kExact, why) < 1) {
        return false;
    }
    // A failed query stops the paste with its error box in why; the other
    // refusals of Add and Rename stay unsaid, as a paste that does not fit
    // is simply left out.
    UserMessage failed;
    auto stop = [&] {
        if (why && IsQueryFailure(failed)) {
            *why = failed;
        }
        return false;
    };
    // One file may be open through two database objects, so the paths are compared as well,
    // without regard to case.
    const bool sameFile =
        target == source || QFileInfo(target->GetName()).absoluteFilePath().compare(
                                QFileInfo(source->GetName()).absoluteFilePath(), Qt::CaseInsensitive) == 0;
    CCkKm pasted(item);
    pasted.KNO = t + segment;
    CCkKm found = item.Item(pasted.KNO);
    const int taken = found.Select(target, kExact, &failed);
    if (!failed.IsEmpty()) {
        return stop();
    }
    // In another file a taken code refuses the paste. In the same file the item moves on to the
    // next code below t and is marked as a copy in its name, with unit and path taken from the
    // item that holds the first choice.
    if (taken > 0) {
        if (!sameFile) {
            return false;
        }
        pasted.KNO = item.Item(t).NextChildCode(target);
        pasted.UN = found.UN;
        pasted.Path = found.Path;
        const QString copyMark = QStringLiteral("复件：");
        // A source name that already carries the mark does not get a second one.
        pasted.NA = item.NA.startsWith(copyMark) ? found.NA : copyMark + item.NA;
        // The next code is looked up too, because NextChildCode returns the parent's own code
        // where no child can be placed.
        if (item.Item(pasted.KNO).Select(target, kExact, &failed) > 0 || !failed.IsEmpty()) {
            return stop();
        }
    }
    if (move) {
        const int sourceLevel = levels.CodeLevel(s);
        const int sourceGroup = GroupOf(s);
        const int newGroup = GroupOf(pasted.KNO);
        const bool moved = RunInTransactionIf(target, [&] {
            // The levels below the item are fitted to the new group's lengths from the deepest
            // upwards. ChangeLevelLength finds its place in the code from the unchanged lengths of
            // the levels above, so working downwards would cut at the wrong digits.
            for (int i = 5; i > sourceLevel; --i) {
                const int targetLevel = i + d - sourceLevel;
                // A level that would land beyond level 5 is passed over; the length check in
                // Rename then decides whether the subtree fits.
                if (targetLevel < 6 &&
                    !ChangeLevelLength(target, items, sourceGroup, i, levels.Length(sourceGroup, i),
                                       levels.Length(newGroup, targetLevel), s, why)) {
                    return false;
                }
            }
            return pasted.Rename(target, item, &failed);
        });
        if (!moved) {
            return stop();
        }
        // The caller gets the new code back in s, without its group digit.
        s = pasted.KNO.mid(1);
        return true;
    }
    QString failure;
    const bool copied = RunInTransactionIf(target, [&] {
        if (!pasted.Add(target, &failed)) {
            failure = s;
            return stop();
        }
        if (m > 0) {
            CCkKmArray children;
            // Children are loaded by the length found in the source, not by the level lengths in
            // memory.
            item.Item(s).LoadArray(source, children, kExact,
                               Condition::BeginsWith(QStringLiteral("KNO"), s) &&
                                   Condition::Equals(QStringLiteral("Len(Rtrim(KNO))"), m),
                               SortOrder(), &failed);
            if (!failed.IsEmpty()) {
                return stop();
            }
            for (const CCkKm& child : children) {
                QString code = child.KNO;
                // Each child is pasted below the new item by the same method, inside the
                // transaction already open. The call changes the code it is given, hence the copy.
                // A refusal at any depth returns false all the way up and undoes the whole copy.
                if (!PasteSubtree(items, false, target, source, code, pasted.KNO, &failure, why)) {
                    // The innermost call has named the code that failed; the child's code serves
                    // only if it named none.
                    if (failure.isEmpty()) {
                        failure = child.KNO;
                    }
                    return false;
                }
            }
        }
        return true;
    });
    if (!copied) {
        if (failedCode) {
            *failedCode = failure.isEmpty() ? s : failure;
        }
        return false;
    }
    s = pasted.KNO.mid(1);
    return true;
}

QString CCkKm::NextChildCode(CDaoDatabase* db) const
{
    const int n = int(KNO.size());
    // An empty code, one on level 5 or one that ends at no level can have no child, and the code
    // itself is returned as the sign of that.
    if (n == 0) {
        return KNO;
    }
    const int g = GroupOf(KNO);
    int childLevel = 0;
    if (n > 1) {
        childLevel = -1;
        for (int level = 0; level <= 4; ++level) {
            if (1 + m_levels.CodeLength(g, level) == n) {
                childLevel = level + 1;
                break;
            }
        }
        if (childLevel < 0) {
            return KNO;
        }
    }
    const Condition children = WhereClause(kChildren);
    const int largest = SelectLong(
        db, FormatString("Select iif(Count(*)>0,Max(val(Mid(RTrim(KNO),%d))),0) From PRG ", n + 1) +
                children.BoundWhere(),
        children.Params());
    QString number;
    // With children 10101 and 10107 below 101 and 2 digits on that level, the largest number is 7
    // and the answer is 10108. Gaps are not filled.
    ZeroPadNumber(largest + 1, number, m_levels.Length(g, childLevel), true);
    return KNO + number;
}

int CCkKm::LevelNames(CDaoDatabase* db, QString& text, QStringList& codes, QStringList& names, UserMessage* why)
{
    text.clear();
    names.clear();
    if (m_levels.CodePrefixes(KNO, codes) == 0) {
        return 0;
    }
    // The result is the size of the subtree, so 1 tells the caller that the item is a leaf. The
    // item itself now holds the first row found, which is where the last name comes from.
    const int rows = Select(db, kSubtree, why);
    if (rows == 0) {
        return 0;
    }
    const QString last = NA;
    if (codes.size() > 1) {
        QList<Condition> tests;
        for (qsizetype i = 0; i + 1 < codes.size(); ++i) {
            tests << Condition::Equals(QStringLiteral("KNO"), codes[i]);
        }
        CCkKmArray ancestors;
        LoadArray(db, ancestors, kExact, Condition::AnyOf(tests), SortOrder(), why);
        // An ancestor without a row adds an empty name, so names and codes keep the same positions
        // and the text shows two slashes in a row.
        for (qsizetype i = 0; i + 1 < codes.size(); ++i) {
            QString name;
            for (const CCkKm& a : ancestors) {
                if (a.KNO == codes[i]) {
                    name = a.NA;
                }
            }
            names << name;
            text += name + QLatin1Char('/');
        }
    }
    names << last;
    text += last;
    return rows;
}

int CCkKm::FindOnlyLeafOfGroup(CDaoDatabase* db, int group, UserMessage* why)
{
    KNO = QString::number(group);
    CCkKmArray items;
    LoadArray(db, items, kSubtree, why);
    int found = -1;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // This takes the rows in code order, where descendants follow their ancestor directly: an
        // item is a leaf if the next code does not begin with its own.
        const bool leaf = i + 1 >= items.size() || !items[i + 1].KNO.startsWith(items[i].KNO);
        if (!leaf) {
            continue;
        }
        // The results are 0 for no leaf, 1 for exactly one, which is copied into this object, and
        // 2 for several. In the other cases the object keeps the group digit as its code.
        if (found >= 0) {
            return 2;
        }
        found = int(i);
    }
    if (found < 0) {
        return 0;
    }
    *this = items[found];
    return 1;
}

int CCkKm::LoadLeaves(const DimLevels& levels, const QString& prefix, CCkKmArray& items, CDaoDatabase* db,
                      UserMessage* why)
{
    CCkKmArray all;
    CCkKm(levels, prefix).LoadArray(db, all, kSubtree, why);
    for (qsizetype i = 0; i < all.size(); ++i) {
        // The same test as in FindOnlyLeafOfGroup, and it needs the same order of rows.
        if (i + 1 >= all.size() || !all[i + 1].KNO.startsWith(all[i].KNO)) {
            items << all[i];
        }
    }
    return int(items.size());
}

int CCkKm::LoadLeavesMeeting(const DimLevels& levels, const QString& prefix, const Condition& condition,
                             CCkKmArray& items, CDaoDatabase* db, UserMessage* why)
{
    CCkKmArray leaves;
    UserMessage failure;
    // Leaves are found in the full subtree, before the condition is applied. Testing the filtered
    // rows instead would make a parent look like a leaf whenever its children fail the condition.
    LoadLeaves(levels, prefix, leaves, db, &failure);
    if (!failure.IsEmpty()) {
        if (why) {
            *why = failure;
        }
        return int(items.size());
    }
    if (condition.IsEmpty()) {
        items << leaves;
        return int(items.size());
    }
    const CCkKm root(levels, prefix);
    CCkKmArray meeting;
    root.LoadArray(db, meeting, kSubtree, root.WhereClause(kSubtree) && condition, SortOrder(), why);
    QSet<QString> wanted;
    for (const CCkKm& item : meeting) {
        wanted.insert(item.KNO);
    }
    // Going through the leaves rather than the matching rows keeps their order and drops parents
    // that meet the condition.
    for (const CCkKm& leaf : leaves) {
        if (wanted.contains(leaf.KNO)) {
            items << leaf;
        }
    }
    return int(items.size());
}

int CCkKm::LoadSubtreeUpTo(CDaoDatabase* db, CCkKmArray& items, int level, UserMessage* why) const
{
    if (KNO.isEmpty()) {
        return 0;
    }
    const Condition where =
        WhereClause(kSubtree) &&
        Condition::Between(QStringLiteral("Len(RTrim(KNO))"), QVariant(), 1 + m_levels.CodeLength(GroupOf(KNO), level));
    CCkKmArray loaded;
    LoadArray(db, loaded, kSubtree, where, SortOrder(), why);
    // The subtree includes the item's own row, which comes first in code order and is dropped
    // here. A group's root stays in the result.
    if (KNO.size() > 1 && !loaded.isEmpty()) {
        loaded.removeFirst();
    }
    items << loaded;
    // Unlike the other loaders, this one returns the number of rows it added, not the size of the
    // list.
    return int(loaded.size());
}

bool CCkKm::IsLeafUnitItem(const DimLevels& levels, const QString& code, CDaoDatabase* db, UserMessage* why)
{
    // One row with the code and one in its subtree mean that the item exists and has nothing below
    // it. Each Select gets a fresh object, since it overwrites its own.
    return code.startsWith(QLatin1Char('9')) && CCkKm(levels, code).Select(db, kExact, why) == 1 &&
           CCkKm(levels, code).Select(db, kSubtree, why) == 1;
}

int CCkKm::CountWithPrefix(const QString& code, CDaoDatabase* db)
{
    return SelectLong(db, QStringLiteral("Select Count(*) From PRG ") + Condition::BeginsWith(QStringLiteral("KNO"), code).Where());
}

int CCkKm::LoadByCodes(const DimLevels& levels, const QStringList& codes, CCkKmArray& items, CDaoDatabase* db,
                       UserMessage* why)
{
    constexpr qsizetype kCodesAStatement = 200;
    for (qsizetype first = 0; first < codes.size(); first += kCodesAStatement) {
        // The codes go in portions to keep each statement short: 450 codes make three, with 200,
        // 200 and 50. Rows are ordered within a portion, not across the whole list.
        CCkKm(levels).LoadArray(db, items, kExact, Condition::In(QStringLiteral("KNO"), codes.mid(first, kCodesAStatement)),
                          SortOrder(), why);
    }
    return int(items.size());
}

bool CCkKm::IsLeafItem(const QString& code, CDaoDatabase* db)
{
    // Both counts are needed: a missing code with a single descendant would pass the first test
    // alone.
    return CountWithPrefix(code, db) == 1 &&
           DimensionItemTable()->Count(db, Condition::Equals(QStringLiteral("KNO"), code)) == 1;
}

QString CCkKm::ItemName(const QString& code, CDaoDatabase* db)
{
    return SelectText(db, QStringLiteral("Select Rtrim(NA) From PRG Where KNO=?"), {code});
}

bool StoreDimLevelLength(CDaoDatabase* db, const ItemLedger& items, int group, int level, int newLength,
                         const QString& defaultLength, UserMessage* why)
{
    const DimLevels& levels = items.Levels();
    if (newLength < 0 || newLength > 9 || group < 0 || group > 9 || level < 0 || level > 5) {
        if (why) {
            *why = {QStringLiteral("级长应在0到9之间！"), fw::MB_ICONERROR};
        }
        return false;
    }
    // Each group takes six keys in a row, one per level, so no two pairs share a key: group 2,
    // level 3 gives 15.
    const int key = group * 6 + level;
    return RunInTransactionIf(db, [&] {
        // The stored codes are rewritten in the same transaction as the length, since codes and
        // length make sense only together. The lengths held by items are not updated here and
        // still show the old value afterwards.
        if (!CCkKm::ChangeLevelLength(db, items, group, level, levels.Length(group, level), newLength, QString(), why)) {
            return false;
        }
        ParamRec rows;
        rows.Delete(kDimLevelLengthCode, key, db);
        // A length equal to the default is stored as no row at all.
        if (QString::number(newLength) != defaultLength) {
            ParamRec row;
            row.Set(kDimLevelLengthCode, key, QString(), QString::number(newLength));
            rows.Insert(row, db);
        }
        return true;
    });
}
