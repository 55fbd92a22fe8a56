#pragma once
// The template list of the entry-template dialog (control 1013): number,
// name and fetch flag of every template. New, modify, delete and paste
// (templates of another data file with their lines) need the maintenance
// right; in pick use Open chooses the template.
#include "ui/RecordList.h"
#include "vouchers/TemplateDirRecord.h"

#include <functional>

class TemplateDirList : public RecordList<TemplateDirRecord> {
    Q_OBJECT
public:
    static constexpr int kClipboardFormat = 524;

    explicit TemplateDirList(CDaoDatabase* db, QWidget* parent = nullptr);
    ~TemplateDirList() override;

    bool AllowCommand(int id) const override;
    void PrepareContextMenu(fw::Menu& popup) override;
    void OnOpen() override;
    void OnPaste() override;

    bool m_maintain = false; // the operator may change templates
    bool m_pick = false;     // the dialog chooses a template
    // Pick use: Open hands the chosen template to the dialog.
    std::function<void()> m_onPick;

protected:
    void ReadRows(QList<TemplateDirRecord>& rows) override;
    QStringList RowTexts(const TemplateDirRecord& row) const override;
    QString RowKey(const TemplateDirRecord& row) const override;
    std::optional<TemplateDirRecord> EditRow(const TemplateDirRecord& from, bool isNew) override;
    // A template goes with all its lines.
    int DeleteRows(const QList<int>& items) override;
};
