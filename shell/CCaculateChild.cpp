#include "shell/CCaculateChild.h"

#include "core/CFileTool.h"
#include "core/DatabaseAccess.h"
#include "core/FileHelpers.h"
#include "core/LX_Dbset.h"
#include "core/NumberFormat.h"
#include "core/PathHelpers.h"
#include "core/TextHelpers.h"
#include "platform/Clock.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoReadTogether.h"
#include "platform/jet/JetConnection.h"
#include "platform/jet/JetQueryGuard.h"
#include "platform/jet/JetStatementCheck.h"
#include "shell/CLxApp.h"
#include "shell/COperEnv.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

const QString kDataFileVariable = QStringLiteral("#z");
// The table of the operators and their password hashes.
const QString kOperatorTable = QStringLiteral("OPR");
// Far deeper than any formula nests, far below what the stack holds.
constexpr int kMostDepth = 64;

// A report of a year file written as references write it: the file, "\",
// the report number and, for a sub-table, "\" and its part.
QString YearFileReference(QString path)
{
    // A master completed from a base ends in a separator.
    while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))) {
        path.chop(1);
    }
    if (!GetFileExt(path).isEmpty()) {
        return path;
    }
    QString file;
    QString rel;
    int number = 0;
    if (CFileTool().ParseReportPath(path, file, number, rel) != 1 || file.isEmpty()) {
        return path;
    }
    QString reference = file + QLatin1Char('\\') + QString::number(number);
    if (!rel.isEmpty()) {
        reference += QLatin1Char('\\') + QString(rel).replace(QLatin1Char('/'), QLatin1Char('\\'));
    }
    return reference;
}

// Two report references name the same report: the same file, and for a
// report of a year file the same number and sub-table.
bool SameReport(const QString& a, const QString& b)
{
    if (a == b) {
        return true;
    }
    if (!GetFileExt(a).isEmpty() || !GetFileExt(b).isEmpty()) {
        return CCaculateChild::ReferencesNameOneFile(a, b);
    }
    CFileTool tool;
    QString fileA;
    QString fileB;
    QString relA;
    QString relB;
    int numberA = 0;
    int numberB = 0;
    return tool.ParseReportPath(a, fileA, numberA, relA) == 1 && tool.ParseReportPath(b, fileB, numberB, relB) == 1
        && numberA == numberB && relA == relB && !fileA.isEmpty() && CCaculateChild::ReferencesNameOneFile(fileA, fileB);
}

} // namespace

// What one calculation keeps while it runs.
struct CCaculateChild::CalculationState {
    struct Read {
        JetConnection* connection = nullptr;
        std::weak_ptr<const char> life;  // the file's; expired once it closed
        std::unique_ptr<CDaoReadTogether> read;
        quint64 number = 0;
    };
    std::vector<Read> reads;
    CDaoDatabase* dataFile = nullptr;
    QString dataFileName;
};

CCaculateChild::Calculation::Calculation(CCaculateChild& calc) : m_calc(calc)
{
    // A calculation inside another goes on as part of it.
    if (!m_calc.m_calculation) {
        m_calc.m_calculation = std::make_shared<CalculationState>();
        m_owner = true;
    }
}

CCaculateChild::Calculation::~Calculation()
{
    if (m_owner) {
        m_calc.m_calculation.reset();
    }
}

quint64 CCaculateChild::ReadInCalculation(CDaoDatabase* db)
{
    if (!m_calculation || !db || !db->IsOpen() || !db->Connection()) {
        return 0;
    }
    static std::atomic<quint64> readsBegun = 0;
    JetConnection* c = db->Connection();
    std::vector<CalculationState::Read>& reads = m_calculation->reads;
    // Files closed meanwhile are forgotten, so a connection made later at the same place is not taken for theirs.
    std::erase_if(reads, [](const CalculationState::Read& r) { return r.life.expired(); });
    auto it = std::find_if(reads.begin(), reads.end(),
                           [c](const CalculationState::Read& r) { return r.connection == c; });
    if (it != reads.end() && c->ReadsTogether()) {
        return it->number;
    }
    if (it == reads.end()) {
        it = reads.insert(reads.end(), CalculationState::Read{c, c->Life(), nullptr, 0});
    }
    // The read that a write or a wait ended is begun again: what the file holds now.
    it->read.reset();
    it->read = std::make_unique<CDaoReadTogether>(db);
    if (!c->ReadsTogether()) {
        // Inside a transaction, or the file cannot be read so.
        reads.erase(it);
        return 0;
    }
    it->number = ++readsBegun;
    return it->number;
}

CDaoDatabase* CCaculateChild::CalculationDataFile() const
{
    if (!m_calculation || !m_calculation->dataFile) {
        return nullptr;
    }
    CDaoDatabase* year = GetYearDatabase();
    if (year != m_calculation->dataFile || !year->IsOpen() || year->GetName() != m_calculation->dataFileName) {
        return nullptr;
    }
    return year;
}

void CCaculateChild::KeepCalculationDataFile(CDaoDatabase* db)
{
    CDaoDatabase* year = GetYearDatabase();
    if (m_calculation && db && db == year && year->IsOpen()) {
        m_calculation->dataFile = year;
        m_calculation->dataFileName = year->GetName();
    }
}

CCaculateChild::CCaculateChild()
{
    const QDate today = ClockNow().date();
    m_nYear = today.year();
    m_nMonth = today.month();
    m_nDay = today.day();
}

CCaculateChild::~CCaculateChild() = default;

QString CCaculateChild::ReportErrorText(int code)
{
    switch (code) {
    case -200: return QStringLiteral("报表区域参数出错！");
    case -201: return QStringLiteral("未设置默认报表！");
    case -202: return QStringLiteral("无此报表！");
    case -203: return QStringLiteral("文件名参数不能多于两个文件！");
    case -206: return QStringLiteral("打开数据库失败！");
    case -207: return QStringLiteral("月参数出错！");
    case -208: return QStringLiteral("不能使用块参数！");
    case -209: return QStringLiteral("不能使用并列参数！");
    case -211: return QStringLiteral("默认表名出错！");
    case -212: return QStringLiteral("默认账务文件名出错！");
    case -213: return QStringLiteral("查询只能是一条SELECT语句！");
    case -214: return QStringLiteral("查询语句执行出错！");
    case -215: return QStringLiteral("变量循环引用！");
    case kNoPeriodInMaster:
        return QStringLiteral("数据类型不匹配！母表没有报告期：不写月份的取数取月份子表的月份，母表没有月份。"
                              "请在月份子表中测试或计算，或在公式中写明月份（如第二个参数写 3）。");
    default: return QString();
    }
}

bool CCaculateChild::ReferencesNameOneFile(const QString& a, const QString& b)
{
    return PathsNameOneFile(ResolvePath(a), ResolvePath(b));
}

bool CCaculateChild::GetErrorText(int& code, QString& message, int& position) const
{
    const QString text = ReportErrorText(GetErrorCode());
    if (text.isEmpty()) {
        return CCaculate::GetErrorText(code, message, position);
    }
    code = GetErrorCode();
    // As the type mismatch it adds to, after the call that met it.
    message = code == kNoPeriodInMaster && !GetErrorToken().isEmpty() ? GetErrorToken() + QStringLiteral("：") + text
                                                                        : text;
    position = GetErrorPosition();
    return true;
}

bool CCaculateChild::GetVariable(const QString& name, QString& result, int& type)
{
    VarItem item;
    if (!m_varSet.Find(name, item)) {
        return CCaculate::GetVariable(name, result, type);
    }
    if (m_depth >= kMostDepth) {
        SetErrorCode(-215);
        return false;
    }
    int resultType = 0;
    // A variable that holds a plain value (a form's cell) needs no child.
    if (!EvaluateLiteral(item.m_expression, result, resultType)
        && !EvaluateInChild(item.m_expression, result, &resultType, false, true)) {
        return false;
    }
    if (item.m_type != TypeEmpty && item.m_type != resultType) {
        SetErrorCode(-14);
        return false;
    }
    type = resultType;
    return true;
}

bool CCaculateChild::CallUserFunction(const QString& name, const QString& args, QString& result, int& type)
{
    if (IsTextInList(name, {u"bb", u"zw", u"qrl", u"qrd", u"rownum", u"colnum"})) {
        return CallReportInfo(name, args, result, type);
    }
    if (name == QLatin1String("co")) {
        return CallCo(args, result, type);
    }
    if (name == QLatin1String("sql")) {
        return CallSql(args, result, type);
    }
    if (CLxApp* app = GetApp()) {
        const int answer = app->CallModuleFunction(this, name, args, &result, &type);
        if (answer != 0) {
            return answer == 1;
        }
    }
    return CCaculate::CallUserFunction(name, args, result, type);
}

void CCaculateChild::CopyContextToChild(CCaculate& child) const
{
    auto* c = dynamic_cast<CCaculateChild*>(&child);
    if (!c) {
        return;
    }
    c->m_varSet = m_varSet;
    c->m_nYear = m_nYear;
    c->m_nMonth = m_nMonth;
    c->m_nDay = m_nDay;
    c->m_depth = m_depth + 1;
    c->m_groupColumn = m_groupColumn;
    c->m_groupRow = m_groupRow;
    c->m_contextAccount = m_contextAccount;
    c->m_contextItems = m_contextItems;
    c->m_debitTotal = m_debitTotal;
    c->m_creditTotal = m_creditTotal;
    c->m_calculation = m_calculation;
    // The cell texts are shared, not copied, so a child costs the same for
    // a report of any size.
    c->m_defaultReport = m_defaultReport;
    c->m_masterTable = m_masterTable;
    c->m_currentReport = m_currentReport;
    c->m_cachedReports = m_cachedReports;
}

CCaculateChild::CCaculateChild(int year, int month, int day) : m_nYear(year), m_nMonth(month), m_nDay(day) {}

std::unique_ptr<CCaculate> CCaculateChild::CreateChild() const
{
    // The child gets this calculator's date with the rest of its context
    // (CopyContextToChild), so it reads no clock of its own: each argument
    // evaluated in a child would convert the local time again.
    return std::unique_ptr<CCaculate>(new CCaculateChild(m_nYear, m_nMonth, m_nDay));
}

// ---- Reports --------------------------------------------------------------

bool CCaculateChild::SelectReport(const QString& given)
{
    // Completed against the default report first, so that a reference
    // written short finds the report read for it before.
    const QString defaultPath = m_defaultReport.m_inUse ? m_defaultReport.m_path : QString();
    const SelectedReference& last = m_lastSelected;
    if (last.valid && m_currentReport.m_inUse && last.given == given && last.defaultPath == defaultPath
        && last.currentPath == m_currentReport.m_path) {
        if (last.tookDefault) {
            m_currentReport = m_defaultReport;
        }
        return true;
    }
    m_lastSelected.valid = false;
    QString reference = given;
    if (m_defaultReport.m_inUse && !given.isEmpty()) {
        CFileTool().MakeReportPath(reference, m_defaultReport.m_path);
        reference = YearFileReference(reference);
        if (GetFileExt(given).isEmpty() == false) {
            reference = given;
        }
    }
    // References such as "#d1" walk up from this year's file with "..".
    reference = YearFileReference(ResolvePath(reference));
    if (m_currentReport.m_inUse && SameReport(reference, m_currentReport.m_path)) {
        const bool tookDefault = m_defaultReport.m_inUse && SameReport(reference, m_defaultReport.m_path);
        if (tookDefault) {
            m_currentReport = m_defaultReport;
        }
        m_lastSelected = {true, given, defaultPath, m_currentReport.m_path, tookDefault};
    } else if (m_defaultReport.m_inUse && SameReport(reference, m_defaultReport.m_path)) {
        KeepCurrentReport();
        m_currentReport = m_defaultReport;
    } else {
        int slot = 0;
        while (slot < kCachedReports && m_cachedReports[slot].m_inUse
               && !SameReport(reference, m_cachedReports[slot].m_path)) {
            ++slot;
        }
        if (slot < kCachedReports && m_cachedReports[slot].m_inUse) {
            const OpenedReportCache cached = m_cachedReports[slot];
            KeepCurrentReport();
            m_currentReport = cached;
        } else {
            OpenedReportCache loaded;
            if (!LoadReport(loaded, reference)) {
                SetErrorCode(-202);
                return false;
            }
            KeepCurrentReport();
            m_currentReport = loaded;
        }
    }
    if (!m_defaultReport.m_inUse) {
        m_defaultReport = m_currentReport;
    }
    return true;
}

bool CCaculateChild::LoadReport(OpenedReportCache& record, const QString& reference)
{
    UserMessage why;
    const bool loaded = record.Load(reference, &why);
    Tell(why);
    return loaded;
}

void CCaculateChild::KeepCurrentReport()
{
    if (!m_currentReport.m_inUse
        || (m_defaultReport.m_inUse && m_currentReport.m_path == m_defaultReport.m_path)) {
        return;
    }
    int slot = 0;
    for (; slot < kCachedReports && m_cachedReports[slot].m_inUse; ++slot) {
        if (m_cachedReports[slot].m_path == m_currentReport.m_path) {
            return;
        }
    }
    // The free record, or the first when all are in use.
    m_cachedReports[slot < kCachedReports ? slot : 0] = m_currentReport;
}

bool CCaculateChild::ParseCellRef(const QString& text, int& column, int& row)
{
    qsizetype letters = 0;
    while (letters < text.size() && text.at(letters) >= u'A' && text.at(letters) <= u'Z') {
        ++letters;
    }
    const qsizetype digits = text.size() - letters;
    const QStringView number = QStringView(text).mid(letters);
    if (letters < 1 || letters > 2 || digits < 1 || digits > 3 || !IsAllDigits(number)) {
        SetErrorCode(-200);
        return false;
    }
    const int r = number.toInt();
    if (r < 1) {
        SetErrorCode(-200);
        return false;
    }
    column = ColumnLettersToIndex(QStringView(text).left(letters));
    row = r - 1;
    return true;
}

bool CCaculateChild::ParseCellArea(const QString& text, int& firstColumn, int& firstRow, int& lastColumn,
                                   int& lastRow)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        if (!ParseCellRef(text, firstColumn, firstRow)) {
            return false;
        }
        lastColumn = firstColumn;
        lastRow = firstRow;
        return true;
    }
    return ParseCellRef(text.left(colon), firstColumn, firstRow) && ParseCellRef(text.mid(colon + 1), lastColumn, lastRow);
}

bool CCaculateChild::CallReportInfo(const QString& name, const QString& args, QString& result, int& type)
{
    if (name == QLatin1String("zw")) {
        if (!CheckArgCount(args, 0)) {
            return false;
        }
        CDaoDatabase* year = GetYearDatabase();
        result = year && year->IsOpen() ? year->GetName() : QString();
        type = TypeText;
        return true;
    }
    if (!CheckArgRange(args, 0, 1)) {
        return false;
    }
    // A second file name is refused before anything is evaluated.
    if (CountFields(args, QLatin1Char(';'), QLatin1Char('"')) > 1) {
        SetErrorCode(-203);
        return false;
    }
    QString reference;
    if (!IsNonBlank(args)) {
        reference = m_defaultReport.m_path;
    } else if (!EvaluateInChild(args, reference, nullptr, false, false)) {
        return false;
    }
    // Without any report a bare bb() names none.
    if (!reference.isEmpty() || m_defaultReport.m_inUse) {
        if (!SelectReport(reference)) {
            return false;
        }
    }
    const QString path = m_currentReport.m_inUse ? m_currentReport.m_path : QString();
    if (name == QLatin1String("rownum") || name == QLatin1String("colnum")) {
        const int count = !m_currentReport.m_inUse ? 0 : name == QLatin1String("rownum") ? m_currentReport.m_rows
                                                                                        : m_currentReport.m_columns;
        result = QString::number(count);
        type = TypeNumber;
        return true;
    }
    type = TypeText;
    if (name == QLatin1String("bb") || path.isEmpty()) {
        result = path;
        return true;
    }
    const QString extension = GetFileExt(path);
    const bool wantsFile = name == QLatin1String("qrl");
    if (extension == QLatin1String("QRL")) {
        result = wantsFile ? path : QString();
    } else if (extension == QLatin1String("QRD")) {
        result = wantsFile ? CFileTool().FindDataSetFile(path) : path;
    } else if (extension.isEmpty()) {
        result = wantsFile ? GetPathTitle(GetParentDir(path)) : GetPathTitle(path);
    } else {
        SetErrorCode(-212);
        return false;
    }
    return true;
}

bool CCaculateChild::SelectDataFileArg(const QString& args, int index)
{
    QString file;
    const QString text = GetArgText(args, index);
    if (!EvaluateInChild(IsNonBlank(text) ? text : kDataFileVariable, file, nullptr, false, false)) {
        return false;
    }
    return OpenDataFile(file);
}

bool CCaculateChild::CallCo(const QString& args, QString& result, int& type)
{
    if (!CheckArgRange(args, 0, 2)) {
        return false;
    }
    double itemValue = 0;
    const QString itemText = GetArgText(args, 0);
    if (IsNonBlank(itemText)) {
        QString number;
        if (!EvaluateInChild(itemText, number, nullptr, true, false)) {
            return false;
        }
        itemValue = ReadDouble(number);
    }
    const int item = int(itemValue);
    if (!SelectDataFileArg(args, 1)) {
        return false;
    }
    CDaoDatabase* db = RequireDataFileDatabase();
    if (!db) {
        return false;
    }
    QString values[3];
    bool found = false;
    try {
        LX_Dbset set(0, 0, 3, db);
        set.m_textNames = {QStringLiteral("NA"), QStringLiteral("KJ"), QStringLiteral("T1")};
        set.Open(dbOpenDynaset, QStringLiteral("SELECT rtrim(NA) As NA,rtrim(KJ) As KJ,rtrim(T1) As T1 FROM SYSTAB"));
        if (!set.IsEOF()) {
            found = true;
            for (int i = 0; i < 3; ++i) {
                values[i] = set.m_texts.value(i);
            }
        }
        set.Close();
    } catch (const CDaoException&) {
        SetErrorCode(-214);
        return false;
    }
    type = TypeText;
    if (!found) {
        result.clear();
        return true;
    }
    switch (item) {
    case 1: result = values[1]; break;
    case 2: result = values[2]; break;
    case 3: {
        COperEnv* session = CurrentSession();
        result = session ? session->GetOperatorName() : QString();
        break;
    }
    default: result = values[0]; break;
    }
    return true;
}

bool CCaculateChild::CallSql(const QString& args, QString& result, int& type)
{
    if (!CheckArgRange(args, 1, 3)) {
        return false;
    }
    QString query;
    if (!EvaluateArg(args, 0, query)) {
        return false;
    }
    if (!IsNonBlank(query)) {
        return false;
    }
    QString kind;
    const QString kindText = GetArgText(args, 1);
    if (IsNonBlank(kindText) && !EvaluateInChild(kindText, kind, nullptr, false, false)) {
        return false;
    }
    if (!IsNonBlank(kind)) {
        kind = QStringLiteral("0");
    }
    if (!SelectDataFileArg(args, 2)) {
        return false;
    }
    // Formulas arrive inside report files from other units: only one
    // statement that reads, on a connection that cannot write.
    if (!IsSingleSelect(query)) {
        SetErrorCode(-213);
        return false;
    }
    CDaoDatabase* db = ReadOnlyDataFileDatabase();
    if (!db) {
        return false;
    }
    // The operators' password hashes stay out of reach, and a statement
    // that runs too long or makes too long a value is stopped.
    JetQueryGuard guard(db, {kOperatorTable}, GetStopCheck());
    try {
        if (kind == QLatin1String("0")) {
            result = FormatInteger(SelectLong(db, query), 0, 0, 0).remove(QLatin1Char(','));
            type = TypeNumber;
        } else if (kind == QLatin1String("1")) {
            result = FormatNumber(SelectDouble(db, query), 0, 0, 6).remove(QLatin1Char(','));
            type = TypeNumber;
        } else {
            result = SelectText(db, query);
            type = TypeText;
        }
    } catch (const CDaoException&) {
        SetErrorCode(guard.Stopped() ? kStopped : -214);
        return false;
    }
    if (result.size() > kMostTextChars) {
        SetErrorCode(kTooLong);
        return false;
    }
    return true;
}

// ---- Data files -------------------------------------------------------------

bool CCaculateChild::OpenFormulaDataFile(CDaoDatabase* db, const QString& path)
{
    const QString file = FormulaDataFile(path);
    return !file.isEmpty() && OpenDatabaseReadOnly(db, file);
}

QString CCaculateChild::FormulaDataFile(const QString& path)
{
    const ProductIdentity* product = CurrentProduct();
    const QString extension = product && !product->dataFileExt.isEmpty() ? product->dataFileExt : QStringLiteral("qkd");
    return DataFileBelowRoot(path, extension);
}

QString CCaculateChild::DataRootFolder()
{
    return ::DataRootFolder();
}

QString CCaculateChild::BelowDataRoot(const QString& path)
{
    return ::BelowDataRoot(path);
}

bool CCaculateChild::SelectDataFile(const QString& given)
{
    // "#z1" names last year's file as "<this year's file>\..\<year>.qkd".
    const QString path = ResolvePath(given);
    CDaoDatabase* year = GetYearDatabase();
    if (year && year->IsOpen() && ReferencesNameOneFile(path, year->GetName())) {
        m_selected = year;
        return true;
    }
    if (m_selected && m_selected->IsOpen() && ReferencesNameOneFile(path, m_selected->GetName())) {
        return true;
    }
    QString current;
    int type = 0;
    if (!EvaluateInChild(kDataFileVariable, current, &type, false, false)) {
        if (GetErrorCode() == -6) {
            SetErrorCode(0);
            return true;
        }
        SetErrorCode(-211);
        return false;
    }
    if (ReferencesNameOneFile(path, current)) {
        if (!m_firstDb.IsOpen() && !OpenFormulaDataFile(&m_firstDb, path)) {
            return false;
        }
        m_selected = &m_firstDb;
        return true;
    }
    CDaoDatabase* previous = m_selected == &m_secondDb ? nullptr : m_selected;
    m_secondDb.Close();
    if (!OpenFormulaDataFile(&m_secondDb, path)) {
        m_selected = previous;
        return false;
    }
    m_selected = &m_secondDb;
    return true;
}

bool CCaculateChild::OpenDataFile(const QString& path)
{
    if (!SelectDataFile(path)) {
        SetErrorCode(-206);
        return false;
    }
    return true;
}

CDaoDatabase* CCaculateChild::RequireDataFileDatabase()
{
    if (!m_selected || !m_selected->IsOpen()) {
        SetErrorCode(-206);
        return nullptr;
    }
    return m_selected;
}

CDaoDatabase* CCaculateChild::ReadOnlyDataFileDatabase()
{
    CDaoDatabase* db = RequireDataFileDatabase();
    if (!db || !db->CanUpdate()) {
        return db;
    }
    // The session's connection writes; queries get their own on the same file.
    if (m_yearReadOnly.IsOpen() && !ReferencesNameOneFile(m_yearReadOnly.GetName(), db->GetName())) {
        m_yearReadOnly.Close();
    }
    if (!m_yearReadOnly.IsOpen() && !OpenDatabaseReadOnly(&m_yearReadOnly, db->GetName())) {
        SetErrorCode(-206);
        return nullptr;
    }
    return &m_yearReadOnly;
}

// ---- Preparation ------------------------------------------------------------

bool CCaculateChild::Prepare()
{
    if (m_defaultReport.m_inUse) {
        return true;
    }
    QString report;
    if (EvaluateInChild(QStringLiteral("#d"), report, nullptr, false, false)) {
        if (!LoadReport(m_defaultReport, YearFileReference(ResolvePath(report)))) {
            SetErrorCode(-211);
            return false;
        }
        return true;
    }
    if (GetErrorCode() == -6) {
        SetErrorCode(0);
        return true;
    }
    SetErrorCode(-212);
    return false;
}

bool CCaculateChild::PrepareDefaultReport()
{
    return Prepare();
}
