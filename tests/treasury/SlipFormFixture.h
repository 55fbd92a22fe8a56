#pragma once
// A year file for the multi-line slip forms: expenditure accounts bound to
// roles 2 (general, group 3) and 3 (fund, group 4), budget subjects, units,
// one department, a fiscal account and unit accounts, the clerk 102 with
// the slip rights; and the slip form document opened headless as the form
// framework opens it (query texts, roles check, layout).
#include "forms/FormDefinition.h"
#include "platform/fw/FrameworkIds.h"
#include "tests/common/UiScript.h"
#include "tests/treasury/SlipYear.h"
#include "treasury/CBkDoc.h"

#include <memory>

namespace treasurytest {

class SlipFormYear : public SlipYear {
protected:
    void OpenSlipYear(const QString& edition)
    {
        OpenWithTables(edition);
        if (HasFatalFailure()) {
            return;
        }
        app.GetOperEnv().SetYear(2017);
        Role(2, QStringLiteral("501"));
        Role(3, QStringLiteral("502"));
        ExecAll({"UPDATE Subt SET K0='3' WHERE KNO='501'", "UPDATE Subt SET K0='4' WHERE KNO='502'",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('3201','一般公共服务','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('320101','人大事务','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('320102','政协事务','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('4201','基金支出','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('420101','基金事务','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9101','甲单位','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9102','乙单位','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9201','下级单位','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('801','办公室','','')",
                 "INSERT INTO YsBank(KNO,NA,BkHa,BkNo,BkNa,BkAdr,jb,Fs,DNO,KKO) "
                 "VALUES('0001','财政','财政局','1111','工行','城东','2','0','','')",
                 "INSERT INTO YsBank(KNO,NA,BkHa,BkNo,BkNa,BkAdr,jb,Fs,DNO,KKO) "
                 "VALUES('0002','甲基本户','甲单位','2222','农行','城西','1','0','9101','')",
                 "INSERT INTO YsBank(KNO,NA,BkHa,BkNo,BkNa,BkAdr,jb,Fs,DNO,KKO) "
                 "VALUES('0003','乙基本户','乙单位','3333','中行','城南','1','2','9102','')",
                 "INSERT INTO OPR(OPNO,NA,PSD) VALUES('103','员103','')",
                 "INSERT INTO PWR(OPNO,PWR) VALUES('102','1161')", "INSERT INTO PWR(OPNO,PWR) VALUES('102','1162')",
                 "INSERT INTO PWR(OPNO,PWR) VALUES('102','1116')", "INSERT INTO PWR(OPNO,PWR) VALUES('102','0160')"});
        LoadRights();
    }
    void LoadRights()
    {
        COperEnv& env = app.GetOperEnv();
        ASSERT_TRUE(env.Open(path, QStringLiteral("102"), false, app.edition));
        env.SetOperator(QStringLiteral("102"), QStringLiteral("会计"));
        env.LoadRights();
        env.Close();
        env.SetYear(2017);
        app.SetYearDatabase(&db);
    }

    // The document as the template opens it, before its frame.
    std::unique_ptr<CBkDoc> OpenDoc(int form)
    {
        auto doc = std::make_unique<CBkDoc>(Config(), LedgerItems());
        doc->m_nFlag = CBkDoc::kTemplate;
        doc->m_formEntry.nForm = form;
        doc->m_nLoad = 1;
        doc->PrepareOpen();
        if (!doc->AskQueryParameters(1)) {
            return nullptr;
        }
        doc->BuildDefinition();
        return doc;
    }
    static void SetNote(CBkDoc& doc, const QString& name, const QString& text)
    {
        int row = 0;
        int cell = 0;
        int tail = 0;
        ASSERT_TRUE(doc.FindNote(name, row, cell, tail)) << name.toStdString();
        (tail ? doc.m_tailRows : doc.m_headRows)[row][cell] = text;
    }
    static QString Note(const CBkDoc& doc, const QString& name)
    {
        QString text = name;
        doc.GetNoteValue(text);
        return text;
    }
    // A new slip of the form dated 2017-03-10 with payer and payee.
    static void NewSlip(CBkDoc& doc, const QString& payer = QStringLiteral("0001"),
                        const QString& payee = QStringLiteral("0002"))
    {
        doc.m_nLoad = 0;
        doc.header.MNO0 = payer;
        doc.header.MNO1 = payee;
        doc.LoadSlip(true);
        doc.header.T = QStringLiteral("20170310");
        doc.UpdateNotes(1);
    }
    // Types one grid line: the budget subject with its group digit, the unit
    // without its group digit.
    static void TypeLine(CBkDoc& doc, int row, const QString& budget, const QString& unit, const QString& account,
                         const QString& amount, const QString& summary = QStringLiteral("经费"))
    {
        while (doc.GetRowCount() <= row) {
            doc.AddBlankRow();
        }
        const auto put = [&](int kind, const QString& text) {
            const int column = doc.FindShownColumn(kind);
            if (column >= 0) {
                doc.m_rows[row][column] = text;
            }
        };
        put(CBkDoc::kSummary, summary);
        put(CBkDoc::kBudgetSubject, budget.mid(1));
        doc.Hidden(row, CBkDoc::kBudgetCode) = budget;
        put(CBkDoc::kUnit, unit);
        doc.Hidden(row, CBkDoc::kUnitCode) = unit;
        put(CBkDoc::kAccount, account);
        doc.Hidden(row, CBkDoc::kAccountCode) = account;
        put(CBkDoc::kAmount, amount);
    }
    // Saves, expecting one refusal message.
    static void ExpectRefused(CBkDoc& doc, const QString& text)
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(text, fw::IDOK);
        EXPECT_FALSE(doc.SaveData(0));
    }
    // "DH|RN|My|KNO0|KNO4|Fs" of the stored rows.
    QStringList StoredLines()
    {
        return Texts(QStringLiteral("Select Rtrim(DH)+'|'+CStr(RN)+'|'+Format(My,'0.00')+'|'+Rtrim(KNO0)+'|'+"
                                    "Rtrim(KNO4)+'|'+CStr(Fs) From YsMoney Order By Fs,DH,RN"));
    }
};

} // namespace treasurytest
