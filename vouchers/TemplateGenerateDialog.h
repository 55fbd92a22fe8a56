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

    TemplateGenerateDialog(const QString& templateNumber, int year, int month, int day, QWidget* parent = nullptr);
    ~TemplateGenerateDialog() override;

    bool OnInitDialog() override;
    bool ValidateOK() override;

    // Reads the template's lines and expands them; false (and the dialog
    // ends as cancelled) when the template has none.
    bool LoadTemplateLines();
    // Replaces the line at the index by one copy per lowest-level account
    // its mask names; a blank or bad mask drops it.
    void ExpandTemplateLine(int index);
    void PrepareCalculator();
    bool StartGeneration();
    void UpdateStartButton();
    void NextPosition();
    // 1 evaluated, 0 evaluated with an error, 2 skipped (another pass).
    int EvaluateStep();
    void TogglePause();

    const VoucherEntryArray& GeneratedLines() const { return m_generated; }
    const TemplateEntryArray& TemplateLines() const { return m_lines; }
    // The template's fetch flag as the voucher takes it.
    int FetchFlag() const { return m_template.bz; }
    QString ResultText(int row) const;
    QString FormulaText(int row) const;
    QPushButton* StartButton() const { return m_start; }

protected:
    void DoDataExchange(bool save) override;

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
