/*
 * Collects number, name and 上报表号 of a master report and a sub-table, with the mode deciding which
 * group can be edited. Mode 0 saves a master, 1 adds a master with a sub-table, 2 adds a
 * sub-table, 3 changes a master and 4 a sub-table. OnInitDialog fills the fields and keeps copies
 * of the stored entries; ValidateOK reads the fields back into masterEntry and subEntry and checks
 * them. In modes 0 to 2 it stops there and leaves the entries filled, while modes 3 and 4 go on to
 * change the stored report through Renumber.
 */
#include "report/ReportSaveDialog.h"

#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "report/CLxbbDataDatabase.h"
#include "report/ReportCatalog.h"
#include "report/ReportOpenPasswordDialog.h"
#include "resources/Resource.h"
#include "ui/CFilterEdit.h"
#include "ui/UserMessageBox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// What a field may hold: its digits, its letters and signs, or its bytes;
// more is taken as typed and refused at 确认 with the limit.
enum class Measure { Digits, Characters, Bytes };

CFilterEdit* AddField(QGridLayout* grid, int row, const QString& label, int id, const QString& type, int limit,
                      Measure measure, const QString& caption, QWidget* parent)
{
    auto* edit = new CFilterEdit(parent);
    fw::SetControlId(edit, id);
    edit->SetFilter(type);
    switch (measure) {
    case Measure::Digits:
        fw::LimitToDigits(*edit, limit, caption);
        break;
    case Measure::Characters:
        fw::LimitToCharacters(*edit, limit, caption);
        break;
    case Measure::Bytes:
        fw::LimitToColumn(*edit, limit, caption);
        break;
    }
    grid->addWidget(new QLabel(label, parent), row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

} // namespace

ReportSaveDialog::ReportSaveDialog(int mode, int number, const QString& subNo, CDaoDatabase* db, QWidget* parent)
    : CLxDlg(IDD_REPORT_SAVE, parent), m_mode(mode), m_db(db)
{
    givenEntry.nNo = number;
    givenEntry.sSubNo = subNo;
    // The prefix test in NextSubNo and the parent lookup in ValidateOK know the backslash alone as
    // separator.
    givenEntry.sSubNo.replace(QLatin1Char('/'), QLatin1Char('\\'));

    auto* masterBox = new QGroupBox(QStringLiteral("母表"), this);
    auto* masterGrid = new QGridLayout(masterBox);
    m_masterNo = AddField(masterGrid, 0, QStringLiteral("&1.表    号："), IDC_REPORT_MASTER_NO,
                          QStringLiteral("STRING DIGIT"), 4, Measure::Digits, QStringLiteral("母表号"), this);
    m_masterName = AddField(masterGrid, 1, QStringLiteral("&2.表    名："), IDC_REPORT_MASTER_NAME,
                            QStringLiteral("MDBSTRING"), 60, Measure::Bytes, QStringLiteral("母表名"), this);
    m_masterRptNo = AddField(masterGrid, 2, QStringLiteral("&3.上报表号："), IDC_REPORT_MASTER_RPTNO,
                             QStringLiteral("MDBSTRING"), 20, Measure::Bytes, QStringLiteral("母表上报表号"), this);
    auto* subBox = new QGroupBox(QStringLiteral("子表"), this);
    auto* subGrid = new QGridLayout(subBox);
    const QString subType = QStringLiteral("STRING 0123456789\\");
    m_subNo = AddField(subGrid, 0, QStringLiteral("&A.表    号："), IDC_REPORT_SUB_NO, subType, 15, Measure::Characters,
                       QStringLiteral("子表号"), this);
    m_subName = AddField(subGrid, 1, QStringLiteral("&B.表    名："), IDC_REPORT_SUB_NAME, QStringLiteral("MDBSTRING"),
                         60, Measure::Bytes, QStringLiteral("子表名"), this);
    m_subRptNo = AddField(subGrid, 2, QStringLiteral("&C.上报表号："), IDC_REPORT_SUB_RPTNO, subType, 15,
                          Measure::Characters, QStringLiteral("子表上报表号"), this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(MakeButton(fw::IDOK, QStringLiteral("&S.确认")));
    buttons->addWidget(MakeButton(fw::IDCANCEL, QStringLiteral("&X.取消")));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(masterBox);
    layout->addWidget(subBox);
    layout->addLayout(buttons);
}

ReportSaveDialog::~ReportSaveDialog() = default;

QString ReportSaveDialog::NextSubNo(QString* lastName) const
{
    const QString parent = givenEntry.sSubNo;
    const QString prefix = parent.isEmpty() ? QString() : parent + QLatin1Char('\\');
    int largest = 0;
    QString greatest;
    for (const ReportCatalogEntry& entry : ReportCatalogEntry::EntriesOf(givenEntry.nNo, m_db)) {
        const QString& sub = entry.sSubNo;
        // The entry with an empty sub number is the master itself. The backslash at the end of the
        // prefix keeps 21 from counting as a child of 2.
        if (sub.isEmpty() || !sub.startsWith(prefix)) {
            continue;
        }
        const QString rest = sub.mid(prefix.size());
        if (rest.isEmpty() || rest.contains(QLatin1Char('\\'))) {
            continue;
        }
        largest = std::max(largest, TextToInt(rest));
        // The greatest name in string order, which need not belong to the child with the largest
        // number.
        if (entry.sNa > greatest) {
            greatest = entry.sNa;
        }
    }
    if (lastName != nullptr) {
        *lastName = greatest;
    }
    return prefix + QString::number(largest + 1);
}

bool ReportSaveDialog::OnInitDialog()
{
    static const char* const captions[] = {"保存母表", "新增母、子表", "新增子表", "修改母表", "修改子表"};
    setWindowTitle(QString::fromUtf8(captions[std::clamp(m_mode, 0, 4)]));
    QString number = QString::number(givenEntry.nNo);
    // New masters are offered the next free number; the other modes show the number they were
    // given.
    if (m_db != nullptr && (m_mode == 0 || m_mode == 1)) {
        number = QString::number(ReportCatalogEntry::NextNumber(m_db));
    }
    if (m_db != nullptr && (m_mode == 1 || m_mode == 2)) {
        QString lastName;
        m_subNo->setText(NextSubNo(&lastName));
        // Mode 2 carries on the name of the siblings. Mode 1, or a parent without named children,
        // starts with a fixed name.
        m_subName->setText(m_mode == 2 && !lastName.isEmpty() ? lastName : QStringLiteral("月"));
    }
    masterEntry.Clear();
    // Loaded under the given number, not the one offered above, so in modes 0 and 1 the fields
    // start with the name and 上报表号 of the given report.
    masterEntry.Load(givenEntry.nNo, QString(), m_db);
    m_storedMaster = masterEntry;
    // The copy carries the given number whatever the load returned, because Renumber finds the old
    // report by it.
    m_storedMaster.nNo = givenEntry.nNo;
    if (m_mode == 4) {
        subEntry.Clear();
        subEntry.Load(givenEntry.nNo, givenEntry.sSubNo, m_db);
        m_storedSub = subEntry;
        m_storedSub.nNo = givenEntry.nNo;
        m_storedSub.sSubNo = givenEntry.sSubNo;
        m_subNo->setText(givenEntry.sSubNo);
        m_subName->setText(subEntry.sNa);
        m_subRptNo->setText(subEntry.srptNo);
    }
    m_masterNo->setText(number);
    m_masterName->setText(masterEntry.sNa);
    m_masterRptNo->setText(masterEntry.srptNo);
    // Disabled fields still hold their text, and ValidateOK reads them too: in modes 2 and 4 the
    // master number comes from a field the user cannot change.
    const bool masterEditable = m_mode != 2 && m_mode != 4;
    const bool subEditable = m_mode != 0 && m_mode != 3;
    for (CFilterEdit* e : {m_masterNo, m_masterName, m_masterRptNo}) {
        e->setEnabled(masterEditable);
    }
    for (CFilterEdit* e : {m_subNo, m_subName, m_subRptNo}) {
        e->setEnabled(subEditable);
    }
    return CLxDlg::OnInitDialog();
}

bool ReportSaveDialog::Fail(const QString& text, CFilterEdit* field)
{
    fw::AfxMessageBox(text, fw::MB_ICONSTOP);
    field->setFocus();
    return false;
}

bool ReportSaveDialog::ValidateOK()
{
    const QString numberText = m_masterNo->text().trimmed();
    bool isNumber = false;
    // The entries are overwritten before the checks, so after a refusal they hold the rejected
    // input. The copies in m_storedMaster and m_storedSub stay as loaded.
    masterEntry.nNo = numberText.toInt(&isNumber);
    // A text that is no number or overflows an int becomes 0, which the test for a number above 0
    // then refuses in the modes that edit the master.
    if (!isNumber) {
        masterEntry.nNo = 0;
    }
    masterEntry.sSubNo.clear();
    masterEntry.sNa = m_masterName->text().trimmed();
    masterEntry.srptNo = m_masterRptNo->text().trimmed();
    subEntry.nNo = masterEntry.nNo;
    subEntry.sSubNo = m_subNo->text().trimmed();
    subEntry.sNa = m_subName->text().trimmed();
    subEntry.srptNo = m_subRptNo->text().trimmed();
    if (m_mode == 0 || m_mode == 1 || m_mode == 3) {
        if (numberText.isEmpty()) {
            return Fail(QStringLiteral("母表号不能为空！"), m_masterNo);
        }
        if (masterEntry.nNo <= 0) {
            return Fail(QStringLiteral("母表号应为大于 0 的数！"), m_masterNo);
        }
        if (masterEntry.sNa.isEmpty()) {
            return Fail(QStringLiteral("母表名不能为空！"), m_masterName);
        }
    }
    // A new table takes the number of a stored report only when asked, and
    // of a protected one only with its modify password.
    m_replaces = -1;
    // m_replaces is reset on each OK, so a number agreed to in an earlier try does not stick when
    // the user then picks another.
    if ((m_mode == 0 || m_mode == 1) && m_db != nullptr) {
        QString storedName;
        QString password;
        // True means the number is taken. The password is asked for after a Yes alone, and a No or
        // a wrong password leads back to the number field.
        if (CLxbbDataDatabase::ReadWritePassword(masterEntry.nNo, m_db, storedName, password)) {
            if (fw::AfxMessageBox(QStringLiteral("报表“(%1)%2”已存在，覆盖吗？").arg(masterEntry.nNo).arg(storedName),
                                  fw::MB_YESNO | fw::MB_ICONQUESTION | fw::MB_DEFBUTTON2) != fw::IDYES
                || !ReportOpenPasswordDialog::Ask(storedName, password)) {
                m_masterNo->setFocus();
                return false;
            }
            m_replaces = masterEntry.nNo;
        }
    }
    if (m_mode == 1 || m_mode == 2 || m_mode == 4) {
        if (subEntry.sSubNo.isEmpty()) {
            return Fail(QStringLiteral("子表号不能为空！"), m_subNo);
        }
        if (!IsValidSeparatedNumber(subEntry.sSubNo, -1, QLatin1Char('\\'))) {
            return Fail(QStringLiteral("子表号不正确！"), m_subNo);
        }
        const qsizetype cut = subEntry.sSubNo.lastIndexOf(QLatin1Char('\\'));
        ReportCatalogEntry parent;
        // 2\5 is cut at index 1, so sub-table 2 must be stored under the master number. A plain 7
        // gives -1 and needs no parent.
        if (cut > 0 && m_db != nullptr && !parent.Load(masterEntry.nNo, subEntry.sSubNo.left(cut), m_db)) {
            return Fail(QStringLiteral("该子表无父级！"), m_subNo);
        }
        // A new sub-table of a stored report takes no number its siblings hold.
        ReportCatalogEntry sibling;
        // Mode 4 is left out because a sub-table that keeps its number would find itself.
        if (m_mode == 2 && m_db != nullptr && sibling.Load(masterEntry.nNo, subEntry.sSubNo, m_db)) {
            return Fail(QStringLiteral("该子表已存在！"), m_subNo);
        }
    }
    // Modes 3 and 4 write to the database while the dialog is still open, so a refused renumbering
    // returns the user to the fields.
    return m_mode == 3 || m_mode == 4 ? Renumber() : true;
}

bool ReportSaveDialog::Renumber()
{
    if (m_db == nullptr) {
        return false;
    }
    try {
        UserMessage refusal;
        // The new entry is set against the copy taken in OnInitDialog, which tells the old number
        // from the new one.
        const bool done = m_mode == 3 ? RenumberReport(masterEntry, m_storedMaster, m_db, refusal)
                                      : RenumberReport(subEntry, m_storedSub, m_db, refusal);
        ShowUserMessage(refusal);
        return done;
    } catch (const CDaoException& e) {
        // A database error becomes a message and a false, so the exception does not leave the
        // dialog and the input is kept.
        fw::AfxMessageBox(e.GetErrorMessage(), fw::MB_ICONSTOP);
        return false;
    }
}
