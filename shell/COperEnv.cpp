#include "shell/COperEnv.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/KeptRead.h"
#include "core/LX_Dbset.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "core/PathHelpers.h"
#include "core/SortOrder.h"
#include "core/SystemFolders.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoReadTogether.h"
#include "platform/jet/LockWait.h"
#include "platform/jet/SqlQuote.h"
#include "shell/COperatorRec.h"
#include "shell/ProductIdentity.h"
#include "shell/YearFiles.h"
#include "ui/WaitPopup.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>
#include <iterator>
#include <memory>
#include <optional>

namespace {

// The engine's error of a file another program holds alone.
constexpr int kHeldAlone = 3045;

bool AllDigits(const QString& text)
{
    if (text.isEmpty()) {
        return false;
    }
    for (QChar c : text) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    return true;
}

// The year file a login step closed, for the next step that opens it.
struct KeptFile {
    int scopes = 0;
    std::unique_ptr<CDaoDatabase> db;
    std::unique_ptr<QTimer> timer;
};

KeptFile& Kept()
{
    static KeptFile kept;
    return kept;
}

constexpr int kKeptForMs = 1000;

} // namespace

COperEnv::LoginScope::LoginScope()
{
    ++Kept().scopes;
}

COperEnv::LoginScope::~LoginScope()
{
    if (--Kept().scopes == 0) {
        CloseKeptFile();
        Kept().timer.reset();
    }
}

void COperEnv::CloseKeptFile()
{
    if (Kept().timer) {
        Kept().timer->stop();
    }
    Kept().db.reset();
}

COperEnv::COperEnv() : m_dataRoot(DefaultDataRoot()) {}

COperEnv::~COperEnv()
{
    Close();
}

QString COperEnv::DefaultDataRoot()
{
    return DefaultDataFolder() + QLatin1Char('/');
}

QString COperEnv::PathErrorText(int code, int year, const QString& extension)
{
    switch (code) {
    case ErrFileMissing: return QStringLiteral("该文件不存在！");
    case ErrEmptyName: return QStringLiteral("文件名为空！");
    case ErrFolder: return QStringLiteral("Quorel账务数据文件不能是文件夹！");
    case ErrReadOnly: return QStringLiteral("Quorel账务数据文件不能是只读文件！");
    case ErrSystemFile: return QStringLiteral("Quorel账务数据文件不能是系统文件！");
    case ErrHidden: return QStringLiteral("Quorel账务数据文件不能是隐藏文件！");
    case ErrBadYearName: return QStringLiteral("文件名不是由有效年度构成！");
    case ErrNoSysTab: return QStringLiteral("无环境信息！");
    case ErrYearMismatch:
        return QStringLiteral("文件名中的年度与实际账务年度不相符！\n") +
               QStringLiteral("文件名应当改为：“%1.%2”").arg(year).arg(extension);
    case ErrNoOperators: return QStringLiteral("本账套无操作员！");
    case ErrNoSuchOperator: return QStringLiteral("无此操作员！");
    case ErrCannotOpen: return QStringLiteral("无法打开此文件！");
    default: return QString();
    }
}

QString COperEnv::ForeignFileText(const QString& path, const QString& productName, const QString& code)
{
    return QStringLiteral("“%1”不是%2的数据文件（*.%3），不能打开！").arg(path, productName, code);
}

UserMessage COperEnv::PathErrorMessage(int code) const
{
    if (code == ErrForeignFile) {
        return {ForeignFileText(m_refusedPath, m_productName, m_configuration), fw::MB_ICONSTOP};
    }
    QString text = PathErrorText(code, m_year, m_extension);
    if (!m_engineText.isEmpty()) {
        text += QLatin1Char('\n') + m_engineText;
    }
    return {text, fw::MB_ICONWARNING};
}

void COperEnv::TellPathError(int code, bool showMessages)
{
    if (showMessages) {
        m_messages.append(PathErrorMessage(code));
    }
}

bool COperEnv::Fail(int code, bool showMessages, int engineCode, const QString& engineText)
{
    m_lastError = code;
    m_engineCode = engineCode;
    m_engineText = engineText;
    TellPathError(code, showMessages && !(m_quietWhileHeld && engineCode == kHeldAlone));
    return false;
}

bool COperEnv::FailRead(int code, const CDaoException& e, bool showMessages)
{
    // A missing table, column or row is the file's contents; anything else
    // (in use, locked, damaged, unreadable) is the file itself.
    static const int contents[] = {3078, 3061, 3265};
    if (std::find(std::begin(contents), std::end(contents), e.ErrorCode()) != std::end(contents)) {
        return Fail(code, showMessages);
    }
    return Fail(ErrCannotOpen, showMessages, e.ErrorCode(), e.GetErrorMessage());
}

bool COperEnv::CheckPathName(QString& path, QString& folder, int& year, bool showMessages)
{
    year = 0;
    if (path.isEmpty()) {
        return Fail(ErrEmptyName, showMessages);
    }
    // The extension belongs to the file name; folders may hold dots.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash || dot == path.size() - 1) {
        // Completed to the file as the folder names it.
        const QString named = dot <= slash ? path : path.left(dot);
        path = DataFileInFolder(named.left(slash + 1), named.mid(slash + 1), m_extension);
    } else {
        m_extension = path.mid(dot + 1);
    }

    const QFileInfo info(path);
    // One look at the file (through a link, as opening it goes) answers
    // what it is and who may write it.
    const QByteArray native = QFile::encodeName(path);
    struct stat file = {};
    if (::stat(native.constData(), &file) != 0) {
        return Fail(ErrFileMissing, showMessages);
    }
    if (S_ISDIR(file.st_mode) || info.fileName() == QLatin1String(".") || info.fileName() == QLatin1String("..")) {
        return Fail(ErrFolder, showMessages);
    }
    // Marked read-only for everybody, or not writable by this user.
    if (!(file.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) || ::access(native.constData(), W_OK) != 0) {
        return Fail(ErrReadOnly, showMessages);
    }
    // Devices, pipes and sockets stand where the system files of other platforms did.
    if (!S_ISREG(file.st_mode)) {
        return Fail(ErrSystemFile, showMessages);
    }
    if (info.isHidden()) {
        return Fail(ErrHidden, showMessages);
    }
    const QString title = info.completeBaseName();
    bool ok = false;
    const qlonglong number = AllDigits(title) ? title.toLongLong(&ok) : 0;
    if (!ok || number < 1990 || number > INT_MAX) {
        return Fail(ErrBadYearName, showMessages);
    }
    year = int(number);
    path = info.absoluteFilePath();
    folder = info.absolutePath();
    m_lastError = 0;
    m_engineCode = 0;
    m_engineText.clear();
    return true;
}

bool COperEnv::CheckPath(QString& path, QString& folder, int& year, bool showMessages)
{
    m_messages.clear();
    if (!CheckPathName(path, folder, year, showMessages)) {
        return false;
    }
    return CheckOpens(path, showMessages);
}

bool COperEnv::CheckOpens(const QString& path, bool showMessages)
{
    CDaoDatabase test;
    DbOpenError error;
    if (!OpenDatabase(&test, path, &error)) {
        return Fail(ErrCannotOpen, showMessages, error.code, error.text);
    }
    test.Close();
    m_lastError = 0;
    m_engineCode = 0;
    m_engineText.clear();
    return true;
}

bool COperEnv::Open(const QString& pathIn, const QString& operatorNo, bool showMessages, const QString& extension)
{
    m_extension = extension;
    m_configuration = extension;
    m_open = 0;
    m_messages.clear();
    QString path = pathIn;
    QString folder;
    int year = 0;
    if (!CheckPathName(path, folder, year, showMessages)) {
        return false;
    }
    // The file open here already is read again on its connection: the login
    // opens it at each step, and every connection costs the engine a reading
    // of the schema and a check of the log on closing. Another file is first
    // opened on its own, so that the one open stays when it cannot be.
    if (!m_db.IsOpen() || m_db.GetName() != path) {
        // The file a step of the login closed a moment ago is open already.
        CDaoDatabase handed;
        KeptFile& kept = Kept();
        if (kept.db && kept.db->GetName() == path) {
            kept.timer->stop();
            handed.TakeOver(*kept.db);
            kept.db.reset();
            // Taken alone, replaced or re-keyed by another program while it
            // waited, or no longer the file of that name (another moved over
            // it since it was opened): opened anew below.
            if (handed.Rejoin() && !IsLoggedFileInPlace(&handed, path)) {
                handed.Close();
            }
        }
        if (!handed.IsOpen() && m_db.IsOpen() && !CheckOpens(path, showMessages)) {
            return false;
        }
        Close();
        if (handed.IsOpen()) {
            m_db.TakeOver(handed);
        } else {
            DbOpenError error;
            if (!OpenDatabase(&m_db, path, &error)) {
                // Told as for the check: the file is in use, damaged or keyed otherwise.
                return Fail(ErrCannotOpen, showMessages, error.code, error.text);
            }
        }
    }
    // The file is the one logged into from now on: should it be moved away
    // or replaced meanwhile, a write says so and what to do.
    m_db.SetMovedNote(NotTheLoggedFileText(QStringLiteral("%1")));
    m_folder = folder;
    m_year = year;
    m_operatorNo = operatorNo;
    bool ok = false;
    {
        // The header and the operator under one look at the file.
        const CDaoReadTogether reads(&m_db);
        ok = CheckConfiguration(path, showMessages) && ReadSysTab(showMessages);
        if (ok && !LookUpOperator(showMessages)) {
            // Another operator only for a number the file does not have, never
            // for a file that could not be read.
            ok = m_lastError != ErrCannotOpen && SelectDefaultOperator(showMessages);
        }
    }
    if (!ok) {
        Close();
        return false;
    }
    m_open = 1;
    m_filePath = path;
    m_lastError = 0;
    m_engineCode = 0;
    m_engineText.clear();
    return true;
}

bool COperEnv::OpenWhenFree(const QString& path, const QString& operatorNo, bool showMessages,
                            const QString& extension)
{
    constexpr int kLookEveryMs = 100;
    // A file held alone is refused aloud only once the wait is over.
    struct Quiet {
        explicit Quiet(bool& flag) : m_flag(flag) { m_flag = true; }
        ~Quiet() { m_flag = false; }
        bool& m_flag;
    } quiet(m_quietWhileHeld);
    if (Open(path, operatorNo, showMessages, extension)) {
        return true;
    }
    if (m_engineCode != kHeldAlone) {
        return false;
    }
    const std::unique_ptr<WaitPopup> notice = WaitPopup::ShowOnScreen();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < LockWaitLimit()) {
        QThread::msleep(kLookEveryMs);
        if (notice) {
            notice->Show();
        }
        if (Open(path, operatorNo, showMessages, extension)) {
            return true;
        }
        if (m_engineCode != kHeldAlone) {
            return false;
        }
    }
    m_quietWhileHeld = false;
    TellPathError(m_lastError, showMessages);
    return false;
}

bool COperEnv::WasHeldAlone() const
{
    return m_lastError == ErrCannotOpen && m_engineCode == kHeldAlone;
}

void COperEnv::Close()
{
    Keep(false);
}

void COperEnv::HandOn()
{
    Keep(true);
}

void COperEnv::Keep(bool standingAside)
{
    KeptFile& kept = Kept();
    if (kept.scopes == 0 || !m_db.IsOpen() || !m_db.CanUpdate() || m_db.IsExclusive()) {
        m_db.Close();
        return;
    }
    try {
        auto db = std::make_unique<CDaoDatabase>();
        db->TakeOver(m_db);
        if (standingAside) {
            db->StandAside();
        }
        kept.db = std::move(db);
    } catch (const CDaoException&) {
        // A transaction still under way ends with the file.
        m_db.Close();
        return;
    }
    if (!kept.timer) {
        kept.timer = std::make_unique<QTimer>();
        kept.timer->setSingleShot(true);
        QObject::connect(kept.timer.get(), &QTimer::timeout, [] { Kept().db.reset(); });
    }
    kept.timer->start(kKeptForMs);
}

QString COperEnv::ReadConfiguration(CDaoDatabase* db)
{
    try {
        // Read once for every step of a login while the file stays as it was.
        return ReadKept<QString>(db, QStringLiteral("configuration"), [db] {
            QList<ParamRec> rows;
            ParamRec(db).Query(Condition::Equals(QStringLiteral("CS"), ParamCode::VersionStamp) &&
                                   Condition::Equals(QStringLiteral("CSN"), ParamCode::ConfigurationNumber),
                               SortOrder(), rows);
            QStringList recorded;
            for (const ParamRec& row : rows) {
                recorded << row.CsVal;
            }
            return MakerOf(recorded);
        });
    } catch (const CDaoException&) {
        // A file without the parameter table records nothing; what else it
        // lacks the header's reading tells.
        return QString();
    }
}

QString COperEnv::MakerOf(const QStringList& recorded)
{
    QString maker;
    for (const QString& value : recorded) {
        const QString code = value.trimmed();
        if (!code.isEmpty() && (maker.isEmpty() || code.compare(maker, Qt::CaseInsensitive) < 0)) {
            maker = code;
        }
    }
    return maker;
}

bool COperEnv::TakesFileMadeBy(const QString& configuration, const QStringList& alsoTakes, const QString& maker)
{
    if (maker.isEmpty() || configuration.isEmpty() || maker.compare(configuration, Qt::CaseInsensitive) == 0) {
        return true;
    }
    return alsoTakes.contains(maker, Qt::CaseInsensitive);
}

bool COperEnv::CheckConfiguration(const QString& path, bool showMessages)
{
    // The running configuration's identity says which others' files it
    // takes; a file opened for another extension takes none of them.
    const ProductIdentity* product = CurrentProduct();
    const QStringList alsoTakes =
        product && product->dataFileExt.compare(m_configuration, Qt::CaseInsensitive) == 0 ? product->takesFilesOf
                                                                                           : QStringList();
    if (TakesFileMadeBy(m_configuration, alsoTakes, ReadConfiguration(&m_db))) {
        return true;
    }
    m_refusedPath = path;
    return Fail(ErrForeignFile, showMessages);
}

bool COperEnv::ReadSysTab(bool showMessages)
{
    // Each step of a login opens the file and asks again: the header is
    // read once while the file stays as it was.
    struct Header {
        bool found = false;
        int year = 0;
        int month = 0;
        QStringList texts;
    };
    Header header;
    try {
        header = ReadKept<Header>(&m_db, QStringLiteral("year header"), [this] {
            LX_Dbset set(2, 0, 5, &m_db);
            set.m_longNames[0] = QStringLiteral("PY");
            set.m_longNames[1] = QStringLiteral("MM");
            set.m_textNames = {QStringLiteral("UnitName"), QStringLiteral("Supervisor"), QStringLiteral("IdentCode"),
                               QStringLiteral("Representative"), QStringLiteral("T13Text")};
            set.Open(dbOpenDynaset,
                     QStringLiteral("SELECT PY,MM,rtrim(NA) As UnitName,rtrim(KJ) As Supervisor,rtrim(AN) As IdentCode,"
                                    "rtrim(T1) As Representative,rtrim(T13) As T13Text FROM SYSTAB"));
            Header read;
            if (!set.IsEOF()) {
                read = {true, int(set.m_longs[0]), int(set.m_longs[1]), set.m_texts};
            }
            return read;
        });
    } catch (const CDaoException& e) {
        // A file without the table holds no session.
        return FailRead(ErrNoSysTab, e, showMessages);
    }
    if (!header.found) {
        return Fail(ErrNoSysTab, showMessages);
    }
    if (m_year != header.year) {
        m_year = header.year;
        return Fail(ErrYearMismatch, showMessages);
    }
    m_month = header.month;
    m_unitName = header.texts[0];
    m_supervisor = header.texts[1];
    m_identCode = header.texts[2];
    m_representative = header.texts[3];
    m_t13 = header.texts[4];
    return true;
}

bool COperEnv::LookUpOperator(bool showMessages)
{
    if (m_operatorNo.isEmpty()) {
        return false;
    }
    // Name and stored password, once for every step of a login while the
    // file stays as it was.
    std::optional<QStringList> found;
    try {
        found = ReadKept<std::optional<QStringList>>(&m_db, QStringLiteral("operator|") + m_operatorNo, [this] {
            LX_Dbset set(0, 0, 2, &m_db);
            set.m_textNames[0] = QStringLiteral("OperatorName");
            set.m_textNames[1] = QStringLiteral("StoredPassword");
            set.Open(dbOpenDynaset,
                     QStringLiteral("select trim(na) As OperatorName,trim(psd) As StoredPassword from opr where opno=%1")
                         .arg(SqlQuote(m_operatorNo)));
            return set.IsEOF() ? std::nullopt : std::optional<QStringList>(set.m_texts);
        });
    } catch (const CDaoException& e) {
        return FailRead(ErrNoSuchOperator, e, showMessages);
    }
    if (!found) {
        return Fail(ErrNoSuchOperator, showMessages);
    }
    m_operatorName = found->at(0);
    m_password = found->at(1);
    return true;
}

bool COperEnv::SelectDefaultOperator(bool showMessages)
{
    m_operatorNo.clear();
    m_operatorName.clear();
    m_password.clear();
    try {
        LX_Dbset set(0, 0, 3, &m_db);
        set.m_textNames = {QStringLiteral("OperatorNo"), QStringLiteral("OperatorName"), QStringLiteral("StoredPassword")};
        set.Open(dbOpenDynaset, QStringLiteral("select trim(opno) As OperatorNo,trim(na) As OperatorName,"
                                               "trim(psd) As StoredPassword from opr order by opno"));
        if (set.IsEOF()) {
            return Fail(ErrNoOperators, showMessages);
        }
        QStringList row = set.m_texts;
        // The administrator is taken only when he is alone.
        if (row[0] == kAdministratorNo) {
            set.MoveNext();
            if (!set.IsEOF()) {
                row = set.m_texts;
            }
        }
        m_operatorNo = row[0];
        m_operatorName = row[1];
        m_password = row[2];
    } catch (const CDaoException& e) {
        return FailRead(ErrNoOperators, e, showMessages);
    }
    return true;
}

bool COperEnv::LoadRights()
{
    m_rights.clear();
    if (!m_db.IsOpen()) {
        return false;
    }
    try {
        LX_Dbset set(0, 0, 1, &m_db);
        set.m_textNames[0] = QStringLiteral("RightCode");
        set.Open(dbOpenDynaset, QStringLiteral("select trim(pwr) As RightCode from pwr where opno = %1")
                                    .arg(SqlQuote(m_operatorNo)));
        if (set.IsEOF()) {
            return false;
        }
        while (!set.IsEOF()) {
            const QString& code = set.m_texts[0];
            if (!m_offeredRights || m_offeredRights->contains(code)) {
                m_rights += code + QLatin1Char(' ');
            }
            set.MoveNext();
        }
    } catch (const CDaoException&) {
        m_rights.clear();
        return false;
    }
    return true;
}

void COperEnv::SetOfferedRights(const QStringList& codes)
{
    m_offeredRights = codes;
}

bool COperEnv::IsAdministrator() const
{
    return m_operatorNo == kAdministratorNo;
}

bool COperEnv::HasRightCode(const QString& code) const
{
    return !code.isEmpty() && m_rights.contains(code);
}

bool COperEnv::HasModuleRight(int moduleNumber, const QString& rightNumber) const
{
    // A one-digit number would name another module's right ("1" + "5" -> "1015").
    return rightNumber.size() == 2 && HasRightCode(ModuleRightCode(moduleNumber, rightNumber));
}

QString COperEnv::ModuleRightCode(int moduleNumber, const QString& rightNumber)
{
    return (QString::number(moduleNumber + 100) + rightNumber).right(4);
}

void COperEnv::SetPathAndOperator(const QString& path, const QString& operatorNo)
{
    m_filePath = path;
    m_operatorNo = operatorNo;
}

void COperEnv::SetUnitTexts(const QString& unitName, const QString& supervisor, const QString& representative,
                            const QString& t13)
{
    m_unitName = unitName;
    m_supervisor = supervisor;
    m_representative = representative;
    m_t13 = t13;
}

void COperEnv::Reread()
{
    ReadSysTab(false);
}

QString COperEnv::GetUnitName(bool reread)
{
    if (reread) {
        Reread();
    }
    return m_unitName;
}

QString COperEnv::GetSupervisor(bool reread)
{
    if (reread) {
        Reread();
    }
    return m_supervisor;
}

QString COperEnv::GetIdentCode(bool reread)
{
    if (reread) {
        Reread();
    }
    return m_identCode;
}

QString COperEnv::GetRepresentative(bool reread)
{
    if (reread) {
        Reread();
    }
    return m_representative;
}

QString COperEnv::GetT13(bool reread)
{
    if (reread) {
        Reread();
    }
    return m_t13;
}

int COperEnv::GetYear(bool reread)
{
    if (reread) {
        Reread();
    }
    return m_year;
}

int COperEnv::GetMonth(bool reread)
{
    if (reread) {
        Reread();
    }
    return m_month;
}

QString COperEnv::GetMonthText() const
{
    return QString::number(m_month + 100).mid(1);
}

QString COperEnv::GetMonthText(bool reread)
{
    if (reread) {
        Reread();
    }
    return GetMonthText();
}

CheckedLogin COperEnv::GetCheckedLogin() const
{
    return {m_db.FileIdentity(), m_operatorNo, m_password};
}

QString COperEnv::GetOperatorText() const
{
    return m_operatorName + QLatin1Char('(') + m_operatorNo + QLatin1Char(')');
}

void COperEnv::SetFilePath(const QString& path)
{
    m_filePath = path;
    m_folder = path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

void COperEnv::SetOperator(const QString& number, const QString& name)
{
    m_operatorNo = number;
    m_operatorName = name;
}

QString COperEnv::GetAdjacentYearFile(bool previous) const
{
    // The year after is the one just before the year after it.
    return FindPreviousYearFile(m_folder, previous ? m_year : m_year + 2, m_extension, kYearJustBefore);
}
