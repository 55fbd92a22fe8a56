/*
 * Drives the page setup dialog for indicator notices through its live controls and checks what
 * ends up in the year file. Run opens the dialog modally and hands it to the test's action, which
 * fills in fields and must end it with OK or Cancel; Run then returns that result. Stored rows are
 * examined either raw, through Rows, or loaded into a settings object, through Stored. Where an
 * entry is refused the dialog stays open, so those actions finish with Cancel. The last test
 * carries settings made in the dialog on to a printed PDF and compares it with the layout's own
 * page count.
 */
#include "budget/IndicatorDocPageSetupDialog.h"

#include "budget/IndicatorDocPrinter.h"
#include "platform/fw/ModalSeam.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "tests/budget/BudgetYear.h"
#include "tests/common/PdfReader.h"
#include "tests/common/PrintFixtures.h"
#include "tests/common/UiTestHelpers.h"
#include "ui/CPrintInfo.h"
#include "ui/FontStyleDialog.h"
#include "ui/PrintDC.h"
#include "ui/PrintHost.h"
#include "shell/Session.h"
#include "budget/BudgetRights.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>

#include <functional>

namespace {

using budgettest::BudgetSessionYear;
using D = IndicatorDocPageSetupDialog;
using S = IndicatorDocPrintSettings;

// Messages and nested dialogs are announced to ui before the click that raises them, because that
// click does not return until they are closed.
class PageSetupTest : public BudgetSessionYear {
protected:
    void SetUp() override
    {
        BudgetSessionYear::SetUp();
        RegisterProgramResources();
        // This is the right that enables OK. A later Grant replaces it, which is how one test
        // takes the right away again.
        Grant({QStringLiteral("1202")});
    }
    // Runs dialog 932 on the year file; the action works in the live dialog and ends it.
    int Run(const std::function<void(D&)>& action)
    {
        // The right is looked up at each run, so a Grant made before Run takes effect in the next
        // dialog.
        D dialog(HasModuleRight(BudgetRights::kModule, QString::fromLatin1(BudgetRights::kPageSetup)), &db);
        // The action has to be registered first: DoModal returns only when the dialog has ended,
        // and it is the action that ends it.
        ui.ExpectDialog(D::IDD, [&](QDialog&) { action(dialog); });
        return dialog.DoModal();
    }
    // T must be a class the control really has; for another class, or an id the dialog lacks, the
    // cast gives null.
    template <class T>
    static T* Item(QDialog& d, int id)
    {
        return qobject_cast<T*>(fw::FindControl(&d, id));
    }
    static void SetText(QDialog& d, int id, const QString& text) { Item<QLineEdit>(d, id)->setText(text); }
    // Writes into the combo box's edit field instead of choosing an entry, so the dialog has to
    // read the size out of free text.
    static void SetPaper(QDialog& d, const QString& text) { Item<QComboBox>(d, D::IDC_PAPER)->setEditText(text); }
    static void Ok(QDialog& d) { Item<QAbstractButton>(d, fw::IDOK)->click(); }
    static void Cancel(QDialog& d) { Item<QAbstractButton>(d, fw::IDCANCEL)->click(); }
    // Loads into a fresh object. A setting without a row comes back as its default, so whether
    // anything was stored at all has to be checked with Rows.
    S Stored()
    {
        S s;
        s.Load(&db);
        return s;
    }

    lxtest::UiScript ui;
};

TEST_F(PageSetupTest, ShowsTheDefaultsOfAYearFileWithoutSettings)
{
    EXPECT_EQ(Run([&](D& d) {
                  EXPECT_EQ(d.windowTitle(), QStringLiteral("指标文书页面设置"));
                  auto* paper = Item<QComboBox>(d, D::IDC_PAPER);
                  EXPECT_EQ(paper->count(), 8);
                  EXPECT_EQ(paper->currentText(), QStringLiteral("2100 x 2970 A4纸"));
                  EXPECT_EQ(Item<QLineEdit>(d, D::IDC_SPACING)->text(), QStringLiteral("1"));
                  EXPECT_EQ(Item<QLineEdit>(d, D::IDC_NUMBER_LINE)->text(), QStringLiteral("1500"));
                  EXPECT_EQ(Item<QLineEdit>(d, D::IDC_TITLE_LINE)->text(), QStringLiteral("1800"));
                  EXPECT_EQ(Item<QLineEdit>(d, D::IDC_BLANK_LINES)->text(), QStringLiteral("1"));
                  EXPECT_EQ(Item<QLineEdit>(d, D::IDC_TOP)->text(), QStringLiteral("250"));
                  EXPECT_EQ(Item<QLineEdit>(d, D::IDC_LEFT)->text(), QStringLiteral("200"));
                  EXPECT_EQ(Item<QLineEdit>(d, D::IDC_NOTE_RULES)->text(), QStringLiteral("1;3;4"));
                  EXPECT_TRUE(Item<QAbstractButton>(d, D::IDC_SIGNER)->isChecked());
                  EXPECT_TRUE(Item<QAbstractButton>(d, D::IDC_APPEND_UNIT)->isChecked());
                  EXPECT_FALSE(Item<QAbstractButton>(d, D::IDC_YEAR_IN_WORD)->isChecked());
                  EXPECT_EQ(Item<QComboBox>(d, D::IDC_ALIGNMENT)->currentText(), QStringLiteral("水平居中"));
                  auto* bracket = Item<QComboBox>(d, D::IDC_BRACKET);
                  EXPECT_EQ(bracket->count(), 12);
                  EXPECT_EQ(bracket->currentText(), QStringLiteral("〔"));
                  // The bracket can be chosen because the year is not part of the word, as checked
                  // above.
                  EXPECT_TRUE(bracket->isEnabled());
                  EXPECT_EQ(Item<QComboBox>(d, D::IDC_RULE_WIDTH)->count(), 10);
                  EXPECT_EQ(Item<QComboBox>(d, D::IDC_RULE_WIDTH)->currentText(), QStringLiteral("3"));
                  // The ampersand is part of a button's text and makes the digit its shortcut key.
                  // The six ids follow one another in the order of the font indexes, which lets
                  // later tests add S::BodyFont or S::NoteFont to the first id.
                  const QStringList fonts = {"&1.文号", "&2.标题", "&3.单位", "&4.正文", "&5.落款", "&6.附注"};
                  for (int i = 0; i < fonts.size(); ++i) {
                      EXPECT_EQ(Item<QAbstractButton>(d, D::IDC_FONT_FIRST + i)->text(), fonts[i]);
                  }
                  EXPECT_TRUE(Item<QAbstractButton>(d, fw::IDOK)->isEnabled());
                  // The checks above are EXPECTs so that this click is reached even after a
                  // mismatch; an ASSERT would leave the action with the dialog still open.
                  Ok(d);
              }),
              fw::IDOK);
    // The defaults store only the face names.
    EXPECT_EQ(Rows(S::kParamCode).size(), 6);
}

TEST_F(PageSetupTest, WithoutTheRightTheSettingsCanOnlyBeViewed)
{
    Grant({QStringLiteral("1201")});
    EXPECT_EQ(Run([&](D& d) {
                  EXPECT_FALSE(Item<QAbstractButton>(d, fw::IDOK)->isEnabled());
                  // Enter on OK does not store either.
                  d.OnOK();
                  EXPECT_TRUE(d.isVisible());
                  Cancel(d);
              }),
              fw::IDCANCEL);
    EXPECT_TRUE(Rows(S::kParamCode).isEmpty());
}

TEST_F(PageSetupTest, PaperTextsReadAsTheyAreShown)
{
    // Saved without the dialog, so the year file holds a size that matches no paper in the list.
    S custom;
    custom.PaperWidth = 2000;
    custom.PaperHeight = 2800;
    custom.Save(&db);
    EXPECT_EQ(Run([&](D& d) {
                  // An unlisted size is shown with the custom label after it. OK then has to read
                  // the same text back, label included, and arrive at 2000 and 2800 again.
                  EXPECT_EQ(Item<QComboBox>(d, D::IDC_PAPER)->currentText(), QStringLiteral("2000 x 2800 自定义"));
                  Ok(d);
              }),
              fw::IDOK);
    EXPECT_EQ(Stored().PaperWidth, 2000);
    EXPECT_EQ(Stored().PaperHeight, 2800);

    EXPECT_EQ(Run([&](D& d) {
                  // An asterisk is accepted as separator and the paper's name may be missing. The
                  // next run shows the listed A4 entry, since the entry is found by its size.
                  SetPaper(d, QStringLiteral("2100*2970"));
                  Ok(d);
              }),
              fw::IDOK);
    EXPECT_EQ(Stored().PaperWidth, 2100);
    EXPECT_EQ(Stored().PaperHeight, 2970);
    EXPECT_EQ(Run([&](D& d) {
                  EXPECT_EQ(Item<QComboBox>(d, D::IDC_PAPER)->currentText(), QStringLiteral("2100 x 2970 A4纸"));
                  Cancel(d);
              }),
              fw::IDCANCEL);
}

TEST_F(PageSetupTest, RefusalsKeepTheDialogOpenWithTheFocusOnTheField)
{
    // focus is kept apart from field because they can differ: a bottom margin of 2800 and the
    // default top margin of 250 make 3050 on paper 2970 long, and the focus goes to the top
    // margin. For the paper, the size has to come first in the text, so a leading A4 leaves no
    // valid width. For the alignment, text is a list index; 2 is right, which the signer, on by
    // default, rules out.
    const struct {
        int field;
        QString text;
        QString message;
        int focus;
    } cases[] = {
        {D::IDC_PAPER, "A4 2100 x 2970", "未录入有效的纸张宽度！", D::IDC_PAPER},
        {D::IDC_PAPER, "400 x 2970", "纸张太小！", D::IDC_PAPER},
        {D::IDC_SPACING, "0.05", "行距太小！", D::IDC_SPACING},
        {D::IDC_LEFT, "2000", "纸张宽度无法与纸边距匹配！", D::IDC_LEFT},
        {D::IDC_BOTTOM, "2800", "纸张长度无法与纸边距匹配！", D::IDC_TOP},
        {D::IDC_NUMBER_LINE, "1900", "文号行到上纸边的距离应小开标题行到上纸边的距离！", D::IDC_NUMBER_LINE},
        {D::IDC_TITLE_LINE, "2100", "标题行位置过于靠下！", D::IDC_TITLE_LINE},
        {D::IDC_BLANK_LINES, "6", "单位行前空行应在0～5之间！", D::IDC_BLANK_LINES},
        {D::IDC_NOTE_RULES, "1;;4", "行号描述不正确！", D::IDC_NOTE_RULES},
        {D::IDC_NOTE_RULES, "1;12", "行号应在0～10之间！", D::IDC_NOTE_RULES},
        {D::IDC_ALIGNMENT, "2", "需要签发人时，文号对不能水平居右！", D::IDC_ALIGNMENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        EXPECT_EQ(Run([&](D& d) {
                      if (c.field == D::IDC_PAPER) {
                          SetPaper(d, c.text);
                      } else if (c.field == D::IDC_ALIGNMENT) {
                          Item<QComboBox>(d, c.field)->setCurrentIndex(c.text.toInt());
                      } else {
                          SetText(d, c.field, c.text);
                      }
                      // Announced before OK is clicked, because the message box opens and closes
                      // inside that click.
                      ui.ExpectMessage(c.message, fw::IDOK);
                      Ok(d);
                      EXPECT_EQ(ui.Transcript().back().icon, unsigned(fw::MB_ICONERROR));
                      EXPECT_TRUE(d.isVisible());
                      // Checked before Cancel, while the dialog is still open and has a focus
                      // widget.
                      EXPECT_EQ(fw::ControlId(d.focusWidget()), c.focus);
                      Cancel(d);
                  }),
                  fw::IDCANCEL);
    }
    // One check after the loop covers all cases, since a row stored by any of them would still be
    // there.
    EXPECT_TRUE(Rows(S::kParamCode).isEmpty());
}

// A number or rule list typed longer than it takes is taken as typed and
// refused at 确认 with the limit, never cut to its first digits; nothing is
// stored.
TEST_F(PageSetupTest, TypedEntriesLongerThanTheyTakeAreRefusedWithTheLimit)
{
    // The rule list is one character over its limit: 1 to 10 with separators take 20 characters,
    // and two such runs joined by a semicolon take 41. Each number in it is within 0 to 10, so
    // length alone can refuse it. Likewise 10 blank lines must be reported as too long, not as
    // outside 0 to 5.
    const struct {
        int field;
        QString typed;
        QString message;
    } cases[] = {
        {D::IDC_TOP, QStringLiteral("25000"), QStringLiteral("上边距太长：最多4位数字，现在有5位！")},
        {D::IDC_RIGHT, QStringLiteral("10000"), QStringLiteral("右边距太长：最多4位数字，现在有5位！")},
        {D::IDC_NUMBER_LINE, QStringLiteral("30000"), QStringLiteral("文号行太长：最多4位数字，现在有5位！")},
        {D::IDC_TITLE_LINE, QStringLiteral("40000"), QStringLiteral("标题行太长：最多4位数字，现在有5位！")},
        {D::IDC_BLANK_LINES, QStringLiteral("10"), QStringLiteral("单位行前空行太长：最多1位数字，现在有2位！")},
        {D::IDC_NOTE_RULES, QStringLiteral("1;2;3;4;5;6;7;8;9;10;1;2;3;4;5;6;7;8;9;10"),
         QStringLiteral("附注划线行号太长：最多40个字符，现在有41个！")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        EXPECT_EQ(Run([&](D& d) {
                      auto* field = Item<QLineEdit>(d, c.field);
                      uitest::TypeOver(field, c.typed);
                      // Shows that the field itself does not shorten the entry; 25000 cut to four
                      // digits would pass as 2500.
                      EXPECT_EQ(field->text(), c.typed);
                      ui.ExpectMessage(c.message, fw::IDOK);
                      Ok(d);
                      EXPECT_TRUE(d.isVisible());
                      EXPECT_EQ(d.focusWidget(), field);
                      Cancel(d);
                  }),
                  fw::IDCANCEL);
    }
    EXPECT_TRUE(Rows(S::kParamCode).isEmpty());
}

TEST_F(PageSetupTest, TheYearInTheWordDisablesTheBracketsAtOnce)
{
    EXPECT_EQ(Run([&](D& d) {
                  auto* inWord = Item<QAbstractButton>(d, D::IDC_YEAR_IN_WORD);
                  auto* bracket = Item<QComboBox>(d, D::IDC_BRACKET);
                  inWord->click();
                  EXPECT_FALSE(bracket->isEnabled());
                  inWord->click();
                  EXPECT_TRUE(bracket->isEnabled());
                  // The third click leaves the box checked, so OK stores 1; after two it would be
                  // back at its first state.
                  inWord->click();
                  Ok(d);
              }),
              fw::IDOK);
    EXPECT_EQ(Stored().YearInWord, 1);
    EXPECT_EQ(Run([&](D& d) {
                  // Here nothing is clicked: the dialog must disable the bracket from the stored
                  // value as it opens.
                  EXPECT_FALSE(Item<QComboBox>(d, D::IDC_BRACKET)->isEnabled());
                  Cancel(d);
              }),
              fw::IDCANCEL);
}

TEST_F(PageSetupTest, AFontChangeIsStoredOnOkAndLostOnCancel)
{
    // Prepares the answer to one font dialog, so it is called anew before each click on a font
    // button. The list is searched for exactly 20, and the entry has to exist because the first
    // match is used unchecked.
    auto chooseSize20 = [this] {
        ui.ExpectDialog(IDD_FONT_STYLE, [](QDialog& f) {
            auto* sizes = qobject_cast<QListWidget*>(fw::FindControl(&f, FontStyleDialog::IDC_SIZE_LIST));
            sizes->setCurrentItem(sizes->findItems(QStringLiteral("20"), Qt::MatchExactly).front());
            qobject_cast<QAbstractButton*>(fw::FindControl(&f, fw::IDOK))->click();
        });
    };
    EXPECT_EQ(Run([&](D& d) {
                  chooseSize20();
                  Item<QAbstractButton>(d, D::IDC_FONT_FIRST + int(S::BodyFont))->click();
                  // The new size is already in the dialog's own settings, so what Cancel drops is
                  // a change that was really made.
                  EXPECT_EQ(d.Settings().Fonts[S::BodyFont].lfHeight, 20);
                  Cancel(d);
              }),
              fw::IDCANCEL);
    EXPECT_TRUE(Rows(S::kParamCode).isEmpty());

    EXPECT_EQ(Run([&](D& d) {
                  chooseSize20();
                  Item<QAbstractButton>(d, D::IDC_FONT_FIRST + int(S::NoteFont))->click();
                  Ok(d);
              }),
              fw::IDOK);
    // The note font goes from its default of 14 to 20, while the body font is still 18: the size
    // cancelled in the first run has not come back with this OK.
    EXPECT_EQ(Stored().Fonts[S::NoteFont].lfHeight, 20);
    EXPECT_EQ(Stored().Fonts[S::BodyFont].lfHeight, 18);
}

// A notice set up in dialog 932 and printed: every part reaches the paper,
// the body whole and in order, on as many pages as the layout counted.
TEST_F(PageSetupTest, ALongNoticePrintsWholeOnTheCountedPages)
{
    EXPECT_EQ(Run([&](D& d) {
                  Item<QComboBox>(d, D::IDC_PAPER)->setCurrentIndex(
                      Item<QComboBox>(d, D::IDC_PAPER)->findText(QStringLiteral("2100 x 2970 A4纸")));
                  // Clicked only when it is off, as a click on a checked box would turn the signer
                  // off.
                  if (!Item<QAbstractButton>(d, D::IDC_SIGNER)->isChecked()) {
                      Item<QAbstractButton>(d, D::IDC_SIGNER)->click();
                  }
                  SetText(d, D::IDC_SPACING, QStringLiteral("1.5"));
                  Ok(d);
              }),
              fw::IDOK);

    // Each paragraph carries its number, so a lost, doubled or misplaced one changes the text that
    // is compared below. Forty of them at a spacing of 1.5 are meant to need more than one page.
    QStringList paragraphs;
    for (int i = 1; i <= 40; ++i) {
        paragraphs << QStringLiteral("第%1段：根据财预〔2016〕12号文件，现下达指标3,000.50万元（含追加），此款列入一般公共服务。")
                          .arg(i);
    }
    IndicatorDocFields doc;
    doc.title = QStringLiteral("关于下达2016年\r\n部门预算指标的通知");
    // Lines end in CR LF and paragraphs are indented by four spaces. The closing sentence, the
    // unit and the date are simply the last lines of the same text.
    doc.text = QStringLiteral("县教育局：\r\n    ") + paragraphs.join(QStringLiteral("\r\n    "))
               + QStringLiteral("\r\n    此款请专款专用，特此通知\r\n    某县财政局\r\n    二○一六年十二月十日");
    doc.notes = QStringLiteral("抄送：县审计局\r\n某县财政局                    2016年12月10日印发");
    doc.signerOperator = QStringLiteral("102");
    doc.rowCount = 2;
    // The two forms tell which style the printer asked for: a negative one gives the plain number,
    // others the form with the year in brackets, which is expected on the page.
    doc.documentNumber = [](int style) {
        return style < 0 ? QStringLiteral("财预12") : QStringLiteral("财预〔2016〕12号");
    };

    const QString pdf = lxtest::MakeTempDir(QStringLiteral("notice")) + QStringLiteral("/notice.pdf");
    lxtest::PdfPrintHost host(pdf);
    IndicatorDocPrinter printer;
    // Takes the place of reading a document from the year file. It succeeds for this one number
    // and refers to doc, which therefore has to outlive the printer.
    printer.m_loadDocument = [&](const QString& number, CDaoDatabase*, IndicatorDocFields& out) {
        out = doc;
        return number == QStringLiteral("00001");
    };
    lxtest::ExpectPrintDialog(ui, {});
    printer.PrintDocuments({QStringLiteral("00001")}, &db);

    // The count the layout made on the printer, for the printed settings.
    CPrintInfo info;
    // Paginates again after printing, with the printer's settings unchanged, to get a count that
    // can be held against the pages in the PDF.
    ASSERT_TRUE(printer.Paginate(info));
    const int pages = lxtest::PdfPageCount(pdf);
    // With a single page the comparison below would say nothing about page breaks.
    EXPECT_GE(pages, 2);
    EXPECT_EQ(pages, int(info.GetMaxPage()));

    // Lines wrap wherever the layout breaks them, so white space is removed from both sides and
    // only the characters and their order are compared.
    auto squeeze = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("\\s"))); };
    const QString all = squeeze(lxtest::PdfText(pdf));
    const QString first = squeeze(lxtest::PdfText(pdf, 1));
    const QString last = squeeze(lxtest::PdfText(pdf, pages));
    EXPECT_TRUE(first.startsWith(QStringLiteral("财预〔2016〕12号签发：×××"))) << first.left(40).toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("关于下达2016年部门预算指标的通知")));
    EXPECT_TRUE(first.contains(QStringLiteral("县教育局：")));
    // The body in order, the closing and the notes at the end of the last page.
    EXPECT_TRUE(all.contains(squeeze(paragraphs.join(QString())) + QStringLiteral("此款请专款专用，特此通知")))
        << all.toStdString();
    EXPECT_TRUE(last.contains(QStringLiteral("某县财政局二○一六年十二月十日")));
    EXPECT_TRUE(last.endsWith(QStringLiteral("抄送：县审计局某县财政局2016年12月10日印发"))) << last.toStdString();
    EXPECT_TRUE(ui.Messages().isEmpty());
}

} // namespace
