#pragma once
// Splits a path into root, extension and name, judges file and folder names,
// and creates folder chains. Backslashes are taken as slashes. The result is
// a status code with a fixed text that the caller shows.
#include <QString>

class CPathChecker {
public:
    static constexpr int EmptyName = 0;       // "文件名为空！"
    static constexpr int NameOk = 1;          // "文件名正确！"
    static constexpr int NameExists = 2;      // "文件名已存在！"
    static constexpr int NotLocal = 3;        // "非本机文件名！"
    static constexpr int FolderExists = 6;    // "此文件夹已经存在！"
    static constexpr int BadCharacter = -1;   // "文件名不能包含以下字母！..."
    static constexpr int PathMissing = -2;    // "当前路径不存在！"
    static constexpr int ParentMissing = -3;  // "此文件夹的父文件夹不存在！"
    static constexpr int SyntaxError = -4;    // "文件名语法出错！"
    static constexpr int DiskFull = -5;       // "磁盘空间不够！"
    static constexpr int NotAFolder = -20;    // "不是一个文件夹而是一个已存在的文件！"
    static constexpr int CreateFailed = -21;  // "创建文件夹失败！"

    CPathChecker();
    explicit CPathChecker(const QString& path);
    virtual ~CPathChecker();

    // Fills every field and the status.
    void Parse(const QString& path);
    // Splits off the root ("/", "./", "../", ".." or "./" for a relative path);
    // may set the status to EmptyName or BadCharacter.
    void SplitRoot(const QString& path, QString& root, QString& rest);
    // NameOk becomes NameExists when the stored path names an existing entry
    // that is not a folder.
    void CheckExisting();
    // Stores the path and creates every missing folder of it; returns the status
    // (NameOk, NameExists, BadCharacter, CreateFailed). Folders made before a
    // failure stay.
    int CreateFolderChain(const QString& path);
    // The status and its text (empty for a code without one).
    int GetStatusText(QString& text) const;
    static QString StatusText(int status);

    const QString& Path() const { return m_path; }
    const QString& Extension() const { return m_extension; }
    const QString& Name() const { return m_name; }
    int Status() const { return m_status; }

private:
    QString m_path;
    QString m_extension;
    QString m_name;
    int m_status = EmptyName;
};
