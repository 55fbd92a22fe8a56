#pragma once
// The find dialog of lists (803, "在列表框中查找"): the search text with the
// list's remembered search history.
#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;

class ListFindDialog : public QDialog {
    Q_OBJECT
public:
    // At most this many search texts are remembered per list.
    static constexpr int kHistoryLimit = 50;

    // listName names the history: the caption of the window that holds the list.
    ListFindDialog(int searchColumn, const QString& listName, QWidget* parent = nullptr);
    ~ListFindDialog() override;

    int DoModal();
    QString SearchText() const { return m_searchText; }
    void SetSearchText(const QString& text) { m_searchText = text; }
    const QString& ListName() const { return m_listName; }

    // The history in the order it was stored.
    static QStringList LoadHistory(const QString& listName);
    // Appends the text and writes the first kHistoryLimit entries back.
    static void SaveHistory(const QString& listName, const QString& text);
    static QString HistoryKey(const QString& listName);

    void accept() override;

protected:
    // False keeps the dialog open.
    virtual bool ValidateOK();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnInitDialog();

    int m_searchColumn = 1;
    QString m_listName;
    QString m_searchText;
    QComboBox* m_combo = nullptr;
    QLabel* m_note = nullptr;
};
