/*
 * Keeps a list of named formula variables in memory and moves it to and from table LXVAR. The pair
 * nSoft and nNo is the key that Load and Save go by, so it must be set before either runs. Load
 * and LoadDefaults append to the items already there, while Save replaces the key's stored rows by
 * the items in memory. One table declaration serves loading, saving and creating the table, which
 * keeps the three agreed on the columns.
 */
#include "core/VarSet.h"

#include "core/DbTransaction.h"
#include "core/Condition.h"
#include "core/ModuleHost.h"
#include "core/RecordTable.h"
#include "platform/jet/CDaoDatabase.h"

VarItem::VarItem(QString name, QString expression, int type, QString note)
    : m_name(std::move(name))
    , m_expression(std::move(expression))
    , m_type(type)
    , m_note(std::move(note))
{
}

bool VarItem::operator==(const VarItem& other) const
{
    return m_name == other.m_name && m_expression == other.m_expression && m_note == other.m_note
        && m_type == other.m_type;
}

void VarSet::Clear()
{
    nSoft = 0;
    nNo = 0;
    m_items.clear();
}

bool VarSet::Find(const QString& name, VarItem& item) const
{
    for (const VarItem& v : m_items) {
        if (v.m_name == name) {
            item = v;
            return true;
        }
    }
    return false;
}

VarItem VarSet::GetAt(int index) const
{
    // An index outside the list gives a default item, with empty texts and type 0, instead of
    // failing.
    return m_items.value(index);
}

int VarSet::Add(const VarItem& item)
{
    m_items.append(item);
    return int(m_items.size()) - 1;
}

void VarSet::SetAt(int index, const VarItem& item)
{
    if (index >= 0 && index < m_items.size()) {
        m_items[index] = item;
    }
}

void VarSet::RemoveAt(int index)
{
    if (index >= 0 && index < m_items.size()) {
        m_items.removeAt(index);
    }
}

int VarSet::IndexOf(const QString& name) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i].m_name == name) {
            return i;
        }
    }
    return -1;
}

void VarSet::SetExpression(int index, const QString& expression)
{
    if (index >= 0 && index < m_items.size()) {
        m_items[index].m_expression = expression;
    }
}

void VarSet::LoadDefaults(ModuleHost* modules)
{
    // A module's set keeps its nNo and gets what the module host supplies; the system set below
    // has nNo put to 0.
    if (nSoft != 0) {
        if (modules) {
            modules->GetModuleVariables(nSoft, *this);
        }
        return;
    }
    nNo = 0;
    Add(VarItem(QStringLiteral("#z"), QStringLiteral("zw()"), 5, QStringLiteral("当前账务数据文件名")));
    Add(VarItem(QStringLiteral("#y"), QStringLiteral("pzt(1)"), 4, QStringLiteral("当前业务月")));
    Add(VarItem(QStringLiteral("#y1"), QStringLiteral("\"1:\"+str(pzt(1))"), 5, QStringLiteral("一月至当前业务月")));
}

bool VarSet::Equals(const VarSet& other) const
{
    return m_items == other.m_items;
}

namespace {

// One row of LXVAR: the set's key and one of its items.
struct VarRow {
    int soft = 0;
    int no = 0;
    VarItem item;
};

const RecordTable<VarRow>& Table()
{
    using T = RecordTable<VarRow>;
    // Built at the first call and shared from then on. The item's fields go through getter and
    // setter pairs because a member pointer of VarRow cannot reach into the nested item.
    static const T table(
        QStringLiteral("LXVAR"),
        {T::Long(QStringLiteral("nSoft"), &VarRow::soft), T::Long(QStringLiteral("nNo"), &VarRow::no),
         T::Mapped<QString>({QStringLiteral("SVAR"), ColumnType::Char, 10}, [](const VarRow& r) { return r.item.m_name; },
                            [](VarRow& r, const QString& v) { r.item.m_name = v; }),
         T::Mapped<QString>({QStringLiteral("SEXP"), ColumnType::Char, 200},
                            [](const VarRow& r) { return r.item.m_expression; },
                            [](VarRow& r, const QString& v) { r.item.m_expression = v; }),
         T::Mapped<QString>({QStringLiteral("SNOTE"), ColumnType::Char, 60}, [](const VarRow& r) { return r.item.m_note; },
                            [](VarRow& r, const QString& v) { r.item.m_note = v; }),
         T::Mapped<int>({QStringLiteral("NTYPE"), ColumnType::Long}, [](const VarRow& r) { return r.item.m_type; },
                        [](VarRow& r, int v) { r.item.m_type = v; })},
        {{QStringLiteral("LXVAR"), {QStringLiteral("nSoft"), QStringLiteral("nNo")}}});
    return table;
}

} // namespace

void VarSet::Load(CDaoDatabase* db)
{
    const Condition key = Condition::Equals(QStringLiteral("nSoft"), nSoft) && Condition::Equals(QStringLiteral("nNo"), nNo);
    // Nothing is cleared first: a set of 3 items that loads 2 stored rows ends with 5. A caller
    // that wants just the stored rows empties the items beforehand.
    for (const VarRow& row : Table().Select(db, key, SortOrder::By(QStringLiteral("SVAR")))) {
        Add(row.item);
    }
}

void VarSet::Save(CDaoDatabase* db)
{
    // Delete and inserts as one unit: a failing insert keeps the stored set.
    RunInTransaction(db, [&] {
        // The whole key is emptied before the inserts, so a removed or renamed item leaves no old
        // row behind, and saving an empty set leaves no rows for the key.
        Table().Delete(db, Condition::Equals(QStringLiteral("nSoft"), nSoft) && Condition::Equals(QStringLiteral("nNo"), nNo));
        for (const VarItem& item : m_items) {
            Table().Insert(db, VarRow{nSoft, nNo, item});
        }
    });
}

const QString& VarSet::TableName()
{
    return Table()->Name();
}

void VarSet::CreateTable(CDaoDatabase* db)
{
    Table()->Create(db);
}
