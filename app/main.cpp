#include "shell/CLxqkApp.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication qtApp(argc, argv);
    CLxqkApp app;
    return app.Run();
}
