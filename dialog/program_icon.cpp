#include "dialog/program_icon.h"

#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

wxIconBundle ProgramIcons()
{
    const wxString path = wxStandardPaths::Get().GetDataDir() + wxFILE_SEP_PATH + "plaitwork.ico";
    // The bundle's loader asserts on a file it cannot open, so a missing
    // one is not handed to it; a damaged one is, with its errors silenced.
    if (!wxFileExists(path))
        return wxIconBundle();
    wxLogNull quiet;
    return wxIconBundle(path, wxBITMAP_TYPE_ICO);
}
