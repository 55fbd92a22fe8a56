#pragma once
// The configurations the program starts as (fiscal/Configuration.h), each
// named by its code, which is also its year files' extension: "quorel
// --edition CODE". The code chosen last is remembered in the user's settings
// file and used when the option is left out; without one the program starts
// as the first configuration.
#include <QString>
#include <QStringList>

#include <memory>

class CLxProductApp;

struct ConfigurationChoice {
    QString code;          // lower case; empty when the choice failed
    QStringList arguments; // the command line without the option
    QString error;         // why the choice failed, with the known codes
};

// The option "--edition CODE" (or "--edition=CODE") taken out of the
// program's arguments; the code compares without regard to case.
ConfigurationChoice ChooseConfiguration(const QStringList& arguments);

// The last choice in the settings file ("" when none or not a known code).
QString LastConfiguration();
void RememberConfiguration(const QString& code);

// The application object of a known code; nullptr for any other.
std::unique_ptr<CLxProductApp> MakeProductApp(const QString& code);
