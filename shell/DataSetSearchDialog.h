#pragma once
// Account-set search (dialog 808, "建立新账套"): finds the folders that hold
// valid year files, in the folder typed or chosen or, without one, on every
// mounted volume; lists the year files of the folder chosen and returns the
// path of the year file chosen. The login dialog opens it from its search
// button and opens the file it returns.
#include "ui/CLxDlg.h"

#include <QImage>
#include <QStringList>

class AccountSetSearch;
class CFilterEdit;
class QLabel;
class QListWidget;
class QPushButton;

class DataSetSearchDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int {
        IDC_SEARCH_OPEN = 1009,
        IDC_SEARCH_BROWSE = 1048,
        IDC_SEARCH_FOLDERS = 1159,
        IDC_SEARCH_START = 1160,
        IDC_SEARCH_LOCATION = 1161,
        IDC_SEARCH_YEARS = 1162,
    };

    // With openAllowed false the dialog only shows what it finds.
    explicit DataSetSearchDialog(bool openAllowed, QWidget* parent = nullptr);
    ~DataSetSearchDialog() override;

    bool OnInitDialog() override;
    // Ends the dialog with the chosen year file when opening is allowed and
    // a folder and a year are chosen; otherwise it stays.
    void OnOK() override;
    void OnSearch();
    void OnBrowse();
    // Lists the year files of the folder (the last one selected); choosing a
    // folder in the list does this and puts it into the location field.
    void ShowYears(const QString& folder);

    // The year file chosen, after IDOK.
    const QString& GetResultPath() const { return m_result; }
    // The account-set folders the last search found, in the order found.
    QStringList GetFoundFolders() const;
    QString GetLocation() const;
    void SetLocation(const QString& location);
    // The search itself, to be replaced by tests.
    AccountSetSearch& Search() { return *m_search; }
    // The volumes searched when no location is given.
    void SetVolumeRoots(const QStringList& roots) { m_volumeRoots = roots; m_volumeRootsSet = true; }

    // The three frames of the search animation, 47 x 47 pixels.
    static QImage SearchFrame(int index);
    int AnimationFrame() const { return m_frame; }

private:
    void Tick();
    void SelectOpenYearFile();

    bool m_openAllowed;
    QString m_result;
    QString m_yearsFolder;
    int m_ticks = 0;
    int m_frame = 0;
    QStringList m_volumeRoots;
    bool m_volumeRootsSet = false;
    std::unique_ptr<AccountSetSearch> m_search;
    CFilterEdit* m_location = nullptr;
    QListWidget* m_folders = nullptr;
    QListWidget* m_years = nullptr;
    QLabel* m_animation = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_cancel = nullptr;
};
