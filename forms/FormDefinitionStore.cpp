// The store operations of FormDefinition: the four form tables of a year file.
#include "forms/FormDefinition.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/LX_Dbset.h"
#include "core/TableDeclaration.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/DaoTypes.h"
#include "shell/FormTables.h"
#include "ui/PrintSettingsTables.h"

#include <QList>
#include <QStringList>

#include <algorithm>

namespace {

// The four form tables in the order FormTables() gives them.
enum FormTable { List, Formula, TopWord, HeadNote };

// The enum value is the index into FormTables(), so a change of order there must be made in the
// enum too.
const TableDeclaration& Table(FormTable table)
{
    return FormTables().at(table);
}

// The rows of one form in any of the four form tables.
Condition OfForm(int flag, int form)
{
    return Condition::Equals(QStringLiteral("nFlag"), flag) && Condition::Equals(QStringLiteral("nForm"), form);
}

// The rows of one form's print settings: the settings tables key a form by
// its number written as a text.
Condition OfFormSettings(const QString& modeColumn, int flag, int form)
{
    // Form 3 is looked up as the text "3". The column may also be an expression, as DeleteForm
    // passes for the field widths.
    return Condition::Equals(QStringLiteral("nFlag"), flag) && Condition::Equals(modeColumn, QString::number(form));
}

// Opens the set on the program's select over one form's rows: its values bound.
void OpenFormRows(LX_Dbset& set, const QString& select, const Condition& where, const QString& order = {})
{
    // The order text is appended without a separator, so it has to begin with a space.
    set.Open(dbOpenDynaset, select + QLatin1Char(' ') + where.BoundWhere() + order, 0, where.Params());
}

// One column of the rows the condition selects set to the value.
void SetColumn(CDaoDatabase* db, const TableDeclaration& table, const QString& column, const QVariant& value,
               const Condition& where)
{
    // The new value stands ahead of the condition's values, because SET comes before WHERE in an
    // UPDATE.
    db->Execute(table.UpdateSql({column}, where), dbFailOnError, JetParams{value} + where.Params());
}

// The form's rows of the table replaced by the rows given, in one
// transaction: one insert text with its values bound, so that the database
// prepares it once however many rows the form has.
void ReplaceRows(CDaoDatabase* db, FormTable table, int flag, int form, const QList<JetParams>& rows)
{
    // Deleting first makes the given rows the whole content, so an empty list leaves the form
    // without rows in this table. SaveForm reaches this inside its own transaction, so the
    // RunInTransaction calls nest.
    RunInTransaction(db, [&] {
        Table(table).Delete(db, OfForm(flag, form));
        for (const JetParams& row : rows) {
            db->Execute(Table(table).InsertSql(), dbFailOnError, row);
        }
    });
}

} // namespace

void FormDefinition::Save() const
{
    // InsertSql() is given no column names, so the values must follow the table's declared column
    // order. GetTitle puts the per-page-sum tab back in front.
    m_pDatabase->Execute(Table(List).InsertSql(), dbFailOnError, {nFlag, nForm, GetTitle(), nOpen, nTopNum});
}

int FormDefinition::Load()
{
    // The members are reset before the query, so a missing row cannot leave values of a previously
    // loaded form behind. The keys and the three lists are not touched.
    nOpen = 0;
    nTopNum = 0;
    SetTitle(QString());
    // The first and third numbers match how many long and text names are listed below; change them
    // together.
    LX_Dbset set(2, 0, 1, m_pDatabase);
    set.m_longNames = {QStringLiteral("nOpen"), QStringLiteral("nTopNum")};
    set.m_textNames = {QStringLiteral("sFna")};
    OpenFormRows(set, QStringLiteral("SELECT Trim(sFna) As sFna,nOpen,nTopNum FROM LxFormList"), OfForm(nFlag, nForm));
    if (set.IsEOF()) {
        return 0;
    }
    nOpen = set.m_longs[0];
    nTopNum = set.m_longs[1];
    // Trim in the query removes spaces but not tabs, so the leading mark reaches SetTitle and sets
    // the flag again.
    SetTitle(set.m_texts[0]);
    return 1;
}

void FormDefinition::SaveColumns() const
{
    QList<JetParams> rows;
    for (int i = 0; i < m_columns.size(); ++i) {
        const FormColumn& c = m_columns[i];
        // The list index i is stored as the column number, by which LoadColumns sorts, so the
        // order of the columns survives a save.
        rows.append({nFlag, nForm, i, c.nType, c.nFact, c.nLess, c.nMore, c.sFormula});
    }
    ReplaceRows(m_pDatabase, Formula, nFlag, nForm, rows);
}

// The order of the list is not stored. LoadHeaderBlocks returns the blocks by column and row, and
// operator== compares lists in order, so a reloaded definition can differ from the saved one by
// order alone.
void FormDefinition::SaveHeaderBlocks() const
{
    QList<JetParams> rows;
    for (const FormHeaderBlock& b : m_headerBlocks) {
        rows.append({nFlag, nForm, b.nCol1, b.nRow1, b.nCol2, b.nRow2, b.sWords});
    }
    ReplaceRows(m_pDatabase, TopWord, nFlag, nForm, rows);
}

void FormDefinition::SaveNotes() const
{
    QList<JetParams> rows;
    for (const FormNote& n : m_notes) {
        rows.append({nFlag, nForm, n.bIsTail, n.nRow, n.nColPecent, n.bIsUse, n.bIsSystem, n.sNote, n.sWords});
    }
    ReplaceRows(m_pDatabase, HeadNote, nFlag, nForm, rows);
}

// The list is emptied before the query, so if the read throws, the former columns are gone. Shown
// and hidden columns are both read.
int FormDefinition::LoadColumns()
{
    m_columns.clear();
    LX_Dbset set(4, 0, 1, m_pDatabase);
    set.m_longNames = {QStringLiteral("nType"), QStringLiteral("nFact"), QStringLiteral("nLess"),
                       QStringLiteral("nMore")};
    set.m_textNames = {QStringLiteral("sFormula")};
    OpenFormRows(set, QStringLiteral("Select nType,nFact,nLess,nMore,Trim(sFormula) As sFormula From LxFormFormula"),
                 OfForm(nFlag, nForm), QStringLiteral(" Order By nCol"));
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
    OpenFormRows(set, QStringLiteral("Select nCol1,nRow1,nCol2,nRow2,Trim(sWords) As sWords From LxFormTopWord"),
                 OfForm(nFlag, nForm), QStringLiteral(" Order By nCol1,nRow1"));
    for (; !set.IsEOF(); set.MoveNext()) {
        m_headerBlocks.append(
            FormHeaderBlock(set.m_longs[0], set.m_longs[1], set.m_longs[2], set.m_longs[3], set.m_texts[0]));
    }
    return int(m_headerBlocks.size());
}

// Adding 100 before taking two digits gives positions of equal length for a sort by text: 5
// becomes 105 and then "05", and 1230 becomes 1330 and then "30". Without it, "5" would sort after
// "30".
int FormDefinition::LoadNotes()
{
    m_notes.clear();
    LX_Dbset set(5, 0, 2, m_pDatabase);
    set.m_longNames = {QStringLiteral("bIsTail"), QStringLiteral("nRow"), QStringLiteral("nColPecent"),
                       QStringLiteral("bIsUse"), QStringLiteral("bIsSystem")};
    set.m_textNames = {QStringLiteral("sNote"), QStringLiteral("sWords")};
    // Head before tail, by line, and within a line by position: the last
    // two digits of nColPecent, whatever the cell length above them.
    OpenFormRows(set,
                 QStringLiteral("Select bIsTail,nRow,nColPecent,bIsUse,bIsSystem,Trim(sNote) As sNote,Trim(sWords) As sWords "
                                "From LxFormHeadNote"),
                 OfForm(nFlag, nForm), QStringLiteral(" Order By bIsTail,nRow,Right(100+nColPecent,2)"));
    for (; !set.IsEOF(); set.MoveNext()) {
        m_notes.append(FormNote(set.m_longs[0], set.m_longs[1], set.m_longs[2], set.m_longs[3], set.m_longs[4],
                                set.m_texts[0], set.m_texts[1]));
    }
    return int(m_notes.size());
}

void FormDefinition::SaveForm() const
{
    RunInTransaction(m_pDatabase, [&] {
        // The tables have to exist before the delete below names one of them.
        CreateFormTables(m_pDatabase);
        // Save only inserts, so the old list row must go first or the form would be listed twice.
        // The three calls after it replace their own rows.
        Table(List).Delete(m_pDatabase, OfForm(nFlag, nForm));
        Save();
        SaveColumns();
        SaveHeaderBlocks();
        SaveNotes();
    });
}

int FormDefinition::LoadForm()
{
    // Load has already reset the title and flags when it returns 0; clearing the lists leaves an
    // empty layout under the same keys.
    if (Load() == 0) {
        m_columns.clear();
        m_headerBlocks.clear();
        m_notes.clear();
        return 0;
    }
    LoadColumns();
    LoadHeaderBlocks();
    LoadNotes();
    // Must follow Load and LoadColumns, since the check uses nTopNum and the shown columns; with
    // no columns loaded every block would be dropped. Only the list in memory shrinks, and the
    // stored rows stay until the next save.
    RemoveStrayHeaderBlocks();
    return 1;
}

void FormDefinition::EnsureOpenForm()
{
    RunInTransaction(m_pDatabase, [&] {
        CreateFormTables(m_pDatabase);
        const Condition ofFlag = Condition::Equals(QStringLiteral("nFlag"), nFlag);
        // Counts every form of the template, listed or not, so a new form 0 is written only when
        // there is none at all.
        if (Table(List).Count(m_pDatabase, ofFlag) == 0) {
            nForm = 0;
            nOpen = 1;
            m_nPageSum = 0;
            // Writes whatever columns, blocks and notes this object holds, so a caller that wants
            // a default layout has to fill them in beforehand.
            SaveForm();
            // Leaves only the lambda; the transaction still ends in the normal way.
            return;
        }
        QList<int> listed;
        {
            // The inner scope ends the set's life before the updates below change the same table.
            LX_Dbset set(1, 0, 0, m_pDatabase);
            set.m_longNames = {QStringLiteral("nForm")};
            OpenFormRows(set, QStringLiteral("SELECT nForm FROM LxFormList"),
                         ofFlag && Condition::Equals(QStringLiteral("nOpen"), 1));
            // Two rows are enough to tell one listed form from several. The query has no order, so
            // which of several comes first is up to the database.
            for (; !set.IsEOF() && listed.size() < 2; set.MoveNext()) {
                listed.append(set.m_longs[0]);
            }
        }
        if (listed.isEmpty()) {
            nForm = 0;
            SetColumn(m_pDatabase, Table(List), QStringLiteral("nOpen"), 1, OfForm(nFlag, 0));
            return;
        }
        nForm = listed.first();
        if (listed.size() > 1) {
            // One update unlists every other form, including those not read above: if 2 is read
            // first among 2, 5 and 7, both 5 and 7 are set to 0.
            SetColumn(m_pDatabase, Table(List), QStringLiteral("nOpen"), 0,
                      ofFlag && Condition::NotEquals(QStringLiteral("nForm"), nForm));
        }
    });
}

// Load must come second, because EnsureOpenForm settles nForm and, where forms are already stored,
// changes nOpen in the table but not in this object. Columns, blocks and notes are not read here.
int FormDefinition::LoadOpenForm()
{
    EnsureOpenForm();
    return Load();
}

void FormDefinition::DeleteForm(int flag, int form, CDaoDatabase* db)
{
    RunInTransaction(db, [&] {
        for (const TableDeclaration& table : FormTables()) {
            table.Delete(db, OfForm(flag, form));
        }
        // RTrim drops trailing blanks before the comparison, so a "3" padded with blanks still
        // matches form 3.
        FieldWidthTable().Delete(db, OfFormSettings(QStringLiteral("RTrim(SFIELDMODE)"), flag, form));
        PageSetTable().Delete(db, OfFormSettings(QStringLiteral("SFIELDMODE"), flag, form));
        FontTable().Delete(db, OfFormSettings(QStringLiteral("SFIELDMODE"), flag, form));
    });
}

bool FormDefinition::IsFormStored(int flag, int form, CDaoDatabase* db)
{
    // The order of the tests matters: a null database ends it first, and the rows are counted only
    // once the table is known to exist.
    return db && TableExists(db, Table(List).Name()) && Table(List).Count(db, OfForm(flag, form)) > 0;
}

void FormDefinition::DeleteLayout(int flag, int form, CDaoDatabase* db)
{
    for (const TableDeclaration& table : FormTables()) {
        // Tables the file lacks are skipped, so the layout can be deleted from a file that has
        // only some of them.
        if (TableExists(db, table.Name())) {
            table.Delete(db, OfForm(flag, form));
        }
    }
}

// Rows already stored under the new number are not removed. When several forms move down, 2 to 1
// must run before 3 to 2, otherwise the settings of both end up under 1.
void FormDefinition::RenumberPrintSettings(int flag, int oldForm, int newForm, CDaoDatabase* db)
{
    const QString mode = QStringLiteral("SFIELDMODE");
    for (const TableDeclaration* table : {&PageSetTable(), &FontTable(), &FieldWidthTable()}) {
        if (TableExists(db, table->Name())) {
            SetColumn(db, *table, mode, QString::number(newForm), OfFormSettings(mode, flag, oldForm));
        }
    }
}

QMap<int, QList<QPair<int, QString>>> FormDefinition::ListedForms(CDaoDatabase* db)
{
    QMap<int, QList<QPair<int, QString>>> forms;
    LX_Dbset set(2, 0, 1, db);
    set.m_longNames = {QStringLiteral("nFlag"), QStringLiteral("nForm")};
    set.m_textNames = {QStringLiteral("sFna")};
    OpenFormRows(set, QStringLiteral("SELECT Trim(sFna) As sFna,nFlag,nForm FROM LxFormList"),
                 Condition::NotEquals(QStringLiteral("nOpen"), 0), QStringLiteral(" ORDER BY nFlag,nForm"));
    for (; !set.IsEOF(); set.MoveNext()) {
        // The first form of a template creates its list, and the query order keeps each list
        // ascending by number. A template without a listed form has no entry in the map.
        forms[set.m_longs[0]].append({set.m_longs[1], set.m_texts[0]});
    }
    return forms;
}

QList<QPair<int, int>> FormDefinition::StoredKeys(CDaoDatabase* db)
{
    QList<QPair<int, int>> keys;
    LX_Dbset set(2, 0, 0, db);
    set.m_longNames = {QStringLiteral("nFlag"), QStringLiteral("nForm")};
    // Opens the set directly because OpenFormRows needs a condition, and here unlisted forms count
    // too, unlike in ListedForms.
    set.Open(dbOpenDynaset, QStringLiteral("SELECT nFlag,nForm FROM LxFormList Order by nFlag,nForm"));
    for (; !set.IsEOF(); set.MoveNext()) {
        keys.append({set.m_longs[0], set.m_longs[1]});
    }
    return keys;
}
