/*
 * Builds the page setup form, fills it from a settings record and writes the edited record back.
 * The caller sets the database and the print key before the dialog opens; OnInitDialog loads over
 * m_settings and ShowSettings copies it into the fields. Font changes go into m_settings as soon
 * as the font dialog is accepted, while the other fields wait for OnSave, which works on a copy
 * and keeps it once the database has taken it.
 */
#include "forms/CardPrintSetupDialog.h"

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
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The title holds at most 200 bytes, as its column does.
constexpr int kTitleBytes = 200;

} // namespace

CardPrintSetupDialog::CardPrintSetupDialog(QWidget* parent)
    : CLxDlg(IDD_CARD_PRINT_SETUP, parent)
{
    setWindowTitle(QStringLiteral("列表视图打印页面设置"));

    // Numbers of at most five digits: more are refused at 确认, not cut.
    auto numberEdit = [this](int id, const QString& caption) {
        auto* edit = new CFilterEdit(this);
        fw::SetControlId(edit, id);
        fw::LimitToDigits(*edit, 5, caption);
        return edit;
    };
    // The buddy lets the label's & mnemonic move the focus to the field: Alt+T reaches the title.
    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };

    // Created in tab order.
    m_title = new CFilterEdit(this);
    fw::SetControlId(m_title, IDC_TITLE);
    // Taken as typed; a longer title is refused at 确认 with the limit.
    m_title->SetFilter(QStringLiteral("MDBSTRING"));
    fw::LimitToColumn(*m_title, kTitleBytes, QStringLiteral("标题"));
    QPushButton* titleFont = MakeButton(IDC_TITLE_FONT, QStringLiteral("&B.标题字体"));
    QPushButton* bodyFont = MakeButton(IDC_BODY_FONT, QStringLiteral("&W.正文字体"));
    m_page = new PaperMarginsPanel(QStringLiteral("&P.纸张："), 5, this);
    m_screenWidth = numberEdit(IDC_SCREEN_WIDTH, QStringLiteral("屏幕宽度"));
    m_screenHeight = numberEdit(IDC_SCREEN_HEIGHT, QStringLiteral("屏幕高度"));
    QPushButton* save = MakeButton(IDC_SAVE, QStringLiteral("&S.确认"));
    QPushButton* cancel = MakeButton(fw::IDCANCEL, QStringLiteral("&X.取消"));

    auto* grid = new QGridLayout(this);
    int row = 0;
    grid->addWidget(label(QStringLiteral("&T.标题："), m_title), row, 0);
    grid->addWidget(m_title, row++, 1, 1, 3);

    auto* fonts = new QHBoxLayout;
    fonts->addWidget(titleFont);
    fonts->addWidget(bodyFont);
    fonts->addStretch();
    grid->addLayout(fonts, row++, 1, 1, 3);

    auto* screen = new QGroupBox(QStringLiteral("屏幕大小(单位：像素)"), this);
    auto* sg = new QHBoxLayout(screen);
    sg->addWidget(m_screenWidth);
    sg->addWidget(new QLabel(QStringLiteral("×"), screen));
    sg->addWidget(m_screenHeight);
    grid->addWidget(m_page, row, 0, 1, 2);
    grid->addWidget(screen, row++, 2, 1, 2, Qt::AlignBottom);

    grid->addWidget(new QLabel(QStringLiteral("注：纸张和纸边距的度量\n　　单位均为0.1毫米。"), this), row, 0, 1, 2);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, row, 2, 1, 2, Qt::AlignRight);
    grid->setColumnStretch(1, 1);

    MapCommand(IDC_SAVE, [this] { OnSave(); });
    MapCommand(IDC_TITLE_FONT, [this] { OnFont(true); });
    MapCommand(IDC_BODY_FONT, [this] { OnFont(false); });
}

CardPrintSetupDialog::~CardPrintSetupDialog() = default;

bool CardPrintSetupDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    try {
        // A failed load is reported and the dialog still opens, showing what m_settings holds at
        // that point.
        m_settings.Load(m_pDatabase);
    } catch (const CDaoException& e) {
        fw::ReportException(e);
    }
    ShowSettings();
    m_title->setFocus();
    return true;
}

void CardPrintSetupDialog::ShowSettings()
{
    const CardListPrintSettings& s = m_settings;
    m_title->setText(s.m_title);
    // The paper is shown as listed.
    const bool landscape = s.m_orientation != 0;
    PaperMarginsPanel::Page page;
    // Undoes the exchange of a landscape record: one held as 2970 by 2100 is shown as 2100 by
    // 2970, with its orientation passed alongside.
    page.width = landscape ? s.m_paperLength : s.m_paperWidth;
    page.length = landscape ? s.m_paperWidth : s.m_paperLength;
    page.orientation = s.m_orientation;
    page.margins = s.m_margins;
    m_page->ShowPage(page);
    m_screenWidth->setText(QString::number(s.m_screenWidth));
    m_screenHeight->setText(QString::number(s.m_screenHeight));
}

void CardPrintSetupDialog::OnFont(bool title)
{
    // References into m_settings, so the font dialog starts from the current font and colour and
    // GetResult writes back to the same fields. Cancelling returns before that and changes
    // nothing.
    LOGFONT& font = title ? m_settings.m_titleFont : m_settings.m_bodyFont;
    COLORREF& colour = title ? m_settings.m_titleColour : m_settings.m_bodyColour;
    FontStyleDialog dialog(font, colour, QString(), this);
    if (dialog.DoModal() != fw::IDOK) {
        return;
    }
    QString codes;
    dialog.GetResult(font, colour, codes);
}

void CardPrintSetupDialog::OnSave()
{
    // Runs first, so that a field over the limits set in the constructor is refused before its
    // text is converted.
    if (!fw::FieldsFitTheirColumns(*this)) {
        return;
    }
    // The copy brings along the print key, fonts and colours, which no field here shows; a refusal
    // further down leaves m_settings as it was.
    CardListPrintSettings s = m_settings;
    s.m_title = m_title->text();
    s.m_screenWidth = TextToInt(m_screenWidth->text(), 0);
    s.m_screenHeight = TextToInt(m_screenHeight->text(), 0);
    PaperMarginsPanel::Page page;
    if (!m_page->ReadPage(page, QStringLiteral("纸张太小！"))) {
        return;
    }
    // Both sizes must be at least 50: 49 is refused, 50 passes. A text that gives the fallback 0
    // is refused here too, as is a new record's 0 by 0.
    if (s.m_screenWidth < 50 || s.m_screenHeight < 50) {
        fw::AfxMessageBox(QStringLiteral("屏幕尺寸太小！"), fw::MB_ICONERROR);
        m_screenWidth->setFocus();
        return;
    }
    s.m_margins = page.margins;
    s.m_orientation = page.orientation;
    // The record holds the page as printed; it is stored as listed.
    s.m_paperWidth = page.orientation != 0 ? page.length : page.width;
    s.m_paperLength = page.orientation != 0 ? page.width : page.length;
    try {
        s.Save(m_pDatabase);
    } catch (const CDaoException& e) {
        // After an engine error the dialog stays open with the fields as typed, and m_settings is
        // not replaced.
        fw::ReportException(e);
        return;
    }
    m_settings = s;
    EndDialog(fw::IDOK);
}
