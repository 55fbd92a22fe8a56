#pragma once
// The session of one open year data file and one logged-in operator, as the
// rest of the program asks about it: the file, its unit and year, and the
// operator. The data-file session fills it when it opens a file.
#include <QString>

class COperEnv {
public:
    COperEnv() = default;
    COperEnv(const COperEnv&) = default;
    COperEnv& operator=(const COperEnv&) = default;
    virtual ~COperEnv() = default;

    // The full path of the open year file, and its folder (the account-set
    // folder) without a trailing separator; "" while none is open.
    const QString& GetFilePath() const { return m_filePath; }
    const QString& GetFolder() const { return m_folder; }
    const QString& GetUnitName() const { return m_unitName; }
    int GetYear() const { return m_year; }
    const QString& GetOperatorNo() const { return m_operatorNo; }
    const QString& GetOperatorName() const { return m_operatorName; }
    // The logged-in operator as the log names him: name "(" number ")".
    QString GetOperatorText() const;

    void SetFilePath(const QString& path);
    void SetUnitName(const QString& name) { m_unitName = name; }
    void SetYear(int year) { m_year = year; }
    void SetOperator(const QString& number, const QString& name);

private:
    QString m_folder;
    QString m_filePath;
    QString m_unitName;
    int m_year = 0;
    QString m_operatorNo;
    QString m_operatorName;
};
