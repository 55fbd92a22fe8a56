/*
 * Shows a page in the paper box, the two orientation buttons and four margin edits, and reads it
 * back with checks. ShowPage and ReadPage work on a Page that the caller holds, and leave making
 * and parsing the paper text to ShowPaperText and ReadPaperText. Margin indexes 0 to 3 mean left,
 * top, right and bottom throughout.
 */
#include "ui/PaperMarginsPanel.h"

#include "core/FileToolText.h"
#include "platform/fw/DialogFinish.h"
#include "platform/fw/ModalSeam.h"
#include "ui/CFilterEdit.h"
#include "ui/PaperText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

PaperMarginsPanel::PaperMarginsPanel(const QString& paperLabel, int marginDigits, QWidget* parent)
    : QWidget(parent)
{
    // Created in tab order.
    m_paper = new QComboBox(this);
    fw::SetControlId(m_paper, IDC_PAPER);
    m_paper->setEditable(true);
    m_paper->setInsertPolicy(QComboBox::NoInsert);
    m_paper->addItems(PaperList());
    m_portrait = new QRadioButton(QStringLiteral("纵向(正常)"), this);
    fw::SetControlId(m_portrait, IDC_PORTRAIT);
    m_landscape = new QRadioButton(QStringLiteral("横向"), this);
    fw::SetControlId(m_landscape, IDC_LANDSCAPE);
    auto* margins = new QGroupBox(QStringLiteral("纸边距"), this);
    // IDC_BOTTOM (1025) comes before IDC_RIGHT (1026), so the ids are listed here and not counted
    // up from IDC_LEFT.
    const int marginIds[4] = {IDC_LEFT, IDC_TOP, IDC_RIGHT, IDC_BOTTOM};
    const char16_t* marginLabels[4] = {u"左", u"上", u"右", u"下"};
    auto* mg = new QGridLayout(margins);
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = new CFilterEdit(margins);
        fw::SetControlId(m_margins[i], marginIds[i]);
        // More digits than the margin takes are refused at 确认, not cut.
        fw::LimitToDigits(*m_margins[i], marginDigits, QString::fromUtf16(marginLabels[i]) + QStringLiteral("边距"));
        // Two margins per row, each a label and an edit: index 2 (right) goes to row 1, columns 0
        // and 1.
        mg->addWidget(new QLabel(QString::fromUtf16(marginLabels[i]), margins), i / 2, (i % 2) * 2);
        mg->addWidget(m_margins[i], i / 2, (i % 2) * 2 + 1);
    }

    auto* label = new QLabel(paperLabel, this);
    label->setBuddy(m_paper);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_paper, 0, 1);
    grid->addWidget(m_portrait, 0, 2);
    grid->addWidget(m_landscape, 0, 3);
    grid->addWidget(margins, 1, 0, 1, 4);
    grid->setColumnStretch(1, 1);
}

void PaperMarginsPanel::ShowPage(const Page& page)
{
    ShowPaperText(m_paper, page.width, page.length);
    (page.orientation != 0 ? m_landscape : m_portrait)->setChecked(true);
    for (int i = 0; i < 4; ++i) {
        m_margins[i]->setText(QString::number(page.margins[i]));
    }
}

// Returns false so that a check in ReadPage can end with this call.
bool PaperMarginsPanel::Refuse(const QString& text, QWidget* focus)
{
    fw::AfxMessageBox(text, fw::MB_ICONERROR);
    focus->setFocus();
    return false;
}

bool PaperMarginsPanel::ReadPage(Page& page, const QString& tooSmallText)
{
    // Margins and orientation are written to the page before the checks, so they hold the new
    // values even when ReadPage returns false.
    for (int i = 0; i < 4; ++i) {
        page.margins[i] = TextToInt(m_margins[i]->text(), 0);
    }
    page.orientation = m_landscape->isChecked() ? 1 : 0;
    if (!ReadPaperText(m_paper->currentText(), page.width, page.length)) {
        return Refuse(QStringLiteral("未录入有效的纸张宽度！"), m_paper);
    }
    // 500 is 50 mm and passes; 499 does not.
    if (page.width < 500 || page.length < 500) {
        return Refuse(tooSmallText, m_paper);
    }
    // Margins that use up the whole paper pass: a width of 500 takes left 250 and right 250, but
    // not 251 and 250.
    if (page.width < page.margins[0] + page.margins[2]) {
        return Refuse(QStringLiteral("纸张宽度无法与纸边距匹配！"), m_margins[0]);
    }
    if (page.length < page.margins[1] + page.margins[3]) {
        return Refuse(QStringLiteral("纸张长度无法与纸边距匹配！"), m_margins[1]);
    }
    return true;
}
