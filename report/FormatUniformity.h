#pragma once
// Which character attributes are the same on every visible character of the
// selection (the caret alone, a text range of the current cell, or every
// selected cell's part of the edit state). The format bar shows an attribute
// and the bold, italic and underline buttons toggle it only when it is.
class CLxbbData;

struct FormatUniformity {
    bool face = true;
    bool size = true;
    bool bold = true;
    bool italic = true;
    bool underline = true;

    static FormatUniformity OfSelection(const CLxbbData& grid, int editState);
};
