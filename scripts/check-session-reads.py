#!/usr/bin/env python3
"""Lists the places in the module folders that reach the session or the
installed ledger descriptor outside a descriptor or a document. What a
module's records, dialogs and views take of the session is handed to them
by the descriptor or document that opens them.

A file counts as a descriptor's or document's by what it holds, not by its
name: a header that declares, or a source whose member definitions all
belong to, classes derived (at any depth) from CLxDataType or CLxDoc.
Usage: check-session-reads.py [--root DIR] [folder...]   (default: every
module folder). Exit status 1 when one is listed."""
import os
import re
import sys

from productfolders import open_root

product, args = open_root()
modules = ['ledger', 'vouchers', 'books', 'report', 'report_editor', 'fiscal', 'multidim', 'assets', 'budget', 'treasury']
folders = args or [f for f in modules if os.path.isdir(f)]

reads = re.compile(r'CurrentSession\(|SessionOperator\(|HasModuleRight\(|HasRightCode\(|IsAdministrator\('
                   r'|GetOperEnv\(|CanExportDocuments\(|\bGetLedgerDataType\(|\bInstalledDimItemModule\(|\bSessionChartAccess\('
                   r'|#include "shell/(Session|COperEnv)\.h"')
derives = re.compile(r'\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?:\s*([^{;]+)\{', re.S)
# A member definition starts its line: "Type Class::Name(".
member = re.compile(r'^(?![ \t])[\w:<>,*& ~]*?\b(\w+)::~?\w+\s*\(', re.M)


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

roots = {'CLxDataType', 'CLxDoc'}
owners = set(roots)
grown = True
while grown:
    grown = False
    for name, parents in bases.items():
        if name not in owners and parents & owners:
            owners.add(name)
            grown = True


def owned(path, body):
    if path.endswith('.h'):
        declared = [name for name, _ in derives.findall(body)]
        return bool(declared) and all(name in owners for name in declared)
    classes = set(member.findall(body))
    return bool(classes) and classes <= owners


listed = 0
for path in sources(folders):
    body = text(path)
    if not reads.search(body) or owned(path, body):
        continue
    for number, line in enumerate(body.splitlines(), 1):
        if reads.search(line):
            print(f'{path}:{number}: {line.strip()}')
            listed += 1
sys.exit(1 if listed else 0)
