#pragma once
// Reports travelling between units in a report data file (".bbdata"): the
// backup format of a scratch database that has the tables of a new year
// file. Export copies chosen reports and sub-tables of the year file into
// it under their 上报表号; opening such a file checks it whole and restores
// it into a scratch database, all but its cell rows, which stay in a private
// copy of the file; loading copies its tables into the year file under the
// targets the user chose, the cell rows straight from that copy.
//
// The scratch database and the copy live in a private temporary folder
// (mode 0700, ScratchFolder) that is removed with them, and that the next
// start removes when the program was killed; a loaded file's database has
// no page key, as the file it comes from has none, and goes as soon as a
// load is done: it is made again from the checked copy when the file is
// used once more. The file is outside input: only the report tables,
// the report variables and the reporting unit are read from it, every key
// is checked, and values reach the year file only as bound parameters. A
// load is one transaction of the year file: every planned table arrives or
// the file stays as it was.
#include "core/UserMessage.h"
#include "report/ReportCatalogEntry.h"
#include "shell/BackupRestore.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CDaoDatabase;
class CLxMDBBak;

// One row of the exchange list: the 上报表号 (export) or target key (load),
// the key in the source file and the source's name.
struct ExchangeRow {
    QString target;
    QString source;
    QString name;
    bool operator==(const ExchangeRow&) const = default;
};

// One planned table of a load: where it goes, and where it comes from.
struct ExchangeLoadPair {
    ReportCatalogEntry target;
    ReportCatalogEntry source;
    // A missing parent sub-table: written empty under the name "?".
    bool placeholder = false;
};

class ReportExchange {
public:
    // The year file the reports come from or go to, and what the exchange
    // files of the session carry as its opener hands it: the identity their
    // backups are made and read under, and the tables of a new file that
    // the scratch database takes (none: no scratch database can be made).
    ReportExchange(CDaoDatabase* yearDb, BackupSession session);
    ~ReportExchange();
    ReportExchange(const ReportExchange&) = delete;
    ReportExchange& operator=(const ReportExchange&) = delete;

    // The file name proposed for the first export: "<folder>/<unit>报表数据.bbdata".
    static QString DefaultFileName(const QString& folder, const QString& unit);
    // Installation settings under code 9010: number 0 the last export file,
    // 1 the last loaded file, 2 the last reporting unit. Without a settings
    // database nothing is read or written.
    static QString LoadSetting(CDaoDatabase* settings, int number);
    static void SaveSetting(CDaoDatabase* settings, int number, const QString& value);
    // The installation settings of the session the exchange was handed.
    CDaoDatabase* SettingsDatabase() const { return m_session.settingsDb; }

    // Empty, or decimal numbers of at most 9 digits joined by '\', none
    // empty and none after the first beginning with 0; the text trimmed of
    // blanks and line breaks first.
    static bool IsValidKey(const QString& key);

    // Export: writes every row with a source key into a new file at path;
    // the year file's catalogue takes each row's 上报表号 first. False on
    // failure (no file is left), its messages in Messages().
    bool Export(const QList<ExchangeRow>& rows, const QString& unit, const QString& path);

    // Load: restores the file into a scratch database of its own. On
    // success it replaces the one open before and gives the file's
    // reporting unit (empty when it has none); on failure (messages in
    // Messages()) the one open before stays. The restore's questions go to m_ask.
    bool OpenFile(const QString& path, QString& unit);
    bool HasOpenFile() const;
    void CloseFile();
    // The open file's scratch database (nullptr when none is open). Asked
    // for, it takes the file's cell rows too; a load then reads them there,
    // and the database goes with the load.
    CDaoDatabase* ExchangeDatabase() const;
    // The folder of the scratch database, empty when none exists.
    QString ScratchFolder() const;

    // One row per catalogue row of the open file: its 上报表号, key and name.
    QList<ExchangeRow> RowsFromFile() const;
    // Usable: the target key is valid, both keys name the same kind, a
    // sub-table target's report is in the year file and, with a file open,
    // the source is a table of the file the year file can hold.
    bool CheckTarget(const QString& sourceKey, const QString& targetKey) const;
    // The planned tables in the order they are written, and the catalogue
    // rows the planned result shows (rows of the year file that keep a
    // target below them, then every target).
    void BuildLoadPlan(const QList<ExchangeRow>& rows, const QString& unit, QList<ExchangeLoadPair>& pairs,
                       QList<ReportCatalogEntry>& display) const;
    // Loads the planned tables into the year file in one transaction; a
    // report number that exists is replaced only after a Yes to the question
    // naming it (m_ask), and a protected report only with its modify
    // password (m_askPassword). False when nothing was loaded, the messages
    // (if any) in Messages().
    bool Load(const QList<ExchangeRow>& rows, const QString& unit);

    // What the last Export, OpenFile or Load that failed has to tell the
    // operator, in the order it is told; empty when there is nothing to say.
    const QList<UserMessage>& Messages() const { return m_messages; }
    // The questions of a load; without it the answer is No.
    UserQuestion m_ask;
    // Asked for the modify password of a protected report of the year file
    // (its name and password); true when given. Without it a protected
    // report stays as it is.
    std::function<bool(const QString& name, const QString& password)> m_askPassword;

private:
    struct Scratch;
    // An export's scratch gathers rows of the year file; a load's holds the
    // opened file's rows alone.
    enum ScratchUse { ForExport, ForLoad };
    std::unique_ptr<Scratch> MakeScratch(ScratchUse use);
    // Restores the copy of an opened file into the scratch's database, all
    // but the held tables; made again, it must hold what was checked. False
    // with the failure's message (nothing is left open then).
    bool RestoreFile(Scratch& scratch, const UserQuestion& ask, UserMessage& failure) const;
    // The session's identity, with the reporting unit given.
    BackupIdentity SessionIdentity(const QString& unit) const;
    // Closes and removes the scratch's database; the copy stays.
    static void ReleaseDatabase(Scratch& scratch);
    // The open file's database, made again when a load let it go; nullptr
    // (with the reason when asked) when there is none.
    CDaoDatabase* FileDatabase(UserMessage* failure = nullptr) const;
    // Keeps the message for the caller; returns false.
    bool Tell(const UserMessage& message);
    bool MayChange(int number) const;
    bool SourceFits(const ReportCatalogEntry& source) const;
    void CopyReportsToScratch(const QList<ExchangeRow>& rows, const QString& unit, CDaoDatabase* scratch,
                              CLxMDBBak& backup);
    void WritePairs(const QList<ExchangeLoadPair>& pairs, CDaoDatabase* file);

    CDaoDatabase* m_yearDb;
    BackupSession m_session;
    std::unique_ptr<Scratch> m_file;
    QList<UserMessage> m_messages;
};
