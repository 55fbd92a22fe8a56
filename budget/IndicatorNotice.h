#pragma once
// The texts of an indicator notice composed from its header and rows: the
// document number, Chinese dates, the subject levels, the addressee units,
// the body and the copy-to note.
#include "budget/IndicatorRow.h"
#include "core/UserMessage.h"

#include <QList>
#include <QString>

class CDaoDatabase;

// The twelve bracket pairs that may enclose the year of a document number
// (4, "〔" "〕", is the default); any other index gives empty brackets.
QString OpeningBracket(int index);
QString ClosingBracket(int index);

// Who issues a notice: the accounting year of the open year file and the
// issuing unit's name, as the document reads them.
struct NoticeIssuer {
    int year = 0;
    QString unitName;
};

// "财预〔2016〕12号" with the given year (that of the open year file, not the
// document's date), or "财预12" for a style below 0; empty without a word.
QString FormatDocumentNumber(const IndicatorRow& header, int bracketStyle, int year);
// "财预12": the number without the year (any style below 0).
QString FormatDocumentNumber(const IndicatorRow& header);

// Days and months in Chinese numerals: 1 一, 10 十, 15 十五, 20 二十, 23 二十三.
QString ChineseDayNumber(int n);

// -1 when no row has a code in dimension d, -2 when two rows have different
// codes, otherwise the index of the first row with a code.
int CommonCodeIndex(int d, const IndicatorRowArray& rows);

// "抄送：", the issuing unit's name and the issue date of the header.
QString ComposeCopyToText(const IndicatorRow& header, const QString& unitName);

// The levels of a subject with their words and names: "（20类）一般公共服务、
// （01款）人大事务、（02项）行政运行". Empty for an empty code or one of no level.
// Here and below, the codes are cut by the levels given and the error box of
// each item query that fails is appended to told (when given), in order, for
// the caller to show.
QString SubjectLevelsText(const DimLevels& levels, const QString& subject, CDaoDatabase* db,
                          QList<UserMessage>* told = nullptr);

// The first row's unit name, followed by "等单位" when another unit follows.
QString IndicatorUnitsText(const DimLevels& levels, const IndicatorRowArray& rows, CDaoDatabase* db,
                           QList<UserMessage>* told = nullptr);

// The body of the notice: the addressees, the source document, what is
// handed down with its amount in 万元 and subject, one line per unit or
// subject where they differ, the issuing unit when the print settings ask
// for it, and the date in Chinese numerals.
QString ComposeIndicatorNotice(const DimLevels& levels, const IndicatorRow& header, const IndicatorRowArray& rows,
                               const NoticeIssuer& issuer, CDaoDatabase* db, QList<UserMessage>* told = nullptr);
