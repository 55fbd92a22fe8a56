#pragma once
// Dialog 833 "单 元 数 据 格 式": the least and most decimals of the selected
// cells (0 to 6) or the text type, with a preview of sample numbers.
#include "ui/CLxDlg.h"

#include <QString>
#include <QStringList>
#include <utility>

class NumberFormatDialog : public CLxDlg {
    Q_OBJECT
public:
    enum : int {
        IDC_KEEP = 1025,
        IDC_PREVIEW = 1026,
        IDC_LEAST = 1045,
        IDC_LEAST_SPIN = 1049,
        IDC_MOST = 1050,
        IDC_MOST_SPIN = 1051,
        IDC_NUMERIC = 1092,
        IDC_TEXT_TYPE = 1093,
    };
    static constexpr int kMostDecimals = 6;

    // least < 0: the text type.
    NumberFormatDialog(int least, int most, bool uniform, QWidget* parent = nullptr);
    ~NumberFormatDialog() override;

    bool OnInitDialog() override;
    bool ValidateOK() override;
    // (least, most); the text type as (-1, 0).
    std::pair<int, int> GetFormat() const { return {nLeast, nMost}; }
    void OnSpin(int spinId, bool up);
    void OnKeep();
    void OnType();
    // The preview's lines, top to bottom.
    QStringList PreviewLines() const;

    int nLeast = 2;
    int nMost = 2;
    int nUniform = 1;
    int nKeep = 0;
    int nNumeric = 1;
    int nTextType = 0;

protected:
    void DoDataExchange(bool saveAndValidate) override;

private:
    void EnableSpins(bool enable);

    QStringList m_choices;
    QString m_leastText;
    QString m_mostText;
};
