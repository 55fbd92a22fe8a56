#!/usr/bin/env bash
# Shows how the module folders stand beside each other: what budget/,
# treasury/ and multidim/ include of each other, who reaches the installed
# ledger descriptor or the session outside descriptors, documents and app/,
# which headers only other folders use, the report view's method count and
# the file circles inside budget/ and treasury/.
set -uo pipefail
cd "$(dirname "$0")/.."
# Descriptors, documents (their class files and parts, and the slip
# documents' shared session part) and the application object.
allowed='(^|/)(C[A-Za-z]*DataType|CCkType|C[A-Za-z]+Doc[0-9]*([A-Z][a-z]+)*|SlipDocSession)\.(cpp|h)$|^app/'

echo "== includes between budget/, treasury/ and multidim/"
for f in budget treasury multidim; do
  others=$(echo budget treasury multidim | tr ' ' '\n' | grep -vx "$f" | paste -sd'|')
  grep -rnE "#include \"($others)/" "$f" --include=*.cpp --include=*.h | sed -E 's/:[0-9]+:#include / -> /'
done | sort

echo "== GetLedgerDataType outside descriptors, documents and app/"
grep -rlw GetLedgerDataType --include=*.cpp --include=*.h core ui shell forms ledger vouchers books report report_editor \
  fiscal multidim assets budget treasury app | grep -vE "$allowed" | xargs -r grep -cw GetLedgerDataType
echo "count: $(grep -rlw GetLedgerDataType --include=*.cpp --include=*.h core ui shell forms ledger vouchers books report \
  report_editor fiscal multidim assets budget treasury app | grep -vE "$allowed" | xargs -r cat | grep -cw GetLedgerDataType)"

echo "== session reads in budget/ treasury/ multidim/ fiscal/ outside descriptors and documents"
session='CurrentSession\(|SessionOperator\(|HasModuleRight\(|HasRightCode\(|IsAdministrator\(|GetOperEnv\(|CanExportDocuments\(|#include "shell/(Session|COperEnv)\.h"'
found=$(grep -rnE "$session" budget treasury multidim fiscal --include=*.cpp --include=*.h |
  while IFS=: read -r file rest; do [[ "$file" =~ $allowed ]] || echo "$file:$rest"; done)
echo "${found:-(none)}"

echo "== headers used only from outside their folder"
python3 scripts/check-header-use.py budget treasury multidim

echo "== CLxbbView methods"
python3 scripts/count-class-methods.py report_editor/CLxbbView.h CLxbbView

echo "== file circles in budget/ and treasury/"
bash scripts/check-file-cycles.sh && echo "(none)"
