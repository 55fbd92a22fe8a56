#!/usr/bin/env python3
"""Lists the places in the module folders that reach the process for what
their opener hands them. A module's records, dialogs, views and helpers take
what they need of the session, the application and the other modules from
the descriptor or document that opens them; those two read the session.

Two kinds of reads are listed:
- reads of the session (the session, the operator's rights, the ledger
  descriptor's session answers, the open year file, the installation
  settings, the program's module list and its broadcasts) outside a
  descriptor or a document;
- reads of the process itself anywhere in the module folders: the
  application object (GetApp()), the product identity (CurrentProduct()),
  the running program's backup identity (CurrentBackupSession()), a
  registered module by number (FindDataType()), core code's module host
  (GetModuleHost()), and the application's walks of its modules and parts
  called as free functions (CreateSystemTables, GetCurrentDataType,
  GetModulePrintLayouts, SaveModulePrintDefaults, GetLogDatabase,
  GetMainFrame). What they answer comes handed down: the configuration
  and its code from the application object through descriptors and
  documents, the session's backup identity from the application to its
  descriptors, the ledger module and its item side from the descriptor, the
  modules holding a record's codes from the descriptor the record's opener
  asks.

A read counts as a descriptor's or document's by where it stands, not by
its file's name: inside a class derived (at any depth) from CLxDataType or
CLxDoc, or inside a member function of one. A plain helper struct in a
document's header, or a free helper function beside a document's members,
is a helper.

The module folders are the build's: those LX_FOLDERS of the root
CMakeLists.txt lists above the form framework (scripts/productfolders.py).
Usage: check-session-reads.py [--root DIR] [folder...]   (default: every
module folder). Exit status 1 when one is listed."""
import os
import re
import sys

from productfolders import module_folders, open_root

product, args = open_root()
folders = args or [f for f in module_folders() if os.path.isdir(f)]

session_reads = re.compile(
    r'CurrentSession\(|SessionOperator\(|HasModuleRight\(|HasRightCode\(|IsAdministrator\('
    r'|GetOperEnv\(|CanExportDocuments\(|\bGetLedgerDataType\(|\bInstalledDimItemModule\('
    r'|\bGetYearDatabase\(\)|\bGetSettingsDatabase\(\)|\bModuleDataTypes\(\)|\bNotifyModules\('
    r'|#include "shell/(Session|COperEnv)\.h"')
# The application's walks of its modules and its other parts, called as
# free functions (a descriptor's own member of one of these names, or a call
# through an object, is not one of them).
app_walks = r'(?<![\w.>:])(?:CreateSystemTables|GetCurrentDataType|GetModulePrintLayouts|SaveModulePrintDefaults' \
            r'|GetLogDatabase|GetMainFrame)\('
process_reads = re.compile(
    r'\bGetApp\(\)|\bCurrentProduct\(\)|\bFindDataType\(|\bGetModuleHost\(\)|\bCurrentBackupSession\(\)|' + app_walks)
derives = re.compile(r'\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?:\s*([^{;]+)\{', re.S)


def sources(tops):
    for top in tops:
        for dirpath, _, names in os.walk(top):
            for n in sorted(names):
                if n.endswith(('.h', '.cpp')):
                    yield os.path.join(dirpath, n)


def text(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        return f.read()


bases = {}
for path in sources(product):
    if path.endswith('.h'):
        for name, parents in derives.findall(text(path)):
            bases.setdefault(name, set()).update(re.findall(r'(?:public|protected|private)\s+([\w:]+)', parents))

owners = {'CLxDataType', 'CLxDoc'}
grown = True
while grown:
    grown = False
    for name, parents in bases.items():
        if name not in owners and parents & owners:
            owners.add(name)
            grown = True


def blank_comments_and_strings(body):
    """The text with comments, string and character literals blanked out
    (line breaks kept), so that braces and names in them count for nothing."""
    out = []
    i = 0
    n = len(body)
    while i < n:
        c = body[i]
        if body.startswith('//', i):
            end = body.find('\n', i)
            end = n if end < 0 else end
            out.append(' ' * (end - i))
            i = end
        elif body.startswith('/*', i):
            end = body.find('*/', i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r'[^\n]', ' ', body[i:end]))
            i = end
        elif c in '"\'':
            j = i + 1
            while j < n and body[j] != c and body[j] != '\n':
                j += 2 if body[j] == '\\' else 1
            out.append(c + ' ' * (min(j, n) - i - 1) + (c if j < n else ''))
            i = j + 1
        else:
            out.append(c)
            i += 1
    return ''.join(out)


# What a brace opens, judged by the text since the previous statement.
opens_class = re.compile(r'\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?(?::[^;{}]*)?$', re.S)
opens_enum = re.compile(r'\benum\s+(?:class|struct)\s+\w+[^;{}]*$', re.S)
opens_member = re.compile(r'\b(\w+)::~?\w+\s*\([^;{}]*\)[^;{}]*$', re.S)
opens_namespace = re.compile(r'\bnamespace\b\s*(\w*)[^;{}]*$', re.S)
opens_function = re.compile(r'\w\s*\([^;{}]*\)[^;{}]*$', re.S)


def owners_at(body, offsets):
    """For each offset, the class the text there stands in (the innermost
    class it lies in, or the class of the member function whose body holds
    it; None at namespace scope and in a free function) and whether it lies
    in an unnamed namespace."""
    clean = blank_comments_and_strings(body)
    wanted = sorted(set(offsets))
    found = {}
    stack = []  # per open brace: ('class', name), ('member', class), ('function',), ('ns', name) or ('block',)
    start = 0
    k = 0

    def innermost():
        anonymous = any(e == ('ns', '') for e in stack)
        for entry in reversed(stack):
            if entry[0] in ('class', 'member'):
                return entry[1], anonymous
            if entry[0] == 'function':
                return None, anonymous
        return None, anonymous

    for i, c in enumerate(clean):
        while k < len(wanted) and wanted[k] == i:
            found[i] = innermost()
            k += 1
        if c == '{':
            before = clean[start:i]
            inside = any(e[0] in ('class', 'member', 'function') for e in stack)
            if opens_enum.search(before):
                stack.append(('block',))
            elif m := opens_class.search(before):
                stack.append(('class', m.group(1)))
            elif not inside and (m := opens_member.search(before)):
                stack.append(('member', m.group(1)))
            elif not inside and (m := opens_namespace.search(before)):
                stack.append(('ns', m.group(1) or ''))
            elif not inside and opens_function.search(before):
                stack.append(('function',))
            else:
                stack.append(('block',))
            start = i + 1
        elif c == '}':
            if stack:
                stack.pop()
            start = i + 1
        elif c == ';':
            start = i + 1
    for offset in wanted[k:]:
        found[offset] = innermost()
    return found


def owns_whole_file(body, path):
    """A file all of whose classes (a header's) or member definitions (a
    source's) are descriptors' or documents'."""
    if path.endswith('.h'):
        clean = blank_comments_and_strings(body)
        defined = [m.group(1) for m in re.finditer(r'\b(?:class|struct)\s+(\w+)[^;{}()]*\{', clean)
                   if not re.search(r'\benum\s+$', clean[max(0, m.start() - 6):m.start()])]
        return bool(defined) and all(name in owners for name in defined)
    classes = set(re.findall(r'^(?![ \t])[\w:<>,*& ~]*?\b(\w+)::~?\w+\s*\(', body, re.M))
    return bool(classes) and classes <= owners


listed = 0
for path in sources(folders):
    body = text(path)
    if not session_reads.search(body) and not process_reads.search(body):
        continue
    clean = blank_comments_and_strings(body)
    reads = [(m.start(), 'session') for m in session_reads.finditer(clean)]
    # The session headers are named inside quotes, which the clean text blanks.
    reads += [(m.start(), 'include') for m in re.finditer(r'^\s*#\s*include\s+"shell/(?:Session|COperEnv)\.h"', body, re.M)]
    reads += [(m.start(), 'process') for m in process_reads.finditer(clean)]
    scopes = owners_at(body, [offset for offset, _ in reads])
    whole = owns_whole_file(body, path)
    lines = set()
    for offset, kind in reads:
        owner, file_local = scopes[offset]
        # A session read of a descriptor or document, or of a helper of its
        # source file that nothing outside the file can call.
        if kind == 'session' and (owner in owners or (owner is None and file_local and whole and path.endswith('.cpp'))):
            continue
        if kind == 'include' and whole:
            continue
        lines.add(body.count('\n', 0, offset) + 1)
    text_lines = body.splitlines()
    for number in sorted(lines):
        print(f'{path}:{number}: {text_lines[number - 1].strip()}')
        listed += 1
sys.exit(1 if listed else 0)
