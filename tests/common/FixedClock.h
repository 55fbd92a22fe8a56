#pragma once
// The wall clock fixed at a moment for as long as the object lives, so that
// what a test checks does not depend on when it runs.
#include "platform/Clock.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace lxtest {

class FixedClock {
public:
    explicit FixedClock(const QDateTime& at) : m_before(SetFixedClock(at)) {}
    FixedClock(const QDate& day, const QTime& time = QTime(10, 30)) : FixedClock(QDateTime(day, time)) {}
    ~FixedClock() { SetFixedClock(m_before); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

    // The clock moved on (or back) to another moment.
    void Set(const QDateTime& at) { SetFixedClock(at); }

private:
    QDateTime m_before;
};

} // namespace lxtest
