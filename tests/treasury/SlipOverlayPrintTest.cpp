// Payment slips printed onto the banks' forms: the fields of a slip, the
// layout chosen by the payee's receipt method, the texts on paper at their
// layout places and the print count that rises only after a print.
#include "core/NumberFormat.h"
#include "core/ParamRec.h"
#include "tests/common/PdfReader.h"
#include "tests/common/PrintFixtures.h"
#include "tests/common/UiScript.h"
#include "platform/fw/CmdTarget.h"
#include "resources/Resource.h"
#include "ui/CFilterEdit.h"
#include "ui/PrintFieldEditDialog.h"
#include "ui/PrintFieldList.h"
#include "ui/SpecialPrintDialog.h"
#include "tests/treasury/SlipYear.h"
#include "treasury/CBkDoc.h"
#include "treasury/PaymentSlipStore.h"
#include "treasury/SlipOverlayPrint.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>

#include <gmock/gmock.h>

#include <algorithm>
#include <optional>

namespace treasurytest {
namespace {

using lxtest::PointsToTenthMm;

// The application's printer is a PDF file; the layouts are the modules'.
class SlipPrintHost : public lxtest::PdfPrintHost {
public:
    // Keeps only a reference to the application, so the host must be destroyed before the
    // application is.
    SlipPrintHost(const QString& file, CLxApp& app) : PdfPrintHost(file), m_app(app) {}
    void GetDefaultParameters(int flag, int layoutCode, QList<int>& codes, QStringList& names,
                              CDaoDatabase* db) override
    {
        // Passing the request on to the application makes a print through this host start from the
        // same default items as the program.
        m_app.GetDefaultParameters(flag, layoutCode, codes, names, db);
    }

private:
    CLxApp& m_app;
};

// Fixture for the slip prints. SetUp fills a fresh set of books with code names, three bank
// accounts and a PDF host. The tests then insert slips, print them, and read both the PDF and the
// stored print count back. Layout items live in the same database, so an expected position is read
// from the stored item and not written into the test.
class SlipPrint : public SlipYear {
protected:
    // What a slip document hands the prints: the configuration's fund, the
    // unit's name and its module's default layouts.
    SlipPrintContext Print()
    {
        // The callback captures the fixture by pointer, so a context must not be kept beyond the
        // test that asked for it.
        return {Config().Policies().slipPrint, QStringLiteral("本级财政"),
                [this](int flag, int layoutCode, QList<int>& codes, QStringList& names, CDaoDatabase* db) {
                    app.GetDefaultParameters(flag, layoutCode, codes, names, db);
                }};
    }
    void SetUp() override
    {
        OpenWithTables(QStringLiteral("qkd"));
        pdf = root + QStringLiteral("/slip.pdf");
        // Built in place because the host takes its file at construction; a test that needs
        // another path has to build a new host.
        host.emplace(pdf, app);
        // The unit's name is the same here, in the operator environment and in Print(), so the
        // expected #fdwna holds whichever of them is read.
        Exec(QStringLiteral("Update SYSTAB Set NA='本级财政'"));
        app.GetOperEnv().SetUnitName(QStringLiteral("本级财政"));
        ParamRec().DeleteAll(9150, &db);
        // Code lengths per level. Rows 0 to 2 hold 3, 2 and 2, which cut 2010301 into 201, 03 and
        // 01, the values expected for #kmno0 to #kmno2.
        for (const auto& [row, length] : {std::pair{0, 3}, {1, 2}, {2, 2}, {42, 1}, {43, 2}, {54, 1}, {55, 2}}) {
            lxtest::PutParam(&db, 9150, row, QStringLiteral(""), QString::number(length));
        }
        // Stored codes carry a leading digit that the printed fields drop: 02010301 prints as
        // 2010301, and 71 prints as 1. Names are looked up by the full code, so a new row needs
        // that digit too.
        for (const auto& [code, name] : {std::pair{"0201", "一般公共服务"}, {"020103", "政府办公厅"}, {"02010301", "行政运行"},
                                         {"9101", "甲单位"}, {"9102", "乙单位"}, {"71", "工资"}}) {
            Exec(QStringLiteral("INSERT INTO PRG(KNO,Na,UN,Path) VALUES('%1','%2','','')")
                     .arg(QLatin1String(code), QString::fromUtf8(name)));
        }
        // The last column of the three accounts holds 0, 1 and 5. A slip paid to 0001 prints on
        // layout 9601, one paid to 0002 on 9602, and one paid to 0003 finds no layout. Changing
        // these values moves the tests to other forms.
        Exec(QStringLiteral("INSERT INTO YsBank(KNO,BkHa,BkNo,BkNa,BkAdr,jb,Fs) VALUES('0001','财政局','1111','工行','城东','2','0')"));
        Exec(QStringLiteral("INSERT INTO YsBank(KNO,BkHa,BkNo,BkNa,BkAdr,jb,Fs) VALUES('0002','甲单位户','2222','农行','城西','1','1')"));
        Exec(QStringLiteral("INSERT INTO YsBank(KNO,BkHa,BkNo,BkNa,BkAdr,jb,Fs) VALUES('0003','乙单位户','3333','建行','城北','1','5')"));
        Role(2, QStringLiteral("501"));
        // The lines on subject 2011 are the ones whose #djlb is expected to read 往来款; lines on 501
        // are expected to read 预算外.
        Role(6, QStringLiteral("2011"));
    }
    void TearDown() override
    {
        // The host refers to the application, and as a member it would otherwise live on past the
        // base's teardown.
        host.reset();
        SlipYear::TearDown();
    }
    PaymentSlipRow SlipLine(double amount, const QString& summary = QStringLiteral("办公经费"),
                            const QString& subject = QStringLiteral("501"), const QString& unit = QStringLiteral("9101"))
    {
        PaymentSlipRow line = Line(1, subject, QStringLiteral("02010301"), unit, amount, summary);
        // Source of the category fields: 71 gives #lbno0 the value 1 and #lbna0 the name 工资.
        line.KNO2 = QStringLiteral("71");
        return line;
    }
    int Printed(const QString& number, const QString& kind = QStringLiteral("Fs<='3'"))
    {
        // A slip has one row per line, and Max reduces them to one figure. The default condition
        // covers ordinary slips; a quota slip is stored with Fs 8 and must be asked for with its
        // own condition.
        return Count(QStringLiteral("Select Max(PR) From YsMoney Where %1 And DH='%2'").arg(kind, number));
    }
    // The first word of the printout with that text.
    std::optional<lxtest::PdfWord> Word(const QString& text, int page = 0)
    {
        // The file is read again at each call, so the words come from the latest run that wrote to
        // this path.
        const auto words = lxtest::PdfWords(pdf);
        auto it = std::find_if(words.begin(), words.end(),
                               [&](const auto& w) { return w.text == text && (page == 0 || w.page == page); });
        // The word is copied out because the list it was found in ends with this function.
        return it == words.end() ? std::nullopt : std::optional<lxtest::PdfWord>(*it);
    }
    // Where the layout item stands on paper, in 0.1 mm from the page's edge.
    void ExpectAt(const QString& text, int layout, int itemNumber)
    {
        CPrintItem item;
        // The item must already be in the database, so this check belongs after a print or after
        // the test has stored items itself. A failed ASSERT here leaves only this helper, and the
        // calling test goes on.
        ASSERT_EQ(item.LoadItem(layout, itemNumber, &db), 1) << itemNumber;
        const auto word = Word(text);
        ASSERT_TRUE(word) << text.toStdString() << "\n" << lxtest::PdfText(pdf).toStdString();
        // Item coordinates start at the printable area while PDF words are measured from the
        // page's edge, hence the added margin. An item at x 700 is expected at 700 plus the
        // margin, give or take 5, which is half a millimetre.
        EXPECT_NEAR(PointsToTenthMm(word->xMin), host->unprintable + item.x, 5) << text.toStdString();
        EXPECT_NEAR(PointsToTenthMm(word->yMin), host->unprintable + item.y, 5) << text.toStdString();
    }

    QString pdf;
    // Optional so that a test can drop the host and build another one in the middle of its run.
    std::optional<SlipPrintHost> host;
};

TEST_F(SlipPrint, FieldsOfASlip)
{
    PaymentSlipRow header = Header(1, QStringLiteral("00001"), QStringLiteral("20170315"));
    // The summary itself begins with a field name, which shows later that a substituted value is
    // not searched for names again.
    PaymentSlipRow first = SlipLine(1200, QStringLiteral("#dh用"));
    // Account 0002 supplies the four payee fields and the method 1 expected below.
    first.MNO1 = QStringLiteral("0002");
    ASSERT_TRUE(InsertSlip(header, {first, SlipLine(34.5)}, QStringLiteral("102"), &db));
    // Entered by 102 and reviewed by 101, so that #czyno and #fhyno cannot be mistaken for each
    // other.
    Operator(QStringLiteral("101"));
    ASSERT_EQ(ReviewSlip(1, QStringLiteral("00001"), QStringLiteral("101"), &db), 1);

    SlipPrintFields fields;
    // Starts at a value no slip here is expected to give, so a method left unset would show.
    int method = -1;
    ASSERT_TRUE(
        BuildSlipPrintFields(QStringLiteral("00001"), Print(), fields, method, &db));
    EXPECT_EQ(method, 1);
    // The amounts are the slip's total: 1200 + 34.5 gives 1,234.50. The subject code has three
    // levels, so #kmno3 and #kmno4 exist but are empty. The name for #ysdw0 is read from the table
    // because SetUp does not insert code 91.
    struct Case {
        const char* name;
        QString value;
    } cases[] = {
        {"#djlb", QStringLiteral("预算外")},     {"#czyno", QStringLiteral("102")},   {"#fhyno", QStringLiteral("101")},
        {"#czyna", QStringLiteral("×××")},       {"#fhyna", QStringLiteral("管理员")}, {"#dh", QStringLiteral("00001")},
        {"#yy", QStringLiteral("2017")},         {"#mm", QStringLiteral("03")},        {"#dd", QStringLiteral("15")},
        {"#fdwna", QStringLiteral("本级财政")},  {"#sdwna", QStringLiteral("甲单位")}, {"#fhmna", QStringLiteral("财政局")},
        {"#fzhho", QStringLiteral("1111")},      {"#fkhna", QStringLiteral("工行")},   {"#fhzna", QStringLiteral("城东")},
        {"#shmna", QStringLiteral("甲单位户")},  {"#szhho", QStringLiteral("2222")},   {"#skhna", QStringLiteral("农行")},
        {"#shzna", QStringLiteral("城西")},      {"#dxje", AmountInWords(1234.5)},     {"#xxje", QStringLiteral("1,234.50")},
        {"#zyao", QStringLiteral("#dh用")},      {"#kmno0", QStringLiteral("201")},    {"#kmno1", QStringLiteral("03")},
        {"#kmno2", QStringLiteral("01")},        {"#kmno3", QString()},                {"#kmno4", QString()},
        {"#kmna0", QStringLiteral("一般公共服务")}, {"#kmna2", QStringLiteral("行政运行")}, {"#lbno0", QStringLiteral("1")},
        {"#lbna0", QStringLiteral("工资")},      {"#zkmno", QStringLiteral("2010301")}, {"#zkmna", QStringLiteral("行政运行")},
        {"#jbkmno", QStringLiteral("201类03款01项")}, {"#ysdw0", SelectText(&db, QStringLiteral("Select Rtrim(Na) From PRG Where KNO='91'"))}, {"#ysdw1", QStringLiteral("甲单位")},
        {"#ysdw2", QString()},                   {"#ysdw5", QString()},
    };
    for (const Case& c : cases) {
        // Checked apart from the value, because several cases expect an empty text, which alone
        // would not prove that the field is there.
        EXPECT_TRUE(fields.SlipPrintFieldNames.contains(QLatin1String(c.name))) << c.name;
        EXPECT_EQ(fields.Value(QLatin1String(c.name)), c.value) << c.name;
    }
    // Names and values are parallel lists matched by position, so they must stay equally long.
    EXPECT_EQ(fields.SlipPrintFieldNames.size(), fields.SlipPrintFieldValues.size());

    // Replaced in one pass: a name twice is replaced twice, a value holding
    // "#" and an unknown name stay as written.
    CPrintItemArray items;
    CPrintItem item;
    item.number = 1000;
    // Traced: #dh becomes 00001 twice, #zyao becomes #dh用 and stays so, and the adjoining
    // #kmno0#kmno1 join to 20103. A second pass would turn #dh用 into 00001用.
    item.name = QStringLiteral("#dh-#dh #zyao #nosuch #kmno0#kmno1");
    items.Add(item);
    SubstituteSlipFields(items, fields);
    EXPECT_EQ(items[0].PrintedText(), QStringLiteral("00001-00001 #dh用 #nosuch 20103"));
}

// Account class 1 has one text in both configurations; for other classes the configuration
// decides. The second half prints a slip whose lines cancel out.
TEST_F(SlipPrint, FundTextAndZeroTotal)
{
    const SlipPrintPolicy qkd = Configuration(QStringLiteral("qkd")).Policies().slipPrint;
    const SlipPrintPolicy treasury = Configuration(QStringLiteral("tvd")).Policies().slipPrint;
    EXPECT_EQ(SlipFundText(1, qkd), QStringLiteral("往来款"));
    EXPECT_EQ(SlipFundText(1, treasury), QStringLiteral("往来款"));
    // Below, equal to and above zero, but not 1: these take the configuration's own fund text.
    for (int accountClass : {-1, 0, 2}) {
        EXPECT_EQ(SlipFundText(accountClass, qkd), QStringLiteral("预算外"));
        EXPECT_EQ(SlipFundText(accountClass, treasury), QStringLiteral("预算"));
    }
    // 5 and -5 add up to zero, for which #xxje is expected to be empty and not 0.00.
    QList<PaymentSlipRow> lines = {SlipLine(5, QStringLiteral("a"), QStringLiteral("2011")),
                                   SlipLine(-5, QStringLiteral("b"), QStringLiteral("2011"))};
    // With both account numbers cleared the payer's name comes out empty and the method is 0, and
    // the fields are still built.
    for (PaymentSlipRow& line : lines) {
        line.MNO0.clear();
        line.MNO1.clear();
    }
    ASSERT_TRUE(InsertSlip(Header(0, QStringLiteral("00002")), lines, QStringLiteral("102"), &db));
    SlipPrintFields fields;
    int method = -1;
    ASSERT_TRUE(
        BuildSlipPrintFields(QStringLiteral("00002"), Print(), fields, method, &db));
    EXPECT_EQ(fields.Value(QStringLiteral("#djlb")), QStringLiteral("往来款"));
    EXPECT_EQ(fields.Value(QStringLiteral("#xxje")), QString());
    EXPECT_EQ(fields.Value(QStringLiteral("#fhmna")), QString());
    EXPECT_EQ(method, 0);
}

// A 信汇 slip prints on 9602 with every text at its item's place; each run
// counts once, a run that fails counts nothing and names the slip.
TEST_F(SlipPrint, ASlipPrintsOnItsLayoutAndCountsOnlyPrintedRuns)
{
    // Three lines make one printed amount: 1000 + 200 + 34.5 = 1234.5.
    QList<PaymentSlipRow> lines = {SlipLine(1000), SlipLine(200), SlipLine(34.5)};
    for (PaymentSlipRow& line : lines) {
        line.MNO1 = QStringLiteral("0002");
    }
    ASSERT_TRUE(InsertSlip(Header(1, QStringLiteral("00001")), lines, QStringLiteral("102"), &db));
    // Nothing is stored for 9602 yet. The first print puts the module's default items into the
    // database, which is why ExpectAt and the layout editor find them afterwards.
    ASSERT_EQ(lxtest::ParamCount(&db, lxtest::ParamsOf(9602)), 0);
    ASSERT_TRUE(SlipOverlayPrint(QStringLiteral("00001"), Print(), &db));
    EXPECT_EQ(Printed(QStringLiteral("00001")), 1);
    EXPECT_GT(lxtest::ParamCount(&db, lxtest::ParamsOf(9602)), 0);

    QList<lxtest::PdfPage> pages;
    lxtest::PdfWords(pdf, &pages);
    ASSERT_EQ(pages.size(), 1);
    // The form's paper in tenths of a millimetre, 190.0 by 101.6 mm, and not a standard sheet.
    EXPECT_NEAR(PointsToTenthMm(pages[0].width), 1900, 5);
    EXPECT_NEAR(PointsToTenthMm(pages[0].height), 1016, 5);
    ExpectAt(QStringLiteral("工行"), 9602, 1000);
    ExpectAt(QStringLiteral("开单：×××"), 9602, 1001);
    ExpectAt(QStringLiteral("00001"), 9602, 1003);
    ExpectAt(QStringLiteral("甲单位户"), 9602, 1008);
    ExpectAt(QStringLiteral("1,234.50"), 9602, 1013);
    ExpectAt(AmountInWords(1234.5), 9602, 1012);

    // Moved in the layout editor: printed at the new place.
    lxtest::UiScript ui;
    {
        SpecialPrintDialog editor(&db);
        editor.Create();
        auto* layouts = qobject_cast<QComboBox*>(editor.GetDlgItem(IDC_SPECIAL_LAYOUT));
        ASSERT_NE(layouts, nullptr);
        layouts->setCurrentIndex(layouts->findText(QStringLiteral("信汇单"), Qt::MatchContains));
        PrintFieldList& list = *editor.List();
        // Goes through all rows and also clears their selection, so that the modify command below
        // meets item 1003 alone.
        for (int r = 0; r < list.GetItemCount(); ++r) {
            list.SetItemSelected(r, list.ItemNumber(r) == 1003);
        }
        // The answer is registered before the command that opens the dialog, since the command
        // does not come back until the dialog is closed.
        ui.ExpectDialog(IDD_PRINT_FIELD_EDIT, [](QDialog& d) {
            qobject_cast<CFilterEdit*>(fw::FindControl(&d, IDC_FIELD_X))->setText(QStringLiteral("700"));
            qobject_cast<CFilterEdit*>(fw::FindControl(&d, IDC_FIELD_Y))->setText(QStringLiteral("800"));
            qobject_cast<QPushButton*>(fw::FindControl(&d, fw::IDOK))->click();
        });
        fw::ExecuteCommand(&list, ID_ITEM_MODIFY);
    }
    CPrintItem moved;
    ASSERT_EQ(moved.LoadItem(9602, 1003, &db), 1);
    // Both coordinates in one comparison: 700 * 10000 + 800 = 7000800.
    EXPECT_EQ(moved.x * 10000 + moved.y, 7000800);
    ASSERT_TRUE(SlipOverlayPrint(QStringLiteral("00001"), Print(), &db));
    EXPECT_EQ(Printed(QStringLiteral("00001")), 2);
    ExpectAt(QStringLiteral("00001"), 9602, 1003);

    // An unwritable file: the run fails, the count stays and the slip is named.
    host.reset();
    // The folder does not exist, so the file cannot be opened. The member pdf still names the old
    // file, which keeps the last good printout.
    host.emplace(root + QStringLiteral("/no/such/folder/slip.pdf"), app);
    // Two messages in this order: first the job that could not start, then the slip that was not
    // printed.
    ui.ExpectMessage(QStringLiteral("无法启动打印作业。"), fw::IDOK);
    ui.ExpectMessage(QStringLiteral("单据(00001)没有打印，打印次数未变。"), fw::IDOK);
    EXPECT_FALSE(SlipOverlayPrint(QStringLiteral("00001"), Print(), &db));
    EXPECT_EQ(Printed(QStringLiteral("00001")), 2);
    // A printer that refuses the paper prints nothing either.
    host->refuse = true;
    // Only the slip's message is expected now, although the path is still unwritable: the refusal
    // ends the run before a job is started.
    ui.ExpectMessage(QStringLiteral("单据(00001)没有打印，打印次数未变。"), fw::IDOK);
    EXPECT_FALSE(SlipOverlayPrint(QStringLiteral("00001"), Print(), &db));
    EXPECT_EQ(Printed(QStringLiteral("00001")), 2);
}

TEST_F(SlipPrint, SlipsThatCannotPrintAreNamedAndNotCounted)
{
    PaymentSlipRow line = SlipLine(10);
    line.MNO1 = QStringLiteral("0003");   // receipt method 5
    ASSERT_TRUE(InsertSlip(Header(1, QStringLiteral("00003")), {line}, QStringLiteral("102"), &db));
    lxtest::UiScript ui;
    // The slip exists and is complete; only the payee account's method 5 stops it, and the message
    // says so instead of falling back to another form.
    ui.ExpectMessage(QStringLiteral("单据(00003)收款账户的受款方式没有套打格式，未能套打！"), fw::IDOK);
    EXPECT_FALSE(SlipOverlayPrint(QStringLiteral("00003"), Print(), &db));
    ui.ExpectMessage(QStringLiteral("单据(00009)不存在，未能套打！"), fw::IDOK);
    EXPECT_FALSE(SlipOverlayPrint(QStringLiteral("00009"), Print(), &db));
    // Slip 00003 is there, but as an ordinary slip. The quota print looks among quota slips only
    // and so reports it as not existing.
    ui.ExpectMessage(QStringLiteral("单据(00003)不存在，未能套打！"), fw::IDOK);
    EXPECT_FALSE(QuotaSlipOverlayPrint(0, QStringLiteral("00003"), Print(), &db));
    EXPECT_EQ(Printed(QStringLiteral("00003")), 0);
    // All three calls gave up before a print job was opened, so not even an empty file is left.
    EXPECT_FALSE(QFile::exists(pdf));

    // A layout no module defines has no items.
    CPrintJobBase job;
    ui.ExpectMessage(QStringLiteral("未定义打印字域！"), fw::IDOK);
    // The result is the number of items loaded, so 0 tells the caller that there is nothing to
    // print.
    EXPECT_EQ(LoadSlipPrintLayout(9605, job, Print().layoutDefaults, &db), 0);
}

// Malformed items print nothing and the rest of the slip prints.
TEST_F(SlipPrint, MalformedItemsAreLeftOut)
{
    PaymentSlipRow line = SlipLine(10);
    line.MNO1 = QStringLiteral("0001");   // receipt method 0
    ASSERT_TRUE(InsertSlip(Header(0, QStringLiteral("00001")), {line}, QStringLiteral("102"), &db));
    // The items are stored before the print, so the run takes these instead of the module's
    // defaults. Row 0 is the paper size, and the items start at 1000.
    lxtest::PutParam(&db, 9601, 0, "纸张尽寸", "1900 1016");
    // The first number is not a number, so the item is dropped as a whole and its fixed text 甲
    // must not appear either.
    lxtest::PutParam(&db, 9601, 1000, "甲#dh", "1x0 100 14 400 0 0 宋体");
    // Readable but negative in the second place, which also drops the item. Item 1002 is the
    // well-formed one that proves the run went on.
    lxtest::PutParam(&db, 9601, 1001, "乙#dh", "100 -5 14 400 0 0 宋体");
    lxtest::PutParam(&db, 9601, 1002, "丙#dh", "100 200 14 400 0 0 宋体");
    ASSERT_TRUE(SlipOverlayPrint(QStringLiteral("00001"), Print(), &db));
    const QString text = lxtest::PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("丙00001"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("甲")));
    EXPECT_FALSE(text.contains(QStringLiteral("乙")));
    // Dropped items do not make the run a failure, so it is counted.
    EXPECT_EQ(Printed(QStringLiteral("00001")), 1);
}

// A quota slip prints a page per unit, as many lines per page as the layout
// has slots, earliest line first; each variant on its own layout.
TEST_F(SlipPrint, AQuotaSlipPrintsPagesPerUnit)
{
    const QString a = QStringLiteral("9101");
    const QString b = QStringLiteral("9102");
    QList<PaymentSlipRow> lines;
    for (int i = 1; i <= 9; ++i) {
        PaymentSlipRow line = SlipLine(i, QStringLiteral("L%1").arg(i), QStringLiteral("501"), i == 6 || i == 8 ? b : a);
        line.Fs = 8;
        line.MNO0 = QStringLiteral("0001");
        line.MNO1 = QStringLiteral("0002");
        lines << line;
    }
    ASSERT_TRUE(InsertSlip(Header(8, QStringLiteral("00001")), lines, QStringLiteral("102"), &db));
    // Six slots per page settle the page count: seven lines of 9101 need two pages and two lines
    // of 9102 need one, three in all. Another slot count in the default layout changes the page
    // numbers expected below.
    EXPECT_EQ(CountSlipPrintLines(9609, Print().layoutDefaults, &db), 6);

    ASSERT_TRUE(QuotaSlipOverlayPrint(0, QStringLiteral("00001"), Print(), &db));
    EXPECT_EQ(Printed(QStringLiteral("00001"), QStringLiteral("Fs='8'")), 1);
    // Units A (7 lines) and B (2): lines 1-5 and 7, then 6 and 8 of B,
    // then 9.
    ASSERT_EQ(lxtest::PdfPageCount(pdf), 3);
    const auto pageOf = [&](const QString& amount) {
        const auto word = Word(amount);
        // 0 is no page number, so a missing amount fails the comparison instead of passing
        // unnoticed.
        return word ? word->page : 0;
    };
    EXPECT_EQ(pageOf(QStringLiteral("1.00")), 1);
    EXPECT_EQ(pageOf(QStringLiteral("7.00")), 1);
    EXPECT_EQ(pageOf(QStringLiteral("6.00")), 2);
    EXPECT_EQ(pageOf(QStringLiteral("8.00")), 2);
    // The second page of 9101 comes after the page of 9102, because pages follow their earliest
    // line: 1, then 6, then 9.
    EXPECT_EQ(pageOf(QStringLiteral("9.00")), 3);
    // Variant 0 shows the unit's bank (qkd: the payer's), variant 1 both.
    EXPECT_TRUE(lxtest::PdfText(pdf, 1).contains(QStringLiteral("工行")));
    EXPECT_FALSE(lxtest::PdfText(pdf, 1).contains(QStringLiteral("农行")));
    CPrintItem slot;
    ASSERT_EQ(slot.LoadItem(9609, 1007, &db), 1);   // #je00
    const auto first = Word(QStringLiteral("1.00"));
    ASSERT_TRUE(first);
    EXPECT_NEAR(PointsToTenthMm(first->xMin), host->unprintable + slot.x, 5);
    EXPECT_NEAR(PointsToTenthMm(first->yMin), host->unprintable + slot.y, 5);

    // Variant 1 writes over the same file and raises the same count, from 1 to 2. The last page is
    // looked at, so the banks must be there on a unit's follow-up page as well.
    ASSERT_TRUE(QuotaSlipOverlayPrint(1, QStringLiteral("00001"), Print(), &db));
    EXPECT_EQ(Printed(QStringLiteral("00001"), QStringLiteral("Fs='8'")), 2);
    EXPECT_TRUE(lxtest::PdfText(pdf, 3).contains(QStringLiteral("工行")));
    EXPECT_TRUE(lxtest::PdfText(pdf, 3).contains(QStringLiteral("农行")));
}

} // namespace
} // namespace treasurytest
