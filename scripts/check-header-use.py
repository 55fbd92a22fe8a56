#!/usr/bin/env python3
"""Lists the product headers of a folder that no other file of that folder
includes while files of other product folders do: a header used only from
outside its folder is the other folder's own and sits in the wrong place.
A header's own unit (X.cpp and the X*.cpp parts) does not count as a user.
Usage: check-header-use.py [--root DIR] [folder...]   (default: every
product folder). Exit status 1 when one is listed."""
import os
import re
import sys

from productfolders import open_root

product, args = open_root()
folders = args or product
include = re.compile(r'^\s*#\s*include\s*"([^"]+)"')

users = {}  # header path -> set of including files
for top in product:
    for dirpath, _, names in os.walk(top):
        for n in names:
            if not n.endswith(('.h', '.cpp')):
                continue
            path = os.path.join(dirpath, n)
            with open(path, encoding='utf-8', errors='replace') as f:
                for line in f:
                    m = include.match(line)
                    if m:
                        users.setdefault(m.group(1), set()).add(path)

def folder_of(path):
    return os.path.dirname(path)

listed = 0
for top in folders:
    for dirpath, _, names in os.walk(top):
        for n in sorted(names):
            if not n.endswith('.h'):
                continue
            header = os.path.join(dirpath, n)
            stem = n[:-2]
            inside = outside = 0
            for user in users.get(header, ()):
                base = os.path.basename(user)
                own = base.endswith('.cpp') and base[:-4].startswith(stem) and folder_of(user) == dirpath
                if own or user == header:
                    continue
                if folder_of(user) == dirpath:
                    inside += 1
                else:
                    outside += 1
            if inside == 0 and outside > 0:
                listed += 1
                print(f'{header}\tinside 0\toutside {outside}')
print(f'{listed} header(s) used only from outside their folder', file=sys.stderr)
sys.exit(1 if listed else 0)
