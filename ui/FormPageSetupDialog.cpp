/*
 * Edits a print settings record through the caller's reference. OnInitDialog loads the controls
 * from the record, and ShowValues, ShowSwatches and ShowArea each refresh one part of them, again
 * after later changes. Line colours, area fonts and defaults go into the record straight away,
 * while the seven page values wait in the edits until ValidateOK has checked them together. The
 * record counts in tenths of a millimetre, the edits in millimetres. For landscape, width and
 * length are swapped on loading and swapped back on storing, so the two swaps must stay a pair.
 */
#include "ui/FormPageSetupDialog.h"

#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "ui/CLxListCtrl.h"
#include "ui/CPrintSettings.h"
#include "ui/FontConversion.h"
#include "ui/PrintHost.h"
#include "ui/SpinButtons.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kMessageCaption = QStringLiteral("Quorel软件-页面设置");

// The commands the area list does without.
const int kRefusedCommands[] = {ID_ITEM_NEW, ID_ITEM_DELETE, fw::ID_EDIT_CUT, fw::ID_EDIT_COPY, fw::ID_EDIT_PASTE,
                                fw::ID_EDIT_SELECT_ALL};

// Gives a reference into the record, so OnModifyArea can assign through it as well as read. The
// area must be 0 to 3; it is not checked.
int& AreaColour(CPrintSettings& s, int area)
{
    // The order has to match the rows that ShowArea adds and the indexes of m_fonts, because a row
    // number is used directly as the area.
    int* colours[4] = {&s.TopicColor, &s.HeadColor, &s.TextColor, &s.TailColor};
    return *colours[area];
}

void PaintSwatch(QLabel* swatch, COLORREF colour)
{
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, ColorFromRef(colour));
    swatch->setPalette(palette);
}

} // namespace

// The four print areas with their fonts and colours.
class FormAreaList : public CLxListCtrl {
public:
    FormAreaList(FormPageSetupDialog* dialog)
        : CLxListCtrl(dialog), m_dialog(dialog)
    {
        Init();
        fw::SetControlId(this, FormPageSetupDialog::IDC_AREAS);
        SetSingleSelection(true);
    }
    void PrepareContextMenu(fw::Menu& popup) override
    {
        for (int id : kRefusedCommands) {
            popup.RemoveCommand(id);
        }
    }
    bool AllowCommand(int id) const override
    {
        // Answers from the same table that PrepareContextMenu uses, so a command taken off the
        // menu is refused as a command too.
        return std::find(std::begin(kRefusedCommands), std::end(kRefusedCommands), id) == std::end(kRefusedCommands);
    }
    void GetIconIds(QList<int>& ids) const override { ids.append(686); }
    // Opening a row and modifying it both end in the dialog's OnModifyArea, which finds the row
    // from the selection.
    void OnOpen() override { OnModify(); }
    void OnModify() override { m_dialog->OnModifyArea(); }

private:
    FormPageSetupDialog* m_dialog;
};

// Only builds the controls; the record is not read until OnInitDialog. It is held by reference, so
// it must outlive the dialog.
FormPageSetupDialog::FormPageSetupDialog(CPrintSettings& settings, int formFlag, int productId, QWidget* parent)
    : CLxDlg(IDD_FORM_PAGE_SETUP, parent)
    , m_settings(settings)
    , m_formFlag(formFlag)
    , m_productId(productId)
{
    setWindowTitle(QStringLiteral("Quorel软件－页面设置"));

    // These id and label tables run in the order of the Value enum, as do m_edits and m_values. A
    // new value needs an entry at the same place in each of them.
    const int editIds[kValueCount] = {IDC_WIDTH, IDC_LENGTH, IDC_SPACING, IDC_TOP, IDC_BOTTOM, IDC_LEFT, IDC_RIGHT};
    const int spinIds[kValueCount] = {IDC_SPIN_WIDTH, IDC_SPIN_LENGTH, IDC_SPIN_SPACING, IDC_SPIN_TOP,
                                      IDC_DOWN_BOTTOM, IDC_SPIN_LEFT, IDC_SPIN_RIGHT};
    const char16_t* labels[kValueCount] = {u"宽(&W)", u"长(&L)", u"行距(&R)", u"上(&I)", u"下(&M)", u"左(&J)", u"右(&K)"};
    QWidget* fields[kValueCount] = {};
    for (int v = 0; v < kValueCount; ++v) {
        auto* field = new QWidget(this);
        auto* row = new QHBoxLayout(field);
        row->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(QString::fromUtf16(labels[v]), field);
        m_edits[v] = new QLineEdit(field);
        fw::SetControlId(m_edits[v], editIds[v]);
        label->setBuddy(m_edits[v]);
        row->addWidget(label);
        row->addWidget(m_edits[v]);
        // The index is captured by value, since the button calls back long after the loop variable
        // is gone.
        row->addWidget(new SpinButtons(spinIds[v], field, [this, v](bool up) { Step(Value(v), up); }));
        fields[v] = field;
    }

    m_portrait = new QRadioButton(QStringLiteral("纵向(正常)"), this);
    fw::SetControlId(m_portrait, IDC_PORTRAIT);
    m_landscape = new QRadioButton(QStringLiteral("横向"), this);
    fw::SetControlId(m_landscape, IDC_LANDSCAPE);
    QPushButton* formLine = MakeButton(IDC_FORM_LINE, QStringLiteral("表线..."));
    QPushButton* outBox = MakeButton(IDC_OUT_BOX, QStringLiteral("框线..."));
    auto swatch = [this](int id) {
        auto* label = new QLabel(this);
        fw::SetControlId(label, id);
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        label->setLineWidth(2);
        // PaintSwatch only changes the palette's Window colour; without the automatic fill the
        // label would not paint it.
        label->setAutoFillBackground(true);
        label->setFixedSize(40, 20);
        return label;
    };
    m_formLineSwatch = swatch(IDC_FORM_LINE_SWATCH);
    m_outBoxSwatch = swatch(IDC_OUT_BOX_SWATCH);
    QPushButton* papers = MakeButton(IDC_PAPERS, QStringLiteral("可用纸"));
    QPushButton* defaults = MakeButton(IDC_DEFAULTS, QStringLiteral("取默认值(&G)"));
    QPushButton* ok = MakeButton(fw::IDOK, QStringLiteral("确认(&S)"));
    QPushButton* cancel = MakeButton(fw::IDCANCEL, QStringLiteral("取消(&X)"));
    m_areas = new FormAreaList(this);
    m_areas->setMinimumSize(440, 120);

    auto* grid = new QGridLayout(this);
    auto* page = new QGroupBox(QStringLiteral("页面(毫米)"), this);
    auto* pageLayout = new QVBoxLayout(page);
    for (Value v : {Width, Length, Spacing}) {
        pageLayout->addWidget(fields[v]);
    }
    auto* margins = new QGroupBox(QStringLiteral("页边距(毫米)"), this);
    auto* marginLayout = new QGridLayout(margins);
    marginLayout->addWidget(fields[Top], 0, 0);
    marginLayout->addWidget(fields[Bottom], 0, 1);
    marginLayout->addWidget(fields[Left], 1, 0);
    marginLayout->addWidget(fields[Right], 1, 1);
    grid->addWidget(page, 0, 0);
    grid->addWidget(margins, 0, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(m_portrait);
    side->addWidget(m_landscape);
    auto* lines = new QGridLayout;
    lines->addWidget(formLine, 0, 0);
    lines->addWidget(m_formLineSwatch, 0, 1);
    lines->addWidget(outBox, 1, 0);
    lines->addWidget(m_outBoxSwatch, 1, 1);
    side->addLayout(lines);
    side->addWidget(papers);
    grid->addLayout(side, 0, 2);
    grid->addWidget(m_areas, 1, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(defaults);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 2, 0, 1, 3);

    MapCommand(IDC_FORM_LINE, [this] { OnLineColour(false); });
    MapCommand(IDC_OUT_BOX, [this] { OnLineColour(true); });
    MapCommand(IDC_PAPERS, [this] { OnPapers(); });
    MapCommand(IDC_DEFAULTS, [this] { OnDefaults(); });
}

FormPageSetupDialog::~FormPageSetupDialog() = default;

QString FormPageSetupDialog::ColourName(COLORREF colour)
{
    // A COLORREF holds blue in the high byte and red in the low one, so 0x0000FF is red and
    // 0xFF0000 is blue. Only exact matches get a name: 0x0000FE already falls through to the
    // custom colour text.
    static const QList<std::pair<COLORREF, const char16_t*>> names = {
        {0x000000, u"黑色"},   {0x000080, u"深红色"}, {0x0000FF, u"红色"},   {0x008000, u"绿色"},
        {0x008080, u"橄榄色"}, {0x00FF00, u"浅绿色"}, {0x00FFFF, u"黄色"},   {0x800000, u"藏青色"},
        {0x800080, u"紫色"},   {0x808000, u"深青色"}, {0x808080, u"灰色"},   {0xC0C0C0, u"银色"},
        {0xFF0000, u"蓝色"},   {0xFF00FF, u"紫红色"}, {0xFFFF00, u"浅青色"}, {0xFFFFFF, u"白色"},
    };
    for (const auto& [value, name] : names) {
        if (value == colour) {
            return QString::fromUtf16(name);
        }
    }
    return QStringLiteral("自定义色");
}

// A minus sign counts as an unreadable character, so a result is either -1 or not negative. That
// is what lets ValidateOK compare with -1 exactly.
double FormPageSetupDialog::ReadEdit(const QLineEdit* edit)
{
    const QString text = edit->text();
    if (text.isEmpty()) {
        return 0;
    }
    for (QChar c : text) {
        // isDigit alone would also accept digits of other scripts, such as full-width ones, which
        // the conversion below is not meant to see.
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('.')) {
            return -1;
        }
    }
    // "%lf": the digits and the first point.
    const qsizetype second = text.indexOf(QLatin1Char('.'), text.indexOf(QLatin1Char('.')) + 1);
    bool ok = false;
    // With "1.2.3" the second point is at index 3, so "1.2" is converted and the rest dropped.
    // Without a second point indexOf gives -1 and the whole text is used. A lone "." does not
    // convert and counts as 0.
    const double value = (second > 0 ? text.left(second) : text).toDouble(&ok);
    return ok ? value : 0;
}

bool FormPageSetupDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    // PageCopies carries the orientation here: 1 for portrait, 0 for landscape. A landscape record
    // of 2100 by 2970 is turned in place, so that the edits show 297.0 by 210.0; ValidateOK turns
    // it back.
    if (m_settings.PageCopies == 0) {
        std::swap(m_settings.PageWidth, m_settings.PageLength);
    }
    (m_settings.PageCopies == 1 ? m_portrait : m_landscape)->setChecked(true);
    // The columns come before the first ShowArea, whose rows supply seven cells in this same
    // order.
    m_areas->SetColumns({60, 100, 50, 50, 60, 60, 50},
                        {QStringLiteral("区域"), QStringLiteral("字体"), QStringLiteral("字样"), QStringLiteral("字号"),
                         QStringLiteral("删除线"), QStringLiteral("下划线"), QStringLiteral("颜色")});
    ShowValues();
    ShowSwatches();
    ShowArea();
    return true;
}

// Overwrites both m_values and the edit texts from the record, so anything typed but not yet
// stored is replaced. A stored 2100 appears as "210.0".
void FormPageSetupDialog::ShowValues()
{
    const int tenths[kValueCount] = {m_settings.PageWidth, m_settings.PageLength, m_settings.PageRow,
                                     m_settings.PageTop,   m_settings.PageBottom, m_settings.PageLeft,
                                     m_settings.PageRight};
    for (int v = 0; v < kValueCount; ++v) {
        m_values[v] = tenths[v] * 0.1;
        m_edits[v]->setText(QString::number(m_values[v], 'f', 1));
    }
}

void FormPageSetupDialog::ShowSwatches()
{
    PaintSwatch(m_formLineSwatch, COLORREF(m_settings.FormLine));
    PaintSwatch(m_outBoxSwatch, COLORREF(m_settings.OutBox));
}

void FormPageSetupDialog::ShowArea()
{
    // The selected row is noted before the rows are deleted and selected again at the end, so that
    // the user stays on the area just changed. With no selection nothing is restored.
    const int selected = [this] {
        QList<int> items;
        m_areas->GetSelectedItems(items);
        return items.size() == 1 ? items.front() : -1;
    }();
    m_areas->DeleteAllItems();
    const char16_t* names[4] = {u"标题", u"页头", u"正文", u"页脚"};
    for (int area = 0; area < 4; ++area) {
        const LOGFONT& f = m_settings.m_fonts[area];
        // Any weight other than 400, the normal weight, is listed as bold.
        const bool bold = f.lfWeight != 400;
        const QString style = f.lfItalic ? (bold ? QStringLiteral("粗斜") : QStringLiteral("斜体"))
                                         : (bold ? QStringLiteral("粗体") : QStringLiteral("常规"));
        // lfHeight may be negative, which in a LOGFONT means character height rather than cell
        // height; the list shows the magnitude, so -12 reads as 12.
        m_areas->AddRow({QString::fromUtf16(names[area]), f.lfFaceName, style, QString::number(std::abs(f.lfHeight)),
                         f.lfStrikeOut ? QStringLiteral("√") : QStringLiteral("×"),
                         f.lfUnderline ? QStringLiteral("√") : QStringLiteral("×"),
                         ColourName(COLORREF(AreaColour(m_settings, area)))},
                        0);
    }
    if (selected >= 0) {
        m_areas->SetItemSelected(selected, true);
        m_areas->SetFocusedItem(selected);
    }
}

bool FormPageSetupDialog::Step(Value value, bool up)
{
    // Every edit is read, not only the stepped one: the texts are all
    // written back after the step, and a value typed elsewhere must stay.
    for (int v = 0; v < kValueCount; ++v) {
        m_values[v] = ReadEdit(m_edits[v]);
    }
    const double w = m_values[Width], l = m_values[Length], s = m_values[Spacing];
    const double t = m_values[Top], b = m_values[Bottom], le = m_values[Left], r = m_values[Right];
    bool allowed = false;
    // Upward steps of margins and spacing depend on the room left on the page, downward ones on
    // the value not being zero already. For width and length it is the other way round: growth has
    // a fixed ceiling and shrinking depends on the room.
    switch (value) {
    case Width:
        allowed = up ? w <= 9999 : w - le - r >= 0;
        break;
    case Length:
        allowed = up ? l <= 9999 : l - t - b - s >= 0;
        break;
    case Spacing:
        // Values come from decimal steps of 0.1, so zero is tested with a small tolerance instead
        // of exactly.
        allowed = up ? l - s - t - b >= 0 : std::fabs(s) >= 0.00001;
        break;
    case Top:
    case Bottom:
        allowed = up ? l - s - t - b >= 0 : std::fabs(m_values[value]) >= 0.00001;
        break;
    case Left:
    case Right:
        allowed = up ? w - le - r >= 0 : std::fabs(m_values[value]) >= 0.00001;
        break;
    default:
        break;
    }
    // On refusal the edits keep their texts, but m_values already holds what was read from them.
    if (!allowed) {
        fw::MessageBeep();
        return false;
    }
    m_values[value] += up ? 0.1 : -0.1;
    for (int v = 0; v < kValueCount; ++v) {
        m_edits[v]->setText(QString::number(m_values[v], 'f', 1));
    }
    return true;
}

// Used by OnLineColour to block these buttons while its colour dialog is open; each call with
// false needs a later one with true.
void FormPageSetupDialog::EnableButtons(bool enable)
{
    for (int id : {int(fw::IDOK), int(fw::IDCANCEL), int(IDC_FORM_LINE), int(IDC_OUT_BOX), int(IDC_DEFAULTS)}) {
        if (QWidget* button = GetDlgItem(id)) {
            button->setEnabled(enable);
        }
    }
}

void FormPageSetupDialog::OnLineColour(bool frame)
{
    // A reference to the record's own field, so accepting the colour dialog changes the settings
    // at once. Cancelling leaves the field untouched.
    int& colour = frame ? m_settings.OutBox : m_settings.FormLine;
    EnableButtons(false);
    QColorDialog dialog(ColorFromRef(COLORREF(colour)), this);
    if (fw::RunModal(dialog) == fw::IDOK) {
        colour = int(RefFromColor(dialog.selectedColor()));
        ShowSwatches();
    }
    EnableButtons(true);
}

void FormPageSetupDialog::OnPapers()
{
    // The array is local and not read again after the call, so nothing from it reaches the
    // settings. Without a print host the button does nothing.
    int page[10] = {-1, -1, 0, 0, -1, -1, -1, -1, 0, 0};
    if (PrintHost* host = GetPrintHost()) {
        host->GetPrinterDC(page, nullptr);
    }
}

void FormPageSetupDialog::OnDefaults()
{
    // The record's present m_sFieldMode is passed back in. Every group of controls is then
    // refreshed, because each shows a copy of the record and would otherwise keep the old values.
    m_settings.InitDefaults(m_formFlag, m_settings.m_sFieldMode);
    (m_settings.PageCopies == 1 ? m_portrait : m_landscape)->setChecked(true);
    ShowValues();
    ShowSwatches();
    ShowArea();
}

void FormPageSetupDialog::OnModifyArea()
{
    QList<int> items;
    m_areas->GetSelectedItems(items);
    // The row number serves as an index below, so an empty or multiple selection has to end here.
    if (items.size() != 1) {
        return;
    }
    const int area = items.front();
    LOGFONT& font = m_settings.m_fonts[area];
    // Qt's font dialog chooses the font and its effects; the colour dialog
    // that follows it chooses the area's colour.
    QFontDialog fontDialog(FontFromLogFont(font, nullptr), this);
    // Cancelling here skips the colour dialog as well and changes nothing. Once the font is
    // accepted it is stored, and cancelling only the colour dialog keeps it.
    if (fw::RunModal(fontDialog) != fw::IDOK) {
        return;
    }
    font = LogFontFromFont(fontDialog.selectedFont(), nullptr, font);
    QColorDialog colourDialog(ColorFromRef(COLORREF(AreaColour(m_settings, area))), this);
    if (fw::RunModal(colourDialog) == fw::IDOK) {
        AreaColour(m_settings, area) = int(RefFromColor(colourDialog.selectedColor()));
    }
    ShowArea();
}

// Always returns false, so that ValidateOK can report, put the user on the offending edit and stop
// in one statement.
bool FormPageSetupDialog::Refuse(const QString& text, Value focus)
{
    fw::MessageBox(text, kMessageCaption, fw::MB_ICONERROR);
    m_edits[focus]->setFocus();
    m_edits[focus]->selectAll();
    return false;
}

// Tests in a fixed order and stops at the first failure, so later tests can rely on earlier ones:
// the margins are compared with a width and length already known to be in range. The record is not
// touched until every test has passed.
bool FormPageSetupDialog::ValidateOK()
{
    double v[kValueCount];
    bool readable[kValueCount];
    for (int i = 0; i < kValueCount; ++i) {
        v[i] = ReadEdit(m_edits[i]);
        // The flag is essential for spacing and margins: -1 would pass "less than the length" or
        // "not above the width" as if it were a real value. An empty edit reads as 0, which is
        // fine for a margin but refused for width, length and spacing.
        readable[i] = v[i] != -1;
        m_values[i] = v[i];
    }
    if (!readable[Width] || v[Width] < 10 || v[Width] > 999) {
        return Refuse(QStringLiteral("无效的页面宽度，\r\r输入另一个数。"), Width);
    }
    if (!readable[Length] || v[Length] < 10 || v[Length] > 999) {
        return Refuse(QStringLiteral("无效的页面长度，\r\r输入另一个数。"), Length);
    }
    if (!readable[Spacing] || std::fabs(v[Spacing]) < 0.0001 || v[Spacing] > 999) {
        return Refuse(QStringLiteral("打印行间距无效，\r\r输入另一个数。"), Spacing);
    }
    if (!readable[Top] || !(v[Top] < v[Length])) {
        return Refuse(QStringLiteral("无效的页头长度，\r\r输入另一个数。"), Top);
    }
    // At least 10 mm must remain between top and bottom margins. With a length of 297 and a top of
    // 20, a bottom of 267 leaves exactly 10 and passes, while 268 is refused.
    if (!readable[Bottom] || v[Length] - (v[Bottom] + v[Top]) < 10) {
        return Refuse(QStringLiteral("所给页面除去页头和页脚长度已没有打印区域，\r\r请重新调整页长、页头和页脚之间的长度。"),
                      Bottom);
    }
    if (!readable[Left] || v[Left] > v[Width]) {
        return Refuse(QStringLiteral("无效的页左边距，\r\r输入另一个数。"), Left);
    }
    if (!readable[Right] || v[Right] > v[Width]) {
        return Refuse(QStringLiteral("无效的页右边距，\r\r输入另一个数。"), Right);
    }
    // At least 50 mm of width must remain: on a width of 210 the side margins may total 160. The
    // focus goes to the width, as neither margin is wrong by itself.
    if (v[Width] - 50 < v[Right] + v[Left]) {
        return Refuse(
            QStringLiteral("所给页面除去左右边距外，已没有打印区域，\r\r请重新调整页宽、页左边距和页右边距之间的长度。"),
            Width);
    }
    // Tenths of a millimetre, cutting further decimals; the small bias keeps
    // a shown value such as 210.3 from coming back as 2102.
    auto tenths = [](double mm) { return int(mm * 10 + 1e-6); };
    m_settings.PageWidth = tenths(v[Width]);
    m_settings.PageLength = tenths(v[Length]);
    m_settings.PageRow = tenths(v[Spacing]);
    m_settings.PageTop = tenths(v[Top]);
    m_settings.PageBottom = tenths(v[Bottom]);
    m_settings.PageLeft = tenths(v[Left]);
    m_settings.PageRight = tenths(v[Right]);
    m_settings.PageCopies = m_portrait->isChecked() ? 1 : 0;
    // Undoes the turn made in OnInitDialog. A landscape page entered as 297 by 210 is stored as
    // width 2100 and length 2970 with PageCopies 0.
    if (m_settings.PageCopies == 0) {
        std::swap(m_settings.PageWidth, m_settings.PageLength);
    }
    return true;
}
