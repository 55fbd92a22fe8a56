#!/usr/bin/env bash
# Checks that every menu command the README names (`菜单 › 命令`) is on that
# menu of the program's menu resources, and that every script it names exists.
set -euo pipefail
cd "$(dirname "$0")/.."
python3 - <<'PY'
import re, sys, pathlib
readme = pathlib.Path("README.md").read_text(encoding="utf-8")
sources = "\n".join(p.read_text(encoding="utf-8") for p in pathlib.Path(".").glob("*/**/*.cpp")
                    if "build" not in p.parts and "tests" not in p.parts)
# Popup title -> the texts appended to it, from every menu resource; and
# popup title -> the titles of the popups added to it (`设置 › 多维子目核算 › …`).
menus = {}
children = {}
titles = []
for m in re.finditer(r'MenuPtr (\w+) = (\w+)(?:->|\.)AddPopup\(QStringLiteral\("([^"(]+)', sources):
    var, parent, title = m.group(1), m.group(2), m.group(3)
    owner = next((t for v, t in reversed(titles) if v == parent), None)
    if owner is not None:
        children.setdefault(owner, set()).add(title)
    titles.append((var, title))
    rest = sources[m.end():]
    end = re.search(r'MenuPtr \w+ = |\n}\n', rest)
    block = rest[:end.start() if end else len(rest)]
    texts = re.findall(var + r'->AppendMenu\([^,]+, QStringLiteral\("([^"\\]+)', block)
    menus.setdefault(title, set()).update(t.strip(" .") for t in texts)
# A popup that a module takes at run time from a menu resource and extends
# (`menu->GetSubMenu(0)` of `Menu::Load(IDR_…)`): the entries it appends
# belong to the first popup of the function that builds that resource.
builders = dict(re.findall(r'RegisterMenuResource\((\w+), (\w+)\)', sources))
first_popup = {}
for m in re.finditer(r'MenuPtr (\w+)\(\)\n\{(.*?)\n\}\n', sources, re.S):
    popup = re.search(r'AddPopup\(QStringLiteral\("([^"(]+)', m.group(2))
    if popup:
        first_popup[m.group(1)] = popup.group(1)
for m in re.finditer(r'Menu::Load\((\w+)\);\s*(?:fw::)?MenuPtr (\w+) = \w+ \? \w+->GetSubMenu\(0\)', sources):
    title = first_popup.get(builders.get(m.group(1)))
    if title is None:
        continue
    rest = sources[m.end():]
    end = rest.find("\n}\n")
    block = rest[:end if end >= 0 else len(rest)]
    texts = re.findall(m.group(2) + r'->AppendMenu\([^,]+, QStringLiteral\("([^"\\]+)', block)
    menus.setdefault(title, set()).update(t.strip(" .") for t in texts)
failed = False
for name in re.findall(r'`([^`]+ › [^`]+)`', readme):
    parts = [part.strip() for part in name.split("›")]
    for outer, inner in zip(parts[:-2], parts[1:-1]):
        if inner not in children.get(outer, ()):
            print(f"README names {name!r}, but menu {outer!r} holds no menu {inner!r}")
            failed = True
    popup, command = parts[-2], parts[-1]
    if not any(command == t or t.startswith(command) for t in menus.get(popup, ())):
        print(f"README names {name!r}, which no menu {popup!r} holds")
        failed = True
for script in set(re.findall(r'(scripts/[\w.-]+\.sh)', readme)):
    if not pathlib.Path(script).is_file():
        print(f"README names {script}, which does not exist")
        failed = True
sys.exit(1 if failed else 0)
PY
