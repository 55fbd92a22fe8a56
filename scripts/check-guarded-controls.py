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
  FolderSelected, TargetsChanged, ListChanged, SelEndOk, CloseUp, and every
  other signal a product class that is a widget declares (its Q_SIGNALS).
An animation's, a time line's or a progress bar's signal is no control's
whatever its name, and a timer's, a model's data or a window's own signals
(timeout, dataChanged, destroyed, rangeChanged ...) are not listed.

The signal is the call's second argument. One held in a variable is the one
the variable is given in the file; one that is a parameter of a helper
(a function or lambda of the file that connects what it is handed) is each
signal the file hands the helper, and the helper's connection is listed when
one of them is a control's. A signal the check cannot trace so is listed:
it may be a control's, and so is a helper's when no call of the helper's
own file hands it one (a template of a header whose callers sit in other
folders): such a line says its signal cannot be traced. Each line listed
says how to wire it instead.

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
first_signal = re.compile(r'&(?:[\w:]*::)?(\w+)(?:<[^<>;]*>)?::(\w+)|\bSIGNAL\s*\(\s*(\w+)')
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


# What each listed line is told to write instead.
ADVICE = ('wire the control with fw::ConnectControl(control, signal, receiver, handler) '
          '(platform/fw/Guard.h), or connect it to a lambda that only calls SendCommand or ExecuteCommand')

# What a listed line whose signal was not traced says first.
UNTRACED = 'its signal cannot be traced to where it is given and may be a control\'s: '


def split_arguments(call):
    """The call's arguments at its top level: commas inside parentheses,
    brackets, braces and template arguments split nothing."""
    inner = call[call.index('(') + 1:-1]
    args, depth, start = [], 0, 0
    for i, c in enumerate(inner):
        if c in '([{':
            depth += 1
        elif c in ')]}':
            depth -= 1
        elif c == '<' and i > 0 and (inner[i - 1].isalnum() or inner[i - 1] == '_'):
            depth += 1
        elif c == '>' and depth > 0 and inner[i - 1] != '-':
            depth -= 1
        elif c == ',' and depth == 0:
            args.append(inner[start:i].strip())
            start = i + 1
    args.append(inner[start:].strip())
    return args


def signal_of(text):
    """(class, name) of the member pointer or SIGNAL() in text, else None."""
    found = first_signal.search(text)
    if not found:
        return None
    return (found.group(1), found.group(2)) if found.group(2) else (None, found.group(3))


# Classes of the whole tree (platform too: the product's controls stand on
# its views and lists) and their bases; the signals product classes declare.
class_decl = re.compile(r'\bclass\s+(?:\w+\s+)*?(\w+)\s*(?:final\s*)?:\s*([^{;]*)\{')
signals_section = re.compile(r'\b(?:Q_SIGNALS|signals)\s*:(.*?)(?=\b(?:public|protected|private|Q_SLOTS|slots)\b[^:]*:|\};)', re.S)
signal_decl = re.compile(r'\bvoid\s+(\w+)\s*\(')
qt_widget = re.compile(r'Q(?:Widget|Frame|Dialog|MainWindow|DockWidget|ToolBar|Menu|MenuBar|StatusBar|TabBar|TabWidget'
                       r'|HeaderView|Splitter|Abstract(?:Button|ItemView|ScrollArea|Slider|SpinBox)'
                       r'|\w*(?:Widget|View|Box|Button|Edit|Bar|Browser|Label))$')


def read_clean(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        body = f.read()
    return body, noise.sub(blank, body)


bases = {}
declared = []   # (folder is the product's, class, signal names)
for path in sources(product):
    if not path.endswith('.h'):
        continue
    _, clean = read_clean(path)
    for decl in class_decl.finditer(clean):
        names = [re.sub(r'<.*', '', b).split()[-1].split('::')[-1]
                 for b in split_arguments('(' + decl.group(2) + ')') if b.split()]
        bases.setdefault(decl.group(1), []).extend(names)
    if path.split(os.sep)[0] in folders:
        for section in signals_section.finditer(clean):
            owner = None
            for decl in class_decl.finditer(clean, 0, section.start()):
                owner = decl.group(1)
            declared.append((owner, signal_decl.findall(section.group(1))))


def is_widget(name, seen=()):
    if qt_widget.match(name):
        return True
    return any(b not in seen and is_widget(b, seen + (name,)) for b in bases.get(name, []))


product_signals = {n for owner, names in declared if owner and is_widget(owner) for n in names}


def is_control_signal(signal):
    cls, name = signal
    if cls and no_control.match(cls):
        return False
    return bool(control_signals.match(name)) or name in product_signals


def enclosing_helper(clean, at, name):
    """The helper (function or lambda) around `at` that takes `name` as a
    parameter: its name, the parameter's place and where it is defined,
    else None."""
    for m in reversed(list(re.finditer(r'(\w+)\s*(?:=\s*\[[^\]]*\]\s*)?\(((?:[^()]|\([^()]*\))*)\)\s*(?:const\s*)?(?:mutable\s*)?\{', clean[:at]))):
        if m.group(1) in ('if', 'for', 'while', 'switch', 'catch'):
            continue
        params = [p.strip() for p in split_arguments('(' + m.group(2) + ')')]
        for index, param in enumerate(params):
            if re.search(r'\b' + re.escape(name) + r'\s*$', param):
                # A lambda by what it is assigned to, a function by its name.
                return m.group(1), index, m.start()
    return None


def traced_signals(clean, at, text, depth=0):
    """The signals the argument text may hold at `at`: a list of (class,
    name), or None when the check cannot tell."""
    literal = signal_of(text)
    if literal:
        return [literal]
    name = re.fullmatch(r'(?:std::move\s*\()?\s*(\w+)\s*\)?', text)
    if not name or depth > 3:
        return None
    name = name.group(1)
    given = None
    for m in re.finditer(r'\b' + re.escape(name) + r'\s*(?:=(?!=)|\{)\s*([^;]*)', clean[:at]):
        given = m
    if given and signal_of(given.group(1)):
        return [signal_of(given.group(1))]
    helper = enclosing_helper(clean, at, name)
    if not helper:
        return None
    helper_name, index, defined = helper
    # Only the file is read: a helper no call of the file hands a signal (a
    # template of a header, called from other folders), or handed one the
    # check cannot trace, is one it cannot tell.
    found = []
    for call in re.finditer(r'\b' + re.escape(helper_name) + r'\s*\(', clean):
        if call.start() == defined:
            continue
        args = split_arguments(call_text(clean, call.start()))
        if len(args) <= index:
            continue
        traced = traced_signals(clean, call.start(), args[index], depth + 1)
        if traced is None:
            return None
        found.extend(traced)
    return found or None


listed = 0
for path in sources(folders):
    body, clean = read_clean(path)
    if 'connect' not in body:
        continue
    lines = body.splitlines()
    for m in connect_call.finditer(clean):
        call = call_text(clean, m.start())
        args = split_arguments(call)
        if len(args) < 3:
            continue
        signals = traced_signals(clean, m.start(), args[1])
        if signals is not None and not any(is_control_signal(sig) for sig in signals):
            continue
        if sends_command.search(call):
            continue
        number = clean.count('\n', 0, m.start()) + 1
        untraced = '' if signals is not None else UNTRACED
        print(f'{path}:{number}: {lines[number - 1].strip()}  -- {untraced}{ADVICE}')
        listed += 1
sys.exit(1 if listed else 0)
