// What the treasury edition's (gkd) windows show is what is stored or
// chosen: the appropriation slip card opens with one payer account or none
// in all its cells, the slip notice shows the accounts' names whole, the
// slip lists show whole numbers. Each window is opened from the module's
// form list and read as it paints itself.
#include "budget/IndicatorDocListCtrl.h"
#include "budget/IndicatorDocFilterDialog.h"
#include "core/ParamCodes.h"
#include "fiscal/DimItemListDialog.h"
#include "multidim/DimStructListDialog.h"
#include "platform/fw/FrameworkIds.h"
#include "resources/Resource.h"
#include "tests/app/ConfigurationDriver.h"
#include "tests/common/Controls.h"
#include "tests/common/DrawnTexts.h"
#include "tests/common/ParamRows.h"
#include "tests/common/UiTestHelpers.h"
#include "treasury/CBkChildFrm.h"
#include "treasury/CBkDoc.h"
#include "treasury/CBkListView.h"
#include "treasury/CBkView.h"
#include "treasury/CYsBkChildFrm.h"
#include "treasury/CYsBkDoc.h"
#include "treasury/CYsBkListView.h"
#include "treasury/CYsBkView.h"
#include "ui/CLxListCtrl.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QTreeView>

namespace {

class ShownValuesScenario : public producttest::ConfigurationScenario {
protected:
    ShownValuesScenario() : ConfigurationScenario(QStringLiteral("国库显示单位"), QStringLiteral("gkd")) {}

    void SetUp() override
    {
        ConfigurationScenario::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        for (const auto& [code, name] : {std::pair{"320", "一般公共服务"}, {"32001", "人大事务"}, {"801", "行政政法科"},
                                         {"9201", "一乡"}}) {
            Exec("Insert Into PRG(KNO,Na,UN,Path) Values(?,?,'','')", {QString::fromLatin1(code), QString::fromUtf8(name)});
        }
        // The expenditure accounts of the roles, kept by subject, department and unit; the fiscal deposit.
        for (const auto& [role, code, name, k0] : {std::tuple{2, "501", "一般预算支出", "3"}, {3, "502", "基金预算支出", "4"}}) {
            Exec("Insert Into Subt(KNO,NA,CLAS,OP,FZ,DLF,K0,K1,K2,K3,K4) Values(?,?,1,'a','0',1,?,'8','','','9')",
                 {QString::fromLatin1(code), QString::fromUtf8(name), QString::fromLatin1(k0)});
            lxtest::PutParam(Year(), ParamCode::KeySubjectBindings, role, QStringLiteral("r"), QString::fromLatin1(code));
        }
        Exec("Insert Into Subt(KNO,NA,CLAS,OP,FZ,DLF,K0,K1,K2,K3,K4) Values('101','国库存款',1,'0','0',1,'','','','','')");
        // The unit's basic account was made first and holds the code a new card proposed.
        Exec("Insert Into YsBank(KNO,DNO,Na,BkHa,BkNo,BkNa,BkAdr,T0,T1,jb,Fs,KKO) Values('0001','9201','基本存款户',"
             "'一乡政府','6222001','农业银行','乡里','20160101','','1','0','')");
        Exec("Insert Into YsBank(KNO,DNO,Na,BkHa,BkNo,BkNa,BkAdr,T0,T1,jb,Fs,KKO) Values('0002','','财政专户存款',"
             "'县财政局','1111','工商银行','城东','20160101','','2','0','101')");
        GrantModule(1);
    }
    void Exec(const char* sql, const QList<QVariant>& values = {})
    {
        Year()->Execute(QString::fromUtf8(sql), dbFailOnError, values);
    }
    // A stored slip of kind 0: 0002 pays 0001 of 一乡.
    void StoredSlip(const QString& number)
    {
        Exec("Insert Into YsMoney(DH,RN,T,TT,Mry,KNO,My,KNO0,KNO1,KNO2,KNO3,KNO4,MNO0,MNO1,OPNO0,OPNO1,KTT,Cer,PR,Fs) "
             "Values(?,0,'20160110','01','办公经费','501',1200,'32001','801','','','9201','0002','0001','102','',"
             "'','',0,'0')",
             {number});
    }
};

// A new slip names no payer until one is chosen: the account's number and
// bank beside the empty payer box are empty too, and follow the choice.
TEST_F(ShownValuesScenario, TheSlipCardShowsOnePayerAccountInAllItsCells)
{
    CYsBkChildFrm* child = OpenSlipWindow();
    ASSERT_TRUE(child && child->CardView());
    CYsBkFrmView* card = child->CardView();
    auto* payer = lxtest::Control<QComboBox>(*card, CYsBkFrmView::IDC_PAYER);
    EXPECT_EQ(payer->currentText(), QString());
    const QStringList shown = lxtest::VisibleTexts(card);
    for (const char* other : {"6222001", "农业银行", "1111", "工商银行"}) {
        EXPECT_FALSE(shown.contains(QString::fromUtf8(other))) << other << "\n" << shown.join('|').toStdString();
    }

    // The fiscal account chosen: its number and bank stand beside it.
    payer->setCurrentIndex(payer->findText(QStringLiteral("0002"), Qt::MatchStartsWith));
    Q_EMIT payer->activated(payer->currentIndex());
    const QStringList chosen = lxtest::VisibleTexts(card);
    EXPECT_TRUE(chosen.contains(QStringLiteral("1111"))) << chosen.join('|').toStdString();
    EXPECT_TRUE(chosen.contains(QStringLiteral("工商银行"))) << chosen.join('|').toStdString();
    EXPECT_FALSE(chosen.contains(QStringLiteral("6222001"))) << chosen.join('|').toStdString();
    CloseDocuments();
}

// 拨款通知单 shows the payer's and the payee's names whole, and the slip
// lists their numbers whole.
TEST_F(ShownValuesScenario, TheSlipNoticeAndTheSlipListsShowWholeNamesAndNumbers)
{
    StoredSlip(QStringLiteral("00012"));
    lxtest::UiScript ui;
    auto* notice = qobject_cast<CBkDoc*>(OpenForm(CBkDoc::kTemplate, 1, ui, {}, true));
    ASSERT_TRUE(notice);
    auto* frm = qobject_cast<CBkChildFrm*>(frame->MDIGetActive());
    ASSERT_TRUE(frm && frm->FormView() && frm->ListView());
    frm->ListView()->GetListCtrl().SelectItemsByText({QStringLiteral("00012")});
    QApplication::processEvents();
    const QStringList form = lxtest::VisibleTexts(frm->FormView());
    for (const char* name : {"财政专户存款", "基本存款户", "一乡"}) {
        EXPECT_TRUE(form.contains(QString::fromUtf8(name))) << name << "\n" << form.join('|').toStdString();
    }
    const QStringList list = lxtest::VisibleTexts(frm->ListView());
    EXPECT_TRUE(list.contains(QStringLiteral("00012"))) << list.join('|').toStdString();
    CloseDocuments();

    auto* card = qobject_cast<CYsBkDoc*>(OpenForm(CYsBkDoc::kTemplate, 0, ui));
    ASSERT_TRUE(card);
    auto* child = qobject_cast<CYsBkChildFrm*>(frame->MDIGetActive());
    ASSERT_TRUE(child && child->ListView());
    const QStringList slips = lxtest::VisibleTexts(child->ListView());
    EXPECT_TRUE(slips.contains(QStringLiteral("00012"))) << slips.join('|').toStdString();
    CloseDocuments();
    EXPECT_TRUE(ui.Done());
}

// With a large desktop font the slip lists and the indicator documents'
// list still show their numbers whole.
TEST_F(ShownValuesScenario, TheSlipAndIndicatorListsShowWholeNumbersInALargeFont)
{
    StoredSlip(QStringLiteral("00012"));
    Exec("Insert Into YsZbDir(DH,LB,WNZ,WNO,Mry,TT,T,OPNO0,OPNO2) Values('00001','20','财预',12,'年初指标','01',"
         "'20160105','102','')");
    Exec("Insert Into YsZb(DH,RN,LB,KNO0,KNO1,KNO4,JC,TT,MY,MK) Values('00001',0,'20','32001','801','9201','0','01',500,"
         "'0')");
    GrantModule(12);
    const QFont before = QApplication::font();
    QFont large = before;
    large.setPointSize(20);
    QApplication::setFont(large);
    lxtest::UiScript ui;
    QStringList indicators;
    OpenForm(222, 0, ui, [&](lxtest::UiScript& asked) {
        asked.ExpectDialog(IndicatorDocFilterDialog::IDD, [&](QDialog& d) {
            d.resize(1000, 500);
            indicators = lxtest::VisibleTexts(&d);
            d.reject();
        });
    }, true);
    QStringList slips;
    if (OpenForm(CYsBkDoc::kTemplate, 0, ui)) {
        auto* child = qobject_cast<CYsBkChildFrm*>(frame->MDIGetActive());
        slips = lxtest::VisibleTexts(child->ListView());
    }
    CloseDocuments();
    QStringList details;
    if (OpenForm(CBkDoc::kTemplate, 0, ui, {}, true)) {
        auto* frm = qobject_cast<CBkChildFrm*>(frame->MDIGetActive());
        details = lxtest::VisibleTexts(frm->ListView());
    }
    CloseDocuments();
    QApplication::setFont(before);
    EXPECT_TRUE(indicators.contains(QStringLiteral("00001"))) << indicators.join('|').toStdString();
    EXPECT_TRUE(slips.contains(QStringLiteral("00012"))) << slips.join('|').toStdString();
    EXPECT_TRUE(details.contains(QStringLiteral("00012"))) << details.join('|').toStdString();
    EXPECT_TRUE(ui.Done());
}

// 一般子目结构 lists each account's structure; 子目 lists a group's items
// under the columns of the group switched to with the keys.
TEST_F(ShownValuesScenario, TheStructureListAndTheItemDialogShowWhatTheyList)
{
    // The group names a treasury year file holds.
    for (const auto& [group, name] : {std::pair{3, "一般预算支出"}, {4, "基金预算支出"}, {8, "业务部门"}}) {
        lxtest::PutParam(Year(), ParamCode::ItemGroupNames, group, QString::fromUtf8(name), QStringLiteral("0"));
    }
    // An income account kept by unit alone.
    Exec("Insert Into Subt(KNO,NA,CLAS,OP,FZ,DLF,K0,K1,K2,K3,K4) Values('401','一般预算收入',1,'a','0',1,'','','','','9')");
    lxtest::UiScript ui;
    QStringList structures;
    ui.ExpectDialog(DimStructListDialog::IDD, [&](QDialog& d) {
        CLxListCtrl* list = lxtest::Control<CLxListCtrl>(d, DimStructListDialog::IDC_LIST);
        for (int row = 0; row < list->GetItemCount(); ++row) {
            structures << list->GetItemText(row, 0) + QLatin1Char('=') + list->GetItemText(row, 2);
        }
        structures << lxtest::VisibleTexts(&d);
        d.reject();
    });
    ASSERT_TRUE(ChooseCommand(ID_DIM_STRUCTURE));
    EXPECT_TRUE(ui.Done());
    // The labels of positions 1 to 5 joined by "\\": empty positions keep their place.
    EXPECT_TRUE(structures.contains(QStringLiteral("501=3一般预算支出\\8业务部门\\\\\\9单位"))) << structures.join('|').toStdString();
    EXPECT_TRUE(structures.contains(QStringLiteral("401=\\\\\\\\9单位"))) << structures.join('|').toStdString();
    EXPECT_TRUE(structures.join(QString()).contains(QStringLiteral("一般预算收入\\\\\\\\9单位借"))) << structures.join('|').toStdString();

    // The group box stepped with the arrow key: each group's own columns.
    QStringList headers;
    ui.ExpectDialog(DimItemListDialog::IDD, [&](QDialog& d) {
        auto* group = lxtest::Control<QComboBox>(d, DimItemListDialog::IDC_GROUP);
        auto* list = lxtest::Control<CLxListCtrl>(d, DimItemListDialog::IDC_LIST);
        const auto columns = [&] {
            QStringList shown;
            QHeaderView* header = qobject_cast<QTreeView*>(list->CurrentView())->header();
            for (int c = 0; c < header->count(); ++c) {
                if (!header->isSectionHidden(c)) {
                    shown << header->model()->headerData(c, Qt::Horizontal).toString();
                }
            }
            return group->currentText().left(1) + QLatin1Char(':') + shown.join(QLatin1Char(','));
        };
        group->setFocus();
        headers << columns();
        for (int step = 0; step < 6; ++step) {
            uitest::PressKey(group, Qt::Key_Down);
        }
        headers << columns();
        for (int step = 0; step < 6; ++step) {
            uitest::PressKey(group, Qt::Key_Up);
        }
        headers << columns();
        d.reject();
    });
    ASSERT_TRUE(ChooseCommand(ID_DIM_ITEMS));
    EXPECT_TRUE(ui.Done());
    EXPECT_EQ(headers, (QStringList{QStringLiteral("0:代码,名称"), QStringLiteral("6:代码,名称,部门预算"),
                                    QStringLiteral("0:代码,名称")}));
}

} // namespace
