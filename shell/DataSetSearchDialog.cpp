/*
 * Builds and runs the dialog that searches for account sets and hands back the path of one year
 * file. OnSearch works synchronously with the controls locked, shows progress through a callback
 * that drives Tick, then fills the folder list and lets SelectOpenYearFile preselect what the
 * session has open. A folder picked in the list goes through ShowYears, which records it in
 * m_yearsFolder. OnOK joins that folder with the selected year, so the recorded folder and the
 * listed years must change together.
 */
#include "shell/DataSetSearchDialog.h"

#include "platform/VolumeInfo.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "shell/AccountSetSearch.h"
#include "shell/AdminServices.h"
#include "shell/CLxLog.h"
#include "shell/COperEnv.h"
#include "shell/ProductIdentity.h"
#include "shell/Session.h"
#include "ui/CFilterEdit.h"
#include "ui/FolderBrowseDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Falls back to "qkd" both when there is no current product and when the product names no
// extension.
QString DataFileExtension()
{
    const ProductIdentity* product = CurrentProduct();
    return product && !product->dataFileExt.isEmpty() ? product->dataFileExt : QStringLiteral("qkd");
}

} // namespace

QImage DataSetSearchDialog::SearchFrame(int index)
{
    // A magnifying glass sweeping over a folder.
    QImage image(47, 47, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so they are cleared before anything is drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(150, 110, 20), 1));
    painter.setBrush(QColor(240, 200, 80));
    painter.drawRect(QRectF(4, 18, 34, 22));
    painter.drawRect(QRectF(4, 14, 14, 5));
    // The index wraps into -1, 0 or 1 steps of 0.6 radians: frame 0 puts the glass near x = 18.4,
    // frame 1 at 24 and frame 2 near 29.6, with y highest in the middle frame.
    const double angle = (index % 3 - 1) * 0.6;
    const QPointF centre(24 + 10 * std::sin(angle), 22 - 4 * std::cos(angle));
    painter.setPen(QPen(QColor(60, 60, 60), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre + QPointF(6, 6), centre + QPointF(14, 14));
    painter.setPen(QPen(QColor(60, 60, 60), 2));
    painter.setBrush(QColor(200, 230, 255, 200));
    painter.drawEllipse(centre, 8, 8);
    return image;
}

DataSetSearchDialog::DataSetSearchDialog(bool openAllowed, QWidget* parent)
    : CLxDlg(IDD_DATASET_SEARCH, parent, 128)
    , m_openAllowed(openAllowed)
    , m_search(std::make_unique<AccountSetSearch>(DataFileExtension()))
{
    setWindowTitle(QStringLiteral("建立新账套"));
    m_location = new CFilterEdit(this);
    fw::SetControlId(m_location, IDC_SEARCH_LOCATION);
    // The separator of the file system is "/"; the characters no file name holds stay out.
    m_location->SetFilter(QStringLiteral("STRING NOT *?\"><|"), 260);
    QPushButton* browse = MakeButton(IDC_SEARCH_BROWSE, QStringLiteral("浏览..."));
    m_start = MakeButton(IDC_SEARCH_START, QStringLiteral("搜索"));
    m_folders = new QListWidget(this);
    fw::SetControlId(m_folders, IDC_SEARCH_FOLDERS);
    m_years = new QListWidget(this);
    fw::SetControlId(m_years, IDC_SEARCH_YEARS);
    // ShowYears relies on this ascending text order when it picks the last row.
    m_years->setSortingEnabled(true);
    m_animation = new QLabel(this);
    m_animation->setFixedSize(47, 47);
    m_open = MakeButton(IDC_SEARCH_OPEN, QStringLiteral("打开"));
    m_cancel = MakeButton(fw::IDCANCEL, QStringLiteral("取消"));

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("搜索位置："), this));
    top->addWidget(m_location, 1);
    top->addWidget(browse);
    top->addWidget(m_start);
    layout->addLayout(top);
    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("账套文件夹："), this), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("年度："), this), 0, 1);
    lists->addWidget(m_folders, 1, 0, 2, 1);
    lists->addWidget(m_years, 1, 1);
    auto* below = new QVBoxLayout;
    below->setContentsMargins(0, 3, 0, 0);
    below->addWidget(m_animation);
    lists->addLayout(below, 2, 1, Qt::AlignLeft | Qt::AlignTop);
    lists->setColumnStretch(0, 3);
    lists->setColumnStretch(1, 1);
    layout->addLayout(lists, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_open);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    resize(560, 380);

    MapCommand(IDC_SEARCH_START, [this] { OnSearch(); });
    MapCommand(IDC_SEARCH_BROWSE, [this] { OnBrowse(); });
    MapCommand(IDC_SEARCH_OPEN, [this] { OnOK(); });
    // A folder chosen by mouse or keyboard shows its years; the result is
    // always made of the folder whose years are shown.
    fw::ConnectControl(m_folders, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        // The new current item is null when the list is cleared, and then there is no folder to
        // show.
        if (item) {
            SetLocation(item->text());
            ShowYears(item->text());
        }
    });
    fw::ConnectControl(m_years, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
}

// Defined here, where AccountSetSearch is a complete type, because the unique_ptr must be able to
// delete it; the header has just a forward declaration.
DataSetSearchDialog::~DataSetSearchDialog() = default;

bool DataSetSearchDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    m_open->setEnabled(m_openAllowed);
    m_animation->setPixmap(QPixmap::fromImage(SearchFrame(m_frame)));
    return true;
}

QString DataSetSearchDialog::GetLocation() const
{
    return m_location->text();
}

void DataSetSearchDialog::SetLocation(const QString& location)
{
    m_location->setText(location);
}

QStringList DataSetSearchDialog::GetFoundFolders() const
{
    return m_search->Folders();
}

// Advances the picture on every fifth call, starting with the first. The counter wraps at 100, a
// multiple of 5, so the rhythm has no jump there. repaint() draws at once instead of waiting for
// the event loop.
void DataSetSearchDialog::Tick()
{
    if (m_ticks % 5 == 0) {
        m_frame = (m_frame + 1) % 3;
        m_animation->setPixmap(QPixmap::fromImage(SearchFrame(m_frame)));
        m_animation->repaint();
    }
    m_ticks = (m_ticks + 1) % 100;
}

void DataSetSearchDialog::OnSearch()
{
    // Kept exactly as typed, because the progress callback overwrites the field with each folder
    // entered; it is put back after the search.
    const QString typed = GetLocation();
    const QString location = AccountSetSearch::NormalFolder(typed.trimmed());
    m_start->setEnabled(false);
    m_open->setEnabled(false);
    m_cancel->setEnabled(false);
    m_location->setReadOnly(true);
    m_folders->clear();
    m_years->clear();
    // The years on show are gone, so the folder they belonged to must be forgotten with them.
    m_yearsFolder.clear();
    m_search->Clear();
    m_search->SetFolderEntered([this](const QString& folder) {
        // The search keeps the thread; only the location and the picture are repainted.
        m_location->setText(folder);
        m_location->repaint();
        Tick();
    });
    if (!location.isEmpty()) {
        m_search->SearchFolder(location);
    } else {
        // The flag, not the list, decides: an empty list that was set explicitly searches no
        // volumes instead of falling back to the mounted ones.
        m_search->SearchVolumes(m_volumeRootsSet ? m_volumeRoots : SearchableVolumeRoots());
    }
    m_search->SetFolderEntered({});
    m_location->setText(typed);
    m_folders->addItems(m_search->Folders());
    m_start->setEnabled(true);
    // Goes back to what the caller allowed, not simply to enabled.
    m_open->setEnabled(m_openAllowed);
    m_cancel->setEnabled(true);
    m_location->setReadOnly(false);
    SelectOpenYearFile();
}

// Preselects the session's folder and year if the search found them. Without a session, without a
// folder or when the folder is not in the list, nothing is selected.
void DataSetSearchDialog::SelectOpenYearFile()
{
    COperEnv* session = CurrentSession();
    if (!session || session->GetFolder().isEmpty()) {
        return;
    }
    // The match below is on exact text, so the session's folder is first brought into the normal
    // form.
    const QString folder = AccountSetSearch::NormalFolder(session->GetFolder());
    const QList<QListWidgetItem*> items = m_folders->findItems(folder, Qt::MatchExactly);
    if (items.isEmpty()) {
        return;
    }
    {
        // With signals blocked, the selection handler does not run and the location field keeps
        // what the operator typed; ShowYears is therefore called directly afterwards.
        const QSignalBlocker blocker(m_folders);
        m_folders->setCurrentItem(items.first());
    }
    ShowYears(folder);
    const QList<QListWidgetItem*> years = m_years->findItems(QString::number(AdminYear()), Qt::MatchExactly);
    // When the year is not listed, the last row chosen by ShowYears stays selected and no log
    // entry is written.
    if (!years.isEmpty()) {
        m_years->setCurrentItem(years.first());
        WriteLog(4, QStringLiteral("搜索账套"));
    }
}

void DataSetSearchDialog::ShowYears(const QString& folder)
{
    m_yearsFolder = folder;
    m_years->clear();
    m_years->addItems(m_search->YearsOf(folder));
    // The last row is the greatest year text: of "2021", "2022" and "2023" it selects "2023". An
    // empty list leaves no current year, which OnOK refuses.
    if (m_years->count() > 0) {
        m_years->setCurrentRow(m_years->count() - 1);
    }
}

void DataSetSearchDialog::OnBrowse()
{
    FolderBrowseDialog dialog(GetLocation());
    // Fills in the location without starting a search; a cancelled browse leaves the field alone.
    if (dialog.DoModal() == fw::IDOK) {
        SetLocation(dialog.GetFolder());
    }
}

void DataSetSearchDialog::OnOK()
{
    QListWidgetItem* year = m_years->currentItem();
    // The permission is tested here as well because a double click on a year arrives without
    // passing the disabled button.
    if (m_openAllowed && m_folders->currentItem() && !m_yearsFolder.isEmpty() && year) {
        m_result = m_search->YearFilePath(m_yearsFolder, year->text());
        EndDialog(fw::IDOK);
        return;
    }
    // Without EndDialog the dialog stays open, and no earlier result may linger.
    m_result.clear();
}
