#include "treasury/CBkView.h"

#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "forms/FormNote.h"
#include "fiscal/ClassificationGroup.h"
#include "fiscal/DimItemListDialog.h"
#include "fiscal/KeySubjectRole.h"
#include "fiscal/TreasuryEdition.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "resources/FormResource.h"
#include "resources/Resource.h"
#include "treasury/AccountKindListDialog.h"
#include "treasury/BankAccountListDialog.h"
#include "treasury/BankAccountRow.h"
#include "treasury/CBkDoc.h"
#include "treasury/PaymentSlipStore.h"
#include "treasury/SlipQuota.h"
#include "ui/CLxListCtrl.h"
#include "ui/CLxListView.h"
#include "ui/PrintDC.h"
#include "ui/UserMessageBox.h"

#include <cmath>

namespace {

bool IsHeadOrFoot(const QString& area)
{
    return area == u"HEAD" || area == u"FOOT" || area == u"TAIL";
}

bool IsCodeKind(int kind)
{
    return kind == CBkDoc::kBudgetSubject || kind == CBkDoc::kDepartment || kind == CBkDoc::kCategory ||
           kind == CBkDoc::kUnit;
}

// The group digit of a dimension column other than the budget subject.
int GroupOfKind(int kind)
{
    switch (kind) {
    case CBkDoc::kDepartment:
        return ClassificationGroup(2);
    case CBkDoc::kCategory:
        return ClassificationGroup(1);
    default:
        return 9;
    }
}

// "4-20101": the group digit and the code.
bool SplitGroupPrefix(QString& text, QChar& group)
{
    if (text.size() >= 2 && text[1] == u'-' && text[0].isDigit()) {
        group = text[0];
        text = text.mid(2);
        return true;
    }
    return false;
}

} // namespace

CBkView::CBkView()
{
    MapCommand(ID_SHOW_CODE, [this] { OnShowCodeBeforeName(); });
    MapCommand(ID_COMPACT, [this] { OnCompactFormat(); });
    MapCommand(ID_GO_FORWARD, [this] { OnNextUnit(); });
    MapCommand(ID_GO_BACK, [this] { OnPreviousUnit(); });
}

CBkView::~CBkView() = default;

CBkDoc* CBkView::GetSlipDocument() const
{
    return qobject_cast<CBkDoc*>(GetDocument());
}

int CBkView::KindAt(int col) const
{
    const CBkDoc* doc = GetSlipDocument();
    return doc ? doc->ShownKind(col) : 0;
}

QString CBkView::FieldName(int row, int col, const QString& area) const
{
    const CBkDoc* doc = GetSlipDocument();
    return doc ? doc->NoteName(row, col, area != u"HEAD") : QString();
}

QChar& CBkView::Mark(int row, int col, const QString& area)
{
    static QChar spare;
    CBkDoc* doc = GetSlipDocument();
    QStringList& marks = area == u"TEXT" ? doc->m_rowMarks : area == u"HEAD" ? doc->m_headMarks : doc->m_tailMarks;
    if (row < 0 || row >= marks.size() || col < 0 || col >= marks[row].size()) {
        spare = u'0';
        return spare;
    }
    return marks[row][col];
}

void CBkView::OnInitialUpdate()
{
    CForthView::OnInitialUpdate();
    CBkDoc* doc = GetSlipDocument();
    auto* list = doc ? qobject_cast<CLxListView*>(doc->FindView(0)) : nullptr;
    if (!list) {
        return;
    }
    // The last item loads: "新单" for a clerk who may enter slips.
    CLxListCtrl& ctrl = list->GetListCtrl();
    const int last = ctrl.GetItemCount() - 1;
    if (last >= 0) {
        for (int i = 0; i < last; ++i) {
            ctrl.SetItemSelected(i, false);
        }
        ctrl.SetItemSelected(last, true);
        ctrl.SetFocusedItem(last);
        ctrl.EnsureVisible(last);
    }
}

void CBkView::RefreshFromDocument()
{
    m_copying = 0;
    CForthView::RefreshFromDocument();
    CBkDoc* doc = GetSlipDocument();
    if (!doc || doc->IsExistingSlip()) {
        return;
    }
    const bool payerOnHead = SlipFormPolicy::For(Edition::Current()).payerOnHead;
    if (!payerOnHead && (doc->formNumber == 9 || doc->formNumber == 18)) {
        return;
    }
    const QString field = !payerOnHead && doc->formNumber == 8 ? QStringLiteral("单位") : QStringLiteral("付款");
    int row = 0;
    int cell = 0;
    int tail = 0;
    if (doc->FindNote(field, row, cell, tail)) {
        SetCurrentCell(row, cell, 0, tail ? QStringLiteral("FOOT") : QStringLiteral("HEAD"));
    }
}

void CBkView::GetCell(int row, int col, const QString& area, QString& text, QString& type, int& limit1, int& limit2,
                      bool forEditing)
{
    CForthView::GetCell(row, col, area, text, type, limit1, limit2, forEditing);
    CBkDoc* doc = GetSlipDocument();
    if (!doc) {
        return;
    }
    if (IsHeadOrFoot(area)) {
        static const QStringList digits = {QStringLiteral("制证年"), QStringLiteral("制证月"), QStringLiteral("制证日"),
                                           QStringLiteral("凭证号"), QStringLiteral("单位"),   QStringLiteral("付款"),
                                           QStringLiteral("收款")};
        type = digits.contains(FieldName(row, col, area)) ? QStringLiteral("STRING DIGIT")
                                                          : QStringLiteral("STRING NOT |[]'\"");
        return;
    }
    if (area == u"TEXT" && m_copying && KindAt(col) == CBkDoc::kBudgetSubject) {
        // A copied budget subject carries its group.
        const QString full = doc->HiddenText(row, CBkDoc::kBudgetCode);
        text = QStringLiteral("%1-%2").arg(full.isEmpty() ? QChar(u'3') : full[0], text);
    }
}

bool CBkView::CanEditCell(int row, int col, const QString& area)
{
    Q_UNUSED(row);
    CBkDoc* doc = GetSlipDocument();
    if (!doc || doc->IsReadOnly()) {
        return false;
    }
    return !(area == u"TEXT" && KindAt(col) == CBkDoc::kReceiptMethod);
}

void CBkView::OnCellChanged(const QString& text, int row, int col, const QString& area)
{
    CBkDoc* doc = GetSlipDocument();
    if (!doc) {
        return;
    }
    if (IsHeadOrFoot(area)) {
        const QString name = FieldName(row, col, area);
        if (name == u"凭证号") {
            OnSlipNumberChanged(text, row, col, area);
        } else if (name == u"单位") {
            OnUnitFieldChanged(text, row, col, area);
        } else if (name == u"付款") {
            OnAccountFieldChanged(false, text, row, col, area);
        } else if (name == u"收款") {
            OnAccountFieldChanged(true, text, row, col, area);
        }
        UpdateScrollSizes(true);
        return;
    }
    const int kind = KindAt(col);
    if (IsCodeKind(kind)) {
        OnCodeCellChanged(kind, text, row, col);
    } else if (kind == CBkDoc::kAccount) {
        OnAccountCellChanged(text, row, col);
    } else if (kind == CBkDoc::kAmount) {
        RedrawTotals();
    }
}

void CBkView::OnSlipNumberChanged(const QString& text, int row, int col, const QString& area)
{
    QString padded = text;
    ZeroPadText(padded, 5, false);
    GetSlipDocument()->SetCellText(row, col, area == u"HEAD" ? u"HEAD" : u"FOOT", padded);
}

void CBkView::OnUnitFieldChanged(const QString& text, int row, int col, const QString& area)
{
    CBkDoc* doc = GetSlipDocument();
    QString name;
    const int state = text.isEmpty() ? 0 : CBkDoc::ItemState(QStringLiteral("9") + text, doc->m_pDatabase, &name);
    if (state == 2) {
        doc->unitName = name;
        Mark(row, col, area) = u'0';
        doc->SetCellText(row, col, area == u"HEAD" ? u"HEAD" : u"FOOT", text);
        return;
    }
    fw::MessageBeep();
    doc->unitName = name;
    Mark(row, col, area) = u'1';
}

void CBkView::OnAccountFieldChanged(bool payee, const QString& text, int row, int col, const QString& area)
{
    CBkDoc* doc = GetSlipDocument();
    QString& name = payee ? doc->payeeName : doc->payerName;
    BankAccountRow account;
    if (!text.isEmpty() && LoadBankAccount(text, account, doc->m_pDatabase)) {
        name = account.NA;
        Mark(row, col, area) = u'0';
        doc->SetCellText(row, col, area == u"HEAD" ? u"HEAD" : u"FOOT", text);
        return;
    }
    fw::MessageBeep();
    name.clear();
    Mark(row, col, area) = u'1';
}

void CBkView::OnCodeCellChanged(int kind, QString text, int row, int col)
{
    CBkDoc* doc = GetSlipDocument();
    if (!doc || row < 0 || row >= doc->GetRowCount()) {
        return;
    }
    CDaoDatabase* db = doc->m_pDatabase;
    const SlipFormPolicy form = SlipFormPolicy::For(Edition::Current());
    int group = GroupOfKind(kind);
    if (kind == CBkDoc::kBudgetSubject) {
        QChar digit;
        if (SplitGroupPrefix(text, digit)) {
            QString& full = doc->Hidden(row, CBkDoc::kBudgetCode);
            full = QString(digit) + full.mid(1);
            doc->m_rows[row][col] = text;
        }
        // The reads below read the same chart: its failure is shown once.
        FirstMessageShown told;
        UserMessage why;
        QString& full = doc->Hidden(row, CBkDoc::kBudgetCode);
        if (full.isEmpty()) {
            KeySubjectRole role;
            const bool found = role.LoadBySubject(doc->HiddenText(row, CBkDoc::kAccountCode), db, &why);
            told.Show(why);
            const int r = found ? role.m_role : 0;
            full = (r == 3 || r == 7 || r == 13) ? QStringLiteral("4") : QStringLiteral("3");
        }
        const int t = TextToInt(full.left(1), 3);
        if (doc->HiddenText(row, CBkDoc::kAccountCode).isEmpty()) {
            const int u = TextToInt(doc->HiddenText(row, CBkDoc::kUnitCode).left(1), 0);
            KeySubjectRole role;
            bool found = false;
            if (form.upperLevelAccounts && (doc->formNumber == 0 || doc->formNumber == 1) && u > 1) {
                found = role.LoadByRole(t + 7, QString(), db, &why);
                told.Show(why);
            }
            if (!found) {
                if (doc->formNumber == 8) {
                    doc->CheckHeader();
                }
                found = role.LoadByRole(t - 1, QString(), db, &why);
                told.Show(why);
            }
            if (found) {
                doc->Hidden(row, CBkDoc::kAccountCode) = role.m_subject.Code();
                doc->Hidden(row, CBkDoc::kAccountName) = role.m_subject.Name();
                const int account = doc->FindShownColumn(CBkDoc::kAccount);
                if (account >= 0) {
                    doc->m_rows[row][account] = role.m_subject.Code();
                }
            }
        }
        const int payer = doc->FindShownColumn(CBkDoc::kPayerAccount);
        if (!form.payerOnHead && payer >= 0) {
            BankAccountRow account;
            const bool bound = account.LoadByKeySubjectRole(t + 5, db, &why);
            told.Show(why);
            if (bound) {
                doc->m_rows[row][payer] = account.KNO;
                doc->Hidden(row, CBkDoc::kPayerName) = account.NA;
            }
        }
        group = t;
    } else if (kind == CBkDoc::kUnit) {
        const int payee = doc->FindShownColumn(CBkDoc::kPayeeAccount);
        BankAccountRow account;
        if (payee >= 0 && account.LoadUnitBasicAccount(QStringLiteral("9") + text, db)) {
            doc->m_rows[row][payee] = account.KNO;
            doc->Hidden(row, CBkDoc::kPayeeName) = account.NA;
            const int method = doc->FindShownColumn(CBkDoc::kReceiptMethod);
            if (method >= 0) {
                QStringList methods;
                ListReceiptMethods(methods);
                doc->m_rows[row][method] = methods.value(account.Fs).mid(2);
            }
        }
    }
    const QString code = QString::number(group) + text;
    QString name;
    const int state = CBkDoc::ItemState(code, db, &name);
    QChar& mark = Mark(row, col, QStringLiteral("TEXT"));
    if (state == 2 || text.isEmpty()) {
        mark = u'0';
    } else {
        mark = u'1';
        fw::MessageBeep();
    }
    const int nameCell = kind == CBkDoc::kBudgetSubject ? CBkDoc::kBudgetName
                         : kind == CBkDoc::kDepartment  ? CBkDoc::kDepartmentName
                         : kind == CBkDoc::kCategory    ? CBkDoc::kCategoryName
                                                        : CBkDoc::kUnitName;
    doc->Hidden(row, nameCell) = name;
    if (kind == CBkDoc::kBudgetSubject) {
        doc->Hidden(row, CBkDoc::kBudgetCode) = code;
    } else if (kind == CBkDoc::kUnit) {
        doc->Hidden(row, CBkDoc::kUnitCode) = text;
    }
}

void CBkView::OnAccountCellChanged(const QString& text, int row, int col)
{
    CBkDoc* doc = GetSlipDocument();
    if (!doc || row < 0 || row >= doc->GetRowCount()) {
        return;
    }
    KeySubjectRole role;
    UserMessage why;
    const bool found = !text.isEmpty() && role.LoadBySubject(text, doc->m_pDatabase, &why);
    ShowUserMessage(why);
    // The account is the line's before its subject is checked again, so
    // that the check does not fill in another one.
    doc->Hidden(row, CBkDoc::kAccountCode) = text;
    doc->Hidden(row, CBkDoc::kAccountName) = found ? role.m_subject.Name() : QString();
    if (found && !role.m_subject.DimGroup(4).isEmpty()) {
        Mark(row, col, QStringLiteral("TEXT")) = u'0';
        const QString k0 = role.m_subject.DimGroup(0);
        const int budget = doc->FindShownColumn(CBkDoc::kBudgetSubject);
        if (!k0.isEmpty() && budget >= 0) {
            QString& full = doc->Hidden(row, CBkDoc::kBudgetCode);
            full = k0 + full.mid(1);
            OnCodeCellChanged(CBkDoc::kBudgetSubject, full.mid(1), row, budget);
        }
        return;
    }
    fw::MessageBeep();
    Mark(row, col, QStringLiteral("TEXT")) = u'1';
}

bool CBkView::CopyToClipboard()
{
    const bool single = !Cursor().HasMultiCellSelection();
    m_copying = single ? 0 : 1;
    const bool copied = CForthView::CopyToClipboard();
    m_copying = 0;
    return copied;
}

void CBkView::FillNoteText(FormNote& note)
{
    CForthView::FillNoteText(note);
    const CBkDoc* doc = GetSlipDocument();
    if (!doc) {
        return;
    }
    if (note.sNote == u"制证员") {
        note.sWords = doc->makerText;
    } else if (note.sNote == u"复核员") {
        note.sWords = doc->reviewerText;
    } else if (note.sNote == u"会计凭证") {
        const PaymentSlipRow& h = doc->header;
        if (h.KTT.isEmpty()) {
            note.sWords.clear();
        } else if (h.KTT == h.TT) {
            note.sWords = QStringLiteral("会计凭证：%1").arg(h.Cer);
        } else {
            note.sWords = QStringLiteral("会计凭证：(%1)%2").arg(h.KTT, h.Cer);
        }
    }
}

COLORREF CBkView::GetAreaFont(int col, int row, const QString& area)
{
    CBkDoc* doc = GetSlipDocument();
    if (doc && (area == u"TEXT" || area == u"HEAD" || area == u"TAIL" || area == u"FOOT")) {
        const QStringList& marks = area == u"TEXT" ? doc->m_rowMarks
                                   : area == u"HEAD" ? doc->m_headMarks
                                                     : doc->m_tailMarks;
        const QString rowMarks = marks.value(row);
        if (col >= 0 && col < rowMarks.size() && rowMarks[col] != u'0') {
            // Blue: the code is unknown or not of the lowest level.
            return RGB(0, 0, 255);
        }
    }
    return CForthView::GetAreaFont(col, row, area);
}

void CBkView::AddContextMenuItems(fw::Menu& popup)
{
    int at = PositionBefore(popup, fw::ID_EDIT_CUT);
    popup.InsertMenu(at++, ID_ACTIVATE_CELL, QStringLiteral("辅助...\tF2"));
    popup.InsertSeparator(at++);
    popup.InsertMenu(at++, ID_SHOW_CODE, QStringLiteral("名称前显示代码"));
    popup.InsertMenu(at++, ID_COMPACT, QStringLiteral("简省格式"));
    popup.InsertSeparator(at);
}

bool CBkView::IsContextCommandEnabled(int)
{
    return true;
}

bool CBkView::IsContextCommandChecked(int command)
{
    const CBkDoc* doc = GetSlipDocument();
    if (!doc) {
        return false;
    }
    if (command == ID_SHOW_CODE) {
        return doc->showCode != 0;
    }
    if (command == ID_COMPACT) {
        return doc->compactFormat != 0;
    }
    return false;
}

void CBkView::OnShowCodeBeforeName()
{
    if (CBkDoc* doc = GetSlipDocument()) {
        doc->showCode = doc->showCode ? 0 : 1;
        update();
    }
}

void CBkView::OnCompactFormat()
{
    CBkDoc* doc = GetSlipDocument();
    if (!doc) {
        return;
    }
    doc->compactFormat = doc->compactFormat ? 0 : 1;
    if (doc->compactFormat) {
        doc->CompactRepeatedCells();
    } else {
        doc->ExpandRepeatedCells();
    }
    LoadCurrentCell();
    update();
}

void CBkView::OnNextUnit()
{
    CBkDoc* doc = GetSlipDocument();
    if (doc && !doc->units.isEmpty() && doc->unitIndex < doc->units.size() - 1) {
        ++doc->unitIndex;
        ReloadSlip(false);
    }
}

void CBkView::OnPreviousUnit()
{
    CBkDoc* doc = GetSlipDocument();
    if (doc && !doc->units.isEmpty() && doc->unitIndex > 0) {
        --doc->unitIndex;
        ReloadSlip(false);
    }
}

void CBkView::ReloadSlip(bool isNew)
{
    CBkDoc* doc = GetSlipDocument();
    if (!doc) {
        return;
    }
    // Both ends on the first cell; the caret positions are left as they were.
    const QString text = QStringLiteral("TEXT");
    Cursor().SetCell(0, 0, text);
    Cursor().SetAnchor(0, 0, text, Cursor().nAnchorPos());
    arUndo.clear();
    arRedo.clear();
    doc->LoadSlip(isNew);
    RefreshFromDocument();
    bModified = 0;
    UpdateScrollSizes(true);
}

// ---- Enter and the assist command -------------------------------------------------

bool CBkView::OnEnterKey()
{
    CBkDoc* doc = GetSlipDocument();
    if (!doc || !CanEditCell(Cursor().nCurRow(), Cursor().nCurCol(), Cursor().szCurArea())) {
        return false;
    }
    CDaoDatabase* db = doc->m_pDatabase;
    bool assist = false;
    if (IsHeadOrFoot(Cursor().szCurArea())) {
        const QString name = FieldName(Cursor().nCurRow(), Cursor().nCurCol(), Cursor().szCurArea());
        if (name == u"单位" || name == u"部门") {
            doc->UpdateNotes(0);
            assist = CBkDoc::ItemState(name == u"单位" ? doc->header.KNO4 : doc->header.KNO1, db) != 2;
        } else if (name == u"付款" || name == u"收款") {
            doc->UpdateNotes(0);
            BankAccountRow account;
            assist = !LoadBankAccount(name == u"付款" ? doc->header.MNO0 : doc->header.MNO1, account, db);
        }
    } else if (Cursor().InText()) {
        const int kind = KindAt(Cursor().nCurCol());
        QString cell = doc->m_rows.value(Cursor().nCurRow()).value(Cursor().nCurCol());
        if (kind == CBkDoc::kAmount) {
            assist = std::abs(TextToDouble(cell)) <= 0.001;
        } else if (kind == CBkDoc::kAccount) {
            KeySubjectRole role;
            UserMessage why;
            assist = cell.isEmpty() || !role.LoadBySubject(cell, db, &why);
            ShowUserMessage(why);
        } else if (IsCodeKind(kind)) {
            int group = GroupOfKind(kind);
            if (kind == CBkDoc::kBudgetSubject) {
                const QString full = doc->HiddenText(Cursor().nCurRow(), CBkDoc::kBudgetCode);
                group = full.isEmpty() ? 3 : TextToInt(full.left(1), 3);
                QChar digit;
                if (SplitGroupPrefix(cell, digit)) {
                    group = digit.digitValue();
                    doc->m_rows[Cursor().nCurRow()][Cursor().nCurCol()] = cell;
                    doc->Hidden(Cursor().nCurRow(), CBkDoc::kBudgetCode) = QString::number(group) + cell;
                }
            }
            assist = CBkDoc::ItemState(QString::number(group) + cell, db) != 2;
        }
    }
    if (!assist) {
        return false;
    }
    ActivateCell();
    return true;
}

void CBkView::Commit(const QString& text)
{
    CBkDoc* doc = GetSlipDocument();
    const QString area = Cursor().szCurArea() == u"TAIL" ? QStringLiteral("FOOT") : Cursor().szCurArea();
    doc->SetCellText(Cursor().nCurRow(), Cursor().nCurCol(), area, text);
    OnCellChanged(text, Cursor().nCurRow(), Cursor().nCurCol(), area);
    SetCurrentCell(Cursor().nCurRow(), Cursor().nCurCol(), 0, area);
    bModified = 1;
    update();
}

void CBkView::ActivateCell()
{
    CBkDoc* doc = GetSlipDocument();
    if (!doc) {
        return;
    }
    CDaoDatabase* db = doc->m_pDatabase;
    const bool editable = CanEditCell(Cursor().nCurRow(), Cursor().nCurCol(), Cursor().szCurArea());
    if (IsHeadOrFoot(Cursor().szCurArea())) {
        if (!editable) {
            return;
        }
        const QString name = FieldName(Cursor().nCurRow(), Cursor().nCurCol(), Cursor().szCurArea());
        if (name == u"凭证号") {
            doc->UpdateNotes(0);
            const QString refusal = doc->CheckSlipDate();
            if (!refusal.isEmpty()) {
                fw::AfxMessageBox(refusal + QStringLiteral("\n无法产生凭证号！"));
                return;
            }
            UserMessage why;
            doc->header.DH = NextSlipNumber(doc->FormKind(), db, &why);
            ShowUserMessage(why);
            doc->UpdateNotes(1);
            Commit(doc->header.DH);
        } else if (name == u"单位" || name == u"部门") {
            doc->UpdateNotes(0);
            const QString start = name == u"单位" ? doc->header.KNO4 : doc->header.KNO1;
            DimItemListDialog picker(db, 1, start, false, false, this);
            if (picker.DoModal() != fw::IDOK) {
                return;
            }
            const QString chosen = QString::number(picker.Group()) + picker.CurrentLevel();
            (name == u"单位" ? doc->header.KNO4 : doc->header.KNO1) = chosen;
            doc->UpdateNotes(1);
            Commit(chosen.mid(1));
        } else if (name == u"付款" || name == u"收款") {
            doc->UpdateNotes(0);
            const bool payer = name == u"付款";
            BankAccountListDialog picker(BankAccountListDialog::Pick, payer ? doc->header.MNO0 : doc->header.MNO1,
                                         QString(), payer ? 2 : 4310, db, this);
            if (picker.DoModal() != fw::IDOK) {
                return;
            }
            (payer ? doc->header.MNO0 : doc->header.MNO1) = picker.SelectedCode();
            doc->UpdateNotes(1);
            Commit(picker.SelectedCode());
        }
        return;
    }
    if (!Cursor().InText()) {
        return;
    }
    const int kind = KindAt(Cursor().nCurCol());
    QString cell = doc->m_rows.value(Cursor().nCurRow()).value(Cursor().nCurCol());
    if (kind == CBkDoc::kSummary) {
        FillFromNeighbourCell();
    } else if (kind == CBkDoc::kAccount) {
        AccountKindListDialog picker(AccountKindListDialog::Picker, cell, db, this);
        if (picker.DoModal() == fw::IDOK && editable) {
            doc->Hidden(Cursor().nCurRow(), CBkDoc::kAccountCode) = picker.ResultCode();
            Commit(picker.ResultCode());
        }
    } else if (IsCodeKind(kind)) {
        int group = GroupOfKind(kind);
        if (kind == CBkDoc::kBudgetSubject) {
            QChar digit;
            group = 3;
            if (SplitGroupPrefix(cell, digit)) {
                group = digit.digitValue();
                doc->m_rows[Cursor().nCurRow()][Cursor().nCurCol()] = cell;
            }
            const QString full = doc->HiddenText(Cursor().nCurRow(), CBkDoc::kBudgetCode);
            if (!full.isEmpty()) {
                group = TextToInt(full.left(1), group);
            }
        }
        DimItemListDialog picker(db, 1, QString::number(group) + cell, kind == CBkDoc::kBudgetSubject, false, this);
        if (picker.DoModal() != fw::IDOK || !editable) {
            return;
        }
        if (kind == CBkDoc::kBudgetSubject) {
            const QString chosen = QString::number(picker.Group()) + picker.CurrentLevel();
            doc->Hidden(Cursor().nCurRow(), CBkDoc::kBudgetCode) = chosen;
        }
        Commit(picker.CurrentLevel());
    } else if (kind == CBkDoc::kAmount && editable) {
        ShowLineQuota();
    }
}

void CBkView::ShowLineQuota()
{
    CBkDoc* doc = GetSlipDocument();
    doc->UpdateNotes(0);
    const int row = Cursor().nCurRow();
    const QString unit = doc->FindShownColumn(CBkDoc::kUnit) < 0
                             ? doc->header.KNO4
                             : QStringLiteral("9") + doc->HiddenText(row, CBkDoc::kUnitCode);
    const QString stored = doc->IsExistingSlip() ? doc->savedHeader.DH : QString();
    const QString subject = doc->HiddenText(row, CBkDoc::kAccountCode);
    // The status reads the figures only; nothing is stored.
    UserMessage why;
    const bool againstBalance = SlipQuotaPolicy::For(Edition::Current()).againstBalance;
    const UserMessage status =
        againstBalance ? QkdSlipQuotaStatus(doc->FormKind(), stored, subject, unit, doc->m_pDatabase, &why)
                       : SlipQuotaStatus(doc->FormKind(), stored, subject, doc->HiddenText(row, CBkDoc::kBudgetCode),
                                         unit, doc->m_pDatabase, &why);
    ShowUserMessage(why);
    ShowUserMessage(status);
}

// ---- drawing ---------------------------------------------------------------------

void CBkView::DrawNotes(PrintDC& dc)
{
    CBkDoc* doc = GetSlipDocument();
    if (!doc) {
        CForthView::DrawNotes(dc);
        return;
    }
    const bool printing = dc.IsPrinting();
    int page = 1;
    int pages = 1;
    if (printing) {
        const int perPage = GetVisibleRowCount(true);
        pages = perPage > 0 ? (nTextRows + perPage - 1) / perPage : 1;
        page = perPage > 0 ? GetFirstVisibleRow(&dc) / perPage + 1 : 1;
    }
    QString number = QStringLiteral("凭证号");
    doc->GetNoteValue(number);
    const QList<FormNote> notes = definition.m_notes;
    for (const FormNote& stored : notes) {
        if (printing && (stored.sNote == u"凭证号" || stored.sNote == u"凭证号后缀")) {
            continue;
        }
        FormNote note = stored;
        ResolveNoteField(dc, note);
        FillNoteText(note);
        if (printing && note.sNote == u"凭证号前导") {
            note.sWords = QStringLiteral("第") + number +
                          (pages >= 2 ? QStringLiteral("(%1/%2)").arg(page).arg(pages) : QString()) +
                          QStringLiteral("号");
        }
        if (note.sWords.isEmpty() || note.bIsSystem != 0 || (printing && bOverlay && !note.bIsUse)) {
            continue;
        }
        DrawAreaCellText(note.nRow, note.Position() * 10, dc, note.sWords, QStringLiteral("PERCENT"),
                         note.bIsTail ? QStringLiteral("FOOT") : QStringLiteral("HEAD"));
    }
}

bool CBkView::DrawCellCustom(PrintDC& dc, int row, int col, const QString& area)
{
    CBkDoc* doc = GetSlipDocument();
    if (!doc) {
        return false;
    }
    if (IsHeadOrFoot(area)) {
        const QString name = FieldName(row, col, area);
        if (dc.IsPrinting() && name == u"凭证号") {
            return true;
        }
        QString shown;
        if (name == u"付款") {
            shown = doc->payerName;
        } else if (name == u"收款") {
            shown = doc->payeeName;
        } else if (name == u"单位" || name == u"部门") {
            shown = doc->unitName;
        } else {
            return false;
        }
        DrawAreaCellText(row, col, dc, shown, QStringLiteral("LEFT"), area == u"HEAD" ? area : QStringLiteral("FOOT"));
        return true;
    }
    if (area != u"TEXT") {
        return false;
    }
    int nameCell = -1;
    switch (KindAt(col)) {
    case CBkDoc::kAccount: nameCell = CBkDoc::kAccountName; break;
    case CBkDoc::kBudgetSubject: nameCell = CBkDoc::kBudgetName; break;
    case CBkDoc::kDepartment: nameCell = CBkDoc::kDepartmentName; break;
    case CBkDoc::kCategory: nameCell = CBkDoc::kCategoryName; break;
    case CBkDoc::kUnit: nameCell = CBkDoc::kUnitName; break;
    case CBkDoc::kPayerAccount: nameCell = CBkDoc::kPayerName; break;
    case CBkDoc::kPayeeAccount: nameCell = CBkDoc::kPayeeName; break;
    default: return false;
    }
    const QString code = doc->m_rows.value(row).value(col);
    QString text;
    if (!code.isEmpty()) {
        text = doc->HiddenText(row, nameCell);
        if (doc->showCode) {
            text = QStringLiteral("(%1)").arg(code) + text;
        }
    }
    const int index = doc->m_shownMap.value(col, -1);
    DrawAreaCellText(row, col, dc, text, doc->m_alignments.value(index, QStringLiteral("LEFT")), area);
    return true;
}
