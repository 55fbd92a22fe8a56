#pragma once
// A grid view over cells held in memory, on either view layer: texts and
// input types per column, cells that refuse edits, whole rows inserted and
// removed as a document does, and every change reported; the grid opened
// for editing, text rows loaded from a file, a test that clears the clipboard.
#include "forms/CLxFormView.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "resources/Resource.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace formtest {

template <class Base>
class MemoryGrid : public Base {
public:
    // rows of cells; types per column ("STRING", "NUMBER" ...).
    MemoryGrid(QList<QStringList> rows, QStringList columnTypes)
        : cells(std::move(rows))
        , types(std::move(columnTypes))
    {
        this->bEditable = 1;
    }

    void RefreshFromDocument() override
    {
        Base::SetAreaRowCounts(int(cells.size()), 1, 0, 1, 0);
        Base::SetColumnWidths(QList<int>(types.size(), 10));
        Base::SetAreaFields(QStringLiteral("HEAD"), 0, {{0, 16}});
    }
    void ResizeRows(int delta) override
    {
        if (delta > 0) {
            for (int i = 0; i < delta; ++i) {
                cells << QStringList(QList<QString>(types.size()));
            }
        } else {
            cells.resize(std::max<qsizetype>(cells.size() + delta, 1));
        }
    }
    void InsertRows(int at, int last, int count) override
    {
        // The count blank rows after last come to stand at at.
        for (int i = 0; i < count; ++i) {
            cells.move(last + 1 + i, at + i);
        }
    }
    void GetCell(int row, int col, const QString& area, QString& text, QString& type, int& limit1, int& limit2,
                 bool forEditing) override
    {
        (void)forEditing;
        text.clear();
        type = QStringLiteral("STRING");
        limit1 = 40;
        limit2 = 0;
        if (area == u"TEXT" && row >= 0 && row < cells.size() && col >= 0 && col < cells[row].size()) {
            text = cells[row][col];
            type = types.value(col);
            if (type == u"NUMBER") {
                limit1 = 10;
                limit2 = 2;
            } else if (type == u"AMOUNT") {
                // A money column: fourteen digits and cents.
                type = QStringLiteral("NUMBER");
                limit1 = 14;
                limit2 = 2;
            }
        } else if (area == u"HEAD" && col == 0) {
            text = head;
        }
    }
    void SetCellText(int row, int col, const QString& area, const QString& text) override
    {
        if (area == u"TEXT" && row >= 0 && row < cells.size() && col >= 0 && col < cells[row].size()) {
            cells[row][col] = text;
        } else if (area == u"HEAD" && col == 0) {
            head = text;
        }
    }
    bool CanEditCell(int row, int col, const QString& area) override
    {
        return !(area == u"TEXT" && locked.contains({row, col}));
    }
    bool CanAppendRows() override { return appendRows; }
    void OnCellChanged(const QString& text, int row, int col, const QString& area) override
    {
        changes << QStringLiteral("%1 %2 %3 %4").arg(area).arg(row).arg(col).arg(text);
    }

    // Anchor at one cell, current cell at another, in TEXT.
    void Select(int row0, int col0, int row1, int col1)
    {
        Base::SetCurrentCell(row0, col0, 0, QStringLiteral("TEXT"));
        Base::bExtending = 1;
        Base::SetCurrentCell(row1, col1, 0, QStringLiteral("TEXT"));
        Base::bExtending = 0;
    }
    // Bytes from..to of the current cell selected, the caret at to.
    void SelectText(int row, int col, int from, int to)
    {
        Base::SetCurrentCell(row, col, from, QStringLiteral("TEXT"));
        Base::Cursor().SetAnchorPos(from);
        Base::Cursor().SetCaret(to);
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(this, &press);
    }
    QString Column(int col) const
    {
        QStringList out;
        for (const QStringList& row : cells) {
            out << row.value(col);
        }
        return out.join(QLatin1Char('|'));
    }
    QString Row(int row) const { return cells.value(row).join(QLatin1Char('|')); }

    QList<QStringList> cells;
    QStringList types;
    QString head;
    QSet<std::pair<int, int>> locked;
    QStringList changes;
    bool appendRows = true;
};

// A grid shown at a size that holds its cells, editable.
template <class Base>
void OpenForEditing(MemoryGrid<Base>& view)
{
    view.resize(700, 500);
    view.OnInitialUpdate();
    view.bEditable = 1;
}

// The grid's 从文本文档中载入 answered with a text file of the content (in a
// folder named so): the messages it showed, each answered with OK.
template <class Base>
QStringList LoadTextRows(MemoryGrid<Base>& view, const QString& folder, const QString& content)
{
    const QString path = lxtest::MakeTempDir(folder) + QStringLiteral("/rows.txt");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content.toUtf8());
    file.close();
    lxtest::UiScript ui;
    ui.ExpectFileDialog([&](fw::FileDialogRequest& r) {
        r.fileName = path;
        return true;
    });
    ui.ExpectMessage(fw::IDOK);
    fw::ExecuteCommand(&view, ID_LOAD_TEXT_ROWS);
    return ui.Messages();
}

// The text put on the clipboard and pasted with the command: the one
// message it shows is the refusal given, answered with OK.
template <class Base>
void PasteRefused(MemoryGrid<Base>& view, const QString& text, int command, const QString& refusal)
{
    QGuiApplication::clipboard()->setText(text);
    lxtest::UiScript ui;
    ui.ExpectMessage(refusal, fw::IDOK);
    fw::ExecuteCommand(&view, command);
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
}

// A grid test that leaves the clipboard as it found it: empty.
class ClipboardGridTest : public ::testing::Test {
protected:
    void SetUp() override { QGuiApplication::clipboard()->clear(); }
    void TearDown() override { QGuiApplication::clipboard()->clear(); }
};

// Rows of texts: "a|b|c" per row.
inline QList<QStringList> Rows(std::initializer_list<const char*> rows)
{
    QList<QStringList> out;
    for (const char* r : rows) {
        out << QString::fromUtf8(r).split(QLatin1Char('|'));
    }
    return out;
}

} // namespace formtest
