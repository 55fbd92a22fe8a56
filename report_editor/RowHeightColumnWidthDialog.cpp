/*
 * Sets one height for a run of rows and one width for a run of columns; a keep box in each group
 * switches that half off. The caller's fields are numbers, with rows and columns from 0 and sizes
 * in tenths of a millimetre, and OnInitDialog turns them into texts. While the dialog is open the
 * member texts are the working state, moved to and from the controls by UpdateData around each
 * change. Leaving a field brings just a beep from CheckField; it is ValidateOK that reads the
 * texts back into the fields and refuses what does not fit.
 */
#include "report_editor/RowHeightColumnWidthDialog.h"

#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "report/CLxbbDoc.h"
#include "report_editor/GridDialogFields.h"
#include "resources/ReportRowIds.h"
#include "ui/CFilterEdit.h"
#include "ui/SpinButtons.h"

#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>
#include <numeric>

namespace {

QString Millimetres(double mm)
{
    return QString::asprintf("%.1f", mm);
}

QString Centimetres(const QList<qint32>& sizes)
{
    // The sizes are tenths of a millimetre, so a hundredth of the sum is centimetres: three rows
    // of 80 make 240, shown as 2.4. The qint64 start value makes the adding itself run in 64 bits.
    const qint64 sum = std::accumulate(sizes.begin(), sizes.end(), qint64(0));
    return QString::asprintf("%.1f厘米", double(sum) * 0.01);
}

} // namespace

RowHeightColumnWidthDialog::RowHeightColumnWidthDialog(QWidget* parent)
    : CLxDlg(IDD_REPORT_SIZES, parent)
{
    setWindowTitle(QStringLiteral("行高列宽设置"));
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    setFont(font);
    const auto edit = [this](int id, const QString& type) {
        auto* e = new CFilterEdit(this);
        fw::SetControlId(e, id);
        e->SetFilter(type);
        e->setAlignment(Qt::AlignRight);
        e->setFixedWidth(60);
        // editingFinished comes with Enter or when the field loses the focus, so a half-typed
        // number is not checked at each key.
        fw::ConnectControl(e, &QLineEdit::editingFinished, this, [this, id] { CheckField(id); });
        return e;
    };
    // Returns nothing, since the field is looked up by its id when its group is laid out.
    const auto letters = [this](int id) {
        CFilterEdit* e = MakeColumnLettersEdit(this, id);
        fw::ConnectControl(e, &QLineEdit::editingFinished, this, [this, id] { CheckField(id); });
    };
    const auto label = [this](int id) {
        auto* l = new QLabel(this);
        fw::SetControlId(l, id);
        return l;
    };
    const auto keep = [this](int id, const QString& text) {
        auto* box = new QCheckBox(text, this);
        fw::SetControlId(box, id);
        // clicked comes from the user alone and not from setChecked, so DoDataExchange can set the
        // box without running OnKeep, which would itself call UpdateData again.
        fw::ConnectControl(box, &QCheckBox::clicked, this, [this, id] { OnKeep(id); });
        return box;
    };
    const auto spin = [this](int id) {
        return new SpinButtons(id, this, [this, id](bool up) { OnSpin(id, up); });
    };
    struct Field {
        QString caption;
        int id;
        int spinId;
    };
    const auto group = [&](const QString& title, QCheckBox* keepBox, const QList<Field>& fields,
                           const QString& unit, int countId, const QString& countCaption, int totalId,
                           const QString& totalCaption) {
        auto* box = new QGroupBox(title, this);
        auto* grid = new QGridLayout(box);
        grid->addWidget(keepBox, 0, 0, 1, 4);
        int row = 1;
        for (const Field& f : fields) {
            grid->addWidget(new QLabel(f.caption, box), row, 0);
            // Looks the field up by id, so the fields have to be created before group is called.
            grid->addWidget(GetDlgItem(f.id), row, 1);
            grid->addWidget(spin(f.spinId), row, 2);
            // The keep box takes row 0, so the third field, the size, is in row 3 and is the one
            // with a unit. After the loop row is 4, which puts the count in row 4 and the total in
            // row 5.
            if (row == 3) {
                grid->addWidget(new QLabel(unit, box), row, 3);
            }
            ++row;
        }
        grid->addWidget(new QLabel(countCaption, box), row, 0);
        grid->addWidget(label(countId), row, 1, 1, 3);
        grid->addWidget(new QLabel(totalCaption, box), row + 1, 0);
        grid->addWidget(label(totalId), row + 1, 1, 1, 3);
        return box;
    };
    edit(IDC_START_ROW, QStringLiteral("STRING DIGIT"));
    edit(IDC_END_ROW, QStringLiteral("STRING DIGIT"));
    // A plain line edit with no filter, so any text can arrive here; CheckField and ReadValues
    // therefore test it with IsNumber.
    const auto sizeEdit = [this](int id) {
        auto* e = new QLineEdit(this);
        fw::SetControlId(e, id);
        e->setAlignment(Qt::AlignRight);
        e->setFixedWidth(60);
        fw::ConnectControl(e, &QLineEdit::editingFinished, this, [this, id] { CheckField(id); });
        return e;
    };
    sizeEdit(IDC_HEIGHT);
    letters(IDC_START_COL);
    letters(IDC_END_COL);
    sizeEdit(IDC_WIDTH);
    auto* rows = group(QStringLiteral("行"), keep(IDC_KEEP_ROWS, QStringLiteral("行高保持原状")),
                       {{QStringLiteral("开始行"), IDC_START_ROW, IDC_START_ROW_SPIN},
                        {QStringLiteral("终止行"), IDC_END_ROW, IDC_END_ROW_SPIN},
                        {QStringLiteral("行高"), IDC_HEIGHT, IDC_HEIGHT_SPIN}},
                       QStringLiteral("毫米"), IDC_ROW_COUNT, QStringLiteral("总 行 数:"), IDC_ROW_TOTAL,
                       QStringLiteral("行高合计:"));
    auto* cols = group(QStringLiteral("栏"), keep(IDC_KEEP_COLUMNS, QStringLiteral("栏宽保持原状")),
                       {{QStringLiteral("开始栏"), IDC_START_COL, IDC_START_COL_SPIN},
                        {QStringLiteral("终止栏"), IDC_END_COL, IDC_END_COL_SPIN},
                        {QStringLiteral("栏宽"), IDC_WIDTH, IDC_WIDTH_SPIN}},
                       QStringLiteral("毫米"), IDC_COL_COUNT, QStringLiteral("总 栏 数:"), IDC_COL_TOTAL,
                       QStringLiteral("栏宽合计:"));
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(MakeButton(fw::IDOK, QStringLiteral("&S.确认")));
    buttons->addWidget(MakeButton(fw::IDCANCEL, QStringLiteral("&X.取消")));
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(rows);
    layout->addWidget(cols);
    layout->addLayout(buttons);
}

RowHeightColumnWidthDialog::~RowHeightColumnWidthDialog() = default;

// Fills from the saved values and not from what was typed last, so unticking the keep box brings
// back the first proposal. A saved start row of 0 is shown as 1 and a saved height of 80 as 8.0.
void RowHeightColumnWidthDialog::FillRowTexts()
{
    m_startRow = QString::number(m_savedStartRow + 1);
    m_endRow = QString::number(m_savedEndRow + 1);
    m_height = Millimetres(m_savedHeight * 0.1);
}

void RowHeightColumnWidthDialog::FillColumnTexts()
{
    m_startCol = ColumnIndexToLetters(m_savedStartCol);
    m_endCol = ColumnIndexToLetters(m_savedEndCol);
    m_width = Millimetres(m_savedWidth * 0.1);
}

bool RowHeightColumnWidthDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    // Copied because ReadValues writes over the public fields at each OK, even one that is then
    // refused; the refill after unticking a keep box must not depend on that.
    m_savedStartCol = nStartCol;
    m_savedStartRow = nStartRow;
    m_savedEndCol = nEndCol;
    m_savedEndRow = nEndRow;
    m_savedWidth = nWidth;
    m_savedHeight = nHeight;
    m_rowCount = QStringLiteral("%1 行").arg(nRows);
    m_colCount = QStringLiteral("%1 栏").arg(nColumns);
    m_rowTotal = Centimetres(arrRowHeight);
    m_colTotal = Centimetres(arrColWidth);
    // The boxes say keep where the fields say set, so the value is turned round here and turned
    // back in ReadValues.
    nKeepRows = bSetHeight ? 0 : 1;
    nKeepColumns = bSetWidth ? 0 : 1;
    EnableRowGroup(!nKeepRows);
    EnableColumnGroup(!nKeepColumns);
    // A group that is not uniform still offers the usual size once unkept.
    if (nKeepRows && !nKeepColumns) {
        m_height = Millimetres(8.0);
    }
    if (nKeepColumns && !nKeepRows) {
        m_width = Millimetres(20.0);
    }
    UpdateData(false);
    return true;
}

void RowHeightColumnWidthDialog::DoDataExchange(bool save)
{
    CLxDlg::DoDataExchange(save);
    DDX_Text(save, IDC_START_ROW, m_startRow);
    DDX_Text(save, IDC_END_ROW, m_endRow);
    DDX_Text(save, IDC_HEIGHT, m_height);
    DDX_Text(save, IDC_START_COL, m_startCol);
    DDX_Text(save, IDC_END_COL, m_endCol);
    DDX_Text(save, IDC_WIDTH, m_width);
    DDX_Text(save, IDC_ROW_COUNT, m_rowCount);
    DDX_Text(save, IDC_COL_COUNT, m_colCount);
    DDX_Text(save, IDC_ROW_TOTAL, m_rowTotal);
    DDX_Text(save, IDC_COL_TOTAL, m_colTotal);
    // The box counts as 0 or 1 in an int. If there is no such check box, the state keeps its
    // value.
    const auto check = [&](int id, int& state) {
        if (auto* box = qobject_cast<QCheckBox*>(GetDlgItem(id))) {
            if (save) {
                state = box->isChecked() ? 1 : 0;
            } else {
                box->setChecked(state != 0);
            }
        }
    };
    check(IDC_KEEP_ROWS, nKeepRows);
    check(IDC_KEEP_COLUMNS, nKeepColumns);
}

// Changes the member texts and the enabled state but does not write the texts to the controls; the
// caller has to follow with UpdateData(false), as OnInitDialog and OnKeep do.
void RowHeightColumnWidthDialog::EnableRowGroup(bool enable)
{
    if (enable) {
        FillRowTexts();
    } else {
        m_startRow.clear();
        m_endRow.clear();
        m_height.clear();
    }
    // The arrows are switched along with the fields, or OnSpin could still put text into a group
    // that is kept.
    for (int id : {IDC_START_ROW, IDC_END_ROW, IDC_HEIGHT, IDC_START_ROW_SPIN, IDC_END_ROW_SPIN, IDC_HEIGHT_SPIN}) {
        if (QWidget* control = GetDlgItem(id)) {
            control->setEnabled(enable);
        }
    }
}

// The same for the columns, with the same need for UpdateData(false) afterwards.
void RowHeightColumnWidthDialog::EnableColumnGroup(bool enable)
{
    if (enable) {
        FillColumnTexts();
    } else {
        m_startCol.clear();
        m_endCol.clear();
        m_width.clear();
    }
    for (int id : {IDC_START_COL, IDC_END_COL, IDC_WIDTH, IDC_START_COL_SPIN, IDC_END_COL_SPIN, IDC_WIDTH_SPIN}) {
        if (QWidget* control = GetDlgItem(id)) {
            control->setEnabled(enable);
        }
    }
}

void RowHeightColumnWidthDialog::OnKeep(int id)
{
    // Brings in the box's new state, without which the group would be switched by the old one. It
    // also saves what was typed in the other group, which the closing UpdateData(false) would
    // otherwise overwrite.
    UpdateData(true);
    if (id == IDC_KEEP_ROWS) {
        EnableRowGroup(!nKeepRows);
    } else {
        EnableColumnGroup(!nKeepColumns);
    }
    UpdateData(false);
}

// Steps the field beside the arrows: sizes by 0.1 mm, rows and columns by one. A refused step
// beeps and leaves before the texts are written back.
void RowHeightColumnWidthDialog::OnSpin(int spinId, bool up)
{
    UpdateData(true);
    QString* text = nullptr;
    switch (spinId) {
    case IDC_HEIGHT_SPIN:
    case IDC_WIDTH_SPIN: {
        text = spinId == IDC_HEIGHT_SPIN ? &m_height : &m_width;
        const double value = TextToDouble(*text);
        // Only the end the arrow points to is tested, so a size at its limit can still be stepped
        // away from it. The small margin above 0 treats a tiny remainder as 0.
        if (up ? value >= 200.0 : value <= 0.00001) {
            fw::MessageBeep();
            return;
        }
        // Written with one decimal, so a step never lands beyond 200.0.
        *text = Millimetres(std::min(200.0, std::max(0.0, value + (up ? 0.1 : -0.1))));
        break;
    }
    case IDC_START_ROW_SPIN:
    case IDC_END_ROW_SPIN: {
        text = spinId == IDC_START_ROW_SPIN ? &m_startRow : &m_endRow;
        const int next = TextToInt(*text, 0) + (up ? 1 : -1);
        // The row is held within the grid but not against the other end of the run; a start behind
        // the end is left for ValidateOK to refuse.
        if (next < 1 || next > nRows) {
            fw::MessageBeep();
            return;
        }
        *text = QString::number(next);
        break;
    }
    case IDC_START_COL_SPIN:
    case IDC_END_COL_SPIN: {
        text = spinId == IDC_START_COL_SPIN ? &m_startCol : &m_endCol;
        // Letters are stepped as an index from 0, so with 5 columns the step up from E gives 5 and
        // is refused.
        const int next = ColumnLettersToIndex(text->trimmed()) + (up ? 1 : -1);
        if (next < 0 || next > nColumns - 1) {
            fw::MessageBeep();
            return;
        }
        *text = ColumnIndexToLetters(next);
        break;
    }
    default: return;
    }
    UpdateData(false);
}

// Warns with a beep and no more: the text and the focus stay as they are, and the refusal is left
// to ValidateOK.
void RowHeightColumnWidthDialog::CheckField(int id)
{
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id));
    // A kept group is disabled and its fields are blank, which would otherwise count as out of
    // range and beep.
    if (edit == nullptr || !edit->isEnabled()) {
        return;
    }
    const QString text = edit->text();
    bool out = false;
    switch (id) {
    case IDC_HEIGHT:
    case IDC_WIDTH: {
        const double mm = TextToDouble(text);
        // IsNumber is asked as well because the range test alone looks just at the number
        // TextToDouble makes of the text, whatever the text was.
        out = !IsNumber(text.trimmed()) || mm < 0.0 || mm > 200.0;
        break;
    }
    case IDC_START_ROW:
    case IDC_END_ROW: {
        const int row = TextToInt(text, 0);
        out = row < 1 || row > nRows;
        break;
    }
    // The two column fields; rows and sizes have their own cases above.
    default: {
        const int col = text.trimmed().isEmpty() ? -1 : ColumnLettersToIndex(text.trimmed());
        out = col < 0 || col > nColumns - 1;
        break;
    }
    }
    if (out) {
        fw::MessageBeep();
    }
}

// Turns the texts into the caller's numbers, whether or not they fit. For a kept group the texts
// are blank, so its columns and size come out as -1; those numbers count only where bSetWidth or
// bSetHeight is 1.
void RowHeightColumnWidthDialog::ReadValues()
{
    // A blank column is no column: it must not pass as "A".
    const auto column = [](const QString& text) {
        return text.trimmed().isEmpty() ? -1 : ColumnLettersToIndex(text.trimmed());
    };
    nStartCol = column(m_startCol);
    nStartRow = TextToInt(m_startRow, 0) - 1;
    nEndCol = column(m_endCol);
    nEndRow = TextToInt(m_endRow, 0) - 1;
    // An empty or unreadable size is out of range rather than 0.
    const auto size = [](const QString& text) {
        const QString t = text.trimmed();
        // A lone minus sign or point is refused by name, so the outcome does not hang on what
        // IsNumber says of it.
        if (t.isEmpty() || t == QLatin1String("-") || t == QLatin1String(".") || !IsNumber(t)) {
            return -1;
        }
        // Back to tenths of a millimetre, cutting off what is finer: 12.34 becomes 123.4 and then
        // 123.
        return int(std::trunc(TextToDouble(t) * 10.0));
    };
    nWidth = size(m_width);
    nHeight = size(m_height);
    bSetWidth = nKeepColumns ? 0 : 1;
    bSetHeight = nKeepRows ? 0 : 1;
}

bool RowHeightColumnWidthDialog::Refuse(const QString& text, int focusId)
{
    return RefuseAtField(*this, text, focusId);
}

bool RowHeightColumnWidthDialog::ValidateOK()
{
    ReadValues();
    // Start not after end, start from 0 and end inside the grid together hold both ends in range.
    // Start and end may be the same, for a single row.
    const bool rowsFit = nStartRow <= nEndRow && nStartRow >= 0 && nEndRow < nRows;
    const bool colsFit = nStartCol <= nEndCol && nStartCol >= 0 && nEndCol < nColumns;
    // Compared in tenths of a millimetre, as ReadValues left them. 0 is a valid size, while the -1
    // for an unreadable text fails.
    const auto sizeFits = [](int size) { return size >= 0 && size <= CLxbbDoc::kMaxSize; };
    // A group that is kept is passed over here and below, so its blank fields do not block OK.
    // With both kept, the dialog closes with nothing to set.
    if (bSetHeight && !rowsFit) {
        return Refuse(QStringLiteral("开始行或终止行不合理！"), IDC_START_ROW);
    }
    if (bSetWidth && !colsFit) {
        return Refuse(QStringLiteral("开始栏或终止栏不合理！"), IDC_START_COL);
    }
    // With both groups on, one message stands for either size and the focus goes to the height;
    // with one group on, the message and the focus are that group's own.
    if (bSetHeight && bSetWidth) {
        if (!sizeFits(nHeight) || !sizeFits(nWidth)) {
            return Refuse(QStringLiteral("行高或栏宽不合理！"), IDC_HEIGHT);
        }
    } else if (bSetWidth && !sizeFits(nWidth)) {
        return Refuse(QStringLiteral("栏宽不合理！"), IDC_WIDTH);
    } else if (bSetHeight && !sizeFits(nHeight)) {
        return Refuse(QStringLiteral("行高不合理！"), IDC_HEIGHT);
    }
    return true;
}
