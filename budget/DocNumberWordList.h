#pragma once
// The list of dialog 920: the document number words of the year file, one
// column "文号字", edited in place. New, modify and delete need right 01 of
// the budget module; the clipboard commands are not offered.
#include "ui/CLxListCtrl.h"

#include <QString>

class CDaoDatabase;
class QComboBox;
class QLineEdit;

class DocNumberWordList : public CLxListCtrl {
    Q_OBJECT
public:
    // mayEdit: the operator holds the right to register words.
    DocNumberWordList(bool mayEdit, CDaoDatabase* db, QWidget* parent = nullptr);
    ~DocNumberWordList() override;

    void InitColumns();
    // The stored words again; an edit in progress is dropped.
    void Reload();

    void PrepareContextMenu(fw::Menu& popup) override;
    bool AllowCommand(int id) const override;
    // A new empty row with its editor open.
    void OnNew() override;
    // The editor on the first selected word.
    void OnModify() override;
    void OnDelete() override;
    void CopyItems(bool cut) override;

    // The word typed into an item's editor; cancelled when it was left with Escape.
    void OnEndLabelEdit(int item, const QString& text, bool cancelled);

    QLineEdit* Editor() const { return m_editor; }
    bool IsAdding() const { return m_adding; }

private:
    void BeginEdit(int item);
    void FinishEdit(bool keep);

    bool m_mayEdit;
    CDaoDatabase* m_pDatabase;
    bool m_adding = false;
    QLineEdit* m_editor = nullptr;
    int m_editItem = -1;
};

// Empties the box and adds every word in word order; returns their number.
int FillNumberWordCombo(QComboBox* box, CDaoDatabase* db);
