"""The product's folders, and the arguments the folder checks share:
[--root DIR] [folder...]. Imported by the check scripts beside it."""
import os
import sys

PRODUCT = ['core', 'ui', 'shell', 'forms', 'ledger', 'vouchers', 'books', 'report', 'report_editor', 'fiscal',
           'multidim', 'assets', 'budget', 'treasury', 'app', 'platform', 'resources']


def open_root():
    """Moves into the repository (or the --root given) and returns the
    product folders that exist there and the folders the arguments name."""
    args = sys.argv[1:]
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    if args[:1] == ['--root']:
        root, args = args[1], args[2:]
    os.chdir(root)
    return [f for f in PRODUCT if os.path.isdir(f)], args
