// Nothing but the storage engine closes a descriptor of a database file that
// the engine holds, in any scenario of the product this binary runs (logins,
// vouchers saved and reviewed, months closed, reports calculated, backups,
// restores, the year's carry...): every test of the binary runs under the
// check, and a close beside the engine fails the test it happens in, naming
// the file and where the close came from. What a test does as another
// program would is marked so (lxtest::AsAnotherProgram).
#include "tests/common/DataFileCloses.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class EngineOnlyCloses : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { m_check = std::make_unique<lxtest::DataFileCloseCheck>(); }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (!m_check) {
            return;
        }
        const QStringList seen = m_check->ForeignCloses();
        m_check.reset();
        for (const QString& close : seen) {
            ADD_FAILURE() << "closed beside the storage engine: " << close.toStdString();
        }
    }

    std::unique_ptr<lxtest::DataFileCloseCheck> m_check;
};

[[maybe_unused]] const bool g_engineOnlyCloses = [] {
    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    // Ahead of the printer, so that what it finds is printed with the test.
    ::testing::TestEventListener* printer = listeners.Release(listeners.default_result_printer());
    listeners.Append(new EngineOnlyCloses);
    if (printer) {
        listeners.Append(printer);
    }
    return true;
}();

} // namespace
