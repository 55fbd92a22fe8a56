#pragma once
// The fonts the program draws with: its stand-ins for the faces the forms
// name (宋体, 黑体, 楷体), as the program installs them at start, for the
// lifetime of the object only. The fonts resolved so far are forgotten on
// either side, so that the test and the tests after it get the faces they ask
// for.
#include "platform/FontMapper.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QStringList>

namespace lxtest {

class ProgramFonts {
public:
    ProgramFonts()
    {
        for (const QString& face : QFont::substitutions()) {
            m_before.insert(face, QFont::substitutes(face));
        }
        InstallFontSubstitutes();
        ForgetResolvedFonts();
    }
    ~ProgramFonts()
    {
        for (const QString& face : QFont::substitutions()) {
            QFont::removeSubstitutions(face);
        }
        for (auto it = m_before.cbegin(); it != m_before.cend(); ++it) {
            QFont::insertSubstitutions(it.key(), it.value());
        }
        ForgetResolvedFonts();
    }
    ProgramFonts(const ProgramFonts&) = delete;
    ProgramFonts& operator=(const ProgramFonts&) = delete;

private:
    // A font added to the application and taken away again makes the font
    // database resolve every face afresh.
    static void ForgetResolvedFonts()
    {
        QFile file(QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"));
        if (file.open(QIODevice::ReadOnly)) {
            const int added = QFontDatabase::addApplicationFontFromData(file.readAll());
            if (added >= 0) {
                QFontDatabase::removeApplicationFont(added);
            }
        }
    }

    QHash<QString, QStringList> m_before;
};

} // namespace lxtest
