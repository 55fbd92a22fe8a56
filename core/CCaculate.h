#pragma once
// The expression calculator behind every stored formula: report fetch and
// audit formulas, formula columns, entry-template amounts and the calculator
// dialog. Values travel as a text with a type code, so a formula may yield a
// number or a text and either can be stored in a text column unchanged.
//
// The base knows the operators and the built-in functions; variables (names
// beginning with "#") and further functions come from subclasses through
// the virtual hooks below.
#include "core/UserMessage.h"

#include <QString>

#include <functional>
#include <memory>

class CCaculate
{
public:
    // Type codes of a value.
    static constexpr int TypeNumber = 4;
    static constexpr int TypeText = 5;
    static constexpr int TypeEmpty = 100; // the formula was empty after preprocessing

    CCaculate();
    virtual ~CCaculate();
    CCaculate(const CCaculate&) = delete;
    CCaculate& operator=(const CCaculate&) = delete;

    // Evaluates a formula. On failure the error code is set and the result
    // is not meaningful.
    bool Evaluate(QString& result, int& type, const QString& formula);
    // TRUE when the formula yields a number (an empty number reads 0);
    // another type fails with -14.
    bool EvaluateNumber(const QString& formula, double& value);
    // What a formula that is a single literal evaluates to, with or without
    // preprocessing, found without a parse: a number, a number after one "-",
    // a text in double quotes (none inside) or nothing at all. FALSE for any
    // other formula, which then needs Evaluate.
    static bool EvaluateLiteral(const QString& formula, QString& result, int& type);
    // The caption ({...}) of the last preprocessed evaluation.
    QString GetCaption() const { return m_caption; }

    // Preprocessing removes comments, the caption and the pass prefix.
    void SetPreprocess(bool on) { m_preprocess = on; }
    bool GetPreprocess() const { return m_preprocess; }
    // With the pass filter on, a formula of another pass is not evaluated.
    void SetPassFilter(bool on) { m_passFilter = on; }
    bool GetPassFilter() const { return m_passFilter; }
    void SetWantedPass(int pass) { m_wantedPass = pass; }
    int GetWantedPass() const { return m_wantedPass; }
    // The pass prefix ("3:") of the last preprocessed evaluation, 0 without one.
    int GetPassFound() const { return m_passFound; }

    int GetErrorCode() const { return m_errorCode; }
    void SetErrorCode(int code) { m_errorCode = code; }
    // The last operator, bracket, name or call read; it prefixes the message.
    const QString& GetErrorToken() const { return m_errorToken; }
    void SetErrorToken(const QString& token) { m_errorToken = token; }
    // Position (a character index into the formula) where the error arose.
    int GetErrorPosition() const { return m_errorPosition; }
    void SetErrorPosition(int position) { m_errorPosition = position; }
    // The text of one of the base's codes -1 ... -19, else "".
    static QString ErrorCodeText(int code);
    // Whether a code says the formula itself is wrong (brackets, numbers,
    // names, operators, argument counts, quotes) rather than the values it
    // met (a divisor of zero, a text where a number belongs).
    static bool IsFormulaFault(int code);

    // The longest text a value may hold: 4 MiB characters (8 MB), far beyond
    // any cell or query. A longer one fails with kTooLong, so a formula that
    // keeps doubling a text ends there instead of taking all memory.
    static constexpr qsizetype kMostTextChars = qsizetype(4) << 20;
    static constexpr int kTooLong = -18;   // "文本太长！"
    static constexpr int kStopped = -19;   // "计算被中止！"
    // Asked before every variable and function is evaluated, in this
    // calculator and its children; TRUE stops the evaluation with kStopped.
    // The caller keeps it cheap (a clock read between looks at its window).
    void SetStopCheck(std::function<bool()> check) { m_stopCheck = std::move(check); }
    const std::function<bool()>& GetStopCheck() const { return m_stopCheck; }
    // Where what an evaluation has to tell the operator goes, at the moment it
    // arises (a report file that could not be read, an item query that
    // failed), in this calculator and its children. Without one it is not told.
    void SetNotice(UserNotice notice) { m_notice = std::move(notice); }
    void Tell(const UserMessage& message) const
    {
        if (m_notice && !message.IsEmpty()) {
            m_notice(message);
        }
    }

    // ---- Hooks for subclasses ----

    // Fills the code, the message and the position; TRUE when the code is
    // negative. Subclasses map their own codes and leave the others here.
    virtual bool GetErrorText(int& code, QString& message, int& position) const;
    // The value of a variable (name with its "#"); the base has none (-6).
    virtual bool GetVariable(const QString& name, QString& result, int& type);
    // A function the calculator does not know itself (-7 in the base).
    virtual bool CallUserFunction(const QString& name, const QString& args, QString& result, int& type);
    // Hands a child what it needs to resolve variables and functions.
    virtual void CopyContextToChild(CCaculate& child) const;
    // Copies the error code, and the error token and caption when not empty.
    virtual void TakeErrorFromChild(const CCaculate& child);
    // Run once before a series of evaluations; FALSE with an error code when
    // what the series needs cannot be opened.
    virtual bool Prepare();
    // A fresh calculator of this object's own class; every subclass
    // overrides it so that function arguments see the subclass's variables.
    virtual std::unique_ptr<CCaculate> CreateChild() const;

    // ---- Helpers for function implementations ----

    // Top-level arguments: 0 for a blank text, else commas outside quotes and
    // brackets plus 1.
    static int CountArgs(const QString& args);
    // The argument at a 0-based index with its start and end (character
    // indices); start -1 and "" when it does not exist.
    static QString GetArgText(const QString& args, int index, int& start, int& end);
    static QString GetArgText(const QString& args, int index);
    // Evaluates one argument in a child.
    bool EvaluateArg(const QString& args, int index, QString& result);
    // Evaluates a text in a fresh child of this class. In number mode the
    // result is the number's result text and no type is reported.
    bool EvaluateInChild(const QString& text, QString& result, int* type, bool numberMode, bool preprocess);
    bool CheckArgCount(const QString& args, int n);
    bool CheckArgRange(const QString& args, int least, int most);
    // Every character an ASCII letter, digit or "_" (the empty text passes).
    static bool IsValidName(const QString& text);
    // Not empty after trimming blanks, tabs, carriage returns and line feeds.
    static bool IsNonBlank(const QString& text);

    // ---- Preprocessing, also used by the form documents ----

    // Removes a "//" comment outside text literals (-13 on an unbalanced quote).
    bool StripLineComments(QString& text);
    // Mode 0 removes "/* */" comments, mode 1 removes "{ }" captions and keeps
    // the last one's content as the caption.
    bool StripBlockComments(QString& text, int mode);
    // Trims leading white space and takes off a one- or two-digit prefix
    // ending in ":"; returns its number, else 0.
    static int ParseLineNumber(QString& text);

    // ---- Built-in functions ----

    static bool IsMathFunction(const QString& name);
    bool CallMathFunction(const QString& name, const QString& args, QString& result, int& type);

    // A text read as the C runtime's "%lf" and "%d" read it: its leading
    // number, 0 when there is none.
    static double ReadDouble(const QString& text);
    static int ReadInt(const QString& text);

    // How a number result is kept for the next step: as the value its
    // six-decimal text reads back as (rounded), as nothing when that is
    // zero, or, beyond the range texts are read back exactly, as its text.
    enum class NumberResult { Zero, Number, Text };
    // A number literal of a formula runs up to white space or an operator,
    // bracket or comparison character.
    static bool EndsNumberLiteral(char16_t c);
    static NumberResult KeepNumberResult(double x, double& rounded);

    struct Value;
    struct Program;

private:
    struct CallInfo;
    friend class CCaculateCompiler;

    bool EvaluateValue(const QString& formula, Value& out);
    bool EvaluateNumberValue(const QString& formula, double& value);
    bool EvaluateChildValue(const QString& text, Value& out, bool numberMode, bool preprocess);
    bool Execute(const Program& program, Value& out);
    bool ApplyBinary(int op, Value& left, Value& right);
    bool ApplyUnary(int op, Value& operand);
    bool CallFunction(const CallInfo& call, Value& out);
    bool CallBuiltin(int id, const QString& args, Value& out);
    bool CallMath(int id, const QString& args, Value& out);
    bool ArgValue(const QString& args, int index, Value& out);
    bool NumberArg(const QString& args, int index, double& value);
    bool IntArg(const QString& args, int index, int& value);
    bool FnIif(const QString& args, Value& out);
    bool FnCase(const QString& args, bool progressive, Value& out);
    bool FnStrRepl(const QString& args, Value& out);
    bool FnFormatCode(const QString& args, Value& out);
    bool FnRound(const QString& args, Value& out);
    bool FnCut(int id, const QString& args, Value& out);
    bool FnDate(const QString& args, Value& out);
    bool FnDay(const QString& args, Value& out);

    // FALSE with kStopped when the stop check asks to stop.
    bool CheckStop();
    // FALSE with kTooLong for a text value beyond kMostTextChars.
    bool CheckLength(Value& value);

    std::function<bool()> m_stopCheck;
    UserNotice m_notice;

    int m_errorCode = 0;
    QString m_errorToken;
    QString m_caption;
    bool m_preprocess = false;
    bool m_passFilter = false;
    int m_wantedPass = 0;
    int m_passFound = 0;
    int m_errorPosition = 0;
};
