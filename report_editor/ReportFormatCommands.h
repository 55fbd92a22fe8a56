#pragma once
// The character-format, alignment and table-line commands of a report
// window and the format bar's display of the selection. Each command that
// changes the grid records one undo step, and only when the grid really
// changed. The report view routes these commands here.
#include "core/LOGFONT.h"
#include "platform/COLORREF.h"
#include "platform/fw/CmdTarget.h"

#include <QString>

#include <functional>

class CLxbbDoc;
class CLxbbView;
class QComboBox;
class ReportCursor;

class ReportFormatCommands : public fw::CmdTarget {
public:
    ReportFormatCommands(CLxbbView& view, CLxbbDoc& doc, ReportCursor& cursor);

    // Shows the selection's font, styles and alignment on the format bar and
    // the current cell in the status bar.
    void UpdateFormatBar();
    // Applies a character format to the selection as one undo step.
    void ApplyFont(const LOGFONT& font, COLORREF colour, const QString& codes);
    void OnFont();
    void OnBold();
    void OnItalic();
    void OnUnderline();
    // Codes 0 to 7 horizontal, 10 and above vertical (code - 10), -1 the dialog.
    void ApplyAlignment(int code);
    // Presets 0 to 8, -1 the dialog.
    void ApplyTableLines(int preset);
    // A face or size chosen on the format bar.
    void OnFaceCloseUp();
    void OnSizeCloseUp();

    // The format bar's lists of faces, sizes and scales.
    void FillFormatBarCombos();
    void FillSizeAndPercentCombos();
    // The combo notifications: a confirmed selection, and each drop-down closing.
    void OnComboSelEndOk();
    // When a format-bar list closes, focus returns to the view; the combo
    // comes back only when the user chose an entry from it.
    QComboBox* ChosenCombo(QComboBox* combo);
    void OnPercentCloseUp();
    QComboBox* GetFaceCombo() const;
    QComboBox* GetSizeCombo() const;
    QComboBox* GetPercentCombo() const;

private:
    void ApplyFontCode(const QString& codeSet, const std::function<void(LOGFONT&)>& change);

    CLxbbView& m_view;
    CLxbbDoc& m_doc;
    [[maybe_unused]] ReportCursor& m_cursor;  // these commands read the selection the grid keeps
    bool m_comboChosen = false;
};
