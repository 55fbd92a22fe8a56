#pragma once
// The two report file layouts, byte for byte as other installations write and
// read them: ".QRD" holds one grid (column count, row count, the cell texts
// row by row); ".QRL" a whole report (signature, modify and read passwords,
// the grid, then every attribute, size, page setting, the selection and the
// variables). Ints are 32-bit little-endian, texts length-prefixed GBK (UTF-16
// texts are accepted on reading).
//
// Writers never produce an unreadable file: a grid without rows or columns,
// or whose arrays disagree with its counts, is refused before anything is
// written, and a file is written beside its target and renamed into place.
// Readers check every count against the editor's limits and the bytes left
// before they reserve anything, so a damaged file fails with a message instead
// of exhausting memory. The message goes to the caller in *why (when given),
// its text and style as the operator is to see it (emptied first by
// SaveFile and LoadFile); nothing here shows it.
#include "core/UserMessage.h"

#include <QString>

class Archive;
class CLxbbData;

class CLxbbDataFile {
public:
    // Through a storing archive; each does nothing with a loading one.
    static void WriteHeader(const CLxbbData& grid, Archive& ar);
    // False, with "空文件，不予存盘" and nothing written, for a grid
    // without rows or columns; arrays that disagree with the counts throw
    // ArchiveException before anything is written.
    static bool WriteGrid(const CLxbbData& grid, Archive& ar, UserMessage* why = nullptr);
    // The header, the grid, then every attribute; false as WriteGrid.
    static bool WriteReport(const CLxbbData& grid, Archive& ar, UserMessage* why = nullptr);

    // Through a loading archive; each is false with a storing one. A bad
    // signature, or counts of no cells or beyond the editor's limits, give
    // false with their message; a file cut short
    // or claiming more than it holds throws ArchiveException.
    static bool ReadHeader(CLxbbData& grid, Archive& ar, UserMessage* why = nullptr);
    static bool ReadGrid(CLxbbData& grid, Archive& ar, UserMessage* why = nullptr);
    static bool ReadReport(CLxbbData& grid, Archive& ar, UserMessage* why = nullptr);

    // The extension (any case) chooses the layout; another extension writes
    // nothing and fails with "无效的文件名。".
    static bool SaveFile(const CLxbbData& grid, const QString& path, UserMessage* why = nullptr);
    // A file that cannot be read fails with its message (an empty one with
    // "空文件！"); a read that fails leaves the grid as it was.
    static bool LoadFile(CLxbbData& grid, const QString& path, bool headerOnly, UserMessage* why = nullptr);
};
