#!/usr/bin/env python3
"""Runs check-guarded-controls.py over small source trees, one per case, and
fails unless it lists exactly the lines each case expects: the controls
connected around the guard it must catch, and the connections through the
guard (or not of a control) it must pass. Usage:
check-guarded-controls-test.py (exit status 1 when a case is answered
wrongly)."""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'check-guarded-controls.py')

BUILD = 'platform resources core ui shell forms ledger treasury'

VIEW = '''#include "treasury/SlipView.h"

#include "platform/fw/Guard.h"

SlipView::SlipView()
{
%s
}
'''

# Each case: its name, the files of the tree (the build's folders: BUILD, or
# the case's own list) and the lines ("path:line") the check must list.
CASES = [
    ("a view's button connected straight to its handler",
     {'treasury/SlipView.cpp': VIEW % '''    fw::ConnectControl(m_pick, &QPushButton::clicked, this, [this] { OnPick(); });
    connect(m_save, &QPushButton::clicked, this, [this] { Save(); });'''},
     BUILD, ['treasury/SlipView.cpp:8']),
    ("a check box's toggle connected to a member function over two lines",
     {'treasury/SlipView.cpp': VIEW % '''    QObject::connect(m_unprinted,
                     &QCheckBox::toggled,
                     this, &SlipView::OnUnprinted);'''},
     BUILD, ['treasury/SlipView.cpp:7']),
    ("a button group, a tool button's action and a radio button by name",
     {'ledger/KindDialog.cpp': '''#include "ledger/KindDialog.h"

KindDialog::KindDialog()
{
    connect(m_kinds, qOverload<int>(&QButtonGroup::idClicked), this, &KindDialog::OnKind);
    connect(m_menuAction, &QAction::triggered, this, [this](bool) { OnMenu(); });
    connect(m_annual, SIGNAL(clicked()), this, SLOT(OnAnnual()));
    connect(m_box, &QCheckBox::stateChanged, this, [this](int) { Refresh(); });
}
'''}, BUILD, ['ledger/KindDialog.cpp:5', 'ledger/KindDialog.cpp:6', 'ledger/KindDialog.cpp:7',
              'ledger/KindDialog.cpp:8']),
    ('a handler that sends a command and then does more',
     {'shell/BarDialog.cpp': '''#include "shell/BarDialog.h"

BarDialog::BarDialog()
{
    connect(m_hide, &QPushButton::clicked, this, [this] { fw::ExecuteCommand(this, ID_HIDE); Refresh(); });
}
'''}, BUILD, ['shell/BarDialog.cpp:5']),
    ("a button wired around the guard inside another signal's handler",
     {'treasury/SlipView.cpp': VIEW % '''    connect(m_timer, &QTimer::timeout, this, [this] {
        auto* more = new QPushButton(this);
        connect(more, &QPushButton::clicked, this, [this] { More(); });
    });'''},
     BUILD, ['treasury/SlipView.cpp:9']),
    ('a product folder the build lists and no script named',
     {'payroll/PayView.cpp': '''#include "payroll/PayView.h"

PayView::PayView()
{
    connect(m_pay, &QPushButton::clicked, this, &PayView::Pay);
}
'''}, BUILD + ' payroll', ['payroll/PayView.cpp:5']),
    ("a combo box's choice connected straight, and the same through the guard",
     {'treasury/SlipView.cpp': VIEW % '''    connect(m_payer, qOverload<int>(&QComboBox::activated), this, [this] { OnPayer(); });
    fw::ConnectControl(m_payer, qOverload<int>(&QComboBox::activated), this, [this] { OnPayer(); });'''},
     BUILD, ['treasury/SlipView.cpp:7']),
    ("edits, lists, selections, tabs, headers, dates and the product's own pickers connected straight",
     {'treasury/PlanDialog.cpp': '''#include "treasury/PlanDialog.h"

PlanDialog::PlanDialog()
{
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this] { OnKind(); });
    connect(m_code, &QLineEdit::textEdited, this, &PlanDialog::OnCode);
    connect(m_note, &QPlainTextEdit::textChanged, this, [this] { OnNote(); });
    connect(m_count, qOverload<int>(&QSpinBox::valueChanged), this, [this](int) { OnCount(); });
    connect(m_date, &QDateEdit::dateChanged, this, [this] { OnDate(); });
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { OnRow(); });
    connect(m_rows, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
    connect(m_table, &QTableWidget::cellChanged, this, [this](int row, int) { OnCell(row); });
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) { OnTab(index); });
    connect(m_table->horizontalHeader(), &QHeaderView::sectionClicked, this, [this] { OnSort(); });
    connect(m_docs, &IndicatorDocList::OpenRequested, this, [this] { OnOK(); });
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { Fill(item); });
}
'''}, BUILD, ['treasury/PlanDialog.cpp:%d' % line for line in range(5, 17)]),
    ("a timer's, a model's, an animation's, a progress bar's and a window's own signals",
     {'treasury/SlipView.cpp': VIEW % '''    connect(&m_blink, &QTimer::timeout, this, [this] { Blink(); });
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { Refresh(); });
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(m_busy, &QProgressBar::valueChanged, this, [this] { update(); });
    connect(m_model, &QObject::destroyed, this, [this] { SetModel(nullptr); });
    connect(bar, &QScrollBar::rangeChanged, this, [this] { FeedAtEnd(); });
    connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&paint](QPrinter* printer) { paint(printer); });
    connect(this, &QDockWidget::topLevelChanged, this, &SlipView::OnTopLevelChanged);'''},
     BUILD, []),
    ('controls through the guard, buttons sending commands, and connections in a comment or a text',
     {'treasury/SlipView.cpp': VIEW % '''    // connect(m_save, &QPushButton::clicked, this, [this] { Save(); });
    fw::ConnectControl(m_save,
                       &QPushButton::clicked,
                       this, [this] { Save(); });
    fw::ConnectControl(m_kinds, &QButtonGroup::idClicked, this, &SlipView::OnKind);
    connect(m_ok, &QPushButton::clicked, this, [this, id] { SendCommand(id); });
    connect(m_hide, &QToolButton::clicked, this, [this] { fw::ExecuteCommand(this, ID_HIDE); }, Qt::QueuedConnection);
    fw::ConnectControl(m_amount, &QLineEdit::textChanged, this, [this] { OnAmountChange(); });
    fw::ConnectControl(m_payer, qOverload<int>(&QComboBox::activated), this, [this] { OnPayer(); });
    const QString note = QStringLiteral("connect(m_save, &QPushButton::clicked, this, &SlipView::Save)");
    disconnect(m_save, &QPushButton::clicked, this, nullptr);''',
      'platform/fw/Dialog.cpp': '''#include "platform/fw/Dialog.h"

QPushButton* Dialog::MakeButton(int id)
{
    connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
}
'''}, BUILD, []),
    ("a control's signal held in a variable, and a timer's",
     {'treasury/SlipView.cpp': VIEW % '''    const auto edited = &QLineEdit::textEdited;
    connect(m_code, edited, this, [this] { OnCode(); });
    const auto chosen = qOverload<int>(&QComboBox::currentIndexChanged);
    QObject::connect(m_kind, chosen, this, &SlipView::OnKind);
    const auto tick = &QTimer::timeout;
    connect(&m_blink, tick, this, [this] { Blink(); });'''},
     BUILD, ['treasury/SlipView.cpp:8', 'treasury/SlipView.cpp:10']),
    ('a signal held where the check cannot trace it',
     {'treasury/SlipView.cpp': VIEW % '''    connect(m_source, m_signal, this, [this] { Refresh(); });'''},
     BUILD, ['treasury/SlipView.cpp:7?']),
    ("a connect inside a local helper handed a control's signal, and one handed only a timer's",
     {'treasury/SlipView.cpp': VIEW % '''    const auto wire = [this](QObject* control, auto signal, const std::function<void()>& handler) {
        connect(control, signal, this, handler);
    };
    wire(m_save, &QPushButton::clicked, [this] { Save(); });
    const auto every = [this](QTimer* timer, auto signal) {
        if (timer) {
            connect(timer, signal, this, [this] { Blink(); });
        }
    };
    every(&m_blink, &QTimer::timeout);'''},
     BUILD, ['treasury/SlipView.cpp:8']),
    ("a member function of the file that connects the control's signal it is handed",
     {'treasury/SlipView.cpp': '''#include "treasury/SlipView.h"

void SlipView::Hook(QObject* control, Signal signal)
{
    connect(control, signal, this, &SlipView::Refresh);
}

void SlipView::Wire()
{
    Hook(m_code, &QLineEdit::textChanged);
}
'''}, BUILD, ['treasury/SlipView.cpp:5']),
    ("a wiring helper in a ui/ header whose callers, a treasury view's button among them, sit in another file",
     {'ui/ControlWiring.h': '''#pragma once

template <class Control, class Signal, class Handler>
void WireRefresh(QObject* owner, Control* control, Signal signal, Handler handler)
{
    QObject::connect(control, signal, owner, handler);
}
''',
      'treasury/SlipView.cpp': VIEW % '''    WireRefresh(this, m_save, &QPushButton::clicked, [this] { Save(); });'''},
     BUILD, ['ui/ControlWiring.h:6?']),
    ("a product list's own signal whose name is on no list, and a product job's",
     {'ui/CLxListCtrl.h': '''#pragma once

class CLxListCtrl : public QWidget, public ItemCommandTarget {
    Q_OBJECT
};
''',
      'treasury/PayeeList.h': '''#pragma once
#include "ui/CLxListCtrl.h"

template <class Row>
class PayeeList : public CLxListCtrl {
    Q_OBJECT
Q_SIGNALS:
    void RowPicked(int row);

public:
    PayeeList();
};
''',
      'treasury/ImportJob.h': '''#pragma once

class ImportJob : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void Progress(int percent);
};
''',
      'treasury/SlipView.cpp': VIEW % '''    connect(m_payees, &PayeeList<Payee>::RowPicked, this, [this](int row) { OnPayee(row); });
    connect(m_job, &ImportJob::Progress, this, [this](int percent) { ShowProgress(percent); });'''},
     BUILD, ['treasury/SlipView.cpp:7']),
]

# Every line listed says how to wire the control instead; one whose signal
# the check could not trace says so (a place expected so ends in "?").
ADVICE = 'fw::ConnectControl(control, signal, receiver, handler)'
UNTRACED = 'its signal cannot be traced'


def listed_by_check(files, folders):
    """Runs the check over a tree of the files; its exit status and the
    "path:line" of each line it listed, with its whole output."""
    with tempfile.TemporaryDirectory() as root:
        with open(os.path.join(root, 'CMakeLists.txt'), 'w', encoding='utf-8') as f:
            f.write(f'set(LX_FOLDERS {folders})\n')
        for folder in folders.split():
            os.makedirs(os.path.join(root, folder), exist_ok=True)
        for path, body in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), 'w', encoding='utf-8') as f:
                f.write(body)
        done = subprocess.run([sys.executable, CHECK, '--root', root], capture_output=True, text=True)
    places = [':'.join(line.split(':')[:2]) + ('?' if UNTRACED in line else '') for line in done.stdout.splitlines()]
    return done.returncode, places, done.stdout + done.stderr


wrong = []
for name, files, folders, expected in CASES:
    status, places, output = listed_by_check(files, folders)
    unadvised = [line for line in output.splitlines() if line.split(':')[0].endswith(('.cpp', '.h')) and ADVICE not in line]
    if places != expected or status != (1 if expected else 0) or unadvised:
        wrong.append(name)
        print(f'check-guarded-controls: {name}: expected {expected}, got {places} (status {status})\n{output}')
print(f'check-guarded-controls: {len(CASES) - len(wrong)} of {len(CASES)} cases answered as expected')
sys.exit(1 if wrong else 0)
