#pragma once
// Reads an .xlsx back with openpyxl, an independent reader.
#include <QJsonObject>
#include <QString>

namespace lxtest {

// Debian's interpreter first: a python3 earlier on PATH may lack openpyxl.
// Empty when no interpreter has it.
QString PythonWithOpenpyxl();

// The first sheet as JSON: "sheets" (names), "cells" (per coordinate its
// value, type, number format, font, size, bold, italic, underline, h, v,
// wrap and the four border styles), "widths", "heights" and "merges".
QJsonObject ReadBackWorkbook(const QString& python, const QString& path);

} // namespace lxtest

#define SKIP_WITHOUT_OPENPYXL()                                                                                 \
    const QString python = lxtest::PythonWithOpenpyxl();                                                        \
    if (python.isEmpty()) {                                                                                     \
        GTEST_SKIP() << "python3 with openpyxl is missing (install python3-openpyxl): "                         \
                        "the workbook cannot be read back by an independent reader";                           \
    }
