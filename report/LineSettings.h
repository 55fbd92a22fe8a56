#pragma once
// The grid lines and background of a cell range as the table-line dialog and
// the line presets read and write them. Edges are in the order left, top,
// right, bottom. A flag reported is 1 when every segment (or cell) has the
// value; a flag taken is 1 to set that value.
#include <array>

struct LineSettings {
    std::array<int, 4> styles{};
    std::array<int, 4> styleFlags{};
    std::array<int, 4> colours{};
    std::array<int, 4> colourFlags{};
    int innerStyle = 0;
    int innerStyleFlag = 0;
    int innerColour = 0;
    int innerColourFlag = 0;
    int background = 0;
    int backgroundFlag = 0;

    bool operator==(const LineSettings&) const = default;
};
