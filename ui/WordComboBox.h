#pragma once
// A combo box that remembers the words often typed into one field: its
// context menu saves the current text as a word or deletes it. The words of
// a field are kept per key (two integers) in the data file by a WordStore.
#include <QComboBox>

// Where the words of a field live: rows of SysCsTab with Cs 9007, CsN the
// first key, CsNa the second key as decimal text and CsVal the word. The
// store passes the word to its statements as a value, never as SQL text.
class WordStore {
public:
    static constexpr int kParamCode = 9007;

    virtual ~WordStore();
    // The words of the key in the order the data file returns them.
    virtual QStringList LoadWords(int key1, int key2) = 0;
    virtual void InsertWord(int key1, int key2, const QString& word) = 0;
    // Deletes every row of the key holding the word (texts compared as the
    // data file compares them, without regard to case).
    virtual void DeleteWord(int key1, int key2, const QString& word) = 0;
};

class WordComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit WordComboBox(QWidget* parent = nullptr);
    ~WordComboBox() override;

    // Called by the owner once the control is set up: an editable box with
    // the extended interface, filled with the key's words.
    void Init(int key1, int key2, WordStore* store, const QString& text);
    const QString& InitText() const { return m_initText; }

    // The context-menu commands: save the current text as a word (unless a
    // word already begins with it), delete the word equal to it.
    void SaveWord();
    void DeleteWord();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QString m_initText;
    int m_key1 = 0;
    int m_key2 = 0;
    WordStore* m_store = nullptr;
};
