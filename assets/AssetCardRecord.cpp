#include "assets/AssetCardRecord.h"

#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/FileToolText.h"
#include "core/LX_Dbset.h"
#include "ledger/CZwSubt.h"
#include "platform/jet/CDaoDatabase.h"

#include <QHash>

#include <cmath>

namespace {

constexpr double kCardRealTolerance = 1e-6;

bool RealsEqual(double a, double b)
{
    return std::fabs(a - b) < kCardRealTolerance;
}

} // namespace

bool AssetCardRecord::IsEqual(const AssetCardRecord& o) const
{
    const double mine[] = {uy, nu, mmy, Amy, zy, zt, my, assetCost, accumulatedDepreciation};
    const double theirs[] = {o.uy, o.nu, o.mmy, o.Amy, o.zy, o.zt, o.my, o.assetCost, o.accumulatedDepreciation};
    for (int i = 0; i < 9; ++i) {
        if (!RealsEqual(mine[i], theirs[i])) {
            return false;
        }
    }
    return method == o.method && KNO == o.KNO && ggtz == o.ggtz && cfdd == o.cfdd && sybm == o.sybm && dw == o.dw &&
           MO == o.MO && ZO == o.ZO && BT == o.BT && gb == o.gb && bz == o.bz && assetName == o.assetName &&
           depreciationAccountName == o.depreciationAccountName && expenseAccountName == o.expenseAccountName;
}

bool AssetCardRecord::Load(bool withNames, const QString& cardCode, CDaoDatabase* db, UserMessage* why)
{
    // The code may be this record's own, which the clearing empties.
    const QString code = cardCode;
    Clear();
    LX_Dbset set(0, 7, 11, db);
    set.m_doubleNames = {QStringLiteral("uy"), QStringLiteral("nu"), QStringLiteral("mmy"), QStringLiteral("Amy"),
                         QStringLiteral("zy"), QStringLiteral("zt"), QStringLiteral("my")};
    for (int i = 0; i < 11; ++i) {
        set.m_textNames[i] = QStringLiteral("Expr%1").arg(1007 + i);
    }
    set.Open(dbOpenDynaset,
             QStringLiteral("Select uy,nu,mmy,Amy,zy,zt,my,RTrim(K),RTrim(KNO),RTrim(ggtz),RTrim(cfdd),RTrim(sybm),"
                            "RTrim(dw),RTrim(MO),RTrim(ZO),RTrim(BT),RTrim(gb),RTrim(bz) From AST Where KNO=?"),
             0, {code});
    if (set.IsEOF()) {
        return false;
    }
    uy = set.m_doubles[0];
    nu = set.m_doubles[1];
    mmy = set.m_doubles[2];
    Amy = set.m_doubles[3];
    zy = set.m_doubles[4];
    zt = set.m_doubles[5];
    my = set.m_doubles[6];
    method = TextToInt(set.m_texts[0], 0);
    KNO = set.m_texts[1];
    ggtz = set.m_texts[2];
    cfdd = set.m_texts[3];
    sybm = set.m_texts[4];
    dw = set.m_texts[5];
    MO = set.m_texts[6];
    ZO = set.m_texts[7];
    BT = set.m_texts[8];
    gb = set.m_texts[9];
    bz = set.m_texts[10];
    set.Close();
    if (withNames) {
        if (!KNO.isEmpty()) {
            assetName = AccountFullName(KNO, db, why);
            assetCost = SelectDouble(
                db, QStringLiteral("Select iif(Count(*)>0,sum(f*my),0) From P0 Where KNO=? And Mk='4'"), {KNO});
        }
        if (!MO.isEmpty()) {
            depreciationAccountName = AccountFullName(MO, db, why);
            accumulatedDepreciation = SelectDouble(
                db, QStringLiteral("Select iif(Count(*)>0,-sum(f*my),0) From P0 Where KNO=? And Mk='4'"), {MO});
        }
        if (!ZO.isEmpty()) {
            expenseAccountName = AccountFullName(ZO, db, why);
        }
    }
    return true;
}

int AssetCardRecord::ListCodes(const QString& prefix, QStringList& codes, QStringList& names, CDaoDatabase* db)
{
    codes.clear();
    names.clear();
    const QString below = prefix + QStringLiteral("-*");
    const JetParams params = prefix.isEmpty() ? JetParams{} : JetParams{below};
    const QString where = prefix.isEmpty() ? QString() : QStringLiteral(" Where KNO Like ?");
    {
        LX_Dbset set(0, 0, 1, db);
        set.m_textNames = {QStringLiteral("KNO")};
        set.Open(dbOpenDynaset, QStringLiteral("Select KNO From AST") + where + QStringLiteral(" Order By KNO"), 0,
                 params);
        while (!set.IsEOF()) {
            codes << set.m_texts[0];
            set.MoveNext();
        }
    }
    QHash<QString, QString> accountNames;
    {
        LX_Dbset set(0, 0, 2, db);
        set.m_textNames = {QStringLiteral("KNO"), QStringLiteral("NA")};
        set.Open(dbOpenDynaset, QStringLiteral("Select KNO,NA From SUBT") + where + QStringLiteral(" Order By KNO"), 0,
                 params);
        while (!set.IsEOF()) {
            accountNames.insert(set.m_texts[0], set.m_texts[1]);
            set.MoveNext();
        }
    }
    for (const QString& code : codes) {
        names << accountNames.value(code);
    }
    return int(codes.size());
}

void AssetCardRecord::Delete(const QString& code, CDaoDatabase* db)
{
    db->Execute(QStringLiteral("Delete From AST Where KNO=?"), dbFailOnError, {code});
}

void AssetCardRecord::Insert(CDaoDatabase* db) const
{
    db->Execute(QStringLiteral("Insert Into AST(uy,nu,mmy,Amy,zy,zt,my,K,KNO,ggtz,cfdd,sybm,dw,MO,ZO,BT,gb,bz) "
                               "Values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                dbFailOnError,
                {uy, nu, mmy, Amy, zy, zt, my, QString::number(method), KNO, ggtz, cfdd, sybm, dw, MO, ZO, BT, gb, bz});
}

void AssetCardRecord::Save(CDaoDatabase* db) const
{
    RunInTransaction(db, [&] {
        Delete(KNO, db);
        Insert(db);
    });
}

namespace {

void KeepReadError(const CZwSubt& account, UserMessage* why)
{
    if (why != nullptr && why->IsEmpty()) {
        *why = account.Message();
    }
}

} // namespace

QString AccountFullName(const QString& code, CDaoDatabase* db, UserMessage* why)
{
    if (code.isEmpty()) {
        return {};
    }
    CZwSubt account(CZwSubt::kAccounts);
    account.BindFields();
    account.Code() = code;
    QString fullName;
    QStringList codes;
    QStringList names;
    const int rows = account.LoadFullName(db, fullName, codes, names);
    KeepReadError(account, why);
    if (rows == 0) {
        return {};
    }
    return fullName;
}

bool IsLowestLevelAccount(const QString& code, CDaoDatabase* db, UserMessage* why)
{
    if (code.isEmpty()) {
        return false;
    }
    CZwSubt account(CZwSubt::kAccounts);
    account.BindFields();
    account.Code() = code;
    const int rows = account.SelectFirst(db, CZwSubt::kSubtree, false);
    KeepReadError(account, why);
    return rows == 1 && account.Code() == code;
}
