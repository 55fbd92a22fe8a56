/*
 * Runs formulas through CCaculateChild inside a CLxApp session: variables kept as expressions,
 * functions that only a registered module knows, and the choice of the database that formulas
 * read. The fixture points the registry store and the data root at a temporary folder and
 * registers YearModule, so a function name the calculator does not know can reach
 * CallFormulaFunction. A test fills m_varSet first, then evaluates, and reads the error code from
 * the same calculator object.
 */
#include "core/DatabaseAccess.h"
#include "platform/RegistryStore.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/CCaculateChild.h"
#include "shell/CLxApp.h"
#include "shell/CLxDataType.h"
#include "shell/COperEnv.h"
#include "tests/common/TestEnv.h"

#include <gtest/gtest.h>

namespace {

// A module that knows one formula function, "ye(n)": the calculator's year
// plus n; "bad()" fails in the module.
class YearModule : public CLxDataType {
public:
    void RegisterTemplates() override
    {
        m_moduleNumber = 1;
        AddDocTemplate(nullptr);
    }
    // Returns 0 for a name this module does not know, 1 when result and type are filled in, and 2
    // when the function is known but fails. The two output pointers are written only in the case
    // of 1.
    int CallFormulaFunction(CCaculate* calculator, QString name, QString arguments, QString* result,
                            int* type) override
    {
        if (name == QLatin1String("bad")) {
            return 2;
        }
        if (name != QLatin1String("ye")) {
            return 0;
        }
        // The year is a member of CCaculateChild, so another kind of calculator counts as year 0.
        // With m_nYear 2016, "ye(1)" gives 2017; an argument that is no integer adds 0.
        auto* child = dynamic_cast<CCaculateChild*>(calculator);
        *result = QString::number((child ? child->m_nYear : 0) + arguments.toInt());
        *type = CCaculate::TypeNumber;
        return 1;
    }
};

class ReportCalculator : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = lxtest::MakeTempDir(QStringLiteral("calc"));
        RegistryStore::SetFilePath(folder + QStringLiteral("/registry.reg"));
        // Formulas open year files only below the data root.
        app.GetOperEnv().SetDataRoot(folder);
        (new YearModule)->Create();
    }
    void TearDown() override { RegistryStore::SetFilePath(QString()); }

    void AddVariable(CCaculateChild& calc, const char* name, const char* expression, int type)
    {
        calc.m_varSet.Add(VarItem(QString::fromUtf8(name), QString::fromUtf8(expression), type, QString()));
    }

    QString folder;
    CLxApp app;
};

TEST_F(ReportCalculator, VariablesAreEvaluatedWithTheirDeclaredTypes)
{
    CCaculateChild calc;
    // The tail from "//" is ignored, so "#a" is 5, "#b" is 5*10 = 50 and "#b+1" is 51. The
    // declared type is checked on evaluation: text under type 4 ends in -14, while type 100 takes
    // the type the expression yields.
    AddVariable(calc, "#a", "2+3 // a comment", 4);
    AddVariable(calc, "#b", "#a*10", 4);
    AddVariable(calc, "#t", "\"文本\"", 4);
    AddVariable(calc, "#any", "\"文本\"", 100);
    double value = 0;
    EXPECT_TRUE(calc.EvaluateNumber(QStringLiteral("#b+1"), value));
    EXPECT_DOUBLE_EQ(value, 51);

    QString text;
    int type = 0;
    EXPECT_TRUE(calc.Evaluate(text, type, QStringLiteral("#any")));
    EXPECT_EQ(text, QStringLiteral("文本"));
    EXPECT_EQ(type, CCaculate::TypeText);

    EXPECT_FALSE(calc.Evaluate(text, type, QStringLiteral("#t")));
    EXPECT_EQ(calc.GetErrorCode(), -14);
    EXPECT_FALSE(calc.Evaluate(text, type, QStringLiteral("#missing")));
    EXPECT_EQ(calc.GetErrorCode(), -6);
}

TEST_F(ReportCalculator, UnknownFunctionsGoToTheModulesThenFail)
{
    CCaculateChild calc;
    calc.m_nYear = 2016;
    AddVariable(calc, "#n", "ye(1)", 4);
    double value = 0;
    EXPECT_TRUE(calc.EvaluateNumber(QStringLiteral("ye(0)"), value));
    EXPECT_DOUBLE_EQ(value, 2016);
    // A child evaluating a variable keeps the calculator's date.
    EXPECT_TRUE(calc.EvaluateNumber(QStringLiteral("#n"), value));
    EXPECT_DOUBLE_EQ(value, 2017);

    EXPECT_FALSE(calc.EvaluateNumber(QStringLiteral("bad()"), value));
    EXPECT_FALSE(calc.EvaluateNumber(QStringLiteral("nosuch(1)"), value));
    EXPECT_EQ(calc.GetErrorCode(), -7);
}

TEST_F(ReportCalculator, TheOpenYearFileIsSelectedAsItIsAndTheDefaultReportIsOptional)
{
    // The session's own database object stands for the open year file.
    CDaoDatabase& year = *app.GetOperEnv().GetDatabase();
    const QString path = folder + QStringLiteral("/2016.qkd");
    ASSERT_TRUE(CreateDatabase(&year, path));
    app.GetOperEnv().SetFilePath(path);

    CCaculateChild calc;
    EXPECT_EQ(calc.GetDataFileDatabase(), nullptr);
    // The path equals the session's file path, so the session's own database object is handed out
    // and no second connection is made.
    EXPECT_TRUE(calc.SelectDataFile(path));
    EXPECT_EQ(calc.GetDataFileDatabase(), &year);
    EXPECT_TRUE(calc.PrepareDefaultReport());

    AddVariable(calc, "#d", "\"报表.QRL\"", 5);
    EXPECT_FALSE(calc.PrepareDefaultReport());
    int code = 0;
    QString message;
    int position = 0;
    EXPECT_TRUE(calc.GetErrorText(code, message, position));
    EXPECT_EQ(code, -211);
    EXPECT_EQ(message, QStringLiteral("默认表名出错！"));
    year.Close();
}

TEST_F(ReportCalculator, AnotherFileIsOpenedOnlyWhenTheCurrentFileCanBeNamed)
{
    CDaoDatabase other;
    const QString path = folder + QStringLiteral("/2015.qkd");
    ASSERT_TRUE(CreateDatabase(&other, path));
    other.Close();

    CCaculateChild calc;
    // Without "#z" the selection stays as it is.
    EXPECT_TRUE(calc.SelectDataFile(path));
    EXPECT_EQ(calc.GetDataFileDatabase(), nullptr);

    // Nothing here creates the file "#z" names: its value only has to evaluate to text before a
    // different file is opened. In the broken calculator "zz()" is known to no module, so the
    // selection fails with -211.
    AddVariable(calc, "#z", "\"" "/nowhere/2016.qkd" "\"", 5);
    EXPECT_TRUE(calc.SelectDataFile(path));
    ASSERT_NE(calc.GetDataFileDatabase(), nullptr);
    EXPECT_EQ(calc.GetDataFileDatabase()->GetName(), path);
    EXPECT_FALSE(calc.SelectDataFile(folder + QStringLiteral("/1999.qkd")));

    CCaculateChild broken;
    AddVariable(broken, "#z", "zz()", 5);
    EXPECT_FALSE(broken.SelectDataFile(path));
    EXPECT_EQ(broken.GetErrorCode(), -211);
}

} // namespace
