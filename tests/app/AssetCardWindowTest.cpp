// The fixed-asset card window of the extended general ledger (tvd):
// 文件 › 新建 (Ctrl+N) makes a new empty card, after the edits of the card
// shown were saved or let go, and a card saved from it is a card of its own;
// for an operator who may not edit cards the command is grey.
#include "assets/CAstCardDoc.h"
#include "assets/CAstCardFrmView.h"
#include "assets/CAstCardListView.h"
#include "core/DatabaseAccess.h"
#include "tests/app/FirstStepsDriver.h"
#include "tests/common/Controls.h"
#include "tests/common/TableRows.h"
#include "tests/common/UiTestHelpers.h"
#include "ui/CLxListCtrl.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

namespace {

using namespace firststeps;

class AssetCardWindow : public Scenario {
protected:
    AssetCardWindow() : Scenario(QStringLiteral("卡片单位"), QStringLiteral("tvd"), QStringLiteral("tvd")) {}

    void SetUp() override
    {
        Scenario::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        for (const auto& [code, name] : {std::pair{"101", "现金"}, {"171", "固定资产"}, {"171-1", "房屋"},
                                         {"171-2", "车辆"}, {"172", "累计折旧"}, {"172-1", "房屋折旧"},
                                         {"501", "管理费用"}, {"501-1", "折旧费"}}) {
            Year()->Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                                           "Values(?,?,?,'0','0','','0',1,0,'','','','','')"),
                            dbFailOnError,
                            {QString::fromLatin1(code), QString::fromUtf8(name),
                             int(QString::fromLatin1(code).count('-') + 1)});
        }
        // The house: bought for 12000 on a reviewed voucher, its card typed.
        for (const auto& [line, account, side] : {std::tuple{1, "171-1", 1}, {2, "101", -1}}) {
            Year()->Execute(QStringLiteral("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                                           "Values('20160105','0001',?,'','购入',?,?,12000,0,'4','01','102','0','0')"),
                            dbFailOnError, {line, QString::fromLatin1(account), side});
        }
        Year()->Execute(QStringLiteral("Insert Into AST(KNO,ggtz,cfdd,sybm,uy,nu,dw,mmy,Amy,zy,MO,ZO,BT,K,gb,bz,zt,my) "
                                       "Values('171-1','砖混','院内','办公室',5,1,'幢',12000,0,0,'172-1','501-1',"
                                       "'201601','0','','',1,0)"));
    }
    // 打开 固定资产卡片 on the category 171, the house chosen in the list with the keys.
    CAstCardDoc* OpenHouse()
    {
        auto* cards = qobject_cast<CAstCardDoc*>(OpenFromList(1, QStringLiteral("固定资产卡片"),
                                                              QStringLiteral("打开(&O)..."), [](lxtest::UiScript& asked) {
            asked.ExpectDialog(AccountListDialog::IDD, [](QDialog& d) {
                GoToRow(static_cast<AccountListDialog&>(d).CodeList().CurrentView(), QStringLiteral("171"));
                lxtest::Click(d, AccountListDialog::IDC_OPEN);
            });
        }));
        if (!cards || !cards->ListView() || !cards->CardView()) {
            ADD_FAILURE() << "the card window did not open";
            return nullptr;
        }
        GoToRow(cards->ListView()->GetListCtrl().CurrentView(), QStringLiteral("171-1"));
        QApplication::processEvents();
        EXPECT_EQ(Field(cards, CAstCardFrmView::IDC_CODE)->text(), QStringLiteral("171-1"));
        return cards;
    }
    static QLineEdit* Field(CAstCardDoc* cards, int id)
    {
        return lxtest::Control<QLineEdit>(*cards->CardView(), id);
    }
    static QLineEdit* Words(CAstCardDoc* cards, int id)
    {
        return lxtest::Control<QComboBox>(*cards->CardView(), id)->lineEdit();
    }
    // Ctrl+N as the keyboard gives it in the card's code field.
    static void PressNew(CAstCardDoc* cards)
    {
        QLineEdit* code = Field(cards, CAstCardFrmView::IDC_CODE);
        code->setFocus();
        uitest::PressKey(code, Qt::Key_N, QString(), Qt::ControlModifier);
        QApplication::processEvents();
    }
    // What the card shows: its fields and the cells drawn beside them.
    static QStringList Shown(CAstCardDoc* cards)
    {
        return {Field(cards, CAstCardFrmView::IDC_CODE)->text(),
                Words(cards, CAstCardFrmView::IDC_SPEC)->text(),
                Words(cards, CAstCardFrmView::IDC_UNIT)->text(),
                Field(cards, CAstCardFrmView::IDC_DEPR_ACCOUNT)->text(),
                Field(cards, CAstCardFrmView::IDC_PURCHASE)->text(),
                cards->m_layout.cells.value(CAstCardDoc::kAssetNameCell).sText,
                cards->m_layout.cells.value(CAstCardDoc::kCostCell).sText,
                cards->m_layout.cells.value(CAstCardDoc::kDeprNameCell).sText};
    }
    QStringList Cards()
    {
        return lxtest::ReadLines(*Year(), QStringLiteral("Select KNO,ggtz,cfdd,dw,MO,ZO,BT From AST Order By KNO"));
    }
};

TEST_F(AssetCardWindow, NewMakesAnEmptyCardThatIsSavedAsACardOfItsOwn)
{
    CAstCardDoc* cards = OpenHouse();
    ASSERT_TRUE(cards);
    EXPECT_EQ(Shown(cards), (QStringList{QStringLiteral("171-1"), QStringLiteral("砖混"), QStringLiteral("幢"),
                                         QStringLiteral("172-1"), QStringLiteral("201601"),
                                         QStringLiteral("固定资产/房屋"), QStringLiteral("12,000.00"),
                                         QStringLiteral("累计折旧/房屋折旧")}));
    EXPECT_TRUE(menutest::State(frame->menuBar(), {QStringLiteral("文件(&F)"), QStringLiteral("新建(&N)")}).first);

    PressNew(cards);
    EXPECT_EQ(Shown(cards), QStringList(8, QString()));
    EXPECT_EQ(cards->ListView()->GetListCtrl().GetSelectedCount(), 0);
    EXPECT_EQ(cards->CardView()->focusWidget(), Field(cards, CAstCardFrmView::IDC_CODE));

    // The car typed into the empty card and saved with Ctrl+S: a card of its
    // own beside the house, nothing of the house carried over.
    TypeOver(Field(cards, CAstCardFrmView::IDC_CODE), QStringLiteral("171-2"));
    TypeOver(Field(cards, CAstCardFrmView::IDC_QUANTITY), QStringLiteral("1"));
    TypeOver(Words(cards, CAstCardFrmView::IDC_UNIT), QStringLiteral("辆"));
    TypeOver(Field(cards, CAstCardFrmView::IDC_PURCHASE), QStringLiteral("201602"));
    TypeOver(Field(cards, CAstCardFrmView::IDC_DEPR_ACCOUNT), QStringLiteral("172-1"));
    TypeOver(Field(cards, CAstCardFrmView::IDC_EXPENSE_ACCOUNT), QStringLiteral("501-1"));
    TypeOver(Field(cards, CAstCardFrmView::IDC_LIFE), QStringLiteral("8"));
    {
        lxtest::UiScript ui;
        uitest::PressKey(Field(cards, CAstCardFrmView::IDC_LIFE), Qt::Key_S, QString(), Qt::ControlModifier);
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(Cards(), (QStringList{QStringLiteral("171-1|砖混|院内|幢|172-1|501-1|201601"),
                                    QStringLiteral("171-2|||辆|172-1|501-1|201602")}));
    const CLxListCtrl& list = cards->ListView()->GetListCtrl();
    ASSERT_EQ(list.GetSelectedCount(), 1);
    EXPECT_EQ(list.GetItemText(list.GetFirstSelectedItem(), 0), QStringLiteral("171-2"));
}

// The card shown was typed over: New asks first, and Cancel keeps it.
TEST_F(AssetCardWindow, NewAsksForTheEditsOfTheCardShown)
{
    CAstCardDoc* cards = OpenHouse();
    ASSERT_TRUE(cards);
    TypeOver(Words(cards, CAstCardFrmView::IDC_SPEC), QStringLiteral("钢混"));
    const QString question = QStringLiteral("当前文档已发生了变化，存盘吗？");
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(question, fw::IDCANCEL);
        PressNew(cards);
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(Field(cards, CAstCardFrmView::IDC_CODE)->text(), QStringLiteral("171-1"));
    EXPECT_EQ(Words(cards, CAstCardFrmView::IDC_SPEC)->text(), QStringLiteral("钢混"));
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(question, fw::IDYES);
        PressNew(cards);
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(Shown(cards), QStringList(8, QString()));
    EXPECT_EQ(Cards(), QStringList{QStringLiteral("171-1|钢混|院内|幢|172-1|501-1|201601")});
}

// A card saved under the code of another card never replaces it: neither a
// new card (文件 › 新建) typed with the house's code nor the car's card
// recoded to it. Ctrl+S refuses naming the code, the code field keeps the
// focus, the typed card stays on the screen and both stored cards stay.
TEST_F(AssetCardWindow, ACardSavedUnderTheCodeOfAnotherCardIsRefused)
{
    Year()->Execute(QStringLiteral("Insert Into AST(KNO,ggtz,cfdd,sybm,uy,nu,dw,mmy,Amy,zy,MO,ZO,BT,K,gb,bz,zt,my) "
                                   "Values('171-2','','','',8,1,'辆',0,0,0,'172-1','501-1','201602','0','','',1,0)"));
    Year()->Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                                   "Values('171-3','货车','2','0','0','','0',1,0,'','','','','')"));
    const QStringList stored = Cards();
    const auto storedValues = [this] {
        return lxtest::ReadLines(*Year(), QStringLiteral("Select KNO,nu,dw,BT,uy From AST Order By KNO"));
    };
    const QStringList values = storedValues();
    ASSERT_EQ(values, (QStringList{QStringLiteral("171-1|1|幢|201601|5"), QStringLiteral("171-2|1|辆|201602|8")}));
    const QString refusal = QStringLiteral("固定资产卡片“171-1”已存在，不能覆盖！要修改它，请在卡片列表中选择它。");
    CAstCardDoc* cards = OpenHouse();
    ASSERT_TRUE(cards);
    const auto typeCard = [cards](const QString& quantity, const QString& unit, const QString& purchase,
                                  const QString& life) {
        TypeOver(Field(cards, CAstCardFrmView::IDC_QUANTITY), quantity);
        TypeOver(Words(cards, CAstCardFrmView::IDC_UNIT), unit);
        TypeOver(Field(cards, CAstCardFrmView::IDC_PURCHASE), purchase);
        TypeOver(Field(cards, CAstCardFrmView::IDC_DEPR_ACCOUNT), QStringLiteral("172-1"));
        TypeOver(Field(cards, CAstCardFrmView::IDC_EXPENSE_ACCOUNT), QStringLiteral("501-1"));
        TypeOver(Field(cards, CAstCardFrmView::IDC_LIFE), life);
    };
    const auto saveRefused = [&](const char* what) {
        lxtest::UiScript ui;
        ui.ExpectMessage(refusal, fw::IDOK);
        uitest::PressKey(Field(cards, CAstCardFrmView::IDC_LIFE), Qt::Key_S, QString(), Qt::ControlModifier);
        EXPECT_TRUE(ui.Done()) << what << ": " << ui.Messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(storedValues(), values) << what;
        EXPECT_EQ(Cards(), stored) << what;
        EXPECT_EQ(cards->CardView()->focusWidget(), Field(cards, CAstCardFrmView::IDC_CODE)) << what;
        EXPECT_EQ(Field(cards, CAstCardFrmView::IDC_CODE)->text(), QStringLiteral("171-1")) << what;
        EXPECT_EQ(Field(cards, CAstCardFrmView::IDC_PURCHASE)->text(), QStringLiteral("201603")) << what;
    };

    // 文件 › 新建, the house's code typed with other values.
    PressNew(cards);
    TypeOver(Field(cards, CAstCardFrmView::IDC_CODE), QStringLiteral("171-1"));
    typeCard(QStringLiteral("7"), QStringLiteral("台"), QStringLiteral("201603"), QStringLiteral("10"));
    saveRefused("new card");

    // The car chosen in the list, the refused card's edits let go, and
    // recoded to the house.
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("当前文档已发生了变化，存盘吗？"), fw::IDNO);
        GoToRow(cards->ListView()->GetListCtrl().CurrentView(), QStringLiteral("171-2"));
        QApplication::processEvents();
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    ASSERT_EQ(Field(cards, CAstCardFrmView::IDC_CODE)->text(), QStringLiteral("171-2"));
    TypeOver(Field(cards, CAstCardFrmView::IDC_CODE), QStringLiteral("171-1"));
    TypeOver(Field(cards, CAstCardFrmView::IDC_PURCHASE), QStringLiteral("201603"));
    saveRefused("recoded card");

    // Recoded to a free code the car is saved there; its own code stays as
    // it always did, and saving it again under its own code replaces itself.
    TypeOver(Field(cards, CAstCardFrmView::IDC_CODE), QStringLiteral("171-3"));
    for (int save = 0; save < 2; ++save) {
        lxtest::UiScript ui;
        TypeOver(Field(cards, CAstCardFrmView::IDC_LIFE), QString::number(6 + save));
        uitest::PressKey(Field(cards, CAstCardFrmView::IDC_LIFE), Qt::Key_S, QString(), Qt::ControlModifier);
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(storedValues(), (QStringList{QStringLiteral("171-1|1|幢|201601|5"), QStringLiteral("171-2|1|辆|201602|8"),
                                           QStringLiteral("171-3|1|辆|201603|7")}));
}

// Without the right to edit cards the window makes none: 新建 is grey.
TEST_F(AssetCardWindow, NewIsGreyForAnOperatorWhoMayNotEditCards)
{
    Year()->Execute(QStringLiteral("Delete From PWR Where OPNO='102' And PWR='0130'"));
    app->GetOperEnv().LoadRights();
    CAstCardDoc* cards = OpenHouse();
    ASSERT_TRUE(cards);
    Field(cards, CAstCardFrmView::IDC_CODE)->setFocus();
    EXPECT_FALSE(menutest::State(frame->menuBar(), {QStringLiteral("文件(&F)"), QStringLiteral("新建(&N)")}).first);
    PressNew(cards);
    EXPECT_EQ(Field(cards, CAstCardFrmView::IDC_CODE)->text(), QStringLiteral("171-1"));
}

// Counts and the purchase month typed wrong on the house's card: every key
// typed stays in the field (of the purchase month, every digit up to its
// six: what is no digit is refused as it is typed), and Ctrl+S refuses with
// what the field wants, the field given the focus and the card left as it
// was stored; typed right, the card is saved.
TEST_F(AssetCardWindow, CountsAndThePurchaseMonthTypedWrongAreRefusedSayingWhatIsWanted)
{
    CAstCardDoc* cards = OpenHouse();
    ASSERT_TRUE(cards);
    const QString purchase = QStringLiteral("未录入有效的固定资产购建年月！应为六位数字，年在前、月在后，如“201601”，现在是“%1”。");
    const struct {
        int field;
        QString typed;
        QString refusal;
    } cases[] = {
        {CAstCardFrmView::IDC_LIFE, QStringLiteral("123456789012345"),
         QStringLiteral("使用年限(或总工作量)超出范围：整数最多14位，小数最多6位，现在是“123456789012345”！")},
        {CAstCardFrmView::IDC_LIFE, QStringLiteral("5.1234567"),
         QStringLiteral("使用年限(或总工作量)超出范围：整数最多14位，小数最多6位，现在是“5.1234567”！")},
        // A life of 0 is refused as a count below 1 is.
        {CAstCardFrmView::IDC_LIFE, QStringLiteral("0"), QStringLiteral("使用年限(或总工作量)应大于零！")},
        {CAstCardFrmView::IDC_QUANTITY, QStringLiteral("0"), QStringLiteral("数量应不小于1！")},
        {CAstCardFrmView::IDC_QUANTITY, QStringLiteral("99999999999999999"),
         QStringLiteral("数量超出范围：整数最多14位，小数最多6位，现在是“99999999999999999”！")},
        {CAstCardFrmView::IDC_PERIODS, QStringLiteral("1.00000001"),
         QStringLiteral("本期折旧期长(或工作量)超出范围：整数最多14位，小数最多6位，现在是“1.00000001”！")},
        {CAstCardFrmView::IDC_PURCHASE, QStringLiteral("1601"), purchase.arg(QStringLiteral("1601"))},
        {CAstCardFrmView::IDC_PURCHASE, QStringLiteral("20160"), purchase.arg(QStringLiteral("20160"))},
    };
    const QStringList stored = Cards();
    for (const auto& c : cases) {
        QLineEdit* field = Field(cards, c.field);
        const QString held = field->text();
        TypeOver(field, c.typed);
        EXPECT_EQ(field->text(), c.typed);
        {
            lxtest::UiScript ui;
            ui.ExpectMessage(c.refusal, fw::IDOK);
            uitest::PressKey(field, Qt::Key_S, QString(), Qt::ControlModifier);
            EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        }
        EXPECT_EQ(cards->CardView()->focusWidget(), field) << c.typed.toStdString();
        EXPECT_EQ(Cards(), stored) << c.typed.toStdString();
        TypeOver(field, held);
    }
    TypeOver(Field(cards, CAstCardFrmView::IDC_LIFE), QStringLiteral("12345678901234.123456"));
    TypeOver(Field(cards, CAstCardFrmView::IDC_PURCHASE), QStringLiteral("201512"));
    {
        lxtest::UiScript ui;
        uitest::PressKey(Field(cards, CAstCardFrmView::IDC_LIFE), Qt::Key_S, QString(), Qt::ControlModifier);
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(Cards(), QStringList{QStringLiteral("171-1|砖混|院内|幢|172-1|501-1|201512")});
}

// The issue as found: 购建年月 took 202613 as typed; Ctrl+S refused it
// with the field not selected, and 202601 typed then made 202613202601. A
// value the save refuses is selected where it is wrong and typed over;
// typed, the field refuses a month beyond 12 as a month, and what is no
// digit or a digit too many, each in its words, putting back what it held
// with the part refused selected.
TEST_F(AssetCardWindow, ThePurchaseMonthIsRefusedAsAMonthAndTypedOverWhereItIsWrong)
{
    // Stored with month 13, as the field took it before.
    Year()->Execute(QStringLiteral("Update AST Set BT='202613' Where KNO='171-1'"));
    CAstCardDoc* cards = OpenHouse();
    ASSERT_TRUE(cards);
    frame->activateWindow();
    QApplication::setActiveWindow(frame);
    QLineEdit* purchase = Field(cards, CAstCardFrmView::IDC_PURCHASE);
    QLineEdit* life = Field(cards, CAstCardFrmView::IDC_LIFE);
    ASSERT_EQ(purchase->text(), QStringLiteral("202613"));
    uitest::ClickNearEnd(purchase);
    EXPECT_EQ(purchase->selectedText(), QStringLiteral("202613"));
    uitest::PressKey(purchase, Qt::Key_End);
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("未录入有效的固定资产购建年月！应为六位数字，年在前、月在后，如“201601”，"
                                        "现在是“202613”。"),
                         fw::IDOK);
        uitest::PressKey(purchase, Qt::Key_S, QString(), Qt::ControlModifier);
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(cards->CardView()->focusWidget(), purchase);
    EXPECT_EQ(purchase->selectedText(), QStringLiteral("13"));
    {
        lxtest::UiScript ui;
        uitest::Type(purchase, QStringLiteral("02"));
        EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(purchase->text(), QStringLiteral("202602"));

    const struct {
        const char* typed;
        const char* refusal;
        const char* selected;
    } cases[] = {
        {"2016-", "购建年月只能由数字组成，最多6位，现在是“2016-”！", "202602"},
        {"20a", "购建年月只能由数字组成，最多6位，现在是“20a”！", "202602"},
        {"2016011", "购建年月太长：最多6位数字，现在有7位！", "202602"},
        {"202613", "购建年月的月份应为1～12月，现在是“13”！", "02"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        uitest::ClickNearEnd(life);
        {
            lxtest::UiScript ui;
            ui.ExpectMessage(QString::fromUtf8(c.refusal), fw::IDOK);
            uitest::ClickNearEnd(purchase);
            EXPECT_EQ(purchase->selectedText(), QStringLiteral("202602"));
            uitest::Type(purchase, QString::fromLatin1(c.typed));
            EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        }
        EXPECT_EQ(purchase->text(), QStringLiteral("202602"));
        EXPECT_EQ(purchase->selectedText(), QString::fromLatin1(c.selected));
    }
    // The month selected by the last refusal typed over, and the card saved.
    {
        lxtest::UiScript ui;
        uitest::Type(purchase, QStringLiteral("05"));
        uitest::PressKey(purchase, Qt::Key_S, QString(), Qt::ControlModifier);
        EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(Cards(), QStringList{QStringLiteral("171-1|砖混|院内|幢|172-1|501-1|202605")});
}

// The card list beside the card shows each card's code and its whole name:
// the 名称 column is on the screen, wide enough for the longest name.
TEST_F(AssetCardWindow, TheCardListShowsTheWholeName)
{
    Year()->Execute(QStringLiteral("Insert Into AST(KNO,ggtz,cfdd,sybm,uy,nu,dw,mmy,Amy,zy,MO,ZO,BT,K,gb,bz,zt,my) "
                                   "Values('171-2','','','',5,1,'辆',0,0,0,'172-1','501-1','201601','0','','',1,0)"));
    Year()->Execute(QStringLiteral("Update Subt Set NA='办公楼及附属用房与门卫室车库' Where KNO='171-1'"));
    CAstCardDoc* cards = OpenHouse();
    ASSERT_TRUE(cards);
    frame->resize(1366, 860);
    QApplication::processEvents();
    QAbstractItemView* rows = cards->ListView()->GetListCtrl().CurrentView();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->model()->rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        const QModelIndex name = rows->model()->index(row, 1);
        const QString text = name.data().toString();
        ASSERT_FALSE(text.isEmpty());
        const QRect cell = rows->visualRect(name);
        EXPECT_GE(cell.left(), 0) << text.toStdString();
        EXPECT_LE(cell.right(), rows->viewport()->width()) << text.toStdString();
        EXPECT_GE(cell.width(), rows->fontMetrics().horizontalAdvance(text)) << text.toStdString();
    }
}

} // namespace
