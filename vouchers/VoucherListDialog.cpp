/*
 * Puts a year file's vouchers in a table, narrows them by a filter, and runs opening, deleting,
 * reviewing and pasting on them. The list control owns the filter and the model, while the
 * dialog's combos and check boxes edit the filter and then have the list query the database again.
 * The filter and selection are read from the document's query texts when the dialog opens and
 * written back on OK and on cancel. A voucher is named by a seven-character key, built from the
 * model row that a selected row number points to. The bulk commands run inside WriteLog, one step
 * per voucher.
 */
#include "vouchers/VoucherListDialog.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DateText.h"
#include "forms/CLxDoc.h"
#include "ledger/CZwDataType.h"
#include "ledger/CodeNamePair.h"
#include "ledger/VoucherCategory.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Guard.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/Resource.h"
#include "shell/AppModuleList.h"
#include "shell/CLxLog.h"
#include "shell/COperatorRec.h"
#include "ui/ClipboardRows.h"
#include "ui/ProgressDialog.h"
#include "vouchers/VoucherOperator.h"
#include "vouchers/VoucherPaste.h"
#include "vouchers/VoucherReview.h"
#include "vouchers/VoucherStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <iterator>
#include <memory>
#include <utility>

namespace {

// The operator's general-ledger rights the list's commands ask for.
const QString kQueryRight = QStringLiteral("14");
const QString kSummaryRight = QStringLiteral("15");
const QString kMakeRight = QStringLiteral("16");
const QString kReviewRight = QStringLiteral("17");
const QString kCancelReviewRight = QStringLiteral("18");

// Log codes are built as module * 100 + code, so the entries written here carry 105.
constexpr int kLedgerModule = 1;
constexpr int kVoucherLogCode = 5;
// A key is a two-digit month, an underscore and a four-character number, such as 03_0012. Joined
// keys have no separator, so they can be cut apart again only because each has this length.
constexpr int kKeyLength = 7;

// Shows progress for loops over more than three vouchers.
class LoopProgress {
public:
    // Records in shown how many rows the dialog counts: a total of 3 leaves it at 0 with no
    // dialog, a total of 4 sets it to 4. Step does nothing when there is no dialog.
    LoopProgress(int total, QWidget* parent, int& shown)
    {
        shown = 0;
        if (total > 3) {
            m_dialog = std::make_unique<ProgressDialog>();
            m_dialog->Create(total, parent);
            m_dialog->Show();
            shown = total;
        }
    }
    // Hiding is tied to the end of the scope, so callers put the object in an inner block to have
    // the dialog gone before they refresh the list.
    ~LoopProgress()
    {
        if (m_dialog) {
            m_dialog->Hide();
        }
    }
    void Step()
    {
        if (m_dialog) {
            m_dialog->Step();
        }
    }

private:
    std::unique_ptr<ProgressDialog> m_dialog;
};

// Titles and widths stand in the order of the cases in Cell. A new column needs an entry in both
// arrays, a case there, and a higher count in columnCount and headerData.
const char* const kColumnTitles[] = {"凭证号", "制作日期", "制作员", "复核员", "附件", "取数标志"};
const int kColumnWidths[] = {90, 100, 65, 65, 50, 70};

} // namespace

// ---- the model ---------------------------------------------------------------

VoucherListModel::VoucherListModel(QObject* parent) : QAbstractTableModel(parent) {}

// Replaces all rows in one model reset, which also drops the view's selection; callers that want
// it back select again by key afterwards.
void VoucherListModel::SetHeaders(VoucherRecordArray headers)
{
    beginResetModel();
    m_headers = std::move(headers);
    endResetModel();
}

int VoucherListModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent gets 0, as Qt expects of a flat model.
    return parent.isValid() ? 0 : int(m_headers.size());
}

int VoucherListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 6;
}

QString VoucherListModel::Cell(const VoucherRecord& h, int column)
{
    switch (column) {
    // The first column has the same form as the keys from SelectedKeyAt, which are the texts
    // handed to SelectItemsByText.
    case 0: return h.TT + QLatin1Char('_') + h.CER;
    // Cuts the date by position, so 20240315 is shown as 2024.03.15.
    case 1: return h.T.left(4) + QLatin1Char('.') + h.T.mid(4, 2) + QLatin1Char('.') + h.T.mid(6, 2);
    case 2: return h.OPP;
    case 3: return h.OPN;
    case 4: return QString::number(h.PN);
    case 5: return h.bz;
    default: return QString();
    }
}

QVariant VoucherListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_headers.size()) {
        return QVariant();
    }
    return Cell(m_headers[index.row()], index.column());
}

QVariant VoucherListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= 6) {
        return QVariant();
    }
    return QString::fromUtf8(kColumnTitles[section]);
}

// ---- the list ----------------------------------------------------------------

VoucherListCtrl::VoucherListCtrl(CLxDoc* doc, const VoucherOperator& who, int summaryMode,
                                 VoucherListDialog* dialog)
    : CLxListCtrl(dialog)
    , m_summaryMode(summaryMode)
    , m_doc(doc)
    , m_operator(who)
    , m_dialog(dialog)
    , m_model(new VoucherListModel)
{
    // value() gives an empty string for a missing index, so a short list reads as empty filters
    // and cleared flags. Index 8 is passed over here because it holds the selection, which can be
    // restored only once the rows are loaded.
    const QStringList& texts = doc->QueryTexts();
    m_filter.TT = texts.value(0);
    m_filter.CER = texts.value(1);
    m_filter.T = texts.value(2);
    m_reviewable = texts.value(3).toInt() != 0;
    m_cancellable = texts.value(4).toInt() != 0;
    m_category = texts.value(5);
    m_filter.OPP = texts.value(6);
    m_filter.OPN = texts.value(7);
    m_unreviewed = texts.value(9).toInt() != 0;
    m_reviewed = texts.value(10).toInt() != 0;
    MapCommand(ID_VOUCHER_REVIEW, [this] { ReviewVouchers(false); });
    MapCommand(ID_VOUCHER_UNREVIEW, [this] { ReviewVouchers(true); });
    // Goes through the dialog rather than straight to Refresh, so the operator and category combos
    // are reloaded along with the rows.
    MapCommand(ID_TREE_REFRESH, [this] { m_dialog->FillControls(); });
}

VoucherListCtrl::~VoucherListCtrl()
{
    // The list lets go of the rows before they go.
    SetModel(nullptr);
    // The model was created without a parent, so nothing else deletes it.
    delete m_model;
}

// Translates the record used as filter into named conditions. The number and date in m_filter are
// not passed on: they are only carried from the query texts and back.
VoucherListFilter VoucherListCtrl::ListFilter() const
{
    return {.month = m_filter.TT,
            .category = m_category,
            .maker = m_filter.OPP,
            .reviewer = m_filter.OPN,
            .reviewable = m_reviewable,
            .cancellable = m_cancellable,
            .unreviewed = m_unreviewed,
            .reviewed = m_reviewed};
}

// Runs the query with the current filter and hands the result to the model. Without a database the
// array stays empty, so the list is cleared rather than left with old rows.
void VoucherListCtrl::Refresh()
{
    VoucherRecordArray headers;
    if (m_doc->m_pDatabase) {
        LoadVoucherHeaders(VoucherListCondition(ListFilter(), m_operator.OperatorNo(), m_doc->m_pDatabase), headers,
                           m_doc->m_pDatabase);
    }
    m_model->SetHeaders(std::move(headers));
    // The model is attached only when the list shows another one; later refreshes reach the list
    // through the reset in SetHeaders.
    if (ShownModel() != m_model) {
        SetModel(m_model);
    }
}

QString VoucherListCtrl::SelectedKeyAt(int item) const
{
    return m_model->Headers().value(item).TT + QLatin1Char('_') + m_model->Headers().value(item).CER;
}

// Assigns index 8 directly, so the query texts must already have at least nine entries; ValidateOK
// and OnCancel pad them first. With no row selected the text becomes empty, which ValidateOK takes
// as a reason to stay open.
void VoucherListCtrl::WriteSelection()
{
    QList<int> items;
    GetSelectedItems(items);
    QString keys;
    for (int item : items) {
        keys += SelectedKeyAt(item);
    }
    m_doc->QueryTexts()[8] = keys;
}

QString VoucherListCtrl::ListedKeys() const
{
    QString keys;
    for (int item = 0; item < GetItemCount(); ++item) {
        keys += SelectedKeyAt(item);
    }
    return keys;
}

// Cuts the text into pieces of seven and ignores a shorter rest: 16 characters give two keys and
// the last two characters are dropped.
void VoucherListCtrl::SelectKeys(const QString& keys)
{
    QStringList wanted;
    for (int at = 0; at + kKeyLength <= keys.size(); at += kKeyLength) {
        wanted << keys.mid(at, kKeyLength);
    }
    if (!wanted.isEmpty()) {
        SelectItemsByText(wanted);
    }
}

// Opening asks for right 15 in summary mode and for 14 or 16 otherwise, and deleting is off in
// summary mode whatever the rights. Commands not named here are allowed. DeleteVouchers and
// ReviewVouchers ask again themselves, so a direct call is checked too.
bool VoucherListCtrl::AllowCommand(int id) const
{
    switch (id) {
    case ID_ITEM_OPEN:
        return m_summaryMode ? m_operator.HasLedgerRight(kSummaryRight)
                             : m_operator.HasLedgerRight(kQueryRight) || m_operator.HasLedgerRight(kMakeRight);
    case ID_ITEM_DELETE: return m_operator.HasLedgerRight(kMakeRight) && !m_summaryMode;
    case ID_VOUCHER_REVIEW: return m_operator.HasLedgerRight(kReviewRight);
    case ID_VOUCHER_UNREVIEW: return m_operator.HasLedgerRight(kCancelReviewRight);
    case fw::ID_EDIT_PASTE: return m_operator.HasLedgerRight(kMakeRight);
    default: return true;
    }
}

int VoucherListCtrl::GetClipboardFormat() const
{
    return kClipboardFormat;
}

QString VoucherListCtrl::GetDataFilePath() const
{
    return m_doc->m_pDatabase ? m_doc->m_pDatabase->GetName() : QString();
}

void VoucherListCtrl::GetIconIds(QList<int>& ids) const
{
    ids = {m_doc->m_formEntry.nIconId};
}

void VoucherListCtrl::PrepareContextMenu(fw::Menu& popup)
{
    // The position of Cut serves as the anchor for the new entries. With Cut at 3, review goes to
    // 3, cancel review to 4 and the separator to 5, which pushes Cut to 6; it can be removed only
    // after that.
    int pos = popup.FindCommand(fw::ID_EDIT_CUT);
    popup.InsertMenu(pos++, ID_VOUCHER_REVIEW, QStringLiteral("复核登账"));
    popup.InsertMenu(pos++, ID_VOUCHER_UNREVIEW, QStringLiteral("取消复核"));
    popup.InsertSeparator(pos);
    // The position is looked up at this point because the insertions above may have moved the
    // entry.
    popup.InsertMenu(popup.FindCommand(fw::ID_EDIT_SELECT_ALL), ID_TREE_REFRESH, QStringLiteral("刷新"));
    popup.RemoveCommand(fw::ID_EDIT_CUT);
    popup.RemoveCommand(ID_ITEM_NEW);
    popup.RemoveCommand(ID_ITEM_MODIFY);
}

void VoucherListCtrl::OnOpen()
{
    // Opening a row takes the same way as the OK button.
    m_dialog->OnCommand(fw::IDOK);
}

void VoucherListCtrl::OnDelete()
{
    DeleteVouchers();
}

void VoucherListCtrl::OnPaste()
{
    CopyVouchersFromFile();
}

// Asks once for all selected vouchers, then checks and deletes them one by one. A refused voucher
// gets its own message and the loop goes on with the next.
void VoucherListCtrl::DeleteVouchers()
{
    QList<int> items;
    GetSelectedItems(items);
    if (!AllowCommand(ID_ITEM_DELETE) || items.isEmpty()) {
        return;
    }
    if (fw::AfxMessageBox(QStringLiteral("真的要删除这 %1 张凭证吗？").arg(items.size()), fw::MB_YESNO | fw::MB_ICONQUESTION)
        != fw::IDYES) {
        return;
    }
    CDaoDatabase* db = m_doc->m_pDatabase;
    // Read once before the loop and compared with the month as text, which orders correctly as
    // long as both have two digits: "02" comes before "10".
    const QString closed = LastClosedMonthText(db);
    const QString me = m_operator.OperatorNo();
    // Each voucher goes in a transaction of its own with the entry naming
    // the vouchers deleted so far.
    WriteLog(kLedgerModule * 100 + kVoucherLogCode, QStringLiteral("删除凭证："), QString(), [&](const LogLoopStep& step) {
        int deleted = 0;
        // The selected row numbers refer to this copy, so they keep naming the same vouchers even
        // if the model is refilled while the loop runs.
        const VoucherRecordArray shown = m_model->Headers();
        for (int item : items) {
            const QString month = shown.value(item).TT;
            const QString number = shown.value(item).CER;
            const QString label = month + QStringLiteral("月份 ") + number + QStringLiteral("号凭证");
            VoucherRecord header;
            QString refusal;
            // The checks below use a header read from the database now, not the row shown, so a
            // voucher deleted or reviewed since the list was loaded is refused. The first check
            // that fails decides the message, and the deletion is reached only when all have
            // passed.
            if (!LoadVoucherHeader(month, number, header, db)) {
                refusal = label + QStringLiteral("不存在！");
            } else if (month <= closed) {
                refusal = label + QStringLiteral("已被月结，不能删除！");
            } else if (!header.OPN.isEmpty()) {
                refusal = label + QStringLiteral("已被复核登账，不能删除！\n\t若真的要删除，请先取消复核。");
            } else if (header.OPP != me) {
                refusal = label + QStringLiteral("不能被") + me + QLatin1Char('(')
                    + m_operator.OperatorName() + QStringLiteral(")操作员删除！");
            } else if (!step(db, [&](QString& part) {
                           // part is this voucher's piece of the log text, such as "03_0012 ", and
                           // the returned value tells the step whether the deletion succeeded.
                           part = month + QLatin1Char('_') + number + QLatin1Char(' ');
                           return DeleteVoucher(month, number, db, true, me, m_doc->Modules()) != 0;
                       })) {
                refusal = label + QStringLiteral("无法被删除！");
            } else {
                ++deleted;
            }
            if (!refusal.isEmpty()) {
                fw::AfxMessageBox(refusal, fw::MB_OK);
            }
        }
        // If nothing was deleted, the list and its selection stay as they are.
        if (deleted > 0) {
            Refresh();
        }
    });
}

// Both directions share one loop; cancel picks the right asked for, the log title and the function
// called for each voucher.
void VoucherListCtrl::ReviewVouchers(bool cancel)
{
    QList<int> items;
    GetSelectedItems(items);
    if (!AllowCommand(cancel ? ID_VOUCHER_UNREVIEW : ID_VOUCHER_REVIEW) || items.isEmpty()) {
        return;
    }
    // Qt keeps override cursors on a stack, so each set needs its restore. The pair around the
    // message box below keeps that balance and shows a normal cursor while the operator reads.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList remembered;
    WriteLog(kLedgerModule * 100 + kVoucherLogCode, cancel ? QStringLiteral("取消复核：") : QStringLiteral("复核："),
             QString(), [&](const LogLoopStep& step) {
        int changed = 0;
        {
            // Lives in the inner block so that it is hidden before the list is refreshed.
            LoopProgress progress(int(items.size()), this, m_lastProgress);
            const VoucherRecordArray shown = m_model->Headers();
            for (int item : items) {
                progress.Step();
                const QString month = shown.value(item).TT;
                const QString number = shown.value(item).CER;
                // Refused vouchers are remembered as well, so the whole earlier selection is asked
                // for again after the refresh. Keys the filter no longer admits have no row to
                // select.
                remembered << month + QLatin1Char('_') + number;
                QString message;
                // message is passed into the review call inside the step and shown only after the
                // step has reported failure.
                const bool done = step(m_doc->m_pDatabase, [&](QString& part) {
                    part = month + QLatin1Char('_') + number + QLatin1Char(' ');
                    const QString me = m_operator.OperatorNo();
                    return (cancel ? CancelVoucherReview(message, month, number, m_doc->m_pDatabase, me, m_doc->Modules())
                                   : ReviewVoucher(message, month, number, m_doc->m_pDatabase, me, m_doc->Modules()))
                        != 0;
                });
                if (done) {
                    ++changed;
                } else {
                    QApplication::restoreOverrideCursor();
                    fw::AfxMessageBox(message, fw::MB_OK);
                    QApplication::setOverrideCursor(Qt::WaitCursor);
                }
            }
        }
        if (changed > 0) {
            Refresh();
            SelectItemsByText(remembered);
        }
    });
    QApplication::restoreOverrideCursor();
}

// Copies the vouchers named on the clipboard into the open year file, each in its own step.
// Vouchers refused for a closed month are collected and reported once at the end, and the new
// copies are selected.
void VoucherListCtrl::CopyVouchersFromFile()
{
    QStringList keys;
    bool cut = false;
    if (PasteItems(keys, cut) == 0) {
        return;
    }
    CDaoDatabase* db = m_doc->m_pDatabase;
    // With month 12 closed no month is left to paste into, so the command stops before any source
    // file is looked up.
    if (!db || LastClosedMonth(db) >= 12) {
        fw::AfxMessageBox(QStringLiteral("本年度已做年结！"), fw::MB_ICONERROR);
        return;
    }
    // source may point to this object, so it has to live until the loop is done.
    CDaoDatabase opened;
    CDaoDatabase* source = PasteSourceDatabase(PasteSourcePath(), db, opened);
    if (!source) {
        return;
    }
    // Decided by comparing the pointers: vouchers from the same file keep their month, those from
    // another file can be moved to a different one.
    const bool sameFile = source == db;
    QStringList copied;
    QStringList closedMonths;
    // The ledger module the list's document belongs to brings its own rows along.
    CZwDataType* ledger = LedgerModuleOf(*m_doc);
    WriteLog(kLedgerModule * 100 + kVoucherLogCode, QStringLiteral("粘贴凭证："), QStringLiteral(" "),
             [&](const LogLoopStep& step) {
        {
            LoopProgress progress(int(keys.size()), this, m_lastProgress);
            // Runs from the last key to the first, so when several copies need new numbers, the
            // last one on the clipboard is numbered first.
            for (qsizetype i = keys.size() - 1; i >= 0; --i) {
                progress.Step();
                QString key = keys[i].trimmed();
                // Entries that are not exactly one key long after trimming are skipped, though
                // they still count as a progress step.
                if (key.size() != kKeyLength) {
                    continue;
                }
                const QString original = key;
                VoucherCopyResult result = VoucherCopyResult::Refused;
                step(db, [&](QString& part) {
                    // key goes in as the source voucher and comes out as the new one, so each run
                    // of the callback has to start from the original.
                    key = original;
                    result = CopyVoucherFromFile(source, sameFile, m_filter.TT, key, db, m_operator.OperatorNo(), ledger);
                    part = key;
                    return result == VoucherCopyResult::Copied;
                });
                // The selection needs the new key, while the closed-month message names the
                // voucher by the key it has in the source.
                switch (result) {
                case VoucherCopyResult::Copied: copied << key; break;
                case VoucherCopyResult::MonthClosed: closedMonths << original; break;
                default: break;
                }
            }
        }
        if (!closedMonths.isEmpty()) {
            fw::AfxMessageBox(QStringLiteral("以下凭证要粘贴到的月份已作月结，没有粘贴：\n\t") + closedMonths.join(QLatin1Char(' ')),
                              fw::MB_OK);
        }
        Refresh();
        if (!copied.isEmpty()) {
            SelectItemsByText(copied);
        }
    });
}

// ---- the dialog --------------------------------------------------------------

VoucherListDialog::VoucherListDialog(CLxDoc* doc, const VoucherOperator& who, int summaryMode, QWidget* parent)
    : CLxDlg(IDD, parent), m_doc(doc)
{
    setWindowTitle(QStringLiteral("记账凭证"));
    m_list = new VoucherListCtrl(doc, who, summaryMode, this);
    fw::SetControlId(m_list, IDC_LIST);
    m_list->setMinimumSize(460, 300);

    const auto check = [this](int id, const char* text) {
        auto* box = new QCheckBox(QString::fromUtf8(text), this);
        fw::SetControlId(box, id);
        // clicked comes only from the user, not from setChecked, so the code can set the boxes
        // without running OnCheckClicked.
        fw::ConnectControl(box, &QCheckBox::clicked, this, [this, id] { OnCheckClicked(id); });
        return box;
    };
    const auto combo = [this](int id) {
        auto* box = new QComboBox(this);
        fw::SetControlId(box, id);
        box->setMinimumWidth(90);
        // activated is likewise sent only for a user's choice, so FillControls can clear and
        // refill the combos without changing the filter.
        fw::ConnectControl(box, &QComboBox::activated, this, [this, id] { OnComboChosen(id); });
        return box;
    };
    auto* grid = new QGridLayout(this);
    auto* checks = new QHBoxLayout;
    checks->addWidget(check(IDC_REVIEWABLE, "&H.可复核"));
    checks->addWidget(check(IDC_CANCELLABLE, "&Q.可取消复核"));
    checks->addWidget(check(IDC_UNREVIEWED, "&W.未复核凭证"));
    checks->addWidget(check(IDC_REVIEWED, "&Y.已复核凭证"));
    checks->addStretch();
    grid->addLayout(checks, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("&L.类别:"), this), 1, 0);
    grid->addWidget(combo(IDC_CATEGORY), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("&M.月份:"), this), 1, 2);
    grid->addWidget(combo(IDC_MONTH), 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("&C.制作员:"), this), 2, 0);
    grid->addWidget(combo(IDC_MAKER), 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("&F.复核员:"), this), 2, 2);
    grid->addWidget(combo(IDC_REVIEWER), 2, 3);
    grid->addWidget(m_list, 3, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(MakeButton(fw::IDOK, QStringLiteral("打开(&S)")));
    buttons->addWidget(MakeButton(fw::IDCANCEL, QStringLiteral("关闭(&X)")));
    grid->addLayout(buttons, 4, 0, 1, 4);
    // The combo columns take the extra width; the label columns keep theirs.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // Enter opens the chosen voucher, as 打开 and a double click do.
    SetEnterMovesFocus(false);
}

VoucherListDialog::~VoucherListDialog() = default;

QComboBox* VoucherListDialog::Combo(int id) const
{
    return qobject_cast<QComboBox*>(GetDlgItem(id));
}

QCheckBox* VoucherListDialog::Check(int id) const
{
    return qobject_cast<QCheckBox*>(GetDlgItem(id));
}

bool VoucherListDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    QComboBox* month = Combo(IDC_MONTH);
    // The empty entry takes index 0, so that each month's index equals its number; FillControls
    // relies on this.
    month->addItem(QString());
    for (int m = 1; m <= 12; ++m) {
        month->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    }
    m_list->Init();
    m_list->AddExtendedStyle(CLxListCtrl::LVS_EX_GRIDLINES | CLxListCtrl::LVS_EX_FULLROWSELECT);
    QStringList titles;
    for (const char* title : kColumnTitles) {
        titles << QString::fromUtf8(title);
    }
    m_list->SetColumns(QList<int>(std::begin(kColumnWidths), std::end(kColumnWidths)), titles);
    Check(IDC_REVIEWABLE)->setChecked(m_list->m_reviewable);
    Check(IDC_CANCELLABLE)->setChecked(m_list->m_cancellable);
    Check(IDC_UNREVIEWED)->setChecked(m_list->m_unreviewed);
    Check(IDC_REVIEWED)->setChecked(m_list->m_reviewed);
    // Loads the rows, which must be there before the stored keys can be selected.
    FillControls();
    m_list->SelectKeys(m_doc->QueryTexts().value(8));
    return true;
}

// Reloads the rows, then sets the month combo and rebuilds the operator and category combos from
// the database, choosing in each the entry that matches the current filter.
void VoucherListDialog::FillControls()
{
    m_list->Refresh();
    QComboBox* month = Combo(IDC_MONTH);
    const int monthIndex = m_list->m_filter.TT.toInt();
    // "07" selects index 7. An empty or non-numeric filter converts to 0 and so selects the empty
    // entry, as does a number outside 0 to 12.
    month->setCurrentIndex(monthIndex >= 0 && monthIndex <= 12 ? monthIndex : 0);

    QList<COperatorRec> operators;
    if (m_doc->m_pDatabase) {
        LoadOperators(operators, m_doc->m_pDatabase, false);
    }
    for (const auto& [id, filter] : {std::pair{IDC_MAKER, m_list->m_filter.OPP}, {IDC_REVIEWER, m_list->m_filter.OPN}}) {
        QComboBox* box = Combo(id);
        box->clear();
        box->addItem(QString());
        int selected = 0;
        for (const COperatorRec& op : operators) {
            const QString text = op.Opno + QLatin1Char('_') + op.Name;
            box->addItem(text);
            // The filter holds the start of the entry, such as 001 for "001_Name". The first match
            // wins, since selected stays 0 only until one is found.
            if (selected == 0 && !filter.isEmpty() && text.startsWith(filter)) {
                selected = box->count() - 1;
            }
        }
        box->setCurrentIndex(selected);
    }
    QComboBox* category = Combo(IDC_CATEGORY);
    category->clear();
    category->addItem(QString());
    CodeNamePairArray categories;
    if (m_doc->m_pDatabase) {
        LoadVoucherCategories(categories, m_doc->m_pDatabase);
    }
    for (const CodeNamePair& c : categories) {
        category->addItem(c.code);
    }
    const int at = category->findText(m_list->m_category);
    // findText gives -1 for an unknown code, which falls back to the empty entry.
    category->setCurrentIndex(at < 0 ? 0 : at);
}

// Finds the filter field that belongs to the combo and queries again only if its value changes.
// Choosing the empty entry stores an empty text.
void VoucherListDialog::OnComboChosen(int id)
{
    QString text = Combo(id)->currentText();
    QString* filter = nullptr;
    switch (id) {
    case IDC_MONTH: filter = &m_list->m_filter.TT; break;
    case IDC_CATEGORY: filter = &m_list->m_category; break;
    // Keeps the three characters of the operator's number: "001_Name" becomes 001.
    case IDC_MAKER: filter = &m_list->m_filter.OPP; text = text.left(3); break;
    case IDC_REVIEWER: filter = &m_list->m_filter.OPN; text = text.left(3); break;
    default: return;
    }
    if (*filter != text) {
        *filter = text;
        m_list->Refresh();
    }
}

void VoucherListDialog::OnCheckClicked(int id)
{
    // A state checked clears the two that contradict it.
    static const struct {
        // Checking IDC_REVIEWABLE, for example, clears IDC_CANCELLABLE and IDC_REVIEWED but leaves
        // IDC_UNREVIEWED, which can hold together with it.
        int checked, first, second;
    } clears[] = {
        {IDC_REVIEWABLE, IDC_CANCELLABLE, IDC_REVIEWED},
        {IDC_CANCELLABLE, IDC_REVIEWABLE, IDC_UNREVIEWED},
        {IDC_UNREVIEWED, IDC_REVIEWED, IDC_CANCELLABLE},
        {IDC_REVIEWED, IDC_UNREVIEWED, IDC_REVIEWABLE},
    };
    for (const auto& c : clears) {
        // Unchecking a box clears nothing else.
        if (c.checked == id && Check(id)->isChecked()) {
            Check(c.first)->setChecked(false);
            Check(c.second)->setChecked(false);
        }
    }
    // All four flags are read back, since the clearing above may have changed more than the
    // clicked box.
    m_list->m_reviewable = Check(IDC_REVIEWABLE)->isChecked();
    m_list->m_cancellable = Check(IDC_CANCELLABLE)->isChecked();
    m_list->m_unreviewed = Check(IDC_UNREVIEWED)->isChecked();
    m_list->m_reviewed = Check(IDC_REVIEWED)->isChecked();
    m_list->Refresh();
}

QStringList VoucherListDialog::DefaultQueryTexts(int year)
{
    // The order is that of the indexes the list's constructor reads. All eleven entries are
    // present, including the empty selection at index 8.
    return {NowText(QStringLiteral("%m")),
            QStringLiteral("0001"),
            YearDateToday(year),
            QStringLiteral("0"),
            QStringLiteral("0"),
            QString(),
            QString(),
            QString(),
            QString(),
            QStringLiteral("0"),
            QStringLiteral("0")};
}

// Leaves index 8 alone, because WriteSelection fills it. Flags are stored as "1" or "0", which the
// constructor turns back with toInt.
void VoucherListDialog::SaveFilter()
{
    QStringList& texts = m_doc->QueryTexts();
    while (texts.size() < 11) {
        texts.append(QString());
    }
    const auto flag = [](bool on) { return QString::number(on ? 1 : 0); };
    texts[0] = m_list->m_filter.TT;
    texts[1] = m_list->m_filter.CER;
    texts[2] = m_list->m_filter.T;
    texts[3] = flag(m_list->m_reviewable);
    texts[4] = flag(m_list->m_cancellable);
    texts[5] = m_list->m_category;
    texts[6] = m_list->m_filter.OPP;
    texts[7] = m_list->m_filter.OPN;
    texts[9] = flag(m_list->m_unreviewed);
    texts[10] = flag(m_list->m_reviewed);
}

// Pads the texts before WriteSelection assigns index 8. When nothing is selected it returns before
// the filter is saved.
bool VoucherListDialog::ValidateOK()
{
    while (m_doc->QueryTexts().size() < 11) {
        m_doc->QueryTexts().append(QString());
    }
    m_list->WriteSelection();
    if (m_doc->QueryTexts()[8].isEmpty()) {
        return false;
    }
    SaveFilter();
    return true;
}

// Closing also keeps the filter and selection; both are written before the base class handles the
// cancel.
void VoucherListDialog::OnCancel()
{
    while (m_doc->QueryTexts().size() < 11) {
        m_doc->QueryTexts().append(QString());
    }
    m_list->WriteSelection();
    SaveFilter();
    CLxDlg::OnCancel();
}
