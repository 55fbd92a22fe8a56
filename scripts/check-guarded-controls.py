#!/usr/bin/env python3
"""Lists the controls connected around the guard. What a control does when
the user works it runs in fw::RunGuarded, as a menu command does: connected
with fw::ConnectControl, or sending a command (a lambda that only calls
SendCommand or ExecuteCommand, which guard it themselves). A control's signal
connected straight to a slot or lambda lets an error escape into Qt, which
leaves the control midway through the user's click or edit and the window
without its message. The control signals, by name (a name that a control
shares with another object, such as currentChanged or valueChanged, counts):
- buttons, check boxes, radio buttons, actions: clicked, toggled, pressed,
  released, stateChanged, checkStateChanged, triggered, and a button group's
  id.../button... signals;
- combo boxes: activated, textActivated, currentIndexChanged,
  currentTextChanged, editTextChanged;
- line and text edits: textChanged, textEdited, editingFinished,
  returnPressed; spin boxes, sliders and scroll bars: valueChanged; date
  and time edits: dateChanged, timeChanged, dateTimeChanged;
- list, table and tree widgets and views: itemSelectionChanged,
  itemChanged, itemClicked, itemDoubleClicked, itemActivated,
  itemExpanded, itemCollapsed, expanded, collapsed, doubleClicked,
  currentRowChanged, currentItemChanged, cellChanged, cellClicked,
  cellDoubleClicked, cellActivated, currentCellChanged; selection models:
  selectionChanged, currentChanged, currentRowChanged,
  currentColumnChanged; tab widgets and bars: currentChanged; headers:
  sectionClicked, sectionDoubleClicked;
- the product's own lists, grids and pickers, which emit these on the
  user's pick or edit: ...Requested (PickRequested, OpenRequested ...),
  FolderSelected, TargetsChanged, ListChanged, SelEndOk, CloseUp.
An animation's, a time line's or a progress bar's signal is no control's
whatever its name, and a timer's, a model's data or a window's own signals
(timeout, dataChanged, destroyed, rangeChanged ...) are not listed.

The folders are the build's product folders (LX_FOLDERS of the root
CMakeLists.txt, then app; scripts/productfolders.py) but platform, where the
guard itself and the framework's menus and dialog buttons are built on it.
Usage: check-guarded-controls.py [--root DIR] [folder...]   (default: every
product folder). Exit status 1 when one is listed."""
import os
import re
import sys

from productfolders import open_root

product, args = open_root()
folders = args or [f for f in product if f != 'platform']

control_signals = re.compile(
    r'(?:clicked|toggled|pressed|released|stateChanged|checkStateChanged|triggered'
    r'|id(?:Clicked|Toggled|Pressed|Released)|button(?:Clicked|Toggled|Pressed|Released)'
    r'|activated|textActivated|currentIndexChanged|currentTextChanged|editTextChanged'
    r'|textChanged|textEdited|editingFinished|returnPressed|valueChanged|dateChanged|timeChanged|dateTimeChanged'
    r'|item(?:SelectionChanged|Changed|Clicked|DoubleClicked|Activated|Expanded|Collapsed)|expanded|collapsed'
    r'|doubleClicked|current(?:Row|Item|Cell|Column)?Changed|cell(?:Changed|Clicked|DoubleClicked|Activated)'
    r'|selectionChanged|section(?:Clicked|DoubleClicked)'
    r'|[A-Z]\w*Requested|FolderSelected|TargetsChanged|ListChanged|SelEndOk|CloseUp)$')
# Objects that share a control signal's name but that no user works.
no_control = re.compile(r'\w*(?:Animation|TimeLine|ProgressBar)$')
# The signal is the call's first member pointer (or SIGNAL(...)): its class
# and its name.
first_signal = re.compile(r'&(?:[\w:]*::)?(\w+)::(\w+)|\bSIGNAL\s*\(\s*(\w+)')
connect_call = re.compile(r'\bconnect\s*\(')
# A handler that only sends a command: the command's own call is guarded.
sends_command = re.compile(r'\[[^\]]*\]\s*(?:\([^()]*\)\s*)?(?:mutable\s*)?\{\s*'
                           r'(?:fw::)?(?:SendCommand|ExecuteCommand)\s*\([^;{}]*\)\s*;\s*\}\s*'
                           r'(?:,\s*Qt::\w+\s*)?\)$')
# Comments and the insides of string and character literals, which count
# for nothing (their line breaks kept, so line numbers hold).
noise = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def blank(match):
    text = match.group(0)
    if text[0] in '"\'':
        return text[0] + ' ' * (len(text) - 2) + text[-1]
    return re.sub(r'[^\n]', ' ', text)


def call_text(clean, start):
    """The call from its name to its closing parenthesis."""
    depth = 0
    for i in range(clean.index('(', start), len(clean)):
        if clean[i] == '(':
            depth += 1
        elif clean[i] == ')':
            depth -= 1
            if depth == 0:
                return clean[start:i + 1]
    return clean[start:]


def sources(tops):
    for top in tops:
        for dirpath, _, names in sorted(os.walk(top)):
            for n in sorted(names):
                if n.endswith(('.h', '.cpp')):
                    yield os.path.join(dirpath, n)


listed = 0
for path in sources(folders):
    with open(path, encoding='utf-8', errors='replace') as f:
        body = f.read()
    if 'connect' not in body:
        continue
    clean = noise.sub(blank, body)
    lines = body.splitlines()
    for m in connect_call.finditer(clean):
        call = call_text(clean, m.start())
        signal = first_signal.search(call)
        if not signal or not control_signals.match(signal.group(2) or signal.group(3)):
            continue
        if signal.group(1) and no_control.match(signal.group(1)):
            continue
        if sends_command.search(call):
            continue
        number = clean.count('\n', 0, m.start()) + 1
        print(f'{path}:{number}: {lines[number - 1].strip()}')
        listed += 1
sys.exit(1 if listed else 0)
