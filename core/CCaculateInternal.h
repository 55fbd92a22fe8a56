#pragma once
// Private to the calculator: the value on the evaluation stack and the
// compiled form of a formula.
#include "core/CCaculate.h"

#include <QString>
#include <QStringList>

#include <vector>

// A value: a text with its type code. A number produced by an operator keeps
// its unrounded result and writes its text only when somebody asks for it;
// its numeric value is already the one that text reads back as.
struct CCaculate::Value
{
    QString text;
    double raw = 0;   // the unrounded result, while the text is not written
    double num = 0;   // the text read with "%lf", once known
    int type = TypeNumber;
    bool hasText = true;
    bool hasNum = true; // the empty text reads 0

    static Value Literal(const QString& text, int type);
    // The number result of an operation: rounded to six decimals, zero as "".
    static Value Number(double x);
    // A text as a hook or function left it.
    static Value FromText(const QString& text, int type);
    // A "%lf" / "%d" text that functions return.
    static Value Fixed6(double x);

    const QString& Text();
    double Num();
};

// Operators of the compiled form.
enum CalcOp : unsigned char {
    OpNone,
    OpOr, OpAnd,
    OpGt, OpLt, OpGe, OpLe, OpEq, OpNe,
    OpAdd, OpSub,
    OpMul, OpDiv, OpMod,
    OpPow,
    OpNot,
    OpOpen, OpClose
};

struct CCaculate::CallInfo
{
    QString name;
    QString args;
    int id = -1; // built-in function id, -1 for a subclass's function
};

// A formula compiled once into the steps that the recursive descent takes,
// in the order it takes them. Each step that may fail carries the error
// token and scan position the parser held at that moment, so messages
// equal those of a parse that evaluates as it reads.
struct CCaculate::Program
{
    enum Kind : unsigned char { PushConst, PushVar, Call, Unary, Binary, Fail };
    struct Step
    {
        Kind kind;
        unsigned char op;  // CalcOp for Unary and Binary
        int arg;           // index into consts / names / calls, or the error code
        int position;      // scan position (character index)
        QString token;     // error token at this step
    };
    std::vector<Step> steps;
    std::vector<Value> consts;
    std::vector<QString> names;
    std::vector<CallInfo> calls;
    QString finalToken; // error token after a complete parse
    int finalPosition = 0;
    int maxStack = 1;
};

// Built-in function ids in lookup order: the mathematical functions first.
enum CalcFunction : int {
    FnAbs, FnAbsz, FnAbsf, FnSign, FnSqrt, FnExp, FnLn, FnLog, FnSin, FnCos, FnTg, FnCtg,
    FnArcsin, FnArccos, FnArctg, FnInt,
    FnMathCount,
    FnIifId = FnMathCount, FnCaseifId, FnCaseoneId, FnStrreplId, FnFormatcodeId, FnRoundId, FnLenId,
    FnValId, FnStrId, FnLeftId, FnRightId, FnTrimId, FnTrimlId, FnTrimrId, FnDateId, FnDayId,
    FnMoneyId, FnNumId, FnChangedayId,
    FnBuiltinCount
};

// The top-level arguments of an argument text (none for a blank text).
QStringList CalcSplitArgs(const QString& args);

// The id of a built-in function name (compared exactly), -1 for others.
int CalcFunctionId(const QString& name);

// A number as an int, truncated toward zero and held to the int range; NaN is 0.
int CalcClampToInt(double x);
