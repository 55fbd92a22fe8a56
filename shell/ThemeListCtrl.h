#pragma once
// The theme list of the data relation check (control 1068): number, title
// and formula of every theme, with the result of the last check as the
// row's image. New, modify, delete and paste need the right "0004"; the
// check ("检测", in place of open) needs "0003"; cut is never offered.
#include "ui/CLxListCtrl.h"

#include <QMap>

class CDaoDatabase;

class ThemeListCtrl : public CLxListCtrl {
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
    int GetClipboardFormat() const override;
    QString GetDataFilePath() const override;
    void GetIconIds(QList<int>& ids) const override;
    void OnNew() override;
    void OnOpen() override;
    void OnModify() override;
    void OnDelete() override;
    void Copy() override;
    void OnPaste() override;

Q_SIGNALS:
    // The list's check command: the owner runs its check.
    void CheckRequested();

private:
    CDaoDatabase* m_db;
    QMap<int, int> m_states;
};
