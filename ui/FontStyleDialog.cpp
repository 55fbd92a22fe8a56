/*
 * Edits a font and colour as a set of changes, and returns them as a LOGFONT, a colour and a
 * string of escape codes that name what is to be applied. The codes passed in mark attributes that
 * start undecided: OnInitDialog leaves their selection empty or at Keep. The handlers record
 * choices in the dialog's fields and repaint the preview, which pulls its font and colour from the
 * dialog. ValidateOK freezes the face and size texts, so GetResult gives the full answer only
 * after OK.
 */
#include "ui/FontStyleDialog.h"

#include "core/CFileTool.h"
#include "core/NumberFormat.h"
#include "platform/FontMapper.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "ui/ColourPickerPopup.h"
#include "ui/FontConversion.h"

#include <QButtonGroup>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

#include <climits>

namespace {

// A code is two characters, kEsc and a letter. Besides the effect letters below, O stands for the
// face, P for the size and Q for the colour.
QString Code(char letter)
{
    return QString(QChar(CFileTool::kEsc)) + QLatin1Char(letter);
}

// The on and off letters of each effect.
const char kOnCodes[4] = {'G', 'A', 'C', 'E'};
// Both arrays are indexed by effect, in the order of the tabs: bold is G on and H off, strike-out
// E and F.
const char kOffCodes[4] = {'H', 'B', 'D', 'F'};

// These go into lfHeight unchanged, so "12" means a cell height of 12 pixels, not 12 points. The
// texts are also matched against the base height as they stand; a height such as 13 or -16 matches
// none and leaves the list unselected.
const char* const kSizes[] = {"8", "9", "10", "11", "12", "14", "16", "18",
                              "20", "22", "24", "26", "28", "36", "48", "72"};

// Bold is a threshold here, while SetEffect writes only 700 or 400: a base weight of 900 reads as
// bold and comes back as 700 unless the effect is at Keep.
bool HasEffect(const LOGFONT& font, int effect)
{
    switch (effect) {
    case FontStyleDialog::Bold:
        return font.lfWeight >= 700;
    case FontStyleDialog::Italic:
        return font.lfItalic != 0;
    case FontStyleDialog::Underline:
        return font.lfUnderline != 0;
    default:
        return font.lfStrikeOut != 0;
    }
}

void SetEffect(LOGFONT& font, int effect, bool on)
{
    switch (effect) {
    case FontStyleDialog::Bold:
        font.lfWeight = on ? 700 : 400;
        break;
    case FontStyleDialog::Italic:
        font.lfItalic = on ? 1 : 0;
        break;
    case FontStyleDialog::Underline:
        font.lfUnderline = on ? 1 : 0;
        break;
    default:
        font.lfStrikeOut = on ? 1 : 0;
        break;
    }
}

// Returns fallback when the text does not scan as a number; a value beyond int is clamped to its
// limits.
int ScanHeight(const QString& text, int fallback)
{
    long long v = 0;
    return ScanInt(text, v) ? int(std::clamp<long long>(v, INT_MIN, INT_MAX)) : fallback;
}

// Holds no font itself but asks the dialog at each paint, so a handler that changes a choice has
// only to call update().
class FontPreview : public QWidget {
public:
    explicit FontPreview(FontStyleDialog* dialog)
        : QWidget(dialog), m_dialog(dialog)
    {
        setMinimumSize(300, 70);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Base));
        const QRect inner = rect().adjusted(2, 2, -2, -2);
        painter.setClipRect(inner);
        painter.setFont(FontFromLogFont(m_dialog->PreviewFont(), this));
        painter.setPen(ColorFromRef(m_dialog->PreviewColour()));
        painter.drawText(inner, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Quorel软件Good 598"));
    }

private:
    FontStyleDialog* m_dialog;
};

} // namespace

FontStyleDialog::FontStyleDialog(const LOGFONT& baseFont, COLORREF baseColour, const QString& currentCodes,
                                 QWidget* parent)
    : CLxDlg(IDD_FONT_STYLE, parent)
    , m_baseFont(baseFont)
    , m_baseColour(baseColour)
    , m_codes(currentCodes)
{
    setWindowTitle(QStringLiteral("字体"));

    m_faceList = new QListWidget(this);
    fw::SetControlId(m_faceList, IDC_FACE_LIST);
    m_faceList->setSortingEnabled(true);
    m_sizeList = new QListWidget(this);
    fw::SetControlId(m_sizeList, IDC_SIZE_LIST);
    m_sizeList->setMaximumWidth(70);

    m_tabs = new QTabBar(this);
    fw::SetControlId(m_tabs, IDC_EFFECT_TABS);
    auto* yes = new QRadioButton(QStringLiteral("需要"), this);
    auto* no = new QRadioButton(QStringLiteral("不需要"), this);
    auto* keep = new QRadioButton(QStringLiteral("保持原状"), this);
    fw::SetControlId(yes, IDC_EFFECT_YES);
    fw::SetControlId(no, IDC_EFFECT_NO);
    fw::SetControlId(keep, IDC_EFFECT_KEEP);
    m_effectButtons = new QButtonGroup(this);
    // The ids are the EffectState values, which lets OnEffectClicked cast an id straight back and
    // ShowEffectState look a button up by state.
    m_effectButtons->addButton(yes, Yes);
    m_effectButtons->addButton(no, No);
    m_effectButtons->addButton(keep, Keep);

    QPushButton* colourButton = MakeButton(IDC_COLOUR_BUTTON, QStringLiteral("颜色..."));
    m_swatch = new QLabel(this);
    fw::SetControlId(m_swatch, IDC_COLOUR_SWATCH);
    m_swatch->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_swatch->setAlignment(Qt::AlignCenter);
    m_swatch->setAutoFillBackground(true);
    m_swatch->setMinimumSize(80, 24);

    m_preview = new FontPreview(this);
    fw::SetControlId(m_preview, IDC_PREVIEW);
    QPushButton* ok = MakeButton(fw::IDOK, QStringLiteral("确定"));
    QPushButton* cancel = MakeButton(fw::IDCANCEL, QStringLiteral("取消"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("字体："), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("字号："), this), 0, 1);
    grid->addWidget(m_faceList, 1, 0);
    grid->addWidget(m_sizeList, 1, 1);
    auto* effects = new QVBoxLayout;
    effects->addWidget(m_tabs);
    effects->addWidget(yes);
    effects->addWidget(no);
    effects->addWidget(keep);
    auto* colour = new QHBoxLayout;
    colour->addWidget(colourButton);
    colour->addWidget(m_swatch);
    effects->addLayout(colour);
    effects->addStretch();
    grid->addLayout(effects, 1, 2);
    grid->addWidget(m_preview, 2, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 3, 0, 1, 3);

    fw::ConnectControl(m_faceList, &QListWidget::currentRowChanged, this, [this] { OnFaceChosen(); });
    fw::ConnectControl(m_sizeList, &QListWidget::currentRowChanged, this, [this] { OnSizeChosen(); });
    fw::ConnectControl(m_tabs, &QTabBar::currentChanged, this, [this](int index) { OnTabChanged(index); });
    fw::ConnectControl(m_effectButtons, &QButtonGroup::idClicked, this, [this](int id) { OnEffectClicked(id); });
    MapCommand(IDC_COLOUR_BUTTON, [this] { OnColourButton(); });
}

FontStyleDialog::~FontStyleDialog() = default;

bool FontStyleDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    // Filling the lists and tabs sends the same change signals as the user's choices do; this flag
    // keeps them from counting as changes.
    m_filling = true;

    m_colourSet = !m_codes.contains(Code('Q'));
    m_colour = m_baseColour;
    for (int e = 0; e < 4; ++e) {
        // Either letter of the pair makes the effect undecided, whether it was switched on or off.
        if (m_codes.contains(Code(kOnCodes[e])) || m_codes.contains(Code(kOffCodes[e]))) {
            m_effects[e] = Keep;
        } else {
            m_effects[e] = HasEffect(m_baseFont, e) ? Yes : No;
        }
    }

    QStringList faces = QFontDatabase::families() + StoredFaceNames();
    faces.removeDuplicates();
    m_faceList->clear();
    m_faceList->addItems(faces);
    m_sizeList->clear();
    for (const char* size : kSizes) {
        m_sizeList->addItem(QString::fromLatin1(size));
    }
    // Nothing is selected for an undecided face or one missing from the list; PreviewFont then
    // keeps the base face.
    if (!m_codes.contains(Code('O'))) {
        const auto found = m_faceList->findItems(m_baseFont.lfFaceName, Qt::MatchExactly);
        if (!found.isEmpty()) {
            m_faceList->setCurrentItem(found.front());
        }
    }
    if (!m_codes.contains(Code('P'))) {
        const auto found = m_sizeList->findItems(QString::number(m_baseFont.lfHeight), Qt::MatchExactly);
        if (!found.isEmpty()) {
            m_sizeList->setCurrentItem(found.front());
        }
    }

    while (m_tabs->count() > 0) {
        m_tabs->removeTab(0);
    }
    for (const char16_t* label : {u"加粗", u"斜体", u"下划线", u"删除线"}) {
        m_tabs->addTab(QString::fromUtf16(label));
    }
    // OnTabChanged ignored the signals sent while filling, so the current tab is set by hand and
    // its button shown below.
    m_tab = 0;
    m_tabs->setCurrentIndex(0);
    m_filling = false;
    ShowEffectState();
    UpdateSwatch();
    m_preview->update();
    return true;
}

void FontStyleDialog::OnFaceChosen()
{
    if (!m_filling) {
        m_faceChanged = true;
    }
    m_preview->update();
}

void FontStyleDialog::OnSizeChosen()
{
    if (!m_filling) {
        m_sizeChanged = true;
        // A new size also marks the colour for output, so GetResult adds code Q if a colour is
        // set, even without a visit to the colour popup.
        m_colourApply = true;
    }
    m_preview->update();
}

void FontStyleDialog::OnTabChanged(int index)
{
    // The index is -1 when the last tab is removed, which is no valid index into m_effects.
    if (m_filling || index < 0) {
        return;
    }
    m_tab = index;
    ShowEffectState();
    m_preview->update();
}

void FontStyleDialog::OnEffectClicked(int id)
{
    m_effects[m_tab] = EffectState(id);
    m_preview->update();
}

void FontStyleDialog::ShowEffectState()
{
    if (QAbstractButton* button = m_effectButtons->button(m_effects[m_tab])) {
        // setChecked sends no idClicked, which comes from clicks only, so showing a state does not
        // write it back.
        button->setChecked(true);
    }
}

void FontStyleDialog::UpdateSwatch()
{
    QPalette palette = m_swatch->palette();
    palette.setColor(QPalette::Window, m_colourSet ? ColorFromRef(m_colour) : QColor(Qt::white));
    palette.setColor(QPalette::WindowText, Qt::black);
    m_swatch->setPalette(palette);
    m_swatch->setText(m_colourSet ? QString() : QStringLiteral("保持原状"));
}

void FontStyleDialog::OnColourButton()
{
    const QPoint below = m_swatch->mapToGlobal(QPoint(0, m_swatch->height()));
    // Passing -1 leaves the swatches unmarked while the colour is undecided; the point is the
    // swatch's lower left corner in screen coordinates.
    ColourPickerPopup popup(m_colourSet ? int(m_colour) : -1, below.x(), below.y(), m_swatch->height(), this);
    if (popup.DoModal() != fw::IDOK) {
        return;
    }
    // OK without a chosen colour comes from the keep button: the colour turns undecided, the
    // preview goes back to the base colour and GetResult leaves out code Q.
    m_colourSet = popup.IsChosen();
    if (popup.IsChosen()) {
        m_colourApply = true;
        m_colour = popup.GetColour();
    }
    UpdateSwatch();
    m_preview->update();
}

LOGFONT FontStyleDialog::PreviewFont() const
{
    // Uses whatever is selected now, changed or not, while GetResult takes only a face and size
    // the user changed. An effect at Keep shows the base font's own value.
    LOGFONT font = m_baseFont;
    if (const QListWidgetItem* face = m_faceList->currentItem()) {
        font.lfFaceName = face->text();
    }
    if (const QListWidgetItem* size = m_sizeList->currentItem()) {
        font.lfHeight = ScanHeight(size->text(), font.lfHeight);
    }
    for (int e = 0; e < 4; ++e) {
        if (m_effects[e] != Keep) {
            SetEffect(font, e, m_effects[e] == Yes);
        }
    }
    return font;
}

COLORREF FontStyleDialog::PreviewColour() const
{
    return m_colourSet ? m_colour : m_baseColour;
}

bool FontStyleDialog::ValidateOK()
{
    const QListWidgetItem* face = m_faceList->currentItem();
    const QListWidgetItem* size = m_sizeList->currentItem();
    // An empty text tells GetResult that the attribute was not changed. Picking another face and
    // then the first one again still counts as a change.
    m_faceText = m_faceChanged && face ? face->text() : QString();
    m_sizeText = m_sizeChanged && size ? size->text() : QString();
    return true;
}

void FontStyleDialog::GetResult(LOGFONT& font, COLORREF& colour, QString& codes) const
{
    font = m_baseFont;
    colour = m_baseColour;
    codes.clear();
    if (!m_faceText.isEmpty()) {
        font.lfFaceName = m_faceText;
        codes += Code('O');
    }
    if (!m_sizeText.isEmpty()) {
        font.lfHeight = ScanHeight(m_sizeText, font.lfHeight);
        codes += Code('P');
    }
    if (m_colourApply && m_colourSet) {
        colour = m_colour;
        codes += Code('Q');
    }
    // An effect not at Keep is written even if the user left it alone. From a plain base with no
    // codes, choosing another face and bold gives O, G, B, D and F, each behind kEsc.
    for (int e = 0; e < 4; ++e) {
        if (m_effects[e] != Keep) {
            SetEffect(font, e, m_effects[e] == Yes);
            codes += Code(m_effects[e] == Yes ? kOnCodes[e] : kOffCodes[e]);
        }
    }
}
