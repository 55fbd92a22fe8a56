#pragma once
// The themes of the data relation check: numbered formulas kept as rows of
// parameter code 9005 in the year file (number, title, formula), each giving
// 0 when the figures it compares agree, and their evaluation by the report
// calculator for a month.
#include "core/ParamCodes.h"

#include <QList>
#include <QString>

class CCaculate;
class CCaculateChild;
class CDaoDatabase;

struct DataCheckTheme {
    int number = 0;
    QString title;     // at most 200 bytes
    QString formula;   // at most 200 bytes

    bool operator==(const DataCheckTheme& other) const = default;
};

// What the last check found for a theme, as the list shows it.
enum DataCheckState { CheckNotDone = 0, CheckNotComputable = 1, CheckPassed = 2, CheckFailed = 3 };

constexpr int kDataCheckThemeCode = ParamCode::DataCheckThemes;

// Every theme in number order.
QList<DataCheckTheme> LoadDataCheckThemes(CDaoDatabase* db);
// The theme of that number; false when there is none.
bool FindDataCheckTheme(CDaoDatabase* db, int number, DataCheckTheme& theme);
// The largest number in use plus one (1 for none).
int NextDataCheckThemeNumber(CDaoDatabase* db);
// False, with nothing written, when another theme holds the number.
bool InsertDataCheckTheme(CDaoDatabase* db, const DataCheckTheme& theme);
// The row of the old number replaced by the theme, as one change; false,
// with nothing written, when another theme holds the new number.
bool ReplaceDataCheckTheme(CDaoDatabase* db, int oldNumber, const DataCheckTheme& theme);
void DeleteDataCheckTheme(CDaoDatabase* db, int number);

// The clipboard text of themes: title, "\n", formula, "\n" for each.
QString DataCheckThemesText(const QList<DataCheckTheme>& themes);
// Inserts the themes of a clipboard text under the next free numbers, all or
// none (an engine error propagates and nothing is inserted). A title without
// a line end after it is ignored. Returns the numbers given.
QList<int> PasteDataCheckThemes(CDaoDatabase* db, const QString& text);

// The system variables (module 0) are made from their defaults when the
// year file has none.
void EnsureSystemVariables(CDaoDatabase* db);
// Sets the calculator up for a check of the month (1 to 12): the open year
// file, the year, the system variables and the default report. False with
// the calculator's error code when it cannot be prepared.
bool PrepareDataCheck(CCaculateChild& calculator, CDaoDatabase* db, int year, int month);
// Evaluates the formula as a number: not computable, passed (absolute value
// below 0.1) or failed.
DataCheckState EvaluateDataCheck(CCaculate& calculator, const QString& formula);
