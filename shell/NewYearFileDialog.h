#pragma once
// "建立新年度数据文件" (dialog 813): the year files of an account-set folder
// and the making of a new one. A new file is copied from the nearest listed
// year and may at once receive that year's module data; the Delete key
// deletes the selected year's file. The dialog stays open until "&X.关闭".
#include "ui/CLxDlg.h"

#include <QStringList>

class CFilterEdit;
class QListWidget;
class QPushButton;

class NewYearFileDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int {
        IDC_BROWSE = 1074,
        IDC_YEAR = 1105,
        IDC_FOLDER = 1155,
        IDC_YEAR_LIST = 1156,
        IDC_NEW = 1157,
        IDC_NOTE = 1158,
    };

    // Starts at the account-set folder of the session.
    explicit NewYearFileDialog(QWidget* parent = nullptr);
    ~NewYearFileDialog() override;

    // The folder to start at instead (before the dialog runs).
    void SetFolder(const QString& folder) { m_folder = folder; }
    const QString& GetFolder() const { return m_folder; }
    // The root a folder typed as a plain name is taken under (before the
    // dialog runs); the session's data root unless set.
    void SetDataRoot(const QString& root) { m_dataRoot = root; }
    // The file made last: its folder (with the final "/") and year; "" when
    // none was made.
    const QString& CreatedFolder() const { return m_createdFolder; }
    const QString& CreatedYear() const { return m_createdYear; }
    bool HasCreated() const { return !m_createdYear.isEmpty(); }
    const QStringList& ListedYears() const { return m_years; }

    bool OnInitDialog() override;
    // "&N.新建": makes the year file; the dialog stays open.
    void OnNew();
    // The Delete key on a selected year.
    void OnDeleteYear();
    void OnBrowse();

protected:
    void DoDataExchange(bool save) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnFolderChanged();
    void OnYearChanged();
    void RefillList();
    QString Extension() const;
    void RunTransfer(const QString& sourcePath, const QString& newPath);

    QString m_folder;
    QString m_dataRoot;
    QString m_year;
    QStringList m_years;
    QString m_createdFolder;
    QString m_createdYear;

    CFilterEdit* m_folderEdit = nullptr;
    CFilterEdit* m_yearEdit = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_newButton = nullptr;
};
