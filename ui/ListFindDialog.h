#pragma once
// The find dialog of lists (803, "在列表框中查找"): the search text with the
// list's remembered search history.
#include "ui/CLxDlg.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;

class ListFindDialog : public CLxDlg {
    Q_OBJECT
public:
    // At most this many search texts are remembered per list.
    static constexpr int kHistoryLimit = 50;

    // listName names the history: the caption of the window that holds the list.
    ListFindDialog(int searchColumn, const QString& listName, QWidget* parent = nullptr);
    ~ListFindDialog() override;

    QString SearchText() const { return m_searchText; }
    void SetSearchText(const QString& text) { m_searchText = text; }
    const QString& ListName() const { return m_listName; }

    // The history in the order it was stored.
    static QStringList LoadHistory(const QString& listName);
    // Appends the text and writes the first kHistoryLimit entries back.
    static void SaveHistory(const QString& listName, const QString& text);
    static QString HistoryKey(const QString& listName);

    bool OnInitDialog() override;
    // An empty text keeps the dialog open; a new text joins the history.
    bool ValidateOK() override;

protected:
    void DoDataExchange(bool save) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_searchColumn = 1;
    QString m_listName;
    QString m_searchText;
    QComboBox* m_combo = nullptr;
    QLabel* m_note = nullptr;
};
