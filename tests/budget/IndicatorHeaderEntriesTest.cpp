// What the indicator document keeps of its header form's entries, decided by
// the document alone: the widths of the texts, the issue date, the document
// number and word, the signer and the operation class.
#include "budget/CYsZbDoc2.h"

#include <gtest/gtest.h>

namespace {

TEST(IndicatorHeaderEntries, EveryTextIsTakenWholeForTheSaveToJudge)
{
    CYsZbDoc2 doc{Configuration(QStringLiteral("gkd")), ItemLedger()};
    doc.header.TXT = QStringLiteral("原正文");
    doc.header.TP = QStringLiteral("原标题");
    doc.header.NT = QStringLiteral("原抄送");
    doc.numberText = QStringLiteral("7");
    CYsZbDoc::HeaderEntries typed;
    typed.number = QStringLiteral("00012");
    // Number and summary are filled in and the other entries stay unset. An unset entry leaves the
    // document's text as it was, which the values put in above make visible.
    typed.summary = QString(100, QChar(u'预'));
    doc.TakeHeaderEntries(typed);
    EXPECT_EQ(doc.header.DH, QStringLiteral("00012"));
    // Kept whole: the save refuses what the column cannot hold.
    EXPECT_EQ(doc.header.Mry, QString(100, QChar(u'预')));
    EXPECT_EQ(doc.header.TXT, QStringLiteral("原正文"));
    EXPECT_EQ(doc.header.TP, QStringLiteral("原标题"));
    EXPECT_EQ(doc.header.NT, QStringLiteral("原抄送"));
    EXPECT_EQ(doc.numberText, QStringLiteral("7"));

    // Longer than their columns, they are still taken whole: the save
    // refuses them with the limit.
    typed.wordNumber = QStringLiteral("12");
    typed.body = QString(3000, QChar(u'文'));
    typed.title = QString(150, QChar(u'题'));
    typed.note = QString(300, QChar(u'注'));
    doc.TakeHeaderEntries(typed);
    // The two numbers go to different places: number becomes header.DH, while wordNumber becomes
    // numberText and reaches header.WNO only through TakeDocumentNumber.
    EXPECT_EQ(doc.numberText, QStringLiteral("12"));
    EXPECT_EQ(doc.header.TXT, QString(3000, QChar(u'文')));
    EXPECT_EQ(doc.header.TP, QString(150, QChar(u'题')));
    EXPECT_EQ(doc.header.NT, QString(300, QChar(u'注')));
    typed.note = QStringLiteral("抄送：\r\n某局");
    doc.TakeHeaderEntries(typed);
    // The line break inside the note stays as the two characters typed.
    EXPECT_EQ(doc.header.NT, QStringLiteral("抄送：\r\n某局"));
}

TEST(IndicatorHeaderEntries, TheIssueDateReadsBlanksAsZeros)
{
    // The date has eight characters in each case. Month and day are filled with zeros on the left,
    // "3" giving "03" and a blank "00"; a short year is filled on the right, so "17" becomes
    // "1700" and the date "17000101".
    const struct {
        const char* year;
        const char* month;
        const char* day;
        const char* date;
    } cases[] = {
        {"2017", "12", "31", "20171231"},
        {"2017", "3", "5", "20170305"},
        {"2017", "", "", "20170000"},
        {"17", "1", "1", "17000101"},
    };
    for (const auto& c : cases) {
        // A new document for each case, so no date is left over from the one before.
        CYsZbDoc2 doc{Configuration(QStringLiteral("gkd")), ItemLedger()};
        doc.TakeIssueDate(QString::fromUtf8(c.year), QString::fromUtf8(c.month), QString::fromUtf8(c.day));
        EXPECT_EQ(doc.header.T, QString::fromUtf8(c.date)) << c.year << "/" << c.month << "/" << c.day;
    }
}

TEST(IndicatorHeaderEntries, TheNumberTheWordAndTheSignerAreTakenAsChosen)
{
    CYsZbDoc2 doc{Configuration(QStringLiteral("gkd")), ItemLedger()};
    doc.numberText = QStringLiteral("12");
    doc.TakeDocumentNumber(QStringLiteral("财预"));
    EXPECT_EQ(doc.header.WNO, 12);
    EXPECT_EQ(doc.header.WNZ, QStringLiteral("财预"));
    // Text that is not a number gives 0, and an empty word replaces the one taken before.
    doc.numberText = QStringLiteral("x");
    doc.TakeDocumentNumber(QString());
    EXPECT_EQ(doc.header.WNO, 0);
    EXPECT_TRUE(doc.header.WNZ.isEmpty());

    // Shown again: the number from the header; a word not offered goes.
    doc.header.WNO = 31;
    doc.header.WNZ = QStringLiteral("财预");
    // The argument tells whether the header's word is among those offered; with false the word is
    // emptied.
    doc.ShowDocumentNumber(true);
    EXPECT_EQ(doc.numberText, QStringLiteral("31"));
    EXPECT_EQ(doc.header.WNZ, QStringLiteral("财预"));
    doc.ShowDocumentNumber(false);
    EXPECT_TRUE(doc.header.WNZ.isEmpty());

    // The chosen text is the operator's number, an underscore and the name; what stands before the
    // underscore is kept, here "103".
    doc.TakeSigner(QStringLiteral("103_员一"));
    EXPECT_EQ(doc.header.OPNO3, QStringLiteral("103"));
    doc.TakeSigner(QString());
    EXPECT_TRUE(doc.header.OPNO3.isEmpty());
    doc.TakeChosenSummary(QString(100, QChar(u'预')));
    EXPECT_EQ(doc.header.Mry, QString(100, QChar(u'预')));
}

TEST(IndicatorHeaderEntries, TheOperationClassSetsTheKindAndTheOperation)
{
    // The kind the header starts with. It differs from what the kind 3 and kind 4 cases expect, so
    // the table shows which cases set LB and which leave it alone.
    const int unchanged = IndicatorKind::Superior;
    const struct {
        const char* name;
        int kind;
        bool annual;
        bool superior;
        bool reserve;
        int lb;
        int op;
    } cases[] = {
        {"an allocation from a superior document", 3, false, true, false, IndicatorKind::SuperiorAllocation, 1},
        {"an allocation from the reserve", 4, false, false, true, IndicatorKind::ReserveAllocation, 1},
        {"an annual allocation of kind 3", 3, true, false, false, 0, 0},
        {"an adjustment of kind 3", 3, false, false, false, 0, 1},
        {"kind 1 adjusts even when annual", 1, true, false, false, unchanged, 1},
        {"an annual document of kind 0", 0, true, false, false, unchanged, 0},
        {"an adjustment of kind 2", 2, false, false, false, unchanged, 1},
    };
    for (const auto& c : cases) {
        CYsZbDoc2 doc{Configuration(QStringLiteral("gkd")), ItemLedger()};
        doc.kind = c.kind;
        doc.header.LB = unchanged;
        // -1 is neither of the two results, so an operation that was not set would show.
        doc.header.OP = -1;
        doc.TakeOperationClass(c.annual, c.superior, c.reserve);
        EXPECT_EQ(doc.header.LB, c.lb) << c.name;
        EXPECT_EQ(doc.header.OP, c.op) << c.name;
        doc.header.OP = -1;
        // TakeOperation alone has to reach the same OP as TakeOperationClass did, so the value is
        // reset in between.
        doc.TakeOperation(c.annual);
        EXPECT_EQ(doc.header.OP, c.op) << c.name;
    }
}

} // namespace
