#pragma once
// The stored layout of one form, keyed by template number and form number:
// title, header-row count, columns, the merged cells of the column header
// and the fields printed above and below the grid. A plain value: copies
// carry every field, the database included. The store operations read and
// write the four form tables of the definition's database (LxFormList,
// LxFormFormula, LxFormTopWord, LxFormHeadNote); engine errors reach the
// caller as CDaoException, and every write of more than one statement is
// one transaction, so a failure leaves the stored form as it was.
#include "forms/FormColumn.h"
#include "forms/FormHeaderBlock.h"
#include "forms/FormNote.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

class CDaoDatabase;

class FormDefinition {
public:
    FormDefinition() = default;
    FormDefinition(CDaoDatabase* db, int flag, int form) { SetKeys(db, flag, form); }
    virtual ~FormDefinition() = default;
    FormDefinition(const FormDefinition&) = default;
    FormDefinition& operator=(const FormDefinition&) = default;
    FormDefinition(FormDefinition&&) = default;
    FormDefinition& operator=(FormDefinition&&) = default;

    void Copy(const FormDefinition& other) { *this = other; }
    void SetKeys(CDaoDatabase* db, int flag, int form);

    // GBK bytes the stored title column holds, the per-page-sum tab
    // included (shared file format).
    static constexpr int kMostTitleBytes = 200;

    // The title as stored: a tab in front marks totals printed per page.
    QString GetTitle() const;
    // A leading tab is taken off and sets the per-page-sum flag; without
    // one the flag is cleared.
    void SetTitle(const QString& title);

    // Lines of the head (side 0) or tail (side 1) area: the highest nRow + 1
    // of that side's fields, counting only the fields printed in overlay
    // printing unless all is set; 0 without fields.
    int GetNoteRowCount(int side, int all) const;
    int GetShownCount() const;
    // Whether the block lies within the shown columns and the header rows,
    // its corners in order.
    bool IsBlockInside(const FormHeaderBlock& block) const;
    // Drops the header blocks that do not lie inside; returns how many.
    int RemoveStrayHeaderBlocks();

    // Equal layouts: keys, title, flags and every column, block and field;
    // the database is not compared.
    bool operator==(const FormDefinition& other) const;
    bool operator!=(const FormDefinition& other) const { return !(*this == other); }

    // ---- store ------------------------------------------------------------
    // Inserts the list row (a caller that rewrites a form deletes it first,
    // or uses SaveForm).
    void Save() const;
    // Reads the list row: 1 found, 0 none (title empty, flags and header rows 0).
    int Load();
    // Replace the stored rows of one part by the definition's.
    void SaveColumns() const;
    void SaveHeaderBlocks() const;
    void SaveNotes() const;
    // Replace one part of the definition by the stored rows; the number read.
    // A negative stored width reads as 0.
    int LoadColumns();
    int LoadHeaderBlocks();
    int LoadNotes();

    // The whole form in one transaction: the list row under the keys is
    // replaced, then columns, blocks and fields; the four tables are created
    // when the file lacks them. Print settings are not touched.
    void SaveForm() const;
    // Load, then columns, blocks and fields when the form is stored; blocks
    // outside the stored shown columns and header rows are dropped.
    int LoadForm();

    // Makes exactly one form of the template listed and keys the
    // definition to it; with no form stored for the template the
    // definition is written whole as form 0, listed.
    void EnsureOpenForm();
    // EnsureOpenForm, then Load.
    int LoadOpenForm();

    // Deletes everything stored for one form: its layout and its print
    // settings (LXPAGESET, LXFONT, FIELDWIDTH), in one transaction.
    static void DeleteForm(int flag, int form, CDaoDatabase* db);
    // Whether the list holds a form under the keys (false without the list).
    static bool IsFormStored(int flag, int form, CDaoDatabase* db);
    // The layout rows of one form (list, columns, blocks, fields) go; the
    // print settings stay. Callers run it inside their transaction.
    static void DeleteLayout(int flag, int form, CDaoDatabase* db);
    // The print settings (LXPAGESET, LXFONT, FIELDWIDTH) of a form move to
    // its new number. Callers run it inside their transaction.
    static void RenumberPrintSettings(int flag, int oldForm, int newForm, CDaoDatabase* db);
    // The listed forms of every template, by template and number: each
    // number and its title as stored (a leading tab marks totals per page).
    // One read for all templates.
    static QMap<int, QList<QPair<int, QString>>> ListedForms(CDaoDatabase* db);
    // The keys (template, form) of every form in the list, in key order.
    static QList<QPair<int, int>> StoredKeys(CDaoDatabase* db);

    CDaoDatabase* m_pDatabase = nullptr; // not owned
    int nFlag = 0;                       // template number
    int nForm = 0;                       // form number
    QString sFna;                        // title, without the per-page-sum mark
    int nOpen = 0;                       // listed in the template list when not 0
    int nTopNum = 0;                     // rows of the column header
    int m_nPageSum = 0;                  // 1: totals printed per page
    QList<FormColumn> m_columns;
    QList<FormHeaderBlock> m_headerBlocks;
    QList<FormNote> m_notes;
};
