/*
 * Asks for a search text and keeps a history of such texts per list name in the current user's
 * registry. OnInitDialog fills the box from the history and then shows m_searchText through
 * DoDataExchange. ValidateOK works on m_searchText, not on the box's own text, and adds a new text
 * to the history.
 */
#include "ui/ListFindDialog.h"

#include "core/CRegistryKey.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

const QString kDefaultListName = QStringLiteral("Quorel列表框");

} // namespace

ListFindDialog::ListFindDialog(int searchColumn, const QString& listName, QWidget* parent)
    : CLxDlg(IDD_LIST_FIND, parent)
    , m_searchColumn(searchColumn)
    , m_listName(listName.isEmpty() ? kDefaultListName : listName)
{
    setWindowTitle(QStringLiteral("在列表框中查找"));

    auto* label = new QLabel(QStringLiteral("查找目标"), this);
    m_combo = new QComboBox(this);
    m_combo->setEditable(true);
    // Typed text must not become an item, or ValidateOK would find it in the box and not store it.
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->setMinimumWidth(220);
    m_combo->installEventFilter(this);
    fw::SetControlId(m_combo, IDC_FIND_TEXT);
    label->setBuddy(m_combo);

    QPushButton* ok = MakeButton(fw::IDOK, QStringLiteral("确认(&S)"));

    m_note = new QLabel(this);
    fw::SetControlId(m_note, IDC_FIND_NOTE);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_combo, 0, 1);
    grid->addWidget(ok, 0, 2);
    grid->addWidget(m_note, 1, 0, 1, 3);
}

ListFindDialog::~ListFindDialog() = default;

bool ListFindDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    m_note->setText(QStringLiteral("注：在第 %1 栏中查找").arg(m_searchColumn + 1));
    // Comes before UpdateData because filling an empty box selects its first item, which would
    // otherwise replace the text given to SetSearchText.
    m_combo->addItems(LoadHistory(m_listName));
    UpdateData(false);
    m_combo->setFocus();
    return true;
}

void ListFindDialog::DoDataExchange(bool save)
{
    DDX_Text(save, IDC_FIND_TEXT, m_searchText);
}

bool ListFindDialog::ValidateOK()
{
    if (m_searchText.isEmpty()) {
        return false;
    }
    // MatchFixedString compares whole texts without regard to case: with "abc" listed, "ABC" is
    // not stored again.
    if (m_combo->findText(m_searchText, Qt::MatchFixedString) < 0) {
        SaveHistory(m_listName, m_searchText);
    }
    return true;
}

bool ListFindDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The list drops with the down-arrow key.
    if (watched == m_combo && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Plain Down is taken from the combo box, which would step to the next item; Alt+Down is
        // left to it, and so is the key when the list is empty.
        if (key->key() == Qt::Key_Down && !(key->modifiers() & Qt::AltModifier) && m_combo->count() > 0) {
            m_combo->showPopup();
            return true;
        }
    }
    return CLxDlg::eventFilter(watched, event);
}

QString ListFindDialog::HistoryKey(const QString& listName)
{
    return QStringLiteral("Software\\VaReder\\LxListCtrl\\") + listName;
}

QStringList ListFindDialog::LoadHistory(const QString& listName)
{
    QStringList values;
    QStringList names;
    CRegistryKey key;
    if (key.OpenKey(RegistryRoot::CurrentUser, HistoryKey(listName)) == RegistryStatus::Success) {
        key.EnumValues(values, names, QString());
    }
    return values;
}

void ListFindDialog::SaveHistory(const QString& listName, const QString& text)
{
    QStringList history = LoadHistory(listName);
    history.append(text);
    const QString path = HistoryKey(listName);
    // Values are named from "1": two stored texts and a new one are written as "1", "2" and "3".
    // The first failed write ends the loop and leaves the earlier ones written.
    for (int i = 0; i < history.size() && i < kHistoryLimit; ++i) {
        CRegistryKey key;
        if (!key.WriteString(RegistryRoot::CurrentUser, path, QString::number(i + 1), history[i])) {
            break;
        }
    }
}
