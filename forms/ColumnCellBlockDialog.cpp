/*
 * Edits one header block, a text over a rectangle of cells counted from 1, in the form definition
 * the caller passes. DoModal turns away an addition when no cell is free, OnInitDialog fills the
 * fields from the first free cell or the existing block, and ValidateOK checks the input and
 * writes it straight into the definition's block list. The coordinate and text members keep what
 * the fields started from, for telling an unchanged block.
 */
#include "forms/ColumnCellBlockDialog.h"

#include "core/InputValidation.h"
#include "core/TextHelpers.h"
#include "forms/FormDefinition.h"
#include "forms/FormHeaderBlock.h"
#include "forms/SpinBuddy.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/ModalSeam.h"
#include "resources/FormResource.h"
#include "ui/CFilterEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTextFilter = QStringLiteral("STRING NOT |[]'\"");
constexpr int kMostTextChars = 50;

bool Inside(int value, int lower, int upper)
{
    return value >= lower && value <= upper;
}

} // namespace

// def is kept as a pointer and written to by ValidateOK, so it must outlive the dialog. When
// changing, index has to name an existing block; when adding, m_index is 0 until ValidateOK
// appends the block.
ColumnCellBlockDialog::ColumnCellBlockDialog(FormDefinition* def, bool add, int index, QWidget* parent)
    : PlacementDialog(IDD_HEADER_BLOCK, parent)
    , m_def(def)
    , m_add(add)
    , m_index(add ? 0 : index)
{
    setWindowTitle(QStringLiteral("修改栏名、栏头单元块坐标"));
    m_textEdit = new CFilterEdit(this);
    fw::SetControlId(m_textEdit, IDC_BLOCK_TEXT);
    m_left = std::make_unique<SpinBuddy>(this, IDC_BLOCK_LEFT, IDC_BLOCK_LEFT_SPIN);
    m_top = std::make_unique<SpinBuddy>(this, IDC_BLOCK_TOP, IDC_BLOCK_TOP_SPIN);
    m_right = std::make_unique<SpinBuddy>(this, IDC_BLOCK_RIGHT, IDC_BLOCK_RIGHT_SPIN);
    m_bottom = std::make_unique<SpinBuddy>(this, IDC_BLOCK_BOTTOM, IDC_BLOCK_BOTTOM_SPIN);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("栏  名："), this), 0, 0);
    grid->addWidget(m_textEdit, 0, 1, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("左上角：栏"), this), 1, 0);
    grid->addWidget(m_left->MakeRow(this), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("行"), this), 1, 2);
    grid->addWidget(m_top->MakeRow(this), 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("右下角：栏"), this), 2, 0);
    grid->addWidget(m_right->MakeRow(this), 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("行"), this), 2, 2);
    grid->addWidget(m_bottom->MakeRow(this), 2, 3);
    grid->setColumnStretch(4, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(MakeButton(fw::IDOK, QStringLiteral("确定")));
    buttons->addWidget(MakeButton(fw::IDCANCEL, QStringLiteral("取消")));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

// Defined here, where SpinBuddy is complete: the header only forward-declares it, and the
// unique_ptr members need the full type to delete it.
ColumnCellBlockDialog::~ColumnCellBlockDialog() = default;

// column and row are written only when a cell is found. With three shown columns and one block
// over columns 1 to 2 of row 1, the result is column 3, row 1.
bool ColumnCellBlockDialog::FindFreeCell(const FormDefinition& def, int& column, int& row)
{
    const int columns = def.GetShownCount();
    for (int r = 1; r <= def.nTopNum; ++r) {
        for (int c = 1; c <= columns; ++c) {
            if (!IsCellTaken(def, c, r, -1)) {
                column = c;
                row = r;
                return true;
            }
        }
    }
    return false;
}

// The rectangle includes its edges: a block over columns 2 to 3 takes column 3 but not 4. A skip
// of -1 matches no index, so every block counts.
bool ColumnCellBlockDialog::IsCellTaken(const FormDefinition& def, int column, int row, int skip)
{
    for (int i = 0; i < def.m_headerBlocks.size(); ++i) {
        const FormHeaderBlock& b = def.m_headerBlocks[i];
        if (i != skip && column >= b.nCol1 && column <= b.nCol2 && row >= b.nRow1 && row <= b.nRow2) {
            return true;
        }
    }
    return false;
}

// Returns the first fault only. The corners are checked against the layout before each other, so a
// turned rectangle is reported only when both corners are inside. Overlap with other blocks is not
// looked at.
QString ColumnCellBlockDialog::CheckBlock(const FormDefinition& def, const FormHeaderBlock& block)
{
    const int columns = def.GetShownCount();
    const int rows = def.nTopNum;
    if (!Inside(block.nCol1, 1, columns)) {
        return QStringLiteral("左上角栏坐标超界！");
    }
    if (!Inside(block.nRow1, 1, rows)) {
        return QStringLiteral("左上角行坐标超界！");
    }
    if (!Inside(block.nCol2, 1, columns)) {
        return QStringLiteral("右下角栏坐标超界！");
    }
    if (!Inside(block.nRow2, 1, rows)) {
        return QStringLiteral("右下角行坐标超界！");
    }
    if (block.nCol2 < block.nCol1 || block.nRow2 < block.nRow1) {
        return QStringLiteral("单元块定义不合适！");
    }
    // Trailing spaces do not count: a name of spaces alone is reported as empty, and the length
    // limit applies to the trimmed text.
    const QString text = TrimTrailingChars(block.sWords, u" ");
    if (text.isEmpty()) {
        return QStringLiteral("栏名不能为空！");
    }
    if (text.size() > kMostTextChars || !ValidateByType(text, QString(), 0, kTextFilter, kMostTextChars, -1)) {
        return QStringLiteral("栏名不合适！");
    }
    return QString();
}

int ColumnCellBlockDialog::DoModal()
{
    if (m_add) {
        int column = 1;
        int row = 1;
        if (!FindFreeCell(*m_def, column, row)) {
            fw::AfxMessageBox(QStringLiteral("栏头单元块已被定义完毕！"));
            return fw::IDCANCEL;
        }
    }
    return PlacementDialog::DoModal();
}

bool ColumnCellBlockDialog::OnInitDialog()
{
    PlacementDialog::OnInitDialog();
    // Taken as typed; OK refuses a name the block cannot hold, with the limit.
    m_textEdit->SetFilter(kTextFilter);
    fw::LimitToColumn(*m_textEdit, kMostTextChars, QStringLiteral("栏名"));
    const int columns = m_def->GetShownCount();
    const int rows = m_def->nTopNum;
    if (m_add) {
        int column = 1;
        int row = 1;
        // The result can be ignored because DoModal has already found a free cell. The new block
        // starts as that single cell, both corners equal.
        FindFreeCell(*m_def, column, row);
        m_col1 = m_col2 = column;
        m_row1 = m_row2 = row;
        m_text.clear();
    } else if (m_index >= 0 && m_index < m_def->m_headerBlocks.size()) {
        const FormHeaderBlock& b = m_def->m_headerBlocks[m_index];
        m_col1 = b.nCol1;
        m_row1 = b.nRow1;
        m_col2 = b.nCol2;
        m_row2 = b.nRow2;
        m_text = b.sWords;
    }
    m_textEdit->setText(m_text);
    m_top->SetEnabled(rows != 1);
    m_bottom->SetEnabled(rows != 1);
    m_left->SetRange(1, columns);
    m_right->SetRange(1, columns);
    m_top->SetRange(1, rows);
    m_bottom->SetRange(1, rows);
    m_left->SetPos(m_col1);
    m_top->SetPos(m_row1);
    m_right->SetPos(m_col2);
    m_bottom->SetPos(m_row2);
    m_textEdit->setFocus();
    return true;
}

bool ColumnCellBlockDialog::Refuse(const QString& text, QWidget* focus)
{
    fw::AfxMessageBox(text);
    if (focus) {
        focus->setFocus();
    }
    return false;
}

bool ColumnCellBlockDialog::ValidateOK()
{
    const struct {
        SpinBuddy* spin;
        const char* text;
    } coordinates[] = {
        {m_left.get(), "左上角栏坐标超界！"},
        {m_top.get(), "左上角行坐标超界！"},
        {m_right.get(), "右下角栏坐标超界！"},
        {m_bottom.get(), "右下角行坐标超界！"},
    };
    // Range comes before everything else, so the values read below are known to lie in the layout;
    // the first bad field gets the message and the focus.
    for (const auto& c : coordinates) {
        if (!c.spin->InRange()) {
            return Refuse(QString::fromUtf8(c.text), c.spin->Edit());
        }
    }
    const int col1 = m_left->Value();
    const int row1 = m_top->Value();
    const int col2 = m_right->Value();
    const int row2 = m_bottom->Value();
    const QString text = TrimTrailingChars(m_textEdit->text(), u" ");
    // An unchanged block is accepted at once, without the empty and overlap checks. m_text is
    // compared as loaded, so a stored name with trailing spaces counts as changed and is written
    // back trimmed.
    if (!m_add && col1 == m_col1 && row1 == m_row1 && col2 == m_col2 && row2 == m_row2 && text == m_text) {
        return true;
    }
    if (col2 < col1 || row2 < row1) {
        return Refuse(QStringLiteral("单元块定义不合适！"), m_left->Edit());
    }
    if (text.isEmpty()) {
        return Refuse(QStringLiteral("栏名不能为空！"), m_textEdit);
    }
    // A changed block may cover its own old cells: stretching it from columns 1-2 to 1-3 clashes
    // only if another block holds a cell there.
    const int skip = m_add ? -1 : m_index;
    for (int c = col1; c <= col2; ++c) {
        for (int r = row1; r <= row2; ++r) {
            if (IsCellTaken(*m_def, c, r, skip)) {
                return Refuse(QStringLiteral("当前定义的单元块与已定义的重叠！"), m_left->Edit());
            }
        }
    }
    const FormHeaderBlock block(col1, row1, col2, row2, text);
    if (m_add) {
        m_def->m_headerBlocks.append(block);
        // Index() now gives the new block: with three blocks before, the appended one is 3.
        m_index = int(m_def->m_headerBlocks.size()) - 1;
    } else {
        m_def->m_headerBlocks[m_index] = block;
    }
    m_col1 = col1;
    m_row1 = row1;
    m_col2 = col2;
    m_row2 = row2;
    m_text = text;
    return true;
}
