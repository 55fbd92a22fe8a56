#include "platform/FontMapper.h"
#include "platform/QtTranslations.h"
#include "app/CLxqkApp.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication qtApp(argc, argv);
    InstallFontSubstitutes();
    InstallQtTranslations();
    CLxqkApp app;
    return app.Run();
}
