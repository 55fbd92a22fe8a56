#!/usr/bin/env python3
"""Counts the member functions a class declares in its header (inline ones
included, data members and nested types not). Usage: count-class-methods.py
HEADER CLASS [-v]"""
import re, sys
path, name = sys.argv[1], sys.argv[2]
s = open(path, encoding='utf-8').read()
s = re.sub(r'//[^\n]*', '', s)
s = re.sub(r'/\*.*?\*/', '', s, flags=re.S)
m = re.search(r'\bclass\s+' + name + r'\b[^;{]*\{', s)
start = m.end() - 1
depth = 0
for k in range(start, len(s)):
    if s[k] == '{': depth += 1
    elif s[k] == '}':
        depth -= 1
        if depth == 0: end = k; break
body = s[start + 1:end]
# collapse inline bodies and nested types
prev = None
while prev != body:
    prev = body
    body = re.sub(r'\{[^{}]*\}', ';', body)
body = re.sub(r'\b(public|protected|private)\s*(Q_SLOTS|slots)?\s*:', ';', body)
body = re.sub(r'\bQ_(OBJECT|SIGNALS)\b\s*:?', ';', body)
names = []
for d in body.split(';'):
    d = ' '.join(d.split())
    if not d or '(' not in d: continue
    if d.startswith(('using ', 'friend ', 'enum', 'struct ', 'class ', 'static_assert', 'Q_PROPERTY', 'Q_ENUM')): continue
    head = d.split('(')[0].strip()
    if '=' in head: continue  # a data member with an initialiser
    n = re.findall(r'(~?[A-Za-z_][A-Za-z0-9_]*|operator\s*\S+)\s*$', head)
    if n: names.append(n[0])
print(len(names))
if '-v' in sys.argv: print('\n'.join(names))
