// File names between the dialog and the file system: a wxString holds
// text, the file system takes bytes in its own encoding (wxConvFileName,
// from the locale).  Every name the dialog hands on or shows goes through
// these two.
#ifndef PLAITWORK_DIALOG_FILE_NAMES_H
#define PLAITWORK_DIALOG_FILE_NAMES_H

#include <string>

#include <wx/string.h>

// The name as the file system takes it; empty for a name the encoding
// cannot hold.
std::string FileNameBytes(const wxString& name);

// The name as the dialog shows it.
wxString FileNameText(const std::string& bytes);

#endif
