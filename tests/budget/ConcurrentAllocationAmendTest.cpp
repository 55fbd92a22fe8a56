// Two programs amending stored allocations of one superior-indicator
// document at the same time: each opens its allocation from the module's
// list and raises it, and both save. The second save checks what the
// source still holds only once the first has committed, so it is refused
// and the source is never overspent.
//
// The order is fixed, not left to timing: the parent holds the file's
// write lock while the second program saves, so that program waits for the
// lock; while it waits, the first program saves, and only then is the
// second let go on.
#include "budget/CYsZbChildFrm.h"
#include "budget/CYsZbDoc.h"
#include "budget/CYsZbView.h"
#include "budget/IndicatorBalance.h"
#include "budget/IndicatorDocFilterDialog.h"
#include "budget/IndicatorDocListCtrl.h"
#include "budget/IndicatorDocListDialog.h"
#include "budget/IndicatorStore.h"
#include "core/Condition.h"
#include "core/DbTransaction.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "core/RecordTable.h"
#include "fiscal/TreasuryEdition.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/LockWait.h"
#include "tests/budget/LedgerWindowYear.h"
#include "tests/common/ChildTest.h"
#include "tests/common/ParamRows.h"

#include <QFile>
#include <QKeyEvent>
#include <QThread>

#include <gmock/gmock.h>

namespace budgettest {
namespace {

const char* const kFileVar = "LX_AMEND_FILE";
const char* const kDocumentVar = "LX_AMEND_DOCUMENT";
const char* const kSaveVar = "LX_AMEND_SAVE";
const char* const kGoOnVar = "LX_AMEND_GO_ON";

bool WaitForFile(const QString& path)
{
    for (int wait = 0; wait < 12000; ++wait) {
        if (QFile::exists(path)) {
            return true;
        }
        QThread::msleep(5);
    }
    return false;
}

// The message boxes of the save, told to the parent one line each and
// answered No.
class TellingResponder : public fw::UiResponder {
public:
    TellingResponder() : m_previous(fw::InstallResponder(this)) {}
    ~TellingResponder() override { fw::InstallResponder(m_previous); }
    TellingResponder(const TellingResponder&) = delete;
    TellingResponder& operator=(const TellingResponder&) = delete;
    int MessageBox(const fw::MessageBoxRequest& request) override
    {
        QString text = request.text;
        text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        lxtest::TellParent((QStringLiteral("told ") + text).toUtf8().constData());
        return fw::IDNO;
    }
    int RunModal(QDialog&) override { return fw::IDCANCEL; }
    bool FileDialog(fw::FileDialogRequest&) override { return false; }
    int TrackPopupMenu(const fw::PopupMenuRequest&) override { return 0; }

private:
    fw::UiResponder* m_previous;
};

// Once the save waits for the file's write lock: tells the parent and
// holds the program there until the parent lets it go on.
class HeldAtTheLock : public LockWaitObserver {
public:
    explicit HeldAtTheLock(QString goOn) : m_goOn(std::move(goOn)), m_previous(SetLockWaitObserver(this)) {}
    ~HeldAtTheLock() override { SetLockWaitObserver(m_previous); }
    HeldAtTheLock(const HeldAtTheLock&) = delete;
    HeldAtTheLock& operator=(const HeldAtTheLock&) = delete;
    void OnLockWait() override
    {
        lxtest::TellParent("waiting");
        WaitForFile(m_goOn);
    }

private:
    QString m_goOn;
    LockWaitObserver* m_previous;
};

class AllocationAmendYear : public LedgerWindowYear {
protected:
    void SetUp() override
    {
        LedgerWindowYear::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        Exec({"INSERT INTO PRG(KNO,Na,UN,Path) VALUES('601','基本支出','','')"});
        lxtest::PutParam(&db, ParamCode::NumberWords, 0, QString(), QStringLiteral("财预"));
        for (const char* right : {"50", "54", "60"}) {
            db.Execute(QStringLiteral("INSERT INTO PWR(OPNO,PWR) VALUES('102',?)"), dbFailOnError,
                       {COperEnv::ModuleRightCode(12, QString::fromLatin1(right))});
        }
    }
    // The parent's year file in place of this program's own, the operator
    // logged in on it.
    void UseFile(const QString& file)
    {
        app.SetYearDatabase(nullptr);
        db.Close();
        path = file;
        ASSERT_TRUE(OpenDatabase(&db, path));
        app.SetYearDatabase(&db);
        COperEnv& env = app.GetOperEnv();
        env.SetFilePath(path);
        ASSERT_TRUE(env.Open(path, QStringLiteral("102"), false, app.edition));
        env.SetOperator(QStringLiteral("102"), QStringLiteral("会计"));
        env.LoadRights();
        env.Close();
    }
    // A stored document of the kind with one row on subject 3200102.
    void StoreDocument(const QString& dh, int kind, const QString& source, const QString& unit, double amount)
    {
        IndicatorRow h;
        h.T = QStringLiteral("20160310");
        h.TT = QStringLiteral("03");
        h.DH = dh;
        h.DM = source;
        h.WNZ = QStringLiteral("财预");
        h.WNO = dh.toInt();
        h.Mry = QStringLiteral("下达指标");
        h.LB = kind;
        h.OP = 1;
        h.OPNO0 = QStringLiteral("102");
        IndicatorRow r;
        r.Mry = h.Mry;
        r.OP = 1;
        r.DM = source;
        r.KNO0 = QStringLiteral("3200102");
        r.DK = r.KNO0;
        r.KNO1 = QStringLiteral("801");
        r.KNO2 = QStringLiteral("601");
        r.KNO4 = unit;
        r.MY = amount;
        ASSERT_TRUE(h.SaveIndicatorDocument(&db, Config().Policies().roles, kind == IndicatorKind::Superior ? IndicatorClass::Superior
                                                                                  : IndicatorClass::Expenditure,
                                            false, QString(), IndicatorRowArray{r}));
    }
    // The stored document chosen on the list of 支出指标文书（一） and opened
    // with 打开 from the list's context menu.
    CYsZbDoc* OpenDocument(const QString& number)
    {
        CLxTemplateList* list = app.budget->TemplateList();
        EXPECT_TRUE(list);
        if (!list) {
            return nullptr;
        }
        list->Refill();
        for (int r = 0; r < list->GetItemCount(); ++r) {
            list->SetItemSelected(r, list->RowTemplate(r) == 222 && list->RowForm(r) == 0);
        }
        ui.ExpectPopupMenu(QStringLiteral("打开(&O)..."));
        ui.ExpectDialog(IndicatorDocFilterDialog::IDD, [number](QDialog& d) {
            auto& dialog = static_cast<IndicatorDocListDialog&>(d);
            dialog.List()->SelectNumbers({number});
            dialog.OnCommand(fw::IDOK);
        });
        ListContextMenu(list);
        EXPECT_TRUE(ui.Done());
        Flush();
        fw::ChildFrame* child = frame->MDIGetActive();
        return child ? qobject_cast<CYsZbDoc*>(child->GetActiveDocument()) : nullptr;
    }
    // The amount of the document's first row typed over in its grid.
    void TypeAmount(CYsZbDoc* doc, const QString& text)
    {
        auto* frm = qobject_cast<CYsZbChildFrm*>(frame->MDIGetActive());
        ASSERT_TRUE(frm);
        CYsZbView* grid = frm->GridView();
        ASSERT_TRUE(grid);
        const int amount = doc->ColumnIndex(CYsZbDoc::kAmountColumn);
        ASSERT_GE(amount, 0);
        frm->SetActiveView(grid);
        grid->SetCurrentCell(0, amount, 0, QStringLiteral("TEXT"));
        doc->SetCellText(0, amount, QStringLiteral("TEXT"), text);
        grid->OnCellChanged(text, 0, amount, QStringLiteral("TEXT"));
        grid->LoadCurrentCell();
        grid->bModified = 1;
    }
    QStringList StoredRows(const QString& dh)
    {
        return Texts(QStringLiteral("KNO0,KNO4,MY"),
                     QStringLiteral("From YsZb Where DH='") + dh + QStringLiteral("' Order By RN"));
    }
};

// One program: the allocation opened and its amount raised to 60, then
// saved with Ctrl+S when the parent says so.
TEST_F(AllocationAmendYear, DISABLED_AmendAndSave)
{
    UseFile(qEnvironmentVariable(kFileVar));
    ASSERT_FALSE(HasFatalFailure());
    CYsZbDoc* doc = OpenDocument(qEnvironmentVariable(kDocumentVar));
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->header.LB, IndicatorKind::SuperiorAllocation);
    ASSERT_EQ(doc->m_rows.value(0).value(doc->ColumnIndex(CYsZbDoc::kAmountColumn)).toDouble(), 40.0);
    TypeAmount(doc, QStringLiteral("60"));
    ASSERT_FALSE(HasFatalFailure());
    lxtest::TellParent("amended");

    ASSERT_TRUE(WaitForFile(qEnvironmentVariable(kSaveVar)));
    {
        TellingResponder answers;
        std::unique_ptr<HeldAtTheLock> held;
        if (!qEnvironmentVariable(kGoOnVar).isEmpty()) {
            held = std::make_unique<HeldAtTheLock>(qEnvironmentVariable(kGoOnVar));
        }
        QKeyEvent save(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(frame->PreTranslateKey(&save));
        QString prompt;
        lxtest::TellParent(doc->GetSavePrompt(prompt) ? "refused" : "saved");
    }
    app.CloseAllDocuments(true);
}

// What the child told of its save: the message boxes ("told ...") and
// then "saved" or "refused".
QStringList SaveOutcome(lxtest::ChildTest& child)
{
    QStringList lines;
    for (;;) {
        const QByteArray line = child.NextLine();
        if (line.isEmpty() && !child.Passed()) {
            lines << QStringLiteral("(ended)");
            return lines;
        }
        if (line.startsWith("told ") || line == "saved" || line == "refused") {
            lines << QString::fromUtf8(line);
        }
        if (line == "saved" || line == "refused") {
            return lines;
        }
    }
}

TEST_F(AllocationAmendYear, TheSecondOfTwoAmendedAllocationsIsRefusedOnceTheFirstIsStored)
{
    // 100 received; 40 allocated to each of two towns, 20 left.
    StoreDocument(QStringLiteral("00001"), IndicatorKind::Superior, QString(), QStringLiteral("91"), 100);
    StoreDocument(QStringLiteral("00002"), IndicatorKind::SuperiorAllocation, QStringLiteral("00001"),
                  QStringLiteral("9201"), 40);
    StoreDocument(QStringLiteral("00003"), IndicatorKind::SuperiorAllocation, QStringLiteral("00001"),
                  QStringLiteral("9202"), 40);
    const QString saveFirst = root + QStringLiteral("/save-first");
    const QString saveSecond = root + QStringLiteral("/save-second");
    const QString goOn = root + QStringLiteral("/go-on");
    lxtest::ChildTest first(QStringLiteral("AllocationAmendYear.DISABLED_AmendAndSave"),
                            {{kFileVar, path}, {kDocumentVar, QStringLiteral("00002")}, {kSaveVar, saveFirst}});
    lxtest::ChildTest second(QStringLiteral("AllocationAmendYear.DISABLED_AmendAndSave"),
                             {{kFileVar, path},
                              {kDocumentVar, QStringLiteral("00003")},
                              {kSaveVar, saveSecond},
                              {kGoOnVar, goOn}});
    ASSERT_TRUE(first.WaitForLine("amended")) << first.Output();
    ASSERT_TRUE(second.WaitForLine("amended")) << second.Output();

    // The second program saves while the file is held, and waits for it.
    {
        DbTransaction hold(&db);
        QFile(saveSecond).open(QIODevice::WriteOnly);
        ASSERT_TRUE(second.WaitForLine("waiting")) << second.Output();
    }
    // Meanwhile the first program saves; then the second goes on.
    QFile(saveFirst).open(QIODevice::WriteOnly);
    EXPECT_THAT(SaveOutcome(first), ::testing::ElementsAre(QStringLiteral("saved"))) << first.Output();
    QFile(goOn).open(QIODevice::WriteOnly);
    EXPECT_THAT(SaveOutcome(second),
                ::testing::ElementsAre(QStringLiteral("told 科目：200102的指标余额不足！\\n继续吗？"),
                                       QStringLiteral("refused")))
        << second.Output();
    EXPECT_TRUE(first.Passed()) << first.Output();
    EXPECT_TRUE(second.Passed()) << second.Output();

    // The first program's amendment only; the source is used up, not overspent.
    EXPECT_THAT(StoredRows(QStringLiteral("00002")), ::testing::ElementsAre(QStringLiteral("3200102|9201|60")));
    EXPECT_THAT(StoredRows(QStringLiteral("00003")), ::testing::ElementsAre(QStringLiteral("3200102|9202|40")));
    IndicatorRowArray remainder;
    QString message;
    EXPECT_TRUE(SuperiorDocumentRemainder(QStringLiteral("00001"), remainder, &db, message)) << message.toStdString();
    ASSERT_EQ(remainder.size(), 1);
    EXPECT_NEAR(remainder[0].MY, 0.0, 1e-9);
}

TEST_F(AllocationAmendYear, TheShortageQuestionLeavesTheFileFreeAndYesStoresTheAmendment)
{
    StoreDocument(QStringLiteral("00001"), IndicatorKind::Superior, QString(), QStringLiteral("91"), 100);
    StoreDocument(QStringLiteral("00002"), IndicatorKind::SuperiorAllocation, QStringLiteral("00001"),
                  QStringLiteral("9201"), 40);
    CYsZbDoc* doc = OpenDocument(QStringLiteral("00002"));
    ASSERT_TRUE(doc);
    TypeAmount(doc, QStringLiteral("130"));
    ASSERT_FALSE(HasFatalFailure());

    // While the operator reads the question another program may write.
    const int oldLimit = LockWaitLimit();
    SetLockWaitLimit(kLockWaitNoticeMs + 200);
    bool otherWrote = false;
    {
        lxtest::UiScript save;
        save.ExpectMessage(QStringLiteral("科目：200102的指标余额不足！\n继续吗？"), fw::IDYES);
        save.WhileMessageShows([&](const QString&) {
            CDaoDatabase other;
            ASSERT_TRUE(OpenDatabase(&other, path));
            try {
                ParamRec::Table().Set(&other, {{QStringLiteral("CSNA"), QStringLiteral("文号字")}},
                                      Condition::Equals(QStringLiteral("CS"), ParamCode::NumberWords));
                otherWrote = true;
            } catch (const CDaoException& e) {
                ADD_FAILURE() << e.what();
            }
        });
        QKeyEvent key(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(frame->PreTranslateKey(&key));
        EXPECT_TRUE(save.Done());
    }
    SetLockWaitLimit(oldLimit);
    EXPECT_TRUE(otherWrote);
    EXPECT_THAT(StoredRows(QStringLiteral("00002")), ::testing::ElementsAre(QStringLiteral("3200102|9201|130")));
    QString prompt;
    EXPECT_FALSE(doc->GetSavePrompt(prompt));
}

} // namespace
} // namespace budgettest
