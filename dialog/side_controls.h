// The controls of one side of the dialog, "Left" or "Right".  Both sides
// have the same controls; this is the one place that says which they are
// and builds them: CreateSideControls is called once for each side, the
// mode operations enable and disable through it, and the form is read and
// filled through it (dialog/form_settings.cpp).
#ifndef PLAITWORK_SIDE_CONTROLS_H
#define PLAITWORK_SIDE_CONTROLS_H

#include <array>

class wxButton;
class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxSizer;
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
    // How the file's lines are written: each item's client data is its
    // value (SideRequest::quote).
    wxChoice* quoteChoice = nullptr;

    // The controls enabled in "Header And Footer" mode, and those enabled
    // in "Get Lines From File" mode, each in the order the mode operation
    // switches them.  The radio buttons belong to neither: they are never
    // disabled.
    std::array<wxWindow*, 4> HeaderFooterGroup() const;
    std::array<wxWindow*, 7> FileGroup() const;

    // Enables one group and disables the other.  Changes no value and
    // leaves the radio buttons alone.
    void SetHeaderFooterMode(bool headerFooter) const;

    // True when the window id is one of this side's controls': how a
    // handler shared by both sides finds the side an event came from.
    bool Holds(int id) const;
};

// What tells the two sides apart: the window ids of their controls, and
// the group's title and the labels that carry a mnemonic (the dialog's
// table, dialog/plaitwork_dialog.cpp).  Everything else is the same for
// both sides.
struct SideIds {
    int headerFooterRadio, headerText, headerNewlineCheck, footerText, footerNewlineCheck;
    int fileRadio, filenameText, browseButton, headerSkipText, includeText, stripNewlinesCheck,
        skipText, quoteChoice;
};

// Untranslated, as marked with wxTRANSLATE: the builder translates them.
struct SideLabels {
    const char* group;
    const char* headerFooterRadio;
    const char* header;
    const char* footer;
    const char* fileRadio;
    const char* filename;
    const char* browse;
    const char* include;
    const char* quote;
    // The quoting choice's accessible name, which says whose lines it
    // quotes: the label beside it is the same on both sides.
    const char* quoteName;
};

// Builds one side's group, a static box framing its controls, as a child
// of parent and adds it to sidesRow.  "Header And Footer" is selected and
// every field is empty; the mode operation is left to the caller.
SideControls CreateSideControls(wxWindow* parent, wxSizer* sidesRow, const SideIds& ids,
                                const SideLabels& labels);

#endif
