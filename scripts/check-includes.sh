#!/usr/bin/env bash
# Fails when a file includes a header of a higher folder. The order of the
# folders is the build's (LX_FOLDERS in the root CMakeLists.txt), then app/;
# a file may include its own folder and the folders below it. The module
# folders are siblings over fiscal/: none includes another, but for what the
# product has one module register or derive from another (the allow-list
# below). Tests follow the folder they test (tests/shell as shell), the
# helpers in tests/common are open to every test, and bench/ may include
# anything.
# Usage: check-includes.sh [project root]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

folders=$(sed -n '/^set(LX_FOLDERS/,/)/p' CMakeLists.txt | sed 's/set(LX_FOLDERS//; s/)//' | tr -s ' \n' '\n' | grep -v '^$')
folders="$folders app"

# The sibling module folders.
modules="multidim assets budget treasury"
# What one module may include of another: "<including folder or path> <header>"
# (a * in the header stands for any part of a name).
allowed='
# The ledger module descriptor registers the fixed-asset cards (template 111).
multidim assets/CAstCardDoc.h
# The chart reads of the dimension items and of the cards, checked together.
multidim assets/AssetCardRecord.h
# Treasury'"'"'s descriptor, documents, frames and views derive from or register
# the dimension module'"'"'s.
treasury multidim/CCkType.h
treasury multidim/CCkDoc.h
treasury multidim/CCkpzChild.h
treasury multidim/CCkView.h
treasury multidim/CCkKjView.h
treasury multidim/CCkRptDoc.h
treasury multidim/CCkRptView.h
treasury multidim/CCkBookView.h
treasury multidim/CCkFseView.h
# Treasury reads and moves the indicator records of the budget module and
# opens its books through template 227.
treasury budget/Indicator*.h
treasury budget/CZbDataType.h
treasury budget/CZbBookDoc4.h
# The budget and treasury tests run over the ledger module descriptor the
# product registers with them, and treasury'"'"'s make the budget tables and
# show the unit exchange as the dimension tests do.
tests/budget multidim/CCkType.h
tests/treasury tests/budget/BudgetTables.h
tests/treasury tests/multidim/UnitExchangeShown.h
'

search=()
for f in $folders; do
  [[ -d $f ]] && search+=("$f")
  [[ -d tests/$f ]] && search+=("tests/$f")
done

find "${search[@]}" \( -name '*.h' -o -name '*.cpp' \) -print0 | xargs -0 awk -v order="$folders" \
    -v modules="$modules" -v allowed="$allowed" '
  BEGIN {
    n = split(order, names, /[ \n]+/)
    for (i = 1; i <= n; i++) rank[names[i]] = i
    m = split(modules, mods, /[ \n]+/)
    for (i = 1; i <= m; i++) module[mods[i]] = 1
    a = split(allowed, lines, /\n/)
    for (i = 1; i <= a; i++) {
      if (lines[i] ~ /^[ \t]*(#|$)/) continue
      split(lines[i], pair, /[ \t]+/)
      pattern = pair[2]
      gsub(/\./, "\\.", pattern)
      gsub(/\*/, "[^/]*", pattern)
      allow[pair[1], "^" pattern "$"] = 1
    }
  }
  function allowed_include(from, file, header,   key, parts) {
    for (key in allow) {
      split(key, parts, SUBSEP)
      if ((parts[1] == from || index(file, parts[1] "/") == 1) && header ~ parts[2]) return 1
    }
    return 0
  }
  function folder(path,   parts) {
    sub(/^tests\//, "", path)
    split(path, parts, "/")
    return parts[1]
  }
  FNR == 1 { own = folder(FILENAME) }
  /^[ \t]*#[ \t]*include[ \t]*"/ {
    header = $0
    sub(/^[^"]*"/, "", header)
    sub(/".*/, "", header)
    if (header ~ /^tests\/common\//) next
    target = folder(header)
    if ((target in module) && (own in module) && target != own) {
      if (!allowed_include(own, FILENAME, header)) {
        printf "%s:%d: includes \"%s\" of %s/, a sibling module of %s/\n", FILENAME, FNR, header, target, own
        bad = 1
      }
      next
    }
    if ((target in rank) && (own in rank) && rank[target] > rank[own]) {
      printf "%s:%d: includes \"%s\" of %s/, a folder above %s/\n", FILENAME, FNR, header, target, own
      bad = 1
    }
  }
  END {
    if (bad) {
      print "Include a lower folder only, and no sibling module beyond the allow-list: move the code down (shared records to fiscal/), or have what a higher folder knows handed down: the application object (app/) builds it and hands it through the descriptors and documents to the code that needs it." > "/dev/stderr"
      exit 1
    }
  }' || exit 1
