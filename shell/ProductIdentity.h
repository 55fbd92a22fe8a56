#pragma once
// Who the program is: the product number of the installation's settings
// key, the version texts, the year files' extension and file-type
// description, and the names the settings and the updater use. A product
// application sets them in its SetIdentity.
#include <QString>
#include <QStringList>

struct ProductIdentity {
    int productId = 10;
    QString version;          // "A4.6" once the application has started
    QString fullVersion;      // "A4.6.48"
    QString dataFileExt;
    // The other configurations whose year files this one opens as its own.
    QStringList takesFilesOf;
    QString fileDescription;
    QString internalName;
    QString productName;
};

// The product's name before a configuration names it more closely: the
// application's own default and the caption of what is said before any
// configuration has started.
inline QString GenericProductName()
{
    return QStringLiteral("Quorel财务软件");
}

// The running product's identity; nullptr without an application.
const ProductIdentity* CurrentProduct();
