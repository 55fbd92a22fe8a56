/*
 * Edits a list's print settings in m_settings and saves them through m_database; the caller
 * prepares both before the dialog runs. OnInitDialog loads the record, turns a landscape paper
 * back to its listed size and fills the controls. OnFont changes fonts and colours in m_settings
 * at once, while texts, heights and page stay in the controls until OnSave reads them. OnSave
 * checks the fields, swaps a landscape paper again in a copy, saves that copy and closes the
 * dialog only after the save succeeds.
 */
#include "ui/ListPrintSetupDialog.h"

#include "core/FileToolText.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoException.h"
#include "resources/Resource.h"
#include "ui/CFilterEdit.h"
#include "ui/FontStyleDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The title, header and footer texts hold at most 200 bytes, as their columns do.
constexpr int kTextBytes = 200;

// Works on a copy, as replace changes the string in place. Each CR LF becomes the single LF that
// QPlainTextEdit uses.
QString ToEdit(const QString& stored)
{
    return QString(stored).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The inverse of ToEdit: toPlainText separates lines with LF and each becomes CR LF, so "a", a
// break and "b" grow from 3 characters to 4.
QString FromEdit(const QPlainTextEdit* edit)
{
    return edit->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

} // namespace

ListPrintSetupDialog::ListPrintSetupDialog(QWidget* parent)
    : CLxDlg(IDD_LIST_PRINT_SETUP, parent)
{
    setWindowTitle(QStringLiteral("列表视图打印页面设置"));

    // Heights of at most three digits: more are refused at 确认, not cut.
    auto digitEdit = [this](int id, const QString& caption) {
        auto* edit = new CFilterEdit(this);
        fw::SetControlId(edit, id);
        fw::LimitToDigits(*edit, 3, caption);
        return edit;
    };
    // Created in tab order.
    m_title = new CFilterEdit(this);
    fw::SetControlId(m_title, IDC_TITLE);
    // The texts are taken as typed; what their columns cannot hold is
    // refused at 确认 with the limit, a line break counting as its CR LF.
    m_title->SetFilter(QStringLiteral("MDBSTRING"));
    fw::LimitToColumn(*m_title, kTextBytes, QStringLiteral("标题"));
    m_header = new QPlainTextEdit(this);
    fw::SetControlId(m_header, IDC_HEADER);
    m_header->setTabChangesFocus(true);
    fw::LimitToColumn(*m_header, kTextBytes, QStringLiteral("页头"), fw::StoredBreaks::CrLf);
    m_footer = new QPlainTextEdit(this);
    fw::SetControlId(m_footer, IDC_FOOTER);
    m_footer->setTabChangesFocus(true);
    fw::LimitToColumn(*m_footer, kTextBytes, QStringLiteral("页脚"), fw::StoredBreaks::CrLf);
    // The index is the one into m_rowHeights in ShowSettings and OnSave, so the ids, captions and
    // labels must keep the same order. The ids do not run on (1021, 1022, 1033, 1032) and cannot
    // be counted up from the first.
    const int heightIds[4] = {IDC_TITLE_HEIGHT, IDC_HEADER_HEIGHT, IDC_FOOTER_HEIGHT, IDC_BODY_HEIGHT};
    const char16_t* heightCaptions[4] = {u"标题行高", u"页头行高", u"页脚行高", u"正文行高"};
    for (int i = 0; i < 4; ++i) {
        m_heights[i] = digitEdit(heightIds[i], QString::fromUtf16(heightCaptions[i]));
    }
    QPushButton* fontButtons[4] = {MakeButton(IDC_TITLE_FONT, QStringLiteral("标题")),
                                   MakeButton(IDC_HEADER_FONT, QStringLiteral("页头")),
                                   MakeButton(IDC_BODY_FONT, QStringLiteral("正文")),
                                   MakeButton(IDC_FOOTER_FONT, QStringLiteral("页脚"))};
    m_page = new PaperMarginsPanel(QStringLiteral("纸张："), 3, this);
    QPushButton* save = MakeButton(IDC_SAVE, QStringLiteral("&S.确认"));
    QPushButton* cancel = MakeButton(fw::IDCANCEL, QStringLiteral("&X.取消"));

    auto* grid = new QGridLayout(this);
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("标题："), this), row, 0);
    grid->addWidget(m_title, row++, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("页头："), this), row, 0);
    grid->addWidget(m_header, row++, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("页脚："), this), row, 0);
    grid->addWidget(m_footer, row++, 1, 1, 3);

    auto* heights = new QGroupBox(QStringLiteral("行高"), this);
    auto* hg = new QGridLayout(heights);
    const char16_t* heightLabels[4] = {u"标题", u"页头", u"页脚", u"正文"};
    for (int i = 0; i < 4; ++i) {
        hg->addWidget(new QLabel(QString::fromUtf16(heightLabels[i]), heights), i, 0);
        hg->addWidget(m_heights[i], i, 1);
    }
    auto* fonts = new QGroupBox(QStringLiteral("字体"), this);
    auto* fg = new QVBoxLayout(fonts);
    for (QPushButton* b : fontButtons) {
        fg->addWidget(b);
    }
    // Both groups share this grid row, so only the second call advances it.
    grid->addWidget(heights, row, 0, 1, 2);
    grid->addWidget(fonts, row++, 2, 1, 2);
    grid->addWidget(m_page, row++, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("    注：行高、纸张和纸边距的度量单位均为0.1毫米。"), this), row++, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, row, 0, 1, 4);

    MapCommand(IDC_SAVE, [this] { OnSave(); });
    MapCommand(IDC_TITLE_FONT, [this] { OnFont(CListPrintSettings::Title); });
    MapCommand(IDC_HEADER_FONT, [this] { OnFont(CListPrintSettings::Header); });
    MapCommand(IDC_BODY_FONT, [this] { OnFont(CListPrintSettings::Body); });
    MapCommand(IDC_FOOTER_FONT, [this] { OnFont(CListPrintSettings::Footer); });
}

ListPrintSetupDialog::~ListPrintSetupDialog() = default;

bool ListPrintSetupDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    m_settings.Load(&m_database);
    // The record holds a landscape page as printed: 2970 x 2100 becomes 2100 x 2970 here and so
    // matches the A4 entry of the paper box. This must precede ShowSettings.
    if (m_settings.m_orientation != 0) {
        std::swap(m_settings.m_paperWidth, m_settings.m_paperLength);
    }
    ShowSettings();
    m_title->setFocus();
    return true;
}

void ListPrintSetupDialog::ShowSettings()
{
    m_title->setText(m_settings.m_title);
    m_header->setPlainText(ToEdit(m_settings.m_header));
    m_footer->setPlainText(ToEdit(m_settings.m_footer));
    for (int i = 0; i < 4; ++i) {
        m_heights[i]->setText(QString::number(m_settings.m_rowHeights[i]));
    }
    PaperMarginsPanel::Page page;
    page.width = m_settings.m_paperWidth;
    page.length = m_settings.m_paperLength;
    page.orientation = m_settings.m_orientation;
    page.margins = m_settings.m_margins;
    m_page->ShowPage(page);
}

void ListPrintSetupDialog::OnFont(int area)
{
    // Starts from the area's current font and colour; leaving the dialog without OK keeps both as
    // they were.
    FontStyleDialog dialog(m_settings.m_fonts[area], m_settings.m_colours[area], QString(), this);
    if (dialog.DoModal() != fw::IDOK) {
        return;
    }
    QString codes;
    // Changes m_settings alone; the record follows at OnSave.
    dialog.GetResult(m_settings.m_fonts[area], m_settings.m_colours[area], codes);
}

void ListPrintSetupDialog::OnSave()
{
    // Runs before the first assignment, so a field over its limit leaves m_settings untouched.
    if (!fw::FieldsFitTheirColumns(*this)) {
        return;
    }
    CListPrintSettings& s = m_settings;
    s.m_title = m_title->text();
    s.m_header = FromEdit(m_header);
    s.m_footer = FromEdit(m_footer);
    for (int i = 0; i < 4; ++i) {
        s.m_rowHeights[i] = TextToInt(m_heights[i]->text(), 0);
    }
    PaperMarginsPanel::Page page;
    // ReadPage leaves the length alone when the paper text gives none, so it must be handed the
    // current one.
    page.length = s.m_paperLength;
    const bool read = m_page->ReadPage(page, QStringLiteral("纸张术小！"));
    // Copied even when the page was refused; the next attempt reads margins, orientation and width
    // afresh and falls back on this length only if the text has none.
    s.m_margins = page.margins;
    s.m_orientation = page.orientation;
    s.m_paperWidth = page.width;
    s.m_paperLength = page.length;
    if (!read) {
        return;
    }
    // The record holds the page as printed; it is stored as listed.
    CListPrintSettings printed = s;
    // Swapped in the copy only: if Save throws, m_settings still holds the listed length for a
    // second attempt whose paper text gives none.
    if (printed.m_orientation != 0) {
        std::swap(printed.m_paperWidth, printed.m_paperLength);
    }
    try {
        printed.Save(&m_database);
    } catch (const CDaoException& e) {
        fw::ReportException(e);
        // The dialog stays open with its fields as typed, so the save can be tried again.
        return;
    }
    EndDialog(fw::IDOK);
}
