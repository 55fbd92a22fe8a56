#pragma once
// The print layouts of pre-printed forms (819, "特殊打印设置"): choose a
// layout of a module, see and change its items, add items of one's own,
// set its paper, restore the module's defaults and print a coordinate chart.
// Enter changes the chosen item; the dialog closes with its close box.
#include "ui/CLxDlg.h"

class CDaoDatabase;
class PrintFieldList;
class QComboBox;
class QPushButton;

class SpecialPrintDialog : public CLxDlg {
    Q_OBJECT
public:
    SpecialPrintDialog(CDaoDatabase* db, QWidget* parent = nullptr);
    ~SpecialPrintDialog() override;

    bool OnInitDialog() override;

    CDaoDatabase* Database() const { return m_db; }
    // The chosen layout's code; -1 when none is chosen.
    int LayoutCode() const { return m_layoutCode; }
    PrintFieldList* List() const { return m_list; }
    bool IsPaperEditing() const { return m_paperEditing; }
    const QString& PaperText() const { return m_paperText; }

    // The item list and the paper of the chosen layout, read again.
    void FillItemList();

    // The paper button: into the paper editing, or saving the paper typed.
    void OnPaperButton();
    // Leaves the paper editing with the stored paper shown again.
    void OnPaperCancel();

private:
    void OnLayoutChosen();
    void ShowLayoutPaper();
    void SetPaperEditing(bool on);
    void OnEnter();

    CDaoDatabase* m_db;
    int m_layoutCode = -1;
    QString m_paperText;
    bool m_paperEditing = false;

    QComboBox* m_layoutBox = nullptr;
    PrintFieldList* m_list = nullptr;
    QComboBox* m_paperBox = nullptr;
    QPushButton* m_paperButton = nullptr;
    QPushButton* m_paperCancel = nullptr;
};
