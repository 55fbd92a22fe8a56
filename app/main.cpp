#include "platform/FontMapper.h"
#include "platform/QtTranslations.h"
#include "platform/fw/App.h"
#include "platform/fw/Application.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/JetFileSystem.h"
#include "app/CLxProductApp.h"
#include "app/Configurations.h"
#include "shell/ProductIdentity.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    TakeFileSizeLimitAsAnError();
    fw::Application qtApp(argc, argv);
    InstallFontSubstitutes();
    InstallQtTranslations();
    // The configuration is chosen before anything of the program is made:
    // it decides which modules exist and which year files the login lists.
    const ConfigurationChoice choice = ChooseConfiguration(QCoreApplication::arguments().mid(1));
    if (!choice.error.isEmpty()) {
        std::fputs(qPrintable(choice.error + QLatin1Char('\n')), stderr);
        // No application exists yet to caption the box: it bears the product's name.
        fw::MessageBox(choice.error, GenericProductName(), fw::MB_OK | fw::MB_ICONSTOP);
        return 2;
    }
    RememberConfiguration(choice.code);
    fw::App::SetCommandLineArguments(choice.arguments);
    const std::unique_ptr<CLxProductApp> app = MakeProductApp(choice.code);
    return app->Run();
}
