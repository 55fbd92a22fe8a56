#pragma once
// SQL maintenance (dialog 795): the operator types one statement, or reads it
// from a ".sql" file, and runs it against the open year database inside a
// transaction that he commits or rolls back afterwards. Only the
// administrator (101) or an operator holding the right "0007" may run it.
#include "ui/CLxDlg.h"

class CDaoDatabase;
class QPlainTextEdit;
class QPushButton;

class SqlMaintenanceDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int { IDC_SQL_TEXT = 1000, IDC_SQL_READ = 1063, IDC_SQL_SAVE = 1064 };

    explicit SqlMaintenanceDialog(CDaoDatabase* db, QWidget* parent = nullptr);
    ~SqlMaintenanceDialog() override;

    bool OnInitDialog() override;
    // Runs the statement; the dialog stays open.
    void OnOK() override;
    void OnReadSql();
    void OnSaveSql();

    QString GetText() const;
    void SetText(const QString& text);
    // Whether the session's operator may run statements here.
    static bool MayRunStatements();

private:
    CDaoDatabase* m_db = nullptr;
    QPlainTextEdit* m_edit = nullptr;
    QPushButton* m_run = nullptr;
};
