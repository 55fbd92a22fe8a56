/*
 * Asks where rows and columns are to be added or deleted and how many, and lets the dialog close
 * with OK only when the answer fits the grid. The grid's size and the current cell have to be set
 * before OnInitDialog, which turns the cell into the first texts. From then on the texts are the
 * working state: DoDataExchange moves them to and from the controls, OnSpin steps them, and
 * ValidateOK has ReadValues turn them into numbers before testing. Rows are shown from 1 and
 * columns as letters, while the results count from 0.
 */
#include "report_editor/RowColumnOpDialog.h"

#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "platform/fw/ModalSeam.h"
#include "report_editor/GridDialogFields.h"
#include "resources/ReportRowIds.h"
#include "resources/Resource.h"
#include "ui/CFilterEdit.h"
#include "ui/SpinButtons.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

RowColumnOpDialog::RowColumnOpDialog(int mode, QWidget* parent)
    : CLxDlg(IDD_REPORT_ROWS_COLUMNS, parent)
    , nMode(mode)
{
    setWindowTitle(QStringLiteral("行、栏操作"));
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(11);
    setFont(font);
    // The id given here is what DoDataExchange later finds the field by, so each field needs its
    // own.
    const auto edit = [this](int id, const QString& type) {
        auto* e = new CFilterEdit(this);
        fw::SetControlId(e, id);
        e->SetFilter(type);
        e->setAlignment(Qt::AlignRight);
        e->setFixedWidth(60);
        return e;
    };
    CFilterEdit* startRow = edit(IDC_START_ROW, QStringLiteral("STRING DIGIT"));
    CFilterEdit* startCol = MakeColumnLettersEdit(this, IDC_START_COL);
    CFilterEdit* rowCount = edit(IDC_ROW_COUNT, QStringLiteral("STRING DIGIT"));
    CFilterEdit* colCount = edit(IDC_COL_COUNT, QStringLiteral("STRING DIGIT"));
    auto* rowText = new QLabel(this);
    fw::SetControlId(rowText, IDC_ROW_TEXT);
    auto* colText = new QLabel(this);
    fw::SetControlId(colText, IDC_COL_TEXT);

    auto* grid = new QGridLayout;
    const auto line = [&](int row, CFilterEdit* start, int startSpin, QLabel* middle, CFilterEdit* count, int countSpin,
                          const QString& unit) {
        grid->addWidget(new QLabel(QStringLiteral("从第"), this), row, 0);
        grid->addWidget(start, row, 1);
        // The spin's id is captured by value, because the arrows are pressed long after this
        // helper and its parameters are gone.
        grid->addWidget(new SpinButtons(startSpin, this, [this, startSpin](bool up) { OnSpin(startSpin, up); }), row, 2);
        grid->addWidget(middle, row, 3);
        grid->addWidget(count, row, 4);
        grid->addWidget(new SpinButtons(countSpin, this, [this, countSpin](bool up) { OnSpin(countSpin, up); }), row, 5);
        grid->addWidget(new QLabel(unit, this), row, 6);
    };
    line(0, startRow, IDC_START_ROW_SPIN, rowText, rowCount, IDC_ROW_COUNT_SPIN, QStringLiteral("行"));
    line(1, startCol, IDC_START_COL_SPIN, colText, colCount, IDC_COL_COUNT_SPIN, QStringLiteral("栏"));
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(MakeButton(fw::IDOK, QStringLiteral("&S.确认")));
    buttons->addWidget(MakeButton(fw::IDCANCEL, QStringLiteral("&X.取消")));
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

RowColumnOpDialog::~RowColumnOpDialog() = default;

bool RowColumnOpDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    // Mode 1 adds and any other value deletes; ValidateOK draws the same line.
    const bool insert = nMode == 1;
    qobject_cast<QLabel*>(GetDlgItem(IDC_ROW_TEXT))
        ->setText(insert ? QStringLiteral("行处开始增加") : QStringLiteral("行处开始删除"));
    qobject_cast<QLabel*>(GetDlgItem(IDC_COL_TEXT))
        ->setText(insert ? QStringLiteral("栏处开始增加") : QStringLiteral("栏处开始删除"));
    sStartRow = QString::number(nCurRow + 1);
    sStartCol = ColumnIndexToLetters(nCurCol);
    // Counts of 0 pass ValidateOK, so confirming at once asks for no change, and a user may work
    // on rows alone or columns alone.
    sRowCount = sColCount = QStringLiteral("0");
    UpdateData(false);
    return true;
}

void RowColumnOpDialog::DoDataExchange(bool save)
{
    CLxDlg::DoDataExchange(save);
    DDX_Text(save, IDC_START_ROW, sStartRow);
    DDX_Text(save, IDC_START_COL, sStartCol);
    DDX_Text(save, IDC_ROW_COUNT, sRowCount);
    DDX_Text(save, IDC_COL_COUNT, sColCount);
}

void RowColumnOpDialog::OnSpin(int spinId, bool up)
{
    // Fetches what has been typed before stepping. Without it the step would start from an old
    // text, and the UpdateData(false) at the end would overwrite typing in the other fields.
    UpdateData(true);
    const int step = up ? 1 : -1;
    int value = 0;
    int least = 0;
    int most = 0;
    QString* text = nullptr;
    switch (spinId) {
    case IDC_START_ROW_SPIN:
        text = &sStartRow;
        value = TextToInt(sStartRow, 0);
        // Rows are stepped as shown, 1 to nRows. Columns are stepped as indexes, so least keeps
        // its 0 and the last is nColumns - 1: with 5 columns, A to E are 0 to 4.
        least = 1;
        most = nRows;
        break;
    case IDC_START_COL_SPIN:
        text = &sStartCol;
        value = ColumnLettersToIndex(sStartCol);
        most = nColumns - 1;
        break;
    case IDC_ROW_COUNT_SPIN:
        text = &sRowCount;
        value = TextToInt(sRowCount, 0);
        most = kMaxRows - nRows;
        break;
    case IDC_COL_COUNT_SPIN:
        text = &sColCount;
        value = TextToInt(sColCount, 0);
        most = kMaxColumns - nColumns;
        break;
    default: return;
    }
    // The new value is tested, not the old: from row 1, down gives 0, which is below least, so the
    // text stays as it is.
    const int next = value + step;
    if (next < least || next > most) {
        fw::MessageBeep();
        return;
    }
    *text = spinId == IDC_START_COL_SPIN ? ColumnIndexToLetters(next) : QString::number(next);
    UpdateData(false);
}

void RowColumnOpDialog::ReadValues()
{
    nStartRow = TextToInt(sStartRow, 0) - 1;
    // A blank column becomes -1, which ValidateOK refuses, instead of being read as a column.
    nStartCol = sStartCol.trimmed().isEmpty() ? -1 : ColumnLettersToIndex(sStartCol.trimmed());
    nRowCount = TextToInt(sRowCount, 0);
    nColCount = TextToInt(sColCount, 0);
}

bool RowColumnOpDialog::Refuse(const QString& text, int focusId)
{
    return RefuseAtField(*this, text, focusId);
}

bool RowColumnOpDialog::ValidateOK()
{
    // Has to run first, since the tests below look at the numbers and not at the texts. The start
    // is checked before the counts because the limits for deleting are reckoned from it.
    ReadValues();
    // A start equal to nRows is allowed: it is the place just behind the last row. With 20 rows, a
    // typed 21 becomes 20 and passes, though the arrows stop at 20.
    if (nStartRow < 0 || nStartRow > nRows) {
        return Refuse(QStringLiteral("开始行不合理！"), IDC_START_ROW);
    }
    if (nStartCol < 0 || nStartCol > nColumns) {
        return Refuse(QStringLiteral("开始栏不合理！"), IDC_START_COL);
    }
    if (nMode == 1) {
        // The limit is the room left in the editor: with 880 rows, at most 20 can be added,
        // wherever they start.
        if (nRowCount < 0 || nRowCount > kMaxRows - nRows) {
            return Refuse(QStringLiteral("企图增加的行数太多！"), IDC_ROW_COUNT);
        }
        if (nColCount < 0 || nColCount > kMaxColumns - nColumns) {
            return Refuse(QStringLiteral("企图增加的栏数太多！"), IDC_COL_COUNT);
        }
    } else {
        // The limit is what remains from the start on: with 20 rows and start row 16, read as 15,
        // at most 5 can go. A start behind the last row leaves 0.
        if (nRowCount < 0 || nRowCount > nRows - nStartRow) {
            return Refuse(QStringLiteral("企图删除的行数太多！"), IDC_ROW_COUNT);
        }
        if (nColCount < 0 || nColCount > nColumns - nStartCol) {
            return Refuse(QStringLiteral("企图删除的栏数太多！"), IDC_COL_COUNT);
        }
    }
    return true;
}
