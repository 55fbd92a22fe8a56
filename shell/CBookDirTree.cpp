#include "shell/CBookDirTree.h"

#include "core/PathHelpers.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Guard.h"
#include "platform/fw/Menu.h"
#include "resources/Resource.h"
#include "shell/LoginDialog.h"
#include "ui/WaitPopup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <sys/stat.h>

namespace {

const QRegularExpression& YearItemPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4}) 年$"));
    return pattern;
}

QTreeWidgetItem* NextSibling(QTreeWidgetItem* item)
{
    QTreeWidgetItem* parent = item->parent();
    QTreeWidget* tree = item->treeWidget();
    if (parent) {
        const int index = parent->indexOfChild(item);
        return index + 1 < parent->childCount() ? parent->child(index + 1) : nullptr;
    }
    const int index = tree->indexOfTopLevelItem(item);
    return index + 1 < tree->topLevelItemCount() ? tree->topLevelItem(index + 1) : nullptr;
}

QString JoinPath(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

} // namespace

CBookDirTree::CBookDirTree(LoginDialog* owner, QWidget* parent)
    : CLxTreeCtrl(parent)
    , m_owner(owner)
{
    MapCommand(ID_TREE_REFRESH, [this] { OnRefresh(); });
    MapCommand(fw::ID_EDIT_FIND, [this] {
        if (m_owner) {
            m_owner->OnSearch();
        }
    });
    fw::ConnectControl(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { OnItemExpanded(item, true); });
    fw::ConnectControl(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) { OnItemExpanded(item, false); });
}

CBookDirTree::~CBookDirTree() = default;

QString CBookDirTree::YearItemText(const QString& year)
{
    return year + QStringLiteral(" 年");
}

bool CBookDirTree::IsYearItemText(const QString& text)
{
    return YearItemPattern().match(text).hasMatch();
}

void CBookDirTree::GetIconIds(QList<int>& firstIds, QList<int>& secondIds) const
{
    firstIds = {IDI_DATA_ROOT, IDI_FOLDER, IDI_FOLDER_OPEN, IDI_YEAR_FILE};
    secondIds = firstIds;
}

void CBookDirTree::PrepareContextMenu(fw::Menu& popup)
{
    const int cut = popup.FindCommand(fw::ID_EDIT_CUT);
    popup.InsertMenu(cut, ID_TREE_REFRESH, QStringLiteral("刷新"));
    popup.InsertMenu(cut < 0 ? -1 : cut + 1, fw::ID_EDIT_FIND, QStringLiteral("搜索 ..."));
    popup.RemoveCommand(fw::ID_EDIT_CUT);
    popup.RemoveCommand(fw::ID_EDIT_COPY);
    popup.RemoveCommand(fw::ID_EDIT_PASTE);
    popup.RemoveCommand(ID_ITEM_MODIFY);
}

bool CBookDirTree::AllowCommand(int id) const
{
    if (!m_owner) {
        return false;
    }
    QString path;
    switch (id) {
    case ID_ITEM_OPEN:
    case ID_ITEM_DELETE:
        return GetSelectedFile(path);
    case fw::ID_EDIT_COPY:
    case fw::ID_EDIT_CUT:
    case fw::ID_EDIT_PASTE:
        return false;
    case ID_ITEM_NEW:
        return m_owner->CanMakeYearFiles();
    default:
        return true;
    }
}

void CBookDirTree::OnDelete()
{
    if (m_owner) {
        m_owner->DeleteYearFile();
    }
}

void CBookDirTree::OnNew()
{
    if (m_owner) {
        m_owner->OnNewYearFile();
    }
}

void CBookDirTree::Refresh()
{
    // While the dialog is being set up nothing is on the screen to wait for,
    // and the notice would let other events in before the dialog exists.
    std::optional<WaitPopup> wait;
    if (!m_owner || m_owner->IsInitialised()) {
        wait.emplace();
    }
    QStringList expanded;
    if (QTreeWidgetItem* root = topLevelItem(0)) {
        for (int i = 0; i < root->childCount(); ++i) {
            if (root->child(i)->isExpanded()) {
                expanded.append(root->child(i)->text(0));
            }
        }
    }
    clear();
    if (FirstImages().isEmpty()) {
        BuildImageLists();
    }
    QTreeWidgetItem* root = InsertItem(m_rootText, nullptr, ImageRoot);
    bool hasFiles = false;
    FillFolder(m_rootText, root, hasFiles);
    root->setExpanded(true);
    for (int i = 0; i < root->childCount(); ++i) {
        QTreeWidgetItem* child = root->child(i);
        if (expanded.contains(child->text(0))) {
            child->setExpanded(true);
        }
    }
    SelectPath();
}

void CBookDirTree::FillFolder(const QString& folder, QTreeWidgetItem* parent, bool& hasFiles)
{
    QSet<QString> visited;
    FillFolder(folder, parent, hasFiles, visited);
}

void CBookDirTree::FillFolder(const QString& folder, QTreeWidgetItem* parent, bool& hasFiles,
                              QSet<QString>& visited)
{
    hasFiles = false;
    // A link back up the tree would never end. A folder is known by its
    // device and node: one look at it, however deep it lies.
    struct stat self = {};
    if (::stat(QFile::encodeName(folder).constData(), &self) != 0 || !S_ISDIR(self.st_mode)) {
        return;
    }
    const QString identity = QString::number(quint64(self.st_dev)) + QLatin1Char(':') + QString::number(quint64(self.st_ino));
    if (visited.contains(identity)) {
        return;
    }
    visited.insert(identity);

    static const QRegularExpression fourDigits(QStringLiteral("^\\d{4}$"));
    QStringList years;
    QList<QFileInfo> folders;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            folders.append(entry);
        } else if (IsDataFileExtension(entry.suffix(), m_extension) &&
                   fourDigits.match(entry.completeBaseName()).hasMatch() && !years.contains(entry.completeBaseName())) {
            years.append(entry.completeBaseName());
        }
    }
    std::sort(years.begin(), years.end());
    std::sort(folders.begin(), folders.end(),
              [](const QFileInfo& a, const QFileInfo& b) { return a.fileName() < b.fileName(); });
    for (const QString& year : years) {
        InsertItem(YearItemText(year), parent, ImageYearFile);
        hasFiles = true;
    }
    for (const QFileInfo& sub : folders) {
        QTreeWidgetItem* item = InsertItem(sub.fileName(), parent, ImageFolder);
        bool childHas = false;
        FillFolder(sub.filePath(), item, childHas, visited);
        if (!childHas) {
            delete item;
        } else {
            hasFiles = true;
        }
    }
}

void CBookDirTree::GetSelectedPath(QString& path) const
{
    QStringList texts;
    GetItemPath(texts);
    path.clear();
    if (texts.isEmpty()) {
        return;
    }
    const QRegularExpressionMatch year = YearItemPattern().match(texts.last());
    const bool yearFile = texts.size() > 1 && year.hasMatch();
    if (yearFile) {
        texts.removeLast();
    }
    path = texts.first();
    for (qsizetype i = 1; i < texts.size(); ++i) {
        path = JoinPath(path, texts[i]);
    }
    if (yearFile) {
        path = DataFileInFolder(path, year.captured(1), m_extension);
    }
}

bool CBookDirTree::GetSelectedFile(QString& path) const
{
    GetSelectedPath(path);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

void CBookDirTree::SelectPath()
{
    QTreeWidgetItem* item = topLevelItem(0);
    for (qsizetype i = 0; i < m_pathArray.size() && item; ++i) {
        QTreeWidgetItem* match = nullptr;
        for (QTreeWidgetItem* it = item; it; it = NextSibling(it)) {
            if (it->text(0) == m_pathArray[i]) {
                match = it;
                break;
            }
        }
        if (!match) {
            return;
        }
        if (i + 1 == m_pathArray.size()) {
            SelectItem(match);
            scrollToItem(match);
            return;
        }
        item = match->childCount() > 0 ? match->child(0) : nullptr;
    }
}

void CBookDirTree::OnItemExpanded(QTreeWidgetItem* item, bool expanded)
{
    if (!item || !item->parent()) {
        return;
    }
    item->setIcon(0, FirstImages().value(expanded ? ImageOpenFolder : ImageFolder));
}

void CBookDirTree::OnRefresh()
{
    GetItemPath(m_pathArray);
    Refresh();
    setFocus();
}
