#pragma once
// The find and replace dialog of form views (851, "查找" / "替换"): the text
// to find and, in the replace form, the replacement and the whole-cell
// option. The texts used before are offered from lists in the year file
// (SysCsTab 1000 find texts, 1001 find texts of the replace form, 1002
// replacements, 1003 the whole-cell option), newest first.
#include "ui/PlacementDialog.h"

#include <QString>

class CDaoDatabase;
class CSecondView;
class QCheckBox;
class QComboBox;
class QLabel;

class FindReplaceDialog : public PlacementDialog {
    Q_OBJECT
public:
    enum : int {
        IDC_FIND = 1000,
        IDC_REPLACE = 1001,
        IDC_WHOLE_CELL = 1004,
        IDC_REPLACE_LABEL = 1005,
    };
    // The list codes in SysCsTab.
    enum : int {
        kFindList = 1000,
        kReplaceFindList = 1001,
        kReplacementList = 1002,
        kWholeCellCode = 1003,
    };
    // A list keeps its entries aged 0 (the newest) to this.
    static constexpr int kOldestAge = 50;
    static constexpr int kMaxTyped = 200;

    // findOnly 1: the find form; 0: the replace form. The results go to the view.
    FindReplaceDialog(CSecondView* view, int findOnly, QWidget* parent = nullptr);
    ~FindReplaceDialog() override;

    bool OnInitDialog() override;
    // An empty find text keeps the dialog open; otherwise the texts join
    // their lists and go to the view.
    bool ValidateOK() override;

    // Fills the combo box from the list; an empty initial text selects the newest entry.
    void LoadHistory(int list, const QString& initial, QComboBox* combo);
    // Stores the text as the list's newest entry, unless the combo box
    // already holds it (letter case aside).
    void AddHistory(int list, const QString& text, QComboBox* combo);

    const QString& FindText() const { return m_findText; }
    const QString& ReplaceText() const { return m_replaceText; }

protected:
    void DoDataExchange(bool save) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CDaoDatabase* Database() const;

    QComboBox* m_replaceCombo = nullptr;
    QComboBox* m_findCombo = nullptr;
    QString m_findText;
    QString m_replaceText;
    QLabel* m_replaceLabel = nullptr;
    CSecondView* m_view = nullptr;
    int m_findOnly = 1;
    QCheckBox* m_wholeCell = nullptr;
};
