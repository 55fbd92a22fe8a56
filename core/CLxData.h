#pragma once
// The record of a code table: rows identified by key columns, as a rule one
// hierarchical code whose levels are joined by a separator ("101-01-02"),
// with a name and a level column beside it. A subclass describes its table
// through the hooks below; the base builds every statement and runs every
// operation: selects, insert with the duplicate check, delete with the
// reference check, the change of a code together with its subtree,
// validation, the tree listings, the paste of a subtree, the next free child
// code and the editing of several records at once.
//
// Fields are numbered over the three value arrays in one sequence: every long,
// then every double, then every text. GetFieldNames gives one descriptor per
// field in that order: "#KNO" a key, "#-#KNO" the key that is the
// hierarchical code with separator "-" (a text field), "?NA" the name (a text
// field), "|CLAS" the level (a long field), a plain name an ordinary field.
//
// Operations that change more than one row run in one transaction of the
// database's workspace: a refusal or an engine error leaves the table as it
// was. Refusals, and engine errors of the selects, return FALSE/0 and leave
// their message (text and message-box style) in Message() for the caller to
// show; every operation starts with it empty. Other engine errors reach the
// caller as CDaoException.
#include "core/Condition.h"
#include "core/FieldRule.h"
#include "core/KeyHolder.h"
#include "core/SortOrder.h"
#include "core/UserMessage.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

class CDaoDatabase;
class CLxDataArray;
class LX_Dbset;
class ModuleHost;

// The layout every operation starts from, derived from the descriptors.
struct FieldLayout {
    QString table;
    QStringList names;    // without their marks, in field order
    QList<int> keyFlags;  // per field: 1 key, 0 not
    int nLong = 0;
    int nDouble = 0;
    int nText = 0;
    QString separator;    // empty without a code field
    int codeIndex = -1;   // position of the code field among the texts
    int nameIndex = -1;   // position of the name field among the texts
    int levelIndex = -1;  // position of the level field among the longs

    int FieldCount() const { return nLong + nDouble + nText; }
    bool HasCode() const { return codeIndex >= 0; }
    QString CodeColumn() const;
    QString NameColumn() const;
    QString LevelColumn() const;
};

// The rows of another table that hold a record's code: counted to tell
// whether the record is in use, and named to tell what uses it.
struct ReferenceRows {
    QString table;
    Condition where;
    HolderName name{};
};

// One row of a code table's lean listing: the code, the name and one more
// column, each text as a whole select reads it.
struct CodeListEntry {
    QString code;
    QString name;
    QString flag;
    bool operator==(const CodeListEntry&) const = default;
};
// Long listings grow by moving their memory, not entry by entry.
Q_DECLARE_TYPEINFO(CodeListEntry, Q_RELOCATABLE_TYPE);

class CLxData {
public:
    // Selection modes of every select, delete and key update.
    enum { kSelf = 0, kSubtree = 1, kChildren = 2 };

    CLxData();
    CLxData(const CLxData& other);
    CLxData(CLxData&& other) noexcept;
    CLxData& operator=(const CLxData& other);
    CLxData& operator=(CLxData&& other) noexcept;
    virtual ~CLxData();

    // A new empty record of the same concrete class: every subclass returns
    // its own type, so that the base's scratch records run the subclass's hooks.
    virtual std::unique_ptr<CLxData> CreateObject() const;

    // Copies the four arrays.
    void Assign(const CLxData& other);

    // The modules whose tables hold this record's codes, as the record's
    // opener hands them (the program's module list, through the descriptor
    // or document that opens it; a list without such columns when nothing
    // refers to its codes). Copies and the scratch records of every
    // operation keep them. A coded record handed none cannot tell what
    // holds its codes, and fails closed: its delete, its code change and a
    // first child's taking over its rows are refused as an internal error,
    // and it counts as referenced.
    void SetKeyHolders(ModuleHost* modules) { m_holders = modules; }
    ModuleHost* KeyHolders() const { return m_holders; }

    // ---- hooks --------------------------------------------------------------
    // Longs and doubles 0, texts empty; the pointer slots stay.
    virtual void ClearValues();
    virtual void GetFieldNames(QString& table, QStringList& descriptors);
    // Sizes the three value arrays with SizeFields, keeping their values (a
    // subclass's constructor calls it, and every operation again).
    virtual void BindFields();
    // Where-used entries: a table and its rows that hold this record's code.
    // The base reports every column its key holders name for the key kind of
    // this record's table (CollectReferenceColumns), matching the code and
    // the codes below it.
    virtual void GetReferences(QList<ReferenceRows>& entries);
    // The key kind the modules know this record's codes by (see
    // GetReferences and GetCodeUpdates); the table's name by default.
    virtual QString GetReferenceKind(const FieldLayout& layout) const;
    // Moves what other tables hold from the other record's code to this
    // record's code (after a code change, and when a first child is added).
    // The base rewrites its key holders' columns, the subtree with it.
    virtual void GetCodeUpdates(CDaoDatabase* db, const CLxData& old);
    virtual void GetFieldRules(QList<FieldRule>& rules);
    // Called on a stored record before a multiple edit takes the flagged
    // fields of values into it; may clear flags.
    virtual void IsChanged(CDaoDatabase* db, CLxData& flags, const CLxData& values);
    // 1 may be deleted, 0 refused (message set), 2 to be folded into its parent.
    virtual int CanDelete(CDaoDatabase* db, QString& message);
    // The refusal of a record in use: "“501 办公费”已被引用，不能删除！" and,
    // on the next line, the named holders whose rows hold it.
    QString InUseMessage(CDaoDatabase* db, const FieldLayout& layout);
    // Every key field equal: longs exactly, doubles within 1e-7, texts exactly.
    virtual bool Compare(const CLxData& other);
    // An extra check of one field; FALSE refuses its value.
    virtual bool ValidateField(FieldRule& rule);
    virtual bool IsReferencedAnywhere(CDaoDatabase* db);
    // TRUE at the first where-used entry, outside the excluded tables (names
    // compared without case), that counts a row.
    virtual bool IsReferenced(CDaoDatabase* db, const QStringList& excludedTables);

    // ---- statements ---------------------------------------------------------
    void GetFieldList(FieldLayout& layout);
    // Copies from the source each field whose key flag equals the value.
    void CopyFieldsOfRole(const CLxData& source, const QList<int>& keyFlags, int flagValue);
    static void BindRecordset(LX_Dbset& set, const FieldLayout& layout);

    // ---- operations ---------------------------------------------------------
    // The number of matching rows; the first is loaded into the record.
    // An engine error gives 0 with its message ("错误1：" and the statement).
    int SelectFirst(CDaoDatabase* db, int mode, bool withOrder = true);
    // Appends every matching row (a non-empty condition or order replaces
    // the mode's own); returns the number appended; the record holds the last.
    // An order over a column the record's fields do not name is refused
    // before anything runs (CDaoException 3265, as a declared table refuses it).
    int SelectAll(CDaoDatabase* db, CLxDataArray& array, int mode);
    int SelectAll(CDaoDatabase* db, CLxDataArray& array, int mode, const Condition& where,
                  const SortOrder& order = {});
    // The rows SelectAll gives in the mode, in its order, each loaded into
    // the record and handed to row; an engine error reaches the caller as
    // CDaoException.
    void ForEachRow(CDaoDatabase* db, int mode, const std::function<void(const CLxData&)>& row);
    // The number of rows that hold the record's key after the insert.
    int InsertRow(int options, CDaoDatabase* db);
    bool Insert(CDaoDatabase* db);
    void DeleteRows(int options, int mode, CDaoDatabase* db);
    // TRUE when the record and its subtree were deleted, or the record was
    // folded into its parent.
    bool Delete(CDaoDatabase* db);
    // Saves this record over the old one, moving the old code's subtree and
    // every reference to it under the new code.
    bool ChangeCode(CDaoDatabase* db, const CLxData& old);
    // Moves the key values of the old record's rows (of its subtree in mode 1).
    void Update(CDaoDatabase* db, const CLxData& old, int mode);
    bool Validate();
    // The greatest code length in the record's subtree.
    int MaxCodeLength(CDaoDatabase* db);

    // ---- neighbourhood ------------------------------------------------------
    // The next free child code of this record's code ("101-8", or "6" at the top).
    QString NextFreeCode(CDaoDatabase* db);
    // Pastes the source record and its subtree (from the source database)
    // under this record's code; all rows or none.
    bool PasteSubtree(CDaoDatabase* db, CDaoDatabase* sourceDb, const CLxData& source);
    // The subtree below this record's code, depth first, children in number order.
    void LoadTree(CDaoDatabase* db, CLxDataArray& array);
    // The same, every name indented by two blanks per level of its parent.
    void LoadIndentedTree(CDaoDatabase* db, CLxDataArray& array);
    // The same listing (indented with indent) reading of each row only the
    // key fields, the level and the named columns: the other fields stay 0
    // or empty (a table without code separator is read whole). For lists
    // that show a few columns of a large table.
    void LoadTreeColumns(CDaoDatabase* db, CLxDataArray& array, const QStringList& columns, bool indent);
    // The listing of LoadTreeColumns (the same rows in the same order, names
    // indented with indent) of the code, the name and the flag column only,
    // stepped through on the connection's kept statement: for tables of
    // figures by account, which read a large chart at every refresh. The
    // record stays as it is. A table without code separator is listed
    // through LoadTreeColumns.
    void ListTree(CDaoDatabase* db, QList<CodeListEntry>& out, const QString& flagColumn, bool indent);
    // The rows SelectAll gives in mode kChildren, in its order, listed so.
    int ListChildren(CDaoDatabase* db, QList<CodeListEntry>& out, const QString& flagColumn);
    // The ancestors' names and its own joined by "/"; the number of rows of
    // the record's subtree (0 when the record is missing).
    int LoadFullName(CDaoDatabase* db, QString& fullName, QStringList& codes, QStringList& names);
    // Prunes the selection to the records that still exist; common takes the
    // first one's values, flags per field 1 (1.0, "1") where all agree, else 0.
    void GetCommonFields(CDaoDatabase* db, CLxData& flags, CLxData& common, CLxDataArray& selection);
    // Writes the flagged fields of values into every selected record; all
    // records or none.
    bool UpdateSelected(CDaoDatabase* db, const CLxData& flags, const CLxData& values, CLxDataArray& selection);

    // Why the last operation refused or failed, with the style to show it in;
    // empty after one that went through.
    const UserMessage& Message() const { return m_message; }
    const QString& LastMessage() const { return m_message.text; }
    // The column whose value the last refusal was about (the code column
    // for a code another record holds), so that a dialog can put the caret
    // there; empty when it was about no one value.
    const QString& RefusedColumn() const { return m_refusedColumn; }

    // The code's level: its "-" count plus 1 (0 for the empty code).
    static int LevelOf(const QString& code);

    QList<int> m_longs;
    QList<double> m_doubles;
    QStringList m_texts;
    // Never dereferenced by the base; copies take them as they are.
    QList<void*> m_pointers;

    QString CodeOf(const FieldLayout& layout) const;
    void SetCode(const FieldLayout& layout, const QString& code);
    // The text before the last occurrence of the separator's first character.
    static QString ParentOf(const FieldLayout& layout, const QString& code);

protected:
    // The parts of the statements every operation runs, from the record's
    // values: the mode's condition on the key fields ("Where …" or "") and
    // its order ("Order By …" or "").
    QString BuildWhere(const FieldLayout& layout, int mode) const;
    QString BuildOrderBy(const FieldLayout& layout, int mode) const;
    // The values as literals joined by ",": longs "%d", doubles "%lf", texts quoted.
    QString FormatValueList() const;
    // "Set " + one assignment per flagged field (the level always follows the
    // code; the code replaces the old code's prefix), or "".
    QString BuildSetClause(const CLxData& old, const FieldLayout& layout, const QList<int>& flags) const;

    // For BindFields: resizes the three value arrays, keeping their values.
    void SizeFields(int nLong, int nDouble, int nText);
    // Keeps the refusal for the caller.
    void Refuse(const QString& text, unsigned icon = 0);
    // A refusal of the value of one column.
    void RefuseValue(const QString& column, const QString& text);
    // Holders were handed, or the record has no code they could hold.
    bool HoldersHanded();
    // Refuses (true) when HoldersHanded is false.
    bool RefuseWithoutHolders();
    // Every operation starts with no message.
    void ClearMessage()
    {
        m_message = UserMessage();
        m_refusedColumn.clear();
    }
    // A scratch record's failed read becomes this operation's message unless
    // an earlier one is kept: the operator is told the first failure.
    void KeepFirstMessage(const UserMessage& scratch);

private:
    // A new empty record of the same class with this record's key holders:
    // the scratch record of an operation.
    std::unique_ptr<CLxData> Scratch() const;
    QString KeyText(const FieldLayout& layout) const;
    // The select of SelectAll: every field of the rows of the condition (the
    // mode's when empty) in the order (the mode's when empty).
    QString SelectSql(const FieldLayout& layout, int mode, const Condition& where, const SortOrder& order) const;
    QList<FieldRule> MakeRules(const FieldLayout& layout) const;
    bool InsertInTransaction(CDaoDatabase* db, const FieldLayout& layout);
    bool ChangeCodeInTransaction(CDaoDatabase* db, const CLxData& stored, const FieldLayout& layout);
    bool PasteInTransaction(CDaoDatabase* db, const CLxDataArray& rows, int rootIndex, const FieldLayout& layout,
                            const QString& sourceCode);
    // The depth-first listing order of a subtree's rows (their codes and
    // stored levels, in the order read) below the root code: each row's
    // index with the level of its parent.
    static QList<std::pair<int, int>> TreeListingOrder(const FieldLayout& layout, const QString& root,
                                                       const QStringList& codes, const QList<int>& levels);
    // The lean listing's statement: level, code, name and flag columns of
    // the mode's rows; columns missing from the layout are left out.
    QString LeanListingSql(const FieldLayout& layout, const QString& flagColumn, int mode) const;
    // Appends the rows of the statement, each with its stored level (0
    // without a level column); false when it failed (message set). With
    // indents, each text name comes with two blanks before it per level
    // below the first, their number appended to indents.
    bool ReadLeanListing(CDaoDatabase* db, const FieldLayout& layout, const QString& flagColumn, int mode,
                         QList<CodeListEntry>& out, QList<int>* levels, QList<int>* indents = nullptr);
    // columns null: every field of each row.
    void LoadTreeLevel(CDaoDatabase* db, CLxDataArray& array, const FieldLayout& layout, bool indent,
                       const QStringList* columns);
    // The subtree's rows in code order with the key fields, the level and the named columns only.
    void SelectSubtreeColumns(CDaoDatabase* db, const FieldLayout& layout, const QStringList& columns,
                              CLxDataArray& rows);
    // One statement per record: for a layout without code separator.
    void LoadTreeStepwise(CDaoDatabase* db, CLxDataArray& array, const FieldLayout& layout, bool indent);
    int ReloadSelection(CDaoDatabase* db, CLxDataArray& selection);

    UserMessage m_message;
    QString m_refusedColumn;
    ModuleHost* m_holders = nullptr;
};

// The names joined by ",".
QString JoinFieldNames(const QStringList& names);

// The code and each of its ancestors, from the level-1 ancestor to the code
// itself; the number of entries (0 for the empty code).
int SplitCodeAncestors(QStringList& out, const QString& code, QChar separator);

// Where other tables keep keys of a kind: for a key kind (the owning table's
// name), one holder per column, as the modules given (core/ModuleHost.h)
// name them; without modules no column refers to anything.
QList<KeyHolder> CollectReferenceColumns(ModuleHost* modules, const QString& keyKind);
