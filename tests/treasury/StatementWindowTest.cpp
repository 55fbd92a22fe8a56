// The revenue and expenditure statement (template 233): opened from the
// module's form list through dialog 934, its columns by edition and form,
// captions, group totals and the figures of the journal and the slips.
#include "budget/CZbDataType.h"
#include "treasury/CZysDataType.h"
#include "forms/CForthView.h"
#include "forms/FormNote.h"
#include "fiscal/DimItemListDialog.h"
#include "shell/YearEndTransfer.h"
#include "tests/common/Controls.h"
#include "tests/common/PdfReader.h"
#include "tests/common/PrintFixtures.h"
#include "tests/treasury/PaymentBooks.h"
#include "treasury/CZbRptDoc.h"
#include "treasury/CZbRptView.h"
#include "treasury/ReportOpenDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>

#include <gmock/gmock.h>

#include <memory>

namespace treasurytest {
namespace {

using ::testing::ElementsAre;

struct StatementAnswer {
    int month = 2;       // "03 月"
    int kind = 0;
    int index = 0;
    int level = 1;
    int amountUnit = 1;
    bool own = true;
    bool lower = false;
};

void Answer(QDialog& d, const StatementAnswer& a)
{
    lxtest::Control<QComboBox>(d, ReportOpenDialog::IDC_MONTH)->setCurrentIndex(a.month);
    lxtest::Control<QComboBox>(d, ReportOpenDialog::IDC_KIND)->setCurrentIndex(a.kind);
    lxtest::Control<QComboBox>(d, ReportOpenDialog::IDC_INDEX)->setCurrentIndex(a.index);
    lxtest::Control<QComboBox>(d, ReportOpenDialog::IDC_LEVEL)->setCurrentIndex(a.level);
    lxtest::Control<QComboBox>(d, ReportOpenDialog::IDC_AMOUNT_UNIT)->setCurrentIndex(a.amountUnit);
    lxtest::Control<QCheckBox>(d, ReportOpenDialog::IDC_OWN_DATA)->setChecked(a.own);
    lxtest::Control<QCheckBox>(d, ReportOpenDialog::IDC_LOWER_DATA)->setChecked(a.lower);
}

class StatementWindow : public PaymentBooks {
protected:
    void SetUp() override
    {
        PaymentBooks::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ExecAll({"INSERT INTO PRG(KNO,Na,UN,Path) VALUES('32','一般公共服务','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('01','税收收入','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('0101','增值税','','')"});
        // March: income of two units, expenditure of two units, a slip.
        Post(QStringLiteral("02"), QStringLiteral("0001"), QStringLiteral("401-1"), QStringLiteral("0101"),
             QStringLiteral("9101"), -1, 1000);
        Post(QStringLiteral("03"), QStringLiteral("0002"), QStringLiteral("401-1"), QStringLiteral("0101"),
             QStringLiteral("9102"), -1, 500);
        Post(QStringLiteral("03"), QStringLiteral("0003"), QStringLiteral("501"), QStringLiteral("3201"),
             QStringLiteral("9101"), 1, 300);
        Post(QStringLiteral("03"), QStringLiteral("0004"), QStringLiteral("501"), QStringLiteral("3202"),
             QStringLiteral("9102"), 1, 200);
    }
    void Post(const QString& month, const QString& voucher, const QString& account, const QString& item,
              const QString& unit, int f, double amount)
    {
        Exec(QStringLiteral("INSERT INTO PM(T,CER,RN,KNO,KNO0,KNO4,F,MY,NU,TT,JC,MK,bz) "
                            "VALUES(%1,%2,0,%3,%4,%5,%6,%7,0,%8,'0','4','0')")
                 .arg(SqlQuote(QStringLiteral("2017") + month + QStringLiteral("05")), SqlQuote(voucher),
                      SqlQuote(account), SqlQuote(item), SqlQuote(unit))
                 .arg(f)
                 .arg(amount)
                 .arg(SqlQuote(month)));
    }
    CZbRptDoc* OpenStatement(const StatementAnswer& a)
    {
        lxtest::UiScript ui;
        return qobject_cast<CZbRptDoc*>(OpenFromList(CZbRptDoc::kTemplate, ui, ReportOpenDialog::IDD, [a](QDialog& d) {
            Answer(d, a);
            lxtest::Click(d, fw::IDOK);
        }));
    }
    // "name|amounts..." of each row, the name trimmed.
    static QStringList Rows(const CZbRptDoc* doc)
    {
        QStringList rows;
        for (int r = 0; r < doc->GetRowCount(); ++r) {
            QStringList cells{Cell(doc, r, CZbRptDoc::kNameColumn).trimmed()};
            for (int c = 0; c < doc->m_nShown; ++c) {
                if (c != doc->FindShownColumn(CZbRptDoc::kNameColumn) && c != doc->FindShownColumn(40)) {
                    cells << QString(doc->m_rows[r][c]).remove(u',');
                }
            }
            rows << cells.join(u'|');
        }
        return rows;
    }
};

TEST_F(StatementWindow, TheDialogRefusesWhatIsMissingWithTheFocusOnItsListAndCancelOpensNothing)
{
    const struct {
        const char* message;
        std::function<void(QDialog&)> spoil;
        int focus;
    } cases[] = {
        {"未选择月份！", [](QDialog& d) { lxtest::Control<QComboBox>(d, ReportOpenDialog::IDC_MONTH)->setCurrentIndex(-1); },
         ReportOpenDialog::IDC_MONTH},
        {"未选择索引栏！", [](QDialog& d) { lxtest::Control<QComboBox>(d, ReportOpenDialog::IDC_INDEX)->setCurrentIndex(-1); },
         ReportOpenDialog::IDC_INDEX},
        {"未选择科目级次！", [](QDialog& d) { lxtest::Control<QComboBox>(d, ReportOpenDialog::IDC_LEVEL)->setCurrentIndex(-1); },
         ReportOpenDialog::IDC_LEVEL},
        {"未选择金额单位！",
         [](QDialog& d) { lxtest::Control<QComboBox>(d, ReportOpenDialog::IDC_AMOUNT_UNIT)->setCurrentIndex(-1); },
         ReportOpenDialog::IDC_AMOUNT_UNIT},
    };
    lxtest::UiScript ui;
    int checked = 0;
    CLxDoc* doc = OpenFromList(CZbRptDoc::kTemplate, ui, ReportOpenDialog::IDD, [&](QDialog& d) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.message);
            Answer(d, {});
            c.spoil(d);
            {
                lxtest::UiScript inner;
                inner.ExpectMessage(QString::fromUtf8(c.message), fw::IDOK);
                lxtest::Click(d, fw::IDOK);
            }
            EXPECT_EQ(fw::ControlId(d.focusWidget()), c.focus);
            ++checked;
        }
        // A department clears and disables the lower units' box; with
        // neither box the dialog checks its own data.
        auto* kind = lxtest::Control<QComboBox>(d, ReportOpenDialog::IDC_KIND);
        kind->setCurrentIndex(2);
        Q_EMIT kind->activated(2);
        auto* lower = lxtest::Control<QCheckBox>(d, ReportOpenDialog::IDC_LOWER_DATA);
        auto* own = lxtest::Control<QCheckBox>(d, ReportOpenDialog::IDC_OWN_DATA);
        lower->setChecked(true);
        own->setChecked(false);
        auto* department = lxtest::Control<QComboBox>(d, ReportOpenDialog::IDC_DEPARTMENT);
        department->setCurrentIndex(1);
        Q_EMIT department->activated(1);
        EXPECT_FALSE(lower->isChecked());
        EXPECT_FALSE(lower->isEnabled());
        EXPECT_TRUE(own->isChecked());
        lxtest::Click(d, fw::IDCANCEL);
    });
    EXPECT_EQ(checked, 4);
    EXPECT_EQ(doc, nullptr);
    EXPECT_EQ(frame->MDIGetActive(), nullptr);
}

TEST_F(StatementWindow, ColumnsFollowTheEditionAndTheFormNumber)
{
    const QStringList roles = CZbRptDoc::RoleAccounts(Config().Policies().roles, &db);
    EXPECT_THAT(roles, ElementsAre("401-1", "401-2", "501", "521", "301-1"));
    const struct {
        bool qkd;
        int form;
        int columns;
    } cases[] = {{true, 0, 12}, {true, 1, 15}, {true, 2, 15}, {true, 3, 11}, {true, 4, 19}, {true, 7, 12},
                 {false, 0, 14}, {false, 3, 14}};
    for (const auto& c : cases) {
        EXPECT_EQ(9 + CZbRptDoc::FormulaColumns(c.qkd, c.form, roles).size(), c.columns) << c.qkd << " " << c.form;
    }
    // Without a binding, role 1 formulates with its default account.
    EXPECT_EQ(CZbRptDoc::FormulaColumns(true, 1, roles).value(2),
              QStringLiteral("本年统\\筹收入/NUMBER/RIGHT/1/0/nd0(00-401-2,1)"));
    EXPECT_EQ(CZbRptDoc::FormulaColumns(false, 0, roles).value(0),
              QStringLiteral("预算数/NUMBER/RIGHT/1/0/y0125678(01,1)-y1(01\\\\\\\\\\92,1)"));
}

TEST_F(StatementWindow, IndexedByItemTheMonthShowsIncomeByItemWithTheGrandTotal)
{
    StatementAnswer a;
    a.kind = 1;          // 收入
    a.amountUnit = 0;    // 分
    CZbRptDoc* doc = OpenStatement(a);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->m_definition.sFna, QStringLiteral("预算外报表"));
    EXPECT_EQ(doc->m_captions[1], QStringLiteral("金额单位：分"));
    // Form 0 of the edition: 总收入, 统筹收入, 净收入, in fen; a zero sum
    // leaves its cell empty.
    EXPECT_THAT(Rows(doc), ElementsAre("税收收入|150000||150000", "增值税|150000||150000", "合    计|150000||150000"));
}

TEST_F(StatementWindow, IndexedByUnitEachUnitHasItsRowAndNoGroupRows)
{
    StatementAnswer a;
    a.kind = 1;
    a.index = 1;
    CZbRptDoc* doc = OpenStatement(a);
    ASSERT_TRUE(doc);
    // 本级 (91) sums the units below it.
    EXPECT_THAT(Rows(doc), ElementsAre("本级|1500||1500", "一单位|1000||1000", "二单位|500||500"));
}

TEST_F(StatementWindow, AFormulaNamingAnUnknownFetchShowsTheCalculatorsErrorAndTheOtherCellsAreComputed)
{
    StatementAnswer a;
    a.kind = 1;
    CZbRptDoc* doc = OpenStatement(a);
    ASSERT_TRUE(doc);
    // A user's column: the first formula column now reads an unknown name.
    for (FormColumn& column : doc->m_definition.m_columns) {
        if (column.sFormula.startsWith(QStringLiteral("总收入/"))) {
            column.sFormula = QStringLiteral("总收入/NUMBER/RIGHT/1/0/qq(00-401-1,1)");
        }
    }
    doc->RebuildColumnTables();
    doc->LoadRows();
    ASSERT_GE(doc->GetRowCount(), 1);
    const QStringList row = Rows(doc).first().split(u'|');
    ASSERT_EQ(row.size(), 4);
    EXPECT_EQ(row[0], QStringLiteral("税收收入"));
    bool number = false;
    row[1].toDouble(&number);
    EXPECT_FALSE(number) << row[1].toStdString();
    EXPECT_FALSE(row[1].isEmpty());
    EXPECT_EQ(row[3].toDouble(), 1500.0);
}

// The edition's income form reads this year's income accounts alone: last
// year's file is not opened, so a damaged one goes unmentioned; a user's
// column that shows figures on rows without data reads everything and keeps
// every row with data.
TEST_F(StatementWindow, ColumnsReadingOnlyThisYearsIncomeLeaveLastYearsFileAlone)
{
    db.Close();
    const QString previous = folder + QStringLiteral("2016.") + edition;
    QFile broken(previous);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("damaged");
    broken.close();
    ASSERT_TRUE(OpenDatabase(&db, path));
    StatementAnswer a;
    a.kind = 1;
    lxtest::UiScript ui;
    auto* doc = qobject_cast<CZbRptDoc*>(OpenFromList(CZbRptDoc::kTemplate, ui, ReportOpenDialog::IDD, [a](QDialog& d) {
        Answer(d, a);
        lxtest::Click(d, fw::IDOK);
    }));
    ASSERT_TRUE(doc);
    EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().value(0).toStdString();
    EXPECT_FALSE(doc->m_data.previousMissing);
    EXPECT_THAT(Rows(doc), ElementsAre("税收收入|1500||1500", "增值税|1500||1500", "合    计|1500||1500"));

    // All items: the expenditure items show with a column of ones.
    doc->m_itemKind = 0;
    doc->m_definition.m_columns.append(FormColumn(100, 1515, 0, 2, QStringLiteral("一/NUMBER/RIGHT/1/0/1+nd0(00-401-1)*0")));
    doc->RebuildColumnTables();
    {
        // Such a column reads everything, last year's file too.
        lxtest::UiScript again;
        again.ExpectMessage(fw::IDOK);
        doc->LoadRows();
    }
    QStringList names;
    for (int r = 0; r < doc->GetRowCount(); ++r) {
        names << Cell(doc, r, CZbRptDoc::kNameColumn).trimmed();
    }
    EXPECT_THAT(names, ::testing::IsSupersetOf({QStringLiteral("增值税"), QStringLiteral("行政运行"), QStringLiteral("专项业务")}));
}

// The treasury edition: budget, actual and last year's figures.
class TreasuryStatement : public StatementWindow {
protected:
    TreasuryStatement() { edition = QStringLiteral("tvd"); }
};

TEST_F(TreasuryStatement, ExpenditureByItemSetsThisYearAgainstTheBudgetAndLastYear)
{
    Exec(QStringLiteral("INSERT INTO YsZb(TT,DH,MK,LB,OP,KNO0,KNO4,JC,RN,MY) VALUES('01','00001','4','00','0','3201','9101','0',0,600)"));
    // Last year's file beside this one, as the year-end transfer leaves it.
    db.Close();
    const QString previous = folder + QStringLiteral("2016.tvd");
    ASSERT_TRUE(QFile::copy(path, previous));
    ASSERT_TRUE(OpenDatabase(&db, path));
    StatementAnswer a;
    a.kind = 2;          // 支出
    a.level = 1;
    CZbRptDoc* doc = OpenStatement(a);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->m_definition.sFna, QStringLiteral("总预算会计报表"));
    EXPECT_EQ(doc->m_definition.m_columns.size(), 14);
    // 预算数, 实际数, 上年同期, 占任务, 占同期; no fund or other-item totals
    // without rows of those groups.
    EXPECT_THAT(Rows(doc), ElementsAre("一般公共服务|600|500|500|83.3|100", "行政运行|600|300|300|50|100",
                                       "专项业务||200|200|0|100", "一般预算支出合计|600|500|500|83.3|100",
                                       "合    计|600|500|500|83.3|100"));
    app.CloseAllDocuments(true);
    Flush();

    // Last year's file damaged: said once, and its columns read 0.
    QFile broken(previous);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("damaged");
    broken.close();
    lxtest::UiScript ui;
    doc = qobject_cast<CZbRptDoc*>(OpenFromList(CZbRptDoc::kTemplate, ui, ReportOpenDialog::IDD, [a, &ui](QDialog& d) {
        Answer(d, a);
        ui.ExpectMessage(fw::IDOK);
        lxtest::Click(d, fw::IDOK);
    }));
    ASSERT_TRUE(doc);
    ASSERT_FALSE(ui.Messages().isEmpty());
    EXPECT_TRUE(ui.Messages().first().contains(previous)) << ui.Messages().first().toStdString();
    EXPECT_TRUE(doc->m_data.previousMissing);
}


// A unit's month-end in the extra-budgetary edition: the expenditure of two
// units in March against last year's file, with the user's columns for this
// year, the month, last year, the slips and the indicators.
class MonthEndStatement : public StatementWindow {
protected:
    void SetUp() override
    {
        StatementWindow::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // January and April bracket the month; an unreviewed voucher stays out.
        Post(QStringLiteral("01"), QStringLiteral("0005"), QStringLiteral("501"), QStringLiteral("3201"),
             QStringLiteral("9102"), 1, 50);
        Post(QStringLiteral("04"), QStringLiteral("0006"), QStringLiteral("501"), QStringLiteral("3201"),
             QStringLiteral("9101"), 1, 7000);
        Exec(QStringLiteral("INSERT INTO PM(T,CER,RN,KNO,KNO0,KNO4,F,MY,NU,TT,JC,MK,bz) "
                            "VALUES('20170320','0007',0,'501','3202','9101',1,900,0,'03','0','1','0')"));
        // Slips against the units' indicators: a direct payment and a quota.
        Slip(0, QStringLiteral("00001"), QStringLiteral("20170315"), {PayLine(QStringLiteral("9101"), 120)});
        Slip(8, QStringLiteral("00001"), QStringLiteral("20170316"),
             {PayLine(QStringLiteral("9102"), 80, QStringLiteral("0002"), QStringLiteral("额度"), QStringLiteral("3202"))});
        // An indicator row, which this edition does not read.
        Exec(QStringLiteral("INSERT INTO YsZb(TT,DH,MK,LB,OP,KNO0,KNO4,JC,RN,MY) "
                            "VALUES('01','00001','4','00','0','3201','9101','0',0,600)"));
        // Last year's file beside this one, made by the new-year routine.
        const NewYearFileResult last = CreateYearFile(app, folder, QStringLiteral("2016"), edition, {});
        ASSERT_EQ(last.status, NewYearFileResult::Created) << last.error.toStdString();
        CDaoDatabase previous;
        ASSERT_TRUE(OpenDatabase(&previous, last.path));
        for (const char* sql : {"INSERT INTO PM(T,CER,RN,KNO,KNO0,KNO4,F,MY,NU,TT,JC,MK,bz) "
                                "VALUES('20160310','0001',0,'501','3201','9101',1,250,0,'03','0','4','0')",
                                "INSERT INTO PM(T,CER,RN,KNO,KNO0,KNO4,F,MY,NU,TT,JC,MK,bz) "
                                "VALUES('20160210','0002',0,'501','3202','9102',1,100,0,'02','0','4','0')",
                                "INSERT INTO PM(T,CER,RN,KNO,KNO0,KNO4,F,MY,NU,TT,JC,MK,bz) "
                                "VALUES('20160410','0003',0,'501','3201','9101',1,999,0,'04','0','4','0')"}) {
            previous.Execute(QString::fromUtf8(sql));
        }
        previous.Close();
    }
    // The user's columns (with 类 and 款 shown), computed again.
    static void AddFigureColumns(CZbRptDoc* doc)
    {
        for (FormColumn& column : doc->m_definition.m_columns) {
            if (column.ColumnId() == 1 || column.ColumnId() == 2) {
                column.nType = 100 + column.ColumnId();
            }
        }
        for (const char* spec : {"本年支出/NUMBER/RIGHT/1/0/n0(00-501,1)", "本月支出/NUMBER/RIGHT/1/0/n0(00-501)",
                                 "上年同期/NUMBER/RIGHT/1/0/n0(10-501,1)", "直接支付/NUMBER/RIGHT/1/0/f(02-501,1)",
                                 "本月额度/NUMBER/RIGHT/1/0/f(03-501)", "指标/NUMBER/RIGHT/1/0/y(01,1)"}) {
            doc->m_definition.m_columns.append(FormColumn(100, 1515, 2, 2, QString::fromUtf8(spec)));
        }
        doc->RebuildColumnTables();
        // 刷新 computes the statement again.
        View(doc)->OnReload();
    }
    static CZbRptView* View(CZbRptDoc* doc) { return qobject_cast<CZbRptView*>(doc->Views().value(0)); }
    // "类|款|name|the six figures" of each row.
    static QStringList Figures(const CZbRptDoc* doc)
    {
        QStringList rows;
        for (int r = 0; r < doc->GetRowCount(); ++r) {
            QStringList cells{Cell(doc, r, 1), Cell(doc, r, 2), Cell(doc, r, CZbRptDoc::kNameColumn).trimmed()};
            for (int c = doc->m_nShown - 6; c < doc->m_nShown; ++c) {
                cells << QString(doc->m_rows[r][c]).remove(u',');
            }
            rows << cells.join(u'|');
        }
        return rows;
    }
    static double FooterTotal(CZbRptDoc* doc, int shownColumn)
    {
        QList<double> totals(doc->m_nShown, 0.0);
        for (int r = 0; r < doc->GetRowCount(); ++r) {
            View(doc)->AccumulateRowTotals(r, totals);
        }
        return totals.value(shownColumn);
    }
};

TEST_F(MonthEndStatement, EveryIndexEqualsTheBooksAndThePrintAndTheWorkbookReadBackEqualToTheGrid)
{
    StatementAnswer a;
    a.kind = 2;          // 支出
    a.level = 1;         // 款
    // 本年支出, 本月支出, 上年同期, 直接支付, 本月额度, 指标 by hand:
    // this year 300 + 200 in March, 50 in January; last year 250 + 100 up
    // to March; slips 120 direct and 80 quota; no indicator in this edition.
    const struct {
        int index;
        QStringList rows;
        int footRows;
    } cases[] = {
        // The edition totals once; "32" is no code of the group's levels,
        // so only its sub-items fill the 类 column.
        {0,
         {"||一般公共服务|550|500|350|120|80|", "201||行政运行|350|300|250|120||", "202||专项业务|200|200|100||80|",
          "||合    计|550|500|350|120|80|"},
         0},
        {1, {"||本级|550|500|350|120|80|", "||一单位|300|300|250|120||", "||二单位|250|200|100||80|"}, 1},
        {2,
         {"||一般公共服务|550|500|350|120|80|", "201||行政运行|350|300|250|120||", "||本级|350|300|250|120||",
          "||一单位|300|300|250|120||", "||二单位|50|||||", "202||专项业务|200|200|100||80|",
          "||本级|200|200|100||80|", "||二单位|200|200|100||80|"},
         1},
        {3,
         {"||本级|550|500|350|120|80|", "||一单位|300|300|250|120||", "||一般公共服务|300|300|250|120||",
          "201||行政运行|300|300|250|120||", "||二单位|250|200|100||80|", "||一般公共服务|250|200|100||80|",
          "201||行政运行|50|||||", "202||专项业务|200|200|100||80|"},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        a.index = c.index;
        CZbRptDoc* doc = OpenStatement(a);
        ASSERT_TRUE(doc);
        AddFigureColumns(doc);
        EXPECT_THAT(Figures(doc), ::testing::ElementsAreArray(c.rows));
        // One 合计 under the grid only when not indexed by item alone; it
        // counts each amount once.
        EXPECT_EQ(View(doc)->nFormFootRows, c.footRows);
        if (c.footRows == 1) {
            EXPECT_EQ(FooterTotal(doc, doc->m_nShown - 6), 550.0);
            EXPECT_EQ(FooterTotal(doc, doc->m_nShown - 4), 350.0);
        }
        app.CloseAllDocuments(true);
        Flush();
    }
    // The item statement printed to PDF and saved as a workbook, both
    // through the 文件 menu, read back equal to the grid.
    a.index = 0;
    CZbRptDoc* doc = OpenStatement(a);
    ASSERT_TRUE(doc);
    AddFigureColumns(doc);
    const QString dir = lxtest::MakeTempDir(QStringLiteral("statementout"));
    const QString pdf = dir + QStringLiteral("/statement.pdf");
    {
        lxtest::UiScript ui;
        lxtest::PdfPrintHost host(pdf);
        lxtest::ExpectPrintDialog(ui, {});
        ASSERT_TRUE(ChooseMenu({QStringLiteral("文件(&F)"), QStringLiteral("打印(&P)...")}));
    }
    const QString page = lxtest::PdfText(pdf, 1).simplified().remove(u' ');
    EXPECT_TRUE(page.contains(QStringLiteral("预算外报表"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("金额单位：元"))) << page.toStdString();
    for (int r = 0; r < doc->GetRowCount(); ++r) {
        for (int c = 0; c < doc->m_nShown; ++c) {
            const QString cell = QString(doc->m_rows[r][c]).remove(u' ');
            EXPECT_TRUE(cell.isEmpty() || page.contains(cell)) << r << "/" << c << " " << cell.toStdString();
        }
    }

    SKIP_WITHOUT_OPENPYXL();
    const QString book = dir + QStringLiteral("/statement.xlsx");
    SaveAsThroughMenu(book);
    const QStringList values = WorkbookTexts(python, book);
    for (int r = 0; r < doc->GetRowCount(); ++r) {
        for (int c = 0; c < doc->m_nShown; ++c) {
            QString cell = doc->m_rows[r][c];
            if (cell.trimmed().isEmpty()) {
                continue;
            }
            const bool number = c >= doc->m_nShown - 9;
            if (number) {
                cell = QString::number(cell.remove(u',').toDouble(), 'f', 2);
            }
            EXPECT_TRUE(values.contains(cell) || values.contains(cell.trimmed()))
                << r << "/" << c << " " << cell.toStdString();
        }
    }
}

TEST_F(MonthEndStatement, ThePickersOfTheDialogPutThePickedUnitIntoItsBox)
{
    lxtest::UiScript ui;
    QString picked;
    bool focused = false;
    CLxDoc* doc = OpenFromList(CZbRptDoc::kTemplate, ui, ReportOpenDialog::IDD, [&](QDialog& d) {
        StatementAnswer a;
        a.kind = 2;
        a.index = 1;
        Answer(d, a);
        {
            lxtest::UiScript inner;
            inner.ExpectDialog(DimItemListDialog::IDD, [](QDialog& list) {
                auto& items = static_cast<DimItemListDialog&>(list);
                EXPECT_EQ(items.Group(), 9);
                auto* rows = lxtest::Control<CLxListCtrl>(list, DimItemListDialog::IDC_LIST);
                ASSERT_TRUE(rows);
                // It opens beside the unit typed; the other unit, then 确定.
                EXPECT_EQ(items.CurrentLevel(), QStringLiteral("1"));
                for (int row = 0; row < rows->GetItemCount(); ++row) {
                    rows->SetItemSelected(row, false);
                }
                ASSERT_GE(rows->SelectItemByText(QStringLiteral("102"), false), 0);
                lxtest::Click(list, fw::IDOK);
            });
            lxtest::Control<QLineEdit>(d, ReportOpenDialog::IDC_UNIT)->setText(QStringLiteral("101"));
            lxtest::Click(d, ReportOpenDialog::IDC_UNIT_PICK);
        }
        auto* unit = lxtest::Control<QLineEdit>(d, ReportOpenDialog::IDC_UNIT);
        picked = unit->text();
        focused = d.focusWidget() == unit;
        lxtest::Click(d, fw::IDOK);
    });
    EXPECT_EQ(picked, QStringLiteral("102"));
    EXPECT_TRUE(focused);
    auto* statement = qobject_cast<CZbRptDoc*>(doc);
    ASSERT_TRUE(statement);
    EXPECT_EQ(statement->m_unit, QStringLiteral("102"));
    EXPECT_EQ(statement->m_captions[0], QStringLiteral("编表单位：二单位"));
}


TEST_F(TreasuryStatement, TheSubjectPickerPutsThePickedItemIntoItsBoxAndTheStatementKeepsToIt)
{
    lxtest::UiScript ui;
    QString picked;
    CLxDoc* doc = OpenFromList(CZbRptDoc::kTemplate, ui, ReportOpenDialog::IDD, [&](QDialog& d) {
        StatementAnswer a;
        a.kind = 7;      // 一般预算支出: the subject box and its picker open
        Answer(d, a);
        auto* kind = lxtest::Control<QComboBox>(d, ReportOpenDialog::IDC_KIND);
        Q_EMIT kind->activated(7);
        {
            lxtest::UiScript inner;
            inner.ExpectDialog(DimItemListDialog::IDD, [](QDialog& list) {
                EXPECT_EQ(static_cast<DimItemListDialog&>(list).Group(), 3);
                auto* rows = lxtest::Control<CLxListCtrl>(list, DimItemListDialog::IDC_LIST);
                ASSERT_TRUE(rows);
                for (int row = 0; row < rows->GetItemCount(); ++row) {
                    rows->SetItemSelected(row, false);
                }
                ASSERT_GE(rows->SelectItemByText(QStringLiteral("202"), false), 0);
                lxtest::Click(list, fw::IDOK);
            });
            lxtest::Control<QLineEdit>(d, ReportOpenDialog::IDC_SUBJECT)->setText(QStringLiteral("201"));
            lxtest::Click(d, ReportOpenDialog::IDC_SUBJECT_PICK);
        }
        picked = lxtest::Control<QLineEdit>(d, ReportOpenDialog::IDC_SUBJECT)->text();
        lxtest::Click(d, fw::IDOK);
    });
    EXPECT_EQ(picked, QStringLiteral("202"));
    auto* statement = qobject_cast<CZbRptDoc*>(doc);
    ASSERT_TRUE(statement);
    EXPECT_EQ(statement->m_subject, QStringLiteral("202"));
    // Only the picked item and its group's total (a kind of one group has no
    // grand total); without last year's file a share of it reads 0.
    EXPECT_THAT(Rows(statement), ElementsAre("专项业务||200||0|0", "一般预算支出合计||200||0|0"));
}


TEST_F(StatementWindow, TheBudgetModulesIndicatorTableOpensTheStatementsClasses)
{
    // The treasury module gives them to template 234 as the application
    // object hands them to the budget module.
    const CZbDataType budget(Config(), LedgerItems(), {CZysDataType::IndicatorTableClasses()});
    const std::unique_ptr<CLxDoc> doc(budget.MakeTemplateDocument(CZbRptDoc::kBudgetTemplate));
    EXPECT_TRUE(qobject_cast<CZbRptDoc*>(doc.get()));
    const std::unique_ptr<fw::View> view(budget.MakeTemplateView(CZbRptDoc::kBudgetTemplate));
    EXPECT_TRUE(qobject_cast<CZbRptView*>(view.get()));
    // A template whose document is not built still opens nothing.
    EXPECT_EQ(budget.MakeTemplateDocument(220), nullptr);
    EXPECT_EQ(budget.MakeTemplateView(220), nullptr);
}

} // namespace
} // namespace treasurytest
