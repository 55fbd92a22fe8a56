#pragma once
// The login (dialog 815): the operator chooses a year file in the tree of
// account sets under the data root, chooses himself in the operator list of
// that file and types his password. OK accepts only when the file opens for
// him, the password is right and the file's version stamp allows it.
#include "shell/COperEnv.h"
#include "shell/COperatorRec.h"
#include "ui/CLxDlg.h"

class CBookDirTree;
struct ProductIdentity;
class CFilterEdit;
class QComboBox;
class QPushButton;

class LoginDialog : public CLxDlg {
    Q_OBJECT
public:
    // product: the program the files are opened for (its configuration's
    // code is their extension); the running program's when none is given.
    LoginDialog(const QString& operatorNo, const QString& filePath, const QString& dataRoot,
                QWidget* parent = nullptr, const ProductIdentity* product = nullptr);
    ~LoginDialog() override;

    // The session being replaced: a re-login of the same operator to the
    // same file is not asked for the password again.
    void SetPreviousSession(const COperatorRec& previous, const QString& filePath);

    // After OK: the chosen file, operator and data root (no trailing "/").
    QString GetFilePath() const { return m_env.GetFilePath(); }
    const QString& GetOperatorNo() const { return m_operatorNo; }
    const QString& GetDataRoot() const { return m_root; }
    // After OK: the file, operator and stored password the typed password
    // (or the unchanged re-login) was checked against.
    const CheckedLogin& GetCheckedLogin() const { return m_checked; }

    bool OnInitDialog() override;
    bool ValidateOK() override;

    void OnTreeSelChanged();
    void OnOperatorCloseUp();
    void OnBrowseRoot();
    void OnNewYearFile();
    void OnSearch();
    void SelectYearFile(const QString& folder, const QString& year);
    void DeleteYearFile();
    void ExpandPathIntoArray(const QString& path);
    bool CanMakeYearFiles() const { return true; }

    CBookDirTree* Tree() const { return m_tree; }

protected:
    void DoDataExchange(bool save) override;

private:
    // Lists the operators of the file; false when it cannot be opened, told
    // why unless another program holds it and there was no wait for it.
    bool ListOperators(const QString& file, bool wait);
    // Selects the remembered operator, else the second one listed; the
    // password takes the focus when one is selected.
    void ProposeOperator();
    void SetRoot(const QString& root);
    QString SelectedOperatorNo() const;

    QString m_operatorNo;
    QString m_root;
    QString m_password;
    QString m_extension;
    QString m_productName;
    COperEnv m_env;
    COperatorRec m_previous;
    CheckedLogin m_checked;
    QString m_previousFile;

    CBookDirTree* m_tree = nullptr;
    QComboBox* m_operators = nullptr;
    CFilterEdit* m_passwordEdit = nullptr;
    QPushButton* m_newButton = nullptr;
    QPushButton* m_searchButton = nullptr;
};
