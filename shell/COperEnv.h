#pragma once
// The session: one open year data file of an account set and the operator
// working in it. Holds the open year database and what the program asks
// about it: the file and its account-set folder, the data root, the unit
// texts and year of SYSTAB, the business month, the operator's number, name,
// stored password and rights, and the data-file extension. The application
// owns one for the whole run; dialogs use their own to look into other files.
#include "core/UserMessage.h"
#include "platform/jet/CDaoDatabase.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class CDaoException;

// What a login checked the typed password against: which file (the
// engine's identity of it, whatever its name), which operator and his
// stored password. The session opens the file for good only as long as it
// is still what was checked.
struct CheckedLogin {
    QByteArray file;
    QString operatorNo;
    QString storedPassword;
    bool operator==(const CheckedLogin&) const = default;
};

class COperEnv {
public:
    // Path error codes of CheckPath and Open.
    enum : int {
        ErrFileMissing = -1,
        ErrEmptyName = -2,
        ErrFolder = -4,
        ErrReadOnly = -5,
        ErrSystemFile = -6,
        ErrHidden = -7,
        ErrBadYearName = -8,
        ErrNoSysTab = -9,
        ErrYearMismatch = -10,
        ErrNoOperators = -11,
        ErrNoSuchOperator = -12,
        ErrCannotOpen = -13,
        // The file records another configuration as its maker.
        ErrForeignFile = -14,
    };

    COperEnv();
    virtual ~COperEnv();
    COperEnv(const COperEnv&) = delete;
    COperEnv& operator=(const COperEnv&) = delete;

    // Opens the year file for the operator (the default operator when the
    // number is empty or unknown); messages only when asked. A file the
    // engine cannot read (in use, damaged, another key) is refused with
    // ErrCannotOpen and the engine's own words; a file that records another
    // configuration than the extension's code as its maker, with
    // ErrForeignFile, whatever the file is called. What the operator is to
    // be told waits in Messages() for the caller to show.
    bool Open(const QString& path, const QString& operatorNo, bool showMessages, const QString& extension);
    // As Open; while another program holds the file alone, as another login
    // does while it re-keys it, waits for it under the wait notice, up to the
    // lock-wait limit.
    bool OpenWhenFree(const QString& path, const QString& operatorNo, bool showMessages, const QString& extension);
    // Closes the file; while a login is under way (LoginScope) it stays open
    // for the next Open of the same file, for a moment only.
    void Close();
    // As Close, for the session's open of the file the login checked: handed
    // on, the file keeps no other program from taking it alone meanwhile
    // (another user's re-key); one that does makes the session open it anew.
    void HandOn();

    // A login: each of its steps (the file remembered, the dialog's list of
    // operators and its password check, the session) opens the year file,
    // and every open costs the engine a reading of the whole schema. While
    // one lives, the file a step closed is handed to the next step that
    // opens it. It is closed when the scope ends or when nothing took it
    // within a second: the dialog may wait for the user, and the file is
    // not to be held meanwhile (another user's re-key needs it alone).
    class LoginScope {
    public:
        LoginScope();
        ~LoginScope();
        LoginScope(const LoginScope&) = delete;
        LoginScope& operator=(const LoginScope&) = delete;
    };
    // Closes the file a login step handed on, before the file is deleted or
    // opened alone.
    static void CloseKeptFile();
    // Validity of a year-file path; the path may be completed with the
    // session's extension. Folder and year of the file name come out.
    bool CheckPath(QString& path, QString& folder, int& year, bool showMessages);
    // The code's text, followed by the engine's words when the last
    // refusal had them, as a warning.
    UserMessage PathErrorMessage(int code) const;
    // The messages of the last Open, OpenWhenFree or CheckPath asked to tell
    // them, in the order the operator is to see them.
    const QList<UserMessage>& Messages() const { return m_messages; }
    bool ReadSysTab(bool showMessages);
    // The operator's rights in the file, as far as the program offers them
    // (SetOfferedRights).
    bool LoadRights();
    // The rights the program's configuration offers (its catalogue of right
    // codes): a grant in the file outside them, made by a configuration that
    // offers more, gives nothing here, as the rights dialog does not show it.
    // Without a catalogue every grant of the file counts.
    void SetOfferedRights(const QStringList& codes);
    bool LookUpOperator(bool showMessages);
    bool SelectDefaultOperator(bool showMessages);
    int IsOpen() const { return m_open; }
    bool IsDatabaseOpen() const { return m_db.IsOpen(); }

    void SetPathAndOperator(const QString& path, const QString& operatorNo);
    void SetUnitTexts(const QString& unitName, const QString& supervisor, const QString& representative,
                      const QString& t13);
    void SetIdentCode(const QString& code) { m_identCode = code; }
    void SetOperatorName(const QString& name) { m_operatorName = name; }
    void SetPassword(const QString& storedPassword) { m_password = storedPassword; }
    // The file path and its folder, without opening anything.
    void SetFilePath(const QString& path);
    void SetUnitName(const QString& name) { m_unitName = name; }
    void SetYear(int year) { m_year = year; }
    void SetOperator(const QString& number, const QString& name);

    const QString& GetFolder() const { return m_folder; }
    const QString& GetFilePath() const { return m_filePath; }
    // The cached SYSTAB values; with the flag set SYSTAB is read again first.
    const QString& GetUnitName() const { return m_unitName; }
    QString GetUnitName(bool reread);
    const QString& GetSupervisor() const { return m_supervisor; }
    QString GetSupervisor(bool reread);
    const QString& GetIdentCode() const { return m_identCode; }
    QString GetIdentCode(bool reread);
    const QString& GetRepresentative() const { return m_representative; }
    QString GetRepresentative(bool reread);
    const QString& GetT13() const { return m_t13; }
    QString GetT13(bool reread);
    int GetYear() const { return m_year; }
    int GetYear(bool reread);
    int GetMonth() const { return m_month; }
    int GetMonth(bool reread);
    // The business month as two digits, "00" for month 0.
    QString GetMonthText() const;
    QString GetMonthText(bool reread);
    const QString& GetOperatorNo() const { return m_operatorNo; }
    const QString& GetOperatorName() const { return m_operatorName; }
    // The stored form (hash), never the password as typed.
    const QString& GetPassword() const { return m_password; }
    const QString& GetRights() const { return m_rights; }
    // The rights of the operator as LoadRights read them: the administrator,
    // a four-character right code among his rights, a module's two-digit
    // right (ModuleRightCode).
    bool IsAdministrator() const;
    bool HasRightCode(const QString& code) const;
    bool HasModuleRight(int moduleNumber, const QString& rightNumber) const;
    // A module's right as a code: the last four characters of the module
    // number + 100 and the right number (module 1, "31": "0131").
    static QString ModuleRightCode(int moduleNumber, const QString& rightNumber);
    // The open file, the operator and his stored password, as a login that
    // checked the password against them records them.
    CheckedLogin GetCheckedLogin() const;
    // The logged-in operator as the log names him: name "(" number ")".
    QString GetOperatorText() const;
    // The file of the year just before (or just after) in the same folder,
    // by FindPreviousYearFile's rule (shell/YearFiles.h); "" when there is
    // none.
    QString GetAdjacentYearFile(bool previous) const;

    CDaoDatabase* GetDatabase() { return &m_db; }
    // Whether the open file carried this build's stamps when the session
    // began (no other build has opened it since): parts may then skip the
    // checks whose mark says they passed on it (SchemaCheckMark).
    bool WasStampedAtStart() const { return m_stampedAtStart; }
    void SetStampedAtStart(bool stamped) { m_stampedAtStart = stamped; }
    const QString& GetDataRoot() const { return m_dataRoot; }
    void SetDataRoot(const QString& root) { m_dataRoot = root; }
    int GetFileDialogMode() const { return m_fileDialogMode; }
    void SetFileDialogMode(int mode) { m_fileDialogMode = mode; }
    int GetListStyle() const { return m_listStyle; }
    void SetListStyle(int style) { m_listStyle = style; }
    const QString& GetDataFileExt() const { return m_extension; }
    // The code of the last refusal of CheckPath, Open and the readers; 0
    // after a success.
    int GetLastError() const { return m_lastError; }
    // The engine's error number and text behind the last refusal; 0 and ""
    // when the refusal was about the file's contents or path.
    int GetEngineErrorCode() const { return m_engineCode; }
    // The last open was refused because another program held the file alone.
    bool WasHeldAlone() const;
    const QString& GetEngineErrorText() const { return m_engineText; }

    // The text shown for a path error code (the year and extension name the
    // file in the advice of -10).
    static QString PathErrorText(int code, int year, const QString& extension);
    // The refusal of a file that is not the configuration's: its path, the
    // program's name and the configuration's code (its files' extension).
    static QString ForeignFileText(const QString& path, const QString& productName, const QString& code);
    // The program that opens files here, as a refusal of another
    // configuration's file names it.
    void SetProductName(const QString& name) { m_productName = name; }
    // The code of the configuration that made the open file, as the file
    // records it (MakerOf its rows); "" for a file made before files
    // recorded it. The login, the file lists and every restore read it so.
    static QString ReadConfiguration(CDaoDatabase* db);
    // The maker among the values a file's maker rows hold: the code first in
    // alphabetical order (without regard to case or surrounding blanks) of
    // those not blank, whatever order the rows were read in. A file records
    // its own maker alone; one that an earlier build made from another
    // configuration's file also carries its source's, and of the pairs such
    // builds made (a department's "dpx" from the office's "gkd") the
    // alphabetically first is the file's own, so files already written keep
    // the maker they have always been read with.
    static QString MakerOf(const QStringList& recorded);
    // Whether the configuration coded so opens as its own a file the
    // configuration `maker` made: its own files, files that record no maker,
    // and those of the configurations it also takes (the department-budget
    // configuration takes the copies of the treasury office's file, where
    // the departments' tables are designed and from which each department's
    // year file is copied).
    static bool TakesFileMadeBy(const QString& configuration, const QStringList& alsoTakes, const QString& maker);
    // "$HOME/Quorel数据/": the data root proposed when none is remembered.
    static QString DefaultDataRoot();

private:
    // CheckPath without opening the file; and the opening alone.
    bool CheckPathName(QString& path, QString& folder, int& year, bool showMessages);
    bool CheckOpens(const QString& path, bool showMessages);
    // The open file was made by the configuration files are opened for, or
    // does not say by which.
    bool CheckConfiguration(const QString& path, bool showMessages);
    void Keep(bool standingAside);
    bool Fail(int code, bool showMessages, int engineCode = 0, const QString& engineText = QString());
    // A failed read: a fault of the file or of access to it is ErrCannotOpen
    // with the engine's words, a file without what is read is code.
    bool FailRead(int code, const CDaoException& e, bool showMessages);
    void Reread();
    void TellPathError(int code, bool showMessages);

    CDaoDatabase m_db;
    QString m_dataRoot;
    int m_fileDialogMode = 0;
    int m_listStyle = 0;
    QString m_folder;
    QString m_filePath;
    int m_open = 0;
    QString m_unitName;
    QString m_supervisor;
    int m_year = 0;
    int m_month = 0;
    QString m_operatorNo;
    QString m_operatorName;
    QString m_identCode;
    QString m_password;
    QString m_rights;
    std::optional<QStringList> m_offeredRights;
    QString m_extension = QStringLiteral("TVD");
    QString m_configuration;   // the code files are opened for (Open's extension)
    QString m_productName;
    QString m_refusedPath;
    QString m_representative;
    QString m_t13;
    int m_lastError = 0;
    int m_engineCode = 0;
    QString m_engineText;
    QList<UserMessage> m_messages;
    bool m_quietWhileHeld = false;   // OpenWhenFree: a file held alone is not refused aloud yet
    bool m_stampedAtStart = false;
};
