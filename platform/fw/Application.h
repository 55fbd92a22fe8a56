#pragma once
// The program's Qt application: an error that escapes the handler of any
// event (a click, a key, a timer) is shown as a menu command's is, and the
// program goes on instead of ending.
#include <QApplication>

namespace fw {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    ~Application() override;

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace fw
