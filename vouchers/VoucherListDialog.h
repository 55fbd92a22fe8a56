#pragma once
// "记账凭证" (dialog 878): the vouchers of the year file, narrowed by
// category, month, maker, reviewer and review state, and the way into
// them: open one (or several for the summary), delete, review, cancel a
// review, and paste vouchers copied from a year file. The filter and the
// selection travel in the calling document's query texts, so the dialog
// reopens as it was left.
#include "ui/CLxDlg.h"
#include "ui/CLxListCtrl.h"
#include "vouchers/VoucherRecord.h"
#include "vouchers/VoucherStore.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

class CLxDoc;
class VoucherOperator;
class QCheckBox;
class QComboBox;
class VoucherListDialog;

// The headers as the list shows them, read straight from the array.
class VoucherListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit VoucherListModel(QObject* parent = nullptr);
    void SetHeaders(VoucherRecordArray headers);
    const VoucherRecordArray& Headers() const { return m_headers; }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The text of a column of a header: key, date, maker, reviewer, attachments, fetch flag.
    static QString Cell(const VoucherRecord& header, int column);

private:
    VoucherRecordArray m_headers;
};

class VoucherListCtrl : public CLxListCtrl {
    Q_OBJECT
public:
    static constexpr int kClipboardFormat = 528;

    VoucherListCtrl(CLxDoc* doc, const VoucherOperator& who, int summaryMode, VoucherListDialog* dialog);
    ~VoucherListCtrl() override;

    // The filter the list's settings ask for.
    VoucherListFilter ListFilter() const;
    void Refresh();
    // Query text 8: the selected rows' keys joined.
    void WriteSelection();
    // Selects the rows whose keys the text holds, 7 characters each.
    void SelectKeys(const QString& keys);
    // The keys of every row, in the list's order, joined.
    QString ListedKeys() const;

    void DeleteVouchers();
    // Review (cancel false) or cancel review (cancel true) of the selected vouchers.
    void ReviewVouchers(bool cancel);
    void CopyVouchersFromFile();

    bool AllowCommand(int id) const override;
    int GetClipboardFormat() const override;
    QString GetDataFilePath() const override;
    void PrepareContextMenu(fw::Menu& popup) override;
    void GetIconIds(QList<int>& ids) const override;
    void OnOpen() override;
    void OnDelete() override;
    void OnPaste() override;

    // The filter: T, TT, CER, OPP and OPN of the record hold the date,
    // month, number, maker and reviewer filters.
    VoucherRecord m_filter;
    bool m_reviewable = false;
    bool m_cancellable = false;
    bool m_unreviewed = false;
    bool m_reviewed = false;
    QString m_category;
    int m_summaryMode = 0;
    // How many rows the progress dialog of the last loop counted; 0: none shown.
    int m_lastProgress = 0;

private:
    QString SelectedKeyAt(int item) const;

    CLxDoc* m_doc;
    const VoucherOperator& m_operator;
    VoucherListDialog* m_dialog;
    VoucherListModel* m_model;
};

class VoucherListDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int {
        IDD = 878,
        IDC_LIST = 1000,
        IDC_MONTH = 1001,
        IDC_CATEGORY = 1002,
        IDC_REVIEWABLE = 1003,
        IDC_CANCELLABLE = 1004,
        IDC_MAKER = 1005,
        IDC_REVIEWER = 1006,
        IDC_REVIEWED = 1007,
        IDC_UNREVIEWED = 1008,
    };

    // Reads the filter from the document's query texts 0 to 7, 9 and 10;
    // asks who about the operator (the opening document answers).
    VoucherListDialog(CLxDoc* doc, const VoucherOperator& who, int summaryMode, QWidget* parent = nullptr);
    // The query texts 0 to 10 of a form that has none stored: this month,
    // from voucher 0001, today in the accounting year, no flags, no choice.
    static QStringList DefaultQueryTexts(int year);
    ~VoucherListDialog() override;

    bool OnInitDialog() override;
    // The keys of the vouchers the list shows, in its order, joined.
    QString ListedKeys() const { return m_list->ListedKeys(); }
    // Stays open without a message unless a row is selected.
    bool ValidateOK() override;
    void OnCancel() override;

    void FillControls();
    // Query texts 0 to 7, 9 and 10 from the filter.
    void SaveFilter();
    // As a combo's close-up does: its choice becomes the filter.
    void OnComboChosen(int id);
    // As a click on a check box does.
    void OnCheckClicked(int id);

    VoucherListCtrl* List() const { return m_list; }
    QComboBox* Combo(int id) const;
    QCheckBox* Check(int id) const;

private:
    CLxDoc* m_doc;
    VoucherListCtrl* m_list;
};
