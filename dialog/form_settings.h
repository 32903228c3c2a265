// Where each setting of a merge sits in the dialog: the one place that
// maps the settings table (job/merge_settings.h) to the form's controls,
// and moves values between a control and a request.  Reading the form for
// "Go!", filling it from a job and remembering it all go through here.
#ifndef PLAITWORK_DIALOG_FORM_SETTINGS_H
#define PLAITWORK_DIALOG_FORM_SETTINGS_H

#include <string>

#include "job/merge_settings.h"

class Plaitwork;
class wxWindow;
struct SideControls;

// The control that holds the setting on this side: a wxTextCtrl for a file
// name, a text or a count, a wxCheckBox for a flag.
wxWindow* SideSettingControl(const SideControls& side, SideSettingId id);

// The control's value as the request holds it: a file name in the file
// system's encoding, a text or a count as typed in UTF-8, a flag "1" or "0".
std::string ControlValue(const wxWindow* control, SettingKind kind);

// Shows a value as ControlValue gives it.
void ShowValue(wxWindow* control, SettingKind kind, const std::string& value);

// Shows every setting's default, from its row: the form of a new dialog.
void ShowDefaultValues(const Plaitwork& dialog);

#endif
