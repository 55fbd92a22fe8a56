/*
 * Builds and runs the SQL of a table record from descriptors that mark its key, code, name and
 * level fields. GetFieldList turns them into a layout, with fields numbered longs, doubles, texts,
 * and the statements follow that layout. Codes form a tree through a separator, so a changed code
 * is carried to the rows below it and, through m_holders, to the tables that refer to it. The
 * record is its own query: its keys select, and the row found overwrites it, which is why most
 * work is done on scratch copies. Refusals are left in m_message.
 */
#include "core/CLxData.h"

#include "core/CLxDataArray.h"
#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/FileToolText.h"
#include "core/InputValidation.h"
#include "core/KeyHolder.h"
#include "core/LX_Dbset.h"
#include "core/ModuleHost.h"
#include "core/ResultColumns.h"
#include "core/TableDeclaration.h"
#include "core/NumberFormat.h"
#include "core/TextHelpers.h"
#include "platform/GbkText.h"
#include "platform/fw/FieldLimits.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoRowReader.h"
#include "platform/jet/JetValue.h"
#include "platform/jet/SqlQuote.h"

#include <QStringDecoder>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

const QString kCopyPrefix = QStringLiteral("复件：");

QString Quoted(const QString& text)
{
    return QStringLiteral("“") + text + QStringLiteral("”");
}

// "col='v'" for a key text.
QString TextEquals(const QString& column, const QString& value)
{
    return column + QStringLiteral("='") + SqlEscape(value) + QLatin1Char('\'');
}

QString RightTrimmed(const QString& text)
{
    QString out = text;
    TrimByMode(out, 2);
    return out;
}

} // namespace

// ---- FieldRule ------------------------------------------------------------------

void FieldRule::Set(const QString& labelText, const QString& ruleText, int first, int second, bool empty)
{
    label = labelText;
    rule = ruleText;
    limit1 = first;
    limit2 = second;
    mayBeEmpty = empty;
}

// The byte limit sits in limit2 for one type of rule and in limit1 for the string types; another
// type, or a negative limit, gives 0, which LengthWanted takes as no limit.
int FieldRule::MostBytes() const
{
    const QString type = rule.trimmed();
    if (type.startsWith(u"CLASSNOSTRING")) {
        return std::max(0, limit2);
    }
    if (type.startsWith(u"STRING") || type.startsWith(u"MDBSTRING")) {
        return std::max(0, limit1);
    }
    return 0;
}

QString FieldRule::LengthWanted() const
{
    // The value must have been filled in before, as Validate does. The text stays empty unless the
    // value is too long, so Validate can append it to its message without a test.
    const int most = MostBytes();
    const int length = GbkLength(value);
    return most > 0 && length > most ? fw::ByteLimitText(most, length) + QStringLiteral("。") : QString();
}

// ---- FieldLayout ----------------------------------------------------------------

QString FieldLayout::CodeColumn() const
{
    // The code index counts within the texts, while names holds longs, doubles and texts in one
    // row: with 2 longs, 1 double and code index 0 the column is names[3].
    return codeIndex >= 0 ? names.value(nLong + nDouble + codeIndex) : QString();
}

QString FieldLayout::NameColumn() const
{
    return nameIndex >= 0 ? names.value(nLong + nDouble + nameIndex) : QString();
}

QString FieldLayout::LevelColumn() const
{
    // Longs come first in names, so the level index needs no offset.
    return levelIndex >= 0 ? names.value(levelIndex) : QString();
}

// ---- free functions -------------------------------------------------------------

QString JoinFieldNames(const QStringList& names)
{
    return names.join(QLatin1Char(','));
}

// Gives the code and the codes above it, topmost first: "1-2-3" with '-' becomes "1", "1-2",
// "1-2-3". An empty code gives an empty list and 0.
int SplitCodeAncestors(QStringList& out, const QString& code, QChar separator)
{
    out.clear();
    QString part = code;
    while (!part.isEmpty()) {
        out.prepend(part);
        part = TextBeforeLast(part, separator);
    }
    return int(out.size());
}

QList<KeyHolder> CollectReferenceColumns(ModuleHost* modules, const QString& keyKind)
{
    KeyHolders holders;
    if (modules) {
        modules->GetReferenceColumns(keyKind, holders);
    }
    // A holder without a table or column could not be put into a statement, so it is dropped here
    // and the callers need no test of their own. Without modules the list is empty, which by
    // itself does not mean that nothing refers to the code; HoldersHanded tells the two apart.
    holders.removeIf([](const KeyHolder& h) { return h.table.isEmpty() || h.Column().isEmpty(); });
    return holders;
}

// ---- CLxData: values ------------------------------------------------------------

CLxData::CLxData() = default;

// Values, pointer slots and holders are copied; the message and the refused column are not, so a
// copy does not carry the refusal of another record.
CLxData::CLxData(const CLxData& other)
    : m_longs(other.m_longs)
    , m_doubles(other.m_doubles)
    , m_texts(other.m_texts)
    , m_pointers(other.m_pointers)
    , m_holders(other.m_holders)
{
}

// The holders pointer is copied, not taken away: the record moved from loses its values but still
// knows its modules.
CLxData::CLxData(CLxData&& other) noexcept
    : m_longs(std::move(other.m_longs))
    , m_doubles(std::move(other.m_doubles))
    , m_texts(std::move(other.m_texts))
    , m_pointers(std::move(other.m_pointers))
    , m_holders(other.m_holders)
{
}

// Unlike Assign, which changes the values and pointer slots alone, the operator also takes over
// the other record's holders. Both leave this record's message as it was.
CLxData& CLxData::operator=(const CLxData& other)
{
    Assign(other);
    m_holders = other.m_holders;
    return *this;
}

CLxData& CLxData::operator=(CLxData&& other) noexcept
{
    m_longs = std::move(other.m_longs);
    m_doubles = std::move(other.m_doubles);
    m_texts = std::move(other.m_texts);
    m_pointers = std::move(other.m_pointers);
    m_holders = other.m_holders;
    return *this;
}

CLxData::~CLxData() = default;

std::unique_ptr<CLxData> CLxData::CreateObject() const
{
    // A subclass that does not return its own type would get scratch records
    // without its table.
    Q_ASSERT(typeid(*this) == typeid(CLxData));
    return std::make_unique<CLxData>();
}

// A helper record of the same table with the same holders and no values. The holders matter:
// without them a scratch record with a code column could neither change a code nor find who refers
// to it.
std::unique_ptr<CLxData> CLxData::Scratch() const
{
    std::unique_ptr<CLxData> scratch = CreateObject();
    scratch->m_holders = m_holders;
    return scratch;
}

void CLxData::Assign(const CLxData& other)
{
    if (this == &other) {
        return;
    }
    m_longs = other.m_longs;
    m_doubles = other.m_doubles;
    m_texts = other.m_texts;
    m_pointers = other.m_pointers;
}

// These sizes are what GetFieldList reads as the numbers of fields, so they decide which
// descriptor belongs to a long, a double or a text. Values already there are kept as far as the
// new size allows.
void CLxData::SizeFields(int nLong, int nDouble, int nText)
{
    m_longs.resize(nLong);
    m_doubles.resize(nDouble);
    m_texts.resize(nText);
}

void CLxData::ClearValues()
{
    m_longs.fill(0);
    m_doubles.fill(0.0);
    m_texts.fill(QString());
}

// This and the four functions that follow are hooks that do nothing here. GetFieldList calls
// BindFields and then GetFieldNames, Validate and ChangeCode call GetFieldRules, Validate calls
// ValidateField for a field that passed its type rule, and UpdateSelected calls IsChanged for each
// record it changes.
void CLxData::GetFieldNames(QString&, QStringList&) {}

void CLxData::BindFields() {}

void CLxData::GetFieldRules(QList<FieldRule>&) {}

void CLxData::IsChanged(CDaoDatabase*, CLxData&, const CLxData&) {}

bool CLxData::ValidateField(FieldRule&)
{
    return true;
}

// Levels start at 1 and the empty code, the root above the rows, has 0: "7" is 1 and "1-2-3" is 3.
// The count goes by '-' and does not look at the layout's separator.
int CLxData::LevelOf(const QString& code)
{
    return code.isEmpty() ? 0 : CountFields(code, QLatin1Char('-'));
}

QString CLxData::CodeOf(const FieldLayout& layout) const
{
    return layout.codeIndex >= 0 ? m_texts.value(layout.codeIndex) : QString();
}

void CLxData::SetCode(const FieldLayout& layout, const QString& code)
{
    if (layout.codeIndex >= 0 && layout.codeIndex < m_texts.size()) {
        m_texts[layout.codeIndex] = code;
    }
}

// The code one level up: "1-2-3" gives "1-2", and a top-level code gives the empty code. Of the
// separator the first character is used.
QString CLxData::ParentOf(const FieldLayout& layout, const QString& code)
{
    return layout.separator.isEmpty() ? QString() : TextBeforeLast(code, layout.separator.at(0));
}

// Names a record that has no code column in messages: the key values in layout order, parted by
// blanks.
QString CLxData::KeyText(const FieldLayout& layout) const
{
    QStringList parts;
    for (int f = 0; f < layout.FieldCount(); ++f) {
        if (!layout.keyFlags.value(f)) {
            continue;
        }
        if (f < layout.nLong) {
            parts << QString::number(m_longs.value(f));
        } else if (f < layout.nLong + layout.nDouble) {
            parts << FormatNumberPlain(m_doubles.value(f - layout.nLong));
        } else {
            parts << m_texts.value(f - layout.nLong - layout.nDouble);
        }
    }
    return parts.join(QLatin1Char(' '));
}

void CLxData::Refuse(const QString& text, unsigned icon)
{
    m_message = UserMessage{text, unsigned(fw::MB_OK) | icon};
    // Clearing the column keeps an older refusal from pointing at a field the new message is not
    // about. For the same reason RefuseValue sets its column after calling Refuse, not before.
    m_refusedColumn.clear();
}

void CLxData::RefuseValue(const QString& column, const QString& text)
{
    Refuse(text);
    m_refusedColumn = column;
}

// Tells whether the references to this record can be known at all. A table without a code column
// needs no holders, as GetReferences looks for codes alone.
bool CLxData::HoldersHanded()
{
    FieldLayout layout;
    GetFieldList(layout);
    return m_holders || !layout.HasCode();
}

bool CLxData::RefuseWithoutHolders()
{
    if (HoldersHanded()) {
        return false;
    }
    Refuse(QStringLiteral("内部错误：没有交给这条记录引用其代码的模块，不能删除或修改代码！"), fw::MB_ICONERROR);
    return true;
}

// For operations that run several scratch records: the first problem met is the one shown, and
// later ones do not replace it.
void CLxData::KeepFirstMessage(const UserMessage& scratch)
{
    if (m_message.IsEmpty()) {
        m_message = scratch;
    }
}

// ---- CLxData: layout and statements ----------------------------------------------

void CLxData::GetFieldList(FieldLayout& layout)
{
    // Must come before the sizes are read: the counts below are those of the value lists as
    // BindFields leaves them.
    BindFields();
    layout = FieldLayout();
    layout.nLong = int(m_longs.size());
    layout.nDouble = int(m_doubles.size());
    layout.nText = int(m_texts.size());
    const int n = layout.FieldCount();
    layout.names = QStringList(n, QString());
    layout.keyFlags = QList<int>(n, 0);
    QStringList descriptors;
    GetFieldNames(layout.table, descriptors);
    for (int f = 0; f < n; ++f) {
        // A field without a descriptor gets an empty one, so the names list always has as many
        // entries as there are fields.
        QString d = descriptors.value(f).trimmed();
        const bool isLong = f < layout.nLong;
        const bool isText = f >= layout.nLong + layout.nDouble;
        const int textIndex = f - layout.nLong - layout.nDouble;
        // A leading '#' makes a key field. "#ID" is a plain key; "#-#CODE" on the first such text
        // makes it the code column, with "-" between the two marks as separator and "CODE" as
        // name.
        if (d.startsWith(QLatin1Char('#'))) {
            layout.keyFlags[f] = 1;
            d.remove(0, 1);
            const qsizetype second = d.indexOf(QLatin1Char('#'));
            if (second >= 0) {
                if (!isText) {
                    d.remove(0, second + 1);
                } else if (layout.codeIndex < 0) {
                    layout.codeIndex = textIndex;
                    layout.separator = d.left(second);
                    d.remove(0, second + 1);
                }
            }
        } else if (d.startsWith(QLatin1Char('?'))) {
            // The first text marked '?' gives the name shown in lists. On a long or a double the
            // mark is taken off and has no effect.
            if (!isText) {
                d.remove(0, 1);
            } else if (layout.nameIndex < 0) {
                layout.nameIndex = textIndex;
                d.remove(0, 1);
            }
        } else if (d.startsWith(QLatin1Char('|'))) {
            // The first long marked '|' holds the level of the code. InsertRow and Update compute
            // it from the code, so a value set by a caller does not last.
            if (!isLong) {
                d.remove(0, 1);
            } else if (layout.levelIndex < 0) {
                layout.levelIndex = f;
                d.remove(0, 1);
            }
        }
        layout.names[f] = d;
    }
}

// Copies the fields whose key flag equals the given value: 0 takes the contents and leaves the
// keys, as pasting needs it. A field the source lacks arrives as 0 or an empty text.
void CLxData::CopyFieldsOfRole(const CLxData& source, const QList<int>& keyFlags, int flagValue)
{
    const int nLong = int(m_longs.size());
    const int nDouble = int(m_doubles.size());
    for (int f = 0; f < keyFlags.size(); ++f) {
        if (keyFlags[f] != flagValue) {
            continue;
        }
        if (f < nLong) {
            m_longs[f] = source.m_longs.value(f);
        } else if (f < nLong + nDouble) {
            m_doubles[f - nLong] = source.m_doubles.value(f - nLong);
        } else if (f - nLong - nDouble < m_texts.size()) {
            m_texts[f - nLong - nDouble] = source.m_texts.value(f - nLong - nDouble);
        }
    }
}

// The order is longs, doubles, texts, the same as in the layout's names; InsertRow puts the two
// lists side by side, so they must not drift apart.
QString CLxData::FormatValueList() const
{
    QStringList values;
    for (int v : m_longs) {
        values << FormatString("%d", v);
    }
    for (double v : m_doubles) {
        values << FormatString("%lf", v);
    }
    for (const QString& v : m_texts) {
        values << SqlQuote(v);
    }
    return values.join(QLatin1Char(','));
}

// The condition by the record's own key values. Key fields other than the code must be equal in
// every mode; the mode decides how the code is met: the code itself, the code with all below it
// for kSubtree, or the direct children for kChildren.
QString CLxData::BuildWhere(const FieldLayout& layout, int mode) const
{
    QStringList conditions;
    for (int f = 0; f < layout.FieldCount(); ++f) {
        if (!layout.keyFlags.value(f)) {
            continue;
        }
        const QString& column = layout.names[f];
        if (f < layout.nLong) {
            conditions << FormatString("%s=%d", column, m_longs.value(f));
            continue;
        }
        if (f < layout.nLong + layout.nDouble) {
            conditions << FormatString("%s=%lf", column, m_doubles.value(f - layout.nLong));
            continue;
        }
        const int t = f - layout.nLong - layout.nDouble;
        const QString value = m_texts.value(t);
        if (t != layout.codeIndex || (mode != kSubtree && mode != kChildren)) {
            conditions << TextEquals(column, value);
        } else if (mode == kSubtree) {
            // The empty code stands for the root, so its subtree is every row that the other key
            // fields let through, and no condition on the code is added.
            if (!value.isEmpty()) {
                conditions << Condition::CodeOrBelow(column, value, layout.separator).Sql();
            }
        } else if (value.isEmpty()) {
            // Level 1; a table without a level column takes the codes without a separator.
            if (layout.levelIndex >= 0) {
                conditions << FormatString("%s=1", layout.LevelColumn());
            } else {
                conditions << (!Condition::Contains(column, layout.separator)).Sql();
            }
        } else {
            const QString below = Condition::CodesBelow(column, value, layout.separator).Sql();
            // The stored level picks the direct children: for the code "1-2" these are the codes
            // below it whose level is 3.
            if (layout.levelIndex >= 0) {
                conditions << below + QStringLiteral(" And  ") +
                                  FormatString("%s=%d", layout.LevelColumn(), LevelOf(value) + 1);
            } else {
                // Below it, but not two levels below.
                const QString deeper =
                    LikeLiteral(value + layout.separator) + QLatin1Char('*') + LikeLiteral(layout.separator) + QLatin1Char('*');
                // Without a level column the depth is read from the text: below "1-2" the pattern
                // for "1-2-*-*" is excluded, so "1-2-7" stays and "1-2-7-1" does not.
                conditions << below + QStringLiteral(" And ") + (!Condition::MatchesPattern(column, deeper)).Sql();
            }
        }
    }
    // With no condition at all the text is empty and the statement covers the whole table. This
    // happens for a record without key fields and for the subtree of the empty code when the code
    // is the one key, and DeleteRows uses this condition too.
    if (conditions.isEmpty()) {
        return {};
    }
    return QStringLiteral("Where ") + conditions.join(QStringLiteral(" And "));
}

QString CLxData::BuildOrderBy(const FieldLayout& layout, int mode) const
{
    // A select of the record itself needs no order, and without a code column there is nothing to
    // order by.
    if (mode == kSelf || !layout.HasCode()) {
        return {};
    }
    const QString column = layout.CodeColumn();
    // Plain text order puts a parent before the codes that continue its own, which suits a
    // subtree. Children are ordered by number instead, as text would put "1-10" before "1-2".
    if (mode != kChildren || layout.separator.isEmpty()) {
        return QStringLiteral("Order By ") + column;
    }
    const QString code = CodeOf(layout);
    // Mid counts from 1, so the child's own segment starts after the code, the separator and one
    // more: for "1-2" and "-" that is 3 + 1 + 1 = 5, the "7" of "1-2-7".
    const int start = code.isEmpty() ? 1 : int(code.size() + layout.separator.size()) + 1;
    const QString m = FormatString("Mid(%s,%d)", column, start);
    const QString i = QStringLiteral("Instr(1,") + m + QStringLiteral(",'") + SqlEscape(layout.separator) +
                      QStringLiteral("',0)");
    // The position of the next separator, or 1000 when there is none; less one it is the length of
    // the segment, which Val then turns into a number.
    const QString e = QStringLiteral("iif(") + i + QStringLiteral(">0,") + i + QStringLiteral(",1000)");
    return QStringLiteral("Order By Val(Rtrim(Mid(") + m + QStringLiteral(",1,") + e + QStringLiteral("-1)))");
}

QString CLxData::BuildSetClause(const CLxData& old, const FieldLayout& layout, const QList<int>& flags) const
{
    QStringList assignments;
    const QString newCode = CodeOf(layout);
    const QString oldCode = old.CodeOf(layout);
    for (int f = 0; f < layout.FieldCount(); ++f) {
        const QString& column = layout.names[f];
        // The level is written even when its flag is not set, and as a shift, because the
        // statement may cover rows of several levels. Moving "1-2" to "5" adds 1 - 2 = -1 to each
        // row; the brackets keep the minus sign apart from the plus.
        if (f == layout.levelIndex && layout.HasCode()) {
            assignments << FormatString("%s=%s+(%d)", column, column, LevelOf(newCode) - LevelOf(oldCode));
            continue;
        }
        if (!flags.value(f)) {
            continue;
        }
        if (f < layout.nLong) {
            assignments << FormatString("%s=%d", column, m_longs.value(f));
        } else if (f < layout.nLong + layout.nDouble) {
            assignments << FormatString("%s=%lf", column, m_doubles.value(f - layout.nLong));
        } else if (f - layout.nLong - layout.nDouble != layout.codeIndex) {
            assignments << TextEquals(column, m_texts.value(f - layout.nLong - layout.nDouble));
        } else if (!newCode.isEmpty()) {
            // The new code replaces the old one at the head and the tail stays: from "1-2" to "5",
            // the row "1-2-7" becomes '5' + Mid(code,4), which is "5-7". An empty new code leaves
            // the column out.
            assignments << column + QStringLiteral("='") + SqlEscape(newCode) + QStringLiteral("'+") +
                               FormatString("Mid(%s,%d)", column, int(oldCode.size()) + 1);
        }
    }
    if (assignments.isEmpty()) {
        return {};
    }
    return QStringLiteral("Set ") + assignments.join(QLatin1Char(','));
}

// Binds the columns in layout order within each type, so that LoadRow can take the three value
// lists over whole.
void CLxData::BindRecordset(LX_Dbset& set, const FieldLayout& layout)
{
    for (int i = 0; i < layout.nLong; ++i) {
        set.m_longNames[i] = layout.names[i];
    }
    for (int i = 0; i < layout.nDouble; ++i) {
        set.m_doubleNames[i] = layout.names[layout.nLong + i];
    }
    for (int i = 0; i < layout.nText; ++i) {
        set.m_textNames[i] = layout.names[layout.nLong + layout.nDouble + i];
    }
}

// ---- CLxData: where-used ----------------------------------------------------------

QString CLxData::GetReferenceKind(const FieldLayout& layout) const
{
    return layout.table;
}

void CLxData::GetReferences(QList<ReferenceRows>& entries)
{
    FieldLayout layout;
    GetFieldList(layout);
    const QString code = CodeOf(layout);
    // An empty code would mean the root and match every reference, so it yields no entries.
    if (!layout.HasCode() || code.isEmpty()) {
        return;
    }
    for (const KeyHolder& h : CollectReferenceColumns(m_holders, GetReferenceKind(layout))) {
        // A reference to a code below this one counts as well, because deleting or moving the
        // record takes the rows below it along.
        entries.append({h.table, h.Rows(Condition::CodeOrBelow(h.Column(), code, layout.separator)), h.name});
    }
}

// Rewrites the references in other tables from the old record's code to this one's, keeping the
// tail as BuildSetClause does: with "1-2" changed to "5", a reference to "1-2-7" becomes "5-7".
// Nothing is done when either code is empty or both are equal.
void CLxData::GetCodeUpdates(CDaoDatabase* db, const CLxData& old)
{
    FieldLayout layout;
    GetFieldList(layout);
    const QString newCode = CodeOf(layout);
    const QString oldCode = old.CodeOf(layout);
    if (!layout.HasCode() || newCode.isEmpty() || oldCode.isEmpty() || newCode == oldCode) {
        return;
    }
    for (const KeyHolder& h : CollectReferenceColumns(m_holders, GetReferenceKind(layout))) {
        const QString column = h.Column();
        db->Execute(QStringLiteral("Update ") + h.table + QStringLiteral(" Set ") + column + QStringLiteral("='") +
                        SqlEscape(newCode) + QStringLiteral("'+") +
                        FormatString("Mid(%s,%d)", column, int(oldCode.size()) + 1) + QStringLiteral(" Where ") +
                        h.Rows(Condition::CodeOrBelow(column, oldCode, layout.separator)).Sql(),
                    dbFailOnError);
    }
}

bool CLxData::IsReferencedAnywhere(CDaoDatabase* db)
{
    return IsReferenced(db, {});
}

bool CLxData::IsReferenced(CDaoDatabase* db, const QStringList& excludedTables)
{
    if (!HoldersHanded()) {
        return true;   // nothing can tell it is free
    }
    QList<ReferenceRows> entries;
    GetReferences(entries);
    for (const ReferenceRows& entry : entries) {
        // The entry's table name is trimmed and compared without regard to case; the names in the
        // excluded list are taken as they stand, so they must come without blanks around them.
        if (excludedTables.contains(entry.table.trimmed(), Qt::CaseInsensitive)) {
            continue;
        }
        // Written out: the engine serves a code pattern from the column's
        // index, and stops at the first row that holds the code.
        if (SelectLong(db, QStringLiteral("Select Top 1 1 From ") + entry.table + QLatin1Char(' ') +
                               entry.where.Where()) > 0) {
            return true;
        }
    }
    return false;
}

// Two records are the same when their key fields agree; other fields are not looked at. Doubles
// may differ by less than 1e-7, since a value read back from the table need not be equal to the
// last bit.
bool CLxData::Compare(const CLxData& other)
{
    FieldLayout layout;
    GetFieldList(layout);
    for (int f = 0; f < layout.FieldCount(); ++f) {
        if (!layout.keyFlags[f]) {
            continue;
        }
        if (f < layout.nLong) {
            if (m_longs.value(f) != other.m_longs.value(f)) {
                return false;
            }
        } else if (f < layout.nLong + layout.nDouble) {
            if (std::fabs(m_doubles.value(f - layout.nLong) - other.m_doubles.value(f - layout.nLong)) >= 1e-7) {
                return false;
            }
        } else {
            const int t = f - layout.nLong - layout.nDouble;
            if (m_texts.value(t) != other.m_texts.value(t)) {
                return false;
            }
        }
    }
    return true;
}

// ---- CLxData: selects --------------------------------------------------------------

namespace {

// The pointer slots are not part of a row and stay those of the record that is loaded.
void LoadRow(CLxData& record, const LX_Dbset& set)
{
    record.m_longs = set.m_longs;
    record.m_doubles = set.m_doubles;
    record.m_texts = set.m_texts;
}

} // namespace

// The record's keys form the condition, and the first row found replaces its values; with no row
// they stay as they were. Returns the number of matching rows. A refused statement also returns 0
// but leaves a message, so a caller who must tell the two apart has to look at it.
int CLxData::SelectFirst(CDaoDatabase* db, int mode, bool withOrder)
{
    ClearMessage();
    FieldLayout layout;
    GetFieldList(layout);
    LX_Dbset set(layout.nLong, layout.nDouble, layout.nText, db);
    BindRecordset(set, layout);
    QString sql = QStringLiteral("Select ") + JoinFieldNames(layout.names) + QStringLiteral(" From ") + layout.table +
                  QLatin1Char(' ') + BuildWhere(layout, mode) + QLatin1Char(' ');
    if (withOrder) {
        sql += BuildOrderBy(layout, mode);
    }
    try {
        set.Open(dbOpenDynaset, sql);
    } catch (const CDaoException&) {
        Refuse(QStringLiteral("错误1：\n") + sql, fw::MB_ICONERROR);
        return 0;
    }
    if (set.IsEOF()) {
        return 0;
    }
    LoadRow(*this, set);
    // A dynaset counts the rows visited so far, so it has to go to the end before the count is
    // complete. The first row is loaded before that, while it is still the current one.
    set.MoveLast();
    const int count = set.GetRecordCount();
    set.Close();
    return count;
}

int CLxData::SelectAll(CDaoDatabase* db, CLxDataArray& array, int mode)
{
    return SelectAll(db, array, mode, Condition());
}

QString CLxData::SelectSql(const FieldLayout& layout, int mode, const Condition& where, const SortOrder& order) const
{
    // A condition given by the caller replaces the one made from the record's keys; the two are
    // not combined.
    const QString select = QStringLiteral("Select ") + JoinFieldNames(layout.names) + QStringLiteral(" From ") +
                           layout.table + QLatin1Char(' ') + (where.IsEmpty() ? BuildWhere(layout, mode) : where.Where());
    if (order.IsEmpty()) {
        return select + QLatin1Char(' ') + BuildOrderBy(layout, mode);
    }
    // The record's fields are the columns it declares: an order over any
    // other name is refused as a declared table refuses it.
    QList<ColumnDeclaration> columns;
    for (const QString& name : layout.names) {
        columns.append({name});
    }
    return select + TableDeclaration(layout.table, columns).OrderBySql(order);
}

// The row handed to the callback is this record itself, overwritten for the next row: a callback
// that wants to keep a row must copy it. Unlike SelectAll, a statement that cannot be opened is
// not turned into a message here; the exception goes on to the caller.
void CLxData::ForEachRow(CDaoDatabase* db, int mode, const std::function<void(const CLxData&)>& row)
{
    ClearMessage();
    FieldLayout layout;
    GetFieldList(layout);
    LX_Dbset set(layout.nLong, layout.nDouble, layout.nText, db);
    BindRecordset(set, layout);
    set.Open(dbOpenDynaset, SelectSql(layout, mode, Condition(), SortOrder()));
    for (; !set.IsEOF(); set.MoveNext()) {
        LoadRow(*this, set);
        row(*this);
    }
}

int CLxData::SelectAll(CDaoDatabase* db, CLxDataArray& array, int mode, const Condition& where, const SortOrder& order)
{
    ClearMessage();
    FieldLayout layout;
    GetFieldList(layout);
    LX_Dbset set(layout.nLong, layout.nDouble, layout.nText, db);
    BindRecordset(set, layout);
    // Built before the first row is loaded, because LoadRow overwrites the key values the
    // condition is made from.
    const QString sql = SelectSql(layout, mode, where, order);
    try {
        set.Open(dbOpenDynaset, sql);
    } catch (const CDaoException&) {
        Refuse(QStringLiteral("错误2：\n") + sql, fw::MB_ICONERROR);
        return 0;
    }
    int added = 0;
    while (!set.IsEOF()) {
        LoadRow(*this, set);
        array.Add(*this);
        ++added;
        try {
            set.MoveNext();
        } catch (const CDaoException&) {
            // The rows read so far stay in the array and are counted; the message is the sign that
            // the list is not complete.
            Refuse(QStringLiteral("移动记录指针出错！"));
            break;
        }
    }
    return added;
}

int CLxData::MaxCodeLength(CDaoDatabase* db)
{
    FieldLayout layout;
    GetFieldList(layout);
    if (!layout.HasCode()) {
        return 0;
    }
    const int n = SelectLong(db, FormatString("Select Max(Len(RTrim(%s))) From %s ", layout.CodeColumn(), layout.table) +
                                     BuildWhere(layout, kSubtree));
    // Max over no rows is NULL, which arrives as the pseudo-null number; it must not be taken for
    // a length.
    return n == AFX_RFX_LONG_PSEUDO_NULL ? 0 : n;
}

// ---- CLxData: insert, delete, change ----------------------------------------------

int CLxData::InsertRow(int options, CDaoDatabase* db)
{
    FieldLayout layout;
    GetFieldList(layout);
    // The level follows from the code alone and is set anew before the row is written.
    if (layout.levelIndex >= 0 && layout.HasCode()) {
        m_longs[layout.levelIndex] = LevelOf(CodeOf(layout));
    }
    db->Execute(QStringLiteral("Insert Into ") + layout.table + QLatin1Char('(') + JoinFieldNames(layout.names) +
                    QStringLiteral(") Values (") + FormatValueList() + QLatin1Char(')'),
                options);
    // Reading the key back tells how the insert went: 0 means no row got in, 1 is success, and 2
    // or more means the key was there already. The record then holds the values as the table
    // stores them.
    return SelectFirst(db, kSelf, true);
}

bool CLxData::Insert(CDaoDatabase* db)
{
    // A value that breaks a rule is refused before a transaction is begun.
    if (!Validate()) {
        return false;
    }
    FieldLayout layout;
    GetFieldList(layout);
    return RunInTransactionIf(db, [&] { return InsertInTransaction(db, layout); });
}

bool CLxData::InsertInTransaction(CDaoDatabase* db, const FieldLayout& layout)
{
    const int n = InsertRow(dbDenyWrite, db);
    if (n != 1) {
        if (n >= 2) {
            RefuseValue(layout.CodeColumn(), QStringLiteral("产生重码，不能插入！"));
        } else {
            Refuse(QStringLiteral("插入失败，可能是某些字段不合要求！"));
        }
        return false;
    }
    const QString parent = ParentOf(layout, CodeOf(layout));
    if (!parent.isEmpty()) {
        // The first child of a parent takes over what referred to the parent.
        std::unique_ptr<CLxData> scratch = Scratch();
        scratch->Assign(*this);
        scratch->SetCode(layout, parent);
        // One child after the insert means the new row is the first. If "1-2" was in use and
        // "1-2-1" is its first child, what referred to "1-2" is moved to "1-2-1".
        if (scratch->SelectFirst(db, kChildren, false) == 1) {
            if (RefuseWithoutHolders()) {
                return false;
            }
            // The select of the children has overwritten the scratch record with the child, so the
            // parent's code is set again. It stays set when the table has no row for the parent,
            // and GetCodeUpdates takes it as the old code.
            scratch->SetCode(layout, parent);
            scratch->SelectFirst(db, kSelf, false);
            GetCodeUpdates(db, *scratch);
        }
    }
    return true;
}

void CLxData::DeleteRows(int options, int mode, CDaoDatabase* db)
{
    FieldLayout layout;
    GetFieldList(layout);
    db->Execute(QStringLiteral("Delete From ") + layout.table + QLatin1Char(' ') + BuildWhere(layout, mode), options);
}

QString CLxData::InUseMessage(CDaoDatabase* db, const FieldLayout& layout)
{
    QString shown = layout.HasCode() ? CodeOf(layout) : KeyText(layout);
    // The record as the lists show it: its code and its name.
    if (layout.HasCode() && layout.nameIndex >= 0) {
        QString name = m_texts.value(layout.nameIndex).trimmed();
        if (name.isEmpty()) {
            // The caller may have filled in the keys alone; the name is then read from the table.
            // A copy does the reading, so this record keeps its values and its message.
            std::unique_ptr<CLxData> stored = CreateObject();
            stored->Assign(*this);
            if (stored->SelectFirst(db, kSelf, false) > 0) {
                name = stored->m_texts.value(layout.nameIndex).trimmed();
            }
        }
        if (!name.isEmpty()) {
            shown += QLatin1Char(' ') + name;
        }
    }
    QList<ReferenceRows> entries;
    GetReferences(entries);
    QList<HoldingRows> held;
    for (const ReferenceRows& entry : entries) {
        held.append({entry.table, entry.where, entry.name});
    }
    const QString holders = NameHolders(db, held);
    return Quoted(shown) + QStringLiteral("已被引用，不能删除！") +
           (holders.isEmpty() ? QString() : QStringLiteral("\n引用它的有：") + holders + QStringLiteral("。"));
}

// Returns 1 when nothing refers to the record, 2 when it is in use but can be folded into its
// parent as the only child, and 0 when it must stay. The message is set in the case of 2 as well,
// and Delete falls back on it when the parent row is missing.
int CLxData::CanDelete(CDaoDatabase* db, QString& message)
{
    if (!IsReferencedAnywhere(db)) {
        return 1;
    }
    FieldLayout layout;
    GetFieldList(layout);
    message = InUseMessage(db, layout);
    if (!layout.HasCode()) {
        return 0;
    }
    const QString code = CodeOf(layout);
    const QString parent = ParentOf(layout, code);
    std::unique_ptr<CLxData> scratch = Scratch();
    scratch->Assign(*this);
    scratch->SetCode(layout, parent);
    // The children of the parent include the record itself, so 1 means it has no siblings and 0
    // that its own row is gone.
    const int siblings = scratch->SelectFirst(db, kChildren, false);
    if (siblings == 0) {
        message = Quoted(code) + QStringLiteral("已不存在！");
        return 0;
    }
    if (siblings >= 2) {
        return 0;
    }
    // An only child is folded into its parent; a level-1 record alone on its
    // level would need the empty code, so it stays.
    return parent.isEmpty() ? 0 : 2;
}

bool CLxData::Delete(CDaoDatabase* db)
{
    ClearMessage();
    FieldLayout layout;
    GetFieldList(layout);
    const QString code = CodeOf(layout);
    if (layout.HasCode() && code.isEmpty()) {
        // The empty code is the root above every row, never a row of its own.
        Refuse(Quoted(code) + QStringLiteral("已不存在！"));
        return false;
    }
    // Checked before CanDelete: without holders a reference counts as present, and the user would
    // be told that the record is in use when in truth nobody can tell.
    if (RefuseWithoutHolders()) {
        return false;
    }
    QString message;
    const int verdict = CanDelete(db, message);
    if (verdict == 0) {
        Refuse(message);
        return false;
    }
    if (verdict == 1) {
        return RunInTransactionIf(db, [&] {
            // Takes the record and all rows below it; GetReferences has covered the codes of the
            // whole subtree, so none of them is referred to.
            DeleteRows(dbDenyWrite, kSubtree, db);
            return true;
        });
    }
    // Folding the only child into its parent: the parent row goes, the child
    // takes the parent's code and name, and what referred to the child now
    // refers to the parent code.
    return RunInTransactionIf(db, [&] {
        // The record is read whole first, as its contents have to survive in the folded row and
        // the caller may have set no more than the key.
        if (SelectFirst(db, kSelf) == 0) {
            Refuse(Quoted(code) + QStringLiteral("已不存在！"));
            return false;
        }
        std::unique_ptr<CLxData> child = Scratch();
        child->Assign(*this);
        std::unique_ptr<CLxData> parentRecord = Scratch();
        parentRecord->Assign(*this);
        parentRecord->SetCode(layout, ParentOf(layout, code));
        if (parentRecord->SelectFirst(db, kSelf) == 0) {
            Refuse(message);
            return false;
        }
        // The parent row has to go before ChangeCode runs, which refuses a target code that
        // exists.
        parentRecord->DeleteRows(dbDenyWrite, kSelf, db);
        std::unique_ptr<CLxData> folded = Scratch();
        folded->Assign(*child);
        // With parent "1-2" and child "1-2-1", the folded record has the child's contents under
        // the code and name of "1-2". ChangeCode then turns a row "1-2-1-5" into "1-2-5" and
        // points references to "1-2-1" at "1-2".
        folded->SetCode(layout, parentRecord->CodeOf(layout));
        if (layout.nameIndex >= 0) {
            folded->m_texts[layout.nameIndex] = parentRecord->m_texts.value(layout.nameIndex);
        }
        if (!folded->ChangeCode(db, *child)) {
            // The folded record is a scratch record, so its reason for refusing has to be brought
            // over to this one.
            m_message = folded->Message();
            return false;
        }
        Assign(*folded);
        return true;
    });
}

void CLxData::Update(CDaoDatabase* db, const CLxData& old, int mode)
{
    FieldLayout layout;
    GetFieldList(layout);
    if (layout.levelIndex >= 0 && layout.HasCode()) {
        m_longs[layout.levelIndex] = LevelOf(CodeOf(layout));
    }
    // The key flags are passed, so the statement changes key columns and the level and no
    // contents: rows below the record must keep their own. The old record gives both the condition
    // and the length of the code head that is replaced.
    const QString set = BuildSetClause(old, layout, layout.keyFlags);
    if (set.isEmpty()) {
        return;
    }
    db->Execute(QStringLiteral("Update ") + layout.table + QLatin1Char(' ') + set + QLatin1Char(' ') +
                    old.BuildWhere(layout, mode),
                dbFailOnError);
}

bool CLxData::ChangeCode(CDaoDatabase* db, const CLxData& old)
{
    if (!Validate() || RefuseWithoutHolders()) {
        return false;
    }
    FieldLayout layout;
    GetFieldList(layout);
    QList<FieldRule> rules = MakeRules(layout);
    GetFieldRules(rules);

    const QString oldCode = old.CodeOf(layout);
    const QString newCode = CodeOf(layout);
    std::unique_ptr<CLxData> stored = Scratch();
    // The caller's old record may be stale or hold just the key; from here on the row as stored
    // counts, and a missing row ends the change.
    stored->Assign(old);
    if (stored->SelectFirst(db, kSelf) == 0) {
        Refuse(QStringLiteral("源对象") + Quoted(oldCode) + QStringLiteral("已不存在，不能修改！"));
        return false;
    }
    if (layout.HasCode()) {
        const int limit = rules.value(layout.nLong + layout.nDouble + layout.codeIndex).limit2;
        // The whole subtree must fit, not just this code. With limit 10, a longest stored code of
        // 9 and a change from 3 to 5 characters, 9 + 5 - 3 = 11 is too long. A limit of 0 turns
        // the check off.
        if (limit > 0 && limit < stored->MaxCodeLength(db) + int(newCode.size()) - int(oldCode.size())) {
            RefuseValue(layout.CodeColumn(), QStringLiteral("源对象") + Quoted(oldCode) + QStringLiteral("修改成") +
                                                 Quoted(newCode) + QStringLiteral("后代码超长，不能修改！"));
            return false;
        }
    }
    return RunInTransactionIf(db, [&] { return ChangeCodeInTransaction(db, *stored, layout); });
}

// The order of steps matters: the old row is deleted, the target checked, the rows below moved,
// the new row inserted and the references rewritten last. It serves changes of contents too, since
// the new row is written whole from this record.
bool CLxData::ChangeCodeInTransaction(CDaoDatabase* db, const CLxData& stored, const FieldLayout& layout)
{
    const QString duplicate = QStringLiteral("目标代码") + Quoted(CodeOf(layout)) + QStringLiteral("产生重码，不能修改！");
    std::unique_ptr<CLxData> oldRow = Scratch();
    oldRow->Assign(stored);
    // With the old row gone, an unchanged code does not meet itself in the probe that follows.
    oldRow->DeleteRows(dbDenyWrite, kSelf, db);
    std::unique_ptr<CLxData> probe = Scratch();
    probe->Assign(*this);
    if (probe->SelectFirst(db, kSelf, false) > 0) {
        RefuseValue(layout.CodeColumn(), duplicate);
        return false;
    }
    // Equal keys mean that the contents alone change; the rows below and the references then stay
    // untouched.
    const bool moved = !Compare(*oldRow);
    if (moved) {
        // The descendants move before the new row exists, so that a code moved
        // below itself never rewrites its own new row.
        std::unique_ptr<CLxData> mover = Scratch();
        mover->Assign(*this);
        mover->Update(db, *oldRow, kSubtree);
    }
    // InsertRow and not Insert: the values have been validated, and a parent's references must not
    // pass to this row as they would to a first child.
    const int n = InsertRow(dbDenyWrite, db);
    if (n != 1) {
        if (n == 0) {
            Refuse(QStringLiteral("修改失败，可能是某些字段不合要求！"));
        } else {
            RefuseValue(layout.CodeColumn(), duplicate);
        }
        return false;
    }
    if (moved) {
        GetCodeUpdates(db, *oldRow);
    }
    return true;
}

QList<FieldRule> CLxData::MakeRules(const FieldLayout& layout) const
{
    QList<FieldRule> rules(layout.FieldCount());
    for (int f = 0; f < layout.FieldCount(); ++f) {
        rules[f].field = layout.names[f];
        // The column name stands as label until GetFieldRules gives a better one, so a message
        // always has something to name the field by.
        rules[f].label = layout.names[f];
    }
    return rules;
}

bool CLxData::Validate()
{
    ClearMessage();
    FieldLayout layout;
    GetFieldList(layout);
    QList<FieldRule> rules = MakeRules(layout);
    GetFieldRules(rules);
    // GetFieldRules gets the list to change and may leave it shorter than the layout; fields
    // beyond its end are not checked.
    for (int f = 0; f < layout.FieldCount() && f < rules.size(); ++f) {
        FieldRule& rule = rules[f];
        const bool isText = f >= layout.nLong + layout.nDouble;
        if (f < layout.nLong) {
            // The number is checked as text, and the commas that group its digits are taken out
            // first. Doubles are treated alike, with the rule's two limits given to the
            // formatting.
            rule.value = ReplaceAll(FormatInteger(m_longs[f], 0, 0, 6), QStringLiteral(","), QString());
        } else if (!isText) {
            rule.value = ReplaceAll(FormatNumber(m_doubles[f - layout.nLong], rule.limit1, rule.limit2, 0),
                                    QStringLiteral(","), QString());
        } else {
            rule.value = RightTrimmed(m_texts[f - layout.nLong - layout.nDouble]);
        }
        if (isText && !rule.mayBeEmpty && rule.value.isEmpty()) {
            RefuseValue(rule.field, Quoted(rule.label) + QStringLiteral("不能为空！"));
            return false;
        }
        // ValidateField runs when the type rule has passed, so it can rely on that. The first
        // field that fails ends the check, and its column is kept with the message.
        if (!ValidateByType(rule.value, QString(), 0, rule.rule, rule.limit1, rule.limit2) || !ValidateField(rule)) {
            RefuseValue(rule.field,
                        rule.label + QStringLiteral(" ：") + Quoted(rule.value) + QStringLiteral("不合适！") + rule.LengthWanted());
            return false;
        }
    }
    return true;
}

// ---- CLxData: neighbourhood ---------------------------------------------------------

QString CLxData::NextFreeCode(CDaoDatabase* db)
{
    FieldLayout layout;
    GetFieldList(layout);
    if (!layout.HasCode()) {
        return {};
    }
    const QString code = CodeOf(layout);
    const int start = code.isEmpty() ? 1 : int(code.size() + layout.separator.size()) + 1;
    // The highest child number plus one; gaps are not filled. Below "1-2" with the children
    // "1-2-1" and "1-2-7" the result is "1-2-8", without children "1-2-1", and at the top of an
    // empty table "1".
    const int n = SelectLong(db, FormatString("Select iif(Count(*)>0,Max(val(Mid(Trim(%s),%d))),0) From %s ",
                                              layout.CodeColumn(), start, layout.table) +
                                     BuildWhere(layout, kChildren)) +
                  1;
    return code.isEmpty() ? FormatString("%d", n) : code + layout.separator + FormatString("%d", n);
}

// This record gives the place to paste to, the source the record whose subtree is copied. The
// source rows are all read before anything is written, so copies made in the same table are not
// picked up again.
bool CLxData::PasteSubtree(CDaoDatabase* db, CDaoDatabase* sourceDb, const CLxData& source)
{
    ClearMessage();
    FieldLayout layout;
    GetFieldList(layout);
    std::unique_ptr<CLxData> sourceRecord = Scratch();
    sourceRecord->Assign(source);
    const QString sourceCode = sourceRecord->CodeOf(layout);
    const QString missing = QStringLiteral("源对象") + Quoted(sourceCode) + QStringLiteral("已不存在，不能粘贴！");

    CLxDataArray rows;
    int rootIndex = -1;
    // The subtree of an empty code would be the whole table; such a source is treated as one that
    // no longer exists.
    if (!layout.HasCode() || !sourceCode.isEmpty()) {
        std::unique_ptr<CLxData> reader = Scratch();
        reader->Assign(source);
        reader->SelectAll(sourceDb, rows, kSubtree);
        for (int i = 0; i < rows.GetSize() && rootIndex < 0; ++i) {
            std::unique_ptr<CLxData> row = Scratch();
            row->Assign(rows[i]);
            // The root of the copy is found by its keys, not by its place in the rows.
            if (row->Compare(*sourceRecord)) {
                rootIndex = i;
            }
        }
    }
    if (rootIndex < 0) {
        Refuse(missing);
        return false;
    }
    const CLxData root = rows[rootIndex];

    const QString targetCode = CodeOf(layout);
    std::unique_ptr<CLxData> probe = Scratch();
    probe->Assign(*this);
    const bool occupied = probe->SelectFirst(db, kSelf, false) > 0;
    // Takes the contents of the source and leaves the keys, so the record is now the source's root
    // under the target code.
    CopyFieldsOfRole(root, layout.keyFlags, 0);
    if (occupied) {
        const bool sameFile = db == sourceDb || db->GetName() == sourceDb->GetName();
        // An occupied target is refused unless it is the source itself, in the same database and
        // with the same keys.
        if (!sameFile || !Compare(root)) {
            Refuse(QStringLiteral("目标对象") + Quoted(targetCode) + QStringLiteral("已存在，不能覆盖！"));
            return false;
        }
        // A record pasted onto itself is copied beside it.
        std::unique_ptr<CLxData> parent = Scratch();
        parent->Assign(*this);
        parent->SetCode(layout, ParentOf(layout, targetCode));
        // Pasting "1-2" onto itself next to "1-3" and "1-4" gives the copy the code "1-5".
        SetCode(layout, parent->NextFreeCode(db));
        // The prefix is added once: a copy of a copy keeps the one it has.
        if (layout.nameIndex >= 0 && !m_texts[layout.nameIndex].startsWith(kCopyPrefix)) {
            m_texts[layout.nameIndex] = kCopyPrefix + m_texts[layout.nameIndex];
        }
    }
    return RunInTransactionIf(db, [&] { return PasteInTransaction(db, rows, rootIndex, layout, sourceCode); });
}

bool CLxData::PasteInTransaction(CDaoDatabase* db, const CLxDataArray& rows, int rootIndex, const FieldLayout& layout,
                                 const QString& sourceCode)
{
    if (!Insert(db)) {
        return false;
    }
    // Taken after the insert, which has read the row back: the codes below are built on the code
    // as stored.
    const QString newRoot = CodeOf(layout);
    for (int i = 0; i < rows.GetSize(); ++i) {
        if (i == rootIndex) {
            continue;
        }
        std::unique_ptr<CLxData> row = Scratch();
        row->Assign(*this);
        row->CopyFieldsOfRole(rows[i], layout.keyFlags, 0);
        // The head of the source code is replaced: from the source "1-2" with the new root "1-5",
        // the row "1-2-7" gets "1-5-7". The other key fields come from the pasted root through the
        // Assign above, the contents from the row.
        row->SetCode(layout, newRoot + rows[i].CodeOf(layout).mid(sourceCode.size()));
        if (!row->Insert(db)) {
            m_message = row->Message();
            return false;
        }
    }
    return true;
}

void CLxData::LoadTree(CDaoDatabase* db, CLxDataArray& array)
{
    FieldLayout layout;
    GetFieldList(layout);
    LoadTreeLevel(db, array, layout, false, nullptr);
}

void CLxData::LoadIndentedTree(CDaoDatabase* db, CLxDataArray& array)
{
    FieldLayout layout;
    GetFieldList(layout);
    LoadTreeLevel(db, array, layout, true, nullptr);
}

void CLxData::LoadTreeColumns(CDaoDatabase* db, CLxDataArray& array, const QStringList& columns, bool indent)
{
    FieldLayout layout;
    GetFieldList(layout);
    LoadTreeLevel(db, array, layout, indent, &columns);
}

void CLxData::SelectSubtreeColumns(CDaoDatabase* db, const FieldLayout& layout, const QStringList& columns,
                                   CLxDataArray& rows)
{
    // Each field read as the whole select reads it, through the same bound set.
    QList<int> fields;
    int counts[3] = {};
    for (int f = 0; f < layout.FieldCount(); ++f) {
        // Keys and level are read whether asked for or not, as the code and the level are needed
        // to place a row in the tree.
        const bool wanted = layout.keyFlags.value(f) || f == layout.levelIndex ||
                            columns.contains(layout.names[f], Qt::CaseInsensitive);
        if (wanted) {
            fields.append(f);
            ++counts[f < layout.nLong ? 0 : f < layout.nLong + layout.nDouble ? 1 : 2];
        }
    }
    LX_Dbset set(counts[0], counts[1], counts[2], db);
    QStringList names;
    // The three counters give each field its place among the chosen ones of its type. With 2
    // longs, 1 double and 3 texts, the fields 0, 3 and 5 go to long 0, text 0 and text 1 of the
    // set.
    for (int i = 0, n[3] = {}; i < fields.size(); ++i) {
        const int f = fields[i];
        const QString& name = layout.names[f];
        names.append(name);
        if (f < layout.nLong) {
            set.m_longNames[n[0]++] = name;
        } else if (f < layout.nLong + layout.nDouble) {
            set.m_doubleNames[n[1]++] = name;
        } else {
            set.m_textNames[n[2]++] = name;
        }
    }
    const QString sql = QStringLiteral("Select ") + JoinFieldNames(names) + QStringLiteral(" From ") + layout.table +
                        QLatin1Char(' ') + BuildWhere(layout, kSubtree) + QLatin1Char(' ') +
                        BuildOrderBy(layout, kSubtree);
    try {
        set.Open(dbOpenDynaset, sql);
    } catch (const CDaoException&) {
        Refuse(QStringLiteral("错误2：\n") + sql, fw::MB_ICONERROR);
        return;
    }
    // The set holds its rows whole once open: room for all of them at once.
    // A last row that cannot be read is told where the walk meets it.
    if (!set.IsEOF()) {
        try {
            set.MoveLast();
            rows.Reserve(rows.GetSize() + set.GetRecordCount());
        } catch (const CDaoException&) {
        }
        set.MoveFirst();
    }
    // Every row starts from a record with nothing read, as the record's own
    // pointer slots go with each row of a whole select.
    CLxData blank(*this);
    // Fields that are not read have the layout's full count of places, holding 0 or an empty text,
    // so the rows can be used with the same indexes as rows of a whole select.
    blank.m_longs.fill(0, layout.nLong);
    blank.m_doubles.fill(0.0, layout.nDouble);
    blank.m_texts = QStringList(layout.nText, QString());
    while (!set.IsEOF()) {
        CLxData row(blank);
        // The counters run again in the same order as when the names were bound; a different order
        // would put values into the wrong fields.
        for (int i = 0, n[3] = {}; i < fields.size(); ++i) {
            const int f = fields[i];
            if (f < layout.nLong) {
                row.m_longs[f] = set.m_longs[n[0]++];
            } else if (f < layout.nLong + layout.nDouble) {
                row.m_doubles[f - layout.nLong] = set.m_doubles[n[1]++];
            } else {
                row.m_texts[f - layout.nLong - layout.nDouble] = set.m_texts[n[2]++];
            }
        }
        rows.Add(std::move(row));
        try {
            set.MoveNext();
        } catch (const CDaoException&) {
            Refuse(QStringLiteral("移动记录指针出错！"));
            break;
        }
    }
}

namespace {

// A row of a subtree read, with what placing it in the tree asks of it.
struct TreeRow {
    int index = 0;      // in the rows read
    QString code;
    QString lowered;    // the code for a search without regard to case
    int level = 0;      // the stored level, with a level column
};

} // namespace

namespace {

// The code as lowered for comparing without regard to case; a code of plain
// ASCII without capitals (as charts' codes are) is its own, shared, not made anew.
QString LoweredCode(const QString& code)
{
    for (const QChar c : code) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || (u >= u'A' && u <= u'Z')) {
            return code.toLower();
        }
    }
    return code;
}

// Whether text holds head at from, unit by unit.
bool HoldsAt(QStringView text, qsizetype from, QStringView head)
{
    return text.size() - from >= head.size() && std::equal(head.begin(), head.end(), text.begin() + from);
}

// Rows read in code order are as a rule already in the listing's order: each
// row a child of the last row above it still open, children by ascending
// number. Checked in one pass, that order is taken as read (each row's index
// with its parent's level); false, order untouched, when any row does not fit
// (a row without its parent, codes equal but for case, numbers out of order),
// and the sort decides.
template <typename Number>
bool ReadOrderIsTreeOrder(const FieldLayout& layout, const QString& root, const QStringList& codes,
                          const QList<int>& levels, const Number& number, QList<std::pair<int, int>>& order)
{
    // One record on the path from the root down to the row placed last, with the number of the
    // child placed last below it. The code is pointed to, not copied, so the list of codes must
    // stay unchanged while the path is in use.
    struct Open {
        const QString* code;
        QString lowered;
        int level;
        double lastNumber;
        bool hasChild;
    };
    const QString& sep = layout.separator;
    const QString sepLowered = sep.toLower();
    std::vector<Open> open;
    // The root lies at the bottom and is not popped, so there is always a record to test a row
    // against.
    open.push_back({&root, root.toLower(), CLxData::LevelOf(root), 0.0, false});
    const auto isChild = [&](const Open& parent, const QString& code, const QString& lowered, int i) {
        qsizetype start = 0;
        if (!parent.code->isEmpty()) {
            if (!HoldsAt(lowered, 0, parent.lowered) || !HoldsAt(lowered, parent.lowered.size(), sepLowered)) {
                return false;
            }
            start = parent.lowered.size() + sepLowered.size();
        }
        // Below the parent is not enough: the row must be a direct child, by its stored level or
        // by having no further separator in the rest of its code.
        return layout.levelIndex >= 0 ? levels.value(i) == parent.level + 1
                                      : !QStringView(code).mid(start).contains(sep);
    };
    QList<std::pair<int, int>> out;
    out.reserve(codes.size());
    QString previous;
    for (int i = 0; i < int(codes.size()); ++i) {
        const QString& code = codes[i];
        QString lowered = LoweredCode(code);
        // Codes must rise strictly in lowered form. Equal ones, or codes that differ in case
        // alone, are left to the sort, which can list a row under either of them.
        if (code.isEmpty() || (i > 0 && !(previous < lowered))) {
            return false;
        }
        // Closes the branches the row is not part of. After "1", "1-1" comes "1-2": "1-1" is
        // popped and "1" takes the row; a "2" that follows pops both down to the root.
        while (open.size() > 1 && !isChild(open.back(), code, lowered, i)) {
            open.pop_back();
        }
        // The reference holds until the push at the end of the turn, which may move the vector's
        // contents.
        Open& parent = open.back();
        if (!isChild(parent, code, lowered, i)) {
            return false;
        }
        const double n = number(code, *parent.code);
        // Text order gives "1-1", "1-10", "1-2"; at "1-2" the number 2 is below 10, and the sort
        // has to put the children right.
        if (parent.hasChild && n < parent.lastNumber) {
            return false;
        }
        parent.hasChild = true;
        parent.lastNumber = n;
        out.append({i, parent.level});
        previous = lowered;
        open.push_back({&code, std::move(lowered), CLxData::LevelOf(code), 0.0, false});
    }
    order = std::move(out);
    return true;
}

} // namespace

// Gives the rows in tree order as pairs of the row's index and the level of its parent, which the
// callers use as depth for the indent. The fast check is tried first; if it fails, rows are sorted
// by lowered code and the tree is walked from the root.
QList<std::pair<int, int>> CLxData::TreeListingOrder(const FieldLayout& layout, const QString& root,
                                                     const QStringList& codes, const QList<int>& levels)
{
    // The children of each record are found as the children's statement
    // finds them: a code below the parent's (any case) and, with a level
    // column, the next level, else no further separator; ordered by the
    // number of their own segment, rows of one number in code order.
    const QString& sep = layout.separator;
    const auto number = [&](const QString& code, const QString& parent) {
        QStringView m = QStringView(code);
        if (!parent.isEmpty()) {
            // The number is that of the child's own segment: "1-12-3" seen from "1" leaves "12-3",
            // of which "12" counts. The min keeps a code shorter than the head from reaching past
            // its end.
            m = m.mid(std::min(code.size(), parent.size() + sep.size()));
        }
        const qsizetype at = m.indexOf(sep);
        QStringView segment = at >= 0 ? m.left(at) : m;
        while (segment.endsWith(QLatin1Char(' '))) {
            segment.chop(1);
        }
        // A segment is as a rule a few plain digits: their value is exact in
        // a double, as the reading below would give it.
        if (!segment.isEmpty() && segment.size() <= 15) {
            double value = 0;
            qsizetype k = 0;
            for (; k < segment.size(); ++k) {
                const char16_t c = segment[k].unicode();
                if (c < u'0' || c > u'9') {
                    break;
                }
                value = value * 10 + double(c - u'0');
            }
            if (k == segment.size()) {
                return value;
            }
        }
        // Else read without a copy on the heap where it is ASCII.
        char plain[32];
        if (segment.size() <= qsizetype(sizeof plain)) {
            qsizetype n = 0;
            for (const QChar c : segment) {
                if (c.unicode() >= 0x80) {
                    break;
                }
                plain[n++] = char(c.unicode());
            }
            if (n == segment.size()) {
                return VbaVal(std::string_view(plain, size_t(n)));
            }
        }
        return VbaVal(segment.toUtf8().toStdString());
    };
    if (QList<std::pair<int, int>> order; ReadOrderIsTreeOrder(layout, root, codes, levels, number, order)) {
        return order;
    }
    QList<TreeRow> all;
    all.reserve(codes.size());
    for (int i = 0; i < int(codes.size()); ++i) {
        TreeRow r;
        r.index = i;
        r.code = codes[i];
        r.lowered = r.code.toLower();
        r.level = layout.levelIndex >= 0 ? levels.value(i) : 0;
        all.append(std::move(r));
    }
    // The order by lowered code puts all codes with the same head next to each other, which the
    // search for children relies on. The index decides between equal ones, so the result does not
    // vary.
    std::sort(all.begin(), all.end(), [](const TreeRow& a, const TreeRow& b) {
        return a.lowered != b.lowered ? a.lowered < b.lowered : a.index < b.index;
    });
    const auto children = [&](const QString& parent) {
        // Each child's number read once, not at every comparison of the sort.
        QList<std::pair<double, const TreeRow*>> numbered;
        const QString prefix = parent.isEmpty() ? QString() : (parent + sep).toLower();
        // Jumps to the first code with the parent's head and stops at the first without it, so
        // finding the children does not cost a pass over all rows.
        auto it = parent.isEmpty() ? all.cbegin()
                                   : std::lower_bound(all.cbegin(), all.cend(), prefix,
                                                      [](const TreeRow& r, const QString& p) { return r.lowered < p; });
        const int level = parent.isEmpty() ? 1 : LevelOf(parent) + 1;
        // The range holds the whole subtree of the parent; the test inside keeps the direct
        // children.
        for (; it != all.cend() && (prefix.isEmpty() || it->lowered.startsWith(prefix)); ++it) {
            const bool direct = layout.levelIndex >= 0 ? it->level == level
                                                       : !it->code.mid(prefix.size()).contains(sep);
            if (direct) {
                numbered.append({number(it->code, parent), &*it});
            }
        }
        std::sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first < b.first : a.second->index < b.second->index;
        });
        QList<const TreeRow*> found;
        found.reserve(numbered.size());
        for (const auto& n : numbered) {
            found.append(n.second);
        }
        return found;
    };
    QList<std::pair<int, int>> order;
    order.reserve(codes.size());
    // A parent is listed before its children and each child's branch is finished before the next
    // sibling. A row whose parent has no row is reached by no step and so is left out of the
    // listing.
    const std::function<void(const QString&)> walk = [&](const QString& parent) {
        const int depth = LevelOf(parent);
        for (const TreeRow* r : children(parent)) {
            order.append({r->index, depth});
            walk(r->code);
        }
    };
    walk(root);
    return order;
}

void CLxData::LoadTreeLevel(CDaoDatabase* db, CLxDataArray& array, const FieldLayout& layout, bool indent,
                            const QStringList* columns)
{
    ClearMessage();
    // Without a code or a separator a row's place cannot be read from its code, so the tree is
    // loaded with one select for each record.
    if (!layout.HasCode() || layout.separator.isEmpty()) {
        LoadTreeStepwise(db, array, layout, indent);
        return;
    }
    // The whole subtree in one statement, then placed in the tree.
    CLxDataArray rows;
    if (columns) {
        SelectSubtreeColumns(db, layout, *columns, rows);
    } else {
        std::unique_ptr<CLxData> scratch = Scratch();
        // Reading overwrites the record it runs on; on a copy, this record keeps the code that is
        // the root for TreeListingOrder below.
        scratch->Assign(*this);
        scratch->SelectAll(db, rows, kSubtree);
        m_message = scratch->Message();
    }
    QStringList codes;
    QList<int> levels;
    codes.reserve(rows.GetSize());
    levels.reserve(rows.GetSize());
    for (int i = 0; i < rows.GetSize(); ++i) {
        codes.append(rows[i].CodeOf(layout));
        levels.append(layout.levelIndex >= 0 ? rows[i].m_longs.value(layout.levelIndex) : 0);
    }
    // A row is moved into the listing at its last place (codes differing
    // only in case can list a row twice).
    const QList<std::pair<int, int>> order = TreeListingOrder(layout, CodeOf(layout), codes, levels);
    if (order.isEmpty()) {
        return;
    }
    // Counts how often each row is listed, so that the loop below can copy it while it is still
    // needed and move it the last time.
    QList<int> uses(rows.GetSize(), 0);
    for (const auto& entry : order) {
        ++uses[entry.first];
    }
    // As the level-by-level walk did, the record ends as the last one listed.
    Assign(rows[order.back().first]);
    array.Reserve(array.GetSize() + int(order.size()));
    for (const auto& [index, depth] : order) {
        CLxData row = --uses[index] == 0 ? std::move(rows[index]) : CLxData(rows[index]);
        if (indent && layout.nameIndex >= 0) {
            QString& name = row.m_texts[layout.nameIndex];
            // Two blanks for each level above the row: a child of "1-2" has depth 2 and gets four.
            name.prepend(QString(2 * depth, QLatin1Char(' ')));
        }
        array.Add(std::move(row));
    }
}

namespace {

// A text cell of a walk as a bound text field of a whole select reads it.
QString FetchedTextCell(const CDaoRowReader& rows, int column)
{
    QString text;
    QByteArrayView utf8;
    // Numbers and blobs are turned into text as well, so a column with mixed contents can be read.
    // NULL returns at once as an empty text.
    switch (rows.GetKindAndUtf8(column, utf8)) {
    case CDaoRowReader::Null:
        return text;
    case CDaoRowReader::Integer:
        text = QString::fromLatin1(NumberText(rows.GetInt(column)));
        break;
    case CDaoRowReader::Real:
        text = QString::fromLatin1(NumberText(rows.GetReal(column)));
        break;
    case CDaoRowReader::Blob:
        text = QString::fromUtf8(rows.GetBlob(column));
        break;
    default:
        text = QString::fromUtf8(utf8);
        break;
    }
    LX_Dbset::TrimFetchedText(text);
    return text;
}

// A long cell so: NULL the pseudo-null, numbers rounded to a long,
// numeric texts read; anything else refused as the bound field refuses it.
int FetchedLongCell(const CDaoRowReader& rows, int column)
{
    double number = 0;
    switch (rows.GetKind(column)) {
    case CDaoRowReader::Null:
        return AFX_RFX_LONG_PSEUDO_NULL;
    case CDaoRowReader::Integer: {
        const qint64 x = rows.GetInt(column);
        // Checked as a 64-bit number before the cast, which would otherwise cut it to a different
        // value without notice.
        if (x < INT_MIN || x > INT_MAX) {
            throw CDaoException(3349);
        }
        return int(x);
    }
    case CDaoRowReader::Real:
        number = rows.GetReal(column);
        break;
    case CDaoRowReader::Text: {
        const QByteArrayView text = rows.GetUtf8(column);
        if (!ParseNumericText(std::string_view(text.data(), size_t(text.size())), number)) {
            throw CDaoException(3421);
        }
        break;
    }
    default:
        throw CDaoException(3421);
    }
    // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
    const double x = RoundHalfEven(number);
    // Written as a negated range so that a value that is not a number, for which both comparisons
    // are false, is refused too.
    if (!(x >= -2147483648.0 && x <= 2147483647.0)) {
        throw CDaoException(3349);
    }
    return int(x);
}

} // namespace

// The select has the same four places for every table: level, code, name and flag. A table without
// level and name, listed without a flag, is read as 0, its code, '' and ''.
QString CLxData::LeanListingSql(const FieldLayout& layout, const QString& flagColumn, int mode) const
{
    QStringList columns;
    columns << (layout.levelIndex >= 0 ? layout.LevelColumn() : QStringLiteral("0"));
    columns << layout.CodeColumn();
    columns << (layout.nameIndex >= 0 ? layout.NameColumn() : QStringLiteral("''"));
    columns << (flagColumn.isEmpty() ? QStringLiteral("''") : flagColumn);
    return QStringLiteral("Select ") + JoinFieldNames(columns) + QStringLiteral(" From ") + layout.table +
           QLatin1Char(' ') + BuildWhere(layout, mode) + QLatin1Char(' ') + BuildOrderBy(layout, mode);
}

namespace {

// Deeper stored levels are taken as they come (a damaged row, never listed).
constexpr int kMostIndentedLevel = 64;

// A text name read straight behind the blanks that indent it: as
// FetchedTextCell reads it, with one string made instead of two.
QString IndentedTextCell(QByteArrayView bytes, int blanks)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The space asked for is an upper bound in characters for these bytes; the text is cut to its
    // real end once the bytes are decoded and the trailing blanks dropped.
    QString text(blanks + utf8.requiredSpace(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    std::fill_n(out, blanks, QLatin1Char(' '));
    const QChar* end = utf8.appendToBuffer(out + blanks, bytes);
    // Trailing blanks of the name go; the indent stays.
    const auto blank = [](QChar c) {
        return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
    };
    // Stops at the indent: a name made of blanks alone leaves the indent and nothing more.
    while (end > out + blanks && blank(end[-1])) {
        --end;
    }
    text.truncate(end - out);
    return text;
}

} // namespace

// Returns false when the statement or its first row fails, and then leaves nothing behind. When a
// value of a later row cannot be read, it returns true with the rows before it and a message.
bool CLxData::ReadLeanListing(CDaoDatabase* db, const FieldLayout& layout, const QString& flagColumn, int mode,
                              QList<CodeListEntry>& out, QList<int>* levels, QList<int>* indents)
{
    const QString sql = LeanListingSql(layout, flagColumn, mode);
    // The caller's list may already hold entries; on failure it is cut back to this size. The
    // levels and indents are emptied completely instead, so they have to be handed over empty.
    const qsizetype before = out.size();
    // As a whole select fails: the statement or any row's reading refuses
    // everything, a value of a later row ends the listing there.
    bool first = true;
    // Flags take a few values: rows of one stored text share it.
    QString lastFlag;
    QByteArray lastFlagBytes;
    bool lastFlagText = false;
    try {
        CDaoRowReader rows(db, sql);
        // Each column read by its name; a column the layout lacks stands as
        // a constant in the select and reads as nothing.
        const ResultColumns columns(rows);
        const int levelAt = layout.levelIndex >= 0 ? columns.At(layout.LevelColumn()) : -1;
        const int codeAt = columns.At(layout.CodeColumn());
        const int nameAt = layout.nameIndex >= 0 ? columns.At(layout.NameColumn()) : -1;
        const int flagAt = flagColumn.isEmpty() ? -1 : columns.At(flagColumn);
        while (rows.MoveNext()) {
            int level = 0;
            int indent = 0;
            CodeListEntry entry;
            try {
                level = levelAt >= 0 ? FetchedLongCell(rows, levelAt) : 0;
                entry.code = FetchedTextCell(rows, codeAt);
                // A listed row stands one level below its parent: its indent
                // is known from its stored level.
                const int blanks = indents && level > 1 && level <= kMostIndentedLevel ? 2 * (level - 1) : 0;
                QByteArrayView name;
                if (nameAt < 0) {
                    indent = 0;
                } else if (blanks > 0 && rows.GetKindAndUtf8(nameAt, name) == CDaoRowReader::Text) {
                    entry.name = IndentedTextCell(name, blanks);
                    indent = blanks;
                } else {
                    entry.name = FetchedTextCell(rows, nameAt);
                    indent = 0;
                }
                QByteArrayView flag;
                const bool flagText = flagAt >= 0 && rows.GetKindAndUtf8(flagAt, flag) == CDaoRowReader::Text;
                if (flagAt < 0) {
                    lastFlag.clear();
                } else if (!flagText || !lastFlagText || flag != QByteArrayView(lastFlagBytes)) {
                    lastFlag = FetchedTextCell(rows, flagAt);
                    lastFlagBytes = flagText ? flag.toByteArray() : QByteArray();
                    lastFlagText = flagText;
                }
                entry.flag = lastFlag;
            } catch (const CDaoException&) {
                if (first) {
                    // Thrown on to the outer handler, which treats a first row that cannot be read
                    // like a refused statement.
                    throw;
                }
                Refuse(QStringLiteral("移动记录指针出错！"));
                return true;
            }
            // Entries, levels and indents are added together after the row was read whole, so the
            // lists stay of equal length and an index means the same row in each.
            first = false;
            out.append(std::move(entry));
            if (levels) {
                levels->append(level);
            }
            if (indents) {
                indents->append(indent);
            }
        }
    } catch (const CDaoException&) {
        out.resize(before);
        if (levels) {
            levels->clear();
        }
        if (indents) {
            indents->clear();
        }
        Refuse(QStringLiteral("错误2：\n") + sql, fw::MB_ICONERROR);
        return false;
    }
    return true;
}

// Appends code, name and flag of each row below this record in tree order, without building whole
// records. The message tells of a failure; the rows listed may then be fewer or none.
void CLxData::ListTree(CDaoDatabase* db, QList<CodeListEntry>& out, const QString& flagColumn, bool indent)
{
    ClearMessage();
    FieldLayout layout;
    GetFieldList(layout);
    // Without a code or a separator the whole records are loaded through LoadTreeColumns and the
    // three values taken from them.
    if (!layout.HasCode() || layout.separator.isEmpty()) {
        CLxDataArray rows;
        std::unique_ptr<CLxData> scratch = Scratch();
        scratch->Assign(*this);
        QStringList columns{layout.NameColumn()};
        if (!flagColumn.isEmpty()) {
            columns << flagColumn;
        }
        scratch->LoadTreeColumns(db, rows, columns, indent);
        m_message = scratch->Message();
        // The result is negative when the column is not in the layout or is not a text; the flag
        // is then empty.
        const int flagAt = layout.names.indexOf(flagColumn) - layout.nLong - layout.nDouble;
        out.reserve(out.size() + rows.GetSize());
        for (int i = 0; i < rows.GetSize(); ++i) {
            const CLxData& row = rows[i];
            out.append({row.CodeOf(layout), layout.nameIndex >= 0 ? row.m_texts.value(layout.nameIndex) : QString(),
                        flagAt >= 0 ? row.m_texts.value(flagAt) : QString()});
        }
        return;
    }
    QList<CodeListEntry> rows;
    QList<int> levels;
    QList<int> indents;
    const bool indentNames = indent && layout.nameIndex >= 0;
    // The result need not be tested: after a failure the rows are empty, the order comes out empty
    // too, and the message is already set.
    ReadLeanListing(db, layout, flagColumn, kSubtree, rows, &levels, indentNames ? &indents : nullptr);
    QStringList codes;
    codes.reserve(rows.size());
    for (const CodeListEntry& row : rows) {
        codes.append(row.code);
    }
    const QList<std::pair<int, int>> order = TreeListingOrder(layout, CodeOf(layout), codes, levels);
    // As a rule the rows stand as read, each with the indent it was read
    // with: taken over whole.
    bool asRead = order.size() == rows.size();
    for (qsizetype k = 0; asRead && k < order.size(); ++k) {
        // The indent was guessed from the stored level while reading. It has to match the depth
        // found in the tree, or the names need the second pass below.
        asRead = order[k].first == k && (!indentNames || indents[k] == 2 * order[k].second);
    }
    if (asRead) {
        if (out.isEmpty()) {
            out = std::move(rows);
        } else {
            out.append(std::move(rows));
        }
        return;
    }
    QList<int> uses(rows.size(), 0);
    for (const auto& entry : order) {
        ++uses[entry.first];
    }
    out.reserve(out.size() + order.size());
    for (const auto& [index, depth] : order) {
        CodeListEntry row = --uses[index] == 0 ? std::move(rows[index]) : rows[index];
        // Read with its indent as a rule; else indented here.
        const int read = indentNames ? indents.value(index) : 0;
        if (indentNames && read != 2 * depth) {
            // Drops the blanks written while reading and puts the right number in front. In a
            // table without a level column names are read with none, so a row of depth 2 gets its
            // four blanks here.
            const QStringView name = QStringView(row.name).mid(read);
            QString shown(2 * depth + name.size(), Qt::Uninitialized);
            QChar* out = shown.data();
            std::fill_n(out, 2 * depth, QLatin1Char(' '));
            std::copy_n(name.data(), name.size(), out + 2 * depth);
            row.name = std::move(shown);
        }
        out.append(std::move(row));
    }
}

// Appends the direct children in the order of their numbers and returns how many were added. A
// failed statement adds none and leaves a message.
int CLxData::ListChildren(CDaoDatabase* db, QList<CodeListEntry>& out, const QString& flagColumn)
{
    ClearMessage();
    FieldLayout layout;
    GetFieldList(layout);
    const qsizetype before = out.size();
    ReadLeanListing(db, layout, flagColumn, kChildren, out, nullptr);
    return int(out.size() - before);
}

void CLxData::LoadTreeStepwise(CDaoDatabase* db, CLxDataArray& array, const FieldLayout& layout, bool indent)
{
    std::unique_ptr<CLxData> scratch = Scratch();
    scratch->Assign(*this);
    CLxDataArray children;
    scratch->SelectAll(db, children, kChildren);
    // Taken over when there is one; an empty message from a deeper level does not wipe out an
    // earlier failure.
    if (!scratch->Message().IsEmpty()) {
        m_message = scratch->Message();
    }
    // Taken before the loop, in which this record becomes each child in turn and its code changes.
    const int level = LevelOf(CodeOf(layout));
    for (int i = 0; i < children.GetSize(); ++i) {
        Assign(children[i]);
        if (indent && layout.nameIndex >= 0) {
            // The blanks go into a copy, as this record is the query for the next level and is
            // left as the last one listed, with its name as stored.
            CLxData shown(*this);
            shown.m_texts[layout.nameIndex] = FormatString("%*s", 2 * level, "") + m_texts[layout.nameIndex];
            array.Add(shown);
        } else {
            array.Add(*this);
        }
        LoadTreeStepwise(db, array, layout, indent);
    }
}

// Joins the names from the top down to this record: codes "1", "1-2" and "1-2-3" named A, B and C
// give "A/B/C". Returns the number of rows in the record's subtree, 0 when there is none.
int CLxData::LoadFullName(CDaoDatabase* db, QString& fullName, QStringList& codes, QStringList& names)
{
    ClearMessage();
    fullName.clear();
    codes.clear();
    names.clear();
    FieldLayout layout;
    GetFieldList(layout);
    if (!layout.HasCode() || layout.nameIndex < 0) {
        return 0;
    }
    const QString code = CodeOf(layout);
    SplitCodeAncestors(codes, code, QLatin1Char('-'));
    std::unique_ptr<CLxData> own = Scratch();
    own->Assign(*this);
    const int count = own->SelectFirst(db, kSubtree, true);
    KeepFirstMessage(own->Message());
    if (count == 0) {
        return 0;
    }
    // The subtree is read in code order, so its first row is as a rule the record itself. If that
    // row has another code, its name would be wrong and the one already held is used.
    const QString ownName = own->CodeOf(layout) == code ? own->m_texts[layout.nameIndex] : m_texts[layout.nameIndex];
    if (codes.size() > 1) {
        Condition keys;
        for (int f = 0; f < layout.FieldCount(); ++f) {
            // The other key fields must match, or ancestors with the same codes under another key
            // would be mixed in. The code is left out here because each ancestor has its own.
            if (!layout.keyFlags[f] || f == layout.nLong + layout.nDouble + layout.codeIndex) {
                continue;
            }
            if (f < layout.nLong) {
                keys = keys && Condition::Equals(layout.names[f], m_longs[f]);
            } else if (f < layout.nLong + layout.nDouble) {
                keys = keys && Condition::Equals(layout.names[f], m_doubles[f - layout.nLong]);
            } else {
                keys = keys && Condition::Equals(layout.names[f], m_texts[f - layout.nLong - layout.nDouble]);
            }
        }
        QList<Condition> alternatives;
        // Stops before the last code, which is the record's own and whose name is known already.
        for (qsizetype i = 0; i + 1 < codes.size(); ++i) {
            alternatives << Condition::Equals(layout.CodeColumn(), codes[i]);
        }
        const Condition where = keys && Condition::AnyOf(alternatives);
        CLxDataArray ancestors;
        std::unique_ptr<CLxData> scratch = Scratch();
        scratch->Assign(*this);
        // The condition given replaces the keys, so the mode plays no part. In code order an
        // ancestor comes before those below it. One without a row is skipped, so names can be
        // shorter than codes.
        scratch->SelectAll(db, ancestors, kSelf, where, SortOrder::By(layout.CodeColumn()));
        KeepFirstMessage(scratch->Message());
        for (int i = 0; i < ancestors.GetSize(); ++i) {
            names << ancestors[i].m_texts.value(layout.nameIndex);
            fullName += names.last() + QLatin1Char('/');
        }
    }
    names << ownName;
    fullName += ownName;
    return count;
}

int CLxData::ReloadSelection(CDaoDatabase* db, CLxDataArray& selection)
{
    // Runs from the end so that removing an entry does not shift those still to be visited. Rows
    // that are gone drop out, the others are replaced by what the table holds now.
    for (int i = selection.GetSize() - 1; i >= 0; --i) {
        std::unique_ptr<CLxData> stored = Scratch();
        stored->Assign(selection[i]);
        const int found = stored->SelectFirst(db, kSelf, false);
        KeepFirstMessage(stored->Message());
        if (found == 0) {
            selection.RemoveAt(i);
        } else {
            selection[i] = *stored;
        }
    }
    return selection.GetSize();
}

// Compares the selected rows field by field with the first. The flags record holds 1 where all
// agree and 0 where they differ, each in the field's own type, and common holds the first row's
// values. If no selected row exists any more, both are left as they were.
void CLxData::GetCommonFields(CDaoDatabase* db, CLxData& flags, CLxData& common, CLxDataArray& selection)
{
    ClearMessage();
    if (ReloadSelection(db, selection) == 0) {
        return;
    }
    const CLxData& first = selection[0];
    common.Assign(first);
    flags.Assign(first);
    for (int f = 0; f < first.m_longs.size(); ++f) {
        bool same = true;
        for (int i = 1; i < selection.GetSize() && same; ++i) {
            same = selection[i].m_longs.value(f) == first.m_longs[f];
        }
        flags.m_longs[f] = same ? 1 : 0;
    }
    for (int f = 0; f < first.m_doubles.size(); ++f) {
        bool same = true;
        for (int i = 1; i < selection.GetSize() && same; ++i) {
            // Doubles count as equal when they differ by less than 1e-6.
            same = std::fabs(selection[i].m_doubles.value(f) - first.m_doubles[f]) < 1e-6;
        }
        flags.m_doubles[f] = same ? 1.0 : 0.0;
    }
    for (int f = 0; f < first.m_texts.size(); ++f) {
        bool same = true;
        for (int i = 1; i < selection.GetSize() && same; ++i) {
            same = selection[i].m_texts.value(f) == first.m_texts[f];
        }
        flags.m_texts[f] = same ? QStringLiteral("1") : QStringLiteral("0");
    }
}

// Writes the values whose flag is 1 into each selected record. All changes run in one transaction,
// and the first record refused ends the work with its message. Rows deleted in the meantime have
// been dropped by the reload and are no failure.
bool CLxData::UpdateSelected(CDaoDatabase* db, const CLxData& flags, const CLxData& values, CLxDataArray& selection)
{
    ClearMessage();
    ReloadSelection(db, selection);
    return RunInTransactionIf(db, [&] {
        for (int i = 0; i < selection.GetSize(); ++i) {
            std::unique_ptr<CLxData> stored = Scratch();
            stored->Assign(selection[i]);
            std::unique_ptr<CLxData> offered = Scratch();
            offered->Assign(flags);
            // Each record gets a fresh copy of the flags, so what IsChanged alters for one does
            // not reach the next.
            stored->IsChanged(db, *offered, values);
            KeepFirstMessage(stored->Message());
            std::unique_ptr<CLxData> record = Scratch();
            record->Assign(*stored);
            for (int f = 0; f < record->m_longs.size(); ++f) {
                if (offered->m_longs.value(f) == 1) {
                    record->m_longs[f] = values.m_longs.value(f);
                }
            }
            for (int f = 0; f < record->m_doubles.size(); ++f) {
                if (std::fabs(offered->m_doubles.value(f) - 1.0) < 0.0001) {
                    record->m_doubles[f] = values.m_doubles.value(f);
                }
            }
            for (int f = 0; f < record->m_texts.size(); ++f) {
                if (offered->m_texts.value(f) == QLatin1String("1")) {
                    record->m_texts[f] = values.m_texts.value(f);
                }
            }
            // ChangeCode serves changes of contents as well as of keys: it validates, replaces the
            // row and, when a key differs, moves the rows below and the references.
            if (!record->ChangeCode(db, *stored)) {
                m_message = record->Message();
                return false;
            }
            Assign(*record);
        }
        return true;
    });
}
