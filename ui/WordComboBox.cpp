/*
 * Offers a field's stored words in an editable combo box and writes additions and deletions back
 * as parameter rows. Init must run first: it sets the two keys and the database that SaveWord and
 * DeleteWord use. Without a database the words live in the box only.
 */
#include "ui/WordComboBox.h"

#include "core/LX_Dbset.h"
#include "core/ParamRec.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/SqlQuote.h"
#include "resources/Resource.h"
#include "ui/FillMonthCombo.h"

#include <QContextMenuEvent>
#include <QLineEdit>

#include <exception>

WordComboBox::WordComboBox(QWidget* parent)
    : QComboBox(parent)
{
}

WordComboBox::~WordComboBox() = default;

void WordComboBox::Init(int key1, int key2, CDaoDatabase* db, const QString& text)
{
    m_key1 = key1;
    m_key2 = key2;
    m_db = db;
    m_initText = text;
    SetExtendedUI(this);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Right clicks on the text part reach the box's own menu.
    lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
    clear();
    if (!m_db) {
        return;
    }
    // The second key is kept as text, so it is converted here the same way as when saving and
    // deleting.
    addItems(ParamRec().ValuesByName(kParamCode, m_key1, QString::number(m_key2), m_db));
}

void WordComboBox::SaveWord()
{
    const QString word = currentText();
    // An empty text is no word; a word beginning with the text makes it needless.
    if (word.isEmpty() || findText(word, Qt::MatchStartsWith) >= 0) {
        return;
    }
    addItem(word);
    setCurrentIndex(count() - 1);
    if (m_db) {
        ParamRec row;
        row.Set(kParamCode, m_key1, QString::number(m_key2), word);
        row.Insert(row, m_db, dbFailOnError);
    }
}

void WordComboBox::DeleteWord()
{
    const QString word = currentText();
    // Compares the whole text without regard to case, unlike the prefix match when saving.
    const int index = findText(word, Qt::MatchFixedString);
    if (index < 0) {
        return;
    }
    removeItem(index);
    if (m_db) {
        ParamRec().DeleteValue(kParamCode, m_key1, QString::number(m_key2), word, m_db);
    }
}

void WordComboBox::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    fw::MenuPtr resource = fw::Menu::Load(IDR_WORD_COMBO);
    fw::MenuPtr popup = resource ? resource->GetSubMenu(0) : nullptr;
    // A menu resource that cannot be loaded, or has no submenu, simply shows no menu.
    if (!popup) {
        return;
    }
    fw::PopupMenuRequest request;
    request.pos = event->globalPos();
    for (const fw::MenuItem& item : popup->Items()) {
        request.items.append(fw::PopupMenuItem{item.id, item.text, true, false});
    }
    // Errors of the engine are reported here, so that none passes out of the event handler into
    // Qt.
    try {
        switch (fw::TrackPopupMenu(request)) {
        case ID_SAVE_WORD: SaveWord(); break;
        case ID_DELETE_WORD: DeleteWord(); break;
        default: break;
        }
    } catch (const std::exception& error) {
        fw::ReportException(error);
    }
}
