// Dialogs of the extended general ledger (tvd) on a screen of 1366 x 900
// with the main window filling it: the account box (设置 › 会计科目, A.新增),
// the column editor 栏属性修改 (a table's 文件 › 文档属性) and the
// depreciation voucher (设置 › 计提固定资产折旧) open over the window they
// belong to, wholly on the screen, and where they opened last, opening after
// opening; one the user left partly off the screen comes back wholly on it.
// The depreciation dialog's explanation shows whole lines.
#include "forms/CLxPublicPage2.h"
#include "forms/CLxPublicSheet.h"
#include "forms/ColumnList.h"
#include "multidim/CCkRptDoc.h"
#include "multidim/DimDetailOpenDialog.h"
#include "resources/FormResource.h"
#include "tests/app/FirstStepsDriver.h"
#include "tests/common/ProgramFonts.h"
#include "vouchers/VoucherDialog.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <functional>

namespace {

using namespace firststeps;

class DialogsOnScreen : public Scenario {
protected:
    DialogsOnScreen() : Scenario(QStringLiteral("位置单位"), QStringLiteral("tvd"), QStringLiteral("tvd")) {}

    void SetUp() override
    {
        Scenario::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        work = QGuiApplication::primaryScreen()->availableGeometry();
        ASSERT_EQ(work.size(), QSize(1366, 900)) << "the tests' screen";
        // The main window fills the screen, as maximised.
        const QMargins frameMargins(frame->geometry().left() - frame->frameGeometry().left(),
                                    frame->geometry().top() - frame->frameGeometry().top(),
                                    frame->frameGeometry().right() - frame->geometry().right(),
                                    frame->frameGeometry().bottom() - frame->geometry().bottom());
        frame->setGeometry(work.marginsRemoved(frameMargins));
        QApplication::processEvents();
        GrantModule(1);
    }

    // The dialog's outer rectangle as it opens, checked against the screen
    // and against the window it belongs to.
    QRect Opened(QDialog& d, const QWidget* owner, const char* what)
    {
        QApplication::processEvents();
        const QRect outer = d.frameGeometry();
        EXPECT_TRUE(work.contains(outer)) << what << " lies off the screen: " << outer.x() << "," << outer.y() << " "
                                          << outer.width() << "x" << outer.height();
        if (owner) {
            EXPECT_TRUE(owner->frameGeometry().contains(outer.center()))
                << what << " is not over its window: " << outer.x() << "," << outer.y() << " over "
                << owner->frameGeometry().x() << "," << owner->frameGeometry().y() << " "
                << owner->frameGeometry().width() << "x" << owner->frameGeometry().height();
        }
        return outer;
    }
    // Three openings by `open`, each answered by `check`: the same place each time.
    void OpensInOnePlace(const char* what, const std::function<void(const std::function<void(QDialog&)>&)>& open,
                         const std::function<QWidget*()>& owner)
    {
        QList<QRect> seen;
        for (int i = 0; i < 3; ++i) {
            open([&](QDialog& d) {
                seen << Opened(d, owner(), what);
                uitest::PressKey(&d, Qt::Key_Escape);
            });
        }
        ASSERT_EQ(seen.size(), 3) << what;
        EXPECT_EQ(seen[1], seen[0]) << what << " moved between openings";
        EXPECT_EQ(seen[2], seen[0]) << what << " moved between openings";
        // Left by the user a third past the screen's right and bottom edges:
        // back wholly on it.
        open([&](QDialog& d) {
            d.move(work.right() - 2 * d.frameGeometry().width() / 3, work.bottom() - 2 * d.frameGeometry().height() / 3);
            uitest::PressKey(&d, Qt::Key_Escape);
        });
        open([&](QDialog& d) {
            Opened(d, nullptr, what);
            uitest::PressKey(&d, Qt::Key_Escape);
        });
    }

    QRect work;
};

TEST_F(DialogsOnScreen, TheAccountBoxOpensOverTheAccountListOnTheScreenWhereItWasLast)
{
    QDialog* accounts = nullptr;
    lxtest::UiScript ui;
    ui.ExpectDialog(AccountListDialog::IDD, [&](QDialog& d) {
        accounts = &d;
        OpensInOnePlace("the account box", [&](const std::function<void(QDialog&)>& answer) {
            ui.ExpectDialog(AccountEditDialog::IDD, answer);
            lxtest::Click(d, AccountListDialog::IDC_NEW);
        }, [&] { return accounts; });
        uitest::PressKey(&d, Qt::Key_Escape);
    });
    ChooseSettings(1, {QStringLiteral("设置(&S)"), QStringLiteral("会计科目(&S)...")});
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
}

TEST_F(DialogsOnScreen, TheColumnEditorOpensOverThePropertiesOnTheScreenWhereItWasLast)
{
    Year()->Execute(QStringLiteral("Insert Into PRG(KNO,Na,UN,Path) Values('101','甲','','')"));
    Year()->Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                                   "Values('503','项目支出',1,'a','0','','0',1,0,'1','','','','')"));
    Year()->Execute(QStringLiteral("Insert Into PM(T,TT,CER,RN,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,JC,LY,MK,OPNO,bz) "
                                   "Values('20160110','01','0001',1,'503','101','','','','',1,70,0,'0','0','4','102','0')"));
    lxtest::UiScript ui;
    ASSERT_TRUE(OpenForm(CCkRptDoc::kTemplate, 0, ui, [](lxtest::UiScript& asked) {
        asked.ExpectDialog(DimDetailOpenDialog::IDD, [](QDialog& d) {
            lxtest::Control<QComboBox>(d, DimDetailOpenDialog::IDC_MONTH)->setCurrentIndex(0);
            lxtest::Click(d, fw::IDOK);
        });
    }));
    // 文件 › 文档属性, page 栏 属 性: a double click on a column's row opens the editor.
    ui.ExpectDialog(0, [&](QDialog& d) {
        auto* sheet = dynamic_cast<CLxPublicSheet*>(&d);
        ASSERT_TRUE(sheet);
        sheet->Tabs()->setCurrentIndex(1);
        QAbstractItemView* rows = sheet->Page2()->List()->CurrentView();
        OpensInOnePlace("the column editor", [&](const std::function<void(QDialog&)>& answer) {
            ui.ExpectDialog(IDD_COLUMN_PROPERTY, answer);
            const QPoint at = rows->visualRect(rows->model()->index(0, 1)).center();
            for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                      QEvent::MouseButtonRelease}) {
                QMouseEvent click(type, QPointF(at), QPointF(rows->viewport()->mapToGlobal(at)), Qt::LeftButton,
                                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(rows->viewport(), &click);
            }
        }, [&] { return &d; });
        uitest::PressKey(&d, Qt::Key_Escape);
    });
    ASSERT_TRUE(ChooseCommand(ID_DOC_PROPERTIES));
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    CloseDocuments();
}

TEST_F(DialogsOnScreen, TheDepreciationDialogOpensOverTheMainWindowOnTheScreenWhereItWasLast)
{
    OpensInOnePlace("the depreciation dialog", [&](const std::function<void(QDialog&)>& answer) {
        lxtest::UiScript ui;
        ui.ExpectDialog(VoucherDialog::IDD, answer);
        ChooseSettings(1, {QStringLiteral("设置(&S)"), QStringLiteral("计提固定资产折旧...")});
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }, [&]() -> QWidget* { return frame; });
}

// In the fonts the program draws with, each line of the explanation is as
// high as the characters drawn in it, and the box shows whole lines.
TEST_F(DialogsOnScreen, TheDepreciationExplanationShowsWholeLines)
{
    lxtest::ProgramFonts fonts;
    lxtest::UiScript ui;
    ui.ExpectDialog(VoucherDialog::IDD, [](QDialog& d) {
        QApplication::processEvents();
        auto* box = qobject_cast<QAbstractScrollArea*>(fw::FindControl(&d, VoucherDialog::IDC_EXPLANATION));
        ASSERT_TRUE(box);
        QTextDocument* document = nullptr;
        if (auto* rich = qobject_cast<QTextEdit*>(box)) {
            document = rich->document();
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
            document = plain->document();
        }
        ASSERT_TRUE(document);
        ASSERT_EQ(document->blockCount(), 1);
        const QTextBlock block = document->firstBlock();
        const QTextLayout* layout = block.layout();
        ASSERT_GE(layout->lineCount(), 6);
        const QFontMetrics metrics(box->font());
        const qreal margin = document->documentMargin();
        for (int i = 0; i + 1 < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const QTextLine next = layout->lineAt(i + 1);
            const QString text = block.text().mid(line.textStart(), line.textLength());
            const QString below = block.text().mid(next.textStart(), next.textLength());
            // The characters of a line end above those of the next.
            const qreal bottom = line.y() + line.ascent() + metrics.boundingRect(text).bottom();
            const qreal top = next.y() + next.ascent() + metrics.boundingRect(below).top();
            EXPECT_LT(bottom, top) << "line " << i << " runs into the next";
        }
        // Below the document's top margin the box shows five whole lines and
        // nothing of the sixth.
        const qreal pitch = layout->lineAt(1).y() - layout->lineAt(0).y();
        const qreal shown = box->viewport()->height() - margin;
        EXPECT_NEAR(shown, 5 * pitch, 0.5) << "the box is " << box->viewport()->height() << " high for lines of "
                                           << pitch;
        uitest::PressKey(&d, Qt::Key_Escape);
    });
    ChooseSettings(1, {QStringLiteral("设置(&S)"), QStringLiteral("计提固定资产折旧...")});
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
}

} // namespace
