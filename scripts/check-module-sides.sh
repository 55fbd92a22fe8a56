#!/usr/bin/env bash
# Shows how the module folders stand beside each other: what budget/,
# treasury/ and multidim/ include of each other, who reaches the installed
# ledger descriptor or the session outside descriptors and documents,
# which headers only other folders use, the report view's method count and
# the file circles inside budget/ and treasury/. Fails on a session read or
# a file circle.
set -uo pipefail
cd "$(dirname "$0")/.."
echo "== includes between budget/, treasury/ and multidim/"
for f in budget treasury multidim; do
  others=$(echo budget treasury multidim | tr ' ' '\n' | grep -vx "$f" | paste -sd'|')
  grep -rnE "#include \"($others)/" "$f" --include=*.cpp --include=*.h | sed -E 's/:[0-9]+:#include / -> /'
done | sort

# What the records, dialogs and views of the module folders take of the
# session or the ledger descriptor, descriptors and documents hand them.
echo "== session and ledger descriptor reads outside descriptors and documents"
status=0
python3 scripts/check-session-reads.py && echo "(none)" || status=1

echo "== headers used only from outside their folder"
python3 scripts/check-header-use.py budget treasury multidim

echo "== CLxbbView methods"
python3 scripts/count-class-methods.py report_editor/CLxbbView.h CLxbbView

echo "== file circles in budget/ and treasury/"
bash scripts/check-file-cycles.sh && echo "(none)" || status=1
exit $status
