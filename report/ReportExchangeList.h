#pragma once
// The list of dialog 794: one row per table to export or to load, with its
// 上报表号 (export) or target key (load), its key in the source and its
// name. The first column is edited in place; a load row whose target is
// not usable shows icon 700.
#include "report/ReportExchange.h"
#include "ui/CLxListCtrl.h"

#include <QString>

class CDaoDatabase;
class QLineEdit;

class ReportExchangeList : public CLxListCtrl {
    Q_OBJECT
public:
    enum : int { ImageUsable = 0, ImageUnusable = 1 };

    // mode 0 export, 1 load; the exchange and the reporting unit are the dialog's.
    ReportExchangeList(int mode, ReportExchange& exchange, const QString& unit, CDaoDatabase* yearDb,
                       QWidget* parent = nullptr);
    ~ReportExchangeList() override;

    void InitColumns();
    // Export: adds the table under its 上报表号 and selects it; nothing when
    // its row is there already, the table is not in the year file, or its
    // report's modify password was not given.
    void AddExportRow(int number, const QString& subNo);
    // Load: one row per table of the open file.
    void FillFromExchange();
    bool CheckTarget(const QString& sourceKey, const QString& targetKey) const;
    void BuildLoadPlan(QList<ExchangeLoadPair>& pairs, QList<ReportCatalogEntry>& display) const;
    QList<ExchangeRow> Rows() const;
    int ItemImage(int item) const;
    // The row whose 原表号 (export) or 上报表号 (load) is the key; -1 for none.
    int FindKey(const QString& key) const;

    // In-place editing of the first column.
    void BeginEdit(int item);
    // The edited text of an item's first column: false (the text kept) when
    // it is no valid key.
    bool EndEdit(int item, const QString& text);
    QLineEdit* Editor() const { return m_editor; }

    void GetIconIds(QList<int>& ids) const override;
    void PrepareContextMenu(fw::Menu& popup) override;
    bool AllowCommand(int id) const override;
    void OnOpen() override;
    void OnModify() override;
    void OnDelete() override;

Q_SIGNALS:
    // Load mode: the targets changed (an edit, a removed row); key is the
    // usable target to select afterwards, else empty.
    void TargetsChanged(const QString& key);

private:
    void SetImage(int item, int image);
    void FinishEdit(bool keep);

    int m_mode;
    ReportExchange& m_exchange;
    const QString& m_unit;
    CDaoDatabase* m_yearDb;
    QLineEdit* m_editor = nullptr;
    int m_editItem = -1;
};
