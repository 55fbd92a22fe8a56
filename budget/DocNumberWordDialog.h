#pragma once
// Dialog 920 "注册文号字": the document number words of the year file,
// edited in place in its list. Enter edits the selected word rather than
// closing; the dialog closes with Escape or its close box.
#include "ui/CLxDlg.h"

class CDaoDatabase;
class DocNumberWordList;

class DocNumberWordDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int { IDD = 920, IDC_LIST = 1000 };

    // mayEdit: the operator holds the budget module's right to register words.
    DocNumberWordDialog(bool mayEdit, CDaoDatabase* db, QWidget* parent = nullptr);
    ~DocNumberWordDialog() override;

    bool OnInitDialog() override;
    // Enter: edits the selected word; the dialog stays open.
    bool ValidateOK() override;

    DocNumberWordList* List() const { return m_list; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    DocNumberWordList* m_list;
};
