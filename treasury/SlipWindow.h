#pragma once
// The slip window as the slip list sees it. The window holds the list and
// the slip form; the list asks it to show another slip or to print the one
// shown, and never reaches the form itself.
class CForthView;
class QComboBox;

class SlipWindow {
public:
    // The month filter of the toolbar, nullptr when none was placed.
    virtual QComboBox* MonthCombo() const = 0;
    // The form of the shown slip, which prints it; nullptr before it is made.
    virtual CForthView* SlipForm() const = 0;
    // The form shows the slip the document is told to load (a new one when
    // isNew) from its first cell, with no edits.
    virtual void ReloadSlip(bool isNew) = 0;

protected:
    ~SlipWindow() = default;
};
