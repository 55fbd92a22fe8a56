#pragma once
// The appropriation slip card (template 237, "拨款单"): one direct-payment
// slip of kinds 0 to 3 drawn as the bank's remittance form, 拨款凭证 or
// 转账凭证 (shape A) and 信汇凭证 or 电汇凭证 (shape B) after the payee
// account's receipt method. The document holds the slip with its lookups,
// the eight query texts (list filter, a new slip's defaults, print on save)
// and the card's cells; its card view edits and saves the slip.
#include "forms/CLxCardDoc.h"
#include "fiscal/CCkKm.h"
#include "fiscal/ConfiguredDocument.h"
#include "fiscal/PaymentSlipRow.h"
#include "ledger/ChartAccess.h"
#include "treasury/BankAccountRow.h"
#include "treasury/SlipSession.h"

#include <QString>
#include <QStringList>

#include <functional>

// The maker of the shown slip: number and name only; the card never needs
// the operator's password.
struct SlipMaker {
    QString Opno;
    QString Name;
};

class CYsBkDoc : public CLxCardDoc, public ConfiguredDocument {
    Q_OBJECT
public:
    // The chart's rights of the operator, as the account list opens.
    ChartAccess ChartRights(int kind) const;
    static constexpr int kTemplate = 237;
    static constexpr int kQueryTextCount = 8;
    static constexpr int ID_SAVE_OVERLAY_PRINT = 44422;
    static constexpr int kCellsA = 28;
    static constexpr int kCellsB = 32;

    CYsBkDoc(const Configuration& configuration, const ItemLedger& itemLedger);
    ~CYsBkDoc() override;

    // What the slips take from the session; the views ask here.
    SlipSession Session() const;

    void OnCloseDocument() override;
    void InitQueryParameters() override;
    bool IsReadOnly() override;
    bool AskQueryParameters(int load) override;
    void LoadRows() override;
    bool SaveData(int argument) override;
    bool GetSavePrompt(QString& text) override;
    void OnCardContextMenu(QWidget* window, int x, int y) override;
    QString GetCardTitle(int card) override;

    // The card's cells of the payee's shape; fill 1 puts in the values the
    // editing card leaves to its controls and joins the budget subject cells.
    void BuildCardLayout(CardCellArray& cells, int fill) const;
    void BuildCardLayout(int fill) { BuildCardLayout(m_layout.cells, fill); }
    // Shape B (信汇, 电汇) or shape A.
    bool IsShapeB() const { return payeeAccount.Fs == 1 || payeeAccount.Fs == 2; }
    // The cell of the amount in words, of the amount and of the budget subject text.
    int WordsCell() const { return IsShapeB() ? 25 : 21; }
    // "(code)name" of the budget subject, or empty.
    QString BudgetSubjectText() const;
    void ToggleSaveOverlayPrint();

    // The card view hooks in here to copy its controls into the slip and to
    // save; without a card view the slip stays as the document holds it.
    std::function<void()> takeControls;
    std::function<bool()> saveCard;
    // ... and to show the slip chosen in the list.
    std::function<void()> showSlip;

    // ---- the card's entries ------------------------------------------------------
    // The budget item of the slip's subject (cleared when there is none).
    void TakeBudgetItem();
    // The slip's amount, and its words on the card.
    void SetAmount(double amount);
    // The payer's account of the slip's MNO0 (cleared when there is none).
    void TakePayerAccount();
    // The picker's budget subject (group 3 or 4) into the slip.
    void SetBudgetSubject(int group, const QString& code);
    // The code the payee unit's picker starts from: the slip's unit, or the
    // unit group alone.
    QString PayeeUnitPickerStart();

    // The entries of the card a refusal of the save points at.
    enum class CardField { None, Year, Month, Day, Amount, Purpose, Item, BudgetCode, Category, Department, Unit, Payer, Payee };
    // The card's entries as typed or chosen: texts, and codes without their
    // group digit ("" where nothing is chosen).
    struct CardEntries {
        QString amount;
        QString year;
        QString month;
        QString day;
        QString number;
        QString purpose;
        QString item;
        QString budgetCode;
        QString department;
        QString category;
        QString unit;
        QString payer;
        QString payee;
    };
    // The entries into the slip: the date and number padded with zeros, the
    // purpose without a broken double-byte tail, each code with its group
    // digit (the budget subject keeps its group, 3 for a slip without one).
    void TakeCardEntries(const CardEntries& entries);
    // The slip's entries as the card shows them.
    CardEntries ShownCardEntries() const;
    // A code the card cannot offer (item, department, payer or payee) is
    // dropped from the slip; a dropped account leaves its cells empty.
    void DropCardEntry(CardField field);
    // The card's choices, each "code name": the accounts of the bound roles
    // a slip pays from (from role 2, but not the balances 4 and 5), and the
    // business departments under their group.
    QStringList ItemEntries();
    QStringList DepartmentEntries();
    // The names shown beside the slip's unit and category codes; "" for an
    // empty or unknown code (a failed read is told).
    QString ShownUnitName();
    QString ShownCategoryName();
    struct Refusal {
        QString text;
        CardField field = CardField::None;
    };
    // Checks the slip as the card holds it (the date as typed) and stores
    // it with the quota check in one transaction. Every refusal is collected
    // in the checks' order and nothing is stored then; a stored slip becomes
    // the loaded one and the list's filters show its month. FALSE when
    // refused or not stored.
    bool SaveCardSlip(const QString& yearText, int month, int day, QList<Refusal>& refusals);
    // An item that exists and has nothing below it.
    bool IsLeafItem(const QString& code, CDaoDatabase* db) const;

    // The list chose its rows: one stored slip, a new slip (newSlipText;
    // it keeps the entries of the slip shown before, with the next number,
    // today and the session's operator), or none or several (an empty slip).
    // The card shows it.
    void ChooseSlip(const QStringList& chosen, const QString& newSlipText);

    // The payee unit whose slips the list shows ("" every unit); FALSE
    // when it is the one shown already.
    bool SetUnitFilter(const QString& unitCode);
    // The list's other filters, kept among the query texts: the month, the
    // slip kind ("" every kind, else its digit) and unprinted slips only
    // ("1", else "0"). FALSE when the filter held that value already.
    enum ListFilter { kMonthFilter = 0, kKindFilter = 4, kUnprintedFilter = 5 };
    bool SetListFilter(ListFilter filter, const QString& value);
    // The card shows the slip as the document now holds it: that slip is
    // the one the save prompt compares with and a save replaces.
    void TakeShownSlip() { loadedSlip = slip; }
    // Nothing is shown yet: no slip to compare with.
    void ForgetShownSlip() { loadedSlip.Clear(); }

    QString unitFilter;
    PaymentSlipRow slip;
    PaymentSlipRow loadedSlip;
    CCkKm budgetItem{m_itemLedger};
    CCkKm payeeUnitItem{m_itemLedger};
    BankAccountRow payerAccount;
    BankAccountRow payeeAccount;
    SlipMaker maker;
    int categoryEnabled = 0;
    int slipLineCount = 0;
    int existingSlip = 1;
    int printOnSave = 0;
};
