/*
 * Converts between the stored shape of a column, four integers and one text, and the separate
 * fields of a FormColumnSpec. Set fills the raw members, ParseSpec builds a fresh spec from
 * sFormula and leaves the column unchanged, and FormatSpec rebuilds sFormula and may also change
 * nType. Both conversions must keep the same field order, because position alone tells the fields
 * apart.
 */
#include "forms/FormColumn.h"

#include "core/FileToolText.h"

void FormColumn::Set(int type, int fact, int less, int more, const QString& spec)
{
    nType = type;
    nFact = fact;
    nLess = less;
    nMore = more;
    sFormula = spec;
}

FormColumnSpec FormColumn::ParseSpec() const
{
    FormColumnSpec spec;
    QStringView rest(sFormula);
    QStringView fields[5];
    int position = 0;
    // Splits at the first five slashes at most, so "A/NUMBER/LEFT/11/0/x/y" leaves "x/y" as the
    // formula. With fewer slashes the last piece goes into its field and the formula is empty.
    for (; position < 5 && !rest.isEmpty(); ++position) {
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        if (slash < 0) {
            fields[position] = rest;
            rest = {};
            break;
        }
        fields[position] = rest.left(slash);
        rest = rest.mid(slash + 1);
    }
    if (!fields[0].isEmpty()) {
        spec.caption = fields[0].toString();
    }
    if (!fields[1].isEmpty()) {
        spec.type = fields[1].toString();
    }
    if (!fields[2].isEmpty()) {
        spec.alignment = fields[2].toString();
    }
    // Two characters are sum mode and kind; any other length gives the kind
    // by its last character.
    const QStringView sumKind = fields[3];
    if (sumKind.size() == 2) {
        spec.sumMode = TextToInt(sumKind.left(1), 0);
        spec.kind = TextToInt(sumKind.right(1), 0);
    } else if (!sumKind.isEmpty()) {
        spec.kind = TextToInt(sumKind.right(1), 0);
    }
    if (!fields[4].isEmpty()) {
        spec.scale = TextToInt(fields[4], 0);
    }
    spec.formula = rest.toString();
    if (!spec.IsNumber()) {
        spec.sumMode = FormColumnSpec::NoSum;
    }
    return spec;
}

void FormColumn::FormatSpec(const FormColumnSpec& spec)
{
    FormColumnSpec s = spec;
    // ParseSpec reads an empty type as MDBSTRING, so STRING has to be written out.
    if (s.type.isEmpty()) {
        s.type = QStringLiteral("STRING");
    }
    if (s.alignment.isEmpty()) {
        s.alignment = QStringLiteral("LEFT");
    }
    if (s.kind < FormColumnSpec::Fixed || s.kind > FormColumnSpec::Calculated) {
        s.kind = FormColumnSpec::Fixed;
    }
    if (!s.IsNumber()) {
        s.sumMode = FormColumnSpec::NoSum;
    }
    sFormula = QStringLiteral("%1/%2/%3/%4%5/%6/%7")
                   .arg(s.caption, s.type, s.alignment, QString::number(s.sumMode), QString::number(s.kind),
                        QString::number(s.scale), s.formula);
    // Tests the corrected kind: a 7 has become 0 by now and keeps the id, while kind 1 turns nType
    // 105 into 100.
    if (s.kind != FormColumnSpec::Fixed) {
        nType = nType / 100 * 100;
    }
}

bool FormColumn::operator==(const FormColumn& other) const
{
    return nType == other.nType && nFact == other.nFact && nLess == other.nLess && nMore == other.nMore &&
           sFormula == other.sFormula;
}
