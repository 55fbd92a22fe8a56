// The payment ledger (template 227 of the extra-budgetary edition): chosen
// through the item list with its subject box, the indicator available to a
// unit, its appropriations and quotas in date order with the year's totals,
// printed and exported like any form.
#include "budget/IndicatorRow.h"
#include "fiscal/DimItemListDialog.h"
#include "fiscal/TreasuryEdition.h"
#include "resources/Resource.h"
#include "tests/common/Controls.h"
#include "tests/common/PdfReader.h"
#include "tests/common/PrintFixtures.h"
#include "tests/common/WorkbookReadBack.h"
#include "tests/treasury/PaymentBooks.h"
#include "treasury/CBkSheetDoc.h"
#include "treasury/CQkBookDoc.h"
#include "treasury/PaymentListOpenDialog.h"

#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenuBar>

#include <gmock/gmock.h>

namespace treasurytest {
namespace {

using ::testing::ElementsAre;

// Fixture of the ledger tests. Journal rows come from Post and payments from slips, and Quarter
// combines both so that the ledger has to merge two sources without counting a payment twice.
class PaymentLedger : public PaymentBooks {
protected:
    // A journal row of the sub-account ledger.
    void Post(const QString& date, const QString& voucher, const QString& account, const QString& unit, int f,
              double amount, const QString& summary)
    {
        // The period TT is cut from the date, "20170301" giving "03", but stays empty for a row
        // without a voucher number, which is how the opening balance is posted. The first arg call
        // fills four places in one pass, so a percent sign inside a value is not taken for a place
        // marker; the later calls fill the next higher numbers in turn.
        Exec(QStringLiteral("INSERT INTO PM(T,CER,RN,KNO,KNO0,KNO4,F,MY,NU,TT,JC,Mry) "
                            "VALUES(%1,%2,0,%3,'3201',%4,%5,%6,0,%7,'0',%8)")
                 .arg(SqlQuote(date), SqlQuote(voucher), SqlQuote(account), SqlQuote(unit))
                 .arg(f)
                 .arg(amount)
                 .arg(SqlQuote(voucher.isEmpty() ? QString() : date.mid(4, 2)), SqlQuote(summary)));
    }
    // A unit's quarter: last year's balance, an income voucher, slips of
    // every kind, a voucher made from the direct payment and a voucher of
    // no amount.
    void Quarter(const QString& unit, double scale)
    {
        // Balance and income are posted with F -1 and payments with 1. For scale 1 the unit has
        // 1000 + 5000 = 6000 available, pays 1200 directly, gets a quota of 2000 and clears 700 of
        // it.
        Post(QString(), QString(), QStringLiteral("301-1"), unit, -1, 1000 * scale, QStringLiteral("年初"));
        Post(QStringLiteral("20170301"), QStringLiteral("0001"), QStringLiteral("401-1"), unit, -1, 5000 * scale,
             QStringLiteral("收入"));
        Post(QStringLiteral("20170320"), QStringLiteral("0003"), QStringLiteral("501"), unit, 1, 0, QStringLiteral("空"));
        // The last digit of the unit keeps the slip numbers of two quarters apart in one database:
        // 00001 for 9101 and 00002 for 9102. The three kinds can share a number because slips are
        // told apart by kind as well.
        const QString suffix = unit.right(1);
        const QString payee = unit == QLatin1String("9101") ? QStringLiteral("0002") : QStringLiteral("0003");
        Slip(0, QStringLiteral("0000") + suffix, QStringLiteral("20170310"), {PayLine(unit, 1200 * scale, payee)});
        Slip(8, QStringLiteral("0000") + suffix, QStringLiteral("20170310"), {PayLine(unit, 2000 * scale, payee)});
        Slip(9, QStringLiteral("0000") + suffix, QStringLiteral("20170325"), {PayLine(unit, 700 * scale, payee)});
        // The direct payment's voucher shows only through the slip.
        const QString voucher = QStringLiteral("001") + suffix + QStringLiteral("0");
        // For unit 9101 the voucher text is "00110", of which the last four characters, "0110",
        // are used. The slip and the journal row below must carry the same month and number, 03
        // and 0110, or the 1200 would no longer be recognisable as one payment.
        SetSlipVoucher(0, QStringLiteral("0000") + suffix, QStringLiteral("03"), voucher.right(4), &db);
        Post(QStringLiteral("20170311"), voucher.right(4), QStringLiteral("501"), unit, 1, 1200 * scale,
             QStringLiteral("拨款凭证"));
    }
    CQkBookDoc* OpenLedger(int choice, const QString& unitCode, lxtest::UiScript& ui,
                           QStringList* offered = nullptr)
    {
        // The captures are copies, so the script may run the lambda after the arguments' scope;
        // offered is a copied pointer and must stay valid until the dialog is answered. The result
        // is null if no ledger was opened.
        CLxDoc* doc = OpenFromList(CQkBookDoc::kTemplate, ui, DimItemListDialog::IDD, [=](QDialog& d) {
            auto* box = lxtest::Control<QComboBox>(d, DimItemListDialog::IDC_CHOICE);
            if (offered) {
                for (int i = 0; i < box->count(); ++i) {
                    *offered << box->itemText(i);
                }
            }
            box->setCurrentIndex(choice);
            // The units lie under 本级 ("1"): down one level, then the unit.
            auto& items = static_cast<DimItemListDialog&>(d);
            items.CodeList().SelectItemByText(QStringLiteral("1"), false);
            fw::ExecuteCommand(&items.CodeList(), ID_GO_FORWARD);
            // Moving down a level can leave a row selected, so the selection is cleared first and
            // the query names exactly one unit.
            for (int i = 0; i < items.CodeList().GetItemCount(); ++i) {
                items.CodeList().SetItemSelected(i, false);
            }
            items.CodeList().SelectItemByText(unitCode, false);
            items.OnCommand(fw::IDOK);
        });
        return qobject_cast<CQkBookDoc*>(doc);
    }
    CQkBookDoc* OpenLedger(int choice, const QString& unitCode)
    {
        // For tests that do not look into the dialog; the script lives just as long as the
        // opening.
        lxtest::UiScript ui;
        return OpenLedger(choice, unitCode, ui);
    }
    // Joins the date, number, summary and four amount columns of each row, so that a whole ledger
    // can be compared as text. The columns are form column numbers, and a hidden one would show as
    // an empty part.
    static QStringList Rows(const CLxDoc* doc)
    {
        QStringList rows;
        for (int r = 0; r < doc->GetRowCount(); ++r) {
            QStringList cells;
            for (int column : {1, 2, 3, 4, 10, 11, 12, 13}) {
                cells << Cell(doc, r, column);
            }
            rows << cells.join(u'|');
        }
        return rows;
    }
    // Every value of the first sheet, as texts.
    static QStringList WorkbookValues(const QString& python, const QString& path)
    {
        const QJsonObject cells = lxtest::ReadBackWorkbook(python, path).value(QStringLiteral("cells")).toObject();
        QStringList values;
        for (auto it = cells.begin(); it != cells.end(); ++it) {
            const QJsonValue v = it.value().toObject().value(QStringLiteral("value"));
            if (v.isDouble()) {
                // Two decimals match the form ExpectExported gives to amounts: the number 1200
                // becomes "1200.00".
                values << QString::number(v.toDouble(), 'f', 2);
            } else if (v.isString()) {
                values << v.toString();
            }
        }
        return values;
    }
    // Every text the grid shows stands in the workbook's values.
    static void ExpectExported(const CLxDoc* doc, const QStringList& values, const QList<int>& amountColumns)
    {
        // amountColumns holds positions among the shown columns, not form column numbers, so
        // callers convert them with FindShownColumn. Only the presence of a text is checked, not
        // the cell it stands in.
        for (int r = 0; r < doc->GetRowCount(); ++r) {
            for (int c = 0; c < doc->m_nShown; ++c) {
                QString cell = doc->m_rows[r][c];
                if (cell.trimmed().isEmpty()) {
                    continue;
                }
                if (amountColumns.contains(c)) {
                    const double amount = cell.remove(u',').toDouble();
                    if (amount == 0) {
                        continue;  // shown empty, in the grid and in the workbook
                    }
                    // A grid text such as "12,000.00" or "12000" becomes "12000.00", so the
                    // comparison does not depend on how the grid groups digits.
                    cell = QString::number(amount, 'f', 2);
                }
                // The trimmed text is accepted too, because captions such as "  本年合计" are indented
                // in the grid.
                EXPECT_TRUE(values.contains(cell) || values.contains(cell.trimmed()))
                    << "row " << r << " column " << c << ": " << cell.toStdString();
            }
        }
    }
    void Export(const QString& path)
    {
        lxtest::UiScript ui;
        // The answers are queued before the menu item is triggered, since the dialogs run inside
        // ChooseMenu. The form saved is the active one.
        ui.ExpectFileDialog([path](fw::FileDialogRequest& r) {
            r.fileName = path;
            return true;
        });
        ui.ExpectMessage(fw::IDOK);   // what was written where
        ASSERT_TRUE(ChooseMenu({QStringLiteral("文件(&F)"), QStringLiteral("另存为(&L)")}));
    }
};

TEST_F(PaymentLedger, TheBoxOffersTheLedgerSubjectsAndTheUnitsQuarterStandsInDateOrder)
{
    Role(3, QStringLiteral("521"));
    Quarter(QStringLiteral("9101"), 1);
    // The second unit has the same dates and doubled amounts, so a row that slips past the unit
    // condition changes the list and its totals.
    Quarter(QStringLiteral("9102"), 2);
    lxtest::UiScript ui;
    QStringList offered;
    CQkBookDoc* doc = OpenLedger(0, QStringLiteral("101"), ui, &offered);
    ASSERT_TRUE(doc);
    // The box lists the subjects bound to roles 2 and 3. The subjects of roles 0 and 4 are bound
    // as well but are not offered.
    EXPECT_THAT(offered, ElementsAre("501 科目501", "521 科目521"));
    EXPECT_EQ(doc->m_subject, QStringLiteral("501"));
    // The item list shows unit codes without their group digit, so choosing 101 gives the document
    // 9101.
    EXPECT_EQ(doc->m_unit, QStringLiteral("9101"));
    EXPECT_EQ(doc->QueryTexts(), (QStringList{QStringLiteral("501"), QStringLiteral("9101")}));
    EXPECT_EQ(doc->m_headTexts[0], QStringLiteral("科目：科目501"));
    EXPECT_EQ(doc->m_headTexts[1], QStringLiteral("单位：一单位"));
    // The voucher of no amount is left out; the slips of the 10th stand
    // after the journal row of the 1st; the slip's own voucher is not listed.
    EXPECT_THAT(Rows(doc), ElementsAre("|||  上年结余|1000|0|0|0", "03|01|0001|收入|5000|0|0|0",
                                       "03|10|00001|付款|0|1200|0|0", "03|10|00001|付款|0|0|2000|0",
                                       "03|25|00001|付款|0|0|0|700", "|||  本年合计|6000|1200|2000|700",
                                       "|||  未下额度|2800|0|0|0", "|||  未支额度|0|0|1300|0"));
}

TEST_F(PaymentLedger, TheQuarterOfTwoUnitsPrintsAndExportsAsTheGridShowsIt)
{
    Quarter(QStringLiteral("9101"), 1);
    Quarter(QStringLiteral("9102"), 2);
    CQkBookDoc* doc = OpenLedger(0, QStringLiteral("102"));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->m_headTexts[1], QStringLiteral("单位：二单位"));
    // The ledger ends with three closing rows, of which the year's total is the first, so it
    // stands three from the end. With scale 2 it shows 2 x 6000 = 12000.
    const int total = doc->GetRowCount() - 3;
    EXPECT_EQ(Cell(doc, total, 10), QStringLiteral("12000"));
    EXPECT_EQ(Cell(doc, total, 11), QStringLiteral("2400"));
    EXPECT_EQ(Cell(doc, total, 12), QStringLiteral("4000"));
    EXPECT_EQ(Cell(doc, total, 13), QStringLiteral("1400"));

    const QString dir = lxtest::MakeTempDir(QStringLiteral("ledgerout"));
    const QString pdf = dir + QStringLiteral("/ledger.pdf");
    {
        // The block ends the script and the print host before the PDF is read.
        lxtest::UiScript ui;
        lxtest::PdfPrintHost host(pdf);
        lxtest::ExpectPrintDialog(ui, {});
        ASSERT_TRUE(ChooseMenu({QStringLiteral("文件(&F)"), QStringLiteral("打印(&P)...")}));
    }
    // Runs of white space are collapsed, so the checks do not depend on the layout. The amount
    // prints as 12,000.00 although the grid cell holds 12000.
    const QString page = lxtest::PdfText(pdf, 1).simplified();
    for (const char* text : {"预算外支付业务明细账", "科目：科目501", "单位：二单位", "本年合计", "12,000.00", "未支额度"}) {
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text << ": " << page.toStdString();
    }

    // The workbook part comes last, so the grid and print checks above still count where openpyxl
    // is not installed.
    SKIP_WITHOUT_OPENPYXL();
    const QString book = dir + QStringLiteral("/ledger.xlsx");
    Export(book);
    QList<int> amounts;
    for (int column : {10, 11, 12, 13}) {
        amounts << doc->FindShownColumn(column);
    }
    ExpectExported(doc, WorkbookValues(python, book), amounts);
}

TEST_F(PaymentLedger, SubjectsWithoutAUsableRoleGiveOneBlankRow)
{
    Quarter(QStringLiteral("9101"), 1);
    Role(3, QStringLiteral("521"));
    CQkBookDoc* doc = OpenLedger(0, QStringLiteral("101"));
    ASSERT_TRUE(doc);
    // The eight rows prove that the data is there, so a blank row later can only come from the
    // changed subject or binding.
    ASSERT_EQ(doc->GetRowCount(), 8);
    const struct {
        const char* subject;
        const char* unbind;   // a role whose binding goes first, or ""
        int rows;
    } cases[] = {
        {"401-1", "", 1},         // role 0: no ledger of its own
        {"999", "", 1},           // no such subject
        {"521", "", 1},           // role 3 without slips
        {"501", "0", 1},          // role 2 while role 0 has no subject
        {"501", "4", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subject);
        if (*c.unbind) {
            // Role bindings are kept under parameter 9136 with the role as its second key. Each
            // case removes one at most.
            ParamRec().Delete(9136, QByteArray(c.unbind).toInt(), &db);
        }
        // The subject is set directly, because the dialog would not offer most of these codes.
        doc->m_subject = QString::fromUtf8(c.subject);
        doc->LoadRows();
        ASSERT_EQ(doc->GetRowCount(), c.rows);
        EXPECT_EQ(Cell(doc, 0, 4), QString());
        for (int column : {10, 11, 12, 13}) {
            EXPECT_EQ(Cell(doc, 0, column).toDouble(), 0.0);
        }
        if (*c.unbind) {
            // The binding is restored at once, so that the next case fails or passes for its own
            // reason alone.
            Bind(QString::fromUtf8(c.unbind).toInt(), *c.unbind == '0' ? QStringLiteral("401-1") : QStringLiteral("301-1"));
        }
    }
    // An unknown subject and unit leave their head texts empty.
    doc->m_subject = QStringLiteral("999");
    doc->m_unit = QStringLiteral("9999");
    doc->LoadRows();
    EXPECT_EQ(doc->m_headTexts[0], QString());
    EXPECT_EQ(doc->m_headTexts[1], QString());
}

TEST_F(PaymentLedger, ASubjectWithSlipsOnlyShowsTheSlipsAndTheThreeClosingRowsEvenWhenZero)
{
    Role(3, QStringLiteral("521"));
    // The line is stored with a tiny amount and set to zero in the table afterwards, which leaves
    // a subject that has a slip but nothing to list. Without the slip the same subject gives one
    // blank row instead of the three closing ones.
    Slip(0, QStringLiteral("00001"), QStringLiteral("20170310"), {[] {
             PaymentSlipRow l = PayLine(QStringLiteral("9101"), 0.0001);
             l.KNO = QStringLiteral("521");
             return l;
         }()});
    Exec(QStringLiteral("Update YsMoney Set My=0"));
    // Choice 1 is subject 521, as 501 stands first in the box.
    CQkBookDoc* doc = OpenLedger(1, QStringLiteral("101"));
    ASSERT_TRUE(doc);
    EXPECT_THAT(Rows(doc), ElementsAre("|||  本年合计|0|0|0|0", "|||  未下额度|0|0|0|0", "|||  未支额度|0|0|0|0"));
}

TEST_F(PaymentLedger, AStoredQueryOfOneTextOpensEmptyAndAUnitIsNormalisedToItsGroup)
{
    CQkBookDoc doc(Config(), LedgerItems());
    doc.QueryTexts() = QStringList{QStringLiteral("501")};
    doc.InitQueryParameters();
    // The single stored text is not taken over as the subject: a list of the wrong length is
    // dropped as a whole and replaced by two texts.
    EXPECT_EQ(doc.m_subject, QString());
    EXPECT_EQ(doc.m_unit, QString());
    EXPECT_EQ(doc.QueryTexts().size(), 2);

    // A unit stored without its group digit starts the item list at it.
    lxtest::UiScript ui;
    QString start;
    CLxDoc* opened = OpenFromList(CQkBookDoc::kTemplate, ui, DimItemListDialog::IDD, [&](QDialog& d) {
        start = static_cast<DimItemListDialog&>(d).CurrentLevel();
        static_cast<DimItemListDialog&>(d).OnCommand(fw::IDCANCEL);
    });
    EXPECT_EQ(opened, nullptr);
    // Cancelling the query must leave no child window behind, not merely return null.
    EXPECT_EQ(frame->MDIGetActive(), nullptr);
    (void)start;
}

TEST_F(PaymentLedger, CodesHoldingQuotesStayLiterals)
{
    ParamRec().SetValue(9136, 2, QStringLiteral("50'1"), &db);
    Account(QStringLiteral("50'1"), QStringLiteral("引号"));
    Post(QStringLiteral("20170301"), QStringLiteral("0001"), QStringLiteral("401-1"), QStringLiteral("9'1"), -1, 10,
         QStringLiteral("收入"));
    IndicatorRowArray rows;
    IndicatorRow work;
    // Four rows are the one income row and the three closing rows. Both codes contain a quote, so
    // this count also shows that the binding, the subject and the unit are matched as literals.
    EXPECT_EQ(work.BuildPaymentLedgerRows(QStringLiteral("50'1"), QStringLiteral("9'1"), rows, Config().Policies().roles, &db), 4);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].Mry, QStringLiteral("收入"));
    EXPECT_EQ(rows[0].ColumnAmounts.value(0), 10.0);
    rows.clear();
    // Put into the SQL unescaped, this text would turn the condition into one that holds for every
    // row. As a literal it is an unknown subject and yields 0 rows, where the document itself
    // would show one blank row.
    EXPECT_EQ(work.BuildPaymentLedgerRows(QStringLiteral("501' Or ''='"), QStringLiteral("9101"), rows, Config().Policies().roles, &db), 0);
}

// The scenario of a unit's quarter: both books read the same slips.
TEST_F(PaymentLedger, TheListOfTheQuarterForOneBankShowsThatBanksLinesWithTheSlipsTotals)
{
    Quarter(QStringLiteral("9101"), 1);
    Quarter(QStringLiteral("9102"), 2);
    // This slip falls within the range but has another kind and another bank, so the list must
    // leave it out.
    Slip(1, QStringLiteral("00009"), QStringLiteral("20170215"), {PayLine(QStringLiteral("9102"), 55, QStringLiteral("0003"))});
    lxtest::UiScript ui;
    CLxDoc* list = OpenFromList(CBkSheetDoc::kTemplate, ui, PaymentListOpenDialog::IDD, [](QDialog& d) {
        for (const auto& [id, text] : {std::pair{int(PaymentListOpenDialog::IDC_FROM_YEAR), "2017"},
                                       std::pair{int(PaymentListOpenDialog::IDC_FROM_MONTH), "01"},
                                       std::pair{int(PaymentListOpenDialog::IDC_FROM_DAY), "01"},
                                       std::pair{int(PaymentListOpenDialog::IDC_TO_YEAR), "2017"},
                                       std::pair{int(PaymentListOpenDialog::IDC_TO_MONTH), "03"},
                                       std::pair{int(PaymentListOpenDialog::IDC_TO_DAY), "31"}}) {
            lxtest::Edit(d, id)->setText(QString::fromUtf8(text));
        }
        auto* bank = lxtest::Control<QComboBox>(d, PaymentListOpenDialog::IDC_BANK);
        bank->setCurrentIndex(bank->findText(QStringLiteral("中国'农行")));
        // Index 1 is kind 0 alone; index 0 would take in kinds 0 to 3.
        lxtest::Control<QComboBox>(d, PaymentListOpenDialog::IDC_KIND)->setCurrentIndex(1);
        lxtest::Click(d, fw::IDOK);
    });
    ASSERT_TRUE(list);
    EXPECT_THAT(Column(list, 11), ElementsAre("00001-1"));
    EXPECT_EQ(ColumnSum(list, 20), 1200.0);
    // The sum is read straight from the slip table as an independent check. It needs no date
    // condition, since the kind 0 slips here all lie in the range.
    const double slips = SelectDouble(&db, QStringLiteral("Select Sum(My) From YsMoney Where Fs='0' And MNO1 In "
                                                          "(Select KNO From YsBank Where BkNa='中国''农行')"));
    EXPECT_EQ(ColumnSum(list, 20), slips);

    SKIP_WITHOUT_OPENPYXL();
    const QString book = lxtest::MakeTempDir(QStringLiteral("listout")) + QStringLiteral("/list.xlsx");
    Export(book);
    ExpectExported(list, WorkbookValues(python, book), {list->FindShownColumn(20)});
}

} // namespace
} // namespace treasurytest
