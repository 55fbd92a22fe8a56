// Nothing but the storage engine closes a descriptor of a database file that
// the engine holds, in any scenario of the product this binary runs (logins,
// vouchers saved and reviewed, months closed, reports calculated, backups,
// restores, the year's carry...): every test of the binary runs under the
// check, and a close beside the engine fails the test it happens in, naming
// the file and where the close came from. What a test does as another
// program would is marked so (lxtest::AsAnotherProgram).
#include "tests/common/DataFileCloses.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

namespace {

// Closes seen and known, each with where it is to be mended; told with the
// test instead of failing it until then.
const struct {
    const char* frame; // a frame of the close
    const char* where;
} kKnownCloses[] = {
    // The file box's list asks Qt for each file's kind, which Qt decides by
    // reading files whose name does not tell it: the year file and its log
    // beside it among them.
    {"QAbstractFileIconProvider", "the framework's file box: a file's kind told by its name alone"},
};

const char* KnownAt(const QString& close)
{
    for (const auto& known : kKnownCloses) {
        if (close.contains(QLatin1String(known.frame))) {
            return known.where;
        }
    }
    return nullptr;
}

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
            if (const char* where = KnownAt(close)) {
                std::cout << "known close beside the storage engine, to be mended in " << where << ": "
                          << close.section(QLatin1Char('\n'), 0, 0).toStdString() << std::endl;
                continue;
            }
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
