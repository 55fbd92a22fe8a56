// The store operations of FormDefinition: the four form tables of a year file.
#include "forms/FormDefinition.h"

#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/LX_Dbset.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/DaoTypes.h"
#include "platform/jet/SqlQuote.h"
#include "shell/FormTables.h"

#include <QList>
#include <QStringList>

#include <algorithm>

namespace {

QString N(int value)
{
    return QString::number(value);
}

// The form's rows of the table replaced by the rows given, in one
// transaction: one insert text with its values bound, so that the database
// prepares it once however many rows the form has.
void ReplaceRows(CDaoDatabase* db, const QString& table, int flag, int form, const QString& insert,
                 const QList<JetParams>& rows)
{
    RunInTransaction(db, [&] {
        db->Execute(QStringLiteral("Delete From %1 WHERE nFlag=%2 AND nForm=%3").arg(table).arg(flag).arg(form),
                    dbFailOnError);
        for (const JetParams& row : rows) {
            db->Execute(insert, dbFailOnError, row);
        }
    });
}

} // namespace

void FormDefinition::Save() const
{
    m_pDatabase->Execute(QStringLiteral("Insert into LxFormList(nFlag,nForm,sFna,nOpen,nTopNum) \t\tValues(%1,%2,%3,%4,%5)")
                             .arg(N(nFlag), N(nForm), SqlQuote(GetTitle()), N(nOpen), N(nTopNum)),
                         dbFailOnError);
}

int FormDefinition::Load()
{
    nOpen = 0;
    nTopNum = 0;
    SetTitle(QString());
    LX_Dbset set(2, 0, 1, m_pDatabase);
    set.m_longNames = {QStringLiteral("nOpen"), QStringLiteral("nTopNum")};
    set.m_textNames = {QStringLiteral("sFna")};
    set.Open(dbOpenDynaset, QStringLiteral("SELECT Trim(sFna) As sFna,nOpen,nTopNum FROM LxFormList \t\tWHERE nFlag=%1 AND nForm=%2")
                                .arg(nFlag)
                                .arg(nForm));
    if (set.IsEOF()) {
        return 0;
    }
    nOpen = set.m_longs[0];
    nTopNum = set.m_longs[1];
    SetTitle(set.m_texts[0]);
    return 1;
}

void FormDefinition::SaveColumns() const
{
    QList<JetParams> rows;
    for (int i = 0; i < m_columns.size(); ++i) {
        const FormColumn& c = m_columns[i];
        rows.append({nFlag, nForm, i, c.nType, c.nFact, c.nLess, c.nMore, c.sFormula});
    }
    ReplaceRows(m_pDatabase, QStringLiteral("LxFormFormula"), nFlag, nForm,
                QStringLiteral("Insert into LxFormFormula(nFlag,nForm,nCol,nType,nFact,nLess,nMore,sFormula) "
                               "Values(?,?,?,?,?,?,?,?)"),
                rows);
}

void FormDefinition::SaveHeaderBlocks() const
{
    QList<JetParams> rows;
    for (const FormHeaderBlock& b : m_headerBlocks) {
        rows.append({nFlag, nForm, b.nCol1, b.nRow1, b.nCol2, b.nRow2, b.sWords});
    }
    ReplaceRows(m_pDatabase, QStringLiteral("LxFormTopWord"), nFlag, nForm,
                QStringLiteral("Insert into LxFormTopWord(nFlag,nForm,nCol1,nRow1,nCol2,nRow2,sWords) "
                               "Values(?,?,?,?,?,?,?)"),
                rows);
}

void FormDefinition::SaveNotes() const
{
    QList<JetParams> rows;
    for (const FormNote& n : m_notes) {
        rows.append({nFlag, nForm, n.bIsTail, n.nRow, n.nColPecent, n.bIsUse, n.bIsSystem, n.sNote, n.sWords});
    }
    ReplaceRows(m_pDatabase, QStringLiteral("LxFormHeadNote"), nFlag, nForm,
                QStringLiteral("Insert into LxFormHeadNote(nFlag,nForm,bIsTail,nRow,nColPecent,bIsUse,bIsSystem,sNote,"
                               "sWords) Values(?,?,?,?,?,?,?,?,?)"),
                rows);
}

int FormDefinition::LoadColumns()
{
    m_columns.clear();
    LX_Dbset set(4, 0, 1, m_pDatabase);
    set.m_longNames = {QStringLiteral("nType"), QStringLiteral("nFact"), QStringLiteral("nLess"),
                       QStringLiteral("nMore")};
    set.m_textNames = {QStringLiteral("sFormula")};
    set.Open(dbOpenDynaset, QStringLiteral("Select nType,nFact,nLess,nMore,Trim(sFormula) As sFormula From LxFormFormula \t\t"
                                           "Where nFlag=%1 And nForm=%2 Order By nCol")
                                .arg(nFlag)
                                .arg(nForm));
    for (; !set.IsEOF(); set.MoveNext()) {
        // A width below 0 cannot be laid out.
        m_columns.append(FormColumn(set.m_longs[0], std::max(set.m_longs[1], 0), set.m_longs[2], set.m_longs[3],
                                    set.m_texts[0]));
    }
    return int(m_columns.size());
}

int FormDefinition::LoadHeaderBlocks()
{
    m_headerBlocks.clear();
    LX_Dbset set(4, 0, 1, m_pDatabase);
    set.m_longNames = {QStringLiteral("nCol1"), QStringLiteral("nRow1"), QStringLiteral("nCol2"),
                       QStringLiteral("nRow2")};
    set.m_textNames = {QStringLiteral("sWords")};
    set.Open(dbOpenDynaset, QStringLiteral("Select nCol1,nRow1,nCol2,nRow2,Trim(sWords) As sWords From LxFormTopWord \t\t"
                                           "Where nFlag=%1 And nForm=%2 Order By nCol1,nRow1")
                                .arg(nFlag)
                                .arg(nForm));
    for (; !set.IsEOF(); set.MoveNext()) {
        m_headerBlocks.append(
            FormHeaderBlock(set.m_longs[0], set.m_longs[1], set.m_longs[2], set.m_longs[3], set.m_texts[0]));
    }
    return int(m_headerBlocks.size());
}

int FormDefinition::LoadNotes()
{
    m_notes.clear();
    LX_Dbset set(5, 0, 2, m_pDatabase);
    set.m_longNames = {QStringLiteral("bIsTail"), QStringLiteral("nRow"), QStringLiteral("nColPecent"),
                       QStringLiteral("bIsUse"), QStringLiteral("bIsSystem")};
    set.m_textNames = {QStringLiteral("sNote"), QStringLiteral("sWords")};
    // Head before tail, by line, and within a line by position: the last
    // two digits of nColPecent, whatever the cell length above them.
    set.Open(dbOpenDynaset,
             QStringLiteral("Select bIsTail,nRow,nColPecent,bIsUse,bIsSystem,Trim(sNote) As sNote,\t\tTrim(sWords) As sWords From "
                            "LxFormHeadNote Where nFlag=%1 And nForm=%2 Order By \t\tbIsTail,nRow,Right(100+nColPecent,2)")
                 .arg(nFlag)
                 .arg(nForm));
    for (; !set.IsEOF(); set.MoveNext()) {
        m_notes.append(FormNote(set.m_longs[0], set.m_longs[1], set.m_longs[2], set.m_longs[3], set.m_longs[4],
                                set.m_texts[0], set.m_texts[1]));
    }
    return int(m_notes.size());
}

void FormDefinition::SaveForm() const
{
    RunInTransaction(m_pDatabase, [&] {
        CreateFormTables(m_pDatabase);
        m_pDatabase->Execute(
            QStringLiteral("Delete From LxFormList WHERE nFlag=%1 And nForm=%2").arg(nFlag).arg(nForm), dbFailOnError);
        Save();
        SaveColumns();
        SaveHeaderBlocks();
        SaveNotes();
    });
}

int FormDefinition::LoadForm()
{
    if (Load() == 0) {
        m_columns.clear();
        m_headerBlocks.clear();
        m_notes.clear();
        return 0;
    }
    LoadColumns();
    LoadHeaderBlocks();
    LoadNotes();
    RemoveStrayHeaderBlocks();
    return 1;
}

void FormDefinition::EnsureOpenForm()
{
    RunInTransaction(m_pDatabase, [&] {
        CreateFormTables(m_pDatabase);
        if (SelectLong(m_pDatabase, QStringLiteral("SELECT Count(*) FROM LxFormList\tWHERE nFlag=%1").arg(nFlag)) == 0) {
            nForm = 0;
            nOpen = 1;
            m_nPageSum = 0;
            SaveForm();
            return;
        }
        QList<int> listed;
        {
            LX_Dbset set(1, 0, 0, m_pDatabase);
            set.m_longNames = {QStringLiteral("nForm")};
            set.Open(dbOpenDynaset,
                     QStringLiteral("SELECT nForm FROM LxFormList WHERE nFlag=%1 AND nOpen = 1").arg(nFlag));
            for (; !set.IsEOF() && listed.size() < 2; set.MoveNext()) {
                listed.append(set.m_longs[0]);
            }
        }
        if (listed.isEmpty()) {
            nForm = 0;
            m_pDatabase->Execute(QStringLiteral("Update LxFormList Set nOpen = 1 WHERE nFlag=%1 AND nForm=0").arg(nFlag),
                                 dbFailOnError);
            return;
        }
        nForm = listed.first();
        if (listed.size() > 1) {
            m_pDatabase->Execute(
                QStringLiteral("Update LxFormList Set nOpen = 0 WHERE nFlag=%1 AND nForm!=%2").arg(nFlag).arg(nForm),
                dbFailOnError);
        }
    });
}

int FormDefinition::LoadOpenForm()
{
    EnsureOpenForm();
    return Load();
}

void FormDefinition::DeleteForm(int flag, int form, CDaoDatabase* db)
{
    const QString statements[] = {
        QStringLiteral("Delete From LxFormList WHERE nFlag=%1 And nForm=%2"),
        QStringLiteral("Delete From LxFormFormula WHERE nFlag=%1 And nForm=%2"),
        QStringLiteral("Delete From LxFormTopWord WHERE nFlag=%1 And nForm=%2"),
        QStringLiteral("Delete From LxFormHeadNote WHERE nFlag=%1 And nForm=%2"),
        QStringLiteral("DELETE FROM FIELDWIDTH WHERE nFlag=%1 AND RTrim(SFIELDMODE) = '%2'"),
        QStringLiteral("DELETE FROM LXPAGESET WHERE nFlag=%1 AND SFIELDMODE='%2'"),
        QStringLiteral("DELETE FROM LXFONT WHERE nFlag=%1 AND SFIELDMODE='%2'"),
    };
    RunInTransaction(db, [&] {
        for (const QString& statement : statements) {
            db->Execute(statement.arg(flag).arg(form), dbFailOnError);
        }
    });
}

bool FormDefinition::IsFormStored(int flag, int form, CDaoDatabase* db)
{
    return db && TableExists(db, QStringLiteral("LxFormList"))
           && SelectLong(db, QStringLiteral("Select Count(*) From LxFormList Where nFlag=%1 And nForm=%2")
                                 .arg(flag)
                                 .arg(form))
                  > 0;
}

void FormDefinition::DeleteLayout(int flag, int form, CDaoDatabase* db)
{
    for (const char* table : {"LxFormList", "LxFormFormula", "LxFormTopWord", "LxFormHeadNote"}) {
        if (TableExists(db, QLatin1String(table))) {
            db->Execute(QStringLiteral("Delete From %1 WHERE nFlag=%2 And nForm=%3")
                            .arg(QLatin1String(table))
                            .arg(flag)
                            .arg(form),
                        dbFailOnError);
        }
    }
}

void FormDefinition::RenumberPrintSettings(int flag, int oldForm, int newForm, CDaoDatabase* db)
{
    const QString where =
        QStringLiteral(" Set SFIELDMODE='%1' WHERE nFlag=%2 AND SFIELDMODE='%3'").arg(newForm).arg(flag).arg(oldForm);
    for (const char* table : {"LXPAGESET", "LXFONT", "FIELDWIDTH"}) {
        if (TableExists(db, QLatin1String(table))) {
            db->Execute(QStringLiteral("Update ") + QLatin1String(table) + where, dbFailOnError);
        }
    }
}

QMap<int, QList<QPair<int, QString>>> FormDefinition::ListedForms(CDaoDatabase* db)
{
    QMap<int, QList<QPair<int, QString>>> forms;
    LX_Dbset set(2, 0, 1, db);
    set.m_longNames = {QStringLiteral("nFlag"), QStringLiteral("nForm")};
    set.m_textNames = {QStringLiteral("sFna")};
    set.Open(dbOpenDynaset,
             QStringLiteral("SELECT Trim(sFna) As sFna,nFlag,nForm FROM LxFormList WHERE nOpen<>0 ORDER BY nFlag,nForm"));
    for (; !set.IsEOF(); set.MoveNext()) {
        forms[set.m_longs[0]].append({set.m_longs[1], set.m_texts[0]});
    }
    return forms;
}

QList<QPair<int, int>> FormDefinition::StoredKeys(CDaoDatabase* db)
{
    QList<QPair<int, int>> keys;
    LX_Dbset set(2, 0, 0, db);
    set.m_longNames = {QStringLiteral("nFlag"), QStringLiteral("nForm")};
    set.Open(dbOpenDynaset, QStringLiteral("SELECT nFlag,nForm FROM LxFormList Order by nFlag,nForm"));
    for (; !set.IsEOF(); set.MoveNext()) {
        keys.append({set.m_longs[0], set.m_longs[1]});
    }
    return keys;
}
