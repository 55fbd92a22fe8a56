#include "shell/CLxMDBBak.h"

#include "shell/CLxLog.h"
#include "shell/COperEnv.h"

#include "core/DatabaseAccess.h"
#include "core/DateText.h"
#include "core/DbTransaction.h"
#include "core/KeptTables.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "core/RecordTable.h"
#include "platform/Archive.h"
#include "platform/ContentDigest.h"
#include "platform/FileModes.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoBulkLoad.h"
#include "platform/jet/CDaoCacheLimit.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoRowReader.h"
#include "platform/jet/CDaoStoredRow.h"
#include "platform/jet/CDaoTableDef.h"
#include "platform/jet/DatabaseFiles.h"
#include "platform/jet/JetFileDevice.h"
#include "platform/jet/SqlQuote.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kTableMask = int(0xE0020003u);
// Page cache kept while a whole file streams through (KiB).
constexpr int kStreamCacheKiB = 16 * 1024;
constexpr int kLoadCacheKiB = 32 * 1024;
// What the year file keeps cached while a restore builds its replacement.
constexpr int kHeldCacheKiB = 1024;
// Longer texts are cut in the message about a refused row.
constexpr int kShownText = 64;
const QByteArray kNullText("\xFF\x00\x00", 3);

const QString kNotUsable = QStringLiteral("所选择源文件，不是可用备份件！");
const QString kDamaged = QStringLiteral("备份件已损坏（校验不符），不能用于恢复！");

// The file's digest after the last table: this tag, then the SHA-256 of
// every byte before the tag.
const QByteArray kDigestTag("LxDigest");
constexpr qsizetype kTrailerSize = 8 + ContentDigest::kSize;
constexpr qint64 kDigestPiece = 1 << 20;

bool IsIntKind(short type)
{
    return type == dbBoolean || type == dbByte || type == dbInteger || type == dbLong;
}

bool IsRealKind(short type)
{
    return type == dbSingle || type == dbDouble || type == dbCurrency || type == dbDate;
}

bool IsTextKind(short type)
{
    return type == dbText || type == dbMemo;
}

// Names that the header "table(col,...)" can carry and give back.
bool IsWritableName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('(')) && !name.contains(QLatin1Char(')')) &&
           !name.contains(QLatin1Char(',')) && !name.contains(QLatin1Char('[')) && !name.contains(QLatin1Char(']'));
}

// A value stored in a column that its kind cannot hold; a backup never
// writes it as something else.
class BadValue : public std::exception {
public:
    explicit BadValue(QString table) : m_table(std::move(table)) {}
    const QString& Table() const { return m_table; }
    const char* what() const noexcept override { return "backup: value of another kind"; }

private:
    QString m_table;
};

// A header or a count of the file that does not fit the year file's tables.
class NotUsable : public std::exception {
public:
    explicit NotUsable(QString detail = {}) : m_detail(std::move(detail)) {}
    const QString& Detail() const { return m_detail; }
    const char* what() const noexcept override { return "backup: not usable"; }

private:
    QString m_detail;
};

// The bytes after the last table are no digest of the file read: the file
// changed since it was written.
class Damaged : public std::exception {
public:
    const char* what() const noexcept override { return "backup: digest does not match"; }
};

// Appends the digest of everything the file holds; the file is open for
// reading and writing.
void AppendDigest(QFileDevice& file)
{
    if (!file.flush()) {
        throw ArchiveException(ArchiveException::WriteFailed);
    }
    const qint64 end = file.size();
    if (!file.seek(0)) {
        throw ArchiveException(ArchiveException::ReadFailed);
    }
    ContentDigest digest;
    QByteArray piece(kDigestPiece, Qt::Uninitialized);
    for (qint64 done = 0; done < end;) {
        const qint64 n = file.read(piece.data(), std::min(kDigestPiece, end - done));
        if (n <= 0) {
            throw ArchiveException(ArchiveException::ReadFailed);
        }
        digest.Add(piece.constData(), n);
        done += n;
    }
    const QByteArray trailer = kDigestTag + digest.Result();
    if (!file.seek(end) || file.write(trailer) != trailer.size() || !file.flush()) {
        throw ArchiveException(ArchiveException::WriteFailed);
    }
}

// After the last table: nothing (a file made before digests) or the digest
// of the bytes read, which the archive has kept since their first byte.
// The digest of the bytes read.
QByteArray CheckDigest(Archive& ar)
{
    const QByteArray read = ar.Digest();
    char rest[kTrailerSize + 1];
    const qsizetype n = ar.ReadSome(rest, sizeof rest);
    if (n == 0) {
        return read;
    }
    const QByteArray trailer(rest, n);
    if (n != kTrailerSize || !trailer.startsWith(kDigestTag) || trailer.mid(kDigestTag.size()) != read) {
        throw Damaged();
    }
    return read;
}

QString ValueText(double v)
{
    return QString::number(v, 'g', 17);
}

bool IsNullReal(double v)
{
    return v == AFX_RFX_DOUBLE_PSEUDO_NULL || std::isnan(v);
}

// The text without a lead byte cut from its trail byte at its end (see
// DropBrokenDbcsTail), without copying it.
QByteArrayView WithoutBrokenTail(const QByteArray& gbk)
{
    const auto* p = reinterpret_cast<const unsigned char*>(gbk.constData());
    const qsizetype n = gbk.size();
    qsizetype i = 0;
    while (i < n) {
        i += p[i] >= 0x80 ? 2 : 1;
    }
    return QByteArrayView(gbk).first(i == n + 1 ? n - 1 : n);
}

// The rows of one table block, read and decoded on a thread of their own
// while the database takes the rows decoded before; the archive belongs to
// that thread until the last row has been handed over.
class RowPipeline {
public:
    struct Batch {
        int rows = 0;
        std::vector<qint32> ints;
        std::vector<double> reals;
        std::vector<QByteArray> texts; // UTF-8
        std::vector<char> nulls;       // of the texts
    };

    RowPipeline(Archive& ar, int nInt, int nReal, int nText, qint32 nRows)
        : m_ar(ar)
        , m_nInt(nInt)
        , m_nReal(nReal)
        , m_nText(nText)
        , m_left(nRows)
    {
        for (Batch& b : m_batches) {
            b.ints.resize(size_t(kBatchRows) * size_t(nInt));
            b.reals.resize(size_t(kBatchRows) * size_t(nReal));
            b.texts.resize(size_t(kBatchRows) * size_t(nText));
            b.nulls.resize(size_t(kBatchRows) * size_t(nText));
            m_free.push_back(&b);
        }
        m_thread = std::thread([this] { Produce(); });
    }

    ~RowPipeline()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    // The next rows; nullptr after the last. An error of the reading
    // thread comes here once the rows read before it are through.
    Batch* Next()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_full.empty() || m_done; });
        if (!m_full.empty()) {
            Batch* b = m_full.front();
            m_full.pop_front();
            return b;
        }
        if (m_error) {
            std::rethrow_exception(m_error);
        }
        return nullptr;
    }

    void Release(Batch* b)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_free.push_back(b);
        }
        m_changed.notify_all();
    }

private:
    static constexpr int kBatchRows = 512;

    void Produce()
    {
        try {
            GbkConverter gbk;
            ArchiveString stored;
            while (m_left > 0) {
                Batch* b = nullptr;
                {
                    std::unique_lock<std::mutex> lock(m_mutex);
                    m_changed.wait(lock, [this] { return !m_free.empty() || m_stop; });
                    if (m_stop) {
                        break;
                    }
                    b = m_free.front();
                    m_free.pop_front();
                }
                b->rows = int(std::min<qint32>(m_left, kBatchRows));
                for (int r = 0; r < b->rows; ++r) {
                    qint32* ints = b->ints.data() + size_t(r) * size_t(m_nInt);
                    double* reals = b->reals.data() + size_t(r) * size_t(m_nReal);
                    QByteArray* texts = b->texts.data() + size_t(r) * size_t(m_nText);
                    char* nulls = b->nulls.data() + size_t(r) * size_t(m_nText);
                    for (int i = 0; i < m_nInt; ++i) {
                        ints[i] = m_ar.ReadInt32();
                    }
                    for (int i = 0; i < m_nReal; ++i) {
                        reals[i] = m_ar.ReadDouble();
                    }
                    for (int i = 0; i < m_nText; ++i) {
                        m_ar.ReadString(stored);
                        nulls[i] = !stored.wide && stored.prefixBytes == 3 && stored.bytes.isEmpty();
                        if (nulls[i]) {
                            texts[i].resize(0);
                        } else if (stored.wide) {
                            texts[i] = m_ar.Decode(stored).toUtf8();
                        } else {
                            gbk.DecodeToUtf8(WithoutBrokenTail(stored.bytes), texts[i]);
                        }
                    }
                }
                m_left -= b->rows;
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_full.push_back(b);
                }
                m_changed.notify_all();
            }
        } catch (...) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_error = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_changed.notify_all();
    }

    Archive& m_ar;
    const int m_nInt;
    const int m_nReal;
    const int m_nText;
    qint32 m_left;
    Batch m_batches[4];
    std::deque<Batch*> m_free;
    std::deque<Batch*> m_full;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stop = false;
    bool m_done = false;
    std::exception_ptr m_error;
    std::thread m_thread;
};

} // namespace

struct CLxMDBBak::Layout {
    QString table;
    QStringList ints;
    QStringList reals;
    QStringList texts;

    QString Header() const
    {
        return table + QLatin1Char('(') + (ints + reals + texts).join(QLatin1Char(',')) + QLatin1Char(')');
    }
};

QByteArray CLxMDBBak::SignatureBytes()
{
    return QByteArray("\x02\x03\x06\x04\x08\x1B\x15\x10\x07", 9);
}

CLxMDBBak::CLxMDBBak(CDaoDatabase* yearDb, const BackupIdentity& identity)
    : m_signature(QString::fromLatin1(SignatureBytes()))
    , m_signatureRead(m_signature)
    , m_productId(identity.productId)
    , m_year(identity.year)
    , m_unitName(identity.unitName)
    , m_operatorText(identity.operatorName + QLatin1Char('(') + identity.operatorNo + QLatin1Char(')'))
    , m_backupTime(NowText(QStringLiteral("%Y年%m月%d日%H时%M分")))
    , m_db(yearDb)
    , m_expectedProductId(identity.productId)
    , m_expectedYear(identity.year)
    , m_configuration(identity.configuration)
    , m_takesFilesOf(identity.takesFilesOf)
    , m_productName(identity.productName)
{
    if (m_db && m_db->IsOpen()) {
        m_filePath = m_db->GetName();
        try {
            m_identCode = SelectText(m_db, QStringLiteral("Select iif(Count(*)>0,max(AN),'') From SysTab"));
        } catch (const CDaoException&) {
            m_identCode.clear();
        }
    }
    m_identCodeRead = m_identCode;
}

CLxMDBBak::~CLxMDBBak() = default;

void CLxMDBBak::SetRowSource(const QString& table, const RowSource& source)
{
    m_rowSources.insert(table.toLower(), source);
}

bool CLxMDBBak::GetTableList(QStringList& tables)
{
    tables.clear();
    const int count = m_db->GetTableDefCount();
    for (int i = 0; i < count; ++i) {
        CDaoTableDefInfo info;
        m_db->GetTableDefInfo(i, info);
        // Kept tables are made again from the restored rows. The entries
        // the file owes its log are the log's: a backup neither carries nor
        // counts them, so backups of files made before the list match.
        if ((info.m_lAttributes & kTableMask) == 0 && !IsKeptTable(info.m_strName)
            && info.m_strName.compare(CLxLog::OwedTable().Name(), Qt::CaseInsensitive) != 0) {
            tables << info.m_strName;
        }
    }
    // The report table is declared above this layer, the year's table in the application.
    const QString firsts[] = {QStringLiteral("LxReportSQL"), ParamRec::Table()->Name(), QStringLiteral("SysTab")};
    for (const QString& first : firsts) {
        for (qsizetype i = 0; i < tables.size(); ++i) {
            if (tables[i].compare(first, Qt::CaseInsensitive) == 0) {
                tables.move(i, 0);
                break;
            }
        }
    }
    return true;
}

int CLxMDBBak::CountBackupTables()
{
    QStringList tables;
    GetTableList(tables);
    return int(tables.size());
}

bool CLxMDBBak::Fail(const QString& text, unsigned style)
{
    m_message = {text, style};
    return false;
}

bool CLxMDBBak::Ask(const UserMessage& question) const
{
    return m_ask && m_ask(question);
}

// Sorts the columns into the three groups; a table that a backup could not
// give back whole is refused with its message.
bool CLxMDBBak::CheckTable(const QString& table, Layout& layout)
{
    if (!TableExists(m_db, table)) {
        return false;
    }
    CDaoTableDef def(m_db);
    def.Open(table);
    layout.table = def.GetName();
    if (def.GetFieldCount() == 0) {
        return Fail(table + QStringLiteral("表中无表栏，备份失败！"), fw::MB_ICONERROR);
    }
    bool valid = IsWritableName(layout.table);
    for (int i = 0; i < def.GetFieldCount() && valid; ++i) {
        CDaoFieldInfo field;
        def.GetFieldInfo(i, field);
        valid = IsWritableName(field.m_strName);
        if (IsIntKind(field.m_nType)) {
            layout.ints << field.m_strName;
        } else if (IsRealKind(field.m_nType)) {
            layout.reals << field.m_strName;
        } else if (IsTextKind(field.m_nType)) {
            layout.texts << field.m_strName;
        } else {
            valid = false;
        }
    }
    if (!valid) {
        return Fail(table + QStringLiteral("表中有无效的栏，备份失败！"), fw::MB_ICONERROR);
    }
    return true;
}

void CLxMDBBak::DumpTable(const Layout& layout, Archive& ar)
{
    const int nInt = int(layout.ints.size());
    const int nReal = int(layout.reals.size());
    const int nText = int(layout.texts.size());
    ar.WriteString(layout.Header());
    ar.WriteInt32(nInt + nReal + nText);
    ar.WriteInt32(nInt);
    ar.WriteInt32(nReal);
    ar.WriteInt32(nText);
    // The rows are counted as they are written, so that the count always
    // matches the rows of the file.
    const qint64 countAt = ar.Position();
    ar.WriteInt32(0);

    QStringList columns;
    for (const QString& c : layout.ints + layout.reals + layout.texts) {
        columns << SqlName(c);
    }
    const QString select =
        QStringLiteral("Select ") + columns.join(QLatin1Char(',')) + QStringLiteral(" From ") + SqlName(layout.table);
    qint32 count = 0;
    const auto source = m_rowSources.constFind(layout.table.toLower());
    if (source == m_rowSources.constEnd()) {
        CDaoRowReader rows(m_db, select);
        count += DumpRows(layout, rows, ar);
    } else {
        for (const Condition& selection : source->selections) {
            const QString where = selection.BoundWhere();
            CDaoRowReader rows(source->db, where.isEmpty() ? select : select + QLatin1Char(' ') + where,
                               selection.Params());
            count += DumpRows(layout, rows, ar);
        }
    }
    ar.PatchInt32(countAt, count);
}

// Writes the rows the reader walks through, in the layout's order; their count.
qint32 CLxMDBBak::DumpRows(const Layout& layout, CDaoRowReader& rows, Archive& ar)
{
    const int nInt = int(layout.ints.size());
    const int nReal = int(layout.reals.size());
    const int nText = int(layout.texts.size());
    qint32 count = 0;
    while (rows.MoveNext()) {
        int col = 0;
        for (int i = 0; i < nInt; ++i, ++col) {
            switch (rows.GetKind(col)) {
            case CDaoRowReader::Null:
                ar.WriteInt32(AFX_RFX_LONG_PSEUDO_NULL);
                break;
            case CDaoRowReader::Integer: {
                const qint64 v = rows.GetInt(col);
                if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max()) {
                    throw BadValue(layout.table);
                }
                ar.WriteInt32(qint32(v));
                break;
            }
            case CDaoRowReader::Real: {
                const double v = rows.GetReal(col);
                if (v != std::trunc(v) || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max()) {
                    throw BadValue(layout.table);
                }
                ar.WriteInt32(qint32(v));
                break;
            }
            default:
                throw BadValue(layout.table);
            }
        }
        for (int i = 0; i < nReal; ++i, ++col) {
            switch (rows.GetKind(col)) {
            case CDaoRowReader::Null:
                ar.WriteDouble(AFX_RFX_DOUBLE_PSEUDO_NULL);
                break;
            case CDaoRowReader::Integer:
            case CDaoRowReader::Real:
                ar.WriteDouble(rows.GetReal(col));
                break;
            default:
                throw BadValue(layout.table);
            }
        }
        for (int i = 0; i < nText; ++i, ++col) {
            switch (rows.GetKind(col)) {
            case CDaoRowReader::Null:
                ar.WriteRaw(kNullText.constData(), kNullText.size());
                break;
            case CDaoRowReader::Blob:
                throw BadValue(layout.table);
            default:
                ar.WriteStringUtf8(rows.GetUtf8(col));
                break;
            }
        }
        ++count;
    }
    return count;
}

bool CLxMDBBak::SaveToFile(const QString& path)
{
    m_message = {};
    QStringList tables;
    QList<Layout> layouts;
    try {
        GetTableList(tables);
        for (const QString& table : tables) {
            Layout layout;
            if (!CheckTable(table, layout)) {
                return false;
            }
            layouts << layout;
        }
    } catch (const CDaoException&) {
        return Fail(QStringLiteral("保存文档失败。"), fw::MB_ICONEXCLAMATION);
    }

    // Written beside the target and put in its place once whole.
    const QFileInfo target(path);
    QTemporaryFile file(target.absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!target.absoluteDir().exists() || !file.open()) {
        return Fail(QStringLiteral("无效的文件名。"), fw::MB_ICONEXCLAMATION);
    }
    try {
        CDaoCacheLimit cache(m_db, kStreamCacheKiB);
        Archive ar(&file, Archive::Store);
        ar.WriteString(m_signature + QLatin1Char('/') + m_identCode);
        ar.WriteString(m_filePath);
        ar.WriteInt32(m_productId);
        ar.WriteInt32(m_year);
        ar.WriteString(m_unitName);
        ar.WriteString(m_operatorText);
        ar.WriteString(m_backupTime);
        ar.WriteInt32(qint32(layouts.size()));
        for (const Layout& layout : layouts) {
            DumpTable(layout, ar);
        }
        ar.Flush();
    } catch (const BadValue& e) {
        return Fail(e.Table() + QStringLiteral("表中有无效的栏，备份失败！"), fw::MB_ICONERROR);
    } catch (const std::exception&) {
        return Fail(QStringLiteral("保存文档失败。"), fw::MB_ICONEXCLAMATION);
    }
    try {
        AppendDigest(file);
    } catch (const ArchiveException&) {
        return Fail(QStringLiteral("保存文档失败。"), fw::MB_ICONEXCLAMATION);
    }
    if (!PutFinishedFileInPlace(file.handle(), file.fileName(), target.absoluteFilePath())) {
        return Fail(QStringLiteral("保存文档失败。"), fw::MB_ICONEXCLAMATION);
    }
    file.setAutoRemove(false);
    return true;
}

bool CLxMDBBak::ReadHeader(Archive& ar)
{
    try {
        return ReadHeaderFields(ar);
    } catch (const ArchiveException&) {
        return false; // empty or cut short: not a backup
    }
}

bool CLxMDBBak::ReadHeaderFields(Archive& ar)
{
    const QString first = ar.ReadString();
    const qsizetype slash = first.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        m_signatureRead = first.left(slash);
        m_identCodeRead = first.mid(slash + 1);
    } else {
        m_signatureRead = first;
        m_identCodeRead.clear();
    }
    if (m_signatureRead != m_signature) {
        return false;
    }
    m_filePath = ar.ReadString();
    m_productId = ar.ReadInt32();
    if (m_productId != m_expectedProductId) {
        return false;
    }
    m_year = ar.ReadInt32();
    if (m_year != m_expectedYear) {
        return false;
    }
    m_unitName = ar.ReadString();
    m_operatorText = ar.ReadString();
    m_backupTime = ar.ReadString();
    return true;
}

bool CLxMDBBak::LoadFromFile(const QString& path, int mode)
{
    m_message = {};
    m_declined = false;
    m_yearFileReplaced = false;
    // The file chosen may be one this program holds, the year file itself:
    // read through the engine, which keeps the program's locks on it.
    JetFileDevice file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Fail(QStringLiteral("打开文档失败。"), fw::MB_ICONEXCLAMATION);
    }
    if (mode == Recognise) {
        const QByteArray head = file.read(15);
        if (head.size() < 9) {
            return false;
        }
        const qsizetype zero = head.indexOf('\0');
        return (zero < 0 ? head : head.left(zero)).contains(SignatureBytes());
    }

    Archive ar(&file, Archive::Load);
    if (mode == Restore) {
        ar.StartDigest();
    }
    if (!ReadHeader(ar)) {
        return false;
    }
    if (mode != Restore) {
        return true;
    }
    if (!m_db || !m_db->IsOpen()) {
        return false;
    }
    if (m_checkHeader) {
        if (const QString refusal = m_checkHeader(*this); !refusal.isEmpty()) {
            return Fail(refusal, fw::MB_ICONSTOP);
        }
    }
    if (!CheckMaker(path)) {
        return false;
    }
    if (!CheckYearFileInPlace()) {
        return false;
    }
    if (!MayReplaceFile(m_db->GetName())) {
        return Fail(QStringLiteral("数据库文件“") + m_db->GetName() + QStringLiteral("”是只读的，不能恢复！"),
                          fw::MB_ICONERROR);
    }

    if (!AgreeToIdentity()) {
        return false;
    }
    const QString yearPath = m_db->GetName();
    const QString targetPath = yearPath + QStringLiteral("_lxRestore");
    {
        // The year file's cached pages are of no use while its replacement
        // is built: they make room for the load.
        CDaoCacheLimit released(m_db, kHeldCacheKiB);
        if (!RestoreInto(ar, path, targetPath)) {
            QFile::remove(targetPath);
            return false;
        }
    }

    // Every table arrived: the new file takes the year file's place in one
    // rename, if the file there is still the one restored into.
    if (!CheckYearFileInPlace()) {
        QFile::remove(targetPath);
        return false;
    }
    m_db->Close();
    bool replaced = false;
    try {
        ReplaceDatabaseFile(yearPath, targetPath);
        replaced = true;
    } catch (const CDaoException&) {
        QFile::remove(targetPath);
        Fail(QStringLiteral("删除当前数据文件失败！"), fw::MB_ICONERROR);
    }
    m_yearFileReplaced = replaced;
    const bool reopened = OpenDatabase(m_db, yearPath);
    return replaced && reopened;
}

bool CLxMDBBak::RestoreIntoOpen(const QString& path)
{
    m_message = {};
    m_declined = false;
    m_yearFileReplaced = false;
    JetFileDevice file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Fail(QStringLiteral("打开文档失败。"), fw::MB_ICONEXCLAMATION);
    }
    Archive ar(&file, Archive::Load);
    ar.StartDigest();
    if (!ReadHeader(ar)) {
        return false;
    }
    if (!m_db || !m_db->IsOpen() || !AgreeToIdentity()) {
        return false;
    }
    qint32 tables = 0;
    m_contentRead.clear();
    if (!ReadTableCount(ar, tables) || !FillDatabase(ar, m_db, tables)) {
        m_contentRead.clear();
        return false;
    }
    return true;
}

QString CLxMDBBak::ReadMaker(const QString& path)
{
    JetFileDevice file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    try {
        Archive ar(&file, Archive::Load);
        if (!ReadHeaderFields(ar)) {
            return QString();
        }
        const qint32 tables = ar.ReadInt32();
        // The parameter table comes second, after the unit's header table.
        for (qint32 t = 0; t < tables; ++t) {
            const QString header = ar.ReadString();
            ar.ReadInt32(); // the number of columns: the three counts below say it again
            const qint32 nInt = ar.ReadInt32();
            const qint32 nReal = ar.ReadInt32();
            const qint32 nText = ar.ReadInt32();
            const qint32 nRows = ar.ReadInt32();
            const qsizetype open = header.indexOf(QLatin1Char('('));
            const QStringList names = header.mid(open + 1, header.size() - open - 2).split(QLatin1Char(','));
            if (open <= 0 || !header.endsWith(QLatin1Char(')')) || nInt < 0 || nReal < 0 || nText < 0 || nRows < 0 ||
                qint64(nInt) + nReal + nText != names.size()) {
                return QString();
            }
            const bool params = header.left(open).compare(QLatin1String("SysCsTab"), Qt::CaseInsensitive) == 0;
            const auto place = [&names](const char* column) {
                for (qsizetype i = 0; i < names.size(); ++i) {
                    if (names[i].compare(QLatin1String(column), Qt::CaseInsensitive) == 0) {
                        return int(i);
                    }
                }
                return -1;
            };
            // Codes and numbers among the integer columns, the value among the texts.
            const int code = place("CS");
            const int number = place("CSN");
            const int value = place("CSVAL") - nInt - nReal;
            const bool readable = params && code >= 0 && code < nInt && number >= 0 && number < nInt && value >= 0;
            // Every maker row: the maker among them is chosen as the login
            // chooses it in the restored file.
            QStringList recorded;
            RowPipeline rows(ar, nInt, nReal, nText, nRows);
            while (RowPipeline::Batch* batch = rows.Next()) {
                for (int r = 0; readable && r < batch->rows; ++r) {
                    const qint32* ints = batch->ints.data() + size_t(r) * size_t(nInt);
                    if (ints[code] == ParamCode::VersionStamp && ints[number] == ParamCode::ConfigurationNumber) {
                        recorded << QString::fromUtf8(batch->texts[size_t(r) * size_t(nText) + size_t(value)]);
                    }
                }
                rows.Release(batch);
            }
            if (params) {
                return COperEnv::MakerOf(recorded);
            }
        }
    } catch (const std::exception&) {
        // Cut short or damaged: the restore itself tells.
    }
    return QString();
}

bool CLxMDBBak::CheckYearFileInPlace()
{
    UserMessage why;
    return IsLoggedFileInPlace(m_db, m_db ? m_db->GetName() : QString(), &why) || Fail(why.text, why.style);
}

QString CLxMDBBak::MakerRefusal(const QString& path)
{
    if (m_configuration.isEmpty() ||
        COperEnv::TakesFileMadeBy(m_configuration, m_takesFilesOf, ReadMaker(path))) {
        return QString();
    }
    return COperEnv::ForeignFileText(path, m_productName, m_configuration);
}

bool CLxMDBBak::CheckMaker(const QString& path)
{
    const QString refusal = MakerRefusal(path);
    return refusal.isEmpty() || Fail(refusal, fw::MB_ICONSTOP);
}

bool CLxMDBBak::AgreeToIdentity()
{
    if (m_identCode == m_identCodeRead) {
        return true;
    }
    const QString question =
        QStringLiteral("当前数据文件的标识码为：“%1”，\n备份件的标识码为：“%2”，\n两者不一致！\n用备份件替换当前数据文件吗？")
            .arg(m_identCode, m_identCodeRead);
    if (!Ask({question, fw::MB_YESNO | fw::MB_ICONQUESTION | fw::MB_DEFBUTTON2})) {
        m_declined = true;
        return false;
    }
    return true;
}

bool CLxMDBBak::ReadTableCount(Archive& ar, qint32& tables)
{
    try {
        tables = ar.ReadInt32();
    } catch (const ArchiveException&) {
        return Fail(kNotUsable, fw::MB_ICONWARNING);
    }
    if (tables < 0) {
        return Fail(kNotUsable, fw::MB_ICONWARNING);
    }
    if (tables != CountBackupTables()
        && !Ask({QStringLiteral("备份集中的表数目与当前数据文件中的表数目不一致，还要恢复吗？"),
                 fw::MB_YESNO | fw::MB_ICONQUESTION})) {
        m_declined = true;
        return false;
    }
    return true;
}

// Builds the restored database at targetPath; false (after its message, or
// after a No) leaves it for the caller to remove.
bool CLxMDBBak::RestoreInto(Archive& ar, const QString& backupPath, const QString& targetPath)
{
    qint32 tables = 0;
    if (!ReadTableCount(ar, tables)) {
        return false;
    }
    if (QFileInfo::exists(targetPath)) {
        QFile::remove(targetPath); // left by a restore that was cut off
    }
    CDaoDatabase target;
    if (!CreateDatabase(&target, targetPath)) {
        return Fail(QStringLiteral("创建当前年度数据文件失败！"), fw::MB_ICONERROR);
    }
    try {
        // Nobody uses the new file until it is whole: its tables are made
        // without journal or syncs too, and the file is synced once, before
        // it takes the year file's place.
        MarkScratchDatabase(&target);
        if (m_createTables) {
            m_createTables(&target);
        }
    } catch (const CDaoException& e) {
        return Fail(QStringLiteral("创建当前年度数据文件失败！") + QLatin1Char('\n') + e.GetErrorMessage(),
                    fw::MB_ICONERROR);
    }
    if (!FillDatabase(ar, &target, tables)) {
        return false;
    }
    // The file as it is about to stand, read as the login will read it: a
    // file the running configuration would refuse never takes the place.
    if (const QString maker = COperEnv::ReadConfiguration(&target);
        !m_configuration.isEmpty() && !COperEnv::TakesFileMadeBy(m_configuration, m_takesFilesOf, maker)) {
        return Fail(COperEnv::ForeignFileText(backupPath, m_productName, m_configuration), fw::MB_ICONSTOP);
    }
    if (m_finishRestored) {
        try {
            RunInTransaction(&target, [&] { m_finishRestored(&target); });
        } catch (const CDaoException& e) {
            return Fail(QStringLiteral("创建当前年度数据文件失败！") + QLatin1Char('\n') + e.GetErrorMessage(),
                        fw::MB_ICONERROR);
        }
    }
    target.Close();
    return true;
}

bool CLxMDBBak::FillDatabase(Archive& ar, CDaoDatabase* target, qint32 tables)
{
    try {
        // Until it is kept the new database is thrown away on any failure.
        MarkScratchDatabase(target);
        CDaoCacheLimit cache(target, kLoadCacheKiB);
        DbTransaction transaction(target);
        SuspendKeptTables(target);
        QStringList restored;
        for (qint32 i = 0; i < tables; ++i) {
            if (!RestoreTable(ar, target, restored)) {
                return false;
            }
        }
        const QByteArray content = CheckDigest(ar);
        RebuildKeptTables(target);
        transaction.Commit();
        m_contentRead = content;
    } catch (const ArchiveException&) {
        return Fail(kNotUsable, fw::MB_ICONWARNING);
    } catch (const Damaged&) {
        return Fail(kNotUsable + QLatin1Char('\n') + kDamaged, fw::MB_ICONWARNING);
    } catch (const NotUsable& e) {
        return Fail(e.Detail().isEmpty() ? kNotUsable : kNotUsable + QLatin1Char('\n') + e.Detail(),
                    fw::MB_ICONWARNING);
    } catch (const CDaoException& e) {
        return Fail(QStringLiteral("创建当前年度数据文件失败！") + QLatin1Char('\n') + e.GetErrorMessage(),
                    fw::MB_ICONERROR);
    }
    return true;
}

// Reads a table block's head: its header, its counts and the columns it
// names, every name one of the database's own (and only those names reach
// a statement).
CLxMDBBak::Block CLxMDBBak::ReadBlock(Archive& ar, CDaoDatabase* target, QStringList& restored)
{
    Block b;
    b.header = ar.ReadString();
    ar.ReadInt32(); // the number of columns: the three counts below say it again
    b.nInt = ar.ReadInt32();
    b.nReal = ar.ReadInt32();
    b.nText = ar.ReadInt32();
    b.nRows = ar.ReadInt32();

    // "table(col,...)"
    const qsizetype open = b.header.indexOf(QLatin1Char('('));
    if (open <= 0 || !b.header.endsWith(QLatin1Char(')')) || b.nInt < 0 || b.nReal < 0 || b.nText < 0 || b.nRows < 0) {
        throw NotUsable();
    }
    const QString tableRead = b.header.left(open);
    const QStringList namesRead = b.header.mid(open + 1, b.header.size() - open - 2).split(QLatin1Char(','));
    if (qint64(b.nInt) + b.nReal + b.nText != namesRead.size() || !IsWritableName(tableRead) ||
        !TableExists(target, tableRead)) {
        throw NotUsable(b.header);
    }
    CDaoTableDef def(target);
    def.Open(tableRead);
    b.table = def.GetName();
    if ((def.GetAttributes() & kTableMask) != 0 || restored.contains(b.table, Qt::CaseInsensitive)) {
        throw NotUsable(b.header);
    }
    restored << b.table;
    for (const QString& name : namesRead) {
        CDaoFieldInfo field;
        if (!def.GetFieldInfo(name, field) || b.columns.contains(field.m_strName, Qt::CaseInsensitive)) {
            throw NotUsable(b.header);
        }
        b.columns << field.m_strName;
    }
    if (b.columns.isEmpty() && b.nRows > 0) {
        throw NotUsable(b.header);
    }
    return b;
}

bool CLxMDBBak::IsHeld(const QString& table) const
{
    return m_held.contains(table.toLower());
}

// Hands each row of the block to the target (a bulk load, or a row checked
// and then given to onRow); a value its column refuses ends the rows with
// the statement that would have stored it, as the message to tell.
template <typename Target, typename OnRow>
bool CLxMDBBak::FeedRows(Archive& ar, const Block& b, Target& target, OnRow onRow)
{
    const qint32 nInt = b.nInt;
    const qint32 nReal = b.nReal;
    const qint32 nText = b.nText;
    RowPipeline rows(ar, nInt, nReal, nText, b.nRows);
    while (RowPipeline::Batch* batch = rows.Next()) {
        for (int r = 0; r < batch->rows; ++r) {
            const qint32* ints = batch->ints.data() + size_t(r) * size_t(nInt);
            const double* reals = batch->reals.data() + size_t(r) * size_t(nReal);
            const QByteArray* texts = batch->texts.data() + size_t(r) * size_t(nText);
            const char* nulls = batch->nulls.data() + size_t(r) * size_t(nText);
            try {
                for (qint32 i = 0; i < nInt; ++i) {
                    if (ints[i] == AFX_RFX_LONG_PSEUDO_NULL) {
                        target.AddNull();
                    } else {
                        target.AddInt(ints[i]);
                    }
                }
                for (qint32 i = 0; i < nReal; ++i) {
                    if (IsNullReal(reals[i])) {
                        target.AddNull();
                    } else {
                        target.AddReal(reals[i]);
                    }
                }
                for (qint32 i = 0; i < nText; ++i) {
                    if (nulls[i]) {
                        target.AddNull();
                    } else {
                        target.AddUtf8(texts[i]);
                    }
                }
                target.EndRow();
            } catch (const CDaoException& e) {
                QStringList shown;
                for (qint32 i = 0; i < nInt; ++i) {
                    shown << (ints[i] == AFX_RFX_LONG_PSEUDO_NULL ? QStringLiteral("Null") : QString::number(ints[i]));
                }
                for (qint32 i = 0; i < nReal; ++i) {
                    shown << (IsNullReal(reals[i]) ? QStringLiteral("Null") : ValueText(reals[i]));
                }
                for (qint32 i = 0; i < nText; ++i) {
                    QString text = QString::fromUtf8(texts[i]);
                    if (text.size() > kShownText) {
                        text = text.left(kShownText) + QStringLiteral("...");
                    }
                    shown << (nulls[i] ? QStringLiteral("Null") : SqlQuote(text));
                }
                const QString statement = QStringLiteral("Insert Into ") + b.header + QStringLiteral("Values(") +
                                          shown.join(QLatin1Char(',')) + QLatin1Char(')');
                return Fail(QStringLiteral("执行下列语句出错：\n%1").arg(statement) + QLatin1Char('\n') +
                                e.GetErrorMessage(),
                            fw::MB_ICONERROR);
            }
            onRow();
        }
        rows.Release(batch);
    }
    return true;
}

bool CLxMDBBak::RestoreTable(Archive& ar, CDaoDatabase* target, QStringList& restored)
{
    const Block b = ReadBlock(ar, target, restored);
    if (IsHeld(b.table)) {
        // Checked whole now, written by whoever reads it again.
        CDaoStoredRow row(target, b.table, b.columns);
        return b.columns.isEmpty() || FeedRows(ar, b, row, [] {});
    }
    // The rows the table creation wrote give way to the backed-up ones.
    target->Execute(QStringLiteral("Delete From ") + SqlName(b.table), dbFailOnError);
    if (b.columns.isEmpty()) {
        return true;
    }
    CDaoBulkLoad load(target, b.table, b.columns);
    if (!FeedRows(ar, b, load, [] {})) {
        return false;
    }
    load.Finish(); // the indexes are built once the rows are in
    return true;
}

void CLxMDBBak::HoldBack(const QStringList& tables)
{
    m_held.clear();
    for (const QString& table : tables) {
        m_held.insert(table.toLower());
    }
}

bool CLxMDBBak::ReadHeldTables(const QString& path, const QByteArray& content, HeldRows& sink)
{
    m_message = {};
    JetFileDevice file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Fail(QStringLiteral("打开文档失败。"), fw::MB_ICONEXCLAMATION);
    }
    Archive ar(&file, Archive::Load);
    ar.StartDigest();
    try {
        if (!ReadHeaderFields(ar)) {
            throw NotUsable();
        }
        const qint32 tables = ar.ReadInt32();
        if (tables < 0) {
            throw NotUsable();
        }
        QStringList restored;
        for (qint32 t = 0; t < tables; ++t) {
            const Block b = ReadBlock(ar, m_db, restored);
            if (!IsHeld(b.table)) {
                ArchiveString skipped;
                for (qint64 r = 0; r < qint64(b.nRows); ++r) {
                    for (qint32 i = 0; i < b.nInt; ++i) {
                        ar.ReadInt32();
                    }
                    for (qint32 i = 0; i < b.nReal; ++i) {
                        ar.ReadDouble();
                    }
                    for (qint32 i = 0; i < b.nText; ++i) {
                        ar.ReadString(skipped);
                    }
                }
                continue;
            }
            CDaoStoredRow row(m_db, b.table, b.columns, CDaoStoredRow::AlreadyChecked);
            sink.BeginTable(b.table, row.Columns(), b.nRows);
            if (!b.columns.isEmpty() && !FeedRows(ar, b, row, [&] { sink.Row(row); })) {
                return false;
            }
            sink.EndTable();
        }
        if (ar.Digest() != content) {
            throw Damaged();
        }
    } catch (const Damaged&) {
        return Fail(kNotUsable + QLatin1Char('\n') + kDamaged, fw::MB_ICONWARNING);
    } catch (const ArchiveException&) {
        return Fail(kNotUsable, fw::MB_ICONWARNING);
    } catch (const NotUsable& e) {
        return Fail(e.Detail().isEmpty() ? kNotUsable : kNotUsable + QLatin1Char('\n') + e.Detail(),
                    fw::MB_ICONWARNING);
    }
    return true;
}
