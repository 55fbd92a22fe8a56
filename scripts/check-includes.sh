#!/usr/bin/env bash
# Fails when a file includes a header of a higher folder. The order of the
# folders is the build's (LX_FOLDERS in the root CMakeLists.txt), then app/;
# a file may include its own folder and the folders below it. Tests follow
# the folder they test (tests/shell as shell), the helpers in tests/common
# are open to every test, and bench/ may include anything.
# Usage: check-includes.sh [project root]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

folders=$(sed -n '/^set(LX_FOLDERS/,/)/p' CMakeLists.txt | sed 's/set(LX_FOLDERS//; s/)//' | tr -s ' \n' '\n' | grep -v '^$')
folders="$folders app"

search=()
for f in $folders; do
  [[ -d $f ]] && search+=("$f")
  [[ -d tests/$f ]] && search+=("tests/$f")
done

find "${search[@]}" \( -name '*.h' -o -name '*.cpp' \) -print0 | xargs -0 awk -v order="$folders" '
  BEGIN {
    n = split(order, names, /[ \n]+/)
    for (i = 1; i <= n; i++) rank[names[i]] = i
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
    if ((target in rank) && (own in rank) && rank[target] > rank[own]) {
      printf "%s:%d: includes \"%s\" of %s/, a folder above %s/\n", FILENAME, FNR, header, target, own
      bad = 1
    }
  }
  END {
    if (bad) {
      print "Include a lower folder only: move the code down, or let the higher folder install an interface at start-up." > "/dev/stderr"
      exit 1
    }
  }' || exit 1
