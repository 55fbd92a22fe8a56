#!/usr/bin/env bash
# Fails when files of a folder call each other in a circle. A unit is X.h with
# X.cpp and the X*.cpp parts that include X.h; a .cpp with no header of its own
# and no such name belongs to the header of its folder it includes first. Unit
# A depends on B when a file of A includes B.h. Every strongly connected group
# of more than one unit inside a folder is printed; the folders named after
# --strict fail the check, the others are only shown.
# Usage: check-file-cycles.sh [--root DIR] [folder...] [--strict folder...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shown=()
strict=()
mode=shown
while (($# > 0)); do
  case $1 in
    --root) root=$2; shift 2 ;;
    --strict) mode=strict; shift ;;
    *) if [ "$mode" = strict ]; then strict+=("$1"); else shown+=("$1"); fi; shift ;;
  esac
done
if ((${#shown[@]} == 0 && ${#strict[@]} == 0)); then
  strict=(budget treasury)
  shown=(multidim)
fi
cd "$root"

python3 - "${#strict[@]}" "${strict[@]}" "${shown[@]}" <<'PY'
import os, re, sys

count = int(sys.argv[1])
strict = sys.argv[2:2 + count]
shown = sys.argv[2 + count:]
include = re.compile(r'^\s*#\s*include\s*"([^"]+)"')

def includes(path):
    found = []
    with open(path, encoding='utf-8', errors='replace') as f:
        for line in f:
            m = include.match(line)
            if m:
                found.append(m.group(1))
    return found

def units_of(folder):
    names = sorted(os.listdir(folder))
    headers = {n[:-2] for n in names if n.endswith('.h')}
    files = {}  # unit -> [file]
    for n in names:
        path = os.path.join(folder, n)
        if n.endswith('.h'):
            files.setdefault(n[:-2], []).append(path)
        elif n.endswith('.cpp'):
            stem = n[:-4]
            own = [h for h in includes(path) if h.startswith(folder + '/') and h.endswith('.h')]
            own = [h[len(folder) + 1:-2] for h in own]
            if stem in headers:
                unit = stem
            else:
                parts = [x for x in headers if stem.startswith(x) and x in own]
                if parts:
                    unit = max(parts, key=len)
                elif own and own[0] in headers:
                    unit = own[0]
                else:
                    unit = stem
            files.setdefault(unit, []).append(path)
    return files

def components(nodes, edges):
    index, low, stack, on, out = {}, {}, [], set(), []
    counter = [0]
    def visit(v):
        # iterative Tarjan, so deep folders cannot overflow the stack
        work = [(v, iter(sorted(edges.get(v, ()))))]
        index[v] = low[v] = counter[0]; counter[0] += 1
        stack.append(v); on.add(v)
        while work:
            node, it = work[-1]
            advanced = False
            for w in it:
                if w not in index:
                    index[w] = low[w] = counter[0]; counter[0] += 1
                    stack.append(w); on.add(w)
                    work.append((w, iter(sorted(edges.get(w, ())))))
                    advanced = True
                    break
                if w in on:
                    low[node] = min(low[node], index[w])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    w = stack.pop(); on.discard(w); group.append(w)
                    if w == node:
                        break
                out.append(sorted(group))
    for v in sorted(nodes):
        if v not in index:
            visit(v)
    return out

failed = False
for folder in strict + shown:
    if not os.path.isdir(folder):
        continue
    files = units_of(folder)
    edges = {}
    why = {}
    for unit, paths in files.items():
        for path in paths:
            for h in includes(path):
                if not (h.startswith(folder + '/') and h.endswith('.h')):
                    continue
                target = h[len(folder) + 1:-2]
                if target != unit and target in files:
                    edges.setdefault(unit, set()).add(target)
                    why.setdefault((unit, target), path)
    groups = [g for g in components(files.keys(), edges) if len(g) > 1]
    for g in sorted(groups):
        members = set(g)
        print(f'{folder}/: circle of {len(g)} units: {" ".join(g)}')
        for a in g:
            for b in sorted(edges.get(a, ())):
                if b in members:
                    print(f'  {why[(a, b)]} includes {folder}/{b}.h')
        if folder in strict:
            failed = True
if failed:
    print('Break each circle: keep the calls one way (the record below its store, the frame above its views, '
          'the template choosing a view class), or let the lower file call a small interface the upper one implements.',
          file=sys.stderr)
    sys.exit(1)
PY
