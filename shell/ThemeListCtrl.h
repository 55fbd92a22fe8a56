#pragma once
// The theme list of the data relation check (control 1068): number, title
// and formula of every theme, with the result of the last check as the
// row's image. New, modify, delete and paste need the right "0004"; the
// check ("检测", in place of open) needs "0003"; cut is never offered.
#include "shell/DataCheckThemes.h"
#include "ui/RecordList.h"

#include <QMap>

class ThemeListCtrl : public RecordList<DataCheckTheme> {
    Q_OBJECT
public:
    explicit ThemeListCtrl(CDaoDatabase* db, QWidget* parent = nullptr);
    ~ThemeListCtrl() override;

    // Reloads the rows; with keepSelection the rows selected before are
    // selected again.
    void Refresh(bool keepSelection);
    // The result of the last check of a theme (0 when none).
    int GetState(int number) const { return m_states.value(number, 0); }
    void SetState(int number, int state) { m_states[number] = state; }
    // The theme number of a row.
    int NumberAt(int item) const;

    bool AllowCommand(int id) const override;
    void PrepareContextMenu(fw::Menu& popup) override;
    void GetIconIds(QList<int>& ids) const override;
    // The check's own pictures: the number of a failed check also marks a
    // reviewed document in the document lists.
    QIcon ListIcon(int id) const override;
    void OnOpen() override;
    void Copy() override;
    void OnPaste() override;

Q_SIGNALS:
    // The list's check command: the owner runs its check.
    void CheckRequested();

protected:
    void ReadRows(QList<DataCheckTheme>& rows) override;
    QStringList RowTexts(const DataCheckTheme& row) const override;
    int RowImage(const DataCheckTheme& row) const override;
    QString RowKey(const DataCheckTheme& row) const override;
    // Only the states of the themes read are kept.
    void RowsRead() override;
    // The commands called directly keep to the rights as well.
    bool MayRun(int id) const override;
    // A new theme takes the next free number.
    DataCheckTheme NewRowStart() const override;
    std::optional<DataCheckTheme> EditRow(const DataCheckTheme& from, bool isNew) override;
    bool ConfirmDelete() override;
    int DeleteRows(const QList<int>& items) override;

private:
    QMap<int, int> m_states;
};
