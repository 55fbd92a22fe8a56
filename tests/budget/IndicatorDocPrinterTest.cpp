#include "budget/IndicatorDocPrinter.h"

#include "core/ParamRec.h"
#include "platform/GbkText.h"
#include "platform/fw/FrameworkIds.h"
#include "tests/budget/BudgetYear.h"
#include "tests/common/PdfReader.h"
#include "tests/common/PrintFixtures.h"
#include "ui/CPrintInfo.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>

namespace {

using budgettest::BudgetSessionYear;
using S = IndicatorDocPrintSettings;

// Every GBK byte is ten device units wide: a Chinese character twenty.
class FixedWidthPrinter : public IndicatorDocPrinter {
public:
    int TextWidth(PrintDC*, const LOGFONT&, const QString& text) override { return GbkLength(text) * 10; }
};

// ---- line breaking -------------------------------------------------------

struct BreakCase {
    const char* line;
    const char* rest;
    const char* lineAfter;
    const char* restAfter;
};

TEST(IndicatorDocLineBreak, CutsFollowTheTypesettingRules)
{
    const BreakCase cases[] = {
        // A number cut after its point goes whole to the next line; the comma is no number character.
        {"金额3,000.", "50元", "金额3,", "000.50元"},
        // An opening bracket never ends a line.
        {"说明如下（", "附件）", "说明如下", "（附件）"},
        {"见文件〔", "2016〕", "见文件", "〔2016〕"},
        // A closing mark never starts one: the last character goes with it, again while needed.
        {"甲乙丙", "，后", "甲乙", "丙，后"},
        {"甲乙，", "。后", "甲", "乙，。后"},
        {"abc", ";de", "ab", "c;de"},
        // The closing quotation mark may start a line.
        {"他说“好", "”了", "他说“好", "”了"},
        // A single-byte rest is never a reason to move.
        {"abc", ",", "abc", ","},
        // Digits alone stay as they are; a short line is not shortened further.
        {"12345", "6", "12345", "6"},
        {"甲", "，后", "甲", "，后"},
        {"", "，", "", "，"},
    };
    for (const BreakCase& c : cases) {
        QString line = QString::fromUtf8(c.line);
        QString rest = QString::fromUtf8(c.rest);
        IndicatorDocPrinter::AdjustLineBreak(line, rest);
        EXPECT_EQ(line, QString::fromUtf8(c.lineAfter)) << c.line << " | " << c.rest;
        EXPECT_EQ(rest, QString::fromUtf8(c.restAfter)) << c.line << " | " << c.rest;
    }
}

struct WrapCase {
    const char* name;
    int width;
    bool indent;
    const char* text;
    QStringList lines;
};

TEST(IndicatorDocLineBreak, WrapsParagraphsToTheWidth)
{
    const WrapCase cases[] = {
        {"three a line", 60, false, "一二三四五六七", {"一二三", "四五六", "七"}},
        {"empty paragraph", 60, false, "甲\r\n\r\n乙", {"甲", "", "乙"}},
        {"final break", 60, false, "甲\r\n乙\r\n", {"甲", "乙"}},
        {"empty text", 60, false, "", {}},
        // Narrower than one character: one character a line, and the wrap ends.
        {"too narrow", 5, false, "一二三", {"一", "二", "三"}},
        // The number rule would empty the line: the cut stands.
        {"number fills the line", 25, false, "1.50", {"1.", "50"}},
        {"closing mark", 60, false, "一二三，四", {"一二", "三，四"}},
        {"indent", 200, true, "第一段\r\n\t第二段  ", {"    第一段", "    第二段"}},
        {"indent wraps", 100, true, "一二三四五六七八", {"    一二三", "四五六七八"}},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        FixedWidthPrinter printer;
        QStringList lines;
        EXPECT_EQ(printer.WrapText(nullptr, LOGFONT(), c.width, c.indent, QString::fromUtf8(c.text), lines),
                  c.lines.size());
        EXPECT_EQ(lines, c.lines);
    }
}

// ---- layout in device units ----------------------------------------------

// Settings as Paginate leaves them: every font 10 high, gap 10, a page
// limit of 300, text from 100 on page 1 and from 20 on later pages.
void SetDeviceLayout(IndicatorDocPrinter& p)
{
    S& s = p.m_settings;
    for (LOGFONT& f : s.Fonts) {
        f.lfHeight = 10;
    }
    s.LineSpacing = 1.0;
    s.PaperWidth = 1000;
    s.MarginLeft = s.MarginRight = 0;
    s.PaperHeight = 300;
    s.MarginBottom = 0;
    s.MarginTop = 20;
    s.TitleLineTop = 100;
    s.NumberLineTop = 50;
    s.BlankLinesBeforeUnit = 1;
}

QString Body(int lines)
{
    QStringList parts;
    for (int i = 0; i < lines; ++i) {
        parts << QStringLiteral("第%1行").arg(i);
    }
    return parts.join(QStringLiteral("\r\n"));
}

TEST(IndicatorDocLayout, SplitsTheDocumentTextIntoItsFourParts)
{
    IndicatorDocPrinter p;
    p.m_document.text = QStringLiteral("某单位：\r\n    正文一\r\n    正文二\r\n    某财政局\r\n    二○一六年");
    QString unit, body, issuer, date;
    p.SplitDocumentText(unit, body, issuer, date);
    EXPECT_EQ(unit, QStringLiteral("某单位："));
    EXPECT_EQ(body, QStringLiteral("    正文一\r\n    正文二"));
    EXPECT_EQ(issuer, QStringLiteral("    某财政局"));
    EXPECT_EQ(date, QStringLiteral("    二○一六年"));

    p.m_settings.AppendIssuingUnit = 0;
    p.SplitDocumentText(unit, body, issuer, date);
    EXPECT_EQ(body, QStringLiteral("    正文一\r\n    正文二\r\n    某财政局"));
    EXPECT_EQ(issuer, QString());
}

TEST(IndicatorDocLayout, CountsPagesLineByLine)
{
    FixedWidthPrinter p;
    SetDeviceLayout(p);
    p.m_document.title = QStringLiteral("标题");
    // Title, blank and unit line, body, issuer and date: 5 + body lines.
    // Page 1 takes 10 lines (100 .. 280), later pages 14 (20 .. 280).
    p.m_document.text = QStringLiteral("单位：\r\n") + Body(3) + QStringLiteral("\r\n发文单位\r\n日期");
    EXPECT_EQ(p.CountPages(nullptr), 1);
    p.m_document.text = QStringLiteral("单位：\r\n") + Body(6) + QStringLiteral("\r\n发文单位\r\n日期");
    EXPECT_EQ(p.CountPages(nullptr), 2);
    // Notes that no longer fit under the last line take a page of their own.
    p.m_document.text = QStringLiteral("单位：\r\n") + Body(3) + QStringLiteral("\r\n发文单位\r\n日期");
    p.m_document.notes = Body(2);
    EXPECT_EQ(p.CountPages(nullptr), 1);
    p.m_document.notes = Body(3);
    EXPECT_EQ(p.CountPages(nullptr), 2);
}

TEST(IndicatorDocLayout, ATextWithTooFewLinesCannotBePaginated)
{
    FixedWidthPrinter p;
    SetDeviceLayout(p);
    p.m_document.text = QStringLiteral("单位：\r\n日期");
    EXPECT_EQ(p.CountPages(nullptr), -1);
    p.m_settings.AppendIssuingUnit = 0;
    EXPECT_EQ(p.CountPages(nullptr), 1);
}

TEST(IndicatorDocLayout, NoteRulesStandHalfAGapBelowTheirLines)
{
    FixedWidthPrinter p;
    SetDeviceLayout(p);
    // Lines are 10 high with a gap of 10: notes line k ends at 20k - 10 below the block's top.
    p.m_settings.NoteRuleLines = QStringLiteral("1;3");
    EXPECT_EQ(p.NoteRuleTops(200), (QList<int>{215, 255}));
    p.m_settings.NoteRuleLines = QStringLiteral(" \t");
    EXPECT_TRUE(p.NoteRuleTops(200).isEmpty());
}

// ---- printing --------------------------------------------------------------

class IndicatorDocPrintTest : public BudgetSessionYear {
protected:
    void SetUp() override
    {
        BudgetSessionYear::SetUp();
        dir = lxtest::MakeTempDir(QStringLiteral("indicator-print"));
        pdf = dir + QStringLiteral("/printer.pdf");
        host = std::make_unique<lxtest::PdfPrintHost>(pdf);
    }
    void TearDown() override
    {
        host.reset();
        BudgetSessionYear::TearDown();
    }

    static IndicatorDocFields Doc(const QString& word, int number, const QString& unit, int rows = 1)
    {
        IndicatorDocFields d;
        d.title = QStringLiteral("关于下达%1年指标的通知").arg(number);
        d.text = unit + QStringLiteral("：\r\n    现下达指标100万元。\r\n    此款请专款专用，特此通知\r\n")
                 + QStringLiteral("    某县财政局\r\n    二○一六年十二月十日");
        d.notes = QStringLiteral("抄送：\r\n某县财政局                    2016年12月10日印发");
        d.signerOperator = QStringLiteral("102");
        d.rowCount = rows;
        d.documentNumber = [word, number](int style) {
            return style < 0 ? QStringLiteral("%1%2").arg(word).arg(number)
                             : QStringLiteral("%1〔2016〕%2号").arg(word).arg(number);
        };
        return d;
    }
    void Use(IndicatorDocPrinter& printer)
    {
        printer.m_loadDocument = [this](const QString& number, CDaoDatabase*, IndicatorDocFields& doc) {
            if (!docs.contains(number)) {
                return false;
            }
            doc = docs.value(number);
            return true;
        };
    }
    static QString Squeezed(QString text)
    {
        return text.remove(QRegularExpression(QStringLiteral("\\s")));
    }

    QString dir;
    QString pdf;
    std::unique_ptr<lxtest::PdfPrintHost> host;
    QMap<QString, IndicatorDocFields> docs;
    lxtest::UiScript ui;
};

TEST_F(IndicatorDocPrintTest, ASkippedFirstDocumentLeavesThePrintDialogToTheNextOne)
{
    docs[QStringLiteral("00001")] = Doc(QStringLiteral("财预"), 1, QStringLiteral("甲单位"), 0);
    docs[QStringLiteral("00002")] = Doc(QStringLiteral("财预"), 2, QStringLiteral("乙单位"));
    docs[QStringLiteral("00003")] = Doc(QStringLiteral("财预"), 3, QStringLiteral("丙单位"));
    const QString chosen = dir + QStringLiteral("/chosen.pdf");
    int offeredMax = 0;
    lxtest::ExpectPrintDialog(ui, {.file = chosen, .offeredMax = &offeredMax});
    IndicatorDocPrinter printer;
    Use(printer);
    printer.PrintDocuments({QStringLiteral("00001"), QStringLiteral("00002"), QStringLiteral("00009"),
                            QStringLiteral("00003")},
                           &db);
    EXPECT_EQ(offeredMax, 1);
    // The second went where the dialog sent it, the third straight to the printer.
    const QString second = lxtest::PdfText(chosen);
    EXPECT_TRUE(second.contains(QStringLiteral("财预〔2016〕2号"))) << second.toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("乙单位：")));
    const QString third = lxtest::PdfText(pdf);
    EXPECT_TRUE(third.contains(QStringLiteral("财预〔2016〕3号"))) << third.toStdString();
    EXPECT_FALSE(Squeezed(second + third).contains(QStringLiteral("甲单位")));
    // Two documents were laid out for the printer: the one without rows never was.
    EXPECT_EQ(host->requests.size(), 2);
    EXPECT_TRUE(ui.Messages().isEmpty());
}

TEST_F(IndicatorDocPrintTest, CancellingThePrintDialogEndsTheList)
{
    docs[QStringLiteral("00001")] = Doc(QStringLiteral("财预"), 1, QStringLiteral("甲单位"));
    docs[QStringLiteral("00002")] = Doc(QStringLiteral("财预"), 2, QStringLiteral("乙单位"));
    lxtest::ExpectPrintDialog(ui, {.ok = false, .file = {}});
    IndicatorDocPrinter printer;
    Use(printer);
    printer.PrintDocuments({QStringLiteral("00001"), QStringLiteral("00002")}, &db);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(IndicatorDocPrintTest, TheSignerStandsAtTheRightEndOfTheNumberLine)
{
    docs[QStringLiteral("00001")] = Doc(QStringLiteral("财预"), 12, QStringLiteral("甲单位"));
    IndicatorDocPrinter printer;
    Use(printer);
    lxtest::ExpectPrintDialog(ui, {});
    printer.PrintDocuments({QStringLiteral("00001")}, &db);

    const QList<lxtest::PdfWord> words = lxtest::PdfWords(pdf);
    auto find = [&](const QString& start) {
        return std::find_if(words.begin(), words.end(), [&](const lxtest::PdfWord& w) { return w.text.startsWith(start); });
    };
    const auto number = find(QStringLiteral("财预〔2016〕12号"));
    const auto signer = find(QStringLiteral("签发："));
    ASSERT_NE(number, words.end());
    ASSERT_NE(signer, words.end());
    // The operator's name follows the label.
    EXPECT_EQ(signer->text, QStringLiteral("签发：×××"));
    const double off = host->unprintable;
    // Right edge at paper width less the right margin; both on the line 150 mm down.
    EXPECT_NEAR(lxtest::PointsToTenthMm(signer->xMax), off + 2100 - 200, 15);
    EXPECT_NEAR(lxtest::PointsToTenthMm(signer->yMin), lxtest::PointsToTenthMm(number->yMin), 10);
    EXPECT_NEAR(lxtest::PointsToTenthMm(number->yMin), off + 1500, 25);
    // The number is centred between the margins.
    EXPECT_NEAR(lxtest::PointsToTenthMm((number->xMin + number->xMax) / 2), off + 1050, 15);
}

TEST_F(IndicatorDocPrintTest, InvalidSettingsOrTooFewLinesPrintNothing)
{
    IndicatorDocPrintSettings s;
    s.TitleLineTop = 1400;  // not below the number line
    s.NumberLineTop = 1400;
    s.Save(&db);
    docs[QStringLiteral("00001")] = Doc(QStringLiteral("财预"), 1, QStringLiteral("甲单位"));
    IndicatorDocPrinter printer;
    Use(printer);
    ui.ExpectMessage(QStringLiteral("文号行到上纸边的距离应小开标题行到上纸边的距离！"), fw::IDOK);
    printer.PrintDocuments({QStringLiteral("00001")}, &db);
    EXPECT_FALSE(QFile::exists(pdf));

    IndicatorDocPrintSettings().Save(&db);
    docs[QStringLiteral("00001")].text = QStringLiteral("甲单位：\r\n日期");
    ui.ExpectMessage(QStringLiteral("无法分页！\n文件正文不足3行：首行为主送单位，末两行为发文单位和落款日期。"), fw::IDOK);
    printer.PrintDocuments({QStringLiteral("00001")}, &db);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(IndicatorDocPrintTest, AnUnknownFaceNamePrintsWithTheSubstituteFont)
{
    IndicatorDocPrintSettings s;
    s.Fonts[S::TitleFont].lfFaceName = QStringLiteral("没有这种字体");
    s.NeedSigner = 0;
    s.Save(&db);
    docs[QStringLiteral("00001")] = Doc(QStringLiteral("财预"), 7, QStringLiteral("甲单位"));
    IndicatorDocPrinter printer;
    Use(printer);
    lxtest::ExpectPrintDialog(ui, {});
    printer.PrintDocuments({QStringLiteral("00001")}, &db);
    const QString text = Squeezed(lxtest::PdfText(pdf));
    EXPECT_TRUE(text.contains(QStringLiteral("关于下达7年指标的通知"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("签发")));
}

TEST_F(IndicatorDocPrintTest, TwoNotesLinesWithRulesAfterLinesOneAndThree)
{
    IndicatorDocPrintSettings s;
    s.NoteRuleLines = QStringLiteral("1;3");
    s.NoteRuleWidth = 2;
    s.Save(&db);
    IndicatorDocFields doc = Doc(QStringLiteral("财预"), 5, QStringLiteral("甲单位"));
    doc.notes = QStringLiteral("抄送：县审计局\r\n某县财政局2016年12月10日印发");
    docs[QStringLiteral("00001")] = doc;
    IndicatorDocPrinter printer;
    Use(printer);
    lxtest::ExpectPrintDialog(ui, {});
    printer.PrintDocuments({QStringLiteral("00001")}, &db);
    ASSERT_EQ(lxtest::PdfPageCount(pdf), 1);

    // Rows of the page that are dark across most of the text width are rules.
    const int dpi = 72;
    const QImage page = lxtest::PdfPageImage(pdf, 1, dpi);
    QList<double> rules;  // their tops, in points
    bool inRule = false;
    for (int y = 0; y < page.height(); ++y) {
        int dark = 0;
        for (int x = 0; x < page.width(); ++x) {
            dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
        }
        const bool rule = dark > page.width() / 2;
        if (rule && !inRule) {
            rules.append(y * 72.0 / dpi);
        }
        inRule = rule;
    }
    const QList<lxtest::PdfWord> words = lxtest::PdfWords(pdf);
    auto find = [&](const QString& start) {
        return std::find_if(words.begin(), words.end(), [&](const lxtest::PdfWord& w) { return w.text.startsWith(start); });
    };
    const auto line1 = find(QStringLiteral("抄送"));
    const auto line2 = find(QStringLiteral("某县财政局2016"));
    ASSERT_NE(line1, words.end());
    ASSERT_NE(line2, words.end());
    ASSERT_EQ(rules.size(), 2);
    // One between notes lines 1 and 2, one below line 2 where a third would stand.
    EXPECT_GT(rules[0], line1->yMax - 1);
    EXPECT_LT(rules[0], line2->yMin + 1);
    const double pitch = line2->yMin - line1->yMin;
    EXPECT_NEAR(rules[1] - rules[0], 2 * pitch, 2);
    EXPECT_GT(rules[1], line2->yMax);
}

} // namespace
