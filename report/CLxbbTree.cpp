/*
 * Shows the report catalogue of a year file as a tree, with reports below one root and sub-tables
 * nested below them, and runs menu commands on the selected item. Labels carry the keys: from
 * "(12)name" the code reads back a report number or one level of a sub-table number. After
 * renaming, deleting, pasting or creating sub-tables, the wanted selection goes into sKeyPath and
 * Fill rebuilds the tree, selecting that path or a near neighbour. Database supplies the open
 * database and can return null, which callers have to expect.
 */
#include "report/CLxbbTree.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/PathHelpers.h"
#include "core/SortOrder.h"
#include "core/SystemHelpers.h"
#include "platform/fw/App.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Guard.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/JetValue.h"
#include "platform/jet/SqlQuote.h"
#include "report/CBbDataType.h"
#include "report/CLxbbData.h"
#include "report/CLxbbDataDatabase.h"
#include "report/CLxbbDoc.h"
#include "report/ReportCatalog.h"
#include "report/ReportCatalogEntry.h"
#include "report/ReportExchangeDialog.h"
#include "report/ReportOpenPasswordDialog.h"
#include "report/ReportSaveDialog.h"
#include "resources/Resource.h"
#include "shell/CLxTemplateBox.h"
#include "shell/MainFrameState.h"
#include "ui/ClipboardRows.h"
#include "ui/UserMessageBox.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace {

// Icons of the root and of a sub-table; masters show the folder icons.
constexpr int kIconRoot = 304;
constexpr int kIconSubTable = IDI_REPORT_TABLE;

// The catalogue's sub-table numbers are at most 15 characters.
constexpr int kSubNoLength = 15;

QString RootLabel()
{
    return QStringLiteral("我的报表");
}

// The number at the start of a label "(12)name"; -1 when there is none.
int LabelNumber(const QString& label)
{
    int value = 0;
    int digits = 0;
    // Starts behind the bracket: "(12)name" gives 1, then 12, and stops at the closing bracket.
    // "()name" has no digit and ends as -1.
    for (int i = 1; i < label.size() && label[i].isDigit(); ++i, ++digits) {
        value = value * 10 + label[i].digitValue();
    }
    return label.startsWith(QLatin1Char('(')) && digits > 0 ? value : -1;
}

// A pasted key element: a report number, or one level of a sub-table number.
bool IsKeyElement(const QString& text)
{
    // Nine digits at most keep a later toInt in range, 999999999 being below the int limit of
    // 2147483647.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    return digits.match(text).hasMatch();
}

} // namespace

CLxbbTree::CLxbbTree(const CBbDataType& module, QWidget* parent)
    : CLxTreeCtrl(parent)
    , m_module(module)
{
    setObjectName(QStringLiteral("CLxbbTree"));
    setRootIsDecorated(true);
    setMouseTracking(true);   // hot tracking
    MapTreeCommands();
    fw::ConnectControl(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { OnItemExpansion(item, true); });
    fw::ConnectControl(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) { OnItemExpansion(item, false); });
}

CLxbbTree::~CLxbbTree() = default;

// The numbers passed on are the kinds that CreateSubTables uses as an index (0 month, 1 quarter, 2
// unit) and the modes of OnExchangeReports (0 export, 1 load).
void CLxbbTree::MapTreeCommands()
{
    MapCommand(ID_MONTH_SUBTABLES, [this] { CreateSubTables(0); });
    MapCommand(ID_QUARTER_SUBTABLES, [this] { CreateSubTables(1); });
    MapCommand(ID_UNIT_SUBTABLES, [this] { CreateSubTables(2); });
    MapCommand(ID_PASTE_STRUCTURE, [this] { OnPasteStructure(); });
    MapCommand(ID_TREE_REFRESH, [this] { OnRefresh(); });
    MapCommand(ID_EXPORT_REPORTS, [this] { OnExchangeReports(0); });
    MapCommand(ID_LOAD_REPORTS, [this] { OnExchangeReports(1); });
    MapCommand(ID_OPEN_REPORT_FILE, [this] {
        if (IsCommandEnabled(ID_OPEN_REPORT_FILE)) {
            CBbDataType::OpenReportFileDialog();
        }
    });
    MapCommand(ID_RENAME_MODULE, [this] {
        // m_templateBox is null when the tree was created under another kind of parent, and the
        // command then does nothing.
        if (IsCommandEnabled(ID_RENAME_MODULE) && m_templateBox) {
            m_templateBox->OnRenameModule();
        }
    });
    MapCommand(ID_VIEW_TEMPLATE_BOX, [this] {
        if (IsCommandEnabled(ID_VIEW_TEMPLATE_BOX)) {
            ShowTemplateBox(!IsTemplateBoxVisible());
        }
    });
}

// Must run before the tree shows anything, as it sets the database and calls Init. A null db is
// allowed: Database then takes the module's year database.
bool CLxbbTree::Create(QWidget* parent, CDaoDatabase* db)
{
    m_db = db;
    // Made for the template box, the tree renames its tab there.
    m_templateBox = qobject_cast<CLxTemplateBox*>(parent);
    setParent(parent);
    Init();
    setProperty("controlId", 2003);
    show();
    return true;
}

// The database given to Create comes before the module's year database. One that is not open
// counts as none, and the module's is not tried in its place.
CDaoDatabase* CLxbbTree::Database() const
{
    CDaoDatabase* db = m_db ? m_db : m_module.YearDatabase();
    return db && db->IsOpen() ? db : nullptr;
}

// ---- filling ----------------------------------------------------------------------------

QString CLxbbTree::MakeReportKeyPath(int number, const QString& subNo)
{
    // A negative number means no report; the empty path makes SelectStoredPath choose the first
    // one. Otherwise 12 with "3\1" gives "12\3\1".
    if (number < 0) {
        return QString();
    }
    return subNo.isEmpty() ? QString::number(number) : QString::number(number) + QLatin1Char('\\') + subNo;
}

void CLxbbTree::ParseReportKeyPath(const QString& keyPath, int& number, QString& subNo)
{
    ParseReportKey(keyPath, number, subNo);
}

// Rebuilds the whole tree from the catalogue, so item pointers taken earlier are invalid
// afterwards. The root is inserted even without a database, and sKeyPath decides what is selected
// at the end.
void CLxbbTree::Fill()
{
    setEnabled(false);
    clear();
    ReadClipboardSettings();
    CDaoDatabase* db = Database();
    QTreeWidgetItem* root = InsertItem(RootLabel(), nullptr, ImageRoot);
    if (db) {
        try {
            // One reading of the catalogue: a year file holds hundreds of
            // reports with their sub-tables, and a query per item made the
            // fill as slow as its item count.
            QList<ReportCatalogEntry> rows;
            // The order by number matters beyond looks: SelectStoredPath walks siblings on the
            // assumption that their numbers rise.
            ReportCatalogEntry::LoadList(Condition(), SortOrder::By(QStringLiteral("nNo")), rows, db);
            QList<ReportCatalogEntry> masters;
            QHash<int, QList<ReportCatalogEntry>> subTables;
            for (const ReportCatalogEntry& row : rows) {
                // An empty sub-table number marks the report itself. The other rows are grouped by
                // report number, and a group whose report has no row of its own never reaches the
                // tree.
                if (row.sSubNo.isEmpty()) {
                    masters.append(row);
                } else {
                    subTables[row.nNo].append(row);
                }
            }
            for (const ReportCatalogEntry& master : masters) {
                QTreeWidgetItem* item = InsertItem(QStringLiteral("(%1)%2").arg(master.nNo).arg(master.sNa), root, ImageMaster);
                InsertSubTables(subTables.value(master.nNo), QString(), item);
            }
        } catch (const CDaoException& e) {
            // A year file without the report tables shows the empty root.
            Q_UNUSED(e);
        }
    }
    // Also runs after a failed reading, when only the root can be selected.
    SelectStoredPath();
    setEnabled(true);
    setFocus();
}

// Inserts the direct children of prefix and calls itself for each of them with the full list of
// the report's rows. The recursion ends where no row lies below the prefix. A row whose parent
// level is absent, such as "3\1" without "3", is not shown.
void CLxbbTree::InsertSubTables(const QList<ReportCatalogEntry>& rows, const QString& prefix, QTreeWidgetItem* parent)
{
    // The children of prefix are the numbers one level below it ("3" under
    // the report, "3\1" under "3"), in the numeric order of their last level.
    const qsizetype cut = prefix.isEmpty() ? 0 : prefix.size() + 1;
    // The pointers refer to elements of rows, which the caller keeps alive and unchanged during
    // the whole recursion.
    QList<std::pair<double, const ReportCatalogEntry*>> children;
    for (const ReportCatalogEntry& row : rows) {
        const QString& subNo = row.sSubNo;
        // With prefix "3", "3\1" passes, while "31" fails because a backslash must follow the
        // prefix.
        const bool below = prefix.isEmpty()
                               ? true
                               : subNo.size() > prefix.size() && subNo.startsWith(prefix, Qt::CaseInsensitive)
                                     && subNo.at(prefix.size()) == QLatin1Char('\\');
        // No further backslash may follow the cut. For prefix "3" the cut is 2: "3\1" is a direct
        // child, "3\1\2" is left for the call with prefix "3\1".
        if (below && subNo.indexOf(QLatin1Char('\\'), cut) < 0) {
            // The last level is compared as a number, which puts "10" after "9"; as text it would
            // come before.
            children.append({VbaVal(subNo.mid(cut, kSubNoLength).toStdString()), &row});
        }
    }
    std::stable_sort(children.begin(), children.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [value, child] : children) {
        Q_UNUSED(value);
        // The label shows the last level only, so "3\1" appears as "(1)name" under "(3)name".
        // GetItemPath joins the levels again by walking up.
        QTreeWidgetItem* item
            = InsertItem(QStringLiteral("(%1)%2").arg(child->sSubNo.mid(cut), child->sNa), parent, ImageSubTable);
        InsertSubTables(rows, child->sSubNo, item);
    }
}

// Selects the item sKeyPath names or, if it is gone, the next higher sibling, else the last one.
// With reports 4 and 7, a stored "5" selects 7 and a stored "9" also selects 7. An empty path
// selects the first report, or the root when there is none.
void CLxbbTree::SelectStoredPath()
{
    QTreeWidgetItem* root = topLevelItem(0);
    if (!root) {
        return;
    }
    root->setExpanded(true);
    const QStringList elements = sKeyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (elements.isEmpty()) {
        SelectItem(root->childCount() > 0 ? root->child(0) : root);
        return;
    }
    QTreeWidgetItem* parent = root;
    for (qsizetype level = 0; level < elements.size(); ++level) {
        const int wanted = elements[level].toInt();
        const bool last = level + 1 == elements.size();
        QTreeWidgetItem* chosen = nullptr;
        for (int i = 0; i < parent->childCount(); ++i) {
            QTreeWidgetItem* sibling = parent->child(i);
            const int number = LabelNumber(sibling->text(0));
            if (number < wanted) {
                chosen = sibling;   // the last sibling, unless a later one fits
                continue;
            }
            chosen = sibling;
            // An exact match before the last level leads one level down. If it has no children the
            // rest of the path no longer exists, and the search ends on this item.
            if (number == wanted && !last) {
                if (sibling->childCount() == 0) {
                    SelectItem(sibling);
                    return;
                }
                sibling->setExpanded(true);
                parent = sibling;
                // Cleared so that the test after the loop goes on with the next level instead of
                // selecting the item just opened.
                chosen = nullptr;
            }
            break;
        }
        // Reached with a choice at the last level or where the path broke off; with no children at
        // all the parent is selected.
        if (chosen || parent->childCount() == 0 || last) {
            SelectItem(chosen ? chosen : parent);
            return;
        }
    }
}

// Collects the key levels from the labels, outermost first, and returns how many there are: 0 for
// the root, 1 for a report, 2 or more for a sub-table. Without an item it takes the selection, and
// with none selected it returns -1. For "(1)a" under "(3)b" under "(12)c" the path is 12, 3, 1.
int CLxbbTree::GetItemPath(QStringList& path, const QTreeWidgetItem* item) const
{
    path.clear();
    if (!item) {
        item = GetSelectedItem();
    }
    if (!item) {
        return -1;
    }
    // The loop ends at the root, which has no parent, so its unnumbered label is never parsed.
    for (; item && item->parent(); item = item->parent()) {
        const QString label = item->text(0);
        const qsizetype close = label.indexOf(QLatin1Char(')'));
        if (close < 0) {
            path.clear();
            return -1;
        }
        // The first closing bracket ends the key, so brackets inside the name do no harm:
        // "(12)a(b)" gives 12.
        path.prepend(label.mid(1, close - 1));
    }
    return int(path.size());
}

// Splits the selected path into report number and sub-table number: 12, 3, 1 becomes 12 and "3\1".
// False for the root or no selection, with both arguments left as they were.
bool CLxbbTree::GetSelectedKey(int& number, QString& subNo) const
{
    QStringList path;
    if (GetItemPath(path) < 1) {
        return false;
    }
    number = path.takeFirst().toInt();
    subNo = path.join(QLatin1Char('\\'));
    return true;
}

void CLxbbTree::OnItemExpansion(QTreeWidgetItem* item, bool expanded)
{
    // Only items directly below the root swap between the closed and the open folder; sub-tables
    // keep their icon.
    if (item && item->parent() && !item->parent()->parent() && item->text(0).startsWith(QLatin1Char('('))) {
        const int image = expanded ? ImageMasterOpen : ImageMaster;
        item->setIcon(0, FirstImages().value(image));
    }
}

// ---- commands ---------------------------------------------------------------------------

int CLxbbTree::GetClipboardFormat() const
{
    return ClipboardFormat;
}

// Empty when no database is open.
QString CLxbbTree::GetDataFilePath() const
{
    CDaoDatabase* db = Database();
    return db ? db->GetName() : QString();
}

void CLxbbTree::GetIconIds(QList<int>& firstIds, QList<int>&) const
{
    firstIds = {kIconRoot, IDI_FOLDER, IDI_FOLDER_OPEN, kIconSubTable};
}

// Decides whether the unit sub-table command is offered in the menu, and is asked again before
// CreateSubTables acts on it.
bool CLxbbTree::HasUnits() const
{
    return FileKeepsUnits(Database());
}

void CLxbbTree::PrepareContextMenu(fw::Menu& popup)
{
    // The cut command only marks the place where the tree's own commands go. It is removed after
    // they are in, and positions are looked up anew rather than carried over that removal.
    int pos = popup.FindCommand(fw::ID_EDIT_CUT);
    popup.InsertMenu(pos++, ID_MONTH_SUBTABLES, QStringLiteral("产生当前报表的月子表"));
    popup.InsertMenu(pos++, ID_QUARTER_SUBTABLES, QStringLiteral("产生当前报表的季子表"));
    if (HasUnits()) {
        popup.InsertMenu(pos++, ID_UNIT_SUBTABLES, QStringLiteral("产生当前报表的单位子表"));
    }
    popup.InsertSeparator(pos++);
    popup.InsertMenu(pos++, ID_RENAME_MODULE, QStringLiteral("修改模块标签标题 ..."));
    popup.InsertSeparator(pos++);
    popup.InsertMenu(pos++, ID_OPEN_REPORT_FILE, QStringLiteral("用文件对话框打开 ..."));
    popup.InsertSeparator(pos++);
    popup.InsertMenu(pos++, ID_VIEW_TEMPLATE_BOX, QStringLiteral("关闭文档模板框(&X)"));
    popup.InsertSeparator(pos++);
    popup.InsertMenu(popup.FindCommand(fw::ID_EDIT_PASTE), ID_PASTE_STRUCTURE, QStringLiteral("粘贴子表结构 ..."));
    popup.RemoveCommand(fw::ID_EDIT_CUT);
    pos = popup.FindCommand(fw::ID_HELP);
    popup.InsertMenu(pos++, ID_TREE_REFRESH, QStringLiteral("刷新"));
    popup.InsertSeparator(pos++);
    popup.InsertMenu(pos++, ID_EXPORT_REPORTS, QStringLiteral("导出报表 ..."));
    popup.InsertMenu(pos++, ID_LOAD_REPORTS, QStringLiteral("载入报表 ..."));
    popup.InsertSeparator(pos++);
}

// Tells whether a command may run on the present selection. Refresh, calculator and help need
// nothing; the rest are refused to the administrator operator before the selection is looked at.
bool CLxbbTree::AllowCommand(int id) const
{
    if (id == ID_CALCULATOR || id == ID_TREE_REFRESH || id == fw::ID_HELP) {
        return true;
    }
    if (m_module.IsAdministratorOperator()) {
        return false;
    }
    QStringList path;
    const int depth = GetItemPath(path);
    switch (id) {
    case ID_MONTH_SUBTABLES:
    case ID_QUARTER_SUBTABLES:
    case ID_UNIT_SUBTABLES:
    case ID_ITEM_OPEN:
    case ID_ITEM_MODIFY:
    case ID_ITEM_DELETE:
    case fw::ID_EDIT_COPY:
        // A depth of 1 or more means a report or sub-table is selected, not the root.
        return depth >= 1;
    case ID_ITEM_NEW:
        // The root will do here, since OnNew then starts a new report instead of a sub-table.
        return GetSelectedItem() != nullptr;
    case ID_PASTE_STRUCTURE:
        return depth >= 1 && IsClipboardFormatAvailable(ClipboardFormat);
    case ID_EXPORT_REPORTS:
        return m_module.HasReportRight(QStringLiteral("03"));
    case ID_LOAD_REPORTS:
        return m_module.HasReportRight(QStringLiteral("04"));
    case fw::ID_EDIT_CUT:
        return false;
    default:
        return true;
    }
}

void CLxbbTree::OnOpen()
{
    int number = -1;
    QString subNo;
    if (!IsCommandEnabled(ID_ITEM_OPEN) || !GetSelectedKey(number, subNo)) {
        return;
    }
    CBbDataType::OpenReportDocument(QString(), true, number, subNo, false);
}

// With the root selected this opens a new, still unnumbered report. With a report or sub-table
// selected, the dialog first settles the number and name of a new sub-table below it.
void CLxbbTree::OnNew()
{
    if (!IsCommandEnabled(ID_ITEM_NEW)) {
        return;
    }
    int number = -1;
    QString subNo;
    if (!GetSelectedKey(number, subNo)) {
        // Number -1 stands for a report not yet stored; CLxbbDocTemplate::OpenReport takes a
        // negative number that way.
        CBbDataType::OpenReportDocument(QString(), true, -1, QString(), false);
        return;
    }
    ReportSaveDialog dialog(2, number, subNo, Database(), this);
    if (dialog.DoModal() != fw::IDOK) {
        setFocus();
        return;
    }
    CLxbbDoc* doc = CBbDataType::OpenReportDocument(QString(), true, dialog.subEntry.nNo, dialog.subEntry.sSubNo, false);
    // The document can be null when opening failed; otherwise it takes the name and srptNo from
    // the dialog's entry.
    if (doc) {
        doc->bbData.sTableNa = dialog.subEntry.sNa;
        doc->bbData.srptNo = dialog.subEntry.srptNo;
    }
}

// Common gate for modifying and deleting: the command must be enabled, a database open, a report
// or sub-table selected, the report still present in the database, and its modify password
// accepted. On false the caller stops; number, subNo and db may already have been set by then.
bool CLxbbTree::TakeStoredSelection(int id, int& number, QString& subNo, CDaoDatabase*& db)
{
    db = Database();
    if (!IsCommandEnabled(id) || !db || !GetSelectedKey(number, subNo)) {
        return false;
    }
    // A report whose counts cannot be read can still be renamed or deleted.
    if (!CLxbbDataDatabase::HasReport(number, db)) {
        return false;
    }
    if (!ReportOpenPasswordDialog::AskModifyPassword(number, db)) {
        setFocus();
        return false;
    }
    return true;
}

void CLxbbTree::OnModify()
{
    int number = -1;
    QString subNo;
    CDaoDatabase* db = nullptr;
    if (!TakeStoredSelection(ID_ITEM_MODIFY, number, subNo, db)) {
        return;
    }
    // Mode 3 edits the report itself, mode 4 a sub-table.
    ReportSaveDialog dialog(subNo.isEmpty() ? 3 : 4, number, subNo, db, this);
    if (dialog.DoModal() != fw::IDOK) {
        setFocus();
        return;
    }
    // Built from the dialog's entries, not from the old key, so that a changed number is the one
    // selected after filling.
    sKeyPath = MakeReportKeyPath(dialog.masterEntry.nNo, subNo.isEmpty() ? QString() : dialog.subEntry.sSubNo);
    Fill();
}

void CLxbbTree::OnDelete()
{
    int number = -1;
    QString subNo;
    CDaoDatabase* db = nullptr;
    if (!TakeStoredSelection(ID_ITEM_DELETE, number, subNo, db)) {
        return;
    }
    if (fw::AfxMessageBox(QStringLiteral("真的要删除此表吗？"), fw::MB_YESNO | fw::MB_ICONQUESTION) != fw::IDYES) {
        setFocus();
        return;
    }
    DeleteReport(number, subNo, db);
    // The key of the deleted item is kept on purpose: SelectStoredPath then moves to its
    // neighbour. After deleting 5 from 4, 5, 7 the selection is 7.
    sKeyPath = MakeReportKeyPath(number, subNo);
    Fill();
}

// Creates 12 month, 4 quarter or one set of unit sub-tables below the selected item, shows what
// message the creation left, then refills the tree with the same item selected.
void CLxbbTree::CreateSubTables(int kind)
{
    static const int ids[] = {ID_MONTH_SUBTABLES, ID_QUARTER_SUBTABLES, ID_UNIT_SUBTABLES};
    int number = -1;
    QString subNo;
    CDaoDatabase* db = Database();
    // The range test stands first, because kind is used as an index into ids right after it.
    if (kind < 0 || kind > 2 || !IsCommandEnabled(ids[kind]) || !db || !GetSelectedKey(number, subNo)) {
        return;
    }
    UserMessage refusal;
    if (kind == 0) {
        CreatePeriodSubTables(number, subNo, 12, QStringLiteral("月"), db, refusal);
    } else if (kind == 1) {
        CreatePeriodSubTables(number, subNo, 4, QStringLiteral("季"), db, refusal);
    } else if (HasUnits()) {
        CreateUnitSubTables(number, subNo, m_module.Modules(), db, refusal);
    }
    ShowUserMessage(refusal);
    sKeyPath = MakeReportKeyPath(number, subNo);
    Fill();
}

void CLxbbTree::OnExchangeReports(int mode)
{
    // The right is tested here too: the command may arrive without its menu.
    const int id = mode == 1 ? ID_LOAD_REPORTS : ID_EXPORT_REPORTS;
    if (!m_module.HasReportRight(mode == 1 ? QStringLiteral("04") : QStringLiteral("03")) || !IsCommandEnabled(id)) {
        return;
    }
    ReportExchangeDialog dialog(mode, Database(), m_module, this);
    dialog.DoModal();
    // Loading can add reports, so the tree is read again whatever the dialog returned; an export
    // leaves it alone.
    if (mode == 1) {
        OnRefresh();
    }
}

// Keeps the present selection over the refill. With the root or nothing selected the path is
// emptied, so the first report is selected.
void CLxbbTree::OnRefresh()
{
    QStringList path;
    sKeyPath = GetItemPath(path) > 0 ? path.join(QLatin1Char('\\')) : QString();
    Fill();
}

void CLxbbTree::CopyItems(bool cut)
{
    QStringList path;
    if (!IsCommandEnabled(fw::ID_EDIT_COPY) || GetItemPath(path) < 1) {
        return;
    }
    // The key goes out one level per element, such as 12, 3, 1, which is the form
    // PasteFromClipboard takes apart.
    PutRows(cut, path);
}

void CLxbbTree::OnPaste()
{
    if (IsCommandEnabled(fw::ID_EDIT_PASTE)) {
        PasteFromClipboard(false);
    }
}

void CLxbbTree::OnPasteStructure()
{
    if (IsCommandEnabled(ID_PASTE_STRUCTURE)) {
        PasteFromClipboard(true);
    }
}

// Pastes either a whole report as a new one or, with structureOnly, the sub-table structure of the
// source below the selected item. The checks run before anything is written: clipboard text,
// source report, then passwords. Returns true only after the copy was made and the tree refilled.
bool CLxbbTree::PasteFromClipboard(bool structureOnly)
{
    CDaoDatabase* own = Database();
    if (!own) {
        return false;
    }
    QStringList keys;
    bool cut = false;
    if (!TakeRows(keys, cut)) {
        return false;   // not the tree's clipboard text
    }
    // A whole report has just one key level; a copied sub-table has more and can only give its
    // structure.
    if (keys.isEmpty() || (!structureOnly && keys.size() != 1)) {
        return false;
    }
    // Any program can put this text on the clipboard: every key is a number.
    for (const QString& key : keys) {
        if (!IsKeyElement(key)) {
            return false;
        }
    }
    // The first key is the report number and the rest form the sub-table number: 12, 3, 1 gives 12
    // and "3\1".
    const int sourceNo = keys[0].toInt();
    const QString sourceSub = keys.mid(1).join(QLatin1Char('\\'));
    int targetNo = -1;
    QString targetSub;
    if (structureOnly && !GetSelectedKey(targetNo, targetSub)) {
        return false;
    }
    // A longer number could not occur in the catalogue, whose sub-table numbers end at 15
    // characters.
    if (sourceSub.size() > kSubNoLength) {
        return false;
    }

    // Declared in the method's own scope because source may refer to it until the copying is done.
    CDaoDatabase opened;
    CDaoDatabase* source = PasteSourceDatabase(PasteSourcePath(), own, opened);
    if (!source) {
        return false;
    }
    CLxbbData header;
    // Read before any password is asked, so that a report deleted since it was copied is reported
    // as gone.
    if (!CLxbbDataDatabase::ReadInfo(header, sourceNo, source)) {
        fw::AfxMessageBox(QStringLiteral("源报表已不存在！"), fw::MB_OK | fw::MB_ICONERROR);
        return false;
    }
    // A protected report is copied only by someone who may change it.
    if (!ReportOpenPasswordDialog::AskModifyPassword(sourceNo, source)) {
        setFocus();
        return false;
    }
    // New sub-tables change the target report: its modify password too.
    if (structureOnly && !(source == own && targetNo == sourceNo)
        && !ReportOpenPasswordDialog::AskModifyPassword(targetNo, own)) {
        setFocus();
        return false;
    }
    if (structureOnly) {
        CopySubTableEntries(sourceNo, sourceSub, targetNo, targetSub, own, source);
        // Selects the target that received the structure, while a pasted report is selected under
        // its new number.
        sKeyPath = MakeReportKeyPath(targetNo, targetSub);
    } else {
        int resultNo = -1;
        if (!CopyReport(sourceNo, resultNo, own, source)) {
            fw::AfxMessageBox(QStringLiteral("源报表已不存在！"), fw::MB_OK | fw::MB_ICONERROR);
            return false;
        }
        sKeyPath = MakeReportKeyPath(resultNo, QString());
    }
    Fill();
    return true;
}
