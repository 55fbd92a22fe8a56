// Department budget data files crafted or damaged in their amounts,
// imported with 导入单位数据 from the overview's context menu: each is
// refused with the file and the row named, and the year file keeps every
// row it had. Amounts up to the voucher bound are taken.
#include "budget/CBmYsDoc.h"
#include "budget/CBmYsView.h"
#include "core/NumberFormat.h"
#include "tests/budget/BmYsWith.h"
#include "tests/budget/DeptBudgetWindow.h"

#include <QFileInfo>

#include <gmock/gmock.h>

#include <limits>

namespace budgettest {
namespace {

class DeptBudgetImportAmounts : public DeptBudgetTableWindow {
protected:
    void SetUp() override
    {
        DeptBudgetTableWindow::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // Stored budgets of both towns, typed into table 1.
        for (const char* unit : {"9201", "9202"}) {
            CBmYsDoc* doc = Table(QString::fromLatin1(unit));
            Fill(doc, 0, QStringLiteral("3200102"), QStringLiteral("1.5"), QStringLiteral("2"), QString());
            Fill(doc, 1, QStringLiteral("3200103"), QStringLiteral("7"), QString(), QString());
            ASSERT_TRUE(doc->SaveData(0));
        }
        overview = qobject_cast<CBmYsDoc*>(OpenFormFromList(CBmYsDoc::kTemplate, -1, nullptr));
        ASSERT_TRUE(overview);
        view = qobject_cast<CBmYsView*>(overview->Views().value(0));
        ASSERT_TRUE(view);
        view->Cursor().SetCell(0, 2, QStringLiteral("TEXT"));
        view->Cursor().SetAnchorCell(0, 2, QStringLiteral("TEXT"));
    }
    // Every column of every BmYs row, as stored.
    QStringList AllRows()
    {
        QString columns = QStringLiteral("nFlag,nForm,DNO,nr,bs0,bs1,bs2,bs3,bs4");
        for (int i = 0; i < DeptBudgetRow::kValues; ++i) {
            columns += QStringLiteral(",bd%1").arg(i);
        }
        return Texts(columns, QStringLiteral("From BmYs Order By DNO,nForm,nr"));
    }
    // Three rows of table 1 for the towns, the second one's 数值3 holding
    // the value.
    static QList<DeptBudgetRow> ThreeRows(double value)
    {
        DeptBudgetRow line;
        line.m_templateNumber = CBmYsDoc::kTemplate;
        line.m_form = 1;
        line.m_texts[0] = QStringLiteral("3200102");
        QList<DeptBudgetRow> rows;
        for (int r = 0; r < 3; ++r) {
            line.m_unit = r == 2 ? QStringLiteral("9202") : QStringLiteral("9201");
            line.m_row = r;
            line.m_values[0] = 10 + r;
            line.m_values[3] = r == 1 ? value : 0.0;
            rows << line;
        }
        return rows;
    }
    // A data file of the three rows; a NULL in place of the value when asked.
    QString CraftedFile(double value, bool null = false)
    {
        const QString file = MakeDpxFile(ThreeRows(value));
        if (null) {
            CDaoDatabase dpx;
            EXPECT_TRUE(OpenDatabase(&dpx, file));
            dpx.Execute(QStringLiteral("Update BmYs Set bd3=Null Where nr=1"), dbFailOnError);
            dpx.Close();
        }
        return file;
    }
    // A data file whose 数值3 is a text column, the first row's holding the
    // text.
    QString TextAmountFile(const QString& text)
    {
        const QString file = root + QStringLiteral("/文本%1.dpx").arg(++textFiles);
        CDaoDatabase dpx;
        EXPECT_TRUE(CreateDatabase(&dpx, file));
        BmYsWith([](const QString& c) { return c == QLatin1String("bd3"); }, ColumnType::Char, 40)
            .Create(&dpx);
        DeptBudgetRow().InsertRows(ThreeRows(0), &dpx);
        dpx.Execute(QStringLiteral("Update BmYs Set bd3=? Where nr=0"), dbFailOnError, {text});
        dpx.Close();
        return file;
    }
    // 导入单位数据 chosen on the overview's context menu and the file chosen.
    void ImportFromMenu(const QString& file, const QList<std::pair<QString, int>>& messages)
    {
        lxtest::UiScript script;
        script.ExpectPopupMenu(CBmYsView::kImportUnits);
        script.ExpectFileDialog([file](fw::FileDialogRequest& r) {
            r.fileName = file;
            return true;
        });
        for (const auto& [text, answer] : messages) {
            if (text.isEmpty()) {
                script.ExpectMessage(answer);
            } else {
                script.ExpectMessage(text, answer);
            }
        }
        view->OnContextMenuPopup(QPoint(10, 10));
        EXPECT_TRUE(script.Done()) << script.Failures().join(QLatin1Char('\n')).toStdString();
    }

    CBmYsDoc* overview = nullptr;
    CBmYsView* view = nullptr;
    int textFiles = 0;
};

TEST_F(DeptBudgetImportAmounts, AFileWithAnAmountThatIsNoNumberOrBeyondTheBoundIsRefusedAndNothingChanges)
{
    const QString notANumber = QStringLiteral("金额不是有效的数值！");
    const QString beyond = AmountRangeMessage();
    struct Case {
        const char* name;
        QString file;
        int row;
        QString why;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const QList<Case> cases = {
        {"inf", CraftedFile(inf), 2, beyond},
        {"-inf", CraftedFile(-inf), 2, beyond},
        {"NaN", CraftedFile(std::numeric_limits<double>::quiet_NaN()), 2, notANumber},
        {"NULL", CraftedFile(1, true), 2, notANumber},
        {"1e308", CraftedFile(1e308), 2, beyond},
        {"-1e308", CraftedFile(-1e308), 2, beyond},
        {"a cent beyond the bound", CraftedFile(70368744177664.0), 2, beyond},
        {"text", TextAmountFile(QStringLiteral("一百")), 1, notANumber},
        {"a number followed by text", TextAmountFile(QStringLiteral("12abc")), 1, notANumber},
        {"a number as text", TextAmountFile(QStringLiteral("12")), 1, notANumber},
    };
    const QStringList before = AllRows();
    ASSERT_EQ(before.size(), 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportFromMenu(c.file, {{QStringLiteral("数据文件“%1”第%2行“数值3”：%3\n不能导入数据！")
                                     .arg(QFileInfo(c.file).absoluteFilePath())
                                     .arg(c.row)
                                     .arg(c.why),
                               fw::IDOK}});
        EXPECT_EQ(AllRows(), before);
    }
}

TEST_F(DeptBudgetImportAmounts, AmountsUpToTheBoundAreImported)
{
    const QString file = CraftedFile(-kLargestAmount);
    // Both towns have data: asked to overwrite, then to go on.
    ImportFromMenu(file, {{QString(), fw::IDYES}, {QString(), fw::IDYES}});
    EXPECT_THAT(Texts(QStringLiteral("DNO,nr,bd0"), QStringLiteral("From BmYs Order By DNO,nr")),
                ::testing::ElementsAre(QStringLiteral("9201|0|10"), QStringLiteral("9201|1|11"),
                                       QStringLiteral("9202|2|12")));
    EXPECT_EQ(SelectDouble(&db, QStringLiteral("Select Sum(bd3) From BmYs Where nr=1")), -kLargestAmount);
}

} // namespace
} // namespace budgettest
