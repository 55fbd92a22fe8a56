#pragma once
// Report summation: the command of the report view and dialog 839.
enum : int {
    ID_REPORT_SUMMATION = 43323,     // "报表汇总" (F8)

    IDD_REPORT_SUM = 839,            // "报表汇总"
    IDC_SUM_REDUCTION = 1045,        // the reduction's name
    IDC_SUM_CLEAR = 1067,            // "&Q.清空目标表"
    IDC_SUM_REDUCTION_SPIN = 1069,
    IDC_SUM_DECIMALS = 1070,
    IDC_SUM_DECIMALS_SPIN = 1071,
    IDC_SUM_RUN = 1093,              // "&R.用源报表程序生成源报表"
    IDC_SUM_EDIT_PROGRAM = 1094,     // "&E.编辑“源报表生成程序”"
    IDC_SUM_EDIT_SOURCES = 1096,     // "&F.编辑参与汇总的源报表"
    IDC_SUM_TEXT = 1135,             // the program or the source list
    IDC_SUM_TARGET = 1137,           // beside "目标报表："
};
