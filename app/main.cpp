#include "platform/FontMapper.h"
#include "app/CLxqkApp.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication qtApp(argc, argv);
    InstallFontSubstitutes();
    CLxqkApp app;
    return app.Run();
}
