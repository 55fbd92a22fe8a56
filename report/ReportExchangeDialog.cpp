/*
 * Runs the dialog that moves reports between a year file and a report data file, in mode 0 as an
 * export and in mode 1 as a load. The list holds the chosen rows and the tree shows the catalogue
 * beside them; both are built around one exchange object, which does the file and database work.
 * In a load the file is opened from the browse step, which fills list and tree, and OK then loads
 * the list's rows; in an export OK writes them to the path in the edit field. A shared flag stops
 * list and tree from answering each other's selection changes.
 */
#include "report/ReportExchangeDialog.h"

#include "platform/fw/DialogFinish.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "report/CBbDataType.h"
#include "report/CBbExChangeTree.h"
#include "report/ReportExchangeList.h"
#include "report/ReportOpenPasswordDialog.h"
#include "resources/Resource.h"
#include "ui/CFilterEdit.h"
#include "ui/UserMessageBox.h"
#include "ui/WaitPopup.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Kept without a dot, because the filter puts "*." in front of it.
const QString kExtension = QStringLiteral("bbdata");

} // namespace

// Any mode other than 1 becomes 0, since the value later serves as a setting number and in 1 -
// nExchangeMode. m_exchange is built from m_yearDb, so m_yearDb has to be declared before it in
// the class.
ReportExchangeDialog::ReportExchangeDialog(int mode, CDaoDatabase* yearDb, const CBbDataType& module, QWidget* parent)
    : CLxDlg(IDD_REPORT_EXCHANGE, parent)
    , nExchangeMode(mode == 1 ? 1 : 0)
    , m_module(module)
    , m_yearDb(yearDb ? yearDb : module.YearDatabase())
    , m_exchange(m_yearDb, module.SessionBackup().value_or(BackupSession()))
{
    m_exchange.m_ask = AskUser;
    m_exchange.m_askPassword = ReportOpenPasswordDialog::Ask;
    m_fileEdit = new QLineEdit(this);
    fw::SetControlId(m_fileEdit, IDC_EXCHANGE_FILE);
    auto* browse = new QPushButton(QStringLiteral("&B"), this);
    fw::SetControlId(browse, IDC_EXCHANGE_BROWSE);
    // Push buttons in a Qt dialog are auto-default, so Enter could otherwise press this one
    // instead of OK.
    browse->setAutoDefault(false);
    fw::ConnectControl(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });

    // The list comes before the tree because the tree's constructor takes a reference to it.
    m_list = new ReportExchangeList(nExchangeMode, m_exchange, sReportingUnit, m_yearDb, this);
    fw::SetControlId(m_list, IDC_EXCHANGE_LIST);
    m_tree = new CBbExChangeTree(nExchangeMode, *m_list, m_module, this);
    fw::SetControlId(m_tree, IDC_EXCHANGE_TREE);

    m_unitEdit = new CFilterEdit(this);
    fw::SetControlId(m_unitEdit, IDC_EXCHANGE_UNIT);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("&K.备份件："), this));
    fileRow->addWidget(m_fileEdit, 1);
    fileRow->addWidget(browse);
    auto* middle = new QHBoxLayout;
    middle->addWidget(m_tree, 1);
    middle->addWidget(m_list, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("&R.上报单位："), this));
    bottom->addWidget(m_unitEdit, 1);
    bottom->addWidget(MakeButton(fw::IDOK, nExchangeMode == 1 ? QStringLiteral("&S.载入") : QStringLiteral("&S.导出")));
    bottom->addWidget(MakeButton(fw::IDCANCEL, QStringLiteral("&X.关闭")));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);
    resize(640, 400);

    fw::ConnectControl(m_list, &ReportExchangeList::TargetsChanged, this, [this](const QString& key) { OnTargetsChanged(key); });
    fw::ConnectControl(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] { OnTreeSelection(); });
    fw::ConnectControl(m_unitEdit, &QLineEdit::editingFinished, this, [this] { OnUnitEdited(); });
}

ReportExchangeDialog::~ReportExchangeDialog() = default;

// In an export the unit is the one last stored, or the module's unit name when none is stored. The
// unit is settled before the tree is filled. setText does not emit editingFinished, so
// OnUnitEdited does not run here.
bool ReportExchangeDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    // A longer unit is taken as typed and refused at OK with the limit.
    m_unitEdit->SetFilter(QStringLiteral("MDBSTRING"));
    fw::LimitToColumn(*m_unitEdit, 40, QStringLiteral("上报单位"));
    if (nExchangeMode == 1) {
        setWindowTitle(QStringLiteral("载入报表"));
    } else {
        setWindowTitle(QStringLiteral("导出报表"));
        sReportingUnit = ReportExchange::LoadSetting(m_exchange.SettingsDatabase(), 2);
        if (sReportingUnit.isEmpty()) {
            sReportingUnit = m_module.UnitName();
        }
    }
    m_unitEdit->setText(sReportingUnit);
    m_tree->Create(this, m_yearDb);
    m_tree->Fill();
    m_list->InitColumns();
    // Connected after InitColumns because a Qt view gets a new selection model whenever its model
    // is set. Setting another model later would silently lose this connection.
    if (QAbstractItemView* view = m_list->CurrentView()) {
        fw::ConnectControl(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { OnListSelection(); });
    }
    return true;
}

bool ReportExchangeDialog::HasModeRight() const
{
    return m_module.HasReportRight(nExchangeMode == 1 ? QStringLiteral("04") : QStringLiteral("03"));
}

void ReportExchangeDialog::OnBrowse()
{
    // A name already in the field is kept. Otherwise the mode's own last file is proposed, and
    // failing that a default name in the folder of the other mode's last file. Example for a first
    // export: setting 0 is empty and setting 1 is "/data/in/a.bbdata", so the folder is "/data/in"
    // and unit "X" gives "/data/in/X报表数据.bbdata".
    if (m_fileEdit->text().trimmed().isEmpty()) {
        QString proposed = ReportExchange::LoadSetting(m_exchange.SettingsDatabase(), nExchangeMode);
        if (proposed.isEmpty()) {
            const QString other = ReportExchange::LoadSetting(m_exchange.SettingsDatabase(), 1 - nExchangeMode);
            const QString folder = other.isEmpty() ? QDir::homePath() : QFileInfo(other).absolutePath();
            proposed = ReportExchange::DefaultFileName(folder, m_unitEdit->text().trimmed());
        }
        m_fileEdit->setText(proposed);
    }
    const QFileInfo current(m_fileEdit->text().trimmed());
    fw::FileDialogRequest request;
    request.open = nExchangeMode == 1;
    request.defaultExt = kExtension;
    // One arg call fills both places, giving "报表数据文件(*.bbdata)|*.bbdata||".
    request.filter = QStringLiteral("报表数据文件(*.%1)|*.%1||").arg(kExtension);
    request.fileName = current.filePath();
    request.initialDir = current.absolutePath();
    request.flags = fw::OFN_HIDEREADONLY | (request.open ? unsigned(fw::OFN_FILEMUSTEXIST) : unsigned(fw::OFN_OVERWRITEPROMPT));
    // Cancelling leaves the proposed name in the field but opens and stores nothing.
    if (!fw::FileDialog(request)) {
        return;
    }
    sExchangeFile = request.fileName;
    m_fileEdit->setText(sExchangeFile);
    if (nExchangeMode == 1) {
        OpenExchangeFile(sExchangeFile);
    }
    ReportExchange::SaveSetting(m_exchange.SettingsDatabase(), nExchangeMode, sExchangeFile);
}

bool ReportExchangeDialog::OpenExchangeFile(const QString& path)
{
    QString unit;
    bool opened = false;
    {
        // The inner block destroys the wait popup before any message box is shown. A failed open
        // leaves unit, list and tree untouched, matching the exchange, which keeps its earlier
        // file.
        WaitPopup wait;
        opened = m_exchange.OpenFile(path, unit);
        if (opened) {
            if (!unit.isEmpty()) {
                // Set by hand along with the field, since setText triggers no OnUnitEdited, and
                // set before the tree is refilled.
                sReportingUnit = unit;
                m_unitEdit->setText(unit);
            }
            m_list->FillFromExchange();
            m_tree->Fill();
        }
    }
    ShowUserMessages(m_exchange.Messages());
    if (opened) {
        fw::AfxMessageBox(QStringLiteral("已成功打开报表数据文件：\n\t%1，\n请选择要载入的报表！").arg(path),
                          fw::MB_ICONINFORMATION);
    }
    return opened;
}

// Returns false on every path, also after a successful export or load. The fields are read again
// here because a path may have been typed without browsing; ExportReports and LoadReports rely on
// these values.
bool ReportExchangeDialog::ValidateOK()
{
    sExchangeFile = m_fileEdit->text().trimmed();
    sReportingUnit = m_unitEdit->text().trimmed();
    if (!HasModeRight()) {
        fw::AfxMessageBox(nExchangeMode == 1 ? QStringLiteral("没有载入报表的权限！") : QStringLiteral("没有导出报表的权限！"),
                          fw::MB_ICONERROR);
        return false;
    }
    if (sExchangeFile.isEmpty()) {
        fw::AfxMessageBox(QStringLiteral("未指定备份件！"), fw::MB_ICONERROR);
        m_fileEdit->setFocus();
        return false;
    }
    if (nExchangeMode == 0) {
        ExportReports();
    } else if (!m_exchange.HasOpenFile()) {
        fw::AfxMessageBox(QStringLiteral("未未打开指定备份件！"), fw::MB_ICONERROR);
    } else {
        LoadReports();
    }
    return false;
}

bool ReportExchangeDialog::ExportReports()
{
    const QList<ExchangeRow> rows = m_list->Rows();
    if (rows.isEmpty()) {
        fw::AfxMessageBox(QStringLiteral("未选择源报表！"), fw::MB_ICONERROR);
        return false;
    }
    bool done = false;
    {
        WaitPopup wait;
        done = m_exchange.Export(rows, sReportingUnit, sExchangeFile);
    }
    ShowUserMessages(m_exchange.Messages());
    if (done) {
        fw::AfxMessageBox(QStringLiteral("已成功地将报表卸出到文件：\n\t%1！").arg(sExchangeFile), fw::MB_ICONINFORMATION);
        // The catalogue took the 上报表号 of the list.
        m_tree->OnRefresh();
    }
    return done;
}

bool ReportExchangeDialog::LoadReports()
{
    bool done = false;
    {
        WaitPopup wait;
        done = m_exchange.Load(m_list->Rows(), sReportingUnit);
    }
    ShowUserMessages(m_exchange.Messages());
    if (done) {
        fw::AfxMessageBox(QStringLiteral("数据载入完毕！"), fw::MB_ICONINFORMATION);
    }
    return done;
}

// The opened file is let go before the base class ends the dialog.
void ReportExchangeDialog::OnCancel()
{
    if (nExchangeMode == 1) {
        m_exchange.CloseFile();
    }
    CLxDlg::OnCancel();
}

void ReportExchangeDialog::OnUnitEdited()
{
    const QString unit = m_unitEdit->text().trimmed();
    // editingFinished also comes when focus leaves an unchanged field, so equal text must not
    // cause a refill. Only a load refills the tree, as its plan depends on the unit.
    if (unit == sReportingUnit) {
        return;
    }
    sReportingUnit = unit;
    if (nExchangeMode == 1) {
        m_tree->Fill();
    }
}

void ReportExchangeDialog::OnTargetsChanged(const QString& key)
{
    // Refilling and selecting change the tree's selection, which would run OnTreeSelection and
    // move the list's selection. The key is selected after Fill, because a refill would discard an
    // earlier selection.
    m_syncing = true;
    m_tree->Fill();
    if (!key.isEmpty()) {
        m_tree->SelectKey(key);
    }
    m_syncing = false;
}

void ReportExchangeDialog::OnListSelection()
{
    const int item = m_list->GetFirstSelectedItem();
    if (m_syncing || item < 0) {
        return;
    }
    m_syncing = true;
    // The key is read from column 1 in an export and from column 0 in a load.
    m_tree->SelectKey(m_list->GetItemText(item, nExchangeMode == 0 ? 1 : 0).trimmed());
    m_syncing = false;
}

void ReportExchangeDialog::OnTreeSelection()
{
    if (m_syncing) {
        return;
    }
    // A tree entry with no row in the list leaves the list's selection as it is.
    const int item = m_list->FindKey(m_tree->SelectedKey());
    if (item < 0) {
        return;
    }
    m_syncing = true;
    // Exactly the found row ends up selected. Each step may signal a selection change, so the flag
    // stays set until the loop is through; otherwise OnListSelection would send half-finished
    // states back to the tree.
    for (int i = 0; i < m_list->GetItemCount(); ++i) {
        m_list->SetItemSelected(i, i == item);
    }
    m_list->EnsureVisible(item);
    m_syncing = false;
}
