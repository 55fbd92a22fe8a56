/*
 * Lets the user edit a report's paper size, margins, fixed rows and columns, page breaks, print
 * order, direction and scale. The caller's values are clamped and turned into text when the dialog
 * opens; handlers then read the controls, change the text members and write them back, and OK
 * reads everything once more and checks it. Sizes are kept in tenths of a millimetre, while the
 * fields show millimetres or centimetres. The preview reads the controls when it paints, so a
 * handler must write them before asking for a redraw.
 */
#include "report_editor/ReportPageSetupDialog.h"

#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "platform/fw/App.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "report_editor/GridDialogFields.h"
#include "ui/SpinButtons.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <numeric>

namespace {

// A widget that leaves its painting to the dialog.
class PaintBox : public QWidget {
public:
    PaintBox(QWidget* parent, std::function<void(QPainter&, const QRect&)> paint)
        : QWidget(parent), m_paint(std::move(paint))
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The callback gets the whole box, not the exposed part, so its drawing can be scaled to
        // the box.
        QPainter p(this);
        m_paint(p, rect());
    }

private:
    std::function<void(QPainter&, const QRect&)> m_paint;
};

QString Length(double value)
{
    // Two decimals are enough for either unit: a tenth of a millimetre is 0.1 in millimetres and
    // 0.01 in centimetres.
    return QString::asprintf("%.2f", value);
}

qint64 Sum(const QList<qint32>& sizes)
{
    // The 64-bit start value makes the whole addition 64-bit, so many large sizes cannot overflow
    // before the caller limits the result.
    return std::accumulate(sizes.begin(), sizes.end(), qint64(0));
}

// Tenths of a millimetre from a typed length: cut to whole tenths, with a
// small allowance so that 29.70 cm does not read as 2969 after the binary
// rounding of 29.7 * 100; any negative length stays negative, so that OK
// refuses it.
int ToTenths(const QString& text, int factor)
{
    const double v = TextToDouble(text) * factor;
    // Typed as centimetres, -0.001 gives -0.1 here; rounding down makes it -1, while cutting would
    // make it 0 and hide the sign from ValidateOK.
    const double r = v < 0 ? std::floor(v + 1e-6) : std::trunc(v + 1e-6);
    // Limited while still a double, because converting a value beyond the int range is undefined.
    return int(std::clamp(r, double(INT_MIN), double(INT_MAX)));
}

} // namespace

// Builds the controls and connects them, but puts no values in them; that happens in OnInitDialog.
// Handlers and data exchange find the controls by id, so each id must be set on its control here.
ReportPageSetupDialog::ReportPageSetupDialog(QWidget* parent)
    : CLxDlg(IDD, parent)
{
    const fw::App* app = fw::App::Instance();
    setWindowTitle((app ? app->AppName() : QString()) + QStringLiteral("--页面设置"));
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    setFont(font);

    // The leave handler is optional: the fixed row and column fields have none, and their text is
    // checked on OK. Qt sends editingFinished on Enter as well as on leaving the field.
    const auto edit = [this](int id, QWidget* parent, std::function<void()> leave = {}) {
        auto* e = new QLineEdit(parent);
        fw::SetControlId(e, id);
        e->setAlignment(Qt::AlignRight);
        e->setFixedWidth(64);
        if (leave) {
            fw::ConnectControl(e, &QLineEdit::editingFinished, this, leave);
        }
        return e;
    };
    // The spin passes its own id to the handler, so one method serves a whole group of fields.
    const auto spin = [this](int id, QWidget* parent, void (ReportPageSetupDialog::*step)(int, bool)) {
        return new SpinButtons(id, parent, [this, id, step](bool up) { (this->*step)(id, up); });
    };
    const auto radio = [this](int id, const QString& text, QWidget* parent, std::function<void()> click) {
        auto* r = new QRadioButton(text, parent);
        fw::SetControlId(r, id);
        // The clicked signal comes from the user and not from setChecked, so DoDataExchange can
        // set the buttons without running their handlers.
        fw::ConnectControl(r, &QRadioButton::clicked, this, click);
        return r;
    };
    // A caption, an edit and its spin on one line of a grid.
    const auto line = [&](QGridLayout* grid, int row, int col, const QString& caption, QLineEdit* e, SpinButtons* s) {
        // Takes three grid columns from col on, so a second set on the same row starts at column
        // 3, or at 4 where a unit label stands between.
        grid->addWidget(new QLabel(caption, e->parentWidget()), row, col);
        grid->addWidget(e, row, col + 1);
        grid->addWidget(s, row, col + 2);
    };

    auto* paper = new QGroupBox(QStringLiteral("纸张大小"), this);
    auto* paperGrid = new QGridLayout(paper);
    line(paperGrid, 0, 0, QStringLiteral("宽(&W)"), edit(IDC_PAPER_WIDTH, paper, [this] { OnPaperWidthKillFocus(); }),
         spin(IDC_PAPER_WIDTH_SPIN, paper, &ReportPageSetupDialog::OnPaperSpin));
    line(paperGrid, 1, 0, QStringLiteral("长(&E)"), edit(IDC_PAPER_LENGTH, paper, [this] { OnPaperLengthKillFocus(); }),
         spin(IDC_PAPER_LENGTH_SPIN, paper, &ReportPageSetupDialog::OnPaperSpin));

    // Radio buttons with the same parent exclude one another, so each pair needs a group box of
    // its own; in a common parent, choosing a unit would clear the print order.
    auto* unit = new QGroupBox(QStringLiteral("纸张、页面单位"), this);
    auto* unitBox = new QHBoxLayout(unit);
    unitBox->addWidget(radio(IDC_MILLIMETRES, QStringLiteral("毫米"), unit, [this] { OnMillimetres(); }));
    unitBox->addWidget(radio(IDC_CENTIMETRES, QStringLiteral("厘米"), unit, [this] { OnCentimetres(); }));

    auto* margins = new QGroupBox(QStringLiteral("页面边距"), this);
    auto* marginGrid = new QGridLayout(margins);
    line(marginGrid, 0, 0, QStringLiteral("上(&T)"), edit(IDC_TOP, margins, [this] { OnVerticalMarginKillFocus(); }),
         spin(IDC_TOP_SPIN, margins, &ReportPageSetupDialog::OnMarginSpin));
    line(marginGrid, 1, 0, QStringLiteral("下(&B)"), edit(IDC_BOTTOM, margins, [this] { OnVerticalMarginKillFocus(); }),
         spin(IDC_BOTTOM_SPIN, margins, &ReportPageSetupDialog::OnMarginSpin));
    line(marginGrid, 0, 3, QStringLiteral("左(&L)"), edit(IDC_LEFT, margins, [this] { OnHorizontalMarginKillFocus(); }),
         spin(IDC_LEFT_SPIN, margins, &ReportPageSetupDialog::OnMarginSpin));
    line(marginGrid, 1, 3, QStringLiteral("右(&R)"), edit(IDC_RIGHT, margins, [this] { OnHorizontalMarginKillFocus(); }),
         spin(IDC_RIGHT_SPIN, margins, &ReportPageSetupDialog::OnMarginSpin));

    auto* fixed = new QGroupBox(QStringLiteral("固定参照行、栏"), this);
    auto* fixedGrid = new QGridLayout(fixed);
    line(fixedGrid, 0, 0, QStringLiteral("上边固定"), edit(IDC_HEAD_ROWS, fixed),
         spin(IDC_HEAD_ROWS_SPIN, fixed, &ReportPageSetupDialog::OnFixedSpin));
    line(fixedGrid, 1, 0, QStringLiteral("下边固定"), edit(IDC_TAIL_ROWS, fixed),
         spin(IDC_TAIL_ROWS_SPIN, fixed, &ReportPageSetupDialog::OnFixedSpin));
    fixedGrid->addWidget(new QLabel(QStringLiteral("行"), fixed), 0, 3, 2, 1);
    line(fixedGrid, 0, 4, QStringLiteral("左边固定"), edit(IDC_LEFT_COLUMNS, fixed),
         spin(IDC_LEFT_COLUMNS_SPIN, fixed, &ReportPageSetupDialog::OnFixedSpin));
    line(fixedGrid, 1, 4, QStringLiteral("右边固定"), edit(IDC_RIGHT_COLUMNS, fixed),
         spin(IDC_RIGHT_COLUMNS_SPIN, fixed, &ReportPageSetupDialog::OnFixedSpin));
    fixedGrid->addWidget(new QLabel(QStringLiteral("栏"), fixed), 0, 7, 2, 1);

    auto* orientation = new QGroupBox(QStringLiteral("打印方向"), this);
    auto* orientationBox = new QVBoxLayout(orientation);
    // No work is needed on a click: the direction affects neither captions nor preview and is
    // picked up by DoDataExchange.
    orientationBox->addWidget(radio(IDC_PORTRAIT, QStringLiteral("纵向(正常)"), orientation, [] {}));
    orientationBox->addWidget(radio(IDC_LANDSCAPE, QStringLiteral("横向"), orientation, [] {}));

    const auto list = [this](int id, const QString& caption, std::function<void()> focus) {
        auto* box = new QWidget(this);
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        auto* l = new QListWidget(box);
        fw::SetControlId(l, id);
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->setFixedWidth(70);
        // The dialog filters the list's events to follow the focus and to handle Ctrl with an
        // arrow key.
        l->installEventFilter(this);
        fw::ConnectControl(l, &QListWidget::itemSelectionChanged, this, focus);
        auto* label = new QLabel(caption, box);
        label->setBuddy(l);
        column->addWidget(label);
        column->addWidget(l, 1);
        return box;
    };
    QWidget* rowList = list(IDC_ROW_BREAKS, QStringLiteral("行分页(&V)"), [this] { OnRowListFocus(); });
    QWidget* columnList = list(IDC_COLUMN_BREAKS, QStringLiteral("栏分页(&H)"), [this] { OnColumnListFocus(); });

    auto* scaleBox = new QWidget(this);
    auto* scaleLine = new QHBoxLayout(scaleBox);
    scaleLine->setContentsMargins(0, 0, 0, 0);
    auto* scale = new QComboBox(scaleBox);
    fw::SetControlId(scale, IDC_SCALE);
    // The entries run from 10 to 400 in steps of 5, which are the values ClampGiven rounds to; the
    // two must stay in step or the given scale finds no entry.
    for (int s = 10; s <= 400; s += 5) {
        scale->addItem(ScaleText(s));
    }
    // The activated signal is sent for a user's choice and not for setCurrentIndex, so filling the
    // dialog does not run OnScaleChange.
    fw::ConnectControl(scale, &QComboBox::activated, this, [this] { OnScaleChange(); });
    auto* scaleLabel = new QLabel(QStringLiteral("打印缩放比例(&Z)"), scaleBox);
    scaleLabel->setBuddy(scale);
    scaleLine->addWidget(scaleLabel);
    scaleLine->addWidget(scale);

    auto* order = new QGroupBox(QStringLiteral("打印顺序"), this);
    auto* orderBox = new QHBoxLayout(order);
    auto* orderRadios = new QVBoxLayout;
    orderRadios->addWidget(radio(IDC_ROW_FIRST, QStringLiteral("先行后栏"), order, [this] { OnRowFirst(); }));
    orderRadios->addWidget(radio(IDC_COLUMN_FIRST, QStringLiteral("先栏后行"), order, [this] { OnColumnFirst(); }));
    orderBox->addLayout(orderRadios);
    // Both boxes paint through the dialog's own methods, so a call to update() on them shows the
    // current members.
    m_orderPicture = new PaintBox(order, [this](QPainter& p, const QRect& r) { DrawOrderPicture(p, r); });
    m_orderPicture->setFixedSize(71, 47);
    orderBox->addWidget(m_orderPicture);

    const auto caption = [this](int id) {
        auto* l = new QLabel(this);
        fw::SetControlId(l, id);
        return l;
    };

    auto* previewGroup = new QGroupBox(QStringLiteral("预览"), this);
    fw::SetControlId(previewGroup, IDC_PREVIEW_GROUP);
    auto* previewBox = new QVBoxLayout(previewGroup);
    m_preview = new PaintBox(previewGroup, [this](QPainter& p, const QRect& r) { DrawPreview(p, r); });
    fw::SetControlId(m_preview, IDC_PREVIEW);
    m_preview->setMinimumSize(150, 180);
    previewBox->addWidget(m_preview);

    auto* left = new QVBoxLayout;
    auto* paperLine = new QHBoxLayout;
    paperLine->addWidget(paper);
    paperLine->addWidget(unit);
    left->addLayout(paperLine);
    left->addWidget(margins);
    left->addWidget(fixed);
    auto* lower = new QHBoxLayout;
    auto* lowerLeft = new QVBoxLayout;
    lowerLeft->addWidget(orientation);
    lowerLeft->addWidget(order);
    lowerLeft->addWidget(scaleBox);
    lowerLeft->addWidget(caption(IDC_WIDTH_CAPTION));
    lowerLeft->addWidget(caption(IDC_LENGTH_CAPTION));
    lower->addLayout(lowerLeft);
    lower->addWidget(rowList);
    lower->addWidget(columnList);
    left->addLayout(lower);

    auto* right = new QVBoxLayout;
    right->addWidget(previewGroup, 1);
    right->addWidget(MakeButton(fw::IDOK, QStringLiteral("&S.确认")));
    right->addWidget(MakeButton(fw::IDCANCEL, QStringLiteral("&X.取消")));

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right);
}

ReportPageSetupDialog::~ReportPageSetupDialog() = default;

QString ReportPageSetupDialog::ScaleText(int scale)
{
    // Padded to three places, so 85 has one leading space. DoDataExchange looks the text up in the
    // list as it stands, and the readers cut it at the full-width percent sign and trim it.
    return QString::asprintf("%3d", scale) + QStringLiteral("％");
}

// Brings the caller's values into the ranges the controls can show. The counts come first, because
// they are the upper limits below and std::clamp needs a limit that is not under 0.
void ReportPageSetupDialog::ClampGiven()
{
    nRowNum = std::max(0, nRowNum);
    nColNum = std::max(0, nColNum);
    sizePaper = QSize(std::max(0, sizePaper.width()), std::max(0, sizePaper.height()));
    rectBound = GridRect{std::max(0, rectBound.left), std::max(0, rectBound.top), std::max(0, rectBound.right),
                         std::max(0, rectBound.bottom)};
    rectStatic.left = std::clamp(rectStatic.left, 0, nColNum);
    // The far side gets what the near side leaves: with 10 columns, 8 fixed at the left and 5 at
    // the right, the right is cut to 2. The two together therefore never exceed the count.
    rectStatic.right = std::clamp(rectStatic.right, 0, nColNum - rectStatic.left);
    rectStatic.top = std::clamp(rectStatic.top, 0, nRowNum);
    rectStatic.bottom = std::clamp(rectStatic.bottom, 0, nRowNum - rectStatic.top);
    // A scale off the list takes the nearest entry.
    nLpFact = (std::clamp(nLpFact, 10, 400) + 2) / 5 * 5;
    // Breaks must name a row or column the lists hold.
    const auto keep = [](QList<qint32>& breaks, int count) {
        QList<qint32> kept;
        for (qint32 b : breaks) {
            // OnInitDialog uses each kept value to fetch a list item without testing for null, so
            // an index outside the list must not get through. Repeated breaks are dropped and the
            // order is kept.
            if (b >= 0 && b < count && !kept.contains(b)) {
                kept.append(b);
            }
        }
        breaks = kept;
    };
    keep(arrRowBreak, nRowNum);
    keep(arrColBreak, nColNum);
}

// Fills the dialog from the members the caller set. Clamping must come first, since the captions,
// the scale text and the list selections below rely on values in range.
bool ReportPageSetupDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    ClampGiven();
    // Totals beyond the int range are held at its maximum instead of wrapping to a negative size.
    nTotalHeight = int(std::min<qint64>(Sum(arrRowHeight), INT_MAX));
    nTotalWidth = int(std::min<qint64>(Sum(arrColWidth), INT_MAX));
    UpdateWidthCaption();
    UpdateLengthCaption();
    // The texts are written in millimetres: a width of 2100 tenths shows as 210.00.
    m_paperWidth = Length(sizePaper.width() * 0.1);
    m_paperLength = Length(sizePaper.height() * 0.1);
    m_top = Length(rectBound.top * 0.1);
    m_bottom = Length(rectBound.bottom * 0.1);
    m_left = Length(rectBound.left * 0.1);
    m_right = Length(rectBound.right * 0.1);
    m_headRows = QString::number(rectStatic.top);
    m_tailRows = QString::number(rectStatic.bottom);
    m_leftColumns = QString::number(rectStatic.left);
    m_rightColumns = QString::number(rectStatic.right);
    m_scale = ScaleText(nLpFact);

    auto* rows = qobject_cast<QListWidget*>(GetDlgItem(IDC_ROW_BREAKS));
    auto* cols = qobject_cast<QListWidget*>(GetDlgItem(IDC_COLUMN_BREAKS));
    rows->clear();
    cols->clear();
    for (int r = 0; r < nRowNum; ++r) {
        // Rows show from 1 while the breaks count from 0; ReadControls takes the 1 off again.
        rows->addItem(QString::number(r + 1));
    }
    for (int c = 0; c < nColNum; ++c) {
        cols->addItem(ColumnIndexToLetters(c));
    }
    for (qint32 b : arrRowBreak) {
        rows->item(b)->setSelected(true);
    }
    for (qint32 b : arrColBreak) {
        cols->item(b)->setSelected(true);
    }
    // Set after the selections above, which can raise the lists' selection signal. While it is -1,
    // OnListKey ignores keys.
    nFocusedList = -1;
    UpdateData(false);
    return true;
}

// Moves values between members and controls: with save true the controls are read, with false they
// are written. The break lists take no part; OnInitDialog fills them and ReadControls reads them.
void ReportPageSetupDialog::DoDataExchange(bool save)
{
    CLxDlg::DoDataExchange(save);
    DDX_Text(save, IDC_PAPER_WIDTH, m_paperWidth);
    DDX_Text(save, IDC_PAPER_LENGTH, m_paperLength);
    DDX_Text(save, IDC_TOP, m_top);
    DDX_Text(save, IDC_BOTTOM, m_bottom);
    DDX_Text(save, IDC_LEFT, m_left);
    DDX_Text(save, IDC_RIGHT, m_right);
    DDX_Text(save, IDC_HEAD_ROWS, m_headRows);
    DDX_Text(save, IDC_TAIL_ROWS, m_tailRows);
    DDX_Text(save, IDC_LEFT_COLUMNS, m_leftColumns);
    DDX_Text(save, IDC_RIGHT_COLUMNS, m_rightColumns);
    DDX_Text(save, IDC_WIDTH_CAPTION, m_widthCaption);
    DDX_Text(save, IDC_LENGTH_CAPTION, m_lengthCaption);
    const auto check = [&](int id, int& value) {
        if (auto* r = qobject_cast<QRadioButton*>(GetDlgItem(id))) {
            if (save) {
                value = r->isChecked() ? 1 : 0;
            } else {
                // Qt does not let setChecked(false) clear the checked button of an exclusive pair;
                // it goes off when its partner is checked. So one flag of each pair must be
                // nonzero for the pair to show the members' state.
                r->setChecked(value != 0);
            }
        }
    };
    check(IDC_ROW_FIRST, bRowFirst);
    check(IDC_COLUMN_FIRST, bColumnFirst);
    check(IDC_PORTRAIT, bPortrait);
    check(IDC_LANDSCAPE, bLandscape);
    check(IDC_MILLIMETRES, bMillimetres);
    check(IDC_CENTIMETRES, bCentimetres);
    if (auto* scale = qobject_cast<QComboBox*>(GetDlgItem(IDC_SCALE))) {
        if (save) {
            m_scale = scale->currentText();
        } else {
            // The text must match an entry exactly; otherwise findText gives -1 and the box shows
            // no choice.
            scale->setCurrentIndex(scale->findText(m_scale));
        }
    }
}

// Turns the typed texts into the numeric members. Without full it stops after paper and margins,
// which is all the fit checks and the preview need, and leaves fixed counts, breaks and scale
// alone.
void ReportPageSetupDialog::ReadControls(bool full)
{
    UpdateData(true);
    // Converts either unit to tenths of a millimetre: 21.00 centimetres times 100 and 210.00
    // millimetres times 10 both give 2100.
    const int factor = bCentimetres ? 100 : 10;
    sizePaper = QSize(ToTenths(m_paperWidth, factor), ToTenths(m_paperLength, factor));
    rectBound = GridRect{ToTenths(m_left, factor), ToTenths(m_top, factor), ToTenths(m_right, factor),
                         ToTenths(m_bottom, factor)};
    if (!full) {
        return;
    }
    rectStatic = GridRect{TextToInt(m_leftColumns, 0), TextToInt(m_headRows, 0), TextToInt(m_rightColumns, 0),
                          TextToInt(m_tailRows, 0)};
    arrColBreak.clear();
    arrRowBreak.clear();
    const auto selected = [this](int id) {
        QList<QString> texts;
        if (auto* l = qobject_cast<QListWidget*>(GetDlgItem(id))) {
            // Walks the list from the top, so the breaks come out in ascending order whatever
            // order they were selected in.
            for (int i = 0; i < l->count(); ++i) {
                if (l->item(i)->isSelected()) {
                    texts.append(l->item(i)->text());
                }
            }
        }
        return texts;
    };
    for (const QString& t : selected(IDC_COLUMN_BREAKS)) {
        arrColBreak.append(ColumnLettersToIndex(t));
    }
    for (const QString& t : selected(IDC_ROW_BREAKS)) {
        // The item text counts from 1, so "5" becomes index 4.
        arrRowBreak.append(TextToInt(t, 0) - 1);
    }
    // The text " 85％" is cut before the sign and trimmed to "85".
    nLpFact = TextToInt(m_scale.left(m_scale.indexOf(QStringLiteral("％"))).trimmed(), 0);
}

// Reads paper and margins and notes for each axis whether the two margins fit. Strict is for the
// spins, which need some room left before they take a step: on paper 2100 wide, margins of 1050
// and 1050 pass the loose test for typed values but not the strict one.
void ReportPageSetupDialog::CheckMarginsFit(bool strict)
{
    ReadControls(false);
    // Added in 64 bits, because ToTenths can return values up to the int limits.
    const qint64 h = qint64(rectBound.left) + rectBound.right;
    const qint64 v = qint64(rectBound.top) + rectBound.bottom;
    bHorizontalFit = strict ? h < sizePaper.width() : h <= sizePaper.width();
    bVerticalFit = strict ? v < sizePaper.height() : v <= sizePaper.height();
}

void ReportPageSetupDialog::OnMillimetres()
{
    // Tested before UpdateData(true): the click has already switched the radio buttons, and
    // reading them first would make the members claim the new unit while the texts are still in
    // the old one.
    if (bMillimetres && !bCentimetres) {
        UpdateData(false);
        return;
    }
    UpdateData(true);
    bMillimetres = 1;
    bCentimetres = 0;
    // Converts the texts themselves, so 21.00 becomes 210.00 and the length in tenths of a
    // millimetre stays the same.
    for (QString* t : {&m_paperWidth, &m_paperLength, &m_top, &m_bottom, &m_left, &m_right}) {
        *t = Length(TextToDouble(*t) * 10);
    }
    UpdateData(false);
}

void ReportPageSetupDialog::OnCentimetres()
{
    if (bCentimetres && !bMillimetres) {
        UpdateData(false);
        return;
    }
    UpdateData(true);
    bMillimetres = 0;
    bCentimetres = 1;
    // Digits finer than a tenth of a millimetre are rounded away here: 210.04 becomes 21.00.
    for (QString* t : {&m_paperWidth, &m_paperLength, &m_top, &m_bottom, &m_left, &m_right}) {
        *t = Length(TextToDouble(*t) * 0.1);
    }
    UpdateData(false);
}

void ReportPageSetupDialog::OnColumnFirst()
{
    if (bColumnFirst) {
        return;
    }
    // Both flags change before the redraw, since DrawOrderPicture takes the order from bRowFirst.
    bColumnFirst = 1;
    bRowFirst = 0;
    if (m_orderPicture) {
        m_orderPicture->update();
    }
}

void ReportPageSetupDialog::OnRowFirst()
{
    if (bRowFirst) {
        return;
    }
    bRowFirst = 1;
    bColumnFirst = 0;
    if (m_orderPicture) {
        m_orderPicture->update();
    }
}

// Ctrl with an arrow key toggles the list's current item, so several separate breaks can be marked
// from the keyboard. The event filter runs before the list gets the key, so the item toggled is
// the one that was current before the arrow moves on.
void ReportPageSetupDialog::OnListKey(int key, bool ctrl)
{
    if (!ctrl || (key != Qt::Key_Up && key != Qt::Key_Down && key != Qt::Key_Left && key != Qt::Key_Right)) {
        return;
    }
    auto* l = qobject_cast<QListWidget*>(GetDlgItem(nFocusedList == 2 ? IDC_COLUMN_BREAKS : IDC_ROW_BREAKS));
    if (nFocusedList < 0 || l == nullptr || l->currentItem() == nullptr) {
        return;
    }
    l->currentItem()->setSelected(!l->currentItem()->isSelected());
}

bool ReportPageSetupDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        if (auto* l = qobject_cast<QListWidget*>(watched)) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Set on the key press too, so OnListKey works on the list that received the key even
            // if no focus event was noted.
            nFocusedList = fw::ControlId(l) == IDC_COLUMN_BREAKS ? 2 : 1;
            OnListKey(key->key(), key->modifiers().testFlag(Qt::ControlModifier));
        }
    } else if (event->type() == QEvent::FocusIn) {
        if (auto* l = qobject_cast<QListWidget*>(watched)) {
            nFocusedList = fw::ControlId(l) == IDC_COLUMN_BREAKS ? 2 : 1;
        }
    }
    // The event is passed on after the toggle, so the list can still handle the arrow itself.
    return CLxDlg::eventFilter(watched, event);
}

void ReportPageSetupDialog::UpdateWidthCaption()
{
    // Both parts come out in centimetres; the scale applies to the table but not to the margins. A
    // table 1800 wide at 85 percent is 15.3, margins of 254 and 254 add 5.08, and the caption
    // shows 20.4.
    m_widthCaption = QString::asprintf("表宽+左右边距=%.1f(厘米)", nTotalWidth * nLpFact * 0.0001
                                                                     + (qint64(rectBound.left) + rectBound.right) * 0.01);
}

void ReportPageSetupDialog::UpdateLengthCaption()
{
    // Uses rectBound as last read, so callers must refresh it first when a margin was typed.
    m_lengthCaption = QString::asprintf("表长+上下边距=%.1f(厘米)", nTotalHeight * nLpFact * 0.0001
                                                                      + (qint64(rectBound.top) + rectBound.bottom) * 0.01);
}

void ReportPageSetupDialog::RedrawPreview()
{
    if (m_preview) {
        // The painting comes later and reads the controls itself, so what a handler changed must
        // already be in them.
        m_preview->update();
    }
}

// Steps one margin by 0.1 of the shown unit, that is 1 millimetre in centimetres and a tenth of
// that in millimetres.
void ReportPageSetupDialog::OnMarginSpin(int spinId, bool up)
{
    CheckMarginsFit(true);
    const bool vertical = spinId == IDC_TOP_SPIN || spinId == IDC_BOTTOM_SPIN;
    QString* text = nullptr;
    int opposite = 0;
    // The opposite margin is needed for the caption and comes from the values CheckMarginsFit has
    // just read.
    switch (spinId) {
    case IDC_TOP_SPIN: text = &m_top; opposite = rectBound.bottom; break;
    case IDC_BOTTOM_SPIN: text = &m_bottom; opposite = rectBound.top; break;
    case IDC_LEFT_SPIN: text = &m_left; opposite = rectBound.right; break;
    case IDC_RIGHT_SPIN: text = &m_right; opposite = rectBound.left; break;
    default: return;
    }
    const double value = TextToDouble(*text);
    const bool fits = vertical ? bVerticalFit : bHorizontalFit;
    // Going up needs room on the paper and a value under 9999; going down is refused at 0 or
    // below, but not when the margins are already too large, so the user can step back out of
    // that.
    if (up ? (value >= 9999 || !fits) : value <= 0) {
        fw::MessageBeep();
        return;
    }
    const double next = value + (up ? 0.1 : -0.1);
    *text = Length(next);
    // The caption is built here and not by its update method, because rectBound still holds the
    // margin from before the step. A top margin going from 2.5 to 2.6 centimetres, with 250 at the
    // bottom and a table 20 long, gives 25.1.
    const double cm = bCentimetres ? next : next * 0.1;
    const double extent = (vertical ? nTotalHeight : nTotalWidth) * nLpFact * 0.0001;
    (vertical ? m_lengthCaption : m_widthCaption) =
        QString::asprintf(vertical ? "表长+上下边距=%.1f(厘米)" : "表宽+左右边距=%.1f(厘米)", cm + opposite * 0.01 + extent);
    UpdateData(false);
    RedrawPreview();
}

void ReportPageSetupDialog::OnPaperSpin(int spinId, bool up)
{
    CheckMarginsFit(true);
    const bool width = spinId == IDC_PAPER_WIDTH_SPIN;
    if (!width && spinId != IDC_PAPER_LENGTH_SPIN) {
        return;
    }
    QString& text = width ? m_paperWidth : m_paperLength;
    const double value = TextToDouble(text);
    const bool fits = width ? bHorizontalFit : bVerticalFit;
    // The reverse of the margins: larger paper is limited by 9999 alone, while smaller paper is
    // refused once the margins fill it. The captions leave the paper out, so they stay as they
    // are.
    if (up ? value >= 9999 : (value <= 0 || !fits)) {
        fw::MessageBeep();
        return;
    }
    text = Length(value + (up ? 0.1 : -0.1));
    UpdateData(false);
    RedrawPreview();
}

void ReportPageSetupDialog::OnFixedSpin(int spinId, bool up)
{
    UpdateData(true);
    QString* text = nullptr;
    QString* opposite = nullptr;
    int count = 0;
    switch (spinId) {
    case IDC_HEAD_ROWS_SPIN: text = &m_headRows; opposite = &m_tailRows; count = nRowNum; break;
    case IDC_TAIL_ROWS_SPIN: text = &m_tailRows; opposite = &m_headRows; count = nRowNum; break;
    case IDC_LEFT_COLUMNS_SPIN: text = &m_leftColumns; opposite = &m_rightColumns; count = nColNum; break;
    case IDC_RIGHT_COLUMNS_SPIN: text = &m_rightColumns; opposite = &m_leftColumns; count = nColNum; break;
    default: return;
    }
    const int value = TextToInt(*text, 0);
    // Both sides share the rows or columns: with 10 rows and 3 fixed at the bottom, the top stops
    // at 7. Only the text changes; rectStatic is read on OK.
    if (up ? value >= count - TextToInt(*opposite, 0) : value <= 0) {
        fw::MessageBeep();
        return;
    }
    *text = QString::number(value + (up ? 1 : -1));
    UpdateData(false);
}

void ReportPageSetupDialog::OnVerticalMarginKillFocus()
{
    CheckMarginsFit(false);
    // Margins that do not fit cause a beep and leave the caption and preview alone. The typed text
    // stays in the field, and ValidateOK refuses it if it is not corrected.
    if (!bVerticalFit) {
        fw::MessageBeep();
        return;
    }
    UpdateLengthCaption();
    // Writes just the caption, so the edits keep the text as typed.
    DDX_Text(false, IDC_LENGTH_CAPTION, m_lengthCaption);
    RedrawPreview();
}

void ReportPageSetupDialog::OnHorizontalMarginKillFocus()
{
    CheckMarginsFit(false);
    if (!bHorizontalFit) {
        fw::MessageBeep();
        return;
    }
    UpdateWidthCaption();
    DDX_Text(false, IDC_WIDTH_CAPTION, m_widthCaption);
    RedrawPreview();
}

void ReportPageSetupDialog::OnPaperWidthKillFocus()
{
    // Paper width and side margins are bound by the same fit test, so they share one handler.
    OnHorizontalMarginKillFocus();
}

void ReportPageSetupDialog::OnPaperLengthKillFocus()
{
    OnVerticalMarginKillFocus();
}

void ReportPageSetupDialog::OnScaleChange()
{
    // Brings the chosen entry into m_scale, from which the number is taken. Both captions follow,
    // as the scale changes the table's width and its length.
    UpdateData(true);
    nLpFact = TextToInt(m_scale.left(m_scale.indexOf(QStringLiteral("％"))).trimmed(), 0);
    UpdateWidthCaption();
    UpdateLengthCaption();
    DDX_Text(false, IDC_WIDTH_CAPTION, m_widthCaption);
    DDX_Text(false, IDC_LENGTH_CAPTION, m_lengthCaption);
    RedrawPreview();
}

void ReportPageSetupDialog::DrawPreview(QPainter& p, const QRect& frame)
{
    // The controls as they stand, without disturbing the members OK returns.
    const QSize paper = sizePaper;
    const GridRect bound = rectBound;
    // Before the dialog is set up its controls are empty, and reading them would overwrite the
    // texts; the members are then drawn as they stand.
    if (isVisible() || IsInitialised()) {
        ReadControls(false);
    }
    const QSize page = sizePaper;
    const GridRect m = rectBound;
    sizePaper = paper;
    rectBound = bound;
    p.fillRect(frame, palette().color(QPalette::Inactive, QPalette::Window).darker(110));
    // Nothing is drawn when neither side has a size; a single zero side gives an empty sheet.
    if (page.width() <= 0 && page.height() <= 0) {
        return;
    }
    const QRect inner = frame.adjusted(4, 4, -4, -4);
    const double longer = std::max(page.width(), page.height());
    // The longer side takes the box's inner width, so turning the paper keeps the same scale. In a
    // box 150 wide the inner width is 142, and paper of 2100 by 2970 is drawn 100 wide and about
    // 142 high.
    const double k = longer > 0 ? inner.width() / longer : 0;
    const int w = int(page.width() * k);
    const int h = int(page.height() * k);
    const QRect sheet(inner.left() + (inner.width() - w) / 2, inner.top() + (inner.height() - h) / 2, w, h);
    p.save();
    // The scale looks at the width alone, so in a low, wide box the sheet can be taller than the
    // space; the clip keeps it, its shadow and its margin lines inside.
    p.setClipRect(inner);
    p.fillRect(sheet.translated(3, 3), Qt::darkGray);
    p.fillRect(sheet, Qt::white);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(sheet.adjusted(0, 0, -1, -1));
    const int left = sheet.left() + int(m.left * k);
    // QRect's right() is the last pixel inside the sheet, so a zero margin puts the line on the
    // sheet's edge.
    const int right = sheet.right() - int(m.right * k);
    const int top = sheet.top() + int(m.top * k);
    const int bottom = sheet.bottom() - int(m.bottom * k);
    p.drawLine(left, sheet.top(), left, sheet.bottom());
    p.drawLine(right, sheet.top(), right, sheet.bottom());
    p.drawLine(sheet.left(), top, sheet.right(), top);
    p.drawLine(sheet.left(), bottom, sheet.right(), bottom);
    // Lines of text between the margins.
    p.setPen(QPen(Qt::gray, 1));
    for (int y = top + 10; y < bottom; y += 10) {
        p.drawLine(left + 1, y, right - 1, y);
    }
    p.restore();
}

void ReportPageSetupDialog::DrawOrderPicture(QPainter& p, const QRect& place)
{
    // Four pages numbered in the order they print.
    p.fillRect(place, Qt::white);
    const int w = place.width() / 2;
    const int h = place.height() / 2;
    p.setPen(Qt::black);
    for (int i = 0; i < 4; ++i) {
        // Row first gives 1 2 above 3 4, and column first gives 1 3 above 2 4.
        const int col = bRowFirst ? i % 2 : i / 2;
        const int row = bRowFirst ? i / 2 : i % 2;
        const QRect r(place.left() + col * w, place.top() + row * h, w - 1, h - 1);
        p.drawRect(r);
        p.drawText(r, Qt::AlignCenter, QString::number(i + 1));
    }
}

bool ReportPageSetupDialog::Refuse(const QString& text, int focusId)
{
    // ValidateOK returns this result directly, so it must be false for a refusal to count.
    return RefuseAtField(*this, text, focusId);
}

// Reads every field and stops at the first that is wrong, with a message and the field to go to.
// Single values are checked before sums, so a sum is judged on values that are valid by
// themselves. The members hold the typed values even after a refusal; the next OK reads them
// again.
bool ReportPageSetupDialog::ValidateOK()
{
    ReadControls(true);
    const GridRect& b = rectBound;
    const GridRect& f = rectStatic;
    if (sizePaper.width() <= 0) {
        return Refuse(QStringLiteral("纸张宽度不合理！"), IDC_PAPER_WIDTH);
    }
    if (sizePaper.height() <= 0) {
        return Refuse(QStringLiteral("纸张长度不合理！"), IDC_PAPER_LENGTH);
    }
    if (b.top < 0) {
        return Refuse(QStringLiteral("页面上边距不合理！"), IDC_TOP);
    }
    if (b.bottom < 0) {
        return Refuse(QStringLiteral("页面下边距不合理！"), IDC_BOTTOM);
    }
    if (b.left < 0) {
        return Refuse(QStringLiteral("页面左边距不合理！"), IDC_LEFT);
    }
    if (b.right < 0) {
        return Refuse(QStringLiteral("页面右边距不合理！"), IDC_RIGHT);
    }
    // Margins that fill the paper exactly are accepted, as in the loose test when a field is left.
    if (qint64(b.left) + b.right > sizePaper.width()) {
        return Refuse(QStringLiteral("纸张宽、页面左边距、右边距三个数字互相矛盾！"), IDC_PAPER_WIDTH);
    }
    if (qint64(b.top) + b.bottom > sizePaper.height()) {
        return Refuse(QStringLiteral("纸张长、页面上边距、下边距三个数字互相矛盾！"), IDC_PAPER_LENGTH);
    }
    if (f.top < 0 || f.top > nRowNum) {
        return Refuse(QStringLiteral("上边固定行数不合理！"), IDC_HEAD_ROWS);
    }
    if (f.bottom < 0 || f.bottom > nRowNum) {
        return Refuse(QStringLiteral("下边固定行数不合理！"), IDC_TAIL_ROWS);
    }
    // Each count fits by itself at this point; 6 at the top and 5 at the bottom of 10 rows fail
    // here. All rows may be fixed.
    if (f.top + f.bottom > nRowNum) {
        return Refuse(QStringLiteral("上边固定行数、下边固定行数、总行数三个数字互相矛盾！"), IDC_HEAD_ROWS);
    }
    if (f.left < 0 || f.left > nColNum) {
        return Refuse(QStringLiteral("左边固定栏数不合理！"), IDC_LEFT_COLUMNS);
    }
    if (f.right < 0 || f.right > nColNum) {
        return Refuse(QStringLiteral("右边固定栏数不合理！"), IDC_RIGHT_COLUMNS);
    }
    if (f.left + f.right > nColNum) {
        return Refuse(QStringLiteral("左边固定栏数、右边固定栏数、总栏数三个数字互相矛盾！"), IDC_LEFT_COLUMNS);
    }
    const auto adjacent = [](const QList<qint32>& breaks) {
        for (qint32 a : breaks) {
            // Looks for the next index anywhere in the list, so the test does not depend on the
            // order of the breaks.
            if (breaks.contains(a + 1)) {
                return true;
            }
        }
        return false;
    };
    if (adjacent(arrRowBreak)) {
        return Refuse(QStringLiteral("行分页线不能连续！"), IDC_ROW_BREAKS);
    }
    if (adjacent(arrColBreak)) {
        return Refuse(QStringLiteral("栏分页线不能连续！"), IDC_COLUMN_BREAKS);
    }
    for (qint32 r : arrRowBreak) {
        // Breaks count from 0, so r + 1 is the number shown in the list: with 2 rows fixed at the
        // top, 1 and 2 are refused and 3 is the first allowed.
        if (r + 1 <= f.top) {
            return Refuse(QStringLiteral("上边固定参照行不能选为行分页线！"), IDC_ROW_BREAKS);
        }
    }
    for (qint32 r : arrRowBreak) {
        // With 10 rows and 2 fixed at the bottom, 9 and 10 are refused and 8 is the last allowed.
        if (r + 1 > nRowNum - f.bottom) {
            return Refuse(QStringLiteral("下边固定参照行不能选为行分页线！"), IDC_ROW_BREAKS);
        }
    }
    for (qint32 c : arrColBreak) {
        if (c + 1 <= f.left) {
            return Refuse(QStringLiteral("左边固定参照栏不能选为栏分页线！"), IDC_COLUMN_BREAKS);
        }
    }
    for (qint32 c : arrColBreak) {
        // With 5 columns and 1 fixed at the right the limit is 4, so E is refused and D is
        // allowed.
        if (c + 1 > nColNum - f.right) {
            return Refuse(QStringLiteral("右边固定参照栏不能选为栏分页线！"), IDC_COLUMN_BREAKS);
        }
    }
    return true;
}
