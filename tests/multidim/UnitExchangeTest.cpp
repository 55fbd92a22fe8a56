// Unit data exchange files: a lower unit exports its reviewed item totals,
// the unit above loads them under the unit's item after checking the file,
// its codes and the unit; crafted files change nothing.
#include "core/Condition.h"
#include "core/ParamRec.h"
#include "core/RecordTable.h"
#include "core/SortOrder.h"
#include "ledger/LedgerSchema.h"
#include "multidim/CCkDataFileDlg.h"
#include "tests/common/Controls.h"
#include "tests/common/NarrowedTables.h"
#include "tests/multidim/MultidimFixture.h"
#include "tests/multidim/UnitExchangeShown.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QLineEdit>

#include <gmock/gmock.h>

#include <functional>
#include <utility>

namespace {

using multidimtest::MultidimYear;
using ::testing::ElementsAre;

// Two year files stand side by side: db, the summary unit's year from the base fixture, and lower,
// the year of its unit 东城. Tests export from lower to exchangePath, often alter that file, and
// load it into db under unit code 01. The load finds item 901 for that code and puts it in the
// rows' fifth item column. Most tests then compare Loaded() before and after, so a refused file
// shows up as an unchanged list.
class Exchange : public MultidimYear {
protected:
    void SetUp() override
    {
        // The base fixture comes first, since db, app and root are used by every step below. A
        // fatal assertion in SetUp keeps the test body from running, so no test starts without an
        // open lower year.
        MultidimYear::SetUp();
        // The summary unit: the same chart, items, and its lower unit 901.
        Chart(&db);
        // 9 is the class that account 501 uses for units, so unit code 01 stands for item 901 and
        // 02 for 902. There is no 909, which the load checks rely on for an unknown unit.
        AddItem(QStringLiteral("901"), QStringLiteral("东城"));
        AddItem(QStringLiteral("902"), QStringLiteral("西城"));
        // The lower unit's own year file.
        const QString lowerFolder = root + QStringLiteral("/东城/");
        QDir().mkpath(lowerFolder);
        const NewYearFileResult made = CreateYearFile(app, lowerFolder, QStringLiteral("2017"), QStringLiteral("qkd"), {});
        ASSERT_EQ(made.status, NewYearFileResult::Created);
        ASSERT_TRUE(OpenDatabase(&lower, made.path));
        Chart(&lower);
        // The arguments run month, voucher number, account, items, direction, amount, review mark
        // and loaded mark. Review mark 4 passes the export and 0 blocks it; loaded mark 0 is a row
        // of the unit's own. This one has no voucher number, and that blank survives export and
        // load.
        AddPmRow(QStringLiteral("01"), QString(), QStringLiteral("501"), {"10101", "201"}, 1, 40, QStringLiteral("4"),
                 QStringLiteral("0"), &lower);
        // Together with the next row this makes one exported total for month 02 and item 10101: 10
        // + 5 = 15.
        AddPmRow(QStringLiteral("02"), QStringLiteral("0001"), QStringLiteral("501"), {"10101", "201"}, 1, 10,
                 QStringLiteral("4"), QStringLiteral("0"), &lower);
        AddPmRow(QStringLiteral("02"), QStringLiteral("0002"), QStringLiteral("501"), {"10101", "201"}, 1, 5,
                 QStringLiteral("4"), QStringLiteral("0"), &lower);
        AddPmRow(QStringLiteral("02"), QStringLiteral("0003"), QStringLiteral("501"), {"10102", "201"}, 1, 3,
                 QStringLiteral("4"), QStringLiteral("0"), &lower);
        AddPmRow(QStringLiteral("02"), QStringLiteral("0004"), QStringLiteral("501"), {"10102", "201"}, -1, 3,
                 QStringLiteral("4"), QStringLiteral("0"), &lower);
        // Month 04 lies beyond the month 03 that the tests export. Being unreviewed as well, the
        // row proves two things: later vouchers do not block an export, and their amounts stay
        // out, since 99 more would spoil the sum of 55.
        AddPmRow(QStringLiteral("04"), QStringLiteral("0001"), QStringLiteral("501"), {"10101", "201"}, 1, 99,
                 QStringLiteral("0"), QStringLiteral("0"), &lower);
        exchangePath = root + QStringLiteral("/东城_03.ckbb");
    }
    // Both year files get this same chart, because the load refuses accounts and items that the
    // summary does not define as leaves. Only the summary has the unit items 901 and 902 besides.
    void Chart(CDaoDatabase* in)
    {
        // The five entries are the item classes of the five item columns: class 1 in KNO0, class 2
        // in KNO1, none in the next two, and the unit's class 9 in KNO4. The lower unit's rows
        // leave KNO4 empty, and the load fills it.
        AddDimAccount(QStringLiteral("501"), QStringLiteral("项目支出"), {"1", "2", "", "", "9"}, in);
        AddItem(QStringLiteral("101"), QStringLiteral("道路"), in);
        AddItem(QStringLiteral("10101"), QStringLiteral("东路"), in);
        AddItem(QStringLiteral("10102"), QStringLiteral("西路"), in);
        AddItem(QStringLiteral("201"), QStringLiteral("办公室"), in);
    }
    // Only for exports meant to succeed, as the success message is scripted here. A test of a
    // refusal calls ExportUnitDataShown itself. The two flags take the unit's own rows and leave
    // out rows it loaded from others.
    bool Export(const QString& month = QStringLiteral("03"))
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("已成功地卸出数据！"), fw::IDOK);
        return multidimtest::ExportUnitDataShown(*app.ledger, exchangePath, month, true, false, &lower);
    }
    // Reads the summary's year, and there just the rows marked JC='1', so its own vouchers never
    // enter a comparison. Each row becomes one string with the signed amount F*MY; an empty
    // voucher number shows as two spaces in a row, as in "01  10101 901 40 ...". The sort makes
    // two lists comparable as they are.
    QStringList Loaded()
    {
        return Texts(QStringLiteral("Select Rtrim(TT)+' '+Rtrim(Cer)+' '+Rtrim(KNO0)+' '+Rtrim(KNO4)+' '+CStr(F*MY)+' '+"
                                    "Rtrim(Mk)+' '+Rtrim(T)+' '+Rtrim(Mry) From PM Where JC='1' Order By TT,Cer,KNO0,F"));
    }

    // An earlier load of the unit that a refused file must leave in place;
    // the loaded rows with it.
    QStringList EarlierLoad()
    {
        // The row carries unit item 901 and loaded mark 1, so it counts as loaded data of unit 01.
        // Its amount of 7 occurs in no exported total, which makes it easy to tell from rows a
        // load brought in.
        AddPmRow(QStringLiteral("01"), QStringLiteral("0000"), QStringLiteral("501"), {"10101", "201", "", "", "901"}, 1,
                 7, QStringLiteral("4"), QStringLiteral("1"));
        return Loaded();
    }
    // The file at exchangePath made anew from the original, the statements
    // run on it.
    void Craft(const QString& original, const std::function<void(CDaoDatabase&)>& change)
    {
        // QFile::copy does not overwrite, so the file of the previous round has to go first.
        // Starting from the original each time keeps one alteration from adding to the next.
        QFile::remove(exchangePath);
        // A fatal assertion in a helper leaves only the helper. The test would go on after it,
        // though with the failure recorded.
        ASSERT_TRUE(QFile::copy(original, exchangePath));
        // The database object is local, so it is gone before the caller loads the same path.
        CDaoDatabase file;
        ASSERT_TRUE(OpenDatabase(&file, exchangePath));
        change(file);
    }
    // Runs the statements in the order given, for alterations that need more than one, such as
    // changing a column's type before storing text in it.
    void Craft(const QString& original, const QStringList& statements)
    {
        Craft(original, [&](CDaoDatabase& file) {
            for (const QString& statement : statements) {
                file.Execute(statement);
            }
        });
    }
    // "CS/CSN" or the value of each header row the condition selects, by number.
    static QStringList HeaderRows(CDaoDatabase* file, const Condition& where, bool values)
    {
        QStringList out;
        // Sorted by CSN, so that the tests can name the expected rows in a fixed order. An empty
        // condition selects the whole header.
        for (const ParamRec& row : ParamRec::Table().Select(file, where, SortOrder::By(QStringLiteral("CSN")))) {
            out << (values ? row.CsVal : QString::number(row.Cs) + QLatin1Char('/') + QString::number(row.CsN));
        }
        return out;
    }

    // The lower unit's year file, open for the whole test, so a test can add vouchers to it before
    // it exports.
    CDaoDatabase lower;
    // Lies in root, outside the lower unit's folder. SetUp only names the file; it exists once an
    // export has succeeded.
    QString exchangePath;
};

// The unit's name is the user's text: whatever would make a path of it
// becomes "_", so the proposed file stays in the folder it is proposed in.
TEST(ExchangeFileNames, AProposedNameKeepsNoPathOfTheUnitsName)
{
    struct Case {
        const char* unit;
        const char* file;
    };
    // Only the characters that could form a path or are barred from file names are replaced, one
    // "_" for each. In "../上级" the dots stay and the slash goes. In the last case the star becomes
    // "_" and is followed by the separator before the month, hence the two underscores in
    // "a_b_c__06.ckbb".
    const Case cases[] = {{"A", "A_06.ckbb"},
                          {"教育局/财务科", "教育局_财务科_06.ckbb"},
                          {"../上级", ".._上级_06.ckbb"},
                          {"a\\b:c*", "a_b_c__06.ckbb"}};
    for (const Case& c : cases) {
        EXPECT_EQ(ExchangeFileDefaultName(QString::fromUtf8(c.unit), QStringLiteral("06"), QStringLiteral("ckbb")),
                  QString::fromUtf8(c.file))
            << c.unit;
    }
}

// Six vouchers go in and four totals come out: month 01 item 10101 with 40, month 02 item 10101
// with 15, and month 02 item 10102 once with 3 and once with -3. Month 04 is left out.
TEST_F(Exchange, TheExportedFileHoldsTheHeaderAndTheTotals)
{
    app.GetOperEnv().SetIdentCode(QStringLiteral("3201"));
    EXPECT_EQ(ExchangeFileDefaultName(QStringLiteral("A"), QStringLiteral("06"), QStringLiteral("ckbb")),
              QStringLiteral("A_06.ckbb"));
    ASSERT_TRUE(Export());
    CDaoDatabase file;
    ASSERT_TRUE(OpenDatabaseReadOnly(&file, exchangePath));
    EXPECT_THAT(HeaderRows(&file, {}, false),
                ElementsAre("9152/0", "9152/1", "9152/2", "9152/3", "9152/4", "9152/5", "9152/6", "9152/7"));
    // Number 3 of the header holds the month the export was asked for. The crafted-month test
    // later alters this same entry.
    EXPECT_THAT(HeaderRows(&file,
                           Condition::AnyOf({Condition::Equals(QStringLiteral("CSN"), 3),
                                             Condition::Equals(QStringLiteral("CSN"), 6),
                                             Condition::Equals(QStringLiteral("CSN"), 7)}),
                           true),
                ElementsAre("03", "1", "0"));
    EXPECT_EQ(SelectLong(&file, QStringLiteral("Select Count(*) From PRG")), 0);
    // The 10102 movements of 02 net to nothing but are two directions.
    EXPECT_THAT(Texts(QStringLiteral("Select CStr(RN)+' '+Rtrim(JC)+' '+Rtrim(TT)+' '+Rtrim(Cer)+' '+Rtrim(KNO0)+' '+"
                                     "CStr(F*MY)+' '+CStr(NU)+' '+Rtrim(MK) From PM Order By RN"),
                      1, &file)
                    .size(),
                4);
    // Counts the rows that break a rule, so zero means that every total is marked as loaded and
    // reviewed, has NU 0, and carries either no voucher number or 0000. The single voucher numbers
    // of the lower unit do not leave it.
    EXPECT_EQ(SelectLong(&file, QStringLiteral("Select Count(*) From PM Where JC<>'1' Or NU<>0 Or MK<>'4' Or "
                                               "(Cer<>'' And Cer<>'0000')")),
              0);
    // 40 from month 01 plus 15 from month 02.
    EXPECT_DOUBLE_EQ(SelectDouble(&file, QStringLiteral("Select Sum(F*MY) From PM Where KNO0='10101'")), 55);
}

TEST_F(Exchange, AnExportWithUnreviewedVouchersUpToTheMonthIsRefused)
{
    // One unreviewed voucher in month 02 is enough to stop an export up to month 03, although the
    // unit's other rows up to that month are reviewed.
    AddPmRow(QStringLiteral("02"), QStringLiteral("0009"), QStringLiteral("501"), {"10101", "201"}, 1, 1,
             QStringLiteral("0"), QStringLiteral("0"), &lower);
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("本月以前还有未复核的会计凭证，不能报出数据！"), fw::IDOK);
    EXPECT_FALSE(multidimtest::ExportUnitDataShown(*app.ledger, exchangePath, QStringLiteral("03"), true, false, &lower));
    // A refusal must come before anything is written, or a half-made file could be passed on to
    // the unit above.
    EXPECT_FALSE(QFile::exists(exchangePath));
}

TEST_F(Exchange, ALoadReplacesTheUnitsRowsAndAsksBeforeOverwriting)
{
    // A movement in the export month itself adds a fifth total to the four that the fixture's rows
    // give.
    AddPmRow(QStringLiteral("03"), QStringLiteral("0001"), QStringLiteral("501"), {"10102", "201"}, 1, 6,
             QStringLiteral("4"), QStringLiteral("0"), &lower);
    ASSERT_TRUE(Export());
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("已成功地载入数据！"), fw::IDOK);
        ASSERT_TRUE(multidimtest::LoadUnitDataShown(*app.ledger, exchangePath, QStringLiteral("01"), &db));
    }
    const QStringList loaded = Loaded();
    EXPECT_EQ(loaded.size(), 5);
    // Text put together by the load: the unit's item 901 in KNO4, the first day of the row's month
    // as its date, and a note made of the unit's name and the month.
    EXPECT_THAT(loaded[0].toStdString(), ::testing::StartsWith("01  10101 901 40 4 20170101 东城01月报表数据"));
    {
        // Answering no makes the load return false, and no second message follows.
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("已有该单位的此时段内的数据。\n\t要覆盖它吗？"), fw::IDNO);
        EXPECT_FALSE(multidimtest::LoadUnitDataShown(*app.ledger, exchangePath, QStringLiteral("01"), &db));
    }
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("已有该单位的此时段内的数据。\n\t要覆盖它吗？"), fw::IDYES);
        ui.ExpectMessage(QStringLiteral("已成功地载入数据！"), fw::IDOK);
        ASSERT_TRUE(multidimtest::LoadUnitDataShown(*app.ledger, exchangePath, QStringLiteral("01"), &db));
    }
    // After a yes the list equals the first load's. Rows added to the old ones instead of
    // replacing them would give ten.
    EXPECT_EQ(Loaded(), loaded);
}

// Each case fails one check and expects that check's own message, so a load that tested things in
// another way or merged its messages would show here.
TEST_F(Exchange, LoadChecksComeInOrderAndChangeNothing)
{
    ASSERT_TRUE(Export());
    const QString notADatabase = root + QStringLiteral("/x.ckbb");
    {
        // The inner scope closes the file, which flushes the text to disk before the load tries to
        // open it.
        QFile f(notADatabase);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a data file");
    }
    const QString noHeader = root + QStringLiteral("/noheader.ckbb");
    const QString noJournal = root + QStringLiteral("/nojournal.ckbb");
    {
        CDaoDatabase f;
        ASSERT_TRUE(CreateDatabase(&f, noHeader));
        // A journal table without any header table must be refused as no valid data file; its
        // missing columns are not what the message is about.
        lxtest::narrowed::OnlyColumns(LedgerTable::ItemJournal(), "KNO").Create(&f);
        CDaoDatabase g;
        ASSERT_TRUE(CreateDatabase(&g, noJournal));
        // The reverse case: the header table is there, though empty, and the journal is missing,
        // which gives the message about missing tables.
        ParamRec::CreateTable(&g);
    }
    const struct {
        QString path;
        QString unit;
        const char* message;
    } cases[] = {
        {notADatabase, QStringLiteral("01"), "打开数据文件失败！"},
        {root + QStringLiteral("/missing.ckbb"), QStringLiteral("01"), "打开数据文件失败！"},
        {noHeader, QStringLiteral("01"), "不是有效的数据文件！"},
        {noJournal, QStringLiteral("01"), "无数据库表或数据库表不全！"},
        {exchangePath, QStringLiteral("09"), "未录入有效的单位码！"},
        {exchangePath, QStringLiteral("0'1"), "未录入有效的单位码！"},
    };
    for (const auto& c : cases) {
        lxtest::UiScript ui;
        ui.ExpectMessage(QString::fromUtf8(c.message), fw::IDOK);
        EXPECT_FALSE(multidimtest::LoadUnitDataShown(*app.ledger, c.path, c.unit, &db)) << c.message;
    }
    // Codes the summary does not define, or not as leaves.
    AddItem(QStringLiteral("1010101"), QStringLiteral("东路一段"));
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("待载入数据中下列代码为：\n1-0101\t\n的多维子目在本账套中未被定义或非最低级！"), fw::IDOK);
    EXPECT_FALSE(multidimtest::LoadUnitDataShown(*app.ledger, exchangePath, QStringLiteral("01"), &db));
    // Covers the whole test: neither the loop's loads nor the last one left a row behind.
    EXPECT_TRUE(Loaded().isEmpty());
}

TEST_F(Exchange, CraftedValuesAreRefusedWholeAndNeverReachStatements)
{
    ASSERT_TRUE(Export());
    const QStringList before = EarlierLoad();
    const QString original = exchangePath + QStringLiteral(".orig");
    ASSERT_TRUE(QFile::copy(exchangePath, original));
    // The header's month (number 3) crafted, or a journal row's column.
    const auto month = [](const QString& value) {
        // The value is captured by copy, since the returned function runs in the loop below, long
        // after the argument it was made from is gone.
        return [value](CDaoDatabase& file) {
            ParamRec::Table().Set(&file, {{QStringLiteral("CSVAL"), value}}, Condition::Equals(QStringLiteral("CSN"), 3));
        };
    };
    const auto statement = [](const QString& sql) { return [sql](CDaoDatabase& file) { file.Execute(sql); }; };
    // The doubled quotes are SQL escapes, so the stored values hold a single one: 0';x as a
    // voucher number and 2'01 as an item code. Pasted unescaped into a statement, such a value
    // would end its string early. Month 13 is tried both in the header and in a row, as each is
    // read separately.
    const QList<std::pair<QString, std::function<void(CDaoDatabase&)>>> crafts = {
        {QStringLiteral("month 0'3"), month(QStringLiteral("0'3"))},
        {QStringLiteral("month 13"), month(QStringLiteral("13"))},
        {QStringLiteral("Update PM Set TT='13' Where RN=1"), statement(QStringLiteral("Update PM Set TT='13' Where RN=1"))},
        {QStringLiteral("Update PM Set Cer='0'';x' Where RN=1"),
         statement(QStringLiteral("Update PM Set Cer='0'';x' Where RN=1"))},
        {QStringLiteral("Update PM Set KNO1='2''01' Where RN=1"),
         statement(QStringLiteral("Update PM Set KNO1='2''01' Where RN=1"))},
    };
    for (const auto& [craft, change] : crafts) {
        Craft(original, change);
        lxtest::UiScript ui;
        // Just one message is scripted and its wording is left open; what counts is the refusal
        // and the unchanged rows.
        ui.ExpectMessage(fw::IDOK);
        EXPECT_FALSE(multidimtest::LoadUnitDataShown(*app.ledger, exchangePath, QStringLiteral("01"), &db)) << craft.toStdString();
        EXPECT_EQ(Loaded(), before) << craft.toStdString();
    }
}

} // namespace

namespace {

TEST_F(Exchange, TheDialogExportsAndLoadsAndRemembersItsFolder)
{
    // The dialog remembers its folder in the settings database, so that has to be open before the
    // pointer to it is handed over.
    ASSERT_TRUE(app.OpenSettingsDatabase());
    AddPmRow(QStringLiteral("03"), QStringLiteral("0001"), QStringLiteral("501"), {"10102", "201"}, 1, 6,
             QStringLiteral("4"), QStringLiteral("0"), &lower);
    // Identity code and unit name are set before the export, and the load half of the test expects
    // to see the same two in its dialog.
    app.GetOperEnv().SetIdentCode(QStringLiteral("01"));
    app.GetOperEnv().SetUnitName(QStringLiteral("东城"));
    const QString name = ExchangeFileDefaultName(QStringLiteral("东城"), QStringLiteral("03"), QStringLiteral("ckbb"));
    {
        lxtest::UiScript ui;
        // The function runs inside DoModal below, so what it captures by reference is still alive.
        ui.ExpectDialog(CCkDataFileDlg::IDD, [&](QDialog& d) {
            auto& dialog = static_cast<CCkDataFileDlg&>(d);
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("报出多维子目数据"));
            EXPECT_EQ(lxtest::Button(dialog, fw::IDOK)->text(), QStringLiteral("&O.导出"));
            lxtest::Edit(dialog, CCkDataFileDlg::IDC_FILE)->setText(root + QLatin1Char('/') + name);
            // The list counts from zero, so index 2 is month 03, which the load dialog reports
            // later on.
            dialog.findChild<QComboBox*>()->setCurrentIndex(2);
            lxtest::Click(dialog, fw::IDOK);
        });
        ui.ExpectMessage(QStringLiteral("已成功地卸出数据！"), fw::IDOK);
        CCkDataFileDlg dialog(CCkDataFileDlg::kExport, name, &lower, app.GetSettingsDatabase(), *app.ledger);
        EXPECT_EQ(dialog.DoModal(), fw::IDOK);
    }
    EXPECT_TRUE(QFile::exists(root + QLatin1Char('/') + name));
    // Only the folder is kept, without the file name.
    EXPECT_EQ(ParamRec(app.GetSettingsDatabase()).GetValue(CCkDataFileDlg::kSettingsCode, 0), root);
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(CCkDataFileDlg::IDD, [&](QDialog& d) {
            auto& dialog = static_cast<CCkDataFileDlg&>(d);
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("载入多维子目数据"));
            EXPECT_EQ(lxtest::Button(dialog, fw::IDOK)->text(), QStringLiteral("&O.载入"));
            // Unit code, unit name and month are never typed in this half. The checks below show
            // that naming the file is enough to fill them.
            dialog.OnFileNameChange(root + QLatin1Char('/') + name);
            lxtest::Edit(dialog, CCkDataFileDlg::IDC_FILE)->setText(root + QLatin1Char('/') + name);
            EXPECT_EQ(lxtest::Edit(dialog, CCkDataFileDlg::IDC_UNIT_CODE)->text(), QStringLiteral("01"));
            EXPECT_EQ(lxtest::Edit(dialog, CCkDataFileDlg::IDC_LOAD_UNIT_NAME)->text(), QStringLiteral("东城"));
            EXPECT_EQ(lxtest::Edit(dialog, CCkDataFileDlg::IDC_UNIT_NAME)->text(), QStringLiteral("东城"));
            EXPECT_EQ(dialog.Month(), QStringLiteral("03"));
            lxtest::Click(dialog, fw::IDOK);
            // A load keeps the dialog open for the next file.
            lxtest::Click(dialog, fw::IDCANCEL);
        });
        ui.ExpectMessage(QStringLiteral("已成功地载入数据！"), fw::IDOK);
        CCkDataFileDlg dialog(CCkDataFileDlg::kLoad, QString(), &db, app.GetSettingsDatabase(), *app.ledger);
        EXPECT_EQ(dialog.DoModal(), fw::IDCANCEL);
    }
    EXPECT_EQ(Loaded().size(), 5);
}

TEST_F(Exchange, TheExchangeHandsWhatItFindsToTheCallerAndShowsNothing)
{
    // Nothing is scripted, and the script lives through the whole test, so the last check can show
    // that no message box came up in any of these calls.
    lxtest::UiScript ui;
    AddPmRow(QStringLiteral("03"), QStringLiteral("0001"), QStringLiteral("501"), {"10102", "201"}, 1, 6,
             QStringLiteral("4"), QStringLiteral("0"), &lower);
    AddPmRow(QStringLiteral("02"), QStringLiteral("0009"), QStringLiteral("501"), {"10101", "201"}, 1, 1,
             QStringLiteral("0"), QStringLiteral("0"), &lower);
    QList<UserMessage> told;
    EXPECT_FALSE(ExportUnitData(*app.ledger, exchangePath, QStringLiteral("03"), true, false, &lower, &told));
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0].text, QStringLiteral("本月以前还有未复核的会计凭证，不能报出数据！"));
    EXPECT_EQ(told[0].style, unsigned(fw::MB_ICONERROR));
    // Marks the stray voucher as reviewed, after which the same export goes through.
    lower.Execute(QStringLiteral("Update PM Set Mk='4'"));
    told.clear();
    ASSERT_TRUE(ExportUnitData(*app.ledger, exchangePath, QStringLiteral("03"), true, false, &lower, &told));
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0].text, QStringLiteral("已成功地卸出数据！"));
    EXPECT_EQ(told[0].style, unsigned(fw::MB_ICONINFORMATION));
    told.clear();
    // An empty question function is enough here, because the summary holds no data of the unit yet
    // and nothing has to be asked.
    ASSERT_TRUE(LoadUnitData(*app.ledger, exchangePath, QStringLiteral("01"), &db, {}, &told));
    const QStringList loaded = Loaded();
    // The question goes to the asker; without one the unit's data stays.
    QStringList asked;
    const UserQuestion no = [&](const UserMessage& question) {
        asked << question.text;
        EXPECT_EQ(question.style, unsigned(fw::MB_YESNO | fw::MB_ICONQUESTION));
        return false;
    };
    told.clear();
    EXPECT_FALSE(LoadUnitData(*app.ledger, exchangePath, QStringLiteral("01"), &db, no, &told));
    EXPECT_EQ(asked, QStringList{QStringLiteral("已有该单位的此时段内的数据。\n\t要覆盖它吗？")});
    // A refusal by the user is not reported back as a message; the return value alone tells the
    // caller.
    EXPECT_TRUE(told.isEmpty());
    // Leaves out both the asker and the list. The load must then refuse to overwrite, without
    // asking and without a list to write to.
    EXPECT_FALSE(LoadUnitData(*app.ledger, exchangePath, QStringLiteral("01"), &db));
    EXPECT_EQ(Loaded(), loaded);
    // An account and an item the summary lacks: both lists, in order.
    Exec(QStringLiteral("Delete From Subt Where KNO='501'"));
    AddDimAccount(QStringLiteral("502"), QStringLiteral("基本支出"), {"1"});
    AddItem(QStringLiteral("1010101"), QStringLiteral("东路一段"));
    told.clear();
    EXPECT_FALSE(LoadUnitData(*app.ledger, exchangePath, QStringLiteral("02"), &db, no, &told));
    ASSERT_EQ(told.size(), 2);
    EXPECT_THAT(told[0].text.toStdString(), ::testing::HasSubstr("的会计科目在本账套中未被定义或非最低级！"));
    EXPECT_THAT(told[1].text.toStdString(), ::testing::HasSubstr("的多维子目在本账套中未被定义或非最低级！"));
    EXPECT_TRUE(ui.Messages().isEmpty());
}

} // namespace

namespace {

// An amount of a file that is no number, or beyond what a voucher takes,
// refuses the whole file with its name and row; the unit's earlier rows stay.
TEST_F(Exchange, AmountsThatAreNoNumbersOrBeyondTheVoucherBoundRefuseTheFile)
{
    ASSERT_TRUE(Export());
    const QStringList before = EarlierLoad();
    const QString original = exchangePath + QStringLiteral(".orig");
    ASSERT_TRUE(QFile::copy(exchangePath, original));
    // Each case names the alteration, the value as the message must quote it, and the row, which
    // is 2 unless given. The text case alters row 1. -1e308*10 goes past the range of a double and
    // is quoted as -inf.
    const struct {
        const char* craft;
        const char* value;
        int row = 2;
    } cases[] = {
        {"Update PM Set MY=NULL Where RN=2", "（空值）"},
        {"Alter Table PM Alter Column MY Text(20);Update PM Set MY='abc' Where RN=1", "（“abc”）", 1},
        {"Update PM Set MY=1e308 Where RN=2", "（1e+308）"},
        {"Update PM Set MY=-1e308*10 Where RN=2", "（-inf）"},
        {"Update PM Set MY=70368744177664 Where RN=2", "（70368744177664）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.craft);
        // A text amount needs a text column: the engine takes no text into a number.
        Craft(original, QString::fromUtf8(c.craft).split(QLatin1Char(';')));
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDOK);
        EXPECT_FALSE(multidimtest::LoadUnitDataShown(*app.ledger, exchangePath, QStringLiteral("01"), &db));
        const QString told = ui.Messages().value(0);
        // The user must be able to find the bad amount, so the message has to give the file's path
        // and the row number besides the value.
        EXPECT_TRUE(told.contains(QStringLiteral("“%1”第%2行的金额").arg(exchangePath).arg(c.row)))
            << told.toStdString();
        EXPECT_TRUE(told.contains(QString::fromUtf8(c.value))) << told.toStdString();
        EXPECT_EQ(Loaded(), before);
    }
    // The largest amount a voucher takes comes in.
    Craft(original, {QStringLiteral("Update PM Set MY=70368744177663.99 Where RN=2")});
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("已成功地载入数据！"), fw::IDOK);
    ASSERT_TRUE(multidimtest::LoadUnitDataShown(*app.ledger, exchangePath, QStringLiteral("01"), &db));
    EXPECT_DOUBLE_EQ(Sum(QStringLiteral("Select Max(MY) From PM Where JC='1'")), 70368744177663.99);
}

// Copies of a sound file with one bit flipped, one flip in every page (of
// 1024 bytes) at a place of its own: each is refused with one message,
// through the dialog's OK as well, and the year file keeps its rows. The
// engine reports no fault in the file's final page, which the load does not
// need: a flip there either refuses the file or loads exactly its rows.
TEST_F(Exchange, DamagedFilesAreRefusedAndLeaveTheYearFileAsItWas)
{
    AddPmRow(QStringLiteral("03"), QStringLiteral("0001"), QStringLiteral("501"), {"10102", "201"}, 1, 6,
             QStringLiteral("4"), QStringLiteral("0"), &lower);
    ASSERT_TRUE(Export());
    const QStringList before = EarlierLoad();
    QByteArray sound;
    {
        QFile f(exchangePath);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        sound = f.readAll();
    }
    constexpr qsizetype kPage = 1024;
    const qsizetype pages = sound.size() / kPage;
    // The flipped bit is page modulo 8, so more than eight pages make sure that each bit position
    // is tried at least once.
    ASSERT_GT(pages, 8);
    const QString damaged = root + QStringLiteral("/damaged.ckbb");
    for (qsizetype page = 0; page < pages; ++page) {
        // Moves the flip to another place in each page, from byte 16 to byte 975 of it. Page 1
        // gives 1024 + 97 + 16 = 1137; page 10 gives 10240 + 970 % 960 + 16 = 10266. The remainder
        // keeps the offset inside its page, so no page is hit twice.
        const qsizetype offset = page * kPage + (page * 97) % (kPage - 64) + 16;
        SCOPED_TRACE(offset);
        QByteArray bytes = sound;
        bytes[offset] = char(bytes[offset] ^ (1 << (page % 8)));
        {
            QFile f(damaged);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        lxtest::UiScript ui;
        bool loaded = false;
        // Even pages call the load directly and odd ones go through the dialog, so both ways meet
        // damage all over the file.
        if (page % 2 == 0) {
            ui.ExpectMessage(fw::IDOK);
            loaded = multidimtest::LoadUnitDataShown(*app.ledger, damaged, QStringLiteral("01"), &db);
        } else {
            // As the user does it: the file named in the dialog and OK.
            ui.ExpectDialog(CCkDataFileDlg::IDD, [&](QDialog& d) {
                lxtest::Edit(d, CCkDataFileDlg::IDC_FILE)->setText(damaged);
                // Typed by hand, as a damaged file may not yield a unit code, and after the path,
                // since naming a file can fill this field.
                lxtest::Edit(d, CCkDataFileDlg::IDC_UNIT_CODE)->setText(QStringLiteral("01"));
                lxtest::Click(d, fw::IDOK);
                lxtest::Click(d, fw::IDCANCEL);
            });
            ui.ExpectMessage(fw::IDOK);
            CCkDataFileDlg dialog(CCkDataFileDlg::kLoad, QString(), &db, app.GetSettingsDatabase(), *app.ledger);
            EXPECT_EQ(dialog.DoModal(), fw::IDCANCEL);
            // The dialog ends with IDCANCEL whether or not the load worked, so the outcome has to
            // be read from the message.
            loaded = ui.Messages().value(0).endsWith(QStringLiteral("已成功地载入数据！"));
        }
        // Every page but the last must be refused. The last may be refused too and is then held to
        // the same checks; only a successful load of it goes on below.
        if (page + 1 < pages || !loaded) {
            EXPECT_FALSE(loaded);
            EXPECT_THAT(ui.Messages().value(0).toStdString(),
                        ::testing::AnyOf(::testing::HasSubstr(damaged.toStdString()),
                                         ::testing::HasSubstr("打开数据文件失败！")));
            EXPECT_EQ(Loaded(), before);
            continue;
        }
        // The final page: exactly what the sound file loads.
        const QStringList flipped = Loaded();
        // Clears the loaded rows so that the sound file is loaded into an empty place and raises
        // no overwrite question. The row of EarlierLoad cannot return after this, so the lists
        // match only if the flipped file had replaced it.
        Exec(QStringLiteral("Delete From PM Where JC='1'"));
        lxtest::UiScript again;
        again.ExpectMessage(QStringLiteral("已成功地载入数据！"), fw::IDOK);
        ASSERT_TRUE(multidimtest::LoadUnitDataShown(*app.ledger, exchangePath, QStringLiteral("01"), &db));
        EXPECT_EQ(Loaded(), flipped);
    }
}

} // namespace
