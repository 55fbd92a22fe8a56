// A column formula is refused where it is typed when no row could evaluate
// it: the detail table by items of the extended ledger (tvd), its
// properties sheet reached from the 文件 menu, the column editor opened by a
// double click on the column's row and the formula typed into it. The
// calculator's own message names the fault; a formula it can evaluate is
// taken and fills the table.
#include "forms/CLxPublicPage2.h"
#include "forms/CLxPublicSheet.h"
#include "forms/ColumnList.h"
#include "multidim/CCkRptDoc.h"
#include "multidim/DimDetailOpenDialog.h"
#include "platform/fw/FrameworkIds.h"
#include "resources/FormResource.h"
#include "resources/Resource.h"
#include "tests/app/ConfigurationDriver.h"
#include "tests/common/Controls.h"
#include "tests/common/UiTestHelpers.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTabWidget>
#include <QMouseEvent>

namespace {

// A double click as the mouse gives it: press, release, then the double click.
void DoubleClick(QWidget* target, const QPoint& at)
{
    const QPointF local(at);
    const QPointF global(target->mapToGlobal(at));
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, local, global, Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
}

class ColumnFormulaScenario : public producttest::ConfigurationScenario {
protected:
    ColumnFormulaScenario() : ConfigurationScenario(QStringLiteral("明细表单位"), QStringLiteral("tvd")) {}

    void SetUp() override
    {
        ConfigurationScenario::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        for (const auto& [code, name] : {std::pair{"101", "甲"}, {"102", "乙"}}) {
            Year()->Execute(QStringLiteral("Insert Into PRG(KNO,Na,UN,Path) Values(?,?,'','')"), dbFailOnError,
                            {QString::fromLatin1(code), QString::fromUtf8(name)});
        }
        Year()->Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                                       "Values('503','项目支出',1,'a','0','','0',1,0,'1','','','','')"));
        for (const auto& [item, amount] : {std::pair{"101", 70.0}, {"102", 30.0}}) {
            Year()->Execute(QStringLiteral("Insert Into PM(T,TT,CER,RN,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,JC,LY,MK,"
                                           "OPNO,bz) Values('20160110','01','0001',1,'503',?,'','','','',1,?,0,'0',"
                                           "'0','4','102','0')"),
                            dbFailOnError, {QString::fromLatin1(item), amount});
        }
        GrantModule(1);
    }

    CCkRptDoc* OpenTable(lxtest::UiScript& ui)
    {
        return qobject_cast<CCkRptDoc*>(OpenForm(CCkRptDoc::kTemplate, 0, ui, [](lxtest::UiScript& asked) {
            asked.ExpectDialog(DimDetailOpenDialog::IDD, [](QDialog& d) {
                lxtest::Control<QComboBox>(d, DimDetailOpenDialog::IDC_MONTH)->setCurrentIndex(0);
                lxtest::Click(d, fw::IDOK);
            });
        }));
    }
    // The cells of the amount column, row by row.
    static QStringList Amounts(CCkRptDoc* doc)
    {
        const int column = doc->FindShownColumn(0);
        QStringList out;
        for (const QStringList& row : doc->m_rows) {
            out << row.value(column);
        }
        return out;
    }
    // In the column editor: the formula typed over the one shown, then OK.
    static void TypeFormula(QDialog& d, const QString& formula)
    {
        QLineEdit* edit = lxtest::Edit(d, IDC_COLPROP_FORMULA);
        edit->setFocus();
        edit->selectAll();
        uitest::Type(edit, formula);
        lxtest::Click(d, fw::IDOK);
    }
};

TEST_F(ColumnFormulaScenario, AFormulaNoRowCouldEvaluateIsRefusedWithTheCalculatorsMessage)
{
    lxtest::UiScript ui;
    CCkRptDoc* doc = OpenTable(ui);
    ASSERT_TRUE(doc);
    EXPECT_TRUE(ui.Done());
    ASSERT_EQ(Amounts(doc), (QStringList{QStringLiteral("70"), QStringLiteral("30")}));

    // 文件 › 文档属性, page 栏属性, a double click on the amount column.
    ui.ExpectDialog(0, [&](QDialog& d) {
        auto* sheet = dynamic_cast<CLxPublicSheet*>(&d);
        ASSERT_TRUE(sheet);
        sheet->Tabs()->setCurrentIndex(1);
        ColumnList* list = sheet->Page2()->List();
        int row = -1;
        for (int i = 0; i < list->GetItemCount(); ++i) {
            if (list->GetItemText(i, 1) == QStringLiteral("项目支出")) {
                row = i;
            }
        }
        ASSERT_GE(row, 0);
        QAbstractItemView* view = list->CurrentView();
        const QRect cell = view->visualRect(view->model()->index(row, 1));
        DoubleClick(view->viewport(), cell.center());
        EXPECT_EQ(list->GetItemText(row, 2), QStringLiteral("y(503)*2+y(503)/y(503)-1"));
        lxtest::Click(d, fw::IDOK);
    });
    ui.ExpectDialog(IDD_COLUMN_PROPERTY, [&](QDialog& d) {
        for (const char* wrong : {"zz(503)", "y(503"}) {
            TypeFormula(d, QString::fromLatin1(wrong));
            EXPECT_TRUE(d.isVisible()) << wrong;
            EXPECT_EQ(d.focusWidget(), lxtest::Edit(d, IDC_COLPROP_FORMULA)) << wrong;
        }
        // A divisor that is zero on some rows is no fault of the formula.
        TypeFormula(d, QStringLiteral("y(503)*2+y(503)/y(503)-1"));
    });
    ui.ExpectMessage(QStringLiteral("zz(503)：函数名出错！"), fw::IDOK);
    ui.ExpectMessage(QStringLiteral("函数无右括号！"), fw::IDOK);
    ASSERT_TRUE(ChooseCommand(ID_DOC_PROPERTIES));
    EXPECT_TRUE(ui.Done());

    // The taken formula fills the table at the next open.
    CloseDocuments();
    doc = OpenTable(ui);
    ASSERT_TRUE(doc);
    EXPECT_EQ(Amounts(doc), (QStringList{QStringLiteral("140"), QStringLiteral("60")}));
    EXPECT_TRUE(ui.Done());
}

} // namespace
