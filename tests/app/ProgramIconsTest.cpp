// Every picture the program names by number has one of its own, in every
// configuration: the forms of the templates, the tabs of the template box,
// the rows of the lists and the program's own icon.
#include "app/CLxProductApp.h"
#include "app/Configurations.h"
#include "forms/CLxDocTemplate.h"
#include "platform/fw/App.h"
#include "platform/fw/Resources.h"
#include "resources/FormResource.h"
#include "resources/Resource.h"
#include "shell/CLxDataType.h"
#include "shell/CLxMainFrm.h"
#include "tests/app/ProductFixture.h"
#include "tests/shell/SessionTestSupport.h"
#include "tests/common/EveryConfiguration.h"

#include <QApplication>
#include <QImage>
#include <QStyle>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// The numbers the lists and trees name for their rows: the account-set and
// report trees, the year-end groups, operators, rights, variables, print
// fields, structures, bank accounts, the page setup list, the month close,
// the check results and the document lists' marks: not reviewed (655),
// reviewed (701), printed (675), both (676).
const int kListIcons[] = {129, 130, 304, 600, 601, 606, 612, 613, 614, 615, 621, 622, 623, 625, 626, 627,
                          628, 638, 639, 644, 655, 675, 676, 686, 700, 701, 702, 703};

QImage Picture(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The pixels of a picture where the colour's channel clearly leads.
int ColouredPixels(const QImage& image, Qt::GlobalColor colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int lead = colour == Qt::red ? c.red() - std::max(c.green(), c.blue())
                                               : c.green() - std::max(c.red(), c.blue());
            count += c.alpha() > 128 && lead > 60;
        }
    }
    return count;
}

int VisiblePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixelColor(x, y).alpha() > 0;
        }
    }
    return count;
}

class ProgramIcons : public producttest::ProductFixture, public ::testing::WithParamInterface<const char*> {
protected:
    ProgramIcons() : ProductFixture(QStringLiteral("图标单位"), false, QString::fromLatin1(GetParam())) {}
};

TEST_P(ProgramIcons, EveryNumberTheProgramNamesHasAPictureOfItsOwn)
{
    std::unique_ptr<CLxProductApp> app = MakeProductApp(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(app);
    ASSERT_TRUE(sessiontest::StartWithLogin(*app, yearFile));
    auto* frame = dynamic_cast<CLxMainFrm*>(app->GetMainWnd());
    ASSERT_TRUE(frame);

    std::set<int> named(std::begin(kListIcons), std::end(kListIcons));
    named.insert(IDR_MAINFRAME);
    for (CLxDataType* module : app->DataTypes()) {
        named.insert(module->GetResourceId());
    }
    for (fw::DocTemplate* t : app->DocTemplates()) {
        if (auto* forms = dynamic_cast<CLxDocTemplate*>(t)) {
            for (const FormEntry& entry : forms->m_forms) {
                named.insert(entry.nIconId);
            }
        }
    }
    const QImage toolkits = Picture(QApplication::style()->standardIcon(QStyle::SP_TitleBarMenuButton));
    for (int id : named) {
        const QIcon icon = fw::LoadIconResource(id);
        ASSERT_FALSE(icon.isNull()) << "icon " << id;
        const QImage picture = Picture(icon);
        EXPECT_GT(VisiblePixels(picture), 20) << "icon " << id;
        EXPECT_NE(picture, toolkits) << "icon " << id;
    }

    // The reviewed mark reads as reviewed: green, with no red of a
    // rejection or a failed check in it.
    const QImage reviewed = Picture(fw::LoadIconResource(701));
    EXPECT_GT(ColouredPixels(reviewed, Qt::green), 10);
    EXPECT_EQ(ColouredPixels(reviewed, Qt::red), 0);
    EXPECT_NE(reviewed, Picture(fw::LoadIconResource(655)));
    producttest::CloseRunningProduct(app, frame);
}

INSTANTIATE_TEST_SUITE_P(Configurations, ProgramIcons, ::testing::ValuesIn(EveryConfigurationCode()),
                         ConfigurationCodeName);

} // namespace
