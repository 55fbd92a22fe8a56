#!/usr/bin/env python3
"""Sorts the test files of each test binary into unity groups.

Two test files of one binary may not share a unity batch when one defines a
file-local name (in an anonymous namespace, a static at file scope or a
macro) that the other defines too. This script reads the definitions with
Universal Ctags, gives each test folder's files the lowest group none of
their clashing neighbours has, and rewrites the test files' entries in
cmake/UnityGroups.cmake (the library files' entries stay as they are).
A clash ctags cannot see (say a name a `using namespace` brings in) is
settled by naming the file in PINNED below.

    python3 scripts/unity-groups.py          # rewrite cmake/UnityGroups.cmake
    python3 scripts/unity-groups.py --check  # fail if it is out of date
"""
import collections
import json
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
GROUPS = ROOT / "cmake" / "UnityGroups.cmake"

# Files whose group is set by hand: clashes the tags do not show.
PINNED = {
    "tests/books/JournalTotalsScenarioTest.cpp": 9,
    "tests/forms/CLxCardViewTest.cpp": 9,
    # Apart from the files whose fixtures print texts their own way.
    "tests/report/CLxbbTreeTest.cpp": 9,
    "tests/report/ReportCatalogTest.cpp": 9,
    "tests/report/ReportExchangeTest.cpp": 9,
    "tests/report/ReportOpenSaveTest.cpp": 10,
}

SKIP = {"TEST", "TEST_F", "TEST_P", "TYPED_TEST", "INSTANTIATE_TEST_SUITE_P"}


def tags(path):
    out = subprocess.run(
        ["ctags", "--output-format=json", "--c++-kinds=+p-l",
         "--fields=+{scope}{scopeKind}{kind}{file}", "-o", "-", str(path)],
        check=True, capture_output=True, text=True).stdout
    return [json.loads(line) for line in out.splitlines() if line.startswith("{")]


def names(path):
    """(file-local names, names the file defines at namespace scope)."""
    local, top = set(), set()
    for tag in tags(path):
        name = tag["name"]
        kind = tag.get("kind")
        if name.startswith("__anon") or name in SKIP or kind in ("namespace", "prototype"):
            continue
        parts = (tag.get("scope") or "").split("::") if tag.get("scope") else []
        if tag.get("scopeKind") not in (None, "namespace"):
            continue  # a member: its class is what clashes
        anonymous = any(re.fullmatch(r"__anon[0-9a-f]+", p) for p in parts)
        # Names in an anonymous namespace are reached unqualified, within a
        # named one by its name.
        key = "::".join([p for p in parts if not p.startswith("__anon")] + [name])
        if kind == "macro" or anonymous or (not parts and tag.get("file")):
            local.add(key)
        else:
            top.add(key)
    return local, top


def colour(files):
    seen = {f: names(ROOT / f) for f in files}
    group = {}
    for f in files:
        if f in PINNED:
            group[f] = PINNED[f]
    for f in files:
        if f in group:
            continue
        taken = set()
        local, top = seen[f]
        for g, other in ((group[o], o) for o in group):
            olocal, otop = seen[other]
            if local & (olocal | otop) or olocal & top:
                taken.add(g)
        g = 0
        while g in taken:
            g += 1
        group[f] = g
    return group


def main():
    test_files = {}
    for folder in sorted((ROOT / "tests").iterdir()):
        if not folder.is_dir():
            continue
        files = sorted(str(p.relative_to(ROOT)) for p in folder.rglob("*.cpp"))
        for f, g in colour(files).items():
            if g:
                test_files[f] = g

    text = GROUPS.read_text()
    lists = collections.OrderedDict()
    for m in re.finditer(r"set\(LX_UNITY_GROUP(\d+)\n(.*?)\)\n", text, re.S):
        lists[int(m.group(1))] = [l.strip() for l in m.group(2).splitlines()
                                  if l.strip() and not l.strip().startswith("tests/")]
    for f, g in test_files.items():
        lists.setdefault(g, []).append(f)
    head = text[:text.index("set(LX_UNITY_GROUP")]
    body = ""
    for g in sorted(lists):
        body += "set(LX_UNITY_GROUP%d\n" % g
        body += "".join("    %s\n" % f for f in sorted(lists[g]))
        body += ")\n"
    body += "set(LX_UNITY_GROUPS %s)\n" % " ".join(str(g) for g in sorted(lists))
    result = head + body
    if "--check" in sys.argv:
        if result != text:
            sys.exit("cmake/UnityGroups.cmake is out of date: run python3 scripts/unity-groups.py")
        return
    GROUPS.write_text(result)


if __name__ == "__main__":
    main()
