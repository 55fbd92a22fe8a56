/*
 * Edits the identity of the unit in the open year, the operation log switch and the backup
 * settings in one dialog. OnInitDialog gathers the values from the session and the application,
 * and DoDataExchange moves the texts between members and controls, while the radio buttons and the
 * interval box are set and read directly. ValidateOK works on the members, so they must already
 * hold the typed text when it runs. It checks the names, writes the database, then the session and
 * the log switch, and last the backup settings, so a database error stops it before those are
 * saved.
 */
#include "shell/YearFileInfoDialog.h"

#include "core/DbTransaction.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "resources/Resource.h"
#include "shell/BackupRestore.h"
#include "shell/CLxApp.h"
#include "shell/CLxLog.h"
#include "shell/CLxMainFrm.h"
#include "shell/COperEnv.h"
#include "shell/YearFiles.h"
#include "ui/CFilterEdit.h"
#include "ui/FolderBrowseDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Only builds the controls; their values come in OnInitDialog. The session is held by reference
// and must outlive the dialog.
YearFileInfoDialog::YearFileInfoDialog(COperEnv& session, QWidget* parent)
    : CLxDlg(IDD_YEAR_FILE_INFO, parent)
    , m_session(session)
{
    setWindowTitle(QStringLiteral("年度文件信息"));

    // File path and year are labels, so they are shown here but cannot be typed over.
    auto* path = new QLabel(this);
    fw::SetControlId(path, IDC_FILE_PATH);
    auto* year = new QLabel(this);
    fw::SetControlId(year, IDC_YEAR);
    auto makeEdit = [this](int id) {
        auto* edit = new CFilterEdit(this);
        fw::SetControlId(edit, id);
        return edit;
    };
    m_unitEdit = makeEdit(IDC_UNIT_NAME);
    m_representativeEdit = makeEdit(IDC_REPRESENTATIVE);
    m_supervisorEdit = makeEdit(IDC_SUPERVISOR);
    m_identEdit = makeEdit(IDC_IDENT_CODE);

    auto* logBox = new QGroupBox(QStringLiteral("操作日志"), this);
    // Both buttons have logBox as their parent, and Qt lets radio buttons of one parent exclude
    // each other, so this pair needs no button group.
    m_logOn = new QRadioButton(QStringLiteral("开"), logBox);
    fw::SetControlId(m_logOn, IDC_LOG_ON);
    m_logOff = new QRadioButton(QStringLiteral("关"), logBox);
    fw::SetControlId(m_logOff, IDC_LOG_OFF);
    auto* logLayout = new QHBoxLayout(logBox);
    logLayout->addWidget(m_logOn);
    logLayout->addWidget(m_logOff);
    logLayout->addStretch(1);

    auto* backupBox = new QGroupBox(QStringLiteral("数据备份"), this);
    m_backupAuto = new QRadioButton(QStringLiteral("自动"), backupBox);
    fw::SetControlId(m_backupAuto, IDC_BACKUP_AUTO);
    m_backupManual = new QRadioButton(QStringLiteral("手动"), backupBox);
    fw::SetControlId(m_backupManual, IDC_BACKUP_MANUAL);
    m_interval = new QComboBox(backupBox);
    fw::SetControlId(m_interval, IDC_INTERVAL);
    // The position of a line is the stored interval: 0 daily, 1 weekly, 2 monthly. Another order
    // would change the meaning of settings already saved.
    m_interval->addItems({QStringLiteral("每天一次"), QStringLiteral("每周一次"), QStringLiteral("每月一次")});
    m_folderEdit = new CFilterEdit(backupBox);
    fw::SetControlId(m_folderEdit, IDC_BACKUP_FOLDER);
    m_browse = new QPushButton(QStringLiteral("…"), backupBox);
    fw::SetControlId(m_browse, IDC_BROWSE_FOLDER);
    // Keeps Enter from taking the browse button as the default button of the dialog.
    m_browse->setAutoDefault(false);
    m_browse->setFixedWidth(32);
    fw::ConnectControl(m_browse, &QPushButton::clicked, this, [this] { OnBrowseFolder(); });
    auto* modes = new QButtonGroup(this);
    modes->addButton(m_backupAuto);
    modes->addButton(m_backupManual);
    // Qt sends clicked for a click of the user but not for setChecked, so OnInitDialog has to call
    // UpdateBackupControls itself.
    fw::ConnectControl(m_backupAuto, &QRadioButton::clicked, this, [this] { UpdateBackupControls(); });
    fw::ConnectControl(m_backupManual, &QRadioButton::clicked, this, [this] { UpdateBackupControls(); });
    auto* backupLayout = new QGridLayout(backupBox);
    backupLayout->addWidget(m_backupAuto, 0, 0);
    backupLayout->addWidget(m_backupManual, 0, 1);
    backupLayout->addWidget(m_interval, 0, 2);
    backupLayout->addWidget(new QLabel(QStringLiteral("备份文件夹:"), backupBox), 1, 0);
    backupLayout->addWidget(m_folderEdit, 1, 1, 1, 2);
    backupLayout->addWidget(m_browse, 1, 3);

    auto* form = new QGridLayout;
    int row = 0;
    auto addRow = [&](const QString& label, QWidget* field) {
        form->addWidget(new QLabel(label, this), row, 0);
        form->addWidget(field, row, 1);
        ++row;
    };
    addRow(QStringLiteral("年度文件:"), path);
    addRow(QStringLiteral("年度:"), year);
    addRow(QStringLiteral("主体名称:"), m_unitEdit);
    addRow(QStringLiteral("法人代表:"), m_representativeEdit);
    addRow(QStringLiteral("业务主管:"), m_supervisorEdit);
    addRow(QStringLiteral("标识码:"), m_identEdit);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(MakeButton(fw::IDOK, QStringLiteral("确定")));
    buttons->addWidget(MakeButton(fw::IDCANCEL, QStringLiteral("取消")));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(logBox);
    layout->addWidget(backupBox);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(460, 360);
}

YearFileInfoDialog::~YearFileInfoDialog() = default;

// With save true the controls are read into the members, with false the members are shown. Path
// and year pass through as well, but ValidateOK writes neither of them anywhere.
void YearFileInfoDialog::DoDataExchange(bool save)
{
    CLxDlg::DoDataExchange(save);
    DDX_Text(save, IDC_FILE_PATH, m_filePath);
    DDX_Text(save, IDC_YEAR, m_year);
    DDX_Text(save, IDC_UNIT_NAME, m_unitName);
    DDX_Text(save, IDC_REPRESENTATIVE, m_representative);
    DDX_Text(save, IDC_SUPERVISOR, m_supervisor);
    DDX_Text(save, IDC_IDENT_CODE, m_identCode);
    DDX_Text(save, IDC_BACKUP_FOLDER, m_backupFolder);
}

bool YearFileInfoDialog::OnInitDialog()
{
    // The identity is taken as typed; what its columns cannot hold is
    // refused at 确定 with the limit.
    const QString mdb = QStringLiteral("MDBSTRING");
    m_unitEdit->SetFilter(mdb);
    fw::LimitToColumn(*m_unitEdit, 40, QStringLiteral("主体名称"));
    m_representativeEdit->SetFilter(mdb);
    fw::LimitToColumn(*m_representativeEdit, 8, QStringLiteral("法人代表"));
    m_supervisorEdit->SetFilter(mdb);
    fw::LimitToColumn(*m_supervisorEdit, 8, QStringLiteral("业务主管"));
    m_identEdit->SetFilter(mdb);
    fw::LimitToColumn(*m_identEdit, 10, QStringLiteral("标识码"));
    m_folderEdit->SetFilter(QStringLiteral("STRING NOT *?\"<>|"), 260);

    // The identity is taken from the session, not read again from the file; ValidateOK keeps the
    // two alike by updating both.
    m_filePath = m_session.GetFilePath();
    m_year = QString::number(m_session.GetYear());
    m_unitName = m_session.GetUnitName();
    m_representative = m_session.GetRepresentative();
    m_supervisor = m_session.GetSupervisor();
    m_identCode = m_session.GetIdentCode();

    CLxApp* app = GetApp();
    // Automatic and weekly are the starting values, and they stand when there is no application
    // object.
    int mode = 1;
    int interval = 1;
    if (app) {
        LoadBackupSettings(app->EngineKeyPath(), mode, interval, m_backupFolder);
    }
    // Any mode but 0 counts as automatic, so a stored 2 also checks this button; ValidateOK writes
    // back only 0 or 1.
    m_backupAuto->setChecked(mode != 0);
    m_backupManual->setChecked(mode == 0);
    // A stored interval of 5 gives -1, which leaves the box without a selection instead of showing
    // a choice that was never stored.
    m_interval->setCurrentIndex(interval >= 0 && interval <= 2 ? interval : -1);
    // Without an application object the log shows as off, and ValidateOK then leaves the switch
    // alone.
    const bool logOn = app && app->IsLogOn();
    m_logOn->setChecked(logOn);
    m_logOff->setChecked(!logOn);

    // Has to follow the filling of the members above, because the base class puts them into the
    // controls.
    CLxDlg::OnInitDialog();
    UpdateBackupControls();
    return true;
}

// The fields are disabled but not cleared. ValidateOK saves folder and interval in manual mode
// too, so they are still there when the user goes back to automatic.
void YearFileInfoDialog::UpdateBackupControls()
{
    const bool automatic = m_backupAuto->isChecked();
    m_interval->setEnabled(automatic);
    m_folderEdit->setEnabled(automatic);
    m_browse->setEnabled(automatic);
}

void YearFileInfoDialog::OnBrowseFolder()
{
    // Reading the controls first lets the chooser start from the folder as typed. Afterwards only
    // the folder field is written, and only when the chooser ends with OK.
    UpdateData(true);
    FolderBrowseDialog chooser(m_backupFolder, this);
    if (chooser.DoModal() == fw::IDOK) {
        m_backupFolder = chooser.GetFolder();
        DDX_Text(false, IDC_BACKUP_FOLDER, m_backupFolder);
    }
}

bool YearFileInfoDialog::ValidateOK()
{
    // The order decides which empty field is reported first. The identification code is not in the
    // table, so it may be empty.
    const struct {
        QString* text;
        CFilterEdit* edit;
        const char* name;
    } required[] = {
        {&m_unitName, m_unitEdit, "主体"},
        {&m_representative, m_representativeEdit, "法人代表"},
        {&m_supervisor, m_supervisorEdit, "业务主管"},
    };
    // The trimmed text replaces the member, so what is checked is also what is saved: a name of
    // blanks becomes empty and is refused. The first empty field ends the check and gets the
    // focus.
    for (const auto& field : required) {
        *field.text = TrimIdentityText(*field.text);
        if (field.text->isEmpty()) {
            fw::AfxMessageBox(QStringLiteral("%1名不能为空！").arg(QString::fromUtf8(field.name)), fw::MB_ICONERROR);
            field.edit->setFocus();
            return false;
        }
    }

    CLxApp* app = GetApp();
    try {
        const QString note = QStringLiteral("修改主体及主管名为：") + m_unitName + QStringLiteral(" 和 ") + m_supervisor;
        // Without an open year database there is no identity row to change, and only the log entry
        // is written.
        if (CDaoDatabase* db = GetYearDatabase()) {
            // The identity and its entry stand or fall together.
            RunInTransaction(db, [&] {
                UpdateUnitIdentity(db, m_unitName, m_identCode, m_supervisor, m_representative);
                WriteLog(2, note);
            });
        } else {
            WriteLog(2, note);
        }
        // Reached only when the database work has succeeded, so a failed write leaves the session
        // with its old texts. T13 is not edited here and is handed back as it was.
        m_session.SetUnitTexts(m_unitName, m_supervisor, m_representative, m_session.GetT13());
        m_session.SetIdentCode(m_identCode);
        if (app && m_logOn->isChecked() != app->IsLogOn()) {
            CLxLog::SetLogSwitch(m_logOn->isChecked());
        }
    } catch (const CDaoException& e) {
        // Returning false keeps the dialog open with the typed texts.
        fw::ReportException(e);
        return false;
    }
    if (app) {
        SaveBackupSettings(app->EngineKeyPath(), m_backupAuto->isChecked() ? 1 : 0, m_interval->currentIndex(),
                           m_backupFolder);
        // The title is refreshed after the session has its new texts. The cast gives null for a
        // missing or different main window, and the refresh is then left out.
        if (auto* frame = dynamic_cast<CLxMainFrm*>(app->GetMainWnd())) {
            frame->OnUpdateFrameTitle(true);
        }
    }
    return true;
}
