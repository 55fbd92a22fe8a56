#pragma once
// The running application's session: the open year file and the operator
// working in it, and the operator's rights. Code that needs the session and
// nothing else of the application includes this.
class CDaoDatabase;
class COperEnv;
class QString;

// The session; nullptr without an application.
COperEnv* CurrentSession();
// The open year database of the session (none before one is open, or
// without an application).
CDaoDatabase* GetYearDatabase();
// The rights of the session's operator: a module's two-digit right, a
// four-character right code, the administrator; false without an
// application.
bool HasModuleRight(int moduleNumber, const QString& rightNumber);
bool HasRightCode(const QString& code);
bool IsAdministrator();
// Forms may be exported to files (right "0012").
bool CanExportDocuments();
