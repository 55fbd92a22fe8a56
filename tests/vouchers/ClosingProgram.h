#pragma once
// The other program on the same year file, run as a child of the test
// binary: told to go, it closes a month and holds its write for a while
// before committing, as a closing that is just finishing does. A program
// that checked the month just before would then store into a month closed
// by the time its own write begins, unless it checks inside its write.
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "platform/RegistryStore.h"
#include "platform/jet/CDaoDatabase.h"
#include "tests/common/ChildTest.h"
#include "tests/common/Controls.h"
#include "tests/common/TestEnv.h"
#include "vouchers/VoucherDialog.h"

#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QThread>

#include <gtest/gtest.h>

#include <string>

namespace closingprogram {

inline const char* const kFileVar = "LX_CLOSE_FILE";
inline const char* const kMonthVar = "LX_CLOSE_MONTH";
inline const char* const kGoVar = "LX_CLOSE_GO";
// How long the closing holds its write after telling the parent.
constexpr int kHoldMs = 700;

// The child's work; the disabled test of each binary calls it.
inline void CloseMonthHeldForAWhile()
{
    RegistryStore::SetFilePath(lxtest::MakeTempDir(QStringLiteral("closing-child")) + QStringLiteral("/registry.reg"));
    CDaoDatabase db;
    ASSERT_TRUE(OpenDatabase(&db, qEnvironmentVariable(kFileVar)));
    lxtest::TellParent("ready");
    ASSERT_TRUE(lxtest::WaitForGo(qEnvironmentVariable(kGoVar)));
    {
        DbTransaction closing(&db);
        // What a closing writes once its checks pass: the month becomes the last closed one.
        db.Execute(QStringLiteral("Update SysTab Set MM=%1").arg(qEnvironmentVariableIntValue(kMonthVar)),
                   dbFailOnError);
        lxtest::TellParent("closing");
        QThread::msleep(kHoldMs);
        closing.Commit();
    }
    lxtest::TellParent("closed");
    db.Close();
    RegistryStore::SetFilePath(QString());
}

// The parent's side: the child started on the file and ready.
class ClosingProgram {
public:
    ClosingProgram(const QString& childTest, const QString& yearFile, int month, const QString& folder)
        : m_go(folder + QStringLiteral("/close-go"))
        , m_child(childTest, {{kFileVar, yearFile}, {kMonthVar, QString::number(month)}, {kGoVar, m_go}})
    {
        QFile::remove(m_go);
        ready = m_child.WaitForLine("ready");
    }
    // Returns once the other program is inside its closing write.
    bool StartClosing()
    {
        lxtest::Go(m_go);
        return m_child.WaitForLine("closing");
    }
    bool Finished() { return m_child.WaitForLine("closed") && m_child.Passed(); }
    std::string Output() const { return m_child.Output(); }

    bool ready = false;

private:
    QString m_go;
    lxtest::ChildTest m_child;
};

// In a voucher dialog (796) just opened: the date typed (the number too
// when given), the other program set closing the month, then OK. Returns
// the control that has the focus afterwards; a dialog left open is
// cancelled.
inline int OkWhileClosing(QDialog& d, ClosingProgram& other, int month, const QString& day,
                          const QString& number = QString())
{
    lxtest::Edit(d, VoucherDialog::IDC_YEAR)->setText(QStringLiteral("2017"));
    lxtest::Edit(d, VoucherDialog::IDC_MONTH)->setText(QString::number(month));
    lxtest::Edit(d, VoucherDialog::IDC_DAY)->setText(day);
    if (!number.isEmpty()) {
        lxtest::Edit(d, VoucherDialog::IDC_NUMBER)->setText(number);
    }
    lxtest::Edit(d, VoucherDialog::IDC_ATTACHMENTS)->setText(QStringLiteral("0"));
    EXPECT_TRUE(other.StartClosing()) << other.Output();
    lxtest::Click(d, fw::IDOK);
    const int focus = d.focusWidget() ? fw::ControlId(d.focusWidget()) : 0;
    if (d.isVisible()) {
        d.reject();
    }
    return focus;
}

} // namespace closingprogram
