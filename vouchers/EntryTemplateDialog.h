#pragma once
// Maintains the entry templates (dialog 872): the template list above, the
// lines of the selected template below, and the buttons New, Modify and
// Delete acting on the list that has the focus. In pick use OK on a
// template chooses it for generating a voucher.
#include "ledger/ChartAccess.h"
#include "ui/CLxDlg.h"

class CDaoDatabase;
class QLabel;
class QPushButton;
class TemplateDirList;
class TemplateEntryList;

class EntryTemplateDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int {
        IDD = 872,
        IDC_TEMPLATE_LIST = 1013,
        IDC_ENTRY_LIST = 1014,
        IDC_TEMPLATE_NEW = 1015,
        IDC_TEMPLATE_MODIFY = 1016,
        IDC_TEMPLATE_DELETE = 1017,
        IDC_ENTRY_CAPTION = 1018,
        IDC_FOCUS_MARK = 1019,
    };

    // Operator right 22 of module 1: 凭证分录模板设置.
    static constexpr const char* kMaintainRight = "0122";

    // maintain: the operator holds kMaintainRight; without it New, Modify
    // and Delete stay off.
    EntryTemplateDialog(CDaoDatabase* db, bool pick, bool maintain, const ChartAccessFor& chartAccess, QWidget* parent = nullptr);
    ~EntryTemplateDialog() override;

    bool OnInitDialog() override;
    bool ValidateOK() override;

    // The template chosen in pick use.
    const QString& ChosenNumber() const { return m_chosen; }
    TemplateDirList* DirList() const { return m_dirList; }
    TemplateEntryList* EntryList() const { return m_entryList; }
    // Which list the buttons act on.
    void SetFocusedList(bool templates);
    bool TemplatesFocused() const { return m_templatesFocused; }
    QString EntryCaption() const;
    void UpdateButtons();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnTemplateSelection();
    void SendToFocused(int command);

    CDaoDatabase* m_db;
    bool m_pick;
    bool m_maintain = false;
    bool m_templatesFocused = true;
    QString m_currentNumber;
    QString m_chosen;
    TemplateDirList* m_dirList = nullptr;
    TemplateEntryList* m_entryList = nullptr;
    QLabel* m_caption = nullptr;
    QLabel* m_focusMark = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_modify = nullptr;
    QPushButton* m_delete = nullptr;

private:
    ChartAccessFor m_chartAccess;
};
