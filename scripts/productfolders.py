"""The product's folders as the build lists them, and the arguments the
folder checks share: [--root DIR] [folder...]. Imported by the check scripts
beside it."""
import os
import re
import sys


def build_folders():
    """The folders of the build, lowest first: LX_FOLDERS of the root
    CMakeLists.txt (read from the current directory), then app."""
    with open('CMakeLists.txt', encoding='utf-8') as f:
        text = f.read()
    listed = re.search(r'set\(LX_FOLDERS\s+([^)]*)\)', text)
    if not listed:
        sys.exit('CMakeLists.txt: no set(LX_FOLDERS ...)')
    return listed.group(1).split() + ['app']


def module_folders():
    """The module folders: those the build lists above the form framework
    (forms), the ledger and the modules beside it, app left out."""
    folders = build_folders()
    return [f for f in folders[folders.index('forms') + 1:] if f != 'app']


def open_root():
    """Moves into the repository (or the --root given) and returns the
    product folders that exist there and the folders the arguments name."""
    args = sys.argv[1:]
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    if args[:1] == ['--root']:
        root, args = args[1], args[2:]
    os.chdir(root)
    return [f for f in build_folders() if os.path.isdir(f)], args
