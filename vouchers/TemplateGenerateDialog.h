#pragma once
// Generates voucher lines from an entry template (dialog 877): every line's
// account mask expanded into accounts, its formulas evaluated pass by pass
// for the voucher's date, each result shown beside its formula, optionally
// pausing after every line. OK means every line was done; the lines and
// the template's fetch flag are then the caller's to insert.
#include "ledger/VoucherEntry.h"
#include "ui/CLxDlg.h"
#include "vouchers/TemplateDirRecord.h"
#include "vouchers/TemplateEntryRecord.h"

#include <memory>

class CCaculateChild;
class CDaoDatabase;
class QCheckBox;
class QPushButton;
class QTableWidget;

class TemplateGenerateDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int { IDD = 877, IDC_GENERATE_PAUSE = 1171, IDC_GENERATE_LIST = 1172 };
    // The rows of the list that show results.
    enum : int { kSummaryRow = 0, kAccountRow = 2, kDirectionRow = 4, kAmountRow = 6, kQuantityRow = 8 };

    // db: the year file whose template and accounts the lines come from.
    TemplateGenerateDialog(CDaoDatabase* db, const QString& templateNumber, int year, int month, int day,
                           QWidget* parent = nullptr);
    ~TemplateGenerateDialog() override;

    bool OnInitDialog() override;
    bool ValidateOK() override;

    // Reads the template's lines and expands them; false (and the dialog
    // ends as cancelled) when the template has none.
    virtual bool LoadEntries();
    // Replaces the line at the index by one copy per lowest-level account
    // its mask names; a blank or bad mask drops it.
    virtual void ExpandTemplateLine(int index);
    void PrepareCalculator();
    bool StartGeneration();
    void UpdateStartButton();
    void NextPosition();
    // 1 evaluated, 0 evaluated with an error, 2 skipped (another pass).
    virtual int EvaluateStep();
    void TogglePause();

    const VoucherEntryArray& GeneratedLines() const { return m_generated; }
    const TemplateEntryArray& TemplateLines() const { return m_lines; }
    // The template's fetch flag as the voucher takes it.
    int FetchFlag() const { return m_template.bz; }
    QString ResultText(int row) const;
    QString FormulaText(int row) const;
    QPushButton* StartButton() const { return m_start; }

protected:
    // One line's formulas evaluated for the pass being worked.
    struct LineResult {
        QString summary;
        double amount = 0;
        double quantity = 0;
        bool amountOk = false;
        bool quantityOk = false;
        bool summaryOk = false;
        bool otherPass = false;  // the amount belongs to another pass
    };

    void DoDataExchange(bool save) override;
    // The formulas of a line with its path's account and item codes as the
    // formulas' context, the results shown beside them.
    LineResult EvaluateFormulas(const TemplateEntryRecord& line);
    // The results shown in the list.
    void ShowLineResult(const TemplateEntryRecord& line, const LineResult& result);
    // The line at the position becomes a voucher line with those results,
    // or is dropped when they give none; EvaluateStep's result.
    int FinishStep(const TemplateEntryRecord& line, const LineResult& result);
    // The lowest-level accounts a mask names, in code order; FALSE when the
    // mask cannot be read.
    bool MatchingLeafAccounts(const QString& mask, QStringList& accounts);
    CCaculateChild& Calculator() { return *m_calc; }
    CDaoDatabase* Database() const { return m_db; }
    const QString& TemplateNumber() const { return m_templateNumber; }
    TemplateEntryArray& Lines() { return m_lines; }
    int Position() const { return m_position; }

private:
    void ShowResult(int row, const QString& result, const QString& formula);

    QPushButton* m_start = nullptr;
    QTableWidget* m_list = nullptr;
    QCheckBox* m_pauseBox = nullptr;
    QString m_templateNumber;
    CDaoDatabase* m_db = nullptr;
    int m_pause = 0;
    int m_year = 0;
    int m_month = 0;
    int m_day = 0;
    std::unique_ptr<CCaculateChild> m_calc;
    TemplateDirRecord m_template;
    TemplateEntryArray m_lines;
    VoucherEntryArray m_generated;
    int m_done = 0;
    int m_position = -1;
};
