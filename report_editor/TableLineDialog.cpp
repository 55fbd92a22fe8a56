/*
 * Turns a LineSettings into editable check states and colours, and back again. The constructor
 * fills the member arrays and builds the controls, and OnInitDialog then pushes the arrays into
 * the buttons through DoDataExchange. m_category is the state the handlers share: the five style
 * buttons and the line colour box show only that category, while the preview shows them all. Each
 * handler changes the members first and then refreshes the controls or repaints the boxes, whose
 * painting reads the members at that moment. GetResult can be asked afterwards for the settings,
 * in which whatever is to stay as it is has a zero flag.
 */
#include "report_editor/TableLineDialog.h"

#include "platform/COLORREF.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "ui/ColourPickerPopup.h"

#include <QAbstractButton>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

// The edge of LineSettings (left, top, right, bottom) of each outer category.
constexpr int kEdgeOf[4] = {1, 3, 0, 2};
// The index is the category number, so the order has to match kEdgeOf and the captions in the
// constructor.
constexpr int kCategoryIds[TableLineDialog::kCategories] = {1021, 1022, 1023, 1024, 1020};
// The index is the style choice itself: 0 to 3 go into LineSettings unchanged, and 4 is kKeep.
constexpr int kStyleIds[5] = {1002, 1003, 1004, 1005, 1025};
// A value read from a damaged file that no colour can be counts as unset.
bool IsColour(int value)
{
    // This also turns down the -1 that PickColour stores for a colour not set.
    return value >= 0 && value <= 0xFFFFFF;
}

// A static painted by the dialog.
class PaintedBox : public QLabel {
public:
    // The callback is kept and run at each repaint, so a change in the dialog's members shows
    // after a plain update() of the box.
    PaintedBox(std::function<void(QPainter&, const QRect&)> paint, QWidget* parent)
        : QLabel(parent), m_paint(std::move(paint))
    {
        setFrameStyle(QFrame::Sunken | QFrame::Panel);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The base class draws the sunken frame first; the callback then gets a rectangle two
        // pixels smaller on each side and leaves the frame visible.
        QLabel::paintEvent(event);
        QPainter p(this);
        m_paint(p, rect().adjusted(2, 2, -2, -2));
    }

private:
    std::function<void(QPainter&, const QRect&)> m_paint;
};

// Draws one line of the preview as the report draws a line of that style.
void PreviewLine(QPainter& p, QPoint from, QPoint to, int style, int colour)
{
    if (style == 0) {
        return;
    }
    // A number that is no colour, such as -1, is drawn in light grey.
    const QColor c = ColorFromRef(IsColour(colour) ? COLORREF(colour) : COLORREF(0xC0C0C0));
    if (style == 3) {
        p.setPen(QPen(c, 1, Qt::DotLine));
    } else if (style == 2) {
        p.setPen(QPen(c, 3, Qt::SolidLine, Qt::FlatCap));
        // The flat cap keeps the thick line from running past its end points, and both points move
        // one pixel up and left.
        from -= QPoint(1, 1);
        to -= QPoint(1, 1);
    } else {
        // Style 1 comes here, and so does kKeep: an edge left as it is still appears in the
        // preview, as a thin line.
        p.setPen(QPen(c, 1));
    }
    p.drawLine(from, to);
}

} // namespace

TableLineDialog::TableLineDialog(const LineSettings& s, QWidget* parent)
    : CLxDlg(IDD_REPORT_TABLE_LINE, parent)
{
    setWindowTitle(QStringLiteral("表线设置"));
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    setFont(font);

    for (int c = 0; c < kCategories; ++c) {
        const bool inner = c == 4;
        // For the top edge c is 0 and kEdgeOf[0] is 1, so its values come from styles[1] and
        // colours[1]. The inner lines have fields of their own, and kEdgeOf has no entry for
        // category 4.
        const int style = inner ? s.innerStyle : s.styles[kEdgeOf[c]];
        const int styleFlag = inner ? s.innerStyleFlag : s.styleFlags[kEdgeOf[c]];
        const int colour = inner ? s.innerColour : s.colours[kEdgeOf[c]];
        const int colourFlag = inner ? s.innerColourFlag : s.colourFlags[kEdgeOf[c]];
        // A flag of 1 with style 2 gives choice 2, the thick line; a flag of 0, or a style of 7,
        // gives kKeep. The range check also keeps the index within the five check states of the
        // row.
        const int choice = styleFlag == 1 && style >= 0 && style <= 3 ? style : kKeep;
        m_styleCheck[c][choice] = 1;
        m_colours[c] = colour;
        m_colourSet[c] = colourFlag && IsColour(colour) ? 1 : 0;
    }
    m_background = s.background;
    m_backgroundSet = s.backgroundFlag && IsColour(s.background) ? 1 : 0;
    // Has to agree with the initial m_category of 0, since the buttons show the one and the style
    // row follows the other.
    m_categoryCheck[0] = 1;

    auto* types = new QGroupBox(QStringLiteral("类型"), this);
    auto* typeLayout = new QVBoxLayout(types);
    const char* const categoryTexts[kCategories] = {"外框上边", "外框下边", "外框左边", "外框右边", "网格线"};
    for (int c = 0; c < kCategories; ++c) {
        QPushButton* button = MakeButton(kCategoryIds[c], QString::fromUtf8(categoryTexts[c]));
        button->setCheckable(true);
        // Otherwise a focused category button would become the dialog's default button and take
        // the Enter key from it.
        button->setAutoDefault(false);
        typeLayout->addWidget(button);
    }
    auto* styles = new QGroupBox(QStringLiteral("线型"), this);
    auto* styleLayout = new QVBoxLayout(styles);
    const char* const styleTexts[5] = {"无  线", "细实线", "粗实线", "虚  线", "保持原状"};
    for (int k = 0; k < 5; ++k) {
        auto* button = new QRadioButton(QString::fromUtf8(styleTexts[k]), this);
        // Qt refuses to uncheck the checked button of an auto-exclusive group, while
        // DoDataExchange sets the five states one by one. OnStyle keeps the choice single instead.
        button->setAutoExclusive(false);
        fw::SetControlId(button, kStyleIds[k]);
        fw::ConnectControl(button, &QRadioButton::clicked, this, [this, k] { OnStyle(k); });
        styleLayout->addWidget(button);
    }

    const auto colourButton = [this](int id) {
        auto* button = new QToolButton(this);
        fw::SetControlId(button, id);
        button->setArrowType(Qt::DownArrow);
        button->setToolTip(QStringLiteral("SEECOLOR"));
        // The id travels as a command and is told apart in OnCommand, as the category buttons' ids
        // are.
        connect(button, &QToolButton::clicked, this, [this, id] { SendCommand(id); });
        return button;
    };
    // Looks up m_category when it paints, not when it is built, so one box serves all five
    // categories.
    m_lineBox = new PaintedBox(
        [this](QPainter& p, const QRect& r) {
            DrawColourBox(p, r, m_colours[m_category], m_colourSet[m_category] != 0);
        },
        this);
    fw::SetControlId(m_lineBox, IDC_LINE_COLOUR_BOX);
    m_backgroundBox = new PaintedBox(
        [this](QPainter& p, const QRect& r) { DrawColourBox(p, r, m_background, m_backgroundSet != 0); }, this);
    fw::SetControlId(m_backgroundBox, IDC_BACKGROUND_BOX);
    for (QWidget* box : {m_lineBox, m_backgroundBox}) {
        box->setMinimumSize(90, 22);
    }
    auto* colours = new QGridLayout;
    colours->addWidget(new QLabel(QStringLiteral("线色(&C)"), this), 0, 0);
    colours->addWidget(m_lineBox, 0, 1);
    colours->addWidget(colourButton(IDC_LINE_COLOUR), 0, 2);
    colours->addWidget(new QLabel(QStringLiteral("背景色(&B)"), this), 1, 0);
    colours->addWidget(m_backgroundBox, 1, 1);
    colours->addWidget(colourButton(IDC_BACKGROUND), 1, 2);

    auto* previewGroup = new QGroupBox(QStringLiteral("预览"), this);
    m_preview = new PaintedBox([this](QPainter& p, const QRect& r) { DrawPreview(p, r); }, previewGroup);
    fw::SetControlId(m_preview, IDC_PREVIEW);
    m_preview->setMinimumSize(170, 110);
    (new QVBoxLayout(previewGroup))->addWidget(m_preview);

    QPushButton* ok = MakeButton(fw::IDOK, QStringLiteral("确认"));
    QPushButton* cancel = MakeButton(fw::IDCANCEL, QStringLiteral("取消"));
    auto* right = new QVBoxLayout;
    right->addWidget(styles);
    right->addLayout(colours);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    auto* top = new QHBoxLayout;
    top->addWidget(types);
    top->addLayout(right);
    top->addWidget(previewGroup, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);
}

TableLineDialog::~TableLineDialog() = default;

// Gives null when the id belongs to no button. DoDataExchange uses the result without a test, so
// each id in kCategoryIds and kStyleIds needs its button from the constructor.
QAbstractButton* TableLineDialog::Button(int id) const
{
    return qobject_cast<QAbstractButton*>(GetDlgItem(id));
}

// The first checked state wins, and a row with none checked counts as kKeep.
int TableLineDialog::StyleChoice(int category) const
{
    for (int k = 0; k < 5; ++k) {
        if (m_styleCheck[category][k]) {
            return k;
        }
    }
    return kKeep;
}

bool TableLineDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    UpdateData(false);
    m_lineBox->update();
    m_backgroundBox->update();
    m_preview->update();
    return true;
}

// The style buttons are exchanged with the row of the current category alone. m_category must
// therefore be right before any UpdateData, or one category's style would land in another's row.
void TableLineDialog::DoDataExchange(bool save)
{
    CLxDlg::DoDataExchange(save);
    for (int c = 0; c < kCategories; ++c) {
        QAbstractButton* b = Button(kCategoryIds[c]);
        if (save) {
            m_categoryCheck[c] = b->isChecked() ? 1 : 0;
        } else {
            b->setChecked(m_categoryCheck[c] != 0);
        }
    }
    for (int k = 0; k < 5; ++k) {
        QAbstractButton* b = Button(kStyleIds[k]);
        if (save) {
            m_styleCheck[m_category][k] = b->isChecked() ? 1 : 0;
        } else {
            b->setChecked(m_styleCheck[m_category][k] != 0);
        }
    }
}

bool TableLineDialog::OnCommand(int id)
{
    for (int c = 0; c < kCategories; ++c) {
        if (id == kCategoryIds[c]) {
            OnCategory(c);
            return true;
        }
    }
    if (id == IDC_LINE_COLOUR) {
        OnLineColour();
        return true;
    }
    if (id == IDC_BACKGROUND) {
        OnBackgroundColour();
        return true;
    }
    // Ids not handled above, OK and Cancel among them, go on to the base class.
    return CLxDlg::OnCommand(id);
}

void TableLineDialog::OnCategory(int category)
{
    // Set before UpdateData, which picks the style row by it.
    m_category = category;
    m_categoryCheck.fill(0);
    m_categoryCheck[category] = 1;
    // A click on the category already down has just released its button; writing the states back
    // presses it again.
    UpdateData(false);
    m_lineBox->update();
}

void TableLineDialog::OnStyle(int choice)
{
    // Read before the row is cleared, as the old choice is lost afterwards.
    const int before = StyleChoice(m_category);
    m_styleCheck[m_category].fill(0);
    m_styleCheck[m_category][choice] = 1;
    if (before != choice) {
        m_preview->update();
    }
    // Needed even when the choice is the same: without auto-exclusion, clicking a checked radio
    // button unchecks it, and this checks it again.
    UpdateData(false);
}

// colour and set refer to the dialog's own members, so what is written here is the new state at
// once.
void TableLineDialog::PickColour(QWidget* box, int& colour, int& set)
{
    // The picker starts with no colour. The -1 stays after a cancel too, but set is still 0, so
    // GetResult reports the colour as unset.
    if (!set) {
        colour = -1;
    }
    // The popup is given screen coordinates: the lower left corner of the box, together with the
    // box's height.
    const QPoint corner = box->mapToGlobal(box->rect().bottomLeft());
    ColourPickerPopup popup(colour, corner.x(), corner.y(), box->height(), this);
    if (popup.DoModal() != fw::IDOK) {
        return;
    }
    // OK can also come without a chosen colour; set then becomes 0, which means keep the colour as
    // it is.
    set = popup.IsChosen() ? 1 : 0;
    if (popup.IsChosen()) {
        colour = int(popup.GetColour());
    }
    box->update();
    m_preview->update();
}

void TableLineDialog::OnLineColour()
{
    PickColour(m_lineBox, m_colours[m_category], m_colourSet[m_category]);
}

void TableLineDialog::OnBackgroundColour()
{
    PickColour(m_backgroundBox, m_background, m_backgroundSet);
}

void TableLineDialog::DrawColourBox(QPainter& p, const QRect& rect, int colour, bool set) const
{
    if (set && IsColour(colour)) {
        p.fillRect(rect, ColorFromRef(COLORREF(colour)));
        return;
    }
    p.fillRect(rect, Qt::white);
    p.setPen(Qt::black);
    p.drawText(rect.adjusted(2, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("保持原状"));
}

void TableLineDialog::DrawPreview(QPainter& p, const QRect& rect) const
{
    p.fillRect(rect, palette().color(QPalette::Base));
    const QRect back = rect.adjusted(20, 10, -20, -10);
    p.fillRect(back, IsColour(m_background) ? ColorFromRef(COLORREF(m_background)) : QColor(Qt::white));
    const QRect t = back.adjusted(4, 4, -4, -4);
    const int left = t.left();
    const int top = t.top();
    // Taken from the width because QRect::right() is one less. In a preview of 170 by 110 pixels
    // rect starts at 2,2 and t at 26,16 with a size of 118 by 78, so right is 144, bottom 94 and
    // the middle 85,55.
    const int right = t.left() + t.width();
    const int bottom = t.top() + t.height();
    const int midX = left + (right - left) / 2;
    const int midY = top + (bottom - top) / 2;
    const auto style = [this](int c) { return StyleChoice(c); };
    // The inner lines come first, so that the outer edges are painted over their ends.
    PreviewLine(p, {midX, top}, {midX, bottom}, style(4), m_colours[4]);
    PreviewLine(p, {left, midY}, {right, midY}, style(4), m_colours[4]);
    PreviewLine(p, {left, top}, {left, bottom}, style(2), m_colours[2]);
    PreviewLine(p, {left, top}, {right, top}, style(0), m_colours[0]);
    PreviewLine(p, {right, top}, {right, bottom}, style(3), m_colours[3]);
    PreviewLine(p, {left, bottom}, {right, bottom}, style(1), m_colours[1]);
}

LineSettings TableLineDialog::GetResult() const
{
    LineSettings s;
    for (int c = 0; c < kCategories; ++c) {
        const int choice = StyleChoice(c);
        const int styleFlag = choice == kKeep ? 0 : 1;
        // 0 is also the number of "no line", so only the flag tells them apart: style 0 with flag
        // 1 removes the line, with flag 0 it leaves it alone. A thick bottom edge, category 1,
        // gives styles[3] = 2 and styleFlags[3] = 1.
        const int style = choice == kKeep ? 0 : choice;
        const int colourFlag = m_colourSet[c] && IsColour(m_colours[c]) ? 1 : 0;
        const int colour = colourFlag ? m_colours[c] : 0;
        if (c == 4) {
            s.innerStyle = style;
            s.innerStyleFlag = styleFlag;
            s.innerColour = colour;
            s.innerColourFlag = colourFlag;
        } else {
            s.styles[kEdgeOf[c]] = style;
            s.styleFlags[kEdgeOf[c]] = styleFlag;
            s.colours[kEdgeOf[c]] = colour;
            s.colourFlags[kEdgeOf[c]] = colourFlag;
        }
    }
    // Follows the same rule as the line colours: without a set and valid colour both the flag and
    // the value are 0.
    s.backgroundFlag = m_backgroundSet && IsColour(m_background) ? 1 : 0;
    s.background = s.backgroundFlag ? m_background : 0;
    return s;
}
