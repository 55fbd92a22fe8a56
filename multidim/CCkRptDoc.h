#pragma once
// The detail table by items ("多维子目明细表", template 261): for one report
// month the sums of the sub-account journal as a tree over up to six output
// levels (the accounts kept by items and the five item positions, each
// expanded over its item levels down to a chosen bottom level), with
// formula columns evaluated per row by the detail table calculator. Read-only.
//
// Every row holds six hidden cells after the shown ones: the row's code at
// output levels 0 to 5 (the path), "" below its own level. The row-building
// operations are public and non-virtual so that a document with its own
// sums and item lists can run them in the same order.
#include "forms/CLxDoc.h"
#include "fiscal/ConfiguredDocument.h"
#include "multidim/DetailQueryResult.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class CLxDocTemplate;

class CCkRptDoc : public CLxDoc, public ConfiguredDocument {
    Q_OBJECT
public:
    static constexpr int kTemplate = 261;
    static constexpr int kQueryTextCount = 33;
    static constexpr int kPathCells = 6;
    static constexpr int kAccountRow = 5;     // the row kind of the accounts
    enum ColumnId { kNameColumn = 30, kAccountColumn = 31, kGroupColumn = 40 };

    // An item of an output level: code (group digit first) and name.
    struct LevelItem {
        QString code;
        QString name;
    };
    using LevelItems = QList<LevelItem>;

    CCkRptDoc(const Configuration& configuration, const ItemLedger& itemLedger);
    ~CCkRptDoc() override;

    // The session's accounting year, which the report period names.
    int ReportYear() const;

    // "分" … "亿元" as the dialog lists them, and the head's unit text.
    static QString AmountUnitText(int unit);
    static QString AmountUnitHeadText(int unit);
    // The level list from the column order per row kind: row kinds sorted by
    // order, those not output as -1 at the end.
    static std::array<int, 6> LevelListFromOrder(const std::array<int, 6>& order);

    void InitQueryParameters() override;
    void MakeDefaultFormHeader(FormDefinition& def) override;
    void MakeDefaultColumns(FormDefinition& def) override;
    // Head texts and head fields; group and level columns of output rows
    // that the stored layout lacks are added.
    void AdjustColumns(FormDefinition& def) override;
    int GetColumnVisibility(const FormDefinition& def, int column) override;
    void MakeDefaultNotes(FormDefinition& def) override;
    // Dialog 960; FALSE on cancel. OK rewrites the 33 query texts.
    bool AskQueryParameters(int load) override;
    void LoadRows() override;
    // Number cells the formulas left empty (zero sums) stay empty.
    void FormatNumberColumns() override;
    void MakeDefaultHeaderBlocks(FormDefinition& def) override;
    // A formula column's formula is checked with the detail table's
    // calculator on no sums.
    bool CheckColumnFormula(const QList<FormColumn>& columns, int index, QString& message) override;

    void BuildHeadTexts();

    // ---- row building ----
    void LimitNumberDecimals();
    void QueryPeriodSums(DetailQueryResult& result);
    void LoadLevelItems(int level, LevelItems& items);
    void BuildTreeRows(int depth, int nameColumn, QStringList& pathCodes, std::array<int, 6>& pathLevels,
                       const DetailQueryResult& result, const std::array<LevelItems, 6>& items);
    bool PathHasData(const QStringList& pathCodes, const DetailQueryResult& result) const;
    void FormatRowCaptions();
    void EvaluateFormulaColumns(int withQuantities, const DetailQueryResult& result);
    void DropEmptyRows();

    // The output level of a row kind, -1 when it is not output.
    int LevelOfRowKind(int rowKind) const;
    // A row's code at an output level (its hidden cell).
    QString PathCode(int row, int level) const;

    // ---- query ----
    QString m_reportMonth = QStringLiteral("01");
    QString m_accountFilter;
    std::array<QString, 5> m_itemFilter;
    // Per row kind while asking and in the stored texts; per output level
    // (the row kind shown there) once asked.
    std::array<int, 6> m_levelOrder{0, -1, -1, -1, -1, -1};
    std::array<int, 5> m_itemGroup{0, -1, -1, -1, -1};
    std::array<int, 5> m_bottomLevel{3, 3, 3, 3, 3};
    std::array<int, 6> m_dropEmpty{1, 1, 1, 1, 1, 1};
    int m_includeBooks = 1;
    int m_includeReported = 0;
    int m_amountUnit = 0;
    int m_includeUnreviewed = 0;
    std::array<std::array<int, 6>, 5> m_levelColumnId{};
    std::array<int, 5> m_groupColumnId{};
    int m_accountColumnId = kAccountColumn;
    QStringList m_headTexts;

private:
    void ReadQueryTexts();
    void WriteQueryTexts();
    // The caption of a position's group: its name, else "第%d子目".
    QString GroupCaption(int row) const;
    // The group and level columns of one output row kind.
    QList<FormColumn> RowKindColumns(int rowKind) const;
    // The tree below one path: the result rows that match it so far.
    void BuildLevel(int depth, int nameColumn, QStringList& pathCodes, std::array<int, 6>& pathLevels,
                    const DetailQueryResult& result, const std::array<LevelItems, 6>& items, const QList<int>& rows);
};
