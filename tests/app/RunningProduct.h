#pragma once
// A product program of a configuration started on a year file with an
// operator logged in, its main window shown; ended with the object, or
// earlier, as a user ends one program before he starts another.
#include "app/CLxProductApp.h"
#include "app/Configurations.h"
#include "shell/CLxMainFrm.h"
#include "tests/app/ProductFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace producttest {

struct RunningProduct {
    RunningProduct() = default;
    RunningProduct(const RunningProduct&) = delete;
    RunningProduct& operator=(const RunningProduct&) = delete;
    ~RunningProduct() { Stop(); }

    void Start(const QString& code, const QString& yearFile, const QString& opno)
    {
        Stop();
        app = MakeProductApp(code);
        ASSERT_TRUE(app);
        frame = StartAs<CLxMainFrm>(*app, yearFile, opno);
        ASSERT_TRUE(frame);
        frame->show();
    }
    void Stop()
    {
        CloseRunningProduct(app, frame);
        frame = nullptr;
    }

    std::unique_ptr<CLxProductApp> app;
    CLxMainFrm* frame = nullptr;
};

} // namespace producttest
