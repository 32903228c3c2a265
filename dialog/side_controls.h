// The controls of one side of the dialog, "Left" or "Right".  Both sides
// have the same controls; this is the one place that says which they are.
// CreateControls fills one for each side, the mode operations enable and
// disable through it, and "Go!" reads a side's values through it.
#ifndef PLAITWORK_SIDE_CONTROLS_H
#define PLAITWORK_SIDE_CONTROLS_H

#include <array>

class wxButton;
class wxCheckBox;
class wxRadioButton;
class wxStaticBox;
class wxTextCtrl;
class wxWindow;

struct SideControls {
    // The group's frame, "Left" or "Right"; created before the controls.
    wxStaticBox* groupBox = nullptr;

    // "Header And Footer" mode.
    wxRadioButton* headerFooterRadio = nullptr;
    wxTextCtrl* headerText = nullptr;
    wxCheckBox* headerNewlineCheck = nullptr;
    wxTextCtrl* footerText = nullptr;
    wxCheckBox* footerNewlineCheck = nullptr;

    // "Get Lines From File" mode.
    wxRadioButton* fileRadio = nullptr;
    wxTextCtrl* filenameText = nullptr;
    wxButton* browseButton = nullptr;
    wxTextCtrl* headerSkipText = nullptr;
    wxTextCtrl* includeText = nullptr;
    wxCheckBox* stripNewlinesCheck = nullptr;
    wxTextCtrl* skipText = nullptr;

    // The controls enabled in "Header And Footer" mode, and those enabled
    // in "Get Lines From File" mode, each in the order the mode operation
    // switches them.  The radio buttons belong to neither: they are never
    // disabled.
    std::array<wxWindow*, 4> HeaderFooterGroup() const;
    std::array<wxWindow*, 6> FileGroup() const;

    // Enables one group and disables the other (dialog/side_modes.cpp).
    // Changes no value and leaves the radio buttons alone.
    void SetHeaderFooterMode(bool headerFooter) const;
};

#endif
