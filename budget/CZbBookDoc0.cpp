/*
 * Widens the base ledger to fourteen columns: the seven text columns stay and seven amounts with
 * the ids 8 to 14 follow. Ids 8 to 10 and 11 to 13 form two groups, each drawn under a common
 * title when its shown columns stand side by side. The count set in InitQueryParameters, the
 * columns and the header groups must agree on these ids.
 */
#include "budget/CZbBookDoc0.h"

CZbBookDoc0::CZbBookDoc0(const Configuration& configuration, const ItemLedger& itemLedger) : CZbBookDoc(configuration, itemLedger) {}

CZbBookDoc0::~CZbBookDoc0() = default;

void CZbBookDoc0::InitQueryParameters()
{
    CZbBookDoc::InitQueryParameters();
    // Set after the base call, which puts it back to 10.
    nFixedColumns = 14;
}

void CZbBookDoc0::MakeDefaultColumns(FormDefinition& def)
{
    static const char* const amounts[] = {"已分本级", "已分上级", "已分合计", "本级待分", "上级待分", "待分合计", "指标合计"};
    def.m_columns.clear();
    AppendBaseColumns(def);
    def.m_columns.resize(7);
    for (int k = 0; k < 7; ++k) {
        def.m_columns.append(FormColumn(8 + k + 100, 16 * 100 + 16, 2, 2,
                                        QString::fromUtf8(amounts[k]) + QStringLiteral("/NUMBER/RIGHT")));
    }
    CLxDoc::MakeDefaultColumns(def);
}

void CZbBookDoc0::MakeDefaultHeaderBlocks(FormDefinition& def)
{
    const int h = def.nTopNum;
    if (h < 2) {
        CLxDoc::MakeDefaultHeaderBlocks(def);
        return;
    }
    const int half = h / 2;
    def.m_headerBlocks.clear();
    AddHeaderBlocksForColumns(def, {1, 2, 3, 4, 5, 6, 7, 14});
    const struct {
        QList<int> ids;
        QChar first;
    } groups[] = {{{8, 9, 10}, QChar(u'已')}, {{11, 12, 13}, QChar(u'待')}};
    for (const auto& g : groups) {
        int first = 0;
        QList<int> found;
        if (!AreColumnsAdjacent(def, first, found, g.ids) || found.size() < 2) {
            AddHeaderBlocksForColumns(def, g.ids);
            continue;
        }
        const QString gap(2 * int(found.size()), QLatin1Char(' '));
        const QString title = QString(g.first) + gap + QStringLiteral("分") + gap + QStringLiteral("指") + gap +
                              QStringLiteral("标");
        def.m_headerBlocks.append(FormHeaderBlock(first + 1, 1, first + int(found.size()), half, title));
        for (int id : found) {
            static const char* const lower[] = {"本级", "上级", "合计"};
            const int at = FindShownColumn(id, &def) + 1;
            def.m_headerBlocks.append(FormHeaderBlock(at, half + 1, at, h, QString::fromUtf8(lower[(id - 8) % 3])));
        }
    }
}
