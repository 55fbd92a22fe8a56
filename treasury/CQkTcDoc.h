#pragma once
// Template 238 "计提统筹": a voucher document that, instead of letting the
// user choose a stored voucher, makes the month's pooling voucher with
// PoolingVoucherWizard and then shows it in the ordinary voucher window.
#include "multidim/CCkDoc.h"

class Configuration;
class ItemLedger;
class CLxDocTemplate;

class CQkTcDoc : public CCkDoc {
    Q_OBJECT
public:
    static constexpr int kTemplate = 238;

    CQkTcDoc(const Configuration& configuration, const ItemLedger& itemLedger);
    ~CQkTcDoc() override;

    static CLxDocTemplate* CreateTemplate(int moduleNumber, const Configuration& configuration, const ItemLedger& itemLedger);

    // load 0: no voucher (there is no new pooling voucher to type); load 1:
    // the wizard from the highest pooled month; TRUE when it made a voucher
    // and the voucher was found.
    bool AskQueryParameters(int load) override;
};
