/*
 * Edits one column of the working layout, or a new one, and writes it back only once the whole
 * input has passed. FillControls loads the controls from the column at m_row and sets their
 * ranges; the two leave handlers and UpdateTypeState keep dependent controls in step while the
 * user types. ValidateOK checks the input, packs it into a copy of the column, places that in a
 * copy of the column list and assigns the list to m_def last, so a refusal leaves the definition
 * untouched. m_row is 0-based until then and the 1-based position afterwards.
 */
#include "forms/ColumnPropertyDialog.h"

#include "core/TextHelpers.h"
#include "forms/CLxDoc.h"
#include "forms/FormColumn.h"
#include "forms/FormDefinition.h"
#include "forms/SpinBuddy.h"
#include "platform/GbkText.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "resources/FormResource.h"
#include "ui/CFilterEdit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Limit in GBK bytes for the packed spec text as a whole. The separate limits of 50 for the
// caption and 180 for the formula add up to 230, so they can't stand in for this check.
constexpr int kMostSpecBytes = 200;

} // namespace

ColumnPropertyDialog::ColumnPropertyDialog(int row, bool add, CLxDoc* doc, ColumnList* list, FormDefinition* def,
                                           QWidget* parent)
    : PlacementDialog(IDD_COLUMN_PROPERTY, parent)
    , m_row(row)
    , m_add(add)
    , m_doc(doc)
    , m_list(list)
    , m_def(def)
{
    setWindowTitle(QStringLiteral("栏属性修改"));
    m_caption = new CFilterEdit(this);
    fw::SetControlId(m_caption, IDC_COLPROP_CAPTION);
    m_formula = new CFilterEdit(this);
    fw::SetControlId(m_formula, IDC_COLPROP_FORMULA);
    m_kindBox = new QComboBox(this);
    fw::SetControlId(m_kindBox, IDC_COLPROP_KIND);
    m_scaleBox = new QComboBox(this);
    fw::SetControlId(m_scaleBox, IDC_COLPROP_SCALE);
    m_sumBox = new QComboBox(this);
    fw::SetControlId(m_sumBox, IDC_COLPROP_SUM);
    auto radio = [this](const QString& text, int id) {
        auto* r = new QRadioButton(text, this);
        fw::SetControlId(r, id);
        return r;
    };
    m_number = radio(QStringLiteral("数值"), IDC_COLPROP_NUMBER);
    m_text = radio(QStringLiteral("文字"), IDC_COLPROP_TEXT);
    m_left = radio(QStringLiteral("居左"), IDC_COLPROP_LEFT);
    m_mid = radio(QStringLiteral("居中"), IDC_COLPROP_MID);
    m_right = radio(QStringLiteral("居右"), IDC_COLPROP_RIGHT);
    // The button groups make each choice exclusive within itself, so picking an alignment doesn't
    // clear the value type.
    auto* types = new QButtonGroup(this);
    types->addButton(m_number);
    types->addButton(m_text);
    auto* alignments = new QButtonGroup(this);
    alignments->addButton(m_left);
    alignments->addButton(m_mid);
    alignments->addButton(m_right);
    // One connection is enough: the two type buttons exclude each other, so a switch in either
    // direction toggles m_text.
    fw::ConnectControl(m_text, &QRadioButton::toggled, this, [this] { UpdateTypeState(); });

    m_position = std::make_unique<SpinBuddy>(this, IDC_COLPROP_POSITION, IDC_COLPROP_POSITION_SPIN);
    m_more = std::make_unique<SpinBuddy>(this, IDC_COLPROP_MORE, IDC_COLPROP_MORE_SPIN);
    m_less = std::make_unique<SpinBuddy>(this, IDC_COLPROP_LESS, IDC_COLPROP_LESS_SPIN);
    m_editWidth = std::make_unique<SpinBuddy>(this, IDC_COLPROP_EDIT_WIDTH, IDC_COLPROP_EDIT_WIDTH_SPIN);
    m_displayWidth = std::make_unique<SpinBuddy>(this, IDC_COLPROP_DISPLAY_WIDTH, IDC_COLPROP_DISPLAY_WIDTH_SPIN);
    // editingFinished comes on Enter or loss of focus, not with each key, so a half-typed number
    // doesn't move the other field's range.
    fw::ConnectControl(m_less->Edit(), &QLineEdit::editingFinished, this, [this] { OnLeaveLess(); });
    fw::ConnectControl(m_more->Edit(), &QLineEdit::editingFinished, this, [this] { OnLeaveMore(); });

    auto* grid = new QGridLayout;
    int r = 0;
    grid->addWidget(new QLabel(QStringLiteral("栏 名 称："), this), r, 0);
    grid->addWidget(m_caption, r, 1, 1, 3);
    ++r;
    grid->addWidget(new QLabel(QStringLiteral("栏 类 型："), this), r, 0);
    grid->addWidget(m_kindBox, r, 1);
    grid->addWidget(new QLabel(QStringLiteral("栏 顺 序："), this), r, 2);
    grid->addWidget(m_position->MakeRow(this), r, 3);
    ++r;
    grid->addWidget(new QLabel(QStringLiteral("栏 公 式："), this), r, 0);
    grid->addWidget(m_formula, r, 1, 1, 3);
    ++r;
    auto* typeBox = new QGroupBox(QStringLiteral("值类型"), this);
    auto* typeRow = new QHBoxLayout(typeBox);
    typeRow->addWidget(m_number);
    typeRow->addWidget(m_text);
    auto* alignBox = new QGroupBox(QStringLiteral("对齐方式"), this);
    auto* alignRow = new QHBoxLayout(alignBox);
    alignRow->addWidget(m_left);
    alignRow->addWidget(m_mid);
    alignRow->addWidget(m_right);
    grid->addWidget(typeBox, r, 0, 1, 2);
    grid->addWidget(alignBox, r, 2, 1, 2);
    ++r;
    grid->addWidget(new QLabel(QStringLiteral("显示宽度："), this), r, 0);
    grid->addWidget(m_displayWidth->MakeRow(this), r, 1);
    grid->addWidget(new QLabel(QStringLiteral("编辑宽度："), this), r, 2);
    grid->addWidget(m_editWidth->MakeRow(this), r, 3);
    ++r;
    grid->addWidget(new QLabel(QStringLiteral("至少小数位："), this), r, 0);
    grid->addWidget(m_less->MakeRow(this), r, 1);
    grid->addWidget(new QLabel(QStringLiteral("至多小数位："), this), r, 2);
    grid->addWidget(m_more->MakeRow(this), r, 3);
    ++r;
    grid->addWidget(new QLabel(QStringLiteral("放缩因子："), this), r, 0);
    grid->addWidget(m_scaleBox, r, 1);
    grid->addWidget(new QLabel(QStringLiteral("合 计 栏："), this), r, 2);
    grid->addWidget(m_sumBox, r, 3);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(MakeButton(fw::IDOK, QStringLiteral("确定")));
    buttons->addWidget(MakeButton(fw::IDCANCEL, QStringLiteral("取消")));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

ColumnPropertyDialog::~ColumnPropertyDialog() = default;

QString ColumnPropertyDialog::ScaleLabel(int exponent)
{
    static const char* const labels[] = {"百万分之一", "十万分之一", "万分之一", "千分之一", "百分之一",
                                         "十分之一",   "原数",       "十倍",     "百倍",     "千倍",
                                         "万倍",       "十万倍",     "百万倍"};
    // The table has 13 labels for −6 to 6, so the index is the exponent plus 6: −6 reads entry 0,
    // 0 reads entry 6 (原数), 6 reads entry 12. The check keeps the index inside the table.
    if (exponent < -6 || exponent > 6) {
        return QString();
    }
    return QString::fromUtf8(labels[exponent + 6]);
}

bool ColumnPropertyDialog::OnInitDialog()
{
    // Out of the way of the form: the lower right corner of the window it belongs to.
    SetPlacementMode(10);
    PlacementDialog::OnInitDialog();
    // Taken as typed; a longer caption or formula is refused at 确定 with
    // its share of the column's bytes.
    m_caption->SetFilter(QStringLiteral("MDBSTRING"));
    fw::LimitToColumn(*m_caption, 50, QStringLiteral("栏名称"));
    m_formula->SetFilter(QStringLiteral("MDBSTRING"));
    fw::LimitToColumn(*m_formula, 180, QStringLiteral("栏公式"));
    FillControls();
    m_caption->setFocus();
    return true;
}

void ColumnPropertyDialog::FillControls()
{
    const int count = int(m_def->m_columns.size());
    // Adding allows one place more, behind the last column: with 5 columns the position runs from
    // 1 to 5 when modifying and from 1 to 6 when adding.
    m_position->SetRange(1, count + (m_add ? 1 : 0));
    m_position->SetPos(m_row + 1);

    // The default columns are made in a copy, since making them in m_def would overwrite the
    // user's layout. They serve only as width limits below; without a document the copy keeps the
    // current columns, so those give the limits.
    FormDefinition defaults = *m_def;
    if (m_doc) {
        m_doc->MakeDefaultColumns(defaults);
    }
    // A layout without columns has nothing to copy: a new column starts empty.
    const FormColumn column = m_def->m_columns.value(m_row, FormColumn());
    // A fixed column can be narrowed but not made wider than the default column at the same index.
    // Other columns may take widths from 1 to 60.
    if (!m_add && column.ColumnId() != 0 && m_row < defaults.m_columns.size()) {
        const FormColumn& standard = defaults.m_columns[m_row];
        m_displayWidth->SetRange(1, standard.DisplayWidth());
        m_editWidth->SetRange(1, standard.EditWidth());
    } else {
        m_displayWidth->SetRange(1, 60);
        m_editWidth->SetRange(1, 60);
    }
    m_less->SetRange(0, 4);
    m_more->SetRange(0, 4);

    FormColumnSpec spec = column.ParseSpec();
    // When adding, column is the one at m_row, so its caption, formula, scale and sum mode are
    // offered as a starting point; only type, alignment and kind are preset here.
    if (m_add) {
        spec.type = QStringLiteral("NUMBER");
        spec.alignment = QStringLiteral("RIGHT");
        spec.kind = FormColumnSpec::Formula;
    }
    m_kind = spec.kind;
    m_caption->setText(spec.caption);
    m_formula->setText(spec.formula);

    m_kindBox->clear();
    const bool computed = m_add || spec.kind == FormColumnSpec::Formula || spec.kind == FormColumnSpec::Calculated;
    if (computed) {
        m_kindBox->addItems({QStringLiteral("公式栏"), QStringLiteral("运算栏")});
        // The items stand in the order of the kinds that follow Fixed, so index 0 is Formula and 1
        // is Calculated; ValidateOK adds the 1 back.
        m_kindBox->setCurrentIndex(spec.kind - 1);
    } else {
        // The single entry only gives the disabled box something to show: ValidateOK doesn't read
        // a kind from it for a fixed column.
        m_kindBox->addItem(QStringLiteral("固定栏"));
        m_kindBox->setCurrentIndex(0);
    }
    m_formula->setEnabled(computed);
    m_kindBox->setEnabled(computed);
    m_number->setEnabled(computed);
    m_text->setEnabled(computed);

    m_scaleBox->clear();
    for (int d = -6; d <= 6; ++d) {
        m_scaleBox->addItem(ScaleLabel(d));
    }
    // A stored scale outside −6 to 6 selects nothing, and ValidateOK then asks for a choice
    // instead of quietly replacing the value.
    m_scaleBox->setCurrentIndex(spec.scale >= -6 && spec.scale <= 6 ? spec.scale + 6 : -1);
    m_sumBox->clear();
    m_sumBox->addItems({QStringLiteral("不需要"), QStringLiteral("垂直求和产生"), QStringLiteral("水平运算产生")});
    m_sumBox->setCurrentIndex(std::clamp(spec.sumMode, 0, 2));

    (spec.IsNumber() ? m_number : m_text)->setChecked(true);
    if (spec.alignment == QLatin1String("RIGHT")) {
        m_right->setChecked(true);
    } else if (spec.alignment == QLatin1String("MID")) {
        m_mid->setChecked(true);
    } else {
        m_left->setChecked(true);
    }

    if (m_add) {
        m_displayWidth->SetPos(10);
        m_editWidth->SetPos(10);
        m_less->SetPos(2);
        m_more->SetPos(2);
    } else {
        m_displayWidth->SetPos(column.DisplayWidth());
        m_editWidth->SetPos(column.EditWidth());
        m_less->SetPos(column.nLess);
        m_more->SetPos(column.nMore);
    }
    // Needed as a direct call: for a number column m_text stays unchecked, so its toggled signal
    // doesn't come.
    UpdateTypeState();
}

void ColumnPropertyDialog::UpdateTypeState()
{
    // Disabling leaves the values in place, and ValidateOK goes on checking decimals and scale for
    // a text column too.
    const bool number = !m_text->isChecked();
    m_less->SetEnabled(number);
    m_more->SetEnabled(number);
    m_scaleBox->setEnabled(number);
    m_sumBox->setEnabled(number);
}

void ColumnPropertyDialog::OnLeaveLess()
{
    // Leaving the minimum pushes the maximum up where needed: a minimum of 3 makes the maximum's
    // range 3 to 4 and lifts a maximum of 2 to 3.
    const int less = m_less->Value();
    m_more->SetRange(less, 4);
    if (m_more->Value() < less) {
        m_more->SetPos(less);
    }
}

void ColumnPropertyDialog::OnLeaveMore()
{
    // Leaving the maximum only narrows the minimum's range; the minimum isn't set here, and
    // ValidateOK compares the two again.
    m_less->SetRange(0, m_more->Value());
}

bool ColumnPropertyDialog::Refuse(const QString& text, QWidget* focus)
{
    // The result is always false, so a check in ValidateOK can show its message, move the focus
    // and keep the dialog open in one return.
    fw::AfxMessageBox(text);
    focus->setFocus();
    return false;
}

bool ColumnPropertyDialog::ValidateOK()
{
    // Trailing spaces are cut before the test, so a caption of spaces alone counts as empty; the
    // cut text is also what gets stored.
    const QString caption = TrimTrailingChars(m_caption->text(), u" ");
    if (caption.isEmpty()) {
        return Refuse(QStringLiteral("栏名不能为空，重输！"), m_caption);
    }
    if (!m_position->InRange()) {
        return Refuse(QStringLiteral("栏顺序号超界！"), m_position->Edit());
    }
    if (!m_displayWidth->InRange()) {
        return Refuse(QStringLiteral("显示宽度超界！"), m_displayWidth->Edit());
    }
    if (!m_editWidth->InRange()) {
        return Refuse(QStringLiteral("编辑宽度超界！"), m_editWidth->Edit());
    }
    if (!m_less->InRange()) {
        return Refuse(QStringLiteral("至少保留小数位数不合适！"), m_less->Edit());
    }
    if (!m_more->InRange() || m_more->Value() < m_less->Value()) {
        return Refuse(QStringLiteral("最多保留小数位数不合适！"), m_more->Edit());
    }
    if (m_kindBox->currentIndex() < 0) {
        return Refuse(QStringLiteral("未选择栏类型！"), m_kindBox);
    }
    if (m_scaleBox->currentIndex() < 0) {
        return Refuse(QStringLiteral("未选择放缩因子！"), m_scaleBox);
    }

    // Starting from the existing column keeps the parts this dialog has no control for.
    FormColumn column = m_def->m_columns.value(m_row, FormColumn());
    FormColumnSpec spec = column.ParseSpec();
    // Both widths share one number, display width in the hundreds: 12 and 8 give 1208. The edit
    // width has to stay below 100 or it would run into the display width.
    column.nFact = m_displayWidth->Value() * 100 + m_editWidth->Value();
    column.nLess = m_less->Value();
    column.nMore = m_more->Value();
    spec.sumMode = m_sumBox->currentIndex();
    // A fixed column skips this block and so keeps its kind and value type.
    if (m_add || spec.kind > FormColumnSpec::Fixed) {
        spec.kind = m_kindBox->currentIndex() + 1;
        if (m_text->isChecked()) {
            spec.type = QStringLiteral("MDBSTRING");
            // A text column has no sum, whatever the disabled box still shows.
            spec.sumMode = FormColumnSpec::NoSum;
        } else {
            spec.type = QStringLiteral("NUMBER");
        }
    }
    if (spec.sumMode < 0) {
        spec.sumMode = FormColumnSpec::NoSum;
    }
    // The horizontal sum is kept only for a calculated column; a formula column with that choice
    // is stored with the vertical sum.
    if (spec.sumMode == FormColumnSpec::HorizontalCalc && spec.kind != FormColumnSpec::Calculated) {
        spec.sumMode = FormColumnSpec::VerticalSum;
    }
    spec.alignment = m_right->isChecked() ? QStringLiteral("RIGHT")
                     : m_mid->isChecked() ? QStringLiteral("MID")
                                          : QStringLiteral("LEFT");
    // Reverses the index from FillControls: entry 6 is scale 0, entry 8 is scale 2, a hundredfold.
    spec.scale = m_scaleBox->currentIndex() - 6;
    spec.caption = caption;
    spec.formula = m_formula->text();
    if (m_add) {
        // Id 0 plus 100 for shown: the new column is visible and, having no id, can be deleted in
        // the list.
        column.nType = 100;
    }
    column.FormatSpec(spec);
    // The length is known only after packing, and it counts GBK bytes, in which a Chinese
    // character takes two.
    if (GbkLength(column.sFormula) > kMostSpecBytes) {
        return Refuse(QStringLiteral("公式长度超界！"), m_formula);
    }

    QList<FormColumn> columns = m_def->m_columns;
    int from = m_row;
    if (m_add) {
        from = std::clamp(m_row, 0, int(columns.size()));
        columns.insert(from, column);
    } else {
        columns[m_row] = column;
    }
    const int position = m_position->Value();
    // The insert has to come first, as the last position allowed when adding exists only in the
    // longer list. Adding N to A B C at row 1 with position 3 gives A N B C, then A B N C.
    columns.move(from, position - 1);
    // A formula no row could evaluate would only leave its cells empty.
    QString fault;
    // Checked on the moved list, so the formula is judged with the columns in their final order.
    if (m_doc && !m_doc->CheckColumnFormula(columns, position - 1, fault)) {
        return Refuse(fault, m_formula);
    }
    m_def->m_columns = columns;
    // From here m_row is 1-based for RowIndex, while the code above needs it 0-based.
    m_row = position;
    return true;
}
