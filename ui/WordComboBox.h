#pragma once
// A combo box that remembers the words often typed into one field: its
// context menu saves the current text as a word or deletes it. The words of
// a field are rows of SysCsTab in the data file: Cs 9007, CsN the first key,
// CsNa the second key as decimal text, CsVal one word.
#include "core/ParamCodes.h"

#include <QComboBox>

class CDaoDatabase;

class WordComboBox : public QComboBox {
    Q_OBJECT
public:
    static constexpr int kParamCode = ParamCode::WordLists;

    explicit WordComboBox(QWidget* parent = nullptr);
    ~WordComboBox() override;

    // Called by the owner once the control is set up: an editable box with
    // the extended interface, filled with the key's words in the order the
    // data file returns them. Engine errors reach the caller.
    void Init(int key1, int key2, CDaoDatabase* db, const QString& text);
    const QString& InitText() const { return m_initText; }

    // The context-menu commands: save the current text as a word (unless a
    // word already begins with it), delete the word equal to it. The list
    // changes first; a failing statement then throws the engine's error.
    void SaveWord();
    void DeleteWord();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QString m_initText;
    int m_key1 = 0;
    int m_key2 = 0;
    CDaoDatabase* m_db = nullptr;
};
