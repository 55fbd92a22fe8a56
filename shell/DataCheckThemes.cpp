/*
 * Keeps the data check themes as parameter rows under one code and evaluates their formulas.
 * ThemeRow and the loading functions map a theme to a row and back, with number, title and formula
 * in CsN, CsNa and CsVal. Themes travel as plain text of two lines each, written by
 * DataCheckThemesText and read by PasteDataCheckThemes, which numbers them afresh. For a check,
 * PrepareDataCheck must succeed on a calculator before EvaluateDataCheck is called with it.
 */
#include "shell/DataCheckThemes.h"

#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/ParamRec.h"
#include "core/VarSet.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/CCaculateChild.h"

#include <cmath>

namespace {

ParamRec ThemeRow(const DataCheckTheme& theme)
{
    ParamRec row;
    row.Set(kDataCheckThemeCode, theme.number, theme.title, theme.formula);
    return row;
}

} // namespace

QList<DataCheckTheme> LoadDataCheckThemes(CDaoDatabase* db)
{
    QList<ParamRec> rows;
    ParamRec(db).LoadList(kDataCheckThemeCode, rows, db);
    QList<DataCheckTheme> themes;
    for (const ParamRec& row : rows) {
        themes.append({row.CsN, row.CsNa, row.CsVal});
    }
    return themes;
}

bool FindDataCheckTheme(CDaoDatabase* db, int number, DataCheckTheme& theme)
{
    ParamRec row;
    if (ParamRec(db).Load(kDataCheckThemeCode, number, row, db) == 0) {
        return false;
    }
    theme = {row.CsN, row.CsNa, row.CsVal};
    return true;
}

int NextDataCheckThemeNumber(CDaoDatabase* db)
{
    // One above the highest number in use, so gaps are not filled: themes 1, 2 and 7 give 8.
    return ParamRec().MaxNumber(kDataCheckThemeCode, db) + 1;
}

bool InsertDataCheckTheme(CDaoDatabase* db, const DataCheckTheme& theme)
{
    return RunStoreWork(db, [&] {
        DataCheckTheme existing;
        // The lookup belongs to the same store work as the insert, so the number is tested right
        // where it is written.
        if (FindDataCheckTheme(db, theme.number, existing)) {
            return false;
        }
        ParamRec(db).Insert(ThemeRow(theme), db);
        return true;
    });
}

bool ReplaceDataCheckTheme(CDaoDatabase* db, int oldNumber, const DataCheckTheme& theme)
{
    return RunStoreWork(db, [&] {
        DataCheckTheme existing;
        // An unchanged number is not looked up, as it would find the theme's own row. Going from 3
        // to 5 requires that 5 is free, then deletes 3 and inserts 5.
        if (theme.number != oldNumber && FindDataCheckTheme(db, theme.number, existing)) {
            return false;
        }
        ParamRec(db).Delete(kDataCheckThemeCode, oldNumber, db);
        ParamRec(db).Insert(ThemeRow(theme), db);
        return true;
    });
}

void DeleteDataCheckTheme(CDaoDatabase* db, int number)
{
    ParamRec(db).Delete(kDataCheckThemeCode, number, db);
}

QString DataCheckThemesText(const QList<DataCheckTheme>& themes)
{
    QString text;
    for (const DataCheckTheme& theme : themes) {
        text += theme.title + QLatin1Char('\n') + theme.formula + QLatin1Char('\n');
    }
    return text;
}

QList<int> PasteDataCheckThemes(CDaoDatabase* db, const QString& text)
{
    QList<ParamRec> rows;
    QList<int> numbers;
    int number = NextDataCheckThemeNumber(db);
    qsizetype pos = 0;
    auto stripCr = [](QString line) {
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
        return line;
    };
    // Signed arithmetic matters here. For "A\nB" without a final line break, formulaEnd becomes 3
    // and pos 4, so the difference is -1 and the loop ends.
    while (text.size() - pos > 1) {
        const qsizetype titleEnd = text.indexOf(QLatin1Char('\n'), pos);
        // A last title with no line break after it has no formula line and is dropped.
        if (titleEnd < 0) {
            break;
        }
        qsizetype formulaEnd = text.indexOf(QLatin1Char('\n'), titleEnd + 1);
        if (formulaEnd < 0) {
            formulaEnd = text.size();
        }
        // Text with CR LF line ends leaves a CR on each line, which is stripped so that it does
        // not end up in the title or formula.
        rows.append(ThemeRow({number, stripCr(text.mid(pos, titleEnd - pos)),
                              stripCr(text.mid(titleEnd + 1, formulaEnd - titleEnd - 1))}));
        numbers.append(number++);
        pos = formulaEnd + 1;
    }
    ParamRec(db).InsertArray(rows, db);
    return numbers;
}

void EnsureSystemVariables(CDaoDatabase* db)
{
    // One system row is enough to leave the table alone, so edited variables are not overwritten
    // by the defaults.
    if (SelectLong(db, QStringLiteral("Select Count(*) From LxVar Where nSoft=0")) >= 1) {
        return;
    }
    VarSet set;
    set.LoadDefaults(nullptr);   // the system set: its defaults are its own
    set.Save(db);
}

bool PrepareDataCheck(CCaculateChild& calculator, CDaoDatabase* db, int year, int month)
{
    if (!calculator.SelectDataFile(db->GetName())) {
        return false;
    }
    calculator.m_nYear = year;
    calculator.m_nMonth = month;
    calculator.SetPreprocess(true);
    // Cleared first, so the calculator works with the variables of this file alone. Period and
    // variables are in place before the default report is prepared.
    calculator.m_varSet.Clear();
    calculator.m_varSet.Load(db);
    return calculator.PrepareDefaultReport();
}

DataCheckState EvaluateDataCheck(CCaculate& calculator, const QString& formula)
{
    double value = 0;
    if (!calculator.EvaluateNumber(formula, value)) {
        return CheckNotComputable;
    }
    // A theme passes when its formula comes to nearly zero, so formulas are differences that
    // should vanish: 0.05 passes, while 0.1 and -0.1 fail.
    return std::fabs(value) < 0.1 ? CheckPassed : CheckFailed;
}
