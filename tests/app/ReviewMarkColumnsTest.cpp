// A list column that carries a review mark beside its number shows the
// mark and the whole number, also after the rows were reviewed and made
// into a voucher: the extra-budgetary edition's (qkd) slip list after 复核
// and 生成记账凭证 from its context menu, and the treasury edition's (gkd)
// indicator document list after 复核, each read as it paints itself.
#include "budget/IndicatorDocFilterDialog.h"
#include "budget/IndicatorDocListCtrl.h"
#include "budget/IndicatorDocListDialog.h"
#include "core/DatabaseAccess.h"
#include "core/ParamCodes.h"
#include "platform/fw/Resources.h"
#include "resources/Resource.h"
#include "tests/app/ConfigurationDriver.h"
#include "tests/common/Controls.h"
#include "tests/common/DrawnTexts.h"
#include "tests/common/ParamRows.h"
#include "tests/common/TableRows.h"
#include "tests/common/UiTestHelpers.h"
#include "treasury/CYsBkChildFrm.h"
#include "treasury/CYsBkDoc.h"
#include "treasury/CYsBkListView.h"
#include "ui/CLxListCtrl.h"
#include "vouchers/VoucherDialog.h"
#include "vouchers/VoucherListDialog.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QMouseEvent>

#include <algorithm>

namespace {

// A click of the left button on the row, as the mouse gives it.
void ClickRow(QAbstractItemView* rows, const QModelIndex& row)
{
    const QPoint at = rows->visualRect(row).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, QPointF(at), QPointF(rows->viewport()->mapToGlobal(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(rows->viewport(), &click);
    }
}

// Each text drawn whole in the list's rows, not cut short and not cut at
// the edge of the pane that shows them.
void ExpectWhole(QAbstractItemView* rows, const QStringList& texts)
{
    QWidget* pane = rows->viewport();
    const QList<lxtest::DrawnText> drawn = lxtest::DrawnTexts(pane);
    for (const QString& whole : texts) {
        const auto at = std::find_if(drawn.begin(), drawn.end(), [&](const lxtest::DrawnText& t) {
            return t.visible == whole;
        });
        ASSERT_NE(at, drawn.end()) << whole.toStdString();
        EXPECT_LE(at->box.right(), pane->width() + 1) << whole.toStdString() << " is cut at the pane's edge";
    }
}

class SlipListColumns : public producttest::ConfigurationScenario {
protected:
    SlipListColumns() : ConfigurationScenario(QStringLiteral("预算外显示单位"), QStringLiteral("qkd")) {}

    void SetUp() override
    {
        ConfigurationScenario::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        for (const auto& [code, name] : {std::pair{"3201", "一般公共服务"}, {"801", "行政政法科"}, {"91", "本级"},
                                         {"9101", "一单位"}}) {
            Exec("Insert Into PRG(KNO,Na,UN,Path) Values(?,?,'','')", {QString::fromLatin1(code), QString::fromUtf8(name)});
        }
        // The expenditure accounts of the roles, kept by subject, department and unit; the fiscal deposit.
        for (const auto& [role, code, name] : {std::tuple{2, "501", "单位预算外支出"}, {3, "502", "政府调剂支出"}}) {
            Exec("Insert Into Subt(KNO,NA,CLAS,OP,FZ,DLF,K0,K1,K2,K3,K4) Values(?,?,1,'a','0',1,'3','8','','','9')",
                 {QString::fromLatin1(code), QString::fromUtf8(name)});
            lxtest::PutParam(Year(), ParamCode::KeySubjectBindings, role, QStringLiteral("r"), QString::fromLatin1(code));
        }
        Exec("Insert Into Subt(KNO,NA,CLAS,OP,FZ,DLF,K0,K1,K2,K3,K4) Values('101','财政专户存款',1,'0','0',1,'','','','','')");
        Exec("Insert Into YsBank(KNO,DNO,Na,BkHa,BkNo,BkNa,BkAdr,T0,T1,jb,Fs,KKO) Values('0001','9101','基本存款户',"
             "'一单位','6222001','农业银行','乡里','20160101','','1','0','')");
        Exec("Insert Into YsBank(KNO,DNO,Na,BkHa,BkNo,BkNa,BkAdr,T0,T1,jb,Fs,KKO) Values('0002','','财政专户存款',"
             "'财政局','1111','工商银行','城东','20160101','','2','0','101')");
        // A January slip of 0002 paying 0001, stored unreviewed.
        Exec("Insert Into YsMoney(DH,RN,T,TT,Mry,KNO,My,KNO0,KNO1,KNO2,KNO3,KNO4,MNO0,MNO1,OPNO0,OPNO1,KTT,Cer,PR,Fs) "
             "Values('00001',0,'20160110','01','办公经费','501',1200,'3201','801','','','9101','0002','0001','102','',"
             "'','',0,'0')");
        GrantModule(1);
    }
    void Exec(const char* sql, const QList<QVariant>& values = {})
    {
        Year()->Execute(QString::fromUtf8(sql), dbFailOnError, values);
    }
    // 拨款单 opened, its list in focus on the stored slip 00001 (nullptr
    // when it is not there).
    CYsBkListView* OpenListAtTheSlip()
    {
        CYsBkChildFrm* child = OpenSlipWindow();
        if (!child || !child->ListView()) {
            ADD_FAILURE() << "no slip list opened";
            return nullptr;
        }
        QAbstractItemView* rows = child->ListView()->GetListCtrl().CurrentView();
        rows->setFocus();
        uitest::PressKey(rows, Qt::Key_Home);
        const QString first = rows->currentIndex().siblingAtColumn(0).data().toString();
        EXPECT_EQ(first, QStringLiteral("00001"));
        return first == QStringLiteral("00001") ? child->ListView() : nullptr;
    }
    // A choice of the slip list's context menu, by its caption, with the
    // dialogs it opens answered by `asked`.
    static void Choose(CYsBkListView* list, const QString& caption,
                       const std::function<void(lxtest::UiScript&)>& asked = {})
    {
        lxtest::UiScript ui;
        ui.ExpectPopupMenu(caption);
        if (asked) {
            asked(ui);
        }
        QAbstractItemView* rows = list->GetListCtrl().CurrentView();
        uitest::RightClick(rows->viewport(), rows->visualRect(rows->currentIndex()).center());
        QApplication::processEvents();
        EXPECT_TRUE(ui.Done()) << caption.toStdString() << ": " << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
};

TEST_F(SlipListColumns, TheReviewedAndVoucheredSlipShowsItsWholeNumbers)
{
    CYsBkListView* list = OpenListAtTheSlip();
    ASSERT_TRUE(list);
    QAbstractItemView* rows = list->GetListCtrl().CurrentView();
    Choose(list, QStringLiteral("复核"));
    Choose(list, QStringLiteral("生成记账凭证"), [](lxtest::UiScript& asked) {
        asked.ExpectDialog(VoucherDialog::IDD, [](QDialog& d) {
            for (const auto& [id, text] : {std::pair{int(VoucherDialog::IDC_MONTH), "01"}, {int(VoucherDialog::IDC_DAY), "10"},
                                           {int(VoucherDialog::IDC_ATTACHMENTS), "1"}}) {
                QLineEdit* edit = lxtest::Edit(d, id);
                edit->setFocus();
                uitest::PressKey(edit, Qt::Key_A, QString(), Qt::ControlModifier);
                uitest::Type(edit, QString::fromLatin1(text));
            }
            lxtest::Click(d, fw::IDOK);
        });
        asked.ExpectMessage(QStringLiteral("凭证生成完毕！"), fw::IDOK);
    });
    EXPECT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select DH,OPNO1,KTT,Cer From YsMoney")),
              QStringList{QStringLiteral("00001|102|01|0001")});
    QApplication::processEvents();
    // Both numbers drawn whole, not cut short, and inside the list's pane.
    ExpectWhole(rows, {QStringLiteral("00001"), QStringLiteral("01_0001")});
    CloseDocuments();
}

// The voucher open dialog (打开 on 记账凭证) lists the December voucher as
// 12_0001: the underscore is drawn inside its row, above the row's rule,
// not cut off by it.
TEST_F(SlipListColumns, TheVoucherListShowsTheUnderscoreOfItsNumber)
{
    Exec("INSERT INTO CerDir(T,TT,CER,OPP,OPN,PN,LY,MK,bz) VALUES('20161210','12','0001','102','',0,'0','0','0')");
    lxtest::UiScript ui;
    OpenForm(100, 0, ui, [](lxtest::UiScript& asked) {
        asked.ExpectDialog(VoucherListDialog::IDD, [](QDialog& d) {
            QAbstractItemView* rows = static_cast<VoucherListDialog&>(d).List()->CurrentView();
            ASSERT_TRUE(rows && rows->model()->rowCount() == 1);
            const QRect row = rows->visualRect(rows->model()->index(0, 0));
            const QList<lxtest::DrawnText> drawn = lxtest::DrawnTexts(rows->viewport());
            const auto number = std::find_if(drawn.begin(), drawn.end(), [](const lxtest::DrawnText& t) {
                return t.visible == QStringLiteral("12_0001");
            });
            ASSERT_NE(number, drawn.end());
            // The text's lines below its baseline end above the row's rule,
            // the last line of the row.
            EXPECT_LE(number->box.bottom(), row.bottom()) << "row " << row.top() << ".." << row.bottom() << ", text "
                                                          << number->box.top() << ".." << number->box.bottom();
            EXPECT_GE(number->box.top(), row.top());
            d.reject();
        });
    }, true);
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
}

// A slip reviewed from the list's context menu, no voucher made of it yet:
// its row shows the reviewed mark (the mark the indicator documents show
// when reviewed) beside its number, and loses it when the review is
// cancelled.
TEST_F(SlipListColumns, AReviewedSlipWithoutAVoucherShowsTheReviewedMark)
{
    CYsBkListView* list = OpenListAtTheSlip();
    ASSERT_TRUE(list);
    QAbstractItemView* rows = list->GetListCtrl().CurrentView();
    const qint64 reviewed = fw::LoadIconResource(IndicatorDocListCtrl::kReviewedIcon).cacheKey();
    ASSERT_FALSE(fw::LoadIconResource(IndicatorDocListCtrl::kReviewedIcon).isNull());
    const auto marked = [&] {
        const QIcon shown = rows->model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>();
        return !shown.isNull() && shown.cacheKey() == reviewed;
    };
    EXPECT_FALSE(marked());
    Choose(list, QStringLiteral("复核"));
    ASSERT_EQ(lxtest::ReadLines(*Year(), QStringLiteral("Select DH,OPNO1,KTT From YsMoney")),
              QStringList{QStringLiteral("00001|102|")});
    EXPECT_TRUE(marked());
    Choose(list, QStringLiteral("取消复核"));
    EXPECT_FALSE(marked());
    CloseDocuments();
}

class IndicatorListColumns : public producttest::ConfigurationScenario {
protected:
    IndicatorListColumns() : ConfigurationScenario(QStringLiteral("国库指标单位"), QStringLiteral("gkd")) {}
};

TEST_F(IndicatorListColumns, TheReviewedDocumentShowsItsWholeNumber)
{
    for (const auto& [code, name] : {std::pair{"32001", "人大事务"}, {"801", "行政政法科"}, {"9201", "一乡"}}) {
        Year()->Execute(QStringLiteral("Insert Into PRG(KNO,Na,UN,Path) Values(?,?,'','')"), dbFailOnError,
                        {QString::fromLatin1(code), QString::fromUtf8(name)});
    }
    Year()->Execute(QStringLiteral("Insert Into YsZbDir(DH,LB,WNZ,WNO,Mry,TT,T,OPNO0,OPNO2) Values('00001','20','财预',"
                                   "12,'年初指标','01','20160105','102','')"));
    Year()->Execute(QStringLiteral("Insert Into YsZb(DH,RN,LB,KNO0,KNO1,KNO4,JC,TT,MY,MK) Values('00001',0,'20','32001',"
                                   "'801','9201','0','01',500,'0')"));
    GrantModule(12);
    lxtest::UiScript ui;
    // 打开 支出指标文书（一）: in its document list the document is clicked
    // and reviewed from the context menu.
    OpenForm(222, 0, ui, [this](lxtest::UiScript& asked) {
        asked.ExpectDialog(IndicatorDocFilterDialog::IDD, [this](QDialog& d) {
            auto& documents = static_cast<IndicatorDocListDialog&>(d);
            QAbstractItemView* rows = documents.List()->CurrentView();
            ASSERT_EQ(rows->model()->index(0, 0).data().toString(), QStringLiteral("00001"));
            ClickRow(rows, rows->model()->index(0, 0));
            lxtest::UiScript menu;
            menu.ExpectPopupMenu(QStringLiteral("复核"));
            uitest::RightClick(rows->viewport(), rows->visualRect(rows->currentIndex()).center());
            EXPECT_TRUE(menu.Done());
            EXPECT_EQ(SelectText(Year(), QStringLiteral("Select RTrim(OPNO2) From YsZbDir")),
                      QStringLiteral("102"));
            ExpectWhole(rows, {QStringLiteral("00001")});
            uitest::PressKey(&d, Qt::Key_Escape);
        });
    }, true);
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
}

} // namespace
