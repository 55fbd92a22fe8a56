/*
 * Fills a variable set with named formula expressions, each with a type and a note for the user.
 * The expressions are stored as text and several refer to others by name, so changing #n, for
 * instance, also changes #z1, #m and the date texts.
 */
#include "report/ReportVariables.h"

#include "core/DatabaseAccess.h"
#include "core/VarSet.h"
#include "platform/jet/CDaoDatabase.h"

namespace {

// The names, expressions and notes hold Chinese text, so they are decoded as UTF-8.
VarItem Var(const char* name, const char* expression, int type, const char* note)
{
    return VarItem(QString::fromUtf8(name), QString::fromUtf8(expression), type, QString::fromUtf8(note));
}

} // namespace

void AddReportVariables(VarSet& set, CDaoDatabase* year)
{
    // Stored as users know them: the placeholder words are for the user to
    // replace, so those variables fail until then.
    set.Add(Var("#z", "zw()", 5, "当前年度文件名"));
    // For a file ending in 2024.abc, the last four characters give ".abc" and #n-1 gives 2023; the
    // "\..\" steps back out of the file name into its folder.
    set.Add(Var("#z1", "zw()+\"\\..\\\"+str(#n-1)+right(zw(),4)", 5, "上年年度文件名"));
    // The last nine characters are the separator and an eight-character file name, so the path put
    // in place of the placeholder needs no separator at its end.
    set.Add(Var("#z2", "\"账套路径\"+right(zw(),9)", 5, "某一账套的当前年度文件名"));
    set.Add(Var("#d", "dir()", 5, "当前报表名"));
    set.Add(Var("#d1", "#z1+str(dir(),len(zw()))", 5, "上年此表名(数据库格式的报表用)"));
    set.Add(Var("#c", "col()", 4, "当前表栏"));
    set.Add(Var("#r", "row()", 4, "当前表行"));
    set.Add(Var("#n", "val(left(right(zw(),8),4))", 4, "当前年"));
    set.Add(Var("#y", "dirn()", 4, "当前月(此级表序号为月份数)"));
    set.Add(Var("#h", "dirn(1)", 4, "当前表号(一级子表用)"));
    set.Add(Var("#m", "day(#n,#y)", 4, "当前月的月末日"));
    set.Add(Var("#ymd", "str(#n)+\"年 \"+#y+\"月 \"+#m+日", 5, "年、月、月末日，常用于负债表"));
    set.Add(Var("#ym", "str(#n)+\"年 \"+#y+月", 5, "年、月，常用于月报表的报告期"));
    set.Add(Var("#u", "char(col())+row()", 5, "当前单元格坐标"));
    set.Add(Var("#t", "get(#u)", 100, "当前单元格内容"));
    set.Add(Var("#tc", "get(参照栏号+row())", 100, "取参照栏中对应单元格的内容"));
    set.Add(Var("#tr", "get(char(col())+参照行号)", 100, "取参照行中对应单元格的内容"));
    set.Add(Var("#sr", "sum(char(col())+起始行号+:+char(col())+终止行号)", 4, "起止行固定纵向求和"));
    set.Add(Var("#sc", "sum(起始栏号+row()+:+终止栏号+row())", 4, "起止栏固定横向求和"));
    set.Add(Var("#v", "char(horz())+vert()", 5, "组函数当前单元格坐标"));
    set.Add(Var("#k", "len(trim(get(#v)))=0", 4, "组函数当前单元格内容为空"));
    set.Add(Var("#y1", "\"1:\"+dirt()", 5, "第一期至当期(取累计数时常用于作报告期)"));
    // Sub-table 2 gives "4:6", sub-table 4 gives "10:12".
    set.Add(Var("#y2", "str(3*(dirn()-1)+1)+\":\"+str(3*dirn())", 5, "季报报告期变量(当前表号为季数)"));
    set.Add(Var("#ty", "iif(#y<10,num(#y),iif(#y=10,\"十\",\"十\"+right(num(#y),2)))", 5, "月份转换变量"));
    // The first match decides, and 4 is the result when none of the three matches.
    set.Add(Var("#jc", "iif(dir(2)=zw(),1,iif(dir(3)=zw(),2,iif(dir(4)=zw(),3,4)))", 4, "子表级次(1、2、3、4)"));
    // The connection is tested before the table is looked up, so a null or closed one just leaves
    // out these two variables.
    if (year && year->IsOpen() && TableExists(year, QStringLiteral("BmYs"))) {
        set.Add(Var("#dw", "iif(bbxh(1)<=2,dwzm(9,bbxh(1),bbxh(2),bbxh(3),bbxh(4),bbxh(5),bbxh(6)),\" \")", 5,
                    "由子表序号产生的单位代码"));
        set.Add(Var("#dwa", "iif(bbxh(1)>2,co(),dwzma(#dw))", 5, "编表单位名称"));
    }
}
