/*
 * Builds the panel for exchanging a unit data file, fills it, and hands its values to the export
 * or load routine. The constructor lays out the controls and locks those that a load takes from
 * the file. OnInitDialog restores the remembered folder and flags and, for an export, fills in the
 * sender. For a load, naming a file reads its header into the panel, which in turn sets the unit
 * code and looks up the unit's name. ValidateOK comes last: it completes the path, stores the
 * settings and runs the exchange.
 */
#include "multidim/CCkDataFileDlg.h"

#include "core/DatabaseAccess.h"
#include "core/DateText.h"
#include "core/ParamRec.h"
#include "fiscal/CCkKm.h"
#include "multidim/UnitExchange.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "ui/CFilterEdit.h"
#include "ui/UserMessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Without a settings database, or on an engine error, the answer is an empty string, so callers
// treat it like a value that was never stored.
QString LoadSetting(CDaoDatabase* settings, int csn)
{
    if (!settings) {
        return QString();
    }
    try {
        return ParamRec(settings).GetValue(CCkDataFileDlg::kSettingsCode, csn);
    } catch (const CDaoException&) {
        return QString();
    }
}

} // namespace

CCkDataFileDlg::CCkDataFileDlg(int mode, const QString& fileName, CDaoDatabase* yearDb, CDaoDatabase* settingsDb,
                               UnitExchangeHooks& hooks, QWidget* parent)
    : CLxDlg(IDD, parent), m_mode(mode), m_yearDb(yearDb), m_settingsDb(settingsDb), m_hooks(hooks)
{
    m_hooks.GetExchangeFileType(m_description, m_extension);
    m_file = new QLineEdit(this);
    fw::SetControlId(m_file, IDC_FILE);
    m_file->setText(fileName);
    QPushButton* browse = MakeButton(IDC_BROWSE, QStringLiteral("…"));
    m_month = new QComboBox(this);
    fw::SetControlId(m_month, IDC_MONTH);
    for (int m = 1; m <= 12; ++m) {
        m_month->addItem(QStringLiteral("%1 月").arg(m, 2, 10, QLatin1Char('0')));
    }
    m_time = new QLabel(this);
    fw::SetControlId(m_time, IDC_EXPORT_TIME);
    m_operator = new QLabel(this);
    fw::SetControlId(m_operator, IDC_OPERATOR);
    m_own = new QCheckBox(QStringLiteral("&B.含账簿记录"), this);
    fw::SetControlId(m_own, IDC_OWN_ROWS);
    m_loaded = new QCheckBox(QStringLiteral("&R.含报入报表"), this);
    fw::SetControlId(m_loaded, IDC_LOADED_ROWS);
    m_ident = new QLineEdit(this);
    fw::SetControlId(m_ident, IDC_IDENT);
    m_ident->setReadOnly(true);
    m_unitName = new QLineEdit(this);
    fw::SetControlId(m_unitName, IDC_UNIT_NAME);
    m_unitName->setReadOnly(true);
    m_unitCode = new CFilterEdit(this);
    fw::SetControlId(m_unitCode, IDC_UNIT_CODE);
    m_unitCode->SetFilter(QStringLiteral("MDBSTRING"), 15);
    m_loadUnitName = new QLineEdit(this);
    fw::SetControlId(m_loadUnitName, IDC_LOAD_UNIT_NAME);
    m_loadUnitName->setReadOnly(true);
    QPushButton* ok = MakeButton(fw::IDOK, mode == kExport ? QStringLiteral("&O.导出") : QStringLiteral("&O.载入"));
    QPushButton* cancel = MakeButton(fw::IDCANCEL, QStringLiteral("&X.取消"));

    auto* layout = new QVBoxLayout(this);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(browse);
    layout->addLayout(fileRow);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("报告期："), m_month);
    form->addRow(QStringLiteral("报出时间："), m_time);
    form->addRow(QStringLiteral("操作员："), m_operator);
    form->addRow(m_own, m_loaded);
    form->addRow(QStringLiteral("标识码："), m_ident);
    form->addRow(QString(), m_unitName);
    auto* unitRow = new QHBoxLayout;
    unitRow->addWidget(m_unitCode);
    unitRow->addWidget(m_loadUnitName, 1);
    auto* unitLabel = new QLabel(QStringLiteral("单  位："), this);
    fw::SetControlId(unitLabel, IDC_UNIT_LABEL);
    form->addRow(unitLabel, unitRow);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // A load takes the month and both flags from the file's header, so these controls only display
    // there; the unit code row is needed for a load only.
    const bool load = mode == kLoad;
    unitLabel->setVisible(load);
    m_unitCode->setVisible(load);
    m_loadUnitName->setVisible(load);
    m_month->setEnabled(!load);
    m_own->setEnabled(!load);
    m_loaded->setEnabled(!load);
    fw::ConnectControl(browse, &QPushButton::clicked, this, &CCkDataFileDlg::OnBrowse);
    // textEdited fires for typing but not for setText, so code that sets the file name must call
    // OnFileNameChange itself. The unit code uses textChanged instead, so a code filled in from a
    // header also brings up its unit name.
    fw::ConnectControl(m_file, &QLineEdit::textEdited, this, &CCkDataFileDlg::OnFileNameChange);
    fw::ConnectControl(m_unitCode, &QLineEdit::textChanged, this, &CCkDataFileDlg::OnUnitCodeChange);
    fw::ConnectControl(m_own, &QCheckBox::clicked, this, [this] { OnFlagClicked(IDC_OWN_ROWS); });
    fw::ConnectControl(m_loaded, &QCheckBox::clicked, this, [this] { OnFlagClicked(IDC_LOADED_ROWS); });
}

CCkDataFileDlg::~CCkDataFileDlg() = default;

bool CCkDataFileDlg::OnInitDialog()
{
    setWindowTitle(m_hooks.GetExchangeTitle(m_mode == kLoad));
    // Each mode has its own block of settings: 0, 1 and 2 for the export, 100, 101 and 102 for the
    // load. RememberSettings must write the same numbers.
    const int base = m_mode * 100;
    const QString folder = LoadSetting(m_settingsDb, base);
    // Only a bare or relative name gets the remembered folder in front; an absolute path stays as
    // given, and an empty one stays empty.
    if (!folder.isEmpty() && !m_file->text().isEmpty() && QFileInfo(m_file->text()).isRelative()) {
        m_file->setText(folder + QLatin1Char('/') + m_file->text());
    }
    const QString own = LoadSetting(m_settingsDb, base + 1);
    const QString loaded = LoadSetting(m_settingsDb, base + 2);
    // With nothing stored, the first flag comes out on (an empty text is not "0") and the second
    // off (it is not "1").
    m_own->setChecked(own != QLatin1String("0"));
    m_loaded->setChecked(loaded == QLatin1String("1"));
    if (!m_own->isChecked() && !m_loaded->isChecked()) {
        m_own->setChecked(true);
    }
    m_header.clear();
    if (m_mode == kExport) {
        const ExchangeSender sender = m_hooks.Sender(false);
        // The list counts from 0, so month "03" selects index 2; the bound keeps an unreadable
        // month on the first entry.
        m_month->setCurrentIndex(qBound(0, NowText(QStringLiteral("%m")).toInt() - 1, 11));
        m_time->setText(NowText(QStringLiteral("%Y年%m月%d日")));
        m_operator->setText(sender.operatorName);
        m_ident->setText(sender.identCode);
        m_unitName->setText(sender.unitName);
    }
    CLxDlg::OnInitDialog();
    return true;
}

QString CCkDataFileDlg::Path() const
{
    return m_file->text().trimmed();
}

QString CCkDataFileDlg::Month() const
{
    return QStringLiteral("%1").arg(m_month->currentIndex() + 1, 2, 10, QLatin1Char('0'));
}

void CCkDataFileDlg::OnBrowse()
{
    // The slash matters: absolutePath of "D:/out/" is "D:/out", but of "D:/out" it would be the
    // parent "D:/".
    const QFileInfo current(Path().isEmpty() ? LoadSetting(m_settingsDb, m_mode * 100) + QStringLiteral("/") : Path());
    fw::FileDialogRequest request;
    request.open = m_mode == kLoad;
    request.title = windowTitle();
    request.defaultExt = m_extension;
    request.filter = QStringLiteral("%1(*.%2)|*.%2||").arg(m_description, m_extension);
    request.fileName = current.filePath();
    request.initialDir = current.absolutePath();
    request.okText = m_mode == kExport ? QStringLiteral("&O.导出") : QStringLiteral("&O.载入");
    request.flags = fw::OFN_HIDEREADONLY | (request.open ? unsigned(fw::OFN_FILEMUSTEXIST) : unsigned(fw::OFN_OVERWRITEPROMPT));
    if (!fw::FileDialog(request)) {
        return;
    }
    m_file->setText(request.fileName);
    OnFileNameChange(request.fileName);
}

// In load mode this runs on each typed character, so the file's details are cleared first; a
// half-typed name must not leave the previous file's header on show.
void CCkDataFileDlg::OnFileNameChange(const QString& path)
{
    if (m_mode != kLoad) {
        return;
    }
    m_header.clear();
    m_time->clear();
    m_operator->clear();
    m_ident->clear();
    m_unitName->clear();
    CDaoDatabase file;
    if (!QFileInfo(path).isFile() || !OpenDatabaseReadOnly(&file, path)) {
        return;
    }
    try {
        QList<ParamRec> rows;
        ParamRec().LoadList(kSettingsCode, rows, &file);
        for (const ParamRec& row : rows) {
            // Rows may come in any order and with gaps: if CsN 3 comes first, the list grows to
            // four entries, three of them blank. Numbers below 0 or above 7 are skipped.
            while (m_header.size() <= row.CsN && row.CsN < 8) {
                m_header << QString();
            }
            if (row.CsN >= 0 && row.CsN < 8) {
                m_header[row.CsN] = row.CsVal.trimmed();
            }
        }
    } catch (const CDaoException&) {
        return;
    }
    m_ident->setText(m_header.value(1));
    m_unitName->setText(m_header.value(2));
    const int month = m_header.value(3).toInt();
    // A missing or unreadable month converts to 0 and leaves the selection as it was.
    if (month >= 1 && month <= 12) {
        m_month->setCurrentIndex(month - 1);
    }
    m_time->setText(m_header.value(4));
    m_operator->setText(m_header.value(5));
    m_own->setChecked(m_header.value(6) == QLatin1String("1"));
    m_loaded->setChecked(m_header.value(7) == QLatin1String("1"));
    m_unitCode->setText(m_header.value(1));
}

void CCkDataFileDlg::OnUnitCodeChange()
{
    // The unit is stored under its code with a leading "9", so a typed 01 is looked up as 901.
    CCkKm unit(m_hooks.ItemLevels(), QStringLiteral("9") + m_unitCode->text().trimmed());
    UserMessage why;
    const bool found = unit.Select(m_yearDb, CCkKm::kExact, &why) > 0;
    ShowUserMessage(why);
    m_loadUnitName->setText(found ? unit.NA : QString());
}

// The id tells which box was just clicked. If that click cleared the last tick, the other box is
// ticked, so the user's own click still stands.
void CCkDataFileDlg::OnFlagClicked(int id)
{
    // One kind of rows at least goes into a file.
    if (!m_own->isChecked() && !m_loaded->isChecked()) {
        (id == IDC_OWN_ROWS ? m_loaded : m_own)->setChecked(true);
    }
}

void CCkDataFileDlg::RememberSettings()
{
    CDaoDatabase* settings = m_settingsDb;
    if (!settings) {
        return;
    }
    const int base = m_mode * 100;
    // The order is the numbering: folder at base, then the two flags at base + 1 and base + 2, as
    // OnInitDialog reads them.
    const QStringList values = {QFileInfo(Path()).absolutePath(), m_own->isChecked() ? QStringLiteral("1") : QStringLiteral("0"),
                                m_loaded->isChecked() ? QStringLiteral("1") : QStringLiteral("0")};
    try {
        for (int n = 0; n < values.size(); ++n) {
            ParamRec param(settings);
            // Deleting before inserting keeps one row per setting, whether or not one was stored
            // before.
            param.Delete(kSettingsCode, base + n, settings);
            ParamRec row;
            row.Set(kSettingsCode, base + n, QString(), values[n]);
            param.Insert(row, settings);
        }
    } catch (const CDaoException&) {
        // Remembering is a convenience; the exchange goes on.
    }
}

bool CCkDataFileDlg::ValidateOK()
{
    // Without a name the chooser opens first; cancelling it leaves the path empty and the dialog
    // open.
    if (Path().isEmpty()) {
        OnBrowse();
        if (Path().isEmpty()) {
            return false;
        }
    }
    QString path = Path();
    // A name without a suffix gets the module's extension; a name that has one keeps it, whatever
    // it is.
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QLatin1Char('.') + m_extension;
        m_file->setText(path);
    }
    RememberSettings();
    QList<UserMessage> told;
    // Only an export sets this. A load therefore returns false even when it succeeds, which keeps
    // the dialog open for the next file.
    bool written = false;
    try {
        if (m_mode == kExport) {
            written = ExportUnitData(m_hooks, path, Month(), m_own->isChecked(), m_loaded->isChecked(), m_yearDb, &told);
        } else {
            LoadUnitData(m_hooks, path, m_unitCode->text().trimmed(), m_yearDb, AskUser, &told);
        }
    } catch (const CDaoException& e) {
        // An engine error ends the exchange, not the program.
        told.append({e.GetErrorMessage(), fw::MB_ICONERROR});
    }
    ShowUserMessages(told);
    return written;
}
