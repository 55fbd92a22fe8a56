#pragma once
// What the application keeps of a run: the session (the open year file and
// its operator), the operation log with its open log file, the
// installation's settings database and the window positions remembered for
// the run. Only the application includes this; others reach the parts
// through the parts' own headers (shell/Session.h, shell/CLxLog.h,
// shell/Installation.h) or CLxApp's accessors.
#include "core/WindowPlaceStore.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/CLxLog.h"
#include "shell/COperEnv.h"

#include <memory>

struct AppSession {
    COperEnv operEnv;
    // Another open database in the session's place (tests, tools).
    CDaoDatabase* yearDbInstead = nullptr;
    CLxLog log;
    CDaoDatabase logDb;
    std::unique_ptr<CDaoDatabase> settingsDb;
    WindowPlaceStore windowPlaces;
    bool logOn = true;
    int updaterNumber = 3;
};
