#pragma once
// Accelerator tables: keys that send commands, kept by resource number.
#include <QKeySequence>
#include <QList>

class QKeyEvent;

namespace fw {

class Menu;

class AccelTable {
public:
    struct Entry {
        QKeyCombination key;
        int id = 0;
    };

    // A copy of the table resource; empty when there is none.
    static AccelTable Load(int resourceId);
    // The keys the menu's items show after their captions ("保存(&S)\tCtrl+S"),
    // each with its item's command; popups included.
    static AccelTable ShownIn(const Menu& menu);

    // key in Qt's portable text, such as "Ctrl+N", "Alt+1", "F12".
    void Add(const QString& key, int id);
    void Add(QKeyCombination key, int id);
    // The command of the key press, 0 when the table has none.
    int Translate(const QKeyEvent& event) const;
    bool IsEmpty() const { return m_entries.isEmpty(); }
    const QList<Entry>& Entries() const { return m_entries; }

private:
    QList<Entry> m_entries;
};

} // namespace fw
