#include "core/VarSet.h"

#include "core/DbTransaction.h"
#include "core/LX_Dbset.h"
#include "core/ModuleHost.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/SqlQuote.h"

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

void VarSet::LoadDefaults()
{
    if (nSoft != 0) {
        if (ModuleHost* host = GetModuleHost()) {
            host->GetModuleVariables(nSoft, *this);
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

void VarSet::Load(CDaoDatabase* db)
{
    LX_Dbset set(1, 0, 3, db);
    set.m_longNames[0] = QStringLiteral("NTYPE");
    set.m_textNames[0] = QStringLiteral("EXpr1000");
    set.m_textNames[1] = QStringLiteral("EXpr1001");
    set.m_textNames[2] = QStringLiteral("EXpr1002");
    set.Open(dbOpenDynaset,
             QStringLiteral("SELECT RTRIM(SVAR),RTRIM(SEXP),RTRIM(SNOTE),NTYPE FROM LXVAR \t\tWhere nSoft=%1 And nNo=%2 Order By SVAR")
                 .arg(nSoft)
                 .arg(nNo));
    while (!set.IsEOF()) {
        Add(VarItem(set.m_texts[0], set.m_texts[1], set.m_longs[0], set.m_texts[2]));
        set.MoveNext();
    }
    set.Close();
}

void VarSet::Save(CDaoDatabase* db)
{
    // Delete and inserts as one unit: a failing insert keeps the stored set.
    RunInTransaction(db, [&] {
        db->Execute(QStringLiteral("DELETE FROM LXVAR Where nSoft=%1 And nNo=%2").arg(nSoft).arg(nNo), dbFailOnError);
        for (const VarItem& item : m_items) {
            db->Execute(QStringLiteral("INSERT INTO LXVAR(nSoft,nNo,SVAR,SEXP,SNOTE,NTYPE) \t\t\tVALUES(")
                            + QStringLiteral("%1,%2,").arg(nSoft).arg(nNo) + SqlQuote(item.m_name) + QLatin1Char(',')
                            + SqlQuote(item.m_expression) + QLatin1Char(',') + SqlQuote(item.m_note)
                            + QStringLiteral(",%1)").arg(item.m_type),
                        dbFailOnError);
        }
    });
}

void VarSet::CreateTable(CDaoDatabase* db)
{
    db->Execute(QStringLiteral("CREATE TABLE LXVAR(nSoft Long,nNo Long,SVAR CHAR(10),SEXP CHAR(200),SNOTE CHAR(60),NTYPE LONG)"));
    db->Execute(QStringLiteral("Create Index LXVAR On LXVAR(nSoft,nNo)"));
}
