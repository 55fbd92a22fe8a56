#pragma once
// Stored forms as they travel between data files: the layout of a form with
// its print settings, read from one database and written into another, and
// the form-structure file, a backup archive of a small database that holds
// only such forms. What a failure has to tell the operator is handed to the
// caller, who shows it.
#include "core/UserMessage.h"
#include "forms/FormDefinition.h"
#include "ui/CPrintSettings.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

class CDaoDatabase;

// One stored form: its layout and its print settings (kept under the form
// number written as "%d").
class StoredForm {
public:
    // False when the database holds no list row for (flag, form).
    bool Read(CDaoDatabase* db, int flag, int form);
    // Writes the form under (its template, form) into the database in one
    // transaction, replacing what is stored under those keys.
    void Write(CDaoDatabase* db, int form) const;
    // The same after the stored form (flag, form) was deleted, together.
    void Replace(CDaoDatabase* db, int form) const;

    FormDefinition m_definition;
    CPrintSettings m_print;
};

// The temporary database of one export or import.
class FormStructureFile {
public:
    // The application's table creation for a new year file, and what the
    // archive's header names (product, year, unit, operator).
    struct Identity {
        int productId = 0;
        int year = 0;
        QString unitName;
        QString operatorName;
        QString operatorNo;
    };

    FormStructureFile(std::function<void(CDaoDatabase*)> createTables, Identity identity);
    // Closes and deletes the temporary database (see Remove).
    ~FormStructureFile();
    FormStructureFile(const FormStructureFile&) = delete;
    FormStructureFile& operator=(const FormStructureFile&) = delete;

    // "<program folder>/FormTemplMDB.<extension>tmp"; the user's temporary
    // folder when the program's folder cannot be written.
    static QString TemporaryPath(const QString& dataFileExt);
    // Creates the database with the system tables; false with the message.
    bool Create(const QString& path);
    // Closes and deletes the temporary database; false, with the message,
    // when the file stays.
    bool Remove();
    CDaoDatabase* Database() const { return m_db.get(); }

    // Copies the stored forms among the keys into the structure database;
    // the number copied (forms never stored are skipped).
    int CopyFormsFrom(CDaoDatabase* yearDb, const QList<QPair<int, int>>& keys);
    // Writes the archive; false with the backup service's message.
    bool SaveArchive(const QString& path);
    // Reads an archive into the structure database. False when it is not one
    // of this product and year, is damaged, or holds anything but forms (the
    // messages say which); the database then holds no form of the file. The
    // restore's questions go to m_ask.
    bool LoadArchive(const QString& path);

    // What the last Create, Remove, SaveArchive or LoadArchive that failed
    // has to tell the operator, in order; empty when there is nothing to say.
    const QList<UserMessage>& Messages() const { return m_messages; }
    // Asked during a restore; without it the answer is No.
    UserQuestion m_ask;

    // The tables that an archive may fill.
    static bool IsFormTable(const QString& table);

private:
    bool HoldsOnlyForms();
    // Keeps the message (if any) for the caller; returns false.
    bool Tell(const UserMessage& message);

    std::function<void(CDaoDatabase*)> m_createTables;
    Identity m_identity;
    QString m_path;
    std::unique_ptr<CDaoDatabase> m_db;
    QList<UserMessage> m_messages;
};
