#!/usr/bin/env python3
"""Runs check-session-reads.py over small source trees, one per case, and
fails unless it lists exactly the lines each case expects: the reads of the
process and of the session it must catch, and the reads a descriptor or
document may make. Usage: check-session-reads-test.py (exit status 1 when a
case is answered wrongly)."""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'check-session-reads.py')

FOLDERS = 'platform resources core ui shell forms ledger fiscal'

DOC_HEADER = '''#pragma once
#include "forms/CLxDoc.h"

class LedgerDoc : public CLxDoc {
public:
    int Year() const;
};
'''

DESCRIPTOR_HEADER = '''#pragma once
#include "shell/CLxDataType.h"

class LedgerType : public CLxDataType {
public:
    QString Extension() const;
};
'''

VIEW_HEADER = '''#pragma once
#include "forms/CLxFormView.h"

class LedgerView : public CLxFormView {
public:
    void Reload();
};
'''

# Each case: its name, the files beside the CMakeLists.txt (folders: the
# build's list), and the lines ("path:line") the check must list.
CASES = [
    ('a view reaches the application object',
     {'ledger/LedgerView.h': VIEW_HEADER,
      'ledger/LedgerView.cpp': '''#include "ledger/LedgerView.h"

void LedgerView::Reload()
{
    CDaoDatabase* db = GetApp()->GetYearDatabase();
    Load(db);
}
'''}, FOLDERS, ['ledger/LedgerView.cpp:5']),
    ("a plain helper struct in a document's header reads the session",
     {'ledger/LedgerDoc.h': DOC_HEADER + '''
struct RowYear {
    int Year() const { return CurrentSession()->GetYear(); }
};
'''}, FOLDERS, ['ledger/LedgerDoc.h:10']),
    ('a module folder the build lists, and no script named',
     {'payroll/PayrollRow.cpp': '''#include "payroll/PayrollRow.h"

int PayrollYear()
{
    return CurrentSession()->GetYear();
}
'''}, FOLDERS + ' payroll', ['payroll/PayrollRow.cpp:5']),
    ('a descriptor asks the product identity',
     {'ledger/LedgerType.h': DESCRIPTOR_HEADER,
      'ledger/LedgerType.cpp': '''#include "ledger/LedgerType.h"

QString LedgerType::Extension() const
{
    const ProductIdentity* product = CurrentProduct();
    return product ? product->dataFileExt : QString();
}
'''}, FOLDERS, ['ledger/LedgerType.cpp:5']),
    ('a document finds a module by its number',
     {'ledger/LedgerDoc.h': DOC_HEADER,
      'ledger/LedgerDoc.cpp': '''#include "ledger/LedgerDoc.h"

int LedgerDoc::Year() const
{
    return FindDataType(1) ? 2017 : 0;
}
'''}, FOLDERS, ['ledger/LedgerDoc.cpp:5']),
    ("a record asks core code's module host",
     {'fiscal/ItemRecord.cpp': '''#include "fiscal/ItemRecord.h"

KeyHolders Holders()
{
    KeyHolders holders;
    if (ModuleHost* host = GetModuleHost()) {
        host->GetReferenceColumns(QStringLiteral("PRG"), holders);
    }
    return holders;
}
'''}, FOLDERS, ['fiscal/ItemRecord.cpp:6']),
    ("a helper others may call beside a document's members",
     {'ledger/LedgerDoc.h': DOC_HEADER,
      'ledger/LedgerDoc.cpp': '''#include "ledger/LedgerDoc.h"

int SessionYear()
{
    return CurrentSession()->GetYear();
}

int LedgerDoc::Year() const
{
    return SessionYear();
}
'''}, FOLDERS, ['ledger/LedgerDoc.cpp:5']),
    ("a document's own members and its source file's helpers read the session",
     {'ledger/LedgerDoc.h': DOC_HEADER,
      'ledger/LedgerDoc.cpp': '''#include "ledger/LedgerDoc.h"

#include "shell/Session.h"

namespace {

// GetApp() and CurrentProduct() in a comment are no reads.
int OperatorCount()
{
    return CurrentSession() ? 1 : 0;
}

} // namespace

int LedgerDoc::Year() const
{
    const auto year = [] { return CurrentSession()->GetYear(); };
    return OperatorCount() ? year() : 0;
}
'''}, FOLDERS, []),
    ("a helper class of a descriptor's source reads the year file",
     {'report/ReportType.h': DESCRIPTOR_HEADER.replace('LedgerType', 'ReportType'),
      'report/ReportTypeFunctions.cpp': '''#include "report/ReportType.h"

#include "shell/Session.h"

namespace {

class ReportFunctions {
public:
    QString File() const
    {
        CDaoDatabase* year = GetYearDatabase();
        return year ? year->GetName() : QString();
    }
};

} // namespace

QString ReportType::Extension() const
{
    return ReportFunctions().File();
}
'''}, FOLDERS + ' report', ['report/ReportTypeFunctions.cpp:11']),
    ('a dialog reads the year file through the application header',
     {'ledger/CloseDialog.cpp': '''#include "ledger/CloseDialog.h"

#include "shell/CLxApp.h"

void CloseDialog::Close(CLxApp& app)
{
    Store(app.GetYearDatabase());
}
'''}, FOLDERS, ['ledger/CloseDialog.cpp:7']),
    ('a dialog reads the installation settings',
     {'ledger/FileDialog.cpp': '''#include "ledger/FileDialog.h"

#include "shell/Installation.h"

QString FileDialog::LastFolder() const
{
    return ParamRec(GetSettingsDatabase()).GetValue(9152, 0);
}
'''}, FOLDERS, ['ledger/FileDialog.cpp:7']),
    ("a helper walks the program's module list",
     {'ledger/VoucherRules.cpp': '''#include "ledger/VoucherRules.h"

#include "shell/ModuleList.h"

QList<Rule> Rules(const QString& event)
{
    QList<Rule> rules;
    for (CLxDataType* module : ModuleDataTypes()) {
        rules << RulesOf(module, event);
    }
    return rules;
}
'''}, FOLDERS, ['ledger/VoucherRules.cpp:8']),
    ('a helper tells every module of an event',
     {'ledger/SubTables.cpp': '''#include "ledger/SubTables.h"

#include "shell/ModuleList.h"

void MakeSubTables(int number)
{
    NotifyModules(1, QString::number(number));
}
'''}, FOLDERS, ['ledger/SubTables.cpp:7']),
    ("a descriptor asks the running program's backup identity",
     {'ledger/LedgerType.h': DESCRIPTOR_HEADER,
      'ledger/LedgerType.cpp': '''#include "ledger/LedgerType.h"

#include "shell/BackupRestore.h"

QString LedgerType::Extension() const
{
    const std::optional<BackupSession> session = CurrentBackupSession();
    return session ? session->identity.configuration : QString();
}
'''}, FOLDERS, ['ledger/LedgerType.cpp:7']),
    ("a descriptor's and a document's own reads of the year file and the settings",
     {'ledger/LedgerType.h': DESCRIPTOR_HEADER,
      'ledger/LedgerType.cpp': '''#include "ledger/LedgerType.h"

QString LedgerType::Extension() const
{
    return GetYearDatabase() && GetSettingsDatabase() ? QStringLiteral("qkd") : QString();
}
''',
      'ledger/LedgerDoc.h': DOC_HEADER,
      'ledger/LedgerDoc.cpp': '''#include "ledger/LedgerDoc.h"

int LedgerDoc::Year() const
{
    NotifyModules(2, QString());
    return ModuleDataTypes().isEmpty() || !GetYearDatabase() ? 0 : 2017;
}
'''}, FOLDERS, []),
    ("the form framework finds a template's descriptor",
     {'forms/CLxDoc.cpp': '''#include "forms/CLxDoc.h"

CFormDataType* CLxDoc::FormModule() const
{
    return dynamic_cast<CFormDataType*>(FindDataType(m_nModule));
}
'''}, FOLDERS, []),
]

# The application's walks, each reached by a descriptor's member, where any
# process read is listed: (name, the line that calls it).
WALKS = [
    ('CreateSystemTables', 'CreateSystemTables(db);'),
    ('GetCurrentDataType', 'if (GetCurrentDataType()) { return; }'),
    ('GetModulePrintLayouts', 'GetModulePrintLayouts(0, 9601, codes, names, db);'),
    ('SaveModulePrintDefaults', 'SaveModulePrintDefaults(db, {101});'),
    ('GetLogDatabase', 'if (GetLogDatabase()) { return; }'),
    ('GetMainFrame', 'if (GetMainFrame()) { return; }'),
]
WALK_BODY = '''#include "ledger/LedgerType.h"

void LedgerType::InitDefaults(CDaoDatabase* db, int year)
{
    QList<int> codes;
    QStringList names;
    %s
}
'''
for walk, call in WALKS:
    CASES.append(("a descriptor's defaults walk the application: " + walk,
                  {'ledger/LedgerType.h': DESCRIPTOR_HEADER, 'ledger/LedgerType.cpp': WALK_BODY % call},
                  FOLDERS, ['ledger/LedgerType.cpp:7']))
CASES.append(("what the descriptor's own application walks for it, and members of those names",
              {'ledger/LedgerType.h': DESCRIPTOR_HEADER,
               'ledger/LedgerType.cpp': WALK_BODY % '''SavePrintDefaults(db, {101});
    m_app->CreateSystemTables(db);
    app.GetLogDatabase();
    CLxApp::GetMainFrame();'''},
              FOLDERS, []))


def run(files, folders):
    with tempfile.TemporaryDirectory() as root:
        with open(os.path.join(root, 'CMakeLists.txt'), 'w', encoding='utf-8') as f:
            f.write('set(LX_FOLDERS %s)\n' % folders)
        for folder in folders.split():
            os.makedirs(os.path.join(root, folder), exist_ok=True)
        for path, body in files.items():
            with open(os.path.join(root, path), 'w', encoding='utf-8') as f:
                f.write(body)
        done = subprocess.run([sys.executable, CHECK, '--root', root], capture_output=True, text=True)
        listed = [':'.join(line.split(':')[:2]) for line in done.stdout.splitlines()]
        return done.returncode, listed, done.stdout + done.stderr


wrong = 0
for name, files, folders, expected in CASES:
    code, listed, output = run(files, folders)
    if listed != expected or code != (1 if expected else 0):
        wrong += 1
        print(f'check-session-reads: {name}: expected {expected} (status {1 if expected else 0}), '
              f'got {listed} (status {code})\n{output}')
print(f'check-session-reads: {len(CASES) - wrong} of {len(CASES)} cases answered as expected')
sys.exit(1 if wrong else 0)
