#include "tests/common/WorkbookReadBack.h"

#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <gtest/gtest.h>

namespace lxtest {

namespace {

// What openpyxl found: per cell its value, type, number format, font,
// alignment and borders; the column widths, row heights and merged ranges.
const char* const kDumpScript = R"PY(
import json, sys, openpyxl
from openpyxl.utils import get_column_letter
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
out = {"sheets": wb.sheetnames, "cells": {}, "widths": {}, "heights": {},
       "merges": sorted(str(r) for r in ws.merged_cells.ranges)}
for row in ws.iter_rows():
    for c in row:
        if c.value is None and not c.has_style:
            continue
        f, a, b = c.font, c.alignment, c.border
        out["cells"][c.coordinate] = {
            "value": c.value, "type": c.data_type, "format": c.number_format,
            "font": f.name, "size": f.sz, "bold": bool(f.b), "italic": bool(f.i), "underline": f.u,
            "h": a.horizontal, "v": a.vertical, "wrap": bool(a.wrap_text),
            "left": b.left.style, "top": b.top.style, "right": b.right.style, "bottom": b.bottom.style}
for d in ws.column_dimensions.values():
    if d.customWidth and d.width is not None and d.min:
        for col in range(d.min, d.max + 1):
            out["widths"][get_column_letter(col)] = d.width
for k, d in ws.row_dimensions.items():
    if d.ht is not None:
        out["heights"][str(k)] = d.ht
print(json.dumps(out, ensure_ascii=False))
)PY";

} // namespace

// Asked once per test binary: starting an interpreter that imports openpyxl
// costs about as much as the read-back itself, and the answer does not
// change while the tests run.
QString PythonWithOpenpyxl()
{
    static const QString found = [] {
        QStringList candidates{QStringLiteral("/usr/bin/python3")};
        const QString onPath = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (!onPath.isEmpty()) {
            candidates.append(onPath);
        }
        for (const QString& python : candidates) {
            QProcess p;
            p.start(python, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
            if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) {
                return python;
            }
        }
        return QString();
    }();
    return found;
}

QJsonObject ReadBackWorkbook(const QString& python, const QString& path)
{
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QString::fromUtf8(kDumpScript), path});
    EXPECT_TRUE(p.waitForFinished(60000));
    const QByteArray err = p.readAllStandardError();
    EXPECT_EQ(p.exitCode(), 0) << err.constData();
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput());
    return doc.object();
}

} // namespace lxtest
