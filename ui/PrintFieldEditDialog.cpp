/*
 * Edits one print item of a layout and stores it when the user confirms. DoModal calls Prepare to
 * load the item or set up a new one, OnInitDialog copies it into the controls, and ValidateOK
 * reads them into a copy, checks it and writes it to the database. The member item changes only
 * after that has succeeded, so until then it still tells which row is stored. Number 1000 is the
 * border between items a module defines and the user's own.
 */
#include "ui/PrintFieldEditDialog.h"

#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "core/ParamRec.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "ui/CFilterEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <climits>

namespace {

// "%d" of an edit's text; the value stays when the text holds no number.
void ReadInt(const QString& text, int& value)
{
    // Scanned as 64 bits and clamped, so 3000000000 becomes 2147483647 instead of wrapping to a
    // negative number.
    long long v = 0;
    if (ScanInt(text, v)) {
        value = int(std::clamp<long long>(v, INT_MIN, INT_MAX));
    }
}

} // namespace

// Builds the controls without touching the database; the item is not loaded yet, so the fields
// stay empty until OnInitDialog.
PrintFieldEditDialog::PrintFieldEditDialog(CDaoDatabase* db, int layoutCode, int itemNumber, bool isNew,
                                           QWidget* parent)
    : PlacementDialog(IDD_PRINT_FIELD_EDIT, parent)
    , m_db(db)
    , m_layoutCode(layoutCode)
    , m_number(itemNumber)
    , m_isNew(isNew)
{
    setWindowTitle(isNew ? QStringLiteral("增加打印字域") : QStringLiteral("修改打印字域属性"));

    auto edit = [this](int id) {
        auto* e = new CFilterEdit(this);
        fw::SetControlId(e, id);
        return e;
    };
    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    m_numberEdit = edit(IDC_FIELD_NUMBER);
    m_nameEdit = edit(IDC_FIELD_NAME);
    m_xEdit = edit(IDC_FIELD_X);
    m_yEdit = edit(IDC_FIELD_Y);
    m_heightEdit = edit(IDC_FIELD_HEIGHT);
    m_weightEdit = edit(IDC_FIELD_WEIGHT);
    m_widthEdit = edit(IDC_FIELD_WIDTH);
    for (CFilterEdit* number : {m_numberEdit, m_xEdit, m_yEdit, m_heightEdit, m_weightEdit, m_widthEdit}) {
        number->setMaximumWidth(90);
    }
    m_faceBox = new QComboBox(this);
    fw::SetControlId(m_faceBox, IDC_FIELD_FACE);
    m_italicBox = new QCheckBox(QStringLiteral("斜体"), this);
    fw::SetControlId(m_italicBox, IDC_FIELD_ITALIC);
    m_underlineBox = new QCheckBox(QStringLiteral("下划线"), this);
    fw::SetControlId(m_underlineBox, IDC_FIELD_UNDERLINE);

    auto* grid = new QGridLayout;
    grid->addWidget(label(QStringLiteral("序  号："), m_numberEdit), 0, 0);
    grid->addWidget(m_numberEdit, 0, 1);
    grid->addWidget(label(QStringLiteral("字域名："), m_nameEdit), 0, 2);
    grid->addWidget(m_nameEdit, 0, 3, 1, 3);
    grid->addWidget(label(QStringLiteral("打印位置坐标：水平"), m_xEdit), 1, 0, 1, 2, Qt::AlignRight);
    grid->addWidget(m_xEdit, 1, 2);
    grid->addWidget(label(QStringLiteral("垂直"), m_yEdit), 1, 3, Qt::AlignRight);
    grid->addWidget(m_yEdit, 1, 4);
    grid->addWidget(label(QStringLiteral("字  高："), m_heightEdit), 2, 0);
    grid->addWidget(m_heightEdit, 2, 1);
    grid->addWidget(label(QStringLiteral("字粗："), m_weightEdit), 2, 2);
    grid->addWidget(m_weightEdit, 2, 3);
    grid->addWidget(label(QStringLiteral("字样名："), m_faceBox), 3, 0);
    grid->addWidget(m_faceBox, 3, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("打印宽度(字符数)："), m_widthEdit), 4, 0, 1, 2);
    grid->addWidget(m_widthEdit, 4, 2);
    grid->addWidget(m_italicBox, 5, 0);
    grid->addWidget(m_underlineBox, 5, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(MakeButton(fw::IDOK, QStringLiteral("&S.确认")));
    buttons->addWidget(MakeButton(fw::IDCANCEL, QStringLiteral("&X.取消")));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

PrintFieldEditDialog::~PrintFieldEditDialog() = default;

int PrintFieldEditDialog::NextItemNumber(CDaoDatabase* db, int layoutCode)
{
    // One past the highest number, never below 1000: a highest of 12 gives 1000 and 1004 gives
    // 1005. Gaps left by deleted items are not filled.
    const int last = ParamRec().MaxNumber(layoutCode, db);
    return std::max(last + 1, 1000);
}

bool PrintFieldEditDialog::Prepare()
{
    // Set before the outcome is known, so OnInitDialog does not load a second time after DoModal
    // has done so.
    m_prepared = true;
    if (m_isNew) {
        m_item.SetDefaults();
        m_item.number = NextItemNumber(m_db, m_layoutCode);
        return true;
    }
    return m_item.LoadItem(m_layoutCode, m_number, m_db) == 1;
}

int PrintFieldEditDialog::DoModal()
{
    // The item is loaded before the window opens, so a missing one can be reported without showing
    // an empty form.
    if (!Prepare()) {
        fw::AfxMessageBox(QStringLiteral("该字域不存在！"));
        return fw::IDCANCEL;
    }
    return PlacementDialog::DoModal();
}

bool PrintFieldEditDialog::OnInitDialog()
{
    PlacementDialog::OnInitDialog();
    // Reached when the dialog is shown by some way other than DoModal.
    if (!m_prepared) {
        Prepare();
    }
    m_numberEdit->SetFilter(QStringLiteral("NUMBER 1"), 4, 0);
    // A longer name is taken as typed and refused at 确认 with the limit.
    m_nameEdit->SetFilter(QStringLiteral("MDBSTRING"));
    fw::LimitToColumn(*m_nameEdit, 50, QStringLiteral("字域名"));
    m_xEdit->SetFilter(QStringLiteral("NUMBER 1"), 5, 0);
    m_yEdit->SetFilter(QStringLiteral("NUMBER 1"), 5, 0);
    m_heightEdit->SetFilter(QStringLiteral("NUMBER 1"), 4, 0);
    m_weightEdit->SetFilter(QStringLiteral("NUMBER 100 900"), 3, 0);
    m_widthEdit->SetFilter(QStringLiteral("NUMBER 0"), 3, 0);

    m_faceBox->clear();
    m_faceBox->addItems({QStringLiteral("宋体"), QStringLiteral("黑体"), QStringLiteral("楷体_GB2312"),
                         QStringLiteral("仿宋_GB2312")});
    // A stored face that is not in the list gives index -1 and an empty selection. ValidateOK then
    // keeps the stored face instead of replacing it with an empty one.
    m_faceBox->setCurrentIndex(m_faceBox->findText(m_item.face, Qt::MatchExactly | Qt::MatchCaseSensitive));

    m_numberEdit->setText(QString::number(m_item.number));
    m_nameEdit->setText(m_item.name);
    m_xEdit->setText(QString::number(m_item.x));
    m_yEdit->setText(QString::number(m_item.y));
    m_heightEdit->setText(QString::number(m_item.height));
    m_weightEdit->setText(QString::number(m_item.weight));
    m_widthEdit->setText(QString::number(m_item.width));
    m_italicBox->setChecked(m_item.italic != 0);
    m_underlineBox->setChecked(m_item.underline != 0);

    // The module's items are known by number and name, so both are locked and the focus goes to
    // the first field that can change. A new item starts at 1000 or above and takes the other
    // branch.
    if (m_item.number < 1000) {
        m_numberEdit->setReadOnly(true);
        m_nameEdit->setReadOnly(true);
        m_xEdit->setFocus();
    } else {
        m_numberEdit->setFocus();
    }
    return true;
}

bool PrintFieldEditDialog::Refuse(const QString& message)
{
    // The result is false in every case, so ValidateOK can return this call directly.
    fw::AfxMessageBox(message);
    m_numberEdit->setFocus();
    return false;
}

bool PrintFieldEditDialog::ValidateOK()
{
    // Works on a copy: after a refusal or a failed save m_item still holds the stored values, and
    // its number still finds the old row.
    CPrintItem item = m_item;
    ReadInt(m_numberEdit->text(), item.number);
    // For a new item 999 is refused and 1000 passes.
    if (m_isNew && item.number < 1000) {
        return Refuse(QStringLiteral("用户自定义字域的序号应不小于1000！"));
    }
    ReadInt(m_xEdit->text(), item.x);
    ReadInt(m_yEdit->text(), item.y);
    ReadInt(m_heightEdit->text(), item.height);
    ReadInt(m_weightEdit->text(), item.weight);
    item.name = m_nameEdit->text();
    // Unlike the fields read by ReadInt, the width does not fall back to its stored value when the
    // text holds no number.
    item.width = TextToInt(m_widthEdit->text());
    if (m_faceBox->currentIndex() >= 0) {
        item.face = m_faceBox->currentText();
    }
    item.italic = m_italicBox->isChecked() ? 1 : 0;
    item.underline = m_underlineBox->isChecked() ? 1 : 0;

    try {
        // An item that keeps its number would find its own row and be refused as a duplicate, so
        // the count is taken only for a new or changed number. Changing 1003 to 1005 looks for
        // 1005; leaving it at 1003 looks for nothing.
        const bool renumbered = m_isNew || item.number != m_item.number;
        if (m_db && renumbered
            && ParamRec().Count(m_layoutCode, item.number, m_db) > 0) {
            return Refuse(QStringLiteral("字域序号重复！"));
        }
        // The old row goes and the new one comes in one step.
        if (m_db) {
            RunInTransaction(m_db, [&] {
                if (!m_isNew) {
                    // Deletes by the old number from m_item, since item may already carry a new
                    // one.
                    ParamRec().Delete(m_layoutCode, m_item.number, m_db);
                }
                item.SaveItem(m_layoutCode, m_db);
            });
        }
    } catch (const std::exception& e) {
        // A database error is shown and refuses the OK, so the user's entries are not taken as
        // saved.
        fw::ReportException(e);
        return false;
    }
    // From here Item() gives the saved values, including a changed number, which the list uses to
    // select the row again. Without a database the item is still taken over, just not stored.
    m_item = item;
    return true;
}
