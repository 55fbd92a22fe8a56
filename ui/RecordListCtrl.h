#pragma once
// A list of records kept in a data file, each edited in a dialog of its own:
// the columns, one row a record keyed by its first column, new (one record
// after another until the dialog is cancelled), open and modify through the
// dialog with the edited record selected again, delete after a question with
// a neighbouring row selected, and pasting records of another data file. The
// row type lives in RecordList; a list supplies its store calls and texts.
#include "ui/CLxListCtrl.h"

class CDaoDatabase;

class RecordListCtrl : public CLxListCtrl {
    Q_OBJECT
public:
    ~RecordListCtrl() override;

    // The columns of the list; called once after Init.
    void SetupColumns();
    // Every record again, nothing selected.
    virtual void Reload() = 0;
    // The row of the key (first column) selected alone; -1 when no row has it.
    int SelectKey(const QString& key);

    int GetClipboardFormat() const override;
    QString GetDataFilePath() const override;
    void GetIconIds(QList<int>& ids) const override;
    void OnOpen() override;
    // Asks first (ConfirmDelete), then DeleteRows; the row DeleteRows names
    // (the last one when past the end) is selected in the new rows.
    void OnDelete() override;

Q_SIGNALS:
    // The rows or their selection changed through a command.
    void ListChanged();

protected:
    struct Column {
        int width;
        QString title;
    };

    RecordListCtrl(CDaoDatabase* db, int clipboardFormat, QList<Column> columns, QWidget* parent);

    CDaoDatabase* Database() const { return m_db; }
    // The row selected alone, scrolled into view and focused; none when out of range.
    void SelectRow(int item);
    // After an edit: the rows again with the record of the key selected.
    void ReloadAt(const QString& key);

    // Whether a command called directly runs: as the menus and keys allow
    // it (AllowCommand, the operator's right among the rules), unless a list
    // says more.
    virtual bool MayRun(int id) const;
    // "真的要删除吗？" with the program's caption.
    virtual bool ConfirmDelete();
    // Deletes the records of the rows from the store; returns the row to
    // select once the rows are read again.
    virtual int DeleteRows(const QList<int>& items) = 0;
    // After a delete, the rows read again and one selected.
    virtual void RowsDeleted();

    // Paste: false, with the message shown, when the rows were copied in
    // this very data file.
    bool RefusePasteInPlace();
    // After a paste: the rows again with the last pasted key selected; false
    // when the list is empty.
    bool ReloadAfterPaste(const QString& lastKey);

    // New has ended: the focus goes back to the rows when m_focusAfterNew.
    void NewEnded();

    // The lists whose dialogs have buttons beside them take the focus back
    // after new.
    bool m_focusAfterNew = false;

private:
    CDaoDatabase* m_db;
    int m_clipboardFormat;
    QList<Column> m_columns;
};
