/*
 * Builds lists of key and command pairs, from an accelerator resource or from the key text in menu
 * captions, and looks up key presses in them. Text passes through Qt's portable key parser before
 * it is stored. Lookup runs in insertion order, so the earlier of two entries for one key wins.
 */
#include "platform/fw/AccelTable.h"

#include "platform/fw/Menu.h"
#include "platform/fw/Resources.h"

#include <QKeyEvent>

namespace fw {

AccelTable AccelTable::Load(int resourceId)
{
    return LoadAcceleratorResource(resourceId);
}

AccelTable AccelTable::ShownIn(const Menu& menu)
{
    AccelTable table;
    for (const MenuItem& item : menu.Items()) {
        if (item.popup) {
            table.m_entries += ShownIn(*item.popup).m_entries;
        } else if (item.id != 0) {
            // Without a tab in the caption the section is empty, and the item adds nothing.
            const QString key = item.text.section(QLatin1Char('\t'), 1);
            if (!key.isEmpty()) {
                table.Add(key, item.id);
            }
        }
    }
    return table;
}

void AccelTable::Add(const QString& key, int id)
{
    const QKeySequence seq = QKeySequence::fromString(key, QKeySequence::PortableText);
    if (!seq.isEmpty()) {
        Add(seq[0], id);
    }
}

void AccelTable::Add(QKeyCombination key, int id)
{
    m_entries.append(Entry{key, id});
}

int AccelTable::Translate(const QKeyEvent& event) const
{
    // Qt marks keypad keys with a modifier of their own; dropping it lets keypad 1 match an entry
    // for 1.
    const Qt::KeyboardModifiers mods = event.modifiers()
        & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    int key = event.key();
    // Enter on the keypad is the same key as Return.
    if (key == Qt::Key_Enter) {
        key = Qt::Key_Return;
    }
    for (const Entry& e : m_entries) {
        int entryKey = e.key.key();
        if (entryKey == Qt::Key_Enter) {
            entryKey = Qt::Key_Return;
        }
        if (entryKey == key && e.key.keyboardModifiers() == mods) {
            return e.id;
        }
    }
    return 0;
}

} // namespace fw
